/*
 * Registers colours by their three components and writes the registered ones as RTF colour-table
 * entries. The first ImportedColors entries of the registry count as imported; those after them
 * are numbered in a row from FirstColorId, so a new colour must be appended last.
 */
#include "tables/colors.h"

#include "items/rtf_text.h"
#include "tables/table.h"

namespace vandrix {

// With ImportedColors 3 and a fourth entry of Id 7, the next index is 8; with the three imported
// entries alone it is FirstColorId, whatever their own Ids are.
std::uint16_t NextColorId(const TRTF &doc) {
  return doc.Colors.size() > doc.ImportedColors ? static_cast<std::uint16_t>(doc.Colors.back().Id + 1)
                                                : doc.FirstColorId;
}

std::uint16_t FindOrAddColor(TRTF &doc, std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
  std::vector<T_Color> &colors = doc.Colors;
  for (std::size_t i = 0; i < ComparedEntries(doc.ImportedColors, colors.size()); ++i) {
    const T_Color &c = colors[i];
    if (c.Red == red && c.Green == green && c.Blue == blue) return c.Id;
  }
  std::uint16_t id = NextColorId(doc);
  colors.push_back(T_Color{id, red, green, blue});
  return id;
}

std::string FormatColorEntry(const T_Color &color) {
  return WrittenText(Room("\\red\\green\\blue;") + 3 * NumberRoom, [&](char *p) {
    p = PutDecimal(PutLiteral(p, "\\red"), color.Red);
    p = PutDecimal(PutLiteral(p, "\\green"), color.Green);
    return PutLiteral(PutDecimal(PutLiteral(p, "\\blue"), color.Blue), ";");
  });
}

void WriteNewColorEntries(const TRTF &doc, TWriter &out) {
  WriteEntryLines(out, doc.Colors, doc.ImportedColors, FormatColorEntry);
}

void WriteColorTable(const TRTF &doc, TWriter &out) {
  // Its ";" is the automatic colour, index 0.
  WriteTableGroup(out, "{\\colortbl;", doc.Colors, doc.ImportedColors, FormatColorEntry);
}

}  // namespace vandrix
