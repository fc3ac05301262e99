#include "existing/paragraph_end.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "existing/skim.h"
#include "existing/tokens.h"

namespace vandrix {
namespace {

// Words that only format what follows them; after the last paragraph mark
// they leave it the last.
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

template <std::size_t N>
bool IsOneOf(const std::string_view (&words)[N], const TToken &t) {
  return t.Kind == TTokenKind::Word && std::find(std::begin(words), std::end(words), t.Word()) != std::end(words);
}

bool IsBlankText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return IsBlank(c); });
}

void SeeNothing(void *, const TToken &) {}

// Passes over the rest of a group whose opening has been read, `depth`
// groups deep in it, up to and with the "}" that closes it: skimmed, and
// token by token only where the skim stops short ("\binN" data, a word at
// the buffer's end).
void PassGroup(TByteFile &file, std::int64_t close, std::int64_t depth) {
  TSkimRun run{depth, 1, TOpenStop::None, {SeeNothing, nullptr}};
  TToken t;
  while (run.Depth > 0 && file.Position < close) {
    SkimTo(file, run, close);
    if (file.Position >= close || !NextToken(file, t)) return;
    if (t.Kind == TTokenKind::GroupStart) ++run.Depth;
    if (t.Kind == TTokenKind::GroupEnd) --run.Depth;
  }
}

// What the last paragraph comes to after a word or symbol of the body's.
bool EndedAfter(const TToken &t, bool ended) {
  if (t.Kind == TTokenKind::Symbol) return t.Symbol == '\r' || t.Symbol == '\n';  // "\" and a line end: \par
  std::string_view word = t.Word();
  if (word == "par" || word == "sect" || word == "row") return true;
  return ended && IsOneOf(FormattingWords, t);
}

}  // namespace

bool EndsItsLastParagraph(TByteFile &file, std::int64_t start, std::int64_t close) {
  if (start < 0 || close < start) return false;
  SeekTo(file, start);
  bool ended = false;
  // A group has just opened, with nothing but blanks after its "{": its
  // first word may make it one that is not the body's.
  bool opening = false;
  TToken t;
  while (file.Position < close && NextToken(file, t)) {
    switch (t.Kind) {
      case TTokenKind::GroupStart: opening = true; break;
      case TTokenKind::GroupEnd: opening = false; break;
      case TTokenKind::Text:
        if (IsBlankText(t.Text)) break;
        opening = ended = false;
        break;
      default:
        if (opening && t.Kind == TTokenKind::Symbol && t.Symbol == '*') {
          // A destination: what its word names decides, and the rest of it
          // is passed over whatever that is.
          if (!NextToken(file, t)) return false;
          if (IsOneOf(InlineGroups, t)) ended = false;
          std::int64_t depth = 1 + (t.Kind == TTokenKind::GroupStart) - (t.Kind == TTokenKind::GroupEnd);
          if (depth > 0) PassGroup(file, close, depth);
        } else if (opening && IsOneOf(ApartGroups, t)) {
          PassGroup(file, close, 1);
        } else if (opening && IsOneOf(InlineGroups, t)) {
          ended = false;
          PassGroup(file, close, 1);
        } else {
          ended = EndedAfter(t, ended);
        }
        opening = false;
        break;
    }
  }
  return ended;
}

}  // namespace vandrix
