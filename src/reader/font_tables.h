// The reader of an existing document's font tables: where each closes, how
// its entries are written, and the entries' numbers and names. The
// structure reader says which groups are tables and entries; this reads
// what they hold. Font tables never nest, so one is open at a time.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"

namespace vandrix {

// A font table: the header's group that opens with "\fonttbl", or one of
// the two in a "{\upr" group (the plain one and the one in "{\*\ud").
struct TFontTable {
  std::int64_t Close = 0;    // its closing brace, before which new entries go
  bool BareEntries = false;  // its last entry is bare ("\f0\fswiss Helvetica;"), so new ones are too
  bool operator==(const TFontTable &) const = default;
};

// A font entry being read: its name is the text that it writes at its own
// level, without control words, nested groups and line ends, up to ";",
// kept to the part that lookups compare (MatchedNameBytes): a longer name
// is read to its end and the rest not kept. The name is kept as its
// characters, in UTF-8: its bytes (and "\'hh") read in the document's code
// page, and each "\uN" as its character, the \ucN characters after it,
// which stand for it in readers that skip it, passed over.
struct TFontEntry {
  bool Active = false;
  std::int64_t Depth = 0;
  bool Numbered = false;
  std::int64_t Number = 0;
  std::string Name;
  bool Ended = false;  // its ";" has come
  int HexDigits = 0;   // after "\'": digits read of the byte it writes
  int HexValue = 0;
  std::uint16_t CodePage = 1252;   // of its bytes: the document's, or its \fcharsetN's
  std::int64_t Uc = 1;             // the characters that stand for each "\uN" (\ucN)
  std::int64_t Skip = 0;           // of those, still to pass over
  std::uint32_t HighSurrogate = 0; // the first half of a character past U+FFFF
};

struct TFontTables {
  std::vector<TFontTable> Tables;  // in the order of their closing braces
  // The entries numbered 0 to 65535, in file order, the first of each
  // number only: of entries that share a number, in one table or in two,
  // the first in the file is kept, so that at most 65536 are kept whatever
  // the tables' length.
  std::vector<TFont> Fonts;
  std::bitset<65536> KeptNumbers;
  TFontEntry Entry;
  std::uint16_t CodePage = 1252;  // the document's, which the names' bytes are in
  // The table now open: whether it has entries, and whether its last is bare.
  bool HasEntries = false;
  bool LastEntryBare = false;
};

inline bool AtEntryLevel(const TFontTables &tables, std::int64_t depth) {
  return tables.Entry.Active && tables.Entry.Depth == depth;
}

void OpenFontTable(TFontTables &tables);
void CloseFontTable(TFontTables &tables, std::int64_t close);

// Keeps the entry that ends: no entry before it had its number.
void KeepFontEntry(TFontTables &tables);

// Entries numbered past 65535 are not kept: a lookup's result is 16-bit
// and never names them. Their numbers count all the same.
inline void EndFontEntry(TFontTables &tables) {
  const TFontEntry &entry = tables.Entry;
  if (entry.Active && entry.Numbered && entry.Number >= 0 && entry.Number <= 65535 &&
      !tables.KeptNumbers.test(static_cast<std::size_t>(entry.Number))) {
    KeepFontEntry(tables);
  }
  tables.Entry = {};
}

inline void StartFontEntry(TFontTables &tables, std::int64_t depth, bool numbered, std::int64_t number) {
  EndFontEntry(tables);
  TFontEntry &entry = tables.Entry;
  entry.Active = true;
  entry.Depth = depth;
  entry.Numbered = numbered;
  entry.Number = number;
  entry.CodePage = tables.CodePage;
}

// An entry that is a group of the table, at `depth`: started at its "{",
// numbered by its first "\fN".
inline void StartGroupEntry(TFontTables &tables, std::int64_t depth) { StartFontEntry(tables, depth, false, 0); }
inline void NumberGroupEntry(TFontTables &tables, std::int64_t depth, std::int64_t number) {
  tables.HasEntries = true;
  tables.LastEntryBare = false;
  if (AtEntryLevel(tables, depth)) {
    tables.Entry.Numbered = true;
    tables.Entry.Number = number;
  }
}

// A bare entry, started by its "\fN" at the table's own `depth`.
inline void StartBareEntry(TFontTables &tables, std::int64_t depth, std::int64_t number) {
  tables.HasEntries = true;
  tables.LastEntryBare = true;
  StartFontEntry(tables, depth, true, number);
}

// Text, control symbols, "\uN" and "\ucN" of the entry at its own level.
void AddToName(TFontTables &tables, std::string_view text);
void AddSymbolToName(TFontTables &tables, int symbol);
void AddUnicodeToName(TFontTables &tables, std::int64_t unit);
void SetUnicodeSkip(TFontTables &tables, std::int64_t count);
void SetFontCharset(TFontTables &tables, std::int64_t charset);

}  // namespace vandrix
