// Save: the document is written to a scratch file beside it, which replaces
// the document only once it is whole. A fatal failure removes the scratch
// file, so the document on disk is either the old file or the new one.
#include "document/save.h"

#include "document/failure.h"
#include "document/numbers.h"
#include "existing/merge.h"
#include "items/format.h"
#include "items/pictures.h"
#include "tables/colors.h"
#include "tables/fonts.h"
#include "vandrix.h"

namespace vandrix {

void WriteDocumentHeader(TRTF &doc, TWriter &out) {
  PutLine(out, FormatOf(doc).HeaderLine(doc));
  WriteFontTable(doc, out);
  WriteColorTable(doc, out);
}

void WriteItems(TRTF &doc, TWriter &out) {
  T_ItemList &items = doc.Items;
  std::size_t base = 0, picture = 0;
  for (T_Block &block : items.Blocks) {
    std::string_view bytes = block.Text();
    std::size_t from = 0;
    while (picture < items.Pictures.size() && items.Pictures[picture].End <= base + bytes.size()) {
      std::size_t at = items.Pictures[picture].End - base;
      Put(out, bytes.substr(from, at - from));
      WritePictureData(out, items.Pictures[picture].PictureFile);
      from = at;
      ++picture;
    }
    Put(out, bytes.substr(from));
    base += bytes.size();
    block.Data.reset();
  }
  items = {};
}

namespace {

std::string MarginsLine(const TRTF &doc) {
  std::string line;
  AppendControlWord(line, "\\margl", doc.MarginLeft);
  AppendControlWord(line, "\\margr", doc.MarginRight);
  AppendControlWord(line, "\\margt", doc.MarginTop);
  AppendControlWord(line, "\\margb", doc.MarginBottom);
  return line;
}

void SaveDocument(TRTF &doc) {
  T_Files &files = doc.Files;
  TWriter out;
  Check(platform::CreateScratch(doc.FileName, files.Output, files.Scratch));
  out.File = files.Output;
  if (doc.IsNew) {
    WriteDocumentHeader(doc, out);
    PutLine(out, MarginsLine(doc));
    WriteItems(doc, out);
    PutLine(out, "}");
  } else {
    // An opened document keeps its old bytes; the merge writes the items
    // where they go among them.
    MergeExistingDocument(doc, out);
  }
  Flush(out);
  platform::FileHandle output = files.Output;
  files.Output = platform::NoFile;
  Check(platform::Close(output));
  Check(platform::Replace(files.Scratch, doc.FileName));
  files.Scratch.clear();
}

}  // namespace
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
