// Save: the document is written to a scratch file beside it, flushed to the
// disk, and only then put in place of the document, whose directory is
// flushed in turn. A fatal failure removes the scratch file, so the document
// on disk is either the old file or the new one.
//
// A new document's items are mostly on disk already, in the spool behind
// the header as it stood when the spool was made. When the header is still
// the same, and no picture's data has to go in among the spooled items, the
// spool is finished in place and becomes the document. Otherwise (a font or
// colour registered after the first items were spooled, a picture among
// them, or an opened document) the items are copied from the spool to the
// new file, inside the kernel where it can.
#include "document/save.h"

#include "document/failure.h"
#include "document/spool.h"
#include "existing/merge.h"
#include "items/format.h"
#include "items/picture_data.h"
#include "items/shape.h"
#include "tables/colors.h"
#include "tables/fonts.h"
#include "vandrix.h"

namespace vandrix {
namespace {

std::string MarginsLine(const TRTF &doc) {
  return WrittenText(Room("\\margl\\margr\\margt\\margb") + 4 * NumberRoom, [&](char *p) {
    p = PutDecimal(PutLiteral(p, "\\margl"), doc.MarginLeft);
    p = PutDecimal(PutLiteral(p, "\\margr"), doc.MarginRight);
    p = PutDecimal(PutLiteral(p, "\\margt"), doc.MarginTop);
    return PutDecimal(PutLiteral(p, "\\margb"), doc.MarginBottom);
  });
}

// The items from offset `from` on, with the pictures' data in their places.
void WriteItemsFrom(TRTF &doc, TWriter &out, std::uint64_t from) {
  T_ItemList &items = doc.Items;
  Check(items.Error);
  for (const T_PicturePlace &picture : items.Pictures) {
    if (picture.End < from) continue;
    CopyItems(doc, from, picture.End, out);
    WritePictureData(out, picture.PictureFile);
    from = picture.End;
  }
  CopyItems(doc, from, items.Size, out);
}

// Whether the spool can become the document: it holds the header that the
// document has now, and every picture's data goes after the spooled items.
bool SpoolIsTheDocument(const TRTF &doc) {
  const T_ItemList &items = doc.Items;
  if (doc.Files.Spool == platform::NoFile || !doc.IsNew) return false;
  if (!items.Pictures.empty() && items.Pictures.front().End < items.Spooled) return false;
  return items.Header == DocumentHeader(doc);
}

void SaveDocument(TRTF &doc) {
  T_Files &files = doc.Files;
  Check(doc.Items.Error);
  TWriter out;
  if (SpoolIsTheDocument(doc)) {
    files.Output = files.Spool;
    files.Scratch = files.SpoolScratch;
    files.Spool = platform::NoFile;
    files.SpoolScratch.clear();
    out.File = files.Output;
    WriteItemsFrom(doc, out, doc.Items.Spooled);
    doc.Items = {};
    PutLine(out, "}");
  } else {
    Check(FindDocumentPlace(doc));
    Check(platform::CreateScratch(files.Place, files.Output, files.Scratch));
    out.File = files.Output;
    if (doc.IsNew) {
      WriteDocumentHeader(doc, out);
      PutLine(out, MarginsLine(doc));
      WriteItems(doc, out);
      PutLine(out, "}");
    } else {
      // An opened document keeps its old bytes; the merge writes the items
      // where they go among them, and the closing brace.
      MergeExistingDocument(doc, out);
    }
  }
  Flush(out);
  Check(platform::FlushFile(files.Output));
  platform::FileHandle output = files.Output;
  files.Output = platform::NoFile;
  Check(platform::Replace(output, files.Scratch, files.Place));
  files.Scratch.clear();
  Check(platform::FlushDirectory(files.Place));
  ResetTables(doc);  // the registries, the items and their spool are written: release them
}

}  // namespace

void WriteDocumentHeader(const TRTF &doc, TWriter &out) {
  PutLine(out, FormatOf(doc).HeaderLine(doc));
  WriteFontTable(doc, out);
  WriteColorTable(doc, out);
}

std::string DocumentHeader(const TRTF &doc) {
  std::string header;
  TWriter out;
  out.Memory = &header;
  WriteDocumentHeader(doc, out);
  PutLine(out, MarginsLine(doc));
  Flush(out);
  return header;
}

void WriteItems(TRTF &doc, TWriter &out) {
  WriteItemsFrom(doc, out, 0);
  DiscardSpool(doc);
  doc.Items = {};
}

}  // namespace vandrix

using namespace vandrix;

extern "C" int32_t VANDRIX_CALL Save(void) {
  return Guarded([]() -> int32_t {
    if (!Doc.Active) return 0;
    SaveDocument(Doc);
    Doc.Active = false;
    return 0;
  });
}
