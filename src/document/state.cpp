#include "document/state.h"

#include <cstring>
#include <new>

namespace vandrix {

TRTF Doc;

namespace {

constexpr std::size_t BlockSize = std::size_t{4} << 20;

}  // namespace

void ResetTables(TRTF &doc) {
  doc.Fonts = {};
  doc.Colors = {};
  doc.Items = {};
  if (doc.CodePage == 0) doc.CodePage = 1251;
}

char *ReserveItem(TRTF &doc, std::size_t size) {
  std::vector<T_Block> &blocks = doc.Items.Blocks;
  std::size_t need = size + 2;  // and CR LF
  if (blocks.empty() || blocks.back().Capacity() - blocks.back().Size < need) {
    std::size_t capacity = need > BlockSize ? need : BlockSize;
    char *data = static_cast<char *>(platform::AllocateBlock(capacity));
    if (data == nullptr) throw std::bad_alloc();
    blocks.push_back(T_Block{{data, T_Block::Release{capacity}}, 0});
  }
  return blocks.back().Data.get() + blocks.back().Size;
}

void CommitItem(TRTF &doc, char *end) {
  T_Block &block = doc.Items.Blocks.back();
  std::memcpy(end, "\r\n", 2);
  std::size_t size = static_cast<std::size_t>(end + 2 - (block.Data.get() + block.Size));
  block.Size += size;
  doc.Items.Size += size;
}

void AppendItem(TRTF &doc, std::string_view text) {
  char *item = ReserveItem(doc, text.size());
  std::memcpy(item, text.data(), text.size());
  CommitItem(doc, item + text.size());
}

void CommitPicture(TRTF &doc, char *end, std::string_view pictureFile) {
  std::string file(pictureFile);
  CommitItem(doc, end);
  doc.Items.Pictures.push_back(T_PicturePlace{doc.Items.Size, std::move(file)});
}

}  // namespace vandrix
