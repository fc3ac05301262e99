// Test support: files, scratch directories and whole-file comparison.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vandrix::test {

std::string ReadFile(const std::filesystem::path &path);
void WriteFile(const std::filesystem::path &path, const std::string &bytes);

// Equal bytes, or a failure that shows the first differing offset with the
// bytes around it in both.
::testing::AssertionResult SameBytes(const std::string &actual, const std::string &expected);

// The reference file tests/expected/<name>.
std::string Expected(const std::string &name);

// SameBytes(actual, Expected(name)). With VANDRIX_WRITE_EXPECTED=1 in the
// environment it writes `actual` to tests/expected/<name> instead: how the
// reference files are made from what the library writes.
::testing::AssertionResult SameAsExpected(const std::string &actual, const std::string &name);

// `actual` without the line ends that the save of a large opened document
// puts before the old text whose blocks it shares with the old file, where
// the file system shares blocks: a run of fewer than 64 KiB of CR and LF at
// the first byte where `actual` differs from `expected`, taken out when
// that leaves `expected`. Otherwise `actual` as it is.
std::string WithoutSharingPadding(const std::string &actual, const std::string &expected);

// Names in `dir` that a save left behind: its scratch files.
std::string ScratchFilesIn(const std::filesystem::path &dir);

// A fresh empty directory that is the current directory while it lives.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  const std::filesystem::path &path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace vandrix::test
