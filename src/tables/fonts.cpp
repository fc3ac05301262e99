#include "tables/fonts.h"

#include "items/format.h"
#include "tables/table.h"

namespace vandrix {

std::uint16_t FindOrAddFont(TRTF &doc, std::string_view name, std::int32_t number) {
  std::vector<T_Font> &fonts = doc.Fonts;
  for (std::size_t i = 0; i < ComparedEntries(fonts.size()); ++i) {
    if (fonts[i].Name == name) return fonts[i].Number;
  }
  bool imported = false;
  std::uint16_t highest = 0;
  for (const T_Font &font : fonts) {
    imported |= !font.Entry.empty();
    if (font.Number > highest) highest = font.Number;
  }
  std::uint16_t assigned;
  if (number != -1) {
    assigned = static_cast<std::uint16_t>(number);
  } else if (fonts.empty()) {
    assigned = 0;
  } else {
    // After an opened document's fonts, which may stand in any order, a new
    // font takes a number that none of them has.
    assigned = static_cast<std::uint16_t>((imported ? highest : fonts.back().Number) + 1);
  }
  fonts.push_back(T_Font{assigned, std::string(name), {}});
  return assigned;
}

std::string FormatFontEntry(const TRTF &doc, const T_Font &font) {
  if (!font.Entry.empty()) return font.Entry;
  return FormatOf(doc).FontEntry(font.Number, font.Name, true);
}

void WriteFontTable(TRTF &doc, TWriter &out) {
  WriteTableGroup(out, "{\\fonttbl", doc.Fonts, [&](const T_Font &font) { return FormatFontEntry(doc, font); });
}

}  // namespace vandrix
