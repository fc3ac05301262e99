#include "writer/fonts.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "text/host_text.h"
#include "writer/format.h"
#include "writer/table.h"

namespace vandrix {
namespace {

std::string_view MatchedPart(std::string_view name) { return name.substr(0, MatchedNameBytes); }

// What a lookup compares of a font: its name's characters.
std::string_view CharactersOf(const TFont &font) { return font.Characters.empty() ? font.Name : font.Characters; }

std::uint64_t Load8(const char *p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}
std::uint64_t Load4(const char *p) {
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

constexpr std::uint64_t Odd = 0x9E3779B97F4A7C15u;

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * Odd;
  return hash ^ (hash >> 32);
}

// What the index keeps of a name: its hash, and whether it has a byte from
// 0x80 up, both from one pass over it.
struct TNameKey {
  std::uint32_t Hash = 0;
  bool Wide = false;
};

// The key of the part of a name that is compared. Its bytes are read eight
// at a time, the last eight (or, in a shorter name, four or fewer) where
// they overlap those before them: with the length in the hash, two names
// of one length whose bytes differ give different words.
[[gnu::always_inline]] inline TNameKey KeyOf(std::string_view part) {
  const char *p = part.data();
  std::size_t n = part.size();
  std::uint64_t hash = Mix(Odd, n), seen = 0;
  if (n >= 8) {
    const char *last = p + n - 8;
    for (; p < last; p += 8) {
      std::uint64_t word = Load8(p);
      seen |= word;
      hash = Mix(hash, word);
    }
    seen |= Load8(last);
    hash = Mix(hash, Load8(last));
  } else if (n != 0) {
    auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
    seen = n >= 4 ? Load4(p) | Load4(p + n - 4) << 32 : byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
    hash = Mix(hash, seen);
  }
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDu;
  hash ^= hash >> 33;
  return TNameKey{static_cast<std::uint32_t>(hash), (seen & 0x8080808080808080u) != 0};
}

// Whether the n bytes at a and at b are the same, read as KeyOf reads
// them: every byte of the n is in one of the words compared.
[[gnu::always_inline]] inline bool SameBytes(const char *a, const char *b, std::size_t n) {
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (Load8(a + i) != Load8(b + i)) return false;
    }
    return Load8(a + n - 8) == Load8(b + n - 8);
  }
  if (n >= 4) return Load4(a) == Load4(b) && Load4(a + n - 4) == Load4(b + n - 4);
  return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// The slot of the name `part`, whose hash is `hash`: the one that holds
// its entry, or the empty one where it goes.
[[gnu::always_inline]] inline std::size_t SlotOf(const TDocument &doc, std::string_view part, std::uint32_t hash) {
  const std::vector<TNameSlot> &slots = doc.Lookup.Fonts;
  std::size_t mask = slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const TNameSlot &slot = slots[i];
    if (slot.Entry == 0) return i;
    if (slot.Hash != hash) continue;
    std::string_view other = MatchedPart(CharactersOf(doc.Fonts[slot.Entry - 1]));
    if (other.size() == part.size() && SameBytes(other.data(), part.data(), part.size())) return i;
  }
}

// Puts entry `entry` into the empty slot `slot`; past half full, the
// table doubles.
void IndexEntry(TRegistryIndex &index, std::size_t slot, std::uint32_t hash, std::size_t entry) {
  index.Fonts[slot] = TNameSlot{hash, static_cast<std::uint32_t>(entry + 1)};
  if (2 * ++index.FontNames <= index.Fonts.size()) return;
  std::vector<TNameSlot> slots(2 * index.Fonts.size());
  std::size_t mask = slots.size() - 1;
  for (const TNameSlot &old : index.Fonts) {
    if (old.Entry == 0) continue;
    std::size_t i = old.Hash & mask;
    while (slots[i].Entry != 0) i = (i + 1) & mask;
    slots[i] = old;
  }
  index.Fonts = std::move(slots);
}

constexpr std::size_t FirstSlots = 16;

// Brings the index up to the registry, as for colours: an entry goes in
// only when no earlier one has its name.
void IndexFonts(TDocument &doc) {
  TRegistryIndex &index = doc.Lookup;
  if (index.IndexedFonts > doc.Fonts.size() || index.Fonts.empty()) {
    index.Fonts.assign(FirstSlots, TNameSlot{});
    index.FontNames = 0;
    index.IndexedFonts = 0;
    index.RecentFonts = {};
    index.NextRecent = 0;
    index.RecentFor = 0;
  }
  for (; index.IndexedFonts < doc.Fonts.size(); ++index.IndexedFonts) {
    std::string_view part = MatchedPart(CharactersOf(doc.Fonts[index.IndexedFonts]));
    std::uint32_t hash = KeyOf(part).Hash;
    std::size_t slot = SlotOf(doc, part, hash);
    if (index.Fonts[slot].Entry == 0) IndexEntry(index, slot, hash, index.IndexedFonts);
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

// Whether the lookup takes the entry it found (0 for none): the host's
// last entry is passed over (table.h).
bool Compared(const TDocument &doc, std::uint32_t entry) {
  return entry != 0 && entry - 1 < ComparedEntries(doc.ImportedFonts, doc.Fonts.size());
}

// The first word of n bytes as SameBytes reads them: of eight or fewer,
// one that holds every byte.
[[gnu::always_inline]] inline std::uint64_t HeadOf(const char *p, std::size_t n) {
  if (n >= 8) return Load8(p);
  if (n >= 4) return Load4(p) | Load4(p + n - 4) << 32;
  if (n == 0) return 0;
  auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
  return byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
}

// The number of the font of one of the last lookups (TRegistryIndex) whose
// name the host gave as `part` gives it: the lookup of the same bytes finds
// the same entry, as long as the registry only grows (an entry found is
// compared, and the first of its name, whatever comes after it). A registry
// smaller than when they were kept is another one: they are forgotten.
[[gnu::always_inline]] inline std::optional<std::uint16_t> RecentFont(TDocument &doc, std::string_view part) {
  TRegistryIndex &index = doc.Lookup;
  if (doc.Fonts.size() < index.RecentFor) {
    index.RecentFonts = {};
    index.NextRecent = 0;
    index.RecentFor = 0;
    return std::nullopt;
  }
  std::uint64_t head = HeadOf(part.data(), part.size());
  for (const TRecentFont &recent : index.RecentFonts) {
    if (recent.Entry == 0) break;
    if (recent.Size != part.size() || recent.Head != head) continue;
    if (part.size() <= 8) return recent.Number;  // the head is the whole name
    std::string_view known = MatchedPart(doc.Fonts[recent.Entry - 1].Name);
    if (SameBytes(known.data(), part.data(), part.size())) return recent.Number;
  }
  return std::nullopt;
}

// Keeps `entry`, which the lookup of `part` found, among the recent ones,
// where its name is those bytes (so that the same bytes find it there).
void Remember(TDocument &doc, std::string_view part, std::uint32_t entry) {
  TRegistryIndex &index = doc.Lookup;
  const TFont &font = doc.Fonts[entry - 1];
  std::string_view known = MatchedPart(font.Name);
  if (known.size() != part.size() || !SameBytes(known.data(), part.data(), part.size())) return;
  index.RecentFonts[index.NextRecent] = TRecentFont{entry, font.Number, part.size(), HeadOf(part.data(), part.size())};
  index.NextRecent = (index.NextRecent + 1) % index.RecentFonts.size();
  index.RecentFor = doc.Fonts.size();
}

// Registers the font `name`, whose characters are `characters` where they
// are not its bytes, and its number; the lookup of those characters found
// `entry` (0 for none) in `slot`, and they hash to `hash`. A name found but
// passed over has its entry in the index already.
[[gnu::noinline]] std::uint16_t AddFont(TDocument &doc, std::string_view name, std::string characters,
                                        std::size_t slot, std::uint32_t entry, std::uint32_t hash) {
  std::optional<std::uint16_t> number = NewFontNumber(doc);
  if (!number) return 0;  // no number is free: the default font
  doc.Fonts.push_back(TFont{*number, std::string(name), std::move(characters)});
  if (entry == 0) IndexEntry(doc.Lookup, slot, hash, doc.Fonts.size() - 1);
  doc.Lookup.IndexedFonts = doc.Fonts.size();
  return *number;
}

// The lookup of a name in a code page that has bytes from 0x80 up: by its
// characters in UTF-8.
[[gnu::noinline]] std::uint16_t FindOrAddByCharacters(TDocument &doc, std::string_view name) {
  std::string characters = TextCharacters(MatchedPart(name), doc.Encoding);
  std::string_view part = MatchedPart(characters);
  std::uint32_t hash = KeyOf(part).Hash;
  std::size_t slot = SlotOf(doc, part, hash);
  std::uint32_t entry = doc.Lookup.Fonts[slot].Entry;
  if (!Compared(doc, entry)) return AddFont(doc, name, std::move(characters), slot, entry, hash);
  Remember(doc, MatchedPart(name), entry);
  return doc.Fonts[entry - 1].Number;
}

// The lookup in the table, and the font registered where it is not found.
[[gnu::noinline]] std::uint16_t LookUpFont(TDocument &doc, std::string_view name) {
  TRegistryIndex &index = doc.Lookup;
  std::string_view part = MatchedPart(name);
  if (index.IndexedFonts != doc.Fonts.size() || index.Fonts.empty()) IndexFonts(doc);
  TNameKey key = KeyOf(part);
  // A name in a code page is compared by its characters; one in ASCII or
  // UTF-8 is its characters already.
  if (key.Wide && doc.Encoding != Utf8) return FindOrAddByCharacters(doc, name);
  std::size_t slot = SlotOf(doc, part, key.Hash);
  std::uint32_t entry = index.Fonts[slot].Entry;
  if (!Compared(doc, entry)) return AddFont(doc, name, {}, slot, entry, key.Hash);
  Remember(doc, part, entry);
  return doc.Fonts[entry - 1].Number;
}

}  // namespace

std::uint16_t FindOrAddFont(TDocument &doc, std::string_view name) {
  std::optional<std::uint16_t> recent = RecentFont(doc, MatchedPart(name));
  return recent ? *recent : LookUpFont(doc, name);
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
