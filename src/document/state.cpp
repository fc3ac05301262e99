/*
 * Holds the one document and builds its item text in a single reused buffer. An item is reserved
 * at the buffer's end, written there in place and then committed; a reservation that does not fit
 * first sends the buffered items to the spool. The pointer from a reservation is good only until
 * the next one.
 */
#include "document/state.h"

#include <cstdint>
#include <cstring>

#include "document/failure.h"
#include "document/spool.h"
#include "items/shape.h"

namespace vandrix {

TRTF Doc;

void DropDocumentFiles(TRTF &doc) {
  T_Files &files = doc.Files;
  DiscardSpool(doc);
  doc.Opened = {};
  platform::ReleaseDocument(files.Document);  // and its lock goes
  files.Document = platform::NoFile;
  platform::ReleasePlace(files.Place);
}

int FindDocumentPlace(TRTF &doc) {
  if (doc.Files.Place.Directory != platform::NoFile || !doc.Files.Place.Name.empty()) return 0;
  return platform::FindPlace(doc.Path, doc.Files.Place);
}

void ResetTables(TRTF &doc) {
  DropDocumentFiles(doc);
  doc.Items = {};
  doc.Fonts = {};
  doc.Colors = {};
  doc.ImportedFonts = doc.ImportedColors = 0;
  doc.FirstColorId = 1;
  doc.FontNumbers = {};
  doc.Lookup = {};
  doc.OldShapeId = doc.OldShapeZ = 0;
  if (doc.CodePage == 0) doc.CodePage = 1251;
}

char *ReserveItem(TRTF &doc, std::size_t size) {
  T_ItemList &items = doc.Items;
  // Keeps the sum below from wrapping round to a small number.
  if (size > SIZE_MAX / 2) Fail(RoomOverrun);  // no room is that large: its count went wrong
  std::size_t need = size + 2 + RoomSlack;  // and CR LF
  if (items.Capacity - items.Used < need) {
    if (items.Used > 0) SpoolItems(doc);
    if (items.Capacity < need) {  // the first item, or one larger than the buffer
      std::size_t capacity = need > ItemBufferSize ? need : ItemBufferSize;
      // The old buffer goes before the new one is made, so the two never take memory together; its
      // items are already spooled.
      items.Buffer.reset();
      items.Buffer.reset(new char[capacity]);
      items.Capacity = capacity;
    }
  }
  items.Room = size;
  return items.Buffer.get() + items.Used;
}

void CommitItem(TRTF &doc, char *end) {
  T_ItemList &items = doc.Items;
  char *start = items.Buffer.get() + items.Used;
  // The line end is not counted in Room: ReserveItem set two bytes aside for it.
  if (items.Buffer == nullptr || end < start || static_cast<std::size_t>(end - start) > items.Room) Fail(RoomOverrun);
  std::memcpy(end, "\r\n", 2);
  std::size_t size = static_cast<std::size_t>(end + 2 - start);
  items.Used += size;
  items.Size += size;
  items.Room = 0;
}

void AppendItem(TRTF &doc, std::string_view text) {
  CommitItem(doc, PutText(ReserveItem(doc, text.size()), text));
}

void CommitPicture(TRTF &doc, char *end, std::string_view pictureFile) {
  std::string file(pictureFile);
  CommitItem(doc, end);
  // Size already counts the head and its CR LF: after 100 bytes of items, a 20-byte head gives
  // offset 122.
  doc.Items.Pictures.push_back(T_PicturePlace{doc.Items.Size, std::move(file)});
}

}  // namespace vandrix
