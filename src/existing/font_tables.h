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

#include "output/document.h"

namespace vandrix {

// A font table: the header's group that opens with "\fonttbl", or one of
// the two in a "{\upr" group (the plain one and the one in "{\*\ud").
struct TFontTable {
  std::int64_t Close = 0;    // its closing brace, before which new entries go
  bool BareEntries = false;  // its last entry is bare ("\f0\fswiss Helvetica;"), so new ones are too
};

// A font entry being read: its name is the text that it writes at its own
// level, without control words, nested groups and line ends, up to ";",
// kept to the part that lookups compare (MatchedNameBytes): a longer name
// is read to its end and the rest not kept.
struct TFontEntry {
  bool Active = false;
  std::int64_t Depth = 0;
  bool Numbered = false;
  std::int64_t Number = 0;
  std::string Name;
  bool Ended = false;  // its ";" has come
  int HexDigits = 0;   // after "\'": digits read of the byte it writes
  int HexValue = 0;
};

struct TFontTables {
  std::vector<TFontTable> Tables;  // in the order of their closing braces
  // The entries numbered 0 to 65535, in file order, the first of each
  // number only: of entries that share a number, in one table or in two,
  // the first in the file is kept, so that at most 65536 are kept whatever
  // the tables' length.
  std::vector<T_Font> Fonts;
  std::bitset<65536> KeptNumbers;
  TFontEntry Entry;
  // The table now open: whether it has entries, and whether its last is bare.
  bool HasEntries = false;
  bool LastEntryBare = false;
};

inline bool AtEntryLevel(const TFontTables &tables, std::int64_t depth) {
  return tables.Entry.Active && tables.Entry.Depth == depth;
}

void OpenFontTable(TFontTables &tables);
void CloseFontTable(TFontTables &tables, std::int64_t close);

// An entry that is a group of the table, at `depth`: started at its "{",
// numbered by its first "\fN".
void StartGroupEntry(TFontTables &tables, std::int64_t depth);
void NumberGroupEntry(TFontTables &tables, std::int64_t depth, std::int64_t number);
// A bare entry, started by its "\fN" at the table's own `depth`.
void StartBareEntry(TFontTables &tables, std::int64_t depth, std::int64_t number);
void EndFontEntry(TFontTables &tables);

// Text and control symbols of the entry at its own level.
void AddToName(TFontTables &tables, std::string_view text);
void AddSymbolToName(TFontTables &tables, int symbol);

}  // namespace vandrix
