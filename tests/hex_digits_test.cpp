// The picture data encoders, each against digits made with printf: every
// byte value, at every offset within a vector register, and every length
// around the register widths, so that a fault in the main loop, the
// interleaving or the tail shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/cpu.h"
#include "support/files.h"
#include "text/hex_digits.h"

namespace vandrix::test {
namespace {

struct Encoder {
  const char *name;
  void (*encode)(const unsigned char *, std::size_t, char *);
  bool available;
};

void PrintTo(const Encoder &e, std::ostream *out) { *out << e.name; }

class HexEncoder : public ::testing::TestWithParam<Encoder> {};

TEST_P(HexEncoder, GivesUpperCaseDigitsOfEveryByte) {
  const Encoder &e = GetParam();
  if (!e.available) GTEST_SKIP() << e.name << " is not built here or the processor lacks it";
  std::string bytes;
  for (int round = 0; round < 3; ++round) {
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>((b * 167 + round * 29) & 0xFF);
  }
  for (std::size_t offset = 0; offset < 32; ++offset) {
    for (std::size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 96, 255, 256, 700}) {
      const auto *in = reinterpret_cast<const unsigned char *>(bytes.data()) + offset;
      std::string expected;
      for (std::size_t i = 0; i < length; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", in[i]);
        expected += pair;
      }
      std::string digits(2 * length + 8, '#');  // nothing written past the end
      e.encode(in, length, digits.data());
      ASSERT_TRUE(SameBytes(digits, expected + "########")) << "offset " << offset << ", length " << length;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Encoders, HexEncoder,
                         ::testing::Values(Encoder{"Plain", ToHexPlain, true},
                                           Encoder{"Sse2", ToHexSse2, HasSse2Encoder()},
                                           Encoder{"Avx2", ToHexAvx2, HasAvx2Encoder() && platform::cpu::HasAvx2()},
                                           Encoder{"ChosenAtRunTime", ToHex, true}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandrix::test
