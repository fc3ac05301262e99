// Decimal numbers as the RTF text writes them, the parameters of control
// words and the N of \uN: two digits at a time from a table, the numbers
// of 32 bits without a 64-bit division.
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
// its end: at most 20 bytes, as std::to_chars writes it.
inline char *PutDecimal(char *p, std::int64_t value) {
  std::uint64_t u = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *p++ = '-';
    u = 0 - u;
  }
  if (u >= 10000000000u) return std::to_chars(p, p + 20, u).ptr;
  char *end = p + DigitCount(u);
  char *q = end;
  if (u > UINT32_MAX) {  // below 10^10: after two digits the rest is 32 bits
    q -= 2;
    std::memcpy(q, &DigitPairs[2 * (u % 100)], 2);
    u /= 100;
  }
  auto v = static_cast<std::uint32_t>(u);
  while (v >= 100) {
    q -= 2;
    std::memcpy(q, &DigitPairs[2 * (v % 100)], 2);
    v /= 100;
  }
  if (v >= 10) {
    std::memcpy(q - 2, &DigitPairs[2 * v], 2);
  } else {
    q[-1] = static_cast<char>('0' + v);
  }
  return end;
}

}  // namespace vandrix
