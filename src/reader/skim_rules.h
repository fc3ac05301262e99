// What the skim does at one special byte, for the scalar reader and the
// block reader alike: at a "{" on the floor, whether the group may be a
// table; at a backslash, whether the word is one that the skim looks for,
// read as the tokens read it. And the skim's state, which both share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reader/rtf_words.h"
#include "reader/tokens.h"

namespace vandrix {

// Which "{" on the floor stop the skim: none, every one, or one that may
// open a table: whose first word, after blanks, is one that OpensTable.
enum class TOpenStop : std::uint8_t { None, Every, Table };

// Whom the skim tells of each counted word that it passes (IsCounted).
struct TWordSink {
  void (*See)(void *context, const TToken &token) = nullptr;
  void *Context = nullptr;
};

// A skim under way: the depth it counts from, the floor it stops at and
// what stops it there.
struct TSkimRun {
  std::int64_t Depth = 0;
  std::int64_t Floor = 0;
  TOpenStop OpenStop = TOpenStop::None;
  TWordSink Words;
};

// The bytes buffered from the file's Position: tokens are started in the
// first Limit of them.
struct TSkimBytes {
  const char *P = nullptr;
  std::size_t Size = 0;
  std::size_t Limit = 0;
  bool FileEnds = false;  // the file ends with them
  std::int64_t Position = 0;
};

// Where a reader of the bytes ended: at the token that stops the skim; at
// one that is to be read again from a buffer that starts there; or going
// on, at a token, where it could read no further.
enum class TSkimHow : std::uint8_t { Stopped, Refill, Going };
struct TSkimEnd {
  TSkimHow How = TSkimHow::Going;
  std::size_t At = 0;
};

// Whether a "}" met at `depth` stops the skim: it would take the depth
// below the floor.
inline bool CloseStops(const TSkimRun &run, std::int64_t depth) { return depth <= run.Floor; }

// What the "{" at P[at], met at `depth`, does: stops the skim, or not, or
// needs more bytes than are buffered to tell.
enum class TOpens : std::uint8_t { Passes, Stops, Unknown };

constexpr bool OpensTableRule(const TWordRule &rule) { return rule.OpensTable; }

// The longest word that may open a table.
constexpr std::size_t TableWordRoom() {
  std::size_t longest = 0;
  for (const TWordRule &rule : WordRules) {
    if (rule.OpensTable && rule.Letters.size() > longest) longest = rule.Letters.size();
  }
  return longest;
}

// Whether the group of the "{" at P[at] may be a table: its first word,
// after blanks, may make it one.
inline TOpens OpensTableAt(const TSkimBytes &bytes, std::size_t at) {
  std::size_t k = at + 1;
  while (k < bytes.Size && IsBlank(bytes.P[k])) ++k;
  if (bytes.Size - k <= 1 + TableWordRoom() && !bytes.FileEnds) return TOpens::Unknown;
  if (k >= bytes.Size || bytes.P[k] != '\\') return TOpens::Passes;
  return RuleAt<OpensTableRule>(bytes.P + k + 1, bytes.Size - k - 1) != nullptr ? TOpens::Stops : TOpens::Passes;
}

inline TOpens OpenStops(const TSkimBytes &bytes, std::size_t at, std::int64_t depth, const TSkimRun &run) {
  if (run.OpenStop == TOpenStop::None || depth != run.Floor) return TOpens::Passes;
  return run.OpenStop == TOpenStop::Every ? TOpens::Stops : OpensTableAt(bytes, at);
}

// The words that the skim looks for after a backslash: counted ones and
// "\binN".
constexpr bool SkimLooksFor(const TWordRule &rule) { return rule.Counted || rule.Word == TWord::Binary; }

// The control word or symbol whose backslash is at P[at], with ControlRoom
// bytes or the end of the file after it: one that the skim looks for, read
// as the tokens read it, is a counted word (handed to the run's Words),
// "\binN" with data, or one that may run on past the buffer (Short); any
// other token is Other. End: where the skim goes on after it.
enum class TWordAt : std::uint8_t { Other, Counted, Binary, Short };
struct TWordEnd {
  TWordAt What = TWordAt::Other;
  std::size_t End = 0;
};

inline TWordEnd WordAt(const TSkimBytes &bytes, std::size_t at, const TSkimRun &run) {
  const TWordRule *rule = RuleAt<SkimLooksFor>(bytes.P + at + 1, bytes.Size - at - 1);
  if (rule == nullptr) return {TWordAt::Other, at + 1 < bytes.Size ? at + 2 : at + 1};  // past the backslash and the byte it escapes
  // Its letters are the rule's: the token is read on from its number.
  TToken token;
  token.Kind = TTokenKind::Word;
  token.Length = static_cast<std::uint8_t>(rule->Letters.copy(token.Letters, WordRoom));
  TSpanBytes span{bytes.P, bytes.Size, bytes.FileEnds, at + 1 + rule->Letters.size()};
  if (!ReadNumber(span, token)) return {TWordAt::Short, at};
  token.Meaning = WordOf(*rule, token.HasNumber);
  if (BinaryDataOf(token.Meaning, token.Number) > 0) return {TWordAt::Binary, span.At};
  if (!IsCounted(token.Meaning)) return {TWordAt::Other, span.At};
  token.Start = bytes.Position + static_cast<std::int64_t>(at);
  token.End = bytes.Position + static_cast<std::int64_t>(span.At);
  run.Words.See(run.Words.Context, token);
  return {TWordAt::Counted, span.At};
}

}  // namespace vandrix
