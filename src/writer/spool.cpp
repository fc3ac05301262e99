#include "writer/spool.h"

#include <string_view>

#include "model/failure.h"
#include "writer/picture_data.h"

namespace vandrix {
namespace {

// Writes all of `bytes` in writes of at most ItemBufferSize.
int WriteAll(platform::FileHandle file, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t n = bytes.size() < ItemBufferSize ? bytes.size() : ItemBufferSize;
    if (int error = platform::Write(file, bytes.data(), n)) return error;
    bytes.remove_prefix(n);
  }
  return 0;
}

}  // namespace

int FindDocumentPlace(TDocument &doc) {
  if (doc.Files.Place.Directory != platform::NoFile || !doc.Files.Place.Name.empty()) return 0;
  return platform::FindPlace(doc.Path, NamesInUtf8(doc), doc.Files.Place);
}

void SpoolItems(TDocument &doc, std::string_view header) {
  TItemList &items = doc.Items;
  TFiles &files = doc.Files;
  std::string_view bytes(items.Buffer.get(), items.Used);
  items.Used = 0;
  // A buffer grown for a large item is let go; the next ReserveItem makes
  // the usual one again.
  bool oversized = items.Capacity > ItemBufferSize;
  if (doc.Active && items.Error == 0) {
    if (files.Spool == platform::NoFile) {
      items.Error = FindDocumentPlace(doc);
      if (items.Error == 0) items.Error = platform::CreateScratch(files.Place, files.Spool, files.SpoolScratch);
      if (items.Error == 0 && doc.IsNew) {
        items.Header = header;
        items.Error = WriteAll(files.Spool, items.Header);
      }
    }
    if (items.Error == 0) items.Error = WriteAll(files.Spool, bytes);
    if (items.Error == 0) {
      // A new document's spool is mostly the document itself: the disk may
      // start on it, and make it durable while the host goes on. An opened
      // document's is copied and then given up.
      auto crosses = [&](std::size_t step) { return (items.Spooled + bytes.size()) / step != items.Spooled / step; };
      if (doc.IsNew && crosses(WritebackStep)) platform::StartWriteback(files.Spool);
      if (doc.IsNew && crosses(FlushStep)) {
        items.Error = platform::FinishFlush(files.SpoolFlush);
        if (items.Error == 0) platform::StartFlush(files.SpoolFlush, files.Spool);
      }
      items.Spooled += bytes.size();
    }
  }
  if (oversized) {
    items.Buffer.reset();
    items.Capacity = 0;
  }
}

void CopyItems(TDocument &doc, std::uint64_t from, std::uint64_t to, TWriter &out) {
  TItemList &items = doc.Items;
  if (from < items.Spooled) {
    std::uint64_t end = to < items.Spooled ? to : items.Spooled;
    Flush(out);
    Check(platform::CopyRange(doc.Files.Spool, static_cast<std::int64_t>(items.Header.size() + from),
                              static_cast<std::int64_t>(end - from), out.File));
    from = end;
  }
  if (from < to) {
    Put(out, std::string_view(items.Buffer.get() + (from - items.Spooled), static_cast<std::size_t>(to - from)));
  }
}

void DiscardSpool(TDocument &doc) {
  TFiles &files = doc.Files;
  platform::FinishFlush(files.SpoolFlush);  // the spool is given up: what its flush found no longer counts
  if (files.Spool != platform::NoFile || !files.SpoolScratch.empty()) platform::DiscardScratch(files.Place, files.Spool, files.SpoolScratch);
  files.Spool = platform::NoFile;
  files.SpoolScratch.clear();
}

void WriteItemsFrom(TDocument &doc, TWriter &out, std::uint64_t from) {
  TItemList &items = doc.Items;
  Check(items.Error);
  for (const TPicturePlace &picture : items.Pictures) {
    if (picture.End < from) continue;
    CopyItems(doc, from, picture.End, out);
    WritePictureData(out, picture.PictureFile, NamesInUtf8(doc));
    from = picture.End;
  }
  CopyItems(doc, from, items.Size, out);
}

void WriteItems(TDocument &doc, TWriter &out) {
  WriteItemsFrom(doc, out, 0);
  DiscardSpool(doc);
  doc.Items = {};
}

}  // namespace vandrix
