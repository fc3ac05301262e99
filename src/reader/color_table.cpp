#include "reader/color_table.h"

namespace vandrix {
namespace {

// A byte of the table's text at any level, for what it holds and how it
// ends: only a ";" of the table's own text ends an entry, not one in a
// group inside it nor a control symbol "\;".
void SeeByte(TColorReader &reader, char c, bool ends = false) {
  if (IsBlank(c)) return;
  reader.EndsWithSemicolon = c == ';' && ends;
  if (!reader.EndsWithSemicolon) reader.Holds = true;
}

// A colour entry ends with its ";"; its index is its place in the table.
void EndColorEntry(TColorReader &reader) {
  auto fits = [](std::int64_t v) { return v >= 0 && v <= 65535; };
  const TColorEntry &e = reader.Entry;
  std::int64_t index = reader.Semicolons;
  if (e.Named && index >= 1 && index <= 65535 && fits(e.Red) && fits(e.Green) && fits(e.Blue)) {
    reader.Colors.push_back(TColor{static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(e.Red),
                                    static_cast<std::uint16_t>(e.Green), static_cast<std::uint16_t>(e.Blue)});
  }
  reader.Entry = {};
}

}  // namespace

void OpenColorTable(TColorReader &reader, std::int64_t depth) { reader.Depth = depth; }

void CloseColorTable(TColorReader &reader, std::int64_t close) {
  TColorTable &table = reader.Table;
  table.Found = true;
  table.Close = close;
  table.NeedsSemicolon = (reader.Holds && !reader.EndsWithSemicolon) || (!reader.Holds && reader.Semicolons == 0);
  if (table.NeedsSemicolon && reader.Holds) EndColorEntry(reader);  // a last entry without its ";"
  table.Count = reader.Semicolons + (table.NeedsSemicolon ? 1 : 0);
  reader.Depth = 0;
}

void SeeColorBrace(TColorReader &reader, char brace) { SeeByte(reader, brace); }

void SeeColorText(TColorReader &reader, std::int64_t depth, std::string_view text) {
  bool own = depth == reader.Depth;
  for (char c : text) {
    SeeByte(reader, c, own);
    if (own && c == ';') {
      EndColorEntry(reader);
      ++reader.Semicolons;
    }
  }
}

void SeeColorControl(TColorReader &reader, std::int64_t depth, const TToken &token) {
  SeeByte(reader, '\\');
  if (token.Kind == TTokenKind::Symbol) return;
  if (depth != reader.Depth) return;
  TColorEntry &e = reader.Entry;
  switch (token.Meaning) {
    case TWord::Red: e.Red = token.Number; break;
    case TWord::Green: e.Green = token.Number; break;
    case TWord::Blue: e.Blue = token.Number; break;
    default: return;
  }
  e.Named = true;
}

}  // namespace vandrix
