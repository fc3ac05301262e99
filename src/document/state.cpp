#include "document/state.h"

namespace vandrix {

TRTF Doc;

namespace {

constexpr std::size_t BlockSize = std::size_t{1} << 20;

// Appends `text` and CR LF to the last block, or to a new one when it is full.
void AppendLine(T_ItemList &items, std::string_view text) {
  std::size_t need = text.size() + 2;
  if (items.Blocks.empty() || items.Blocks.back().capacity() - items.Blocks.back().size() < need) {
    items.Blocks.emplace_back();
    items.Blocks.back().reserve(need > BlockSize ? need : BlockSize);
  }
  std::string &block = items.Blocks.back();
  block.append(text);
  block.append("\r\n", 2);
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
