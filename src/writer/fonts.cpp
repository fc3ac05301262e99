#include "writer/fonts.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "text/host_text.h"
#include "writer/format.h"
#include "writer/table.h"

namespace vandrix {
namespace {

std::string_view MatchedPart(std::string_view name) { return name.substr(0, MatchedNameBytes); }

std::uint64_t NameKey(std::string_view name) { return std::hash<std::string_view>{}(MatchedPart(name)); }

// What a lookup compares of a font: its name's characters.
std::string_view CharactersOf(const TFont &font) { return font.Characters.empty() ? font.Name : font.Characters; }

// The first entry whose name says `characters`, of those in the index.
std::optional<std::size_t> IndexedFont(const TDocument &doc, std::string_view characters) {
  auto [from, to] = doc.Lookup.Fonts.equal_range(NameKey(characters));
  for (auto it = from; it != to; ++it) {
    if (MatchedPart(CharactersOf(doc.Fonts[it->second])) == MatchedPart(characters)) return it->second;
  }
  return std::nullopt;
}

// Brings the index up to the registry, as for colours: an entry goes in
// only when no earlier one has its name.
void IndexFonts(TDocument &doc) {
  TRegistryIndex &index = doc.Lookup;
  if (index.IndexedFonts > doc.Fonts.size()) {
    index.Fonts.clear();
    index.IndexedFonts = 0;
  }
  for (; index.IndexedFonts < doc.Fonts.size(); ++index.IndexedFonts) {
    std::string_view characters = CharactersOf(doc.Fonts[index.IndexedFonts]);
    if (!IndexedFont(doc, characters)) {
      index.Fonts.emplace(NameKey(characters), static_cast<std::uint32_t>(index.IndexedFonts));
    }
  }
}

// A number that no font of an opened document uses: the one after the
// highest, or past 65535 the lowest free one; none when every one is used.
std::optional<std::uint16_t> UnusedFontNumber(TFontNumbers &numbers) {
  std::int64_t number = numbers.Highest + 1;
  if (number > 65535) {
    number = numbers.LowestFree;
    while (number <= 65535 && numbers.Used.test(static_cast<std::size_t>(number))) ++number;
    numbers.LowestFree = static_cast<std::int32_t>(number);
    if (number > 65535) return std::nullopt;
  }
  numbers.Used.set(static_cast<std::size_t>(number));
  if (number > numbers.Highest) numbers.Highest = number;
  return static_cast<std::uint16_t>(number);
}

// The number of a new font: in a new document the one after the last
// font's, none after 65535.
std::optional<std::uint16_t> NewFontNumber(TDocument &doc) {
  if (!doc.IsNew) return UnusedFontNumber(doc.FontNumbers);
  if (doc.Fonts.empty()) return 0;
  if (doc.Fonts.back().Number == 65535) return std::nullopt;
  return static_cast<std::uint16_t>(doc.Fonts.back().Number + 1);
}

}  // namespace

std::uint16_t FindOrAddFont(TDocument &doc, std::string_view name) {
  IndexFonts(doc);
  std::vector<TFont> &fonts = doc.Fonts;
  // A name in a code page is compared by its characters; one in ASCII or
  // UTF-8 is its characters already.
  std::string characters;
  if (doc.Encoding != Utf8 && std::any_of(name.begin(), name.end(), [](char c) { return c & 0x80; })) {
    characters = TextCharacters(name.substr(0, MatchedNameBytes), doc.Encoding);
  }
  std::optional<std::size_t> found = IndexedFont(doc, characters.empty() ? name : std::string_view(characters));
  if (found && *found < ComparedEntries(doc.ImportedFonts, fonts.size())) return fonts[*found].Number;
  std::optional<std::uint16_t> number = NewFontNumber(doc);
  if (!number) return 0;  // no number is free: the default font
  fonts.push_back(TFont{*number, std::string(name), std::move(characters)});
  IndexFonts(doc);
  return *number;
}

std::string FormatFontEntry(const TDocument &doc, const TFont &font, bool bare) {
  return FormatOf(doc).FontEntry(doc, font.Number, font.Name, !bare);
}

void WriteNewFontEntries(const TDocument &doc, TWriter &out, bool bare) {
  WriteEntryLines(out, doc.Fonts, doc.ImportedFonts, [&](const TFont &font) { return FormatFontEntry(doc, font, bare); });
}

void WriteFontTable(const TDocument &doc, TWriter &out) {
  WriteTableGroup(out, "{\\fonttbl", doc.Fonts, doc.ImportedFonts,
                  [&](const TFont &font) { return FormatFontEntry(doc, font, false); });
}

void NameOldDefaultFont(TDocument &doc, std::int64_t number) {
  doc.FontNumbers.Used.set(static_cast<std::size_t>(number));
  if (number > doc.FontNumbers.Highest) doc.FontNumbers.Highest = number;
  doc.Opened.OldDefaultFont = static_cast<std::int32_t>(number);
}

void WriteOpenedFontTable(const TDocument &doc, TWriter &out) {
  PutLine(out, "{\\fonttbl");
  if (doc.Opened.OldDefaultFont >= 0) {
    PutLine(out, FormatOf(doc).FontEntry(doc, static_cast<std::uint16_t>(doc.Opened.OldDefaultFont), OldDefaultFont, true));
  }
  WriteNewFontEntries(doc, out, false);
  PutLine(out, "}");
}

}  // namespace vandrix
