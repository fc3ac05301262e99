#include "reader/paragraph_end.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "reader/masks.h"
#include "reader/rtf_words.h"
#include "reader/skim.h"
#include "reader/tokens.h"

namespace vandrix {
namespace {

template <std::size_t N>
bool IsOneOf(const std::string_view (&words)[N], const TToken &t) {
  return t.Kind == TTokenKind::Word && std::find(std::begin(words), std::end(words), t.Word()) != std::end(words);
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

// What the body's tokens from a place on say of its last paragraph: that
// it has ended, or not, or nothing (only blanks, formatting words, braces
// and groups apart), which leaves it as the text before the place left it.
enum class TLastMark : std::uint8_t { Untold, Ended, Open };

// What a word or symbol of the body's makes of the last paragraph.
TLastMark MarkAfter(const TToken &t, TLastMark mark) {
  if (t.Kind == TTokenKind::Symbol) {
    return IsParagraphSymbol(t.Symbol) ? TLastMark::Ended : TLastMark::Open;  // "\" and a line end: \par
  }
  std::string_view word = t.Word();
  if (word == "par" || word == "sect" || word == "row") return TLastMark::Ended;
  return IsOneOf(FormattingWords, t) ? mark : TLastMark::Open;
}

// The body's tokens from `from` to `to`, places where the document's own
// group is the only one open (or its "{").
TLastMark ReadTokens(TByteFile &file, std::int64_t from, std::int64_t to) {
  SeekTo(file, from);
  TLastMark mark = TLastMark::Untold;
  // A group has just opened, with nothing but blanks after its "{": its
  // first word may make it one that is not the body's.
  bool opening = false;
  TToken t;
  while (file.Position < to && NextToken(file, t)) {
    switch (t.Kind) {
      case TTokenKind::GroupStart: opening = true; break;
      case TTokenKind::GroupEnd: opening = false; break;
      case TTokenKind::Text:
        if (IsBlankText(t.Text)) break;
        opening = false;
        mark = TLastMark::Open;
        break;
      default:
        if (opening && t.Kind == TTokenKind::Symbol && t.Symbol == '*') {
          // A destination: what its word names decides, and the rest of it
          // is passed over whatever that is.
          if (!NextToken(file, t)) return mark;
          if (IsOneOf(InlineGroups, t)) mark = TLastMark::Open;
          std::int64_t depth = 1 + (t.Kind == TTokenKind::GroupStart) - (t.Kind == TTokenKind::GroupEnd);
          if (depth > 0) PassGroup(file, to, depth);
        } else if (opening && IsOneOf(ApartGroups, t)) {
          PassGroup(file, to, 1);
        } else if (opening && IsOneOf(InlineGroups, t)) {
          mark = TLastMark::Open;
          PassGroup(file, to, 1);
        } else {
          mark = MarkAfter(t, mark);
        }
        opening = false;
        break;
    }
  }
  return mark;
}

// The next brace or backslash from the position on, before `end`.
void SkipToSpecial(TByteFile &file, std::int64_t end) {
  while (file.Position < end) {
    std::string_view bytes = Buffered(file);
    std::size_t n = FindSpecial(bytes.data(), bytes.size());
    file.Position += static_cast<std::int64_t>(n);
    if (n < bytes.size()) return;
  }
}

// Places from which the body's tokens can be read without those before:
// token starts where the document's own group is the only one open, found
// by a skim from its "{" (the first place) to its close. One at least every
// `spacing` bytes where the text has such places, and the last of them.
std::vector<std::int64_t> TopPlaces(TByteFile &file, std::int64_t start, std::int64_t close, std::int64_t spacing) {
  std::vector<std::int64_t> places{start};
  if (spacing <= 0) return places;
  std::int64_t last = start;
  SeekTo(file, start);
  TToken t;
  NextToken(file, t);  // the document's "{"
  // The skim stops at each "{" of the document's own level, and at the
  // place it is to stop at, a stretch on.
  TSkimRun run{1, 1, TOpenStop::Every, {SeeNothing, nullptr}};
  while (file.Position < close) {
    std::int64_t stopAt = close - file.Position > spacing ? file.Position + spacing : close;
    SkimTo(file, run, stopAt);
    bool atToken = file.Position < stopAt;
    if (!atToken && run.Depth == 1) {
      // There the skim may be inside a word, never inside data or between
      // a backslash and the byte after it: the next brace or backslash
      // starts a token.
      SkipToSpecial(file, close);
    }
    if (file.Position >= close) break;
    if (run.Depth == 1) {
      last = file.Position;
      if (last - places.back() >= spacing) places.push_back(last);
    }
    if (!atToken) continue;
    // The token that the skim stopped at, read as the tokens read it.
    if (!NextToken(file, t)) break;
    if (t.Kind == TTokenKind::GroupStart) ++run.Depth;
    if (t.Kind == TTokenKind::GroupEnd && --run.Depth < 1) break;
  }
  if (last > places.back()) places.push_back(last);
  return places;
}

}  // namespace

// The tokens are read from the last place on; where they tell nothing, the
// stretch before it is read, and so on back: each byte once at most.
bool EndsItsLastParagraph(TByteFile &file, std::int64_t start, std::int64_t close, std::int64_t spacing) {
  if (start < 0 || close < start) return false;
  std::vector<std::int64_t> places = TopPlaces(file, start, close, spacing);
  std::int64_t to = close;
  for (std::size_t k = places.size(); k-- > 0;) {
    TLastMark mark = ReadTokens(file, places[k], to);
    if (mark != TLastMark::Untold) return mark == TLastMark::Ended;
    to = places[k];
  }
  return false;
}

}  // namespace vandrix
