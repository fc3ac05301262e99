// RTF read by its structure, one token at a time from a file's position:
// group braces, control words, control symbols and runs of text. "\\",
// "\{" and "\}" are control symbols, not braces; "\binN" is followed by N
// raw bytes that are passed over unread; a control word is "\", letters,
// an optional signed number (rtf_words.h) and an optional delimiting space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reader/byte_file.h"
#include "reader/rtf_words.h"

namespace vandrix {

enum class TTokenKind : std::uint8_t { GroupStart, GroupEnd, Word, Symbol, Text };

struct TToken {
  TTokenKind Kind = TTokenKind::Text;
  std::int64_t Start = 0;  // the token's bytes in the file: [Start, End)
  std::int64_t End = 0;
  // Text: the run's bytes, valid until the next token is read. A run ends
  // at the next brace or backslash, or where the reader's buffer does.
  std::string_view Text;
  // Word: its letters (none kept past WordRoom: a longer word is none that
  // the library looks for), its number, and what it is to the library.
  char Letters[WordRoom] = {};
  std::uint8_t Length = 0;
  bool HasNumber = false;
  std::int64_t Number = 0;
  TWord Meaning = TWord::Other;  // Other for any token but a word
  // Symbol: the byte after the backslash, or -1 when the file ends there.
  int Symbol = -1;

  std::string_view Word() const { return {Letters, Length}; }
};

// Reads the token at the file's position and moves past it (and past the
// data of a "\binN"); false at the end of the file.
bool NextToken(TByteFile &file, TToken &token);

// Room for most control words at once: "\", letters, sign, digits, space.
inline constexpr std::size_t ControlRoom = 64;

// The reading of a control word or symbol, written once for the tokens and
// the skim, from a source of bytes `in`: in.Peek(k) is the byte k (0 or 1)
// past its place, -1 past the end of the file, Unread past the bytes that
// it holds while the file goes on; in.Take() moves its place on by one.
inline constexpr int Unread = -2;

// Bytes at hand, from At on; the file ends with them or it does not.
struct TSpanBytes {
  const char *P;
  std::size_t Size;
  bool FileEnds;
  std::size_t At;
  int Peek(std::size_t k) const {
    if (At + k < Size) return static_cast<unsigned char>(P[At + k]);
    return FileEnds ? -1 : Unread;
  }
  void Take() { ++At; }
};

// A word's number, after its letters: an optional "-" (its sign when a
// digit follows it), digits, and one space that ends the word. False when
// `in` runs out of bytes first.
template <typename TBytes>
bool ReadNumber(TBytes &in, TToken &token) {
  int b = in.Peek(0);
  bool negative = false;
  if (b == '-') {
    int next = in.Peek(1);
    if (next == Unread) return false;
    negative = IsDigit(next);
    if (negative) in.Take(), b = next;
  }
  token.HasNumber = false;
  token.Number = 0;
  for (; IsDigit(b); in.Take(), b = in.Peek(0)) {
    token.HasNumber = true;
    token.Number = WithDigit(token.Number, b - '0');
  }
  if (b == Unread) return false;
  if (negative) token.Number = -token.Number;
  if (b == ' ') in.Take();
  return true;
}

// The control word or symbol after a backslash, which `in` has passed:
// `in` is left after it. False when `in` runs out of bytes first.
template <typename TBytes>
bool ParseControl(TBytes &in, TToken &token) {
  int b = in.Peek(0);
  if (b == Unread) return false;
  token.Meaning = TWord::Other;
  if (!IsLetter(b)) {
    token.Kind = TTokenKind::Symbol;
    token.Symbol = b;
    if (b >= 0) in.Take();
    return true;
  }
  token.Kind = TTokenKind::Word;
  std::size_t letters = 0;
  for (; IsLetter(b); in.Take(), b = in.Peek(0)) {
    if (letters < WordRoom) token.Letters[letters] = static_cast<char>(b);
    ++letters;
  }
  token.Length = letters <= WordRoom ? static_cast<std::uint8_t>(letters) : 0;
  if (b == Unread || !ReadNumber(in, token)) return false;
  token.Meaning = WordOf(token.Word(), token.HasNumber);
  return true;
}

}  // namespace vandrix
