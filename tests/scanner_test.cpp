// The scanner's four searches over the bytes of a file.
#include <gtest/gtest.h>

#include "existing/scanner.h"
#include "support/files.h"

namespace vandrix::test {
namespace {

struct ScanCase {
  const char *operation;
  const char *keyword;
  char stop;
  std::string bytes;
  std::string result;  // "true", "false" or the text read
  int next;            // the byte read afterwards, -1 at the end of the file
};

void PrintTo(const ScanCase &c, std::ostream *out) { *out << c.operation << " over \"" << c.bytes << "\""; }

std::string Scan(TByteFile &file, const ScanCase &c) {
  std::string op = c.operation;
  if (op == "SeekKeyword") return SeekKeyword(file, c.keyword) ? "true" : "false";
  if (op == "SkipToGroupEnd") return SkipToGroupEnd(file) ? "true" : "false";
  if (op == "ReadGroupText") return ReadGroupText(file, c.keyword);
  return ReadUntilChar(file, c.keyword, c.stop);
}

class Scanner : public ::testing::TestWithParam<ScanCase> {};

TEST_P(Scanner, GivesTheResultAndStopsWhereExpected) {
  const ScanCase &c = GetParam();
  ScratchDirectory dir;
  WriteFile("scan.rtf", c.bytes);
  TByteFile file;
  ASSERT_EQ(OpenByteFile(file, "scan.rtf", false), 0);
  EXPECT_EQ(Scan(file, c), c.result);
  if (c.next < 0) {
    EXPECT_TRUE(AtEnd(file));
  } else {
    ASSERT_FALSE(AtEnd(file));
    EXPECT_EQ(ReadByte(file), c.next);
  }
  CloseByteFile(file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Scanner,
    ::testing::Values(
        ScanCase{"SeekKeyword", "\\FONTTBL", 0, "{\\FontTbl{", "true", '{'},
        ScanCase{"SeekKeyword", "{\\F", 0, "{{\\f1 x}", "false", -1},
        ScanCase{"SeekKeyword", "\\FONTTBL", 0, "", "false", -1},
        ScanCase{"SeekKeyword", "\\FONTTBL", 0, "x\\fOnTtBl}", "true", '}'},
        ScanCase{"SeekKeyword", "\\\xC9", 0, "\\\xE9\\\xC9.", "true", '.'},  // only ASCII letters fold
        ScanCase{"SkipToGroupEnd", "", 0, "a{b}c}d", "true", 'd'},
        ScanCase{"SkipToGroupEnd", "", 0, "a{b}c", "false", -1},
        ScanCase{"SkipToGroupEnd", "", 0, "\\{x}y}z", "true", 'z'},  // an escaped brace counts
        ScanCase{"ReadGroupText", "{\\F", 0, "{\\f0\\fswiss Arial;}}x", "0\\fswiss Arial;", '}'},
        ScanCase{"ReadGroupText", "{\\F", 0, "{\\f1{\\*\\panose 02}Name;}x", "1{\\*\\panose 02}Name;", 'x'},
        ScanCase{"ReadGroupText", "{\\F", 0, "{\\f0 Arial;}", "", -1},
        ScanCase{"ReadGroupText", "{\\F", 0, "{\\f}x", "", 'x'},
        ScanCase{"ReadGroupText", "{\\F", 0, "xx{\\f", "", -1},
        ScanCase{"ReadUntilChar", "\\", ';', ";\\red0\\green0\\blue0;}", "red0\\green0\\blue0", '}'},
        ScanCase{"ReadUntilChar", "\\", ';', "\\;x", "", 'x'},
        ScanCase{"ReadUntilChar", "\\", ';', "\\red0;", "", -1}));

// Searches that cross the reader's buffer see the same bytes.
TEST(ScannerBuffer, PositionsHoldAcrossBlocks) {
  ScratchDirectory dir;
  std::string bytes(200000, 'x');
  bytes.replace(65534, 9, "{\\fonttbl");
  bytes.replace(150000, 1, "}");
  WriteFile("big.rtf", bytes);
  TByteFile file;
  ASSERT_EQ(OpenByteFile(file, "big.rtf", false), 0);
  ASSERT_TRUE(SeekKeyword(file, "{\\FONTTBL"));
  EXPECT_EQ(file.Position, 65534 + 9);
  ASSERT_TRUE(SkipToGroupEnd(file));
  EXPECT_EQ(file.Position, 150001);
  SeekTo(file, 3);
  EXPECT_EQ(ReadByte(file), 'x');
  CloseByteFile(file);
}

TEST(ScannerDeathTest, ReadingPastTheEndIsError100) {
  ScratchDirectory dir;
  WriteFile("short.rtf", "ab");
  TByteFile file;
  ASSERT_EQ(OpenByteFile(file, "short.rtf", false), 0);
  SeekTo(file, 2);
  EXPECT_EXIT(ReadByte(file), ::testing::ExitedWithCode(100), "^Error: Runtime error 100 at [0-9A-F]{8}\n$");
  CloseByteFile(file);
}

}  // namespace
}  // namespace vandrix::test
