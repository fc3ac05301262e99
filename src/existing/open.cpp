// Open: an existing RTF file becomes the document, with the entries of its
// font and colour tables in the registries, so that its text keeps its
// fonts and colours and new text finds them.
#include "document/failure.h"
#include "document/state.h"
#include "existing/tables.h"
#include "items/format.h"
#include "tables/colors.h"
#include "vandrix.h"

namespace vandrix {
namespace {

// The tables are the ones that the save will replace: the font table found
// from the start, the colour table from the font table's place on.
void ImportTables(TRTF &doc, TByteFile &file) {
  TTableRange fonts = FindTable(file, 0, FontTableKeyword);
  if (fonts.Found) doc.Fonts = ParseFontTable(ReadTableText(file, fonts, FontTableKeyword));
  TTableRange colors = FindTable(file, fonts.Found ? fonts.Start : 1, ColorTableKeyword);
  if (colors.Found) doc.Colors = ParseColorTable(ReadTableText(file, colors, ColorTableKeyword), NextColorId(doc));
}

}  // namespace
}  // namespace vandrix

using namespace vandrix;

extern "C" int32_t VANDRIX_CALL Open(const char *FileName, int32_t, int32_t, int32_t, int32_t,
                                     int32_t NewPage) {
  return Guarded([&]() -> int32_t {
    Doc.FileName = HostString(FileName);
    TByteFile file;
    if (OpenByteFile(file, Doc.FileName, true) != 0) {
      Doc.Active = false;
      return 0;
    }
    ResetTables(Doc);
    Doc.Format = Doc.NextFormat;
    Doc.OldShapeId = Doc.OldShapeZ = 0;
    ImportTables(Doc, file);
    Doc.IsNew = false;
    Doc.Active = true;
    if (static_cast<uint16_t>(NewPage) != 0) FormatOf(Doc).PageBreak(Doc);
    CloseByteFile(file);
    return 0;
  });
}
