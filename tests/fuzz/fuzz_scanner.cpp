// The scanner's tokens over any bytes, checked against what a token is:
// the tokens cover the bytes in order, each where the one before ended
// (after a "\binN", N bytes later); a run of text holds no brace or
// backslash; a brace is one byte; a control word is "\", its letters, its
// number and at most one space. And where the reader's buffer happens to
// end changes nothing: the same bytes read from a file in which they stand
// across the buffer's edge give the same tokens. A word means to the
// library what its letters and number say (the list below, kept apart from
// the library's own table). Skim, which passes over tokens without making
// them, counts the same depth, sees the same font and shape numbers as the
// tokens show, and stops at the same "\binN" and brace, from every floor
// near its depth and for every kind of stop at a "{".
//
// Input: byte 0 places the bytes so that the buffer ends that many bytes
// into them; the rest are the bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "reader/skim.h"
#include "reader/tokens.h"
#include "workspace.h"

using namespace vandrix;

namespace {

[[noreturn]] void Finding(const char *what, std::int64_t at) {
  std::fprintf(stderr, "scanner: %s at %lld\n", what, static_cast<long long>(at));
  std::abort();
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct TSeen {
  TTokenKind Kind;
  std::int64_t Start, End;
  std::string Text;  // a run's bytes; a word's letters and number
  TWord Meaning;
};

// What a word is to the library, from its letters and whether it has a number.
TWord MeaningOf(std::string_view letters, bool numbered) {
  struct TKnown {
    const char *Letters;
    TWord Word;
    bool NeedsNumber;
  };
  static const TKnown known[] = {{"f", TWord::Font, true},         {"deff", TWord::DefaultFont, true},
                                 {"shplid", TWord::ShapeId, true}, {"shpz", TWord::ShapeZ, true},
                                 {"bin", TWord::Binary, true},     {"fonttbl", TWord::FontTable, false},
                                 {"colortbl", TWord::ColorTable, false}, {"upr", TWord::Upr, false},
                                 {"ud", TWord::Ud, false},         {"red", TWord::Red, false},
                                 {"green", TWord::Green, false},   {"blue", TWord::Blue, false},
                                 {"ansicpg", TWord::CodePage, true}, {"ansi", TWord::Ansi, false},
                                 {"mac", TWord::Mac, false},       {"pc", TWord::Pc, false},
                                 {"pca", TWord::Pca, false},       {"u", TWord::Unicode, true},
                                 {"uc", TWord::UnicodeSkip, true}, {"fcharset", TWord::FontCharset, true},
                                 {"margl", TWord::MarginLeft, true}, {"margt", TWord::MarginTop, true},
                                 {"info", TWord::Info, false}};
  for (const TKnown &k : known) {
    if (letters == k.Letters) return numbered || !k.NeedsNumber ? k.Word : TWord::Other;
  }
  return TWord::Other;
}

std::vector<TSeen> Read(const std::string &path, std::int64_t from, std::int64_t pad) {
  TByteFile file;
  if (OpenByteFile(file, path, false) != 0) std::abort();
  if (from > 0) {  // fill the buffer from 0, so that it ends inside the bytes
    Buffered(file);
    SeekTo(file, from);
  }
  std::vector<TSeen> seen;
  TToken t;
  while (NextToken(file, t)) {
    TSeen s{t.Kind, t.Start - pad, t.End - pad, {}, t.Meaning};
    if (t.Kind == TTokenKind::Text) {
      // A run that the buffer cuts in two is one run.
      if (!seen.empty() && seen.back().Kind == TTokenKind::Text && seen.back().End == s.Start) {
        seen.back().End = s.End;
        seen.back().Text += t.Text;
        continue;
      }
      s.Text = t.Text;
    }
    if (t.Kind == TTokenKind::Word) s.Text = std::string(t.Word()) + (t.HasNumber ? std::to_string(t.Number) : "");
    seen.push_back(std::move(s));
  }
  CloseByteFile(file);
  return seen;
}

void Check(std::string_view in, const std::vector<TSeen> &tokens) {
  std::int64_t at = 0;
  for (const TSeen &t : tokens) {
    if (t.Start != at || t.End <= t.Start || t.End > static_cast<std::int64_t>(in.size())) Finding("a token out of place", t.Start);
    if (t.Kind != TTokenKind::Word && t.Meaning != TWord::Other) Finding("a meaning for a token that is no word", t.Start);
    std::string_view bytes = in.substr(static_cast<std::size_t>(t.Start), static_cast<std::size_t>(t.End - t.Start));
    at = t.End;
    switch (t.Kind) {
      case TTokenKind::GroupStart:
      case TTokenKind::GroupEnd:
        if (bytes != (t.Kind == TTokenKind::GroupStart ? "{" : "}")) Finding("a brace that is not one", t.Start);
        break;
      case TTokenKind::Text:
        if (bytes.find_first_of("{}\\") != std::string_view::npos || bytes != t.Text) Finding("a run of text", t.Start);
        break;
      case TTokenKind::Symbol:
        if (bytes[0] != '\\' || bytes.size() > 2 || (bytes.size() == 2 && IsLetter(bytes[1]))) Finding("a symbol", t.Start);
        if (bytes.size() == 1 && t.End != static_cast<std::int64_t>(in.size())) Finding("a lone backslash", t.Start);
        break;
      case TTokenKind::Word: {
        std::size_t i = 1;
        while (i < bytes.size() && IsLetter(bytes[i])) ++i;
        std::size_t letters = i;
        if (letters == 1) Finding("a word without letters", t.Start);
        if (i < bytes.size() && bytes[i] == '-') ++i;
        std::size_t digits = i;
        while (i < bytes.size() && IsDigit(bytes[i])) ++i;
        if (i < bytes.size() && bytes[i] == ' ') ++i;
        if (i != bytes.size()) Finding("a word with more than its number and space", t.Start);
        // It ends where the word does: no digit of its number, nor (without
        // a number) a letter or its space, was left behind.
        if (t.End < static_cast<std::int64_t>(in.size()) && bytes.back() != ' ') {
          char next = in[static_cast<std::size_t>(t.End)];
          bool numbered = IsDigit(bytes.back());
          if (IsDigit(next) || (!numbered && (IsLetter(next) || next == ' '))) Finding("a word cut short", t.Start);
        }
        std::string_view word = bytes.substr(1, letters - 1);
        std::int64_t number = 0;
        bool hasNumber = false;
        for (std::size_t k = digits; k < bytes.size() && IsDigit(bytes[k]); ++k, hasNumber = true) {
          if (number < 100000000000000000) number = number * 10 + (bytes[k] - '0');
        }
        if (hasNumber && bytes[letters] == '-') number = -number;
        if (t.Meaning != MeaningOf(word, hasNumber)) Finding("a word that means something else", t.Start);
        if (word == "bin" && hasNumber && number > 0) {
          std::int64_t left = static_cast<std::int64_t>(in.size()) - at;
          at += number < left ? number : left;
        }
        break;
      }
    }
  }
  if (at != static_cast<std::int64_t>(in.size())) Finding("bytes left unread", at);
}

// Skim over the same bytes, from the start with no floor: where it stops,
// the depth it counted and the numbered words it saw, as their bytes.
struct TSkimmed {
  std::int64_t Stop = 0, Depth = 0;
  std::vector<std::string> Words;
};

struct TSkimContext {
  std::string_view In;
  std::int64_t Pad;
  TSkimmed *Out;
};

void SeeWord(void *context, const TToken &t) {
  auto *c = static_cast<TSkimContext *>(context);
  c->Out->Words.emplace_back(c->In.substr(static_cast<std::size_t>(t.Start - c->Pad), static_cast<std::size_t>(t.End - t.Start)));
}

// How Skim is asked to run: from a depth, down to a floor, stopping at
// which "{" on the floor.
struct TSkimAsk {
  std::int64_t Depth, Floor;
  TOpenStop OpenStop;
};

TSkimmed SkimAll(const std::string &path, std::string_view in, std::int64_t pad, const TSkimAsk &ask) {
  TByteFile file;
  if (OpenByteFile(file, path, false) != 0) std::abort();
  if (pad > 0) {
    Buffered(file);
    SeekTo(file, pad);
  }
  TSkimmed out;
  TSkimContext context{in, pad, &out};
  TSkimRun run{ask.Depth, ask.Floor, ask.OpenStop, {SeeWord, &context}};
  Skim(file, run, 0);
  out.Depth = run.Depth;
  out.Stop = file.Position - pad;
  CloseByteFile(file);
  return out;
}

// What Skim must have seen, from the tokens: it stops at the first "\\binN",
// "}" that would take the depth below the floor or "{" on the floor (every
// one, or one whose first word after blanks names a table or the properties,
// \\info), or at the end, with the depth and the numbered words "f",
// "deff", "shplid" and "shpz" before that.
void CheckSkim(std::string_view in, const std::vector<TSeen> &tokens, const TSkimmed &skimmed, const TSkimAsk &ask,
               std::int64_t where) {
  TSkimmed want;
  want.Stop = static_cast<std::int64_t>(in.size());
  want.Depth = ask.Depth;
  auto opensTable = [&](std::size_t after) {  // the tokens after a "{"
    for (std::size_t k = after; k < tokens.size(); ++k) {
      const TSeen &t = tokens[k];
      std::string_view bytes = in.substr(static_cast<std::size_t>(t.Start), static_cast<std::size_t>(t.End - t.Start));
      if (t.Kind == TTokenKind::Text && bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) continue;
      if (t.Kind != TTokenKind::Word) return false;
      std::string_view word = bytes.substr(1, bytes.find_first_of("- 0123456789") - 1);
      return word == "fonttbl" || word == "colortbl" || word == "upr" || word == "info";
    }
    return false;
  };
  for (std::size_t index = 0; index < tokens.size(); ++index) {
    const TSeen &t = tokens[index];
    std::string_view bytes = in.substr(static_cast<std::size_t>(t.Start), static_cast<std::size_t>(t.End - t.Start));
    if (t.Kind == TTokenKind::Word) {
      std::string_view word = bytes;
      if (word.back() == ' ') word.remove_suffix(1);
      bool numbered = IsDigit(word.back());
      if (numbered && word.substr(0, 4) == "\\bin" && word.size() > 4 && (IsDigit(word[4]) || word[4] == '-')) {
        std::size_t k = word[4] == '-' ? 5 : 4;
        bool positive = word[4] != '-';
        while (k < word.size() && word[k] == '0') ++k;
        if (positive && k < word.size()) {
          want.Stop = t.Start;
          break;
        }
      }
      std::string_view letters = word.substr(1, word.find_first_of("-0123456789") - 1);
      if (numbered && (letters == "f" || letters == "deff" || letters == "shplid" || letters == "shpz")) want.Words.emplace_back(bytes);
    }
    if ((t.Kind == TTokenKind::GroupEnd && want.Depth <= ask.Floor) ||
        (t.Kind == TTokenKind::GroupStart && want.Depth == ask.Floor &&
         (ask.OpenStop == TOpenStop::Every || (ask.OpenStop == TOpenStop::Table && opensTable(index + 1))))) {
      want.Stop = t.Start;
      break;
    }
    if (t.Kind == TTokenKind::GroupStart) ++want.Depth;
    if (t.Kind == TTokenKind::GroupEnd) --want.Depth;
  }
  if (skimmed.Stop != want.Stop) Finding("Skim stopped elsewhere", where);
  if (skimmed.Depth != want.Depth) Finding("Skim counted another depth", where);
  if (skimmed.Words != want.Words) Finding("Skim saw other numbered words", where);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  static const std::string alone = fuzz::PathOf("alone.rtf"), edge = fuzz::PathOf("edge.rtf");
  std::string_view in(reinterpret_cast<const char *>(data) + 1, size - 1);
  std::int64_t pad = static_cast<std::int64_t>(TByteFile::Capacity) - data[0];
  fuzz::WriteBytes(alone, in);
  fuzz::WriteBytes(edge, std::string(static_cast<std::size_t>(pad), ' ') + std::string(in));
  std::vector<TSeen> tokens = Read(alone, 0, 0);
  Check(in, tokens);
  std::vector<TSeen> shifted = Read(edge, pad, pad);
  if (shifted.size() != tokens.size()) Finding("a different count of tokens across the buffer's edge", data[0]);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TSeen &a = tokens[i], &b = shifted[i];
    if (a.Kind != b.Kind || a.Start != b.Start || a.End != b.End || a.Text != b.Text || a.Meaning != b.Meaning) {
      Finding("another token across the buffer's edge", a.Start);
    }
  }
  // From depth 2: floors at it, below it and far below, each with every
  // kind of stop at a "{" on the floor.
  for (std::int64_t floor : {std::int64_t{2}, std::int64_t{1}, std::int64_t{0}, INT64_MIN / 2}) {
    for (TOpenStop stop : {TOpenStop::None, TOpenStop::Every, TOpenStop::Table}) {
      const TSkimAsk ask{2, floor, stop};
      CheckSkim(in, tokens, SkimAll(alone, in, 0, ask), ask, 0);
      CheckSkim(in, tokens, SkimAll(edge, in, pad, ask), ask, data[0]);
    }
  }
  return 0;
}
