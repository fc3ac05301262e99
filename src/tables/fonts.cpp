/*
 * Registers fonts by name and writes the registered ones as font-table entries. A miss in the
 * lookup appends a font, whose number comes from the document's record of used numbers, or, in a
 * new document, from the last entry's number plus one, starting at 0.
 */
#include "tables/fonts.h"

#include "items/format.h"
#include "tables/table.h"

namespace vandrix {
namespace {

// A number that no font of an opened document uses.
std::uint16_t UnusedFontNumber(TFontNumbers &numbers) {
  std::int64_t number = numbers.Highest + 1;
  if (number > 65535) {
    // Past the 16-bit range the search restarts from 0: with Highest 65535 and 0 and 1 in use, it
    // stops at 2.
    number = 0;
    while (number < 65535 && numbers.Used.test(static_cast<std::size_t>(number))) ++number;
  }
  // After a search from 0 Highest stays as it was, so this mark alone keeps the next call from
  // stopping at the same number.
  numbers.Used.set(static_cast<std::size_t>(number));
  if (number > numbers.Highest) numbers.Highest = number;
  return static_cast<std::uint16_t>(number);
}

}  // namespace

std::uint16_t FindOrAddFont(TRTF &doc, std::string_view name) {
  std::vector<T_Font> &fonts = doc.Fonts;
  for (std::size_t i = 0; i < ComparedEntries(doc.ImportedFonts, fonts.size()); ++i) {
    if (fonts[i].Name == name) return fonts[i].Number;
  }
  std::uint16_t number;
  if (!doc.IsNew) {
    number = UnusedFontNumber(doc.FontNumbers);
  } else {
    number = fonts.empty() ? 0 : static_cast<std::uint16_t>(fonts.back().Number + 1);
  }
  fonts.push_back(T_Font{number, std::string(name)});
  return number;
}

std::string FormatFontEntry(const TRTF &doc, const T_Font &font, bool bare) {
  return FormatOf(doc).FontEntry(font.Number, font.Name, !bare);
}

void WriteNewFontEntries(const TRTF &doc, TWriter &out, bool bare) {
  WriteEntryLines(out, doc.Fonts, doc.ImportedFonts, [&](const T_Font &font) { return FormatFontEntry(doc, font, bare); });
}

void WriteFontTable(const TRTF &doc, TWriter &out) {
  WriteTableGroup(out, "{\\fonttbl", doc.Fonts, doc.ImportedFonts,
                  [&](const T_Font &font) { return FormatFontEntry(doc, font, false); });
}

}  // namespace vandrix
