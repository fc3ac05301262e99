// The reader of an existing document's colour table: where it closes, how
// it ends, its entries as readers count them, and the colours they name.
// The structure reader says which group is the table; this reads what it
// holds.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "reader/tokens.h"

namespace vandrix {

struct TColorTable {
  bool Found = false;
  std::int64_t Close = 0;        // its closing brace, before which new entries go
  bool NeedsSemicolon = false;   // its last entry has no ";", or it holds no entry at all
  std::int64_t Count = 0;        // its entries as readers count them, the first one included
  bool operator==(const TColorTable &) const = default;
};

// A colour entry being read: the components of its own "\red", "\green"
// and "\blue" words.
struct TColorEntry {
  bool Named = false;
  std::int64_t Red = 0, Green = 0, Blue = 0;
};

struct TColorReader {
  TColorTable Table;
  std::vector<TColor> Colors;  // the entries from index 1 to 65535 that name a colour
  std::int64_t Depth = 0;       // the table's depth while it is open, 0 before and after
  TColorEntry Entry;
  std::int64_t Semicolons = 0;  // at the table's own level
  bool Holds = false;           // the table holds more than blanks and ";"
  bool EndsWithSemicolon = false;
};

// Whether a token at `depth` stands in the open table, at any level.
inline bool InColorTable(const TColorReader &reader, std::int64_t depth) {
  return reader.Depth != 0 && depth >= reader.Depth;
}

void OpenColorTable(TColorReader &reader, std::int64_t depth);
void CloseColorTable(TColorReader &reader, std::int64_t close);

// The tokens in the table, at `depth`: a brace of a group in it, its text,
// a control word or symbol.
void SeeColorBrace(TColorReader &reader, char brace);
void SeeColorText(TColorReader &reader, std::int64_t depth, std::string_view text);
void SeeColorControl(TColorReader &reader, std::int64_t depth, const TToken &token);

}  // namespace vandrix
