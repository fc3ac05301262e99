#include "document/state.h"

#include <cstring>
#include <new>

namespace vandrix {

TRTF Doc;

namespace {

constexpr std::size_t BlockSize = std::size_t{4} << 20;

// Appends `text` and CR LF to the last block, or to a new one when it is full.
void AppendLine(T_ItemList &items, std::string_view text) {
  std::size_t need = text.size() + 2;
  if (items.Blocks.empty() || items.Blocks.back().Capacity() - items.Blocks.back().Size < need) {
    std::size_t capacity = need > BlockSize ? need : BlockSize;
    char *data = static_cast<char *>(platform::AllocateBlock(capacity));
    if (data == nullptr) throw std::bad_alloc();
    items.Blocks.push_back(T_Block{{data, T_Block::Release{capacity}}, 0});
  }
  T_Block &block = items.Blocks.back();
  std::memcpy(block.Data.get() + block.Size, text.data(), text.size());
  std::memcpy(block.Data.get() + block.Size + text.size(), "\r\n", 2);
  block.Size += need;
  items.Size += need;
}

}  // namespace

void ResetTables(TRTF &doc) {
  doc.Fonts = {};
  doc.Colors = {};
  doc.Items = {};
  if (doc.CodePage == 0) doc.CodePage = 1251;
}

void AppendItem(TRTF &doc, std::string_view text) { AppendLine(doc.Items, text); }

void AppendPicture(TRTF &doc, std::string_view head, std::string_view pictureFile) {
  AppendLine(doc.Items, head);
  doc.Items.Pictures.push_back(T_Text{doc.Items.Size, std::string(pictureFile)});
}

}  // namespace vandrix
