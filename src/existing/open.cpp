// Open: an existing RTF file becomes the document. The entries of its font
// and colour tables fill the registries, so that new text finds its fonts
// and colours; the numbers that it uses are kept from new entries.
#include <memory>

#include "document/failure.h"
#include "document/state.h"
#include "existing/structure.h"
#include "items/format.h"
#include "vandrix.h"

namespace vandrix {
namespace {

void Import(TRTF &doc, TDocumentStructure &structure) {
  doc.Fonts = std::move(structure.Fonts);
  doc.ImportedFonts = doc.Fonts.size();
  doc.Colors = std::move(structure.Colors);
  doc.ImportedColors = doc.Colors.size();
  doc.Lookup = {};  // made from the registries at the first lookup
  // New colours follow the table's entries; in a new table, its empty first
  // one. A table whose entries reach past index 65535 leaves no room: 65536.
  std::int64_t count = structure.ColorTable.Found ? structure.ColorTable.Count : 1;
  doc.FirstColorId = static_cast<std::uint32_t>(count < 65536 ? count : 65536);
  doc.FontNumbers = structure.FontNumbers;
  doc.OldShapeId = structure.HighestShapeId;
  doc.OldShapeZ = structure.HighestShapeZ;
}

}  // namespace
}  // namespace vandrix

using namespace vandrix;

extern "C" int32_t VANDRIX_CALL Open(const char *FileName, int32_t, int32_t, int32_t, int32_t,
                                     int32_t NewPage) {
  return Guarded([&]() -> int32_t {
    // Whatever comes of it, the document before is dropped: its spool, and
    // its lock when it was opened too.
    DropDocumentFiles(Doc);
    Doc.FileName = HostString(FileName);
    Doc.Path = platform::FullPath(Doc.FileName);
    platform::Place place;
    platform::FileHandle handle = platform::NoFile;
    if (platform::OpenDocument(Doc.Path, Doc.LockWaitMilliseconds, place, handle) != 0) {
      Doc.Active = false;
      return 0;
    }
    TByteFile file;
    AttachByteFile(file, handle);
    TDocumentStructure structure = ReadDocumentStructure(file);
    // A file that is not RTF is not opened, as one that cannot be.
    if (structure.Start < 0) {
      platform::ReleaseDocument(handle);
      platform::ReleasePlace(place);
      Doc.Active = false;
      return 0;
    }
    ResetTables(Doc);
    // The document stays open and locked until its Save ends.
    Doc.Files.Place = std::move(place);
    Doc.Files.Document = handle;
    Doc.Format = Doc.NextFormat;
    Import(Doc, structure);
    Doc.Opened.Stamp = file.Stamp;
    Doc.Opened.Structure = std::make_shared<const TDocumentStructure>(std::move(structure));
    Doc.IsNew = false;
    Doc.Active = true;
    if (static_cast<uint16_t>(NewPage) != 0) FormatOf(Doc).PageBreak(Doc);
    return 0;
  });
}
