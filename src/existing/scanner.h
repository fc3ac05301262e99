// RTF read by its structure, one token at a time from a file's position:
// group braces, control words, control symbols and runs of text. This is
// the one place that knows the RTF format's escapes: "\\", "\{" and "\}" are
// control symbols, not braces; "\binN" is followed by N raw bytes that are
// passed over unread; a control word is "\", letters, an optional signed
// number and an optional delimiting space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "existing/byte_file.h"

namespace vandrix {

enum class TTokenKind : std::uint8_t { GroupStart, GroupEnd, Word, Symbol, Text };

struct TToken {
  TTokenKind Kind = TTokenKind::Text;
  std::int64_t Start = 0;  // the token's bytes in the file: [Start, End)
  std::int64_t End = 0;
  // Text: the run's bytes, valid until the next token is read. A run ends
  // at the next brace or backslash, or where the reader's buffer does.
  std::string_view Text;
  // Word: its letters (cut at WordRoom: longer words are none that the
  // library looks for) and its number, saturated far beyond 32 bits.
  static constexpr std::size_t WordRoom = 15;
  char Letters[WordRoom] = {};
  std::uint8_t Length = 0;
  bool HasNumber = false;
  std::int64_t Number = 0;
  // Symbol: the byte after the backslash, or -1 when the file ends there.
  int Symbol = -1;

  std::string_view Word() const { return {Letters, Length}; }
  bool Is(std::string_view word) const { return Kind == TTokenKind::Word && Word() == word; }
};

// Reads the token at the file's position and moves past it (and past the
// data of a "\binN"); false at the end of the file.
bool NextToken(TByteFile &file, TToken &token);

// Which "{" on the floor stop Skim: none, every one, or one that may open
// a table: whose first word, after blanks, is "\fonttbl", "\colortbl" or
// "\upr".
enum class TOpenStop : std::uint8_t { None, Every, Table };

// Passes over the tokens from the position as NextToken reads them, without
// making them, for text where only the group depth and a few numbers
// matter. Braces count on `depth`; each "\fN", "\deffN", "\shplidN" and
// "\shpzN" goes to `onNumber`. It stops, at the token that does it, on a
// "}" that would take the depth below `floor`, on a "{" at depth `floor`
// as `openStop` says, on "\binN", on a word longer than the reader's
// buffer, and where fewer than `tail` bytes are left.
void Skim(TByteFile &file, std::int64_t &depth, std::int64_t floor, TOpenStop openStop, std::int64_t tail,
          void (*onNumber)(void *context, const TToken &token), void *context);

// Where the document begins: the "{" of a file that opens, after blanks,
// with "{", blanks and "\rtf"; -1 for a file that does not.
std::int64_t FindDocumentStart(TByteFile &file);

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace vandrix
