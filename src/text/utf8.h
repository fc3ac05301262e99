// The host's text as UTF-8: its characters one by one, and the length of a
// run that the writer can copy into the document as it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vandrix {

// The character that starts at `at` in `text`; `at` moves past it. Text
// that is not UTF-8 gives U+FFFD, one for each maximal subpart, the way the
// Unicode Standard recommends replacing what is ill-formed: a lead byte and
// the continuation bytes after it that could still begin a well-formed
// sequence count as one, the first byte that cannot go on one is where the
// next character starts. So a stray continuation byte (80-BF), a byte that
// begins no sequence (C0, C1, F5-FF; C0 and C1 would begin only overlong
// forms) and a lead byte whose second byte is out of its range (E0 80-9F,
// overlong; ED A0-BF, a surrogate; F0 80-8F, overlong; F4 90-BF, past
// U+10FFFF) are one U+FFFD each, byte by byte; a sequence cut short by the
// end of the text or by a byte that is not a continuation is one U+FFFD,
// and the character after it starts at that byte. Nothing past the end of
// `text` is read. `at` should be below text.size(); at or past the end
// the result is U+FFFD and `at` stays where it is.
std::uint32_t NextCharacter(std::string_view text, std::size_t &at);

// The character of the well-formed sequence of two bytes at b, of which
// `left` bytes remain in the text; 0 where none stands there.
inline std::uint32_t TwoByteCharacter(const unsigned char *b, std::size_t left) {
  if (left < 2 || b[0] < 0xC2 || b[0] > 0xDF || (b[1] & 0xC0) != 0x80) return 0;
  return static_cast<std::uint32_t>(b[0] & 0x1F) << 6 | (b[1] & 0x3F);
}

// The same for a sequence of three bytes that needs no narrower range for
// its second byte (lead bytes E1-EC and EE-EF: U+1000 to U+FFFF, no
// surrogate).
inline std::uint32_t ThreeByteCharacter(const unsigned char *b, std::size_t left) {
  if (left < 3 || b[0] < 0xE1 || b[0] > 0xEF || b[0] == 0xED || (b[1] & 0xC0) != 0x80 || (b[2] & 0xC0) != 0x80) {
    return 0;
  }
  return static_cast<std::uint32_t>(b[0] & 0x0F) << 12 | static_cast<std::uint32_t>(b[1] & 0x3F) << 6 | (b[2] & 0x3F);
}

// The same for a sequence of four bytes: F0 90-BF, F1-F3 80-BF, F4 80-8F
// (U+10000 to U+10FFFF), then two continuation bytes.
inline std::uint32_t FourByteCharacter(const unsigned char *b, std::size_t left) {
  if (left < 4 || b[0] < 0xF0 || b[0] > 0xF4 || (b[1] & 0xC0) != 0x80 || (b[2] & 0xC0) != 0x80 ||
      (b[3] & 0xC0) != 0x80 || (b[0] == 0xF0 && b[1] < 0x90) || (b[0] == 0xF4 && b[1] > 0x8F)) {
    return 0;
  }
  return static_cast<std::uint32_t>(b[0] & 0x07) << 18 | static_cast<std::uint32_t>(b[1] & 0x3F) << 12 |
         static_cast<std::uint32_t>(b[2] & 0x3F) << 6 | (b[3] & 0x3F);
}

// NextCharacter with the characters of most texts decoded in line: ASCII,
// and the sequences above, tried in the order that the writers try them
// (host_text.cpp); the rest, and the end of the text, as NextCharacter
// gives them.
inline std::uint32_t DecodeCharacter(std::string_view text, std::size_t &at) {
  if (at < text.size()) {
    const auto *b = reinterpret_cast<const unsigned char *>(text.data()) + at;
    const std::size_t left = text.size() - at;
    if (b[0] < 0x80) {
      ++at;
      return b[0];
    }
    if (std::uint32_t c = TwoByteCharacter(b, left)) {
      at += 2;
      return c;
    }
    if (std::uint32_t c = ThreeByteCharacter(b, left)) {
      at += 3;
      return c;
    }
    if (std::uint32_t c = FourByteCharacter(b, left)) {
      at += 4;
      return c;
    }
  }
  return NextCharacter(text, at);
}

// Whether a byte goes into a document as it is (PlainAsciiLength's bytes).
constexpr bool IsPlainByte(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '{' && byte != '}';
}
inline constexpr auto PlainBytes = [] {
  std::array<bool, 256> table{};
  for (unsigned b = 0; b < 256; ++b) table[b] = IsPlainByte(static_cast<unsigned char>(b));
  return table;
}();

// Writes `character` (at most U+10FFFF, no surrogate) as UTF-8 to `bytes`
// and returns how many it took, 1 to 4.
std::size_t Utf8Bytes(std::uint32_t character, char bytes[4]);

// The length of the run at the beginning of `text` that is written into a
// document byte for byte: ASCII from 0x20 up to 0x7E, without the three
// bytes that mean something in RTF, "\", "{" and "}". Checks 32 bytes at a
// time with AVX2 or sixteen with SSE2 where the processor has them, chosen
// once at run time.
std::size_t PlainAsciiLength(std::string_view text);

// The scanners one by one, for the tests: byte by byte from a table;
// sixteen bytes at a time with SSE2; 32 at a time with AVX2. Each is there
// only where it is built (HasSse2Scanner, HasAvx2Scanner) and the AVX2 one
// may be run only where the processor has it (platform::cpu::HasAvx2).
std::size_t PlainAsciiLengthPlain(std::string_view text);
std::size_t PlainAsciiLengthSse2(std::string_view text);
std::size_t PlainAsciiLengthAvx2(std::string_view text);
bool HasSse2Scanner();
bool HasAvx2Scanner();

}  // namespace vandrix
