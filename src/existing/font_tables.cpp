#include "existing/font_tables.h"

#include "tables/fonts.h"

namespace vandrix {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AddNameByte(TFontEntry &entry, char c) {
  if (entry.Name.size() < MatchedNameBytes) entry.Name += c;
}

// A byte of the name as the entry writes it: "\'" and two hex digits
// write one, ";" ends the name.
void AddToName(TFontEntry &entry, char c) {
  if (entry.Ended) return;
  if (entry.HexDigits > 0) {
    int digit = HexDigit(c);
    if (digit >= 0) {
      entry.HexValue = entry.HexValue * 16 + digit;
      if (--entry.HexDigits == 0) AddNameByte(entry, static_cast<char>(entry.HexValue));
      return;
    }
    entry.HexDigits = 0;
  }
  if (c == ';') {
    entry.Ended = true;
  } else if (c != '\r' && c != '\n') {
    AddNameByte(entry, c);
  }
}

}  // namespace

void OpenFontTable(TFontTables &tables) {
  tables.HasEntries = false;
  tables.LastEntryBare = false;
}

void CloseFontTable(TFontTables &tables, std::int64_t close) {
  tables.Tables.push_back(TFontTable{close, tables.HasEntries && tables.LastEntryBare});
}

void KeepFontEntry(TFontTables &tables) {
  const TFontEntry &entry = tables.Entry;
  tables.KeptNumbers.set(static_cast<std::size_t>(entry.Number));
  // A copy, which takes no more room than the name: the name grew a byte
  // at a time.
  tables.Fonts.push_back(T_Font{static_cast<std::uint16_t>(entry.Number), std::string(entry.Name)});
}

void AddToName(TFontTables &tables, std::string_view text) {
  for (char c : text) AddToName(tables.Entry, c);
}

void AddSymbolToName(TFontTables &tables, int symbol) {
  if (symbol == '\'') {
    tables.Entry.HexDigits = 2;
    tables.Entry.HexValue = 0;
  } else if (symbol == '\\' || symbol == '{' || symbol == '}') {
    AddToName(tables.Entry, static_cast<char>(symbol));
  }
}

}  // namespace vandrix
