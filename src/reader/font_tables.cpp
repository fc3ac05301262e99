#include "reader/font_tables.h"

#include "reader/rtf_words.h"
#include "text/code_pages.h"
#include "text/utf8.h"

namespace vandrix {
namespace {

void AddCharacter(TFontEntry &entry, std::uint32_t c) {
  char bytes[4];
  std::size_t n = Utf8Bytes(c, bytes);
  if (entry.Name.size() + n <= MatchedNameBytes) entry.Name.append(bytes, n);
}

// A byte of the name, in the document's code page; a code page that is not
// one of the ten Windows ones that the library knows keeps its bytes.
void AddNameByte(TFontEntry &entry, char c, std::uint16_t codePage) {
  if (entry.Skip > 0) {  // one of the characters that stand for a "\uN"
    --entry.Skip;
    return;
  }
  auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80 && IsWindowsCodePage(codePage)) {
    AddCharacter(entry, ToUnicode(codePage, byte));
  } else if (entry.Name.size() < MatchedNameBytes) {
    entry.Name += c;
  }
}

// A byte of the name as the entry writes it: "\'" and two hex digits
// write one, ";" ends the name.
void AddToName(TFontEntry &entry, char c, std::uint16_t codePage) {
  if (entry.Ended) return;
  if (entry.HexDigits > 0) {
    int digit = HexDigitValue(c);
    if (digit >= 0) {
      entry.HexValue = entry.HexValue * 16 + digit;
      if (--entry.HexDigits == 0) AddNameByte(entry, static_cast<char>(entry.HexValue), codePage);
      return;
    }
    entry.HexDigits = 0;
  }
  if (c == ';') {
    entry.Ended = true;
  } else if (c != '\r' && c != '\n') {
    AddNameByte(entry, c, codePage);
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
  tables.Fonts.push_back(TFont{static_cast<std::uint16_t>(entry.Number), std::string(entry.Name), {}});
}

void AddToName(TFontTables &tables, std::string_view text) {
  for (char c : text) AddToName(tables.Entry, c, tables.Entry.CodePage);
}

void AddSymbolToName(TFontTables &tables, int symbol) {
  if (symbol == '\'') {
    tables.Entry.HexDigits = 2;
    tables.Entry.HexValue = 0;
  } else if (symbol == '\\' || symbol == '{' || symbol == '}') {
    AddToName(tables.Entry, static_cast<char>(symbol), tables.Entry.CodePage);
  }
}

void AddUnicodeToName(TFontTables &tables, std::int64_t unit) {
  TFontEntry &entry = tables.Entry;
  if (entry.Ended) return;
  entry.HexDigits = 0;
  // N is a signed 16-bit number; -1 is U+FFFF.
  auto u = static_cast<std::uint32_t>(unit < 0 ? unit + 0x10000 : unit) & 0xFFFF;
  if (u >= 0xD800 && u < 0xDC00) {
    entry.HighSurrogate = u;
  } else if (u >= 0xDC00 && u < 0xE000 && entry.HighSurrogate != 0) {
    AddCharacter(entry, 0x10000 + ((entry.HighSurrogate - 0xD800) << 10) + (u - 0xDC00));
    entry.HighSurrogate = 0;
  } else {
    AddCharacter(entry, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
    entry.HighSurrogate = 0;
  }
  entry.Skip = entry.Uc;
}

void SetUnicodeSkip(TFontTables &tables, std::int64_t count) {
  if (count >= 0) tables.Entry.Uc = count;
}

// The code page of a character set, as readers take a font's: the ten that
// the library knows by their Windows code page; the default set (1) the
// document's; any other (Symbol, the East Asian double-byte ones) none,
// so that the name keeps its bytes.
void SetFontCharset(TFontTables &tables, std::int64_t charset) {
  static constexpr std::uint16_t Known[][2] = {{0, 1252},   {238, 1250}, {204, 1251}, {161, 1253}, {162, 1254},
                                               {177, 1255}, {178, 1256}, {186, 1257}, {163, 1258}, {222, 874}};
  std::uint16_t codePage = charset == 1 ? tables.CodePage : 0;
  for (const auto &known : Known) {
    if (known[0] == charset) codePage = known[1];
  }
  tables.Entry.CodePage = codePage;
}

}  // namespace vandrix
