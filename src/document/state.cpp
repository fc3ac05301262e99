#include "document/state.h"

#include <cstring>

#include "document/spool.h"

namespace vandrix {

TRTF Doc;

void ResetTables(TRTF &doc) {
  DiscardSpool(doc);
  doc.Fonts = {};
  doc.Colors = {};
  doc.ImportedFonts = doc.ImportedColors = 0;
  doc.FirstColorId = 1;
  doc.FontNumbers = {};
  doc.OldShapeId = doc.OldShapeZ = 0;
  doc.Opened = {};
  doc.Items = {};
  if (doc.CodePage == 0) doc.CodePage = 1251;
}

char *ReserveItem(TRTF &doc, std::size_t size) {
  T_ItemList &items = doc.Items;
  std::size_t need = size + 2;  // and CR LF
  if (items.Capacity - items.Used < need) {
    if (items.Used > 0) SpoolItems(doc);
    if (items.Capacity < need) {  // the first item, or one larger than the buffer
      std::size_t capacity = need > ItemBufferSize ? need : ItemBufferSize;
      items.Buffer.reset();
      items.Buffer.reset(new char[capacity]);
      items.Capacity = capacity;
    }
  }
  return items.Buffer.get() + items.Used;
}

void CommitItem(TRTF &doc, char *end) {
  T_ItemList &items = doc.Items;
  std::memcpy(end, "\r\n", 2);
  std::size_t size = static_cast<std::size_t>(end + 2 - (items.Buffer.get() + items.Used));
  items.Used += size;
  items.Size += size;
}

void AppendItem(TRTF &doc, std::string_view text) {
  char *item = ReserveItem(doc, text.size());
  if (!text.empty()) std::memcpy(item, text.data(), text.size());
  CommitItem(doc, item + text.size());
}

void CommitPicture(TRTF &doc, char *end, std::string_view pictureFile) {
  std::string file(pictureFile);
  CommitItem(doc, end);
  doc.Items.Pictures.push_back(T_PicturePlace{doc.Items.Size, std::move(file)});
}

}  // namespace vandrix
