// Decimal numbers as the RTF text writes them, the parameters of control
// words and the N of \uN: four digits at a time, each four as two pairs
// from a table; a number past 32 bits, or below 0, by a path of its own.
#pragma once

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vandrix {

// The decimals of 0 to 99, two digits each.
inline constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// How many digits the decimal of `u` has, for u below 10^10.
constexpr std::size_t DigitCount(std::uint64_t u) {
  return 1 + (u >= 10) + (u >= 100) + (u >= 1000) + (u >= 10000) + (u >= 100000) + (u >= 1000000) +
         (u >= 10000000) + (u >= 100000000) + (u >= 1000000000);
}

// The two digits of `value`, below 100, at p.
[[gnu::always_inline]] inline void PutPair(char *p, std::uint32_t value) { std::memcpy(p, DigitPairs + 2 * value, 2); }

// The four digits of `value`, below 10000, at p.
[[gnu::always_inline]] inline void PutFour(char *p, std::uint32_t value) {
  PutPair(p, value / 100);
  PutPair(p + 2, value % 100);
}

// The decimal of `value`, below 100, at p; its end.
[[gnu::always_inline]] inline char *PutUpToTwo(char *p, std::uint32_t value) {
  if (value < 10) {
    *p = static_cast<char>('0' + value);
    return p + 1;
  }
  PutPair(p, value);
  return p + 2;
}

// The decimal of `value`, below 10000, at p; its end.
[[gnu::always_inline]] inline char *PutUpToFour(char *p, std::uint32_t value) {
  if (value < 100) return PutUpToTwo(p, value);
  p = PutUpToTwo(p, value / 100);
  PutPair(p, value % 100);
  return p + 2;
}

// Writes the decimal of `value` at p and returns its end: its leading
// digits, then four at a time.
[[gnu::always_inline]] inline char *PutUnsigned(char *p, std::uint32_t value) {
  if (value < 10000) return PutUpToFour(p, value);
  if (value < 100000000) {
    p = PutUpToFour(p, value / 10000);
    PutFour(p, value % 10000);
    return p + 4;
  }
  p = PutUpToTwo(p, value / 100000000);
  value %= 100000000;
  PutFour(p, value / 10000);
  PutFour(p + 4, value % 10000);
  return p + 8;
}

// The numbers that PutDecimal writes apart: below 0, or past 32 bits.
[[gnu::noinline]] inline char *PutOtherDecimal(char *p, std::int64_t value) {
  if (value < 0 && value >= -std::int64_t{UINT32_MAX}) {
    *p++ = '-';
    return PutUnsigned(p, static_cast<std::uint32_t>(-value));
  }
  return std::to_chars(p, p + 20, value).ptr;
}

// The decimal of `value`, below 100000, at p as one store of eight bytes,
// of which its digits count: all five are made and the leading zeros
// shifted out, least significant byte first. The room must hold eight
// bytes from p.
[[gnu::always_inline]] inline char *PutUpToFiveWhole(char *p, std::uint32_t value) {
  std::uint32_t digits = 1 + (value >= 10) + (value >= 100) + (value >= 1000) + (value >= 10000);
  std::uint32_t low = value % 10000;
  std::uint16_t high, last;
  std::memcpy(&high, DigitPairs + 2 * (low / 100), 2);
  std::memcpy(&last, DigitPairs + 2 * (low % 100), 2);
  std::uint64_t word = ('0' + value / 10000) | std::uint64_t{high} << 8 | std::uint64_t{last} << 24;
  word >>= 8 * (5 - digits);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(p, &word, 8);
  return p + digits;
}

// Writes the decimal of `value`, "-" before it below 0, at p and returns
// its end: at most 20 bytes. Nearly every number of a document (edges,
// sizes, fonts, colours) is from 0 to 2^32 - 1.
[[gnu::always_inline]] inline char *PutDecimal(char *p, std::int64_t value) {
  if (static_cast<std::uint64_t>(value) <= UINT32_MAX) return PutUnsigned(p, static_cast<std::uint32_t>(value));
  return PutOtherDecimal(p, value);
}

}  // namespace vandrix
