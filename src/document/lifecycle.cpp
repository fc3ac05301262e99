#include "document/lifecycle.h"

#include <string>
#include <utility>

#include "reader/byte_file.h"
#include "reader/import.h"
#include "reader/paragraph_end.h"
#include "reader/structure.h"
#include "text/host_text.h"
#include "writer/fonts.h"
#include "writer/format.h"
#include "writer/info.h"
#include "writer/spool.h"

namespace vandrix {

static_assert(Utf8 == 65001, "NamesInUtf8 (model/document.h) takes UTF-8 to be 65001");

void DropDocumentFiles(TDocument &doc) {
  TFiles &files = doc.Files;
  DiscardSpool(doc);
  doc.Opened = {};
  platform::ReleaseDocument(files.Document);  // and its lock goes
  files.Document = platform::NoFile;
  platform::ReleasePlace(files.Place);
}

void ResetDocument(TDocument &doc) {
  DropDocumentFiles(doc);
  doc.Items = {};
  doc.LastBox = {};
  doc.Fonts = {};
  doc.Colors = {};
  doc.ImportedFonts = doc.ImportedColors = 0;
  doc.FirstColorId = 1;
  doc.FontNumbers = {};
  doc.Lookup = {};
  doc.LastShapeId = doc.LastShapeZ = 0;
  doc.Info.clear();
  if (doc.CodePage == 0) doc.CodePage = 1251;
}

void CreateDocument(TDocument &doc, const TSettings &next, std::string_view fileName, const TMargins &margins) {
  doc.MarginLeft = margins.Left;
  doc.MarginRight = margins.Right;
  doc.MarginTop = margins.Top;
  doc.MarginBottom = margins.Bottom;
  ResetDocument(doc);
  doc.Format = next.Format;
  doc.Encoding = next.Encoding;
  doc.PaperWidth = next.PaperWidth;
  doc.PaperHeight = next.PaperHeight;
  // UTF-8 text is written for code page 1251, as the library has always
  // named it.
  doc.CodePage = doc.Encoding == Utf8 ? 1251 : doc.Encoding;
  if (AnyInfo(next.Info)) {
    platform::TLocalTime madeAt = next.MadeAt.Year != 0 ? next.MadeAt : platform::LocalTime();
    doc.Info = InfoGroup(next.Info, doc.Encoding, &madeAt);
  }
  doc.Active = true;
  doc.IsNew = true;
  doc.FileName = std::string(fileName);
  doc.Path = platform::FullPath(doc.FileName, NamesInUtf8(doc));
}

void OpenDocument(TDocument &doc, const TSettings &next, std::string_view fileName, bool newPage) {
  // Whatever comes of it, the document before is dropped: its spool, and
  // its lock when it was opened too.
  DropDocumentFiles(doc);
  doc.FileName = std::string(fileName);
  // The name is read as the document's strings will be: in the encoding
  // that the document takes once it is open.
  bool utf8 = next.Encoding == Utf8;
  doc.Path = platform::FullPath(doc.FileName, utf8);
  platform::TPlace place;
  platform::FileHandle handle = platform::NoFile;
  if (platform::OpenDocument(doc.Path, utf8, doc.LockWaitMilliseconds, place, handle) != 0) {
    doc.Active = false;
    return;
  }
  TByteFile file;
  AttachByteFile(file, handle);
  TDocumentStructure structure = ReadDocumentStructure(file);
  TOldMargins margins = structure.Start >= 0 ? ReadMargins(file, structure.Start) : TOldMargins{};
  // A file that is not RTF is not opened, as one that cannot be.
  if (structure.Start < 0) {
    platform::ReleaseDocument(handle);
    platform::ReleasePlace(place);
    doc.Active = false;
    return;
  }
  ResetDocument(doc);
  // The document stays open, and locked where the lock was had within the
  // wait, until its Save ends.
  doc.Files.Place = std::move(place);
  doc.Files.Document = handle;
  doc.Format = next.Format;
  doc.Encoding = next.Encoding;
  doc.CodePage = structure.CodePage;
  // The host's properties go only into a document that has none of its
  // own, without a \creatim: when it was made is not known.
  if (!structure.HasInfo) doc.Info = InfoGroup(next.Info, doc.Encoding, nullptr);
  ImportDocument(doc, std::move(structure), file.Stamp);
  doc.Opened.MarginLeft = margins.Left;
  doc.Opened.MarginTop = margins.Top;
  doc.IsNew = false;
  doc.Active = true;
  const TFormat &format = FormatOf(doc);
  const TDocumentStructure &opened = *KeptStructure(doc);
  if (format.NamesOldDefaultFont && opened.DefaultFont >= 0) NameOldDefaultFont(doc, opened.DefaultFont);
  if (!newPage) return;
  format.OpeningPageBreak(doc, format.BreakReadsParagraphEnd && EndsItsLastParagraph(file, opened.Start, opened.Close));
}

}  // namespace vandrix
