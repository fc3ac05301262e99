/*
 * Moves whole files between disk and strings in binary, so comparisons see the bytes exactly as
 * they were saved. SameAsExpected either rewrites a reference file or reads it through Expected
 * and hands both strings to SameBytes, which renders the mismatch with Visible. ScratchDirectory
 * switches the current directory of the whole process, so relative names resolve inside it until
 * it is destroyed.
 */
#include "support/files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vandrix::test {

std::string ReadFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A missing or empty file inserts nothing, so the result is an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

namespace {

std::string Visible(const std::string &bytes, std::size_t from, std::size_t to) {
  std::string shown;
  for (std::size_t i = from; i < to && i < bytes.size(); ++i) {
    // Unsigned, so that bytes from 0x80 up compare as above 126 and print as two hex digits.
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') shown += "\\r";
    else if (c == '\n') shown += "\\n";
    else if (c < 32 || c > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else shown += static_cast<char>(c);
  }
  return shown;
}

}  // namespace

::testing::AssertionResult SameBytes(const std::string &actual, const std::string &expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // Up to 40 bytes either side: a difference at 100 shows bytes 60 to 139. Visible stops at the
  // end of a shorter string.
  std::size_t from = at > 40 ? at - 40 : 0;
  return ::testing::AssertionFailure()
         << "first difference at offset " << at << " (sizes " << actual.size() << " and " << expected.size()
         << ")\n  actual:   ..." << Visible(actual, from, at + 40) << "\n  expected: ..."
         << Visible(expected, from, at + 40);
}

std::string Expected(const std::string &name) {
  std::filesystem::path path = std::filesystem::path(VANDRIX_EXPECTED_DIR) / name;
  // A missing file fails the test but does not stop it; the comparison then runs against empty
  // text.
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  return ReadFile(path);
}

::testing::AssertionResult SameAsExpected(const std::string &actual, const std::string &name) {
  const char *writing = std::getenv("VANDRIX_WRITE_EXPECTED");
  if (writing && std::string(writing) == "1") {
    std::filesystem::path path = std::filesystem::path(VANDRIX_EXPECTED_DIR) / name;
    // `name` may contain subdirectories.
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, actual);
    return ::testing::AssertionSuccess() << "wrote " << path;
  }
  return SameBytes(actual, Expected(name));
}

std::string WithoutSharingPadding(const std::string &actual, const std::string &expected) {
  if (actual.size() <= expected.size() || actual.size() - expected.size() >= (std::size_t{64} << 10)) return actual;
  std::size_t padding = actual.size() - expected.size();
  std::size_t at = 0;
  while (at < expected.size() && actual[at] == expected[at]) ++at;
  // With "ab\r\ncd" against "abcd", padding is 2 and `at` is 2: the two bytes there must be line
  // ends, and "cd" must match what follows.
  if (actual.find_first_not_of("\r\n", at) < at + padding) return actual;
  if (actual.compare(at + padding, std::string::npos, expected, at) != 0) return actual;
  return expected;
}

std::string ScratchFilesIn(const std::filesystem::path &dir) {
  std::string names;
  for (const auto &entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    // Matches at position 0 only.
    if (name.rfind(".vandrix-", 0) == 0) names += name + " ";
  }
  return names;
}

ScratchDirectory::ScratchDirectory() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vandrix-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` then holds the real name.
  char *made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  path_ = pattern;
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  // Leaves the directory before deleting it; the error code keeps remove_all from throwing out of
  // a destructor.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vandrix::test
