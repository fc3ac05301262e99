// The font and colour tables of an existing document: where they stand,
// and the entries they hold.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "document/state.h"
#include "existing/byte_file.h"

namespace vandrix {

inline constexpr std::string_view FontTableKeyword = "{\\FONTTBL";
inline constexpr std::string_view ColorTableKeyword = "{\\COLORTBL";

// A table group: `Start` is the index of its opening brace, `Resume` the
// index just after its closing brace (or the file's size when the group is
// never closed).
struct TTableRange {
  bool Found = false;
  bool Closed = false;
  std::int64_t Start = 0;
  std::int64_t Resume = 0;
};

// Finds the group that `keyword` opens, searching from `from` on; the
// position is left at the range's end.
TTableRange FindTable(TByteFile &file, std::int64_t from, std::string_view keyword);

// The bytes of a table group after its keyword, up to its closing brace.
std::string ReadTableText(TByteFile &file, const TTableRange &table, std::string_view keyword);

// The entry groups directly inside a font table, each with the number of
// its "\fN" and its name; entries without a number are left out. Each
// keeps its group text, to be written back as it was.
std::vector<T_Font> ParseFontTable(std::string_view text);

// The entries of a colour table, each ended by ";", with their components
// from "\redN", "\greenN" and "\blueN" (0 where missing). An empty first
// entry, the automatic colour, is left out; ids follow from `firstId`.
std::vector<T_Color> ParseColorTable(std::string_view text, std::uint16_t firstId);

}  // namespace vandrix
