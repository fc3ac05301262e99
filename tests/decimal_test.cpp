// The decimals of numbers and of \uN, against printf: every power of ten
// and the numbers on either side of it, both signs, the ends of 32 and of
// 64 bits, so that a fault in the digit count, in the pairs or in the
// path past 32 bits shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "text/decimal.h"
#include "text/host_text.h"

namespace vandrix::test {
namespace {

std::vector<std::int64_t> Numbers() {
  std::vector<std::int64_t> numbers = {0, INT32_MAX, INT32_MIN, UINT32_MAX, std::int64_t{UINT32_MAX} + 1,
                                       INT64_MAX, INT64_MIN, INT64_MIN + 1};
  for (std::int64_t ten = 1; ten <= INT64_MAX / 10; ten *= 10) {
    for (std::int64_t n : {ten - 1, ten, ten + 1, 10 * ten - 1}) {
      numbers.push_back(n);
      numbers.push_back(-n);
    }
  }
  return numbers;
}

// Each written whole, in at most 20 bytes, and nothing past it.
TEST(Decimal, IsWhatPrintfWrites) {
  for (std::int64_t n : Numbers()) {
    char want[32], got[32];
    std::snprintf(want, sizeof want, "%" PRId64, n);
    std::fill(std::begin(got), std::end(got), '#');
    char *end = PutDecimal(got, n);
    EXPECT_EQ(std::string(got, end), want);
    EXPECT_LE(end - got, 20);
    EXPECT_TRUE(std::all_of(end, std::end(got), [](char c) { return c == '#'; })) << n;
  }
}

// A code unit's \uN, in a box's text written whole: N signed, each of the
// units whose digits change in number, from U+0000 (dropped as a control
// character, so from U+0020) to U+FFFF.
TEST(Decimal, OfUnitsIsSignedAsTheRtfFormatCountsIt) {
  std::string text;
  std::string want = "\\uc0 ";
  for (std::uint32_t unit : {0x20u, 0x7Eu, 0xA0u, 0x3E7u, 0x3E8u, 0x270Fu, 0x2710u, 0x7FFFu, 0x8000u, 0xD7FFu,
                             0xE000u, 0xFFF5u, 0xFFF6u, 0xFFFDu}) {
    char bytes[4];
    std::size_t n = 0;
    if (unit < 0x80) {
      bytes[n++] = static_cast<char>(unit);
    } else if (unit < 0x800) {
      bytes[n++] = static_cast<char>(0xC0 | unit >> 6);
      bytes[n++] = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      bytes[n++] = static_cast<char>(0xE0 | unit >> 12);
      bytes[n++] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | (unit & 0x3F));
    }
    text.append(bytes, n);
    char number[16];
    std::snprintf(number, sizeof number, "\\u%d", unit >= 0x8000 ? static_cast<int>(unit) - 0x10000 : static_cast<int>(unit));
    want += number;
  }
  TMeasuredText measured = MeasureHostText(text, {Utf8, 1251, false}, TTextPlace::BoxText);
  std::vector<char> out(static_cast<std::size_t>(measured.Room));
  EXPECT_EQ(std::string(out.data(), PutHostText(out.data(), measured)), want);
}

}  // namespace
}  // namespace vandrix::test
