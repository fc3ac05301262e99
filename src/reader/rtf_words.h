// The RTF's bytes and words as the one pass over an existing document
// reads them, each rule written here once: which bytes are special, the
// number of a control word, the data of "\binN", and the table of the
// control words that the library looks for, and the words by which it
// reads where a document's last paragraph ends. The tokens, the skim, the
// structure reader and the paragraph end all take them from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

namespace vandrix {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
constexpr bool IsLetter(int b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }
constexpr bool IsDigit(int b) { return b >= '0' && b <= '9'; }
// Text of nothing but blanks.
constexpr bool IsBlankText(std::string_view text) {
  for (char c : text) {
    if (!IsBlank(c)) return false;
  }
  return true;
}
// The value of a hexadecimal digit of "\'hh", either case; -1 for a byte
// that is none.
constexpr int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// A backslash before a line end (CR or LF) is a paragraph mark, as "\par".
constexpr bool IsParagraphSymbol(char symbol) { return symbol == '\r' || symbol == '\n'; }
// The bytes that end a run of text: a group's braces and a backslash.
constexpr bool IsSpecial(char c) { return c == '{' || c == '}' || c == '\\'; }

// A control word's number is its digits in decimal, after an optional "-"
// (a sign only when a digit follows it), kept up to NumberCeiling: a longer
// run of digits saturates far beyond any 32-bit number and never overflows.
inline constexpr std::int64_t NumberCeiling = 100000000000000000;  // 10^17: ten times it still fits
constexpr std::int64_t WithDigit(std::int64_t number, int digit) {
  return number < NumberCeiling ? number * 10 + digit : number;
}

// What a control word is to the library; Other for every word it passes over.
enum class TWord : std::uint8_t {
  Other,
  Font,         // "\fN": a font's number in the text, or the number of a font table's entry
  DefaultFont,  // "\deffN"
  ShapeId,      // "\shplidN"
  ShapeZ,       // "\shpzN"
  Binary,       // "\binN": N raw bytes of data follow
  FontTable,    // "\fonttbl"
  ColorTable,   // "\colortbl"
  Upr,          // "\upr": a group of two font tables, the plain one and the one in "{\*\ud"
  Ud,           // "\ud"
  Red,          // a colour entry's components
  Green,
  Blue,
  CodePage,     // "\ansicpgN": the code page of the document's text
  Ansi,         // "\ansi", "\mac", "\pc", "\pca": its character set, where no code page is named
  Mac,
  Pc,
  Pca,
  Unicode,      // "\uN": a character as its UTF-16 code unit
  UnicodeSkip,  // "\ucN": how many characters after each "\uN" stand for it in readers that skip it
  FontCharset,  // "\fcharsetN": the character set of a font's text, its name's included
  MarginLeft,   // "\marglN", "\margtN": the document's left and top margins
  MarginTop,
  Info,         // "\info": the group of the document's properties
};

struct TWordRule {
  std::string_view Letters;
  TWord Word;
  bool Numbered;    // it is this word only with a number: "\f3" is, "\f" is not
  bool Counted;     // its number counts wherever it stands, in text that is skimmed too
  bool OpensTable;  // as the first word of a group of the document's own level it may make the group a table
};

// In the order of TWord, from Font on. "\red" without a number is a
// component of 0, as readers take it; a table word counts with a number too.
inline constexpr TWordRule WordRules[] = {
    {"f", TWord::Font, true, true, false},
    {"deff", TWord::DefaultFont, true, true, false},
    {"shplid", TWord::ShapeId, true, true, false},
    {"shpz", TWord::ShapeZ, true, true, false},
    {"bin", TWord::Binary, true, false, false},
    {"fonttbl", TWord::FontTable, false, false, true},
    {"colortbl", TWord::ColorTable, false, false, true},
    {"upr", TWord::Upr, false, false, true},
    {"ud", TWord::Ud, false, false, false},
    {"red", TWord::Red, false, false, false},
    {"green", TWord::Green, false, false, false},
    {"blue", TWord::Blue, false, false, false},
    {"ansicpg", TWord::CodePage, true, false, false},
    {"ansi", TWord::Ansi, false, false, false},
    {"mac", TWord::Mac, false, false, false},
    {"pc", TWord::Pc, false, false, false},
    {"pca", TWord::Pca, false, false, false},
    {"u", TWord::Unicode, true, false, false},
    {"uc", TWord::UnicodeSkip, true, false, false},
    {"fcharset", TWord::FontCharset, true, false, false},
    {"margl", TWord::MarginLeft, true, false, false},
    {"margt", TWord::MarginTop, true, false, false},
    {"info", TWord::Info, false, false, true},
};

// The longest word that a token keeps the letters of; a longer one is none
// of the table's.
inline constexpr std::size_t WordRoom = 15;

constexpr bool RulesInOrder() {
  for (std::size_t k = 0; k < std::size(WordRules); ++k) {
    const TWordRule &rule = WordRules[k];
    if (static_cast<std::size_t>(rule.Word) != k + 1 || rule.Letters.empty() || rule.Letters.size() > 8) return false;
    for (char c : rule.Letters) {
      if (!IsLetter(c)) return false;
    }
  }
  return true;
}
static_assert(RulesInOrder(), "WordRules: one rule for each TWord after Other, in its order, of one to eight letters");

constexpr const TWordRule &RuleOf(TWord word) { return WordRules[static_cast<std::size_t>(word) - 1]; }

// Letters up to eight as one number, the first in the lowest byte, for
// the lookup: the table's words are all that short.
constexpr std::uint64_t LettersKey(std::string_view letters) {
  std::uint64_t key = 0;
  for (std::size_t k = 0; k < letters.size() && k < 8; ++k) key |= std::uint64_t{static_cast<unsigned char>(letters[k])} << (8 * k);
  return key;
}

struct TRuleKeys {
  std::uint64_t Keys[std::size(WordRules)] = {};
  constexpr TRuleKeys() {
    for (std::size_t k = 0; k < std::size(WordRules); ++k) Keys[k] = LettersKey(WordRules[k].Letters);
  }
};
inline constexpr TRuleKeys RuleKeys;

// The word of a rule's letters, with or without a number.
constexpr TWord WordOf(const TWordRule &rule, bool hasNumber) {
  return rule.Numbered && !hasNumber ? TWord::Other : rule.Word;
}

// The word of these letters, with or without a number.
constexpr TWord WordOf(std::string_view letters, bool hasNumber) {
  if (letters.empty() || letters.size() > 8) return TWord::Other;
  const std::uint64_t key = LettersKey(letters);
  for (std::size_t k = 0; k < std::size(WordRules); ++k) {
    if (RuleKeys.Keys[k] == key) return WordOf(WordRules[k], hasNumber);
  }
  return TWord::Other;
}

constexpr bool IsCounted(TWord word) { return word != TWord::Other && RuleOf(word).Counted; }
constexpr bool OpensTable(TWord word) { return word != TWord::Other && RuleOf(word).OpensTable; }

// Whether the word of WordRules[I], if it is one that `wanted` says, stands
// at p[0, n) after a backslash: its letters, then no letter; for a word
// that is only itself with a number, a digit or "-", which reading it then
// takes as its number or not. The bytes hold the byte after the letters,
// or end with the file.
template <bool (*Wanted)(const TWordRule &), std::size_t I>
inline bool StandsAt(const char *p, std::size_t n) {
  constexpr TWordRule rule = WordRules[I];
  if constexpr (!Wanted(rule)) {
    return false;
  } else {
    constexpr std::size_t length = rule.Letters.size();
    if (n < length) return false;
    for (std::size_t k = 0; k < length; ++k) {
      if (p[k] != rule.Letters[k]) return false;
    }
    int next = n > length ? static_cast<unsigned char>(p[length]) : -1;
    return rule.Numbered ? IsDigit(next) || next == '-' : !IsLetter(next);
  }
}

// The rule of the word that stands there, of those that `wanted` says.
template <bool (*Wanted)(const TWordRule &)>
inline const TWordRule *RuleAt(const char *p, std::size_t n) {
  const TWordRule *found = nullptr;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((StandsAt<Wanted, I>(p, n) && (found = &WordRules[I])) || ...);
  }(std::make_index_sequence<std::size(WordRules)>{});
  return found;
}

// "\binN" with N above zero is followed by N bytes of data, which may be
// anything: braces and backslashes among them are none. The number of
// those bytes, 0 for any other word.
constexpr std::int64_t BinaryDataOf(TWord word, std::int64_t number) {
  return word == TWord::Binary && number > 0 ? number : 0;
}

// The words by which the paragraph end (paragraph_end.h) reads the end of
// the body. Words that only format what follows them; after the last
// paragraph mark they leave it the last.
constexpr std::string_view FormattingWords[] = {
    "ab", "adjustright", "af", "afs", "ai", "alang", "aspalpha", "aspnum", "b", "cb", "cf", "cgrid",
    "charrsid", "cs", "dbch", "ds", "expnd", "expndtw", "f", "faauto", "fcs", "fi", "fs", "hich", "highlight", "i",
    "insrsid", "itap", "keep", "keepn", "kerning", "lang", "langfe", "langfenp", "langnp", "li", "lin",
    "loch", "ltrch", "ltrpar", "ltrsect", "noproof", "nowidctlpar", "outlinelevel", "pararsid", "pard", "pardirnatural",
    "partightenfactor", "plain", "qc", "qj", "ql", "qr", "ri", "rin", "rtlch", "rtlpar", "rtlsect", "s", "sa", "sb",
    "sectd", "sectrsid", "sl", "slmult", "tx", "ul", "ulnone", "widctlpar",
};

// The first words of groups that hold none of the body's text: the tables
// and the information of the header, headers and footers, the separators
// of notes, index and contents entries.
constexpr std::string_view ApartGroups[] = {
    "aftncn", "aftnsep", "aftnsepc", "colortbl", "fonttbl", "footer", "footerf", "footerl", "footerr", "ftncn",
    "ftnsep", "ftnsepc", "header", "headerf", "headerl", "headerr", "info", "listoverridetable", "listtable",
    "revtbl", "stylesheet", "tc", "txe", "xe",
};

// The first words of groups that stand in the body's text as one thing
// whose insides are not its text: a note's anchor, a picture, an object, a
// shape or drawing and the result that stands for it, a field and its
// result. After "\*" too ("{\*\shppict"): where one ends the body, its last
// paragraph holds it and has not ended.
constexpr std::string_view InlineGroups[] = {
    "do", "field", "fldinst", "fldrslt", "footnote", "nonshppict", "object", "pict",
    "result", "shp", "shpgrp", "shppict", "shprslt",
};

}  // namespace vandrix
