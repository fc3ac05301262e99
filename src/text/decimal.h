// Decimal numbers as the RTF text writes them, the parameters of control
// words and the N of \uN: those of up to five digits, two digits at a time
// from a table, the rest by std::to_chars.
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

// Writes the decimal of `u`, below 100000, at `p` and returns its end.
inline char *PutSmallDecimal(char *p, std::uint32_t u) {
  auto pair = [&](std::uint32_t two) {
    std::memcpy(p, &DigitPairs[2 * two], 2);
    p += 2;
  };
  if (u >= 10000) {
    *p++ = static_cast<char>('0' + u / 10000);
    u %= 10000;
    pair(u / 100);
    pair(u % 100);
  } else if (u >= 1000) {
    pair(u / 100);
    pair(u % 100);
  } else if (u >= 100) {
    *p++ = static_cast<char>('0' + u / 100);
    pair(u % 100);
  } else if (u >= 10) {
    pair(u);
  } else {
    *p++ = static_cast<char>('0' + u);
  }
  return p;
}

// Writes the decimal of `value`, "-" before it below 0, at `p` and returns
// its end: at most 20 bytes, as std::to_chars writes it. The numbers of up
// to five digits, nearly all that a document holds, are written here.
inline char *PutDecimal(char *p, std::int64_t value) {
  if (value > -100000 && value < 100000) {
    if (value < 0) *p++ = '-';
    return PutSmallDecimal(p, static_cast<std::uint32_t>(value < 0 ? -value : value));
  }
  return std::to_chars(p, p + 20, value).ptr;
}

}  // namespace vandrix
