// The ten code pages against iconv, which the tests run to build their own
// tables: every byte to its character and back, every character from
// U+0000 to U+2FFFF to its byte or to none, and the character sets.
//
// Where iconv and Microsoft's tables differ (the library follows Microsoft's):
// - each byte: nowhere. glibc's iconv gives every byte of the ten the
//   character that Microsoft's tables give it, and refuses the bytes they
//   leave undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D of 1252; 0x81-0x84,
//   0x86-0x90, 0x98-0x9F, 0xDB-0xDE and 0xFC-0xFF of 874).
// - the way back, in 1255 and 1258 only: iconv writes a precomposed letter
//   that the code page has no byte for as its base letter and combining
//   marks (1258: U+00C3, A with tilde, as 41 DE; 1255: U+FB2A, shin with
//   shin dot, as F9 D1), where the tables, one character to one byte, have
//   none; and in 1258 two tone marks as the byte of the mark they are
//   canonically the same as, which the tables leave without one
//   (IconvOnly).
// - a sequence of bytes: iconv's 1255 and 1258 join a letter and the
//   combining mark after it into the precomposed letter. The tests feed
//   iconv every byte and character after a line feed, which joins nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"
#include "text/code_pages.h"

namespace vandrix::test {
namespace {

constexpr std::uint16_t TheTen[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

// What `iconv -c -f from -t to` writes for `input`, -c leaving out what it
// cannot convert.
void RunIconv(const std::string &from, const std::string &to, const std::string &input, std::string &output) {
  std::string path = (std::filesystem::temp_directory_path() / "vandrix-iconv-XXXXXX").string();
  int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fd);
  std::string command = "iconv -c -f " + from + " -t " + to + " < " + path;
  FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr) << command;
  output.clear();
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  int status = pclose(pipe);
  std::filesystem::remove(path);
  // With -c iconv ends with 1 when it left something out.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1)
      << command << ": status " << status << " (is iconv installed?)";
}

std::string Utf32(std::uint32_t c) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((c >> (8 * i)) & 0xFF);
  return bytes;
}

std::string IconvName(std::uint16_t codePage) { return "CP" + std::to_string(codePage); }

// What iconv takes each byte for in `codePage`: its character, or nothing
// for a byte it refuses. The line feed before each byte keeps the bytes
// apart, so that one left out moves none of the others, and joins nothing.
void IconvCharacters(std::uint16_t codePage, std::array<std::optional<std::uint32_t>, 256> &characters) {
  std::string input;
  for (int b = 0; b < 256; ++b) {
    if (b != '\n') input += std::string("\n") + static_cast<char>(b);
  }
  std::string output;
  ASSERT_NO_FATAL_FAILURE(RunIconv(IconvName(codePage), "UTF-32LE", input, output));
  ASSERT_EQ(output.size() % 4, 0u);
  std::vector<std::vector<std::uint32_t>> pieces;  // what follows each line feed
  for (std::size_t i = 0; i < output.size(); i += 4) {
    std::uint32_t c = 0;
    for (int k = 3; k >= 0; --k) c = c << 8 | static_cast<unsigned char>(output[i + k]);
    if (c == '\n') {
      pieces.emplace_back();
    } else {
      ASSERT_FALSE(pieces.empty()) << "iconv wrote U+" << std::hex << c << " before the first line feed";
      pieces.back().push_back(c);
    }
  }
  ASSERT_EQ(pieces.size(), 255u) << "iconv wrote a line feed for a byte that is not one";
  characters = {};
  characters['\n'] = '\n';
  for (int b = 0, piece = 0; b < 256; ++b) {
    if (b == '\n') continue;
    const std::vector<std::uint32_t> &got = pieces[piece++];
    ASSERT_LE(got.size(), 1u) << IconvName(codePage) << " byte " << b << " gave " << got.size() << " characters";
    if (!got.empty()) characters[b] = got[0];
  }
}

class WindowsCodePage : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(WindowsCodePage, EveryByteIsTheCharacterIconvGivesIt) {
  const std::uint16_t cp = GetParam();
  std::array<std::optional<std::uint32_t>, 256> expected;
  ASSERT_NO_FATAL_FAILURE(IconvCharacters(cp, expected));
  for (int b = 0; b < 256; ++b) {
    if (b < 0x80) {
      ASSERT_EQ(expected[b], std::optional<std::uint32_t>(b)) << "iconv: byte " << b << " is not ASCII";
    }
    std::uint32_t want = expected[b].value_or(0xFFFD);
    EXPECT_EQ(ToUnicode(cp, static_cast<unsigned char>(b)), want)
        << IconvName(cp) << " byte 0x" << std::hex << b << ", iconv U+" << want;
  }
}

TEST_P(WindowsCodePage, EveryCharacterGoesBackToItsByte) {
  const std::uint16_t cp = GetParam();
  std::array<std::optional<std::uint32_t>, 256> expected;
  ASSERT_NO_FATAL_FAILURE(IconvCharacters(cp, expected));
  for (int b = 0; b < 256; ++b) {
    if (expected[b]) {
      EXPECT_EQ(FromUnicode(cp, *expected[b]), b) << IconvName(cp) << " U+" << std::hex << *expected[b];
    }
  }
  EXPECT_EQ(FromUnicode(cp, 0xFFFD), -1) << "what an undefined byte gives has no byte";
}

// Characters that iconv writes as one byte and Microsoft's tables have no
// byte for.
struct IconvOnlyByte {
  std::uint16_t codePage;
  std::uint32_t character;
  unsigned char iconvByte;
};

constexpr IconvOnlyByte IconvOnly[] = {
    // The combining grave and acute tone marks, which Unicode makes the same
    // as the combining grave (0xCC) and acute (0xEC) accents.
    {1258, 0x0340, 0xCC},
    {1258, 0x0341, 0xEC},
};

// Every character from U+0000 to U+2FFFF but the surrogates, each after a
// line feed, through iconv into the code page: one byte is the character's
// byte, none says the code page lacks it, and more than one is a letter
// that the code page has only in pieces, which has no byte of its own.
TEST_P(WindowsCodePage, EveryCharacterHasTheByteIconvWrites) {
  const std::uint16_t cp = GetParam();
  std::vector<std::uint32_t> characters;
  std::string input;
  for (std::uint32_t c = 0; c < 0x30000; ++c) {
    if (c == '\n' || (c >= 0xD800 && c <= 0xDFFF)) continue;
    characters.push_back(c);
    input += Utf32('\n') + Utf32(c);
  }
  std::string output;
  ASSERT_NO_FATAL_FAILURE(RunIconv("UTF-32LE", IconvName(cp), input, output));
  ASSERT_FALSE(output.empty());
  ASSERT_EQ(output[0], '\n');
  std::size_t at = 1, decomposed = 0, iconvOnly = 0;
  for (std::uint32_t c : characters) {
    std::size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    std::string bytes = output.substr(at, end - at);
    at = end + 1;
    int want = bytes.size() == 1 ? static_cast<unsigned char>(bytes[0]) : -1;
    for (const IconvOnlyByte &only : IconvOnly) {
      if (only.codePage == cp && only.character == c) {
        ASSERT_EQ(bytes, std::string(1, static_cast<char>(only.iconvByte))) << "U+" << std::hex << c;
        want = -1;
        ++iconvOnly;
      }
    }
    if (bytes.size() > 1) {
      ASSERT_TRUE(cp == 1255 || cp == 1258) << IconvName(cp) << " U+" << std::hex << c << " as " << bytes.size()
                                            << " bytes";
      ++decomposed;
    }
    ASSERT_EQ(FromUnicode(cp, c), want) << IconvName(cp) << " U+" << std::hex << c;
  }
  EXPECT_EQ(at, output.size() + 1) << "iconv wrote more pieces than it was given characters";
  EXPECT_EQ(decomposed > 0, cp == 1255 || cp == 1258);
  EXPECT_EQ(iconvOnly, cp == 1258 ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(TheTen, WindowsCodePage, ::testing::ValuesIn(TheTen),
                         [](const auto &info) { return "CP" + std::to_string(info.param); });

// Characters that are not in a code page, neighbours of its own or letters
// of another script.
struct Lacking {
  std::uint16_t codePage;
  std::uint32_t character;
};

constexpr Lacking LackingCharacters[] = {
    {874, 0x00E9},   // e acute
    {874, 0x0E3B},   // the gap in the Thai block between 0xDA and 0xDF
    {874, 0x0410},   // Cyrillic A
    {1250, 0x00C0},  // A grave: 0xC0 is R acute here
    {1250, 0x0100},  // A macron
    {1251, 0x0462},  // yat
    {1251, 0x00E9},
    {1252, 0x0081},  // the number of an undefined byte, which Windows passes through
    {1252, 0x0100},
    {1252, 0x0141},  // L stroke, a 1250 letter
    {1252, 0x03B1},  // alpha
    {1253, 0x1F00},  // polytonic alpha with psili
    {1253, 0x00C0},
    {1254, 0x0110},  // D stroke, a 1258 letter
    {1254, 0x0100},
    {1255, 0xFB2A},  // shin with shin dot: iconv writes F9 D1
    {1255, 0x05C7},  // qamats qatan
    {1255, 0x0410},
    {1256, 0x0671},  // alef wasla
    {1256, 0x0410},
    {1257, 0x0102},  // A breve, a 1250 letter
    {1257, 0x0410},
    {1258, 0x00C3},  // A tilde: iconv writes 41 DE
    {1258, 0x1EA0},  // A dot below
    {1258, 0x1EA1},
};

TEST(CodePages, LackTheseCharacters) {
  for (const Lacking &l : LackingCharacters) {
    EXPECT_EQ(FromUnicode(l.codePage, l.character), -1) << l.codePage << " U+" << std::hex << l.character;
  }
  // And none has a surrogate, a character past the first plane or a number
  // past the last character.
  for (std::uint16_t cp : TheTen) {
    for (std::uint32_t c : {0xD800u, 0xDFFFu, 0x10000u, 0x1F600u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu}) {
      EXPECT_EQ(FromUnicode(cp, c), -1) << cp << " U+" << std::hex << c;
    }
  }
}

TEST(CodePages, CharacterSetOfEach) {
  struct {
    std::uint16_t codePage, characterSet;
  } const cases[] = {{874, 222},  {1250, 238}, {1251, 204}, {1252, 0},   {1253, 161}, {1254, 162}, {1255, 177},
                     {1256, 178}, {1257, 186}, {1258, 163}, {437, 1},    {932, 1},    {65001, 1},  {0, 1}};
  for (const auto &c : cases) EXPECT_EQ(CharacterSet(c.codePage), c.characterSet) << c.codePage;
}

TEST(CodePages, TheTenAndNoOther) {
  for (std::uint16_t cp : TheTen) EXPECT_TRUE(IsWindowsCodePage(cp)) << cp;
  // 932 and 936 are Windows' too, but not single-byte ones; 1252 + 65536
  // would be 1252 cut to 16 bits.
  for (std::int32_t cp : {0, -1, -1252, 437, 850, 873, 875, 932, 936, 1200, 1249, 1259, 20127, 28591, 65001,
                          1252 + 65536, INT32_MIN, INT32_MAX}) {
    EXPECT_FALSE(IsWindowsCodePage(cp)) << cp;
  }
}

// A code page that is not one of the ten: ASCII and nothing else.
TEST(CodePages, AnyOtherHasOnlyAscii) {
  for (std::uint16_t cp : {437, 932, 65001}) {
    for (int b = 0; b < 256; ++b) {
      EXPECT_EQ(ToUnicode(cp, static_cast<unsigned char>(b)), b < 0x80 ? static_cast<std::uint32_t>(b) : 0xFFFDu)
          << cp << " byte " << b;
    }
    EXPECT_EQ(FromUnicode(cp, 'A'), 'A');
    EXPECT_EQ(FromUnicode(cp, 0x7F), 0x7F);
    EXPECT_EQ(FromUnicode(cp, 0x80), -1);
    EXPECT_EQ(FromUnicode(cp, 0xE9), -1);
  }
}

}  // namespace
}  // namespace vandrix::test
