#include "model/item_list.h"

#include <cstdint>
#include <cstring>

#include "model/failure.h"

namespace vandrix {

char *ReserveItemSlowly(TDocument &doc, std::size_t size) {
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

void CommitPicture(TDocument &doc, char *end, std::string_view pictureFile) {
  std::string file(pictureFile);
  CommitItem(doc, end);
  doc.Items.Pictures.push_back(TPicturePlace{doc.Items.Size, std::move(file)});
}

}  // namespace vandrix
