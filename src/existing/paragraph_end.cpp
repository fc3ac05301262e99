#include "existing/paragraph_end.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace vandrix {
namespace {

constexpr std::int64_t Reach = std::int64_t{256} << 10;

// Words that only format what follows them; passing over them, the last
// paragraph mark may still be found before.
constexpr std::string_view FormattingWords[] = {
    "ab", "adjustright", "af", "afs", "ai", "alang", "aspalpha", "aspnum", "b", "cb", "cf", "cgrid",
    "charrsid", "cs", "dbch", "ds", "expnd", "expndtw", "f", "faauto", "fi", "fs", "hich", "highlight", "i",
    "insrsid", "itap", "keep", "keepn", "kerning", "lang", "langfe", "langfenp", "langnp", "li", "lin",
    "loch", "ltrch", "ltrpar", "noproof", "nowidctlpar", "outlinelevel", "pararsid", "pard", "pardirnatural",
    "partightenfactor", "plain", "qc", "qj", "ql", "qr", "ri", "rin", "rtlch", "rtlpar", "s", "sa", "sb",
    "sectd", "sl", "slmult", "tx", "ul", "ulnone", "widctlpar",
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the byte at `at` follows an odd run of backslashes, which makes
// it a control symbol's.
bool Escaped(std::string_view s, std::size_t at) {
  std::size_t run = 0;
  while (run < at && s[at - 1 - run] == '\\') ++run;
  return run % 2 == 1;
}

// The "{" that opens the group which the "}" at `at` closes, or npos.
std::size_t GroupStart(std::string_view s, std::size_t at) {
  std::size_t depth = 0;
  for (std::size_t i = at + 1; i-- > 0;) {
    if ((s[i] != '{' && s[i] != '}') || Escaped(s, i)) continue;
    if (s[i] == '}') {
      ++depth;
    } else if (--depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

bool EndsItsLastParagraph(std::string_view s) {
  std::size_t i = s.size();
  while (i > 0) {
    char c = s[i - 1];
    if (IsBlank(c)) {
      if ((c == '\r' || c == '\n') && Escaped(s, i - 1)) return true;  // "\" and a line end: \par
      --i;
    } else if (c == '}' && !Escaped(s, i - 1)) {
      std::size_t start = GroupStart(s, i - 1);
      if (start == std::string_view::npos) return false;
      // A destination holds none of the body's text; another group's last
      // token is the text's.
      i = s.substr(start, 3) == "{\\*" ? start : i - 1;
    } else if (c == '{' && !Escaped(s, i - 1)) {
      --i;
    } else {
      std::size_t word = i;
      while (word > 0 && IsDigit(s[word - 1])) --word;
      if (word < i && word > 0 && s[word - 1] == '-') --word;
      std::size_t letters = word;
      while (letters > 0 && IsLetter(s[letters - 1])) --letters;
      if (letters == word || letters == 0 || s[letters - 1] != '\\' || Escaped(s, letters - 1)) return false;
      std::string_view name = s.substr(letters, word - letters);
      if (name == "par" || name == "sect" || name == "row") return true;
      if (std::find(std::begin(FormattingWords), std::end(FormattingWords), name) == std::end(FormattingWords)) return false;
      i = letters - 1;
    }
  }
  return false;
}

}  // namespace

bool EndsItsLastParagraph(TByteFile &file, std::int64_t close) {
  if (close < 0) return false;
  std::int64_t from = std::max<std::int64_t>(0, close - Reach);
  std::string tail;
  tail.reserve(static_cast<std::size_t>(close - from));
  SeekTo(file, from);
  ForEachRun(file, close, [&](std::string_view bytes) { tail.append(bytes); });
  return EndsItsLastParagraph(tail);
}

}  // namespace vandrix
