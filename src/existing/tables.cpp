/*
 * Finds a font or colour table group in a file, loads its bytes and turns them into entries. A
 * range from FindTable goes to ReadTableText with the same keyword, and the text that comes back
 * goes to ParseFontTable or ParseColorTable. The first two steps move the file's position and seek
 * for themselves; the parsers work on text in memory. Both parsers step through control words with
 * ReadControlWord, which advances the caller's index.
 */
#include "existing/tables.h"

#include "existing/scanner.h"

namespace vandrix {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The index just after the group that opens at `at`; npos when the text
// ends first.
std::size_t GroupEnd(std::string_view text, std::size_t at) {
  // `at` must be on an opening brace: the depth is unsigned, and a closing brace met at depth 0
  // would wrap it.
  std::size_t depth = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i + 1;
  }
  return std::string_view::npos;
}

// A control word at `at` (a backslash and a letter): its letters, and its
// number where digits follow. `at` is moved past the word and the one space
// that may delimit it.
struct TControlWord {
  // A view into the text being parsed, valid as long as that text is.
  std::string_view Word;
  bool HasNumber = false;
  bool Fits = true;  // the number is at most 2147483647
  std::uint32_t Number = 0;
};

TControlWord ReadControlWord(std::string_view text, std::size_t &at) {
  TControlWord word;
  std::size_t start = ++at;
  while (at < text.size() && IsLetter(text[at])) ++at;
  word.Word = text.substr(start, at - start);
  while (at < text.size() && IsDigit(text[at])) {
    word.HasNumber = true;
    // Worked out in 64 bits and held at 2147483647, so a long run of digits cannot wrap round to a
    // small, valid-looking number: 4294967296 gives the limit with Fits false, not 0.
    std::uint64_t next = std::uint64_t{word.Number} * 10 + static_cast<unsigned>(text[at] - '0');
    if (next > 2147483647u) word.Fits = false;
    word.Number = static_cast<std::uint32_t>(next > 2147483647u ? 2147483647u : next);
    ++at;
  }
  if (at < text.size() && text[at] == ' ') ++at;
  return word;
}

bool IsControlWord(std::string_view text, std::size_t at) {
  return text[at] == '\\' && at + 1 < text.size() && IsLetter(text[at + 1]);
}

void TrimEnd(std::string &name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
}

// Number and name of one entry group, "{\f0\froman\fcharset0 Times New Roman;}".
bool ParseFontEntry(std::string_view entry, T_Font &font) {
  // Without the entry's own braces, a brace met in the loop opens a nested group.
  std::string_view inner = entry.substr(1, entry.size() - 2);
  bool numbered = false;
  std::size_t at = 0;
  while (at < inner.size()) {
    char c = inner[at];
    if (c == '{') {
      at = GroupEnd(inner, at);  // a nested group: panose data, an alternative name
      if (at == std::string_view::npos) break;
    } else if (IsControlWord(inner, at)) {
      TControlWord word = ReadControlWord(inner, at);
      // The first "\fN" whose number fits counts. The whole word is compared, so "\froman" and
      // "\fcharset0" don't match.
      if (!numbered && word.Word == "f" && word.HasNumber && word.Fits) {
        numbered = true;
        font.Number = static_cast<std::uint16_t>(word.Number);
      }
    } else {
      if (c != '\r' && c != '\n') font.Name += c;
      ++at;
    }
  }
  // Spaces may stand on both sides of the semicolon, hence two trims: "Arial ; " becomes "Arial
  // ;", then "Arial ", then "Arial".
  TrimEnd(font.Name);
  if (!font.Name.empty() && font.Name.back() == ';') font.Name.pop_back();
  TrimEnd(font.Name);
  font.Entry = entry;
  return numbered;
}

}  // namespace

TTableRange FindTable(TByteFile &file, std::int64_t from, std::string_view keyword) {
  TTableRange table;
  SeekTo(file, from);
  if (!SeekKeyword(file, keyword)) return table;
  table.Found = true;
  // Taken before SkipToGroupEnd moves the position, which is now just after the keyword.
  table.Start = file.Position - static_cast<std::int64_t>(keyword.size());
  table.Closed = SkipToGroupEnd(file);
  table.Resume = file.Position;
  return table;
}

std::string ReadTableText(TByteFile &file, const TTableRange &table, std::string_view keyword) {
  std::int64_t from = table.Start + static_cast<std::int64_t>(keyword.size());
  // Resume is past the closing brace, if there is one. With Start 100, a 9-byte keyword and Resume
  // 150, a closed table yields bytes 109 to 148.
  std::int64_t to = table.Resume - (table.Closed ? 1 : 0);
  std::string text;
  text.reserve(static_cast<std::size_t>(to - from));
  SeekTo(file, from);
  ForEachRun(file, to, [&](std::string_view bytes) { text += bytes; });
  return text;
}

std::vector<T_Font> ParseFontTable(std::string_view text) {
  std::vector<T_Font> fonts;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] != '{') {
      ++at;
      continue;
    }
    std::size_t end = GroupEnd(text, at);
    if (end == std::string_view::npos) break;  // an entry that the table never closes
    T_Font font;
    if (ParseFontEntry(text.substr(at, end - at), font)) fonts.push_back(std::move(font));
    at = end;
  }
  return fonts;
}

std::vector<T_Color> ParseColorTable(std::string_view text, std::uint16_t firstId) {
  std::vector<T_Color> colors;
  std::uint16_t id = firstId;
  bool first = true;
  std::size_t start = 0;
  for (std::size_t end = text.find(';'); end != std::string_view::npos; end = text.find(';', start)) {
    std::string_view entry = text.substr(start, end + 1 - start);
    start = end + 1;
    while (entry.front() == '\r' || entry.front() == '\n' || entry.front() == ' ' || entry.front() == '\t') entry.remove_prefix(1);
    // The entry still has its semicolon, so length 1 means empty. It takes no id: in ";\red255;"
    // with firstId 1, the red entry gets 1. A later empty entry is kept and uses up an id.
    bool automatic = first && entry.size() == 1;
    first = false;
    if (automatic) continue;
    T_Color color;
    color.Id = id;
    id = static_cast<std::uint16_t>(id + 1);
    color.Entry = entry;
    for (std::size_t at = 0; at < entry.size();) {
      if (!IsControlWord(entry, at)) {
        ++at;
        continue;
      }
      TControlWord word = ReadControlWord(entry, at);
      std::uint16_t value = static_cast<std::uint16_t>(word.Number);
      if (word.Word == "red") color.Red = value;
      if (word.Word == "green") color.Green = value;
      if (word.Word == "blue") color.Blue = value;
    }
    colors.push_back(std::move(color));
  }
  return colors;
}

}  // namespace vandrix
