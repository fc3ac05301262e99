// Decimal numbers as the RTF text writes them: the parameters of control
// words, and the digits two at a time that the N of \uN is written with.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vandrix {

// The decimals of 0 to 99, two digits each.
inline constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// How many digits the decimal of `u` has, for u below 10^10.
constexpr std::size_t DigitCount(std::uint64_t u) {
  return 1 + (u >= 10) + (u >= 100) + (u >= 1000) + (u >= 10000) + (u >= 100000) + (u >= 1000000) +
         (u >= 10000000) + (u >= 100000000) + (u >= 1000000000);
}

// Writes the decimal of `value`, "-" before it below 0, at `p` and returns
// its end: at most 20 bytes, as std::to_chars writes it. A digit alone,
// the most common parameter, is written here; a number of 32 bits without
// a 64-bit division.
inline char *PutDecimal(char *p, std::int64_t value) {
  if (static_cast<std::uint64_t>(value) < 10) {
    *p = static_cast<char>('0' + value);
    return p + 1;
  }
  if (value >= 0 && value <= UINT32_MAX) return std::to_chars(p, p + 10, static_cast<std::uint32_t>(value)).ptr;
  return std::to_chars(p, p + 20, value).ptr;
}

}  // namespace vandrix
