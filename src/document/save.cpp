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
// new file, inside the kernel where it can. Either way the finished file
// takes the document's protection as it is at that moment, and whether it
// may be replaced is decided then, not when the spool was made.
#include "document/save.h"

#include "document/lifecycle.h"
#include "model/failure.h"
#include "writer/header.h"
#include "writer/merge.h"
#include "writer/spool.h"

namespace vandrix {
namespace {

// Whether the spool can become the document: it holds the header that the
// document has now, and every picture's data goes after the spooled items.
bool SpoolIsTheDocument(const TDocument &doc) {
  const TItemList &items = doc.Items;
  if (doc.Files.Spool == platform::NoFile || !doc.IsNew) return false;
  if (!items.Pictures.empty() && items.Pictures.front().End < items.Spooled) return false;
  return items.Header == DocumentHeader(doc);
}

void Save(TDocument &doc) {
  TFiles &files = doc.Files;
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
  Check(platform::FinishFlush(files.SpoolFlush));  // the spool's last flush, when it became the document
  // The protection that the document has now, whenever the file was made.
  Check(platform::TakeProtection(files.Place, files.Output));
  Check(platform::FlushFile(files.Output));
  platform::FileHandle output = files.Output;
  files.Output = platform::NoFile;
  Check(platform::Replace(output, files.Scratch, files.Place));
  files.Scratch.clear();
  Check(platform::FlushDirectory(files.Place));
  ResetDocument(doc);  // the registries, the items and their spool are written: release them
}

}  // namespace

void SaveDocument(TDocument &doc) {
  if (!doc.Active) return;
  Save(doc);
  doc.Active = false;
}

}  // namespace vandrix
