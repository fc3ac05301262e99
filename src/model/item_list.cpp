#include "model/item_list.h"

#include <cstdint>
#include <cstring>

#include "model/failure.h"

namespace vandrix {

char *ReserveItem(TDocument &doc, std::size_t size) {
  TItemList &items = doc.Items;
  std::size_t need = RoomSum(size, std::size_t{2}, RoomSlack);  // and CR LF
  if (items.Capacity - items.Used < need) {
    // The first item, or one that does not fit: a buffer of 1 MiB, or one
    // that holds the items so far and this one.
    std::size_t all = RoomSum(items.Used, need);
    std::size_t capacity = all > ItemBufferSize ? all : ItemBufferSize;
    std::unique_ptr<char[]> buffer(new char[capacity]);
    if (items.Used != 0) std::memcpy(buffer.get(), items.Buffer.get(), items.Used);
    items.Buffer = std::move(buffer);
    items.Capacity = capacity;
  }
  items.Room = size;
  return items.Buffer.get() + items.Used;
}

void CommitItem(TDocument &doc, char *end) {
  TItemList &items = doc.Items;
  char *start = items.Buffer.get() + items.Used;
  if (items.Buffer == nullptr || end < start || static_cast<std::size_t>(end - start) > items.Room) Fail(RoomOverrun);
  std::memcpy(end, "\r\n", 2);
  std::size_t size = static_cast<std::size_t>(end + 2 - start);
  items.Used += size;
  items.Size += size;
  items.Room = 0;
}

void CommitPicture(TDocument &doc, char *end, std::string_view pictureFile) {
  std::string file(pictureFile);
  CommitItem(doc, end);
  doc.Items.Pictures.push_back(TPicturePlace{doc.Items.Size, std::move(file)});
}

}  // namespace vandrix
