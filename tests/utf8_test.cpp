// UTF-8 decoding: text of several scripts, each boundary of the well-formed
// sequences, each ill-formed kind with the number of U+FFFD it gives and
// where the next character starts; every scalar value; every string of up
// to four bytes made of the bytes at those boundaries, against a decoder
// built here from the table of well-formed sequences; each by NextCharacter
// and by DecodeCharacter, which decodes in line. Each text is decoded
// from a buffer of exactly its size, so that a read past the end shows under
// AddressSanitizer. Then the scanners of plain ASCII runs, at every length
// up to 100 with each byte that ends a run at every position.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cpu.h"
#include "text/utf8.h"

namespace vandrix::test {
namespace {

// A character and where the next one starts.
struct Decoded {
  std::uint32_t character;
  std::size_t next;
  bool operator==(const Decoded &) const = default;
};

void PrintTo(const Decoded &d, std::ostream *out) {
  *out << "U+" << std::hex << d.character << std::dec << " to " << d.next;
}

// The text in a buffer of its own size.
class ExactCopy {
 public:
  explicit ExactCopy(std::string_view text) : bytes_(new char[text.size() ? text.size() : 1]), size_(text.size()) {
    if (size_) std::memcpy(bytes_.get(), text.data(), size_);
  }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

// Decoded by NextCharacter, or by the decoder that the writers use, which
// decodes the common sequences in line and must give the same everywhere.
using TDecoder = std::uint32_t (*)(std::string_view, std::size_t &);
constexpr TDecoder Decoders[] = {NextCharacter, DecodeCharacter};

std::vector<Decoded> DecodeAll(std::string_view text, TDecoder decode = NextCharacter) {
  ExactCopy copy(text);
  std::vector<Decoded> all;
  for (std::size_t at = 0; at < text.size() && all.size() <= text.size();) {
    std::uint32_t c = decode(copy.view(), at);
    all.push_back({c, at});
  }
  return all;
}

// "E2 82 41" as its three bytes.
std::string Bytes(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 3) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

constexpr std::uint32_t X = 0xFFFD;

struct Case {
  const char *name;
  std::string text;
  std::vector<Decoded> expected;
};

void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

const Case Cases[] = {
    {"Empty", "", {}},
    {"Ascii", "A{\\}\x01\x7F", {{'A', 1}, {'{', 2}, {'\\', 3}, {'}', 4}, {1, 5}, {0x7F, 6}}},
    {"Nul", std::string("a\0b", 3), {{'a', 1}, {0, 2}, {'b', 3}}},
    {"French", "déjà vu", {{'d', 1}, {0xE9, 3}, {'j', 4}, {0xE0, 6}, {' ', 7}, {'v', 8}, {'u', 9}}},
    {"Greek", "Καλημέρα",
     {{0x39A, 2}, {0x3B1, 4}, {0x3BB, 6}, {0x3B7, 8}, {0x3BC, 10}, {0x3AD, 12}, {0x3C1, 14}, {0x3B1, 16}}},
    {"Cyrillic", "Привет", {{0x41F, 2}, {0x440, 4}, {0x438, 6}, {0x432, 8}, {0x435, 10}, {0x442, 12}}},
    {"Chinese", "中文字", {{0x4E2D, 3}, {0x6587, 6}, {0x5B57, 9}}},
    {"Emoji", "😀👍🏽", {{0x1F600, 4}, {0x1F44D, 8}, {0x1F3FD, 12}}},
    {"Mixed", "a€😀é", {{'a', 1}, {0x20AC, 4}, {0x1F600, 8}, {0xE9, 10}}},
    // The first and last of each length and each side of the surrogates.
    {"TwoBytesFirst", Bytes("C2 80"), {{0x80, 2}}},
    {"TwoBytesLast", Bytes("DF BF"), {{0x7FF, 2}}},
    {"ThreeBytesFirst", Bytes("E0 A0 80"), {{0x800, 3}}},
    {"BeforeSurrogates", Bytes("ED 9F BF"), {{0xD7FF, 3}}},
    {"AfterSurrogates", Bytes("EE 80 80"), {{0xE000, 3}}},
    {"ReplacementItself", Bytes("EF BF BD"), {{0xFFFD, 3}}},
    {"ThreeBytesLast", Bytes("EF BF BF"), {{0xFFFF, 3}}},
    {"FourBytesFirst", Bytes("F0 90 80 80"), {{0x10000, 4}}},
    {"F1", Bytes("F1 80 80 80"), {{0x40000, 4}}},
    {"LastCharacter", Bytes("F4 8F BF BF"), {{0x10FFFF, 4}}},
    // Stray continuation bytes: one U+FFFD each.
    {"Continuation80", Bytes("80"), {{X, 1}}},
    {"ContinuationBF", Bytes("BF"), {{X, 1}}},
    {"ContinuationsBetween", Bytes("41 80 BF 42"), {{'A', 1}, {X, 2}, {X, 3}, {'B', 4}}},
    {"ContinuationAfterCharacter", Bytes("C3 A9 A9"), {{0xE9, 2}, {X, 3}}},
    // Overlong forms: C0 and C1 begin nothing, E0 and F0 take only the
    // upper end of the continuation range next; each byte one U+FFFD.
    {"OverlongC0", Bytes("C0 80"), {{X, 1}, {X, 2}}},
    {"OverlongSlash", Bytes("C0 AF 41"), {{X, 1}, {X, 2}, {'A', 3}}},
    {"OverlongC1", Bytes("C1 BF"), {{X, 1}, {X, 2}}},
    {"OverlongE0Low", Bytes("E0 80 80"), {{X, 1}, {X, 2}, {X, 3}}},
    {"OverlongE0High", Bytes("E0 9F BF"), {{X, 1}, {X, 2}, {X, 3}}},
    {"OverlongF0Low", Bytes("F0 80 80 80"), {{X, 1}, {X, 2}, {X, 3}, {X, 4}}},
    {"OverlongF0High", Bytes("F0 8F BF BF"), {{X, 1}, {X, 2}, {X, 3}, {X, 4}}},
    // Surrogates, encoded as if they were characters.
    {"SurrogateFirst", Bytes("ED A0 80"), {{X, 1}, {X, 2}, {X, 3}}},
    {"SurrogateLast", Bytes("ED BF BF"), {{X, 1}, {X, 2}, {X, 3}}},
    {"SurrogatePair", Bytes("ED A0 BD ED B8 80"), {{X, 1}, {X, 2}, {X, 3}, {X, 4}, {X, 5}, {X, 6}}},
    // Past U+10FFFF.
    {"F4Past", Bytes("F4 90 80 80"), {{X, 1}, {X, 2}, {X, 3}, {X, 4}}},
    {"F5", Bytes("F5 80 80 80"), {{X, 1}, {X, 2}, {X, 3}, {X, 4}}},
    {"FiveByteForm", Bytes("F8 88 80 80 80"), {{X, 1}, {X, 2}, {X, 3}, {X, 4}, {X, 5}}},
    {"FEFF", Bytes("FE FF 41"), {{X, 1}, {X, 2}, {'A', 3}}},
    // Cut short by the end: one U+FFFD for what there is.
    {"EndAfterTwoLead", Bytes("C3"), {{X, 1}}},
    {"EndAfterThreeLead", Bytes("41 E4"), {{'A', 1}, {X, 2}}},
    {"EndInThree", Bytes("41 E4 B8"), {{'A', 1}, {X, 3}}},
    {"EndInFour", Bytes("F0 9F 98"), {{X, 3}}},
    {"EndAfterE0", Bytes("E0 A0"), {{X, 2}}},
    // Cut short by a byte that is no continuation, where decoding goes on.
    {"TwoCutByAscii", Bytes("C3 41"), {{X, 1}, {'A', 2}}},
    {"ThreeCutByAscii", Bytes("E2 82 41"), {{X, 2}, {'A', 3}}},
    {"FourCutByAscii", Bytes("F0 9F 98 41"), {{X, 3}, {'A', 4}}},
    {"ThreeCutByLead", Bytes("E2 C3 A9"), {{X, 1}, {0xE9, 3}}},
    {"FourCutByFour", Bytes("F0 9F 98 F0 9F 98 80"), {{X, 3}, {0x1F600, 7}}},
    {"FourCutByLeadAtEnd", Bytes("F0 9F C3"), {{X, 2}, {X, 3}}},
    {"LeadsInARow", Bytes("C3 E2 F0 41"), {{X, 1}, {X, 2}, {X, 3}, {'A', 4}}},
    // The example that the Unicode Standard gives of this practice.
    {"UnicodeExample", Bytes("61 F1 80 80 E1 80 C2 62 80 63 80 BF 64"),
     {{'a', 1}, {X, 4}, {X, 6}, {X, 7}, {'b', 8}, {X, 9}, {'c', 10}, {X, 11}, {X, 12}, {'d', 13}}},
};

class Utf8Text : public ::testing::TestWithParam<Case> {};

TEST_P(Utf8Text, DecodesToTheseCharacters) {
  const Case &c = GetParam();
  for (TDecoder decode : Decoders) EXPECT_EQ(DecodeAll(c.text, decode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Text, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Utf8, AtTheEndReadsNothing) {
  for (std::string_view text : {std::string_view(), std::string_view("ab")}) {
    ExactCopy copy(text);
    for (std::size_t start : {text.size(), text.size() + 1}) {
      std::size_t at = start;
      EXPECT_EQ(NextCharacter(copy.view(), at), X);
      EXPECT_EQ(at, start);
    }
  }
  // A view that ends inside a character reads none of what follows it.
  std::string_view euro = "\xE2\x82\xAC";
  std::size_t at = 0;
  EXPECT_EQ(NextCharacter(euro.substr(0, 2), at), X);
  EXPECT_EQ(at, 2u);
}

std::string Encode(std::uint32_t c) {
  std::string s;
  auto put = [&s](std::uint32_t b) { s += static_cast<char>(b); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | c >> 6), put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | c >> 12), put(0x80 | (c >> 6 & 0x3F)), put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | c >> 18), put(0x80 | (c >> 12 & 0x3F)), put(0x80 | (c >> 6 & 0x3F)), put(0x80 | (c & 0x3F));
  }
  return s;
}

TEST(Utf8, EveryScalarValue) {
  std::string text;
  std::vector<Decoded> expected;
  for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    text += Encode(c);
    expected.push_back({c, text.size()});
  }
  for (TDecoder decode : Decoders) {
    std::vector<Decoded> got = DecodeAll(text, decode);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "character " << i;
  }
}

// The well-formed sequences, as the Unicode Standard tabulates them: each
// byte's range, by position.
struct Range {
  unsigned char low, high;
};

const std::vector<std::vector<Range>> WellFormed = {
    {{0x00, 0x7F}},
    {{0xC2, 0xDF}, {0x80, 0xBF}},
    {{0xE0, 0xE0}, {0xA0, 0xBF}, {0x80, 0xBF}},
    {{0xE1, 0xEC}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xED, 0xED}, {0x80, 0x9F}, {0x80, 0xBF}},
    {{0xEE, 0xEF}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xF0, 0xF0}, {0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xF1, 0xF3}, {0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xF4, 0xF4}, {0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}},
};

// Decoding by that table: the longest run of bytes at `at` that begins a
// row is a character when it is the whole row, else a maximal subpart, one
// U+FFFD (at least one byte).
std::vector<Decoded> DecodeByTable(std::string_view text) {
  std::vector<Decoded> all;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t longest = 0;
    bool whole = false;
    for (const std::vector<Range> &row : WellFormed) {
      std::size_t k = 0;
      while (k < row.size() && at + k < text.size() && static_cast<unsigned char>(text[at + k]) >= row[k].low &&
             static_cast<unsigned char>(text[at + k]) <= row[k].high) {
        ++k;
      }
      if (k > longest) longest = k, whole = k == row.size();
    }
    if (!whole) {
      at += longest ? longest : 1;
      all.push_back({X, at});
      continue;
    }
    auto lead = static_cast<unsigned char>(text[at]);
    std::uint32_t c = longest == 1 ? lead : lead & (0x7F >> longest);
    for (std::size_t k = 1; k < longest; ++k) c = c << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    at += longest;
    all.push_back({c, at});
  }
  return all;
}

TEST(Utf8, EveryShortStringOfBoundaryBytesAsTheTableDecodesIt) {
  const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  constexpr std::size_t E = sizeof edges;
  std::size_t strings = 0, replaced = 0;
  for (std::size_t length = 1; length <= 4; ++length) {
    std::size_t count = 1;
    for (std::size_t k = 0; k < length; ++k) count *= E;
    for (std::size_t n = 0; n < count; ++n) {
      std::string text;
      for (std::size_t k = 0, rest = n; k < length; ++k, rest /= E) text += static_cast<char>(edges[rest % E]);
      std::vector<Decoded> expected = DecodeByTable(text);
      ASSERT_EQ(DecodeAll(text), expected) << ::testing::PrintToString(text);
      ASSERT_EQ(DecodeAll(text, DecodeCharacter), expected) << "in line: " << ::testing::PrintToString(text);
      ++strings;
      for (const Decoded &d : expected) replaced += d.character == X;
    }
  }
  EXPECT_EQ(strings, E + E * E + E * E * E + E * E * E * E);
  EXPECT_GT(replaced, strings);  // most of them are ill-formed: the table's U+FFFD were compared
}

// The scanners of plain runs.
struct Scanner {
  const char *name;
  std::size_t (*scan)(std::string_view);
  bool available;
};

void PrintTo(const Scanner &s, std::ostream *out) { *out << s.name; }

class PlainRun : public ::testing::TestWithParam<Scanner> {};

bool IsPlain(unsigned char b) { return b >= 0x20 && b < 0x7F && b != '\\' && b != '{' && b != '}'; }

TEST_P(PlainRun, EndsAtTheFirstByteThatIsNotPlain) {
  const Scanner &s = GetParam();
  if (!s.available) GTEST_SKIP() << s.name << " is not built here or the processor lacks it";
  std::string plain;
  for (int b = 0; b < 256; ++b) {
    if (IsPlain(static_cast<unsigned char>(b))) plain += static_cast<char>(b);
  }
  ASSERT_EQ(plain.size(), 92u);
  const unsigned char enders[] = {0x00, 0x01, 0x09, 0x0A, 0x0D, 0x1F, '\\', '{', '}', 0x7F, 0x80, 0xA0, 0xC3, 0xE2, 0xFF};
  for (std::size_t offset : {0, 1, 7, 15, 31}) {
    for (std::size_t length = 0; length <= 100; ++length) {
      // The text ends where its buffer ends; `offset` shifts its start.
      std::unique_ptr<char[]> buffer(new char[offset + length + 1]);
      char *text = buffer.get() + 1 + offset;
      for (std::size_t i = 0; i < length; ++i) text[i] = plain[(i * 7 + offset) % plain.size()];
      std::string_view view(text, length);
      ASSERT_EQ(s.scan(view), length) << "offset " << offset << ", length " << length;
      for (std::size_t at = 0; at < length; ++at) {
        const char kept = text[at];
        for (unsigned char ender : enders) {
          text[at] = static_cast<char>(ender);
          ASSERT_EQ(s.scan(view), at) << "offset " << offset << ", length " << length << ", byte " << int(ender);
          // A second one later changes nothing: the first counts.
          if (at + 1 < length) {
            const char next = text[length - 1];
            text[length - 1] = '{';
            ASSERT_EQ(s.scan(view), at) << "offset " << offset << ", length " << length << ", second at the end";
            text[length - 1] = next;
          }
        }
        text[at] = kept;
      }
    }
  }
}

TEST_P(PlainRun, TakesEveryPlainByteAndNoOther) {
  const Scanner &s = GetParam();
  if (!s.available) GTEST_SKIP() << s.name << " is not built here or the processor lacks it";
  for (std::size_t at : {0, 5, 16, 37, 63}) {
    for (int b = 0; b < 256; ++b) {
      std::string text(64, 'x');
      text[at] = static_cast<char>(b);
      ExactCopy copy(text);
      EXPECT_EQ(s.scan(copy.view()), IsPlain(static_cast<unsigned char>(b)) ? std::size_t{64} : at)
          << "byte " << b << " at " << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scanners, PlainRun,
                         ::testing::Values(Scanner{"Plain", PlainAsciiLengthPlain, true},
                                           Scanner{"Sse2", PlainAsciiLengthSse2, HasSse2Scanner()},
                                           Scanner{"Avx2", PlainAsciiLengthAvx2,
                                                   HasAvx2Scanner() && platform::cpu::HasAvx2()},
                                           Scanner{"ChosenAtRunTime", PlainAsciiLength, true}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandrix::test
