#include "writer/colors.h"

#include "writer/rtf_text.h"
#include "writer/table.h"

namespace vandrix {
namespace {

std::uint64_t ColorKey(std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
  return std::uint64_t{red} << 32 | std::uint64_t{green} << 16 | blue;
}

// Brings the index up to the registry: entries appended since, or all of
// them again after the registry was replaced by a shorter one. A key keeps
// its first entry.
void IndexColors(TDocument &doc) {
  TRegistryIndex &index = doc.Lookup;
  if (index.IndexedColors > doc.Colors.size()) {
    index.Colors.clear();
    index.IndexedColors = 0;
  }
  for (; index.IndexedColors < doc.Colors.size(); ++index.IndexedColors) {
    const TColor &c = doc.Colors[index.IndexedColors];
    index.Colors.emplace(ColorKey(c.Red, c.Green, c.Blue), static_cast<std::uint32_t>(index.IndexedColors));
  }
}

std::int64_t Square(std::int64_t v) { return v * v; }

// The index of the colour in the registry nearest to the one asked for, by
// squared distance in RGB, the lowest index among the nearest; 1 in a
// table that names no colour at all.
std::uint16_t NearestColor(const TDocument &doc, std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
  const TColor *nearest = nullptr;
  std::int64_t best = 0;
  for (const TColor &c : doc.Colors) {
    std::int64_t d = Square(std::int64_t{c.Red} - red) + Square(std::int64_t{c.Green} - green) +
                     Square(std::int64_t{c.Blue} - blue);
    if (nearest == nullptr || d < best || (d == best && c.Id < nearest->Id)) {
      nearest = &c;
      best = d;
    }
  }
  return nearest != nullptr ? nearest->Id : 1;
}

}  // namespace

std::uint32_t NextColorId(const TDocument &doc) {
  return doc.Colors.size() > doc.ImportedColors ? std::uint32_t{doc.Colors.back().Id} + 1 : doc.FirstColorId;
}

std::uint16_t FindOrAddColor(TDocument &doc, std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
  IndexColors(doc);
  std::vector<TColor> &colors = doc.Colors;
  auto found = doc.Lookup.Colors.find(ColorKey(red, green, blue));
  if (found != doc.Lookup.Colors.end() && found->second < ComparedEntries(doc.ImportedColors, colors.size())) {
    return colors[found->second].Id;
  }
  std::uint32_t id = NextColorId(doc);
  if (id > MaxColorId) return NearestColor(doc, red, green, blue);
  colors.push_back(TColor{static_cast<std::uint16_t>(id), red, green, blue});
  IndexColors(doc);
  return static_cast<std::uint16_t>(id);
}

std::string FormatColorEntry(const TColor &color) {
  return WrittenText([&](auto &out) {
    Word(out, "\\red", color.Red);
    Word(out, "\\green", color.Green);
    Word(out, "\\blue", color.Blue);
    Literal(out, ";");
  });
}

void WriteNewColorEntries(const TDocument &doc, TWriter &out) {
  WriteEntryLines(out, doc.Colors, doc.ImportedColors, FormatColorEntry);
}

void WriteColorTable(const TDocument &doc, TWriter &out) {
  // Its ";" is the automatic colour, index 0.
  WriteTableGroup(out, "{\\colortbl;", doc.Colors, doc.ImportedColors, FormatColorEntry);
}

}  // namespace vandrix
