// Failed file operations end the process with the error number, and leave
// the document as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "document/state.h"
#include "support/files.h"
#include "vandrix.h"

namespace vandrix::test {
namespace {

namespace fs = std::filesystem;

struct FatalCase {
  const char *what;
  int code;
  const char *document;  // the file that must be left as it was, or absent
  std::function<void()> setup;
  std::function<void()> calls;
  bool asUser = false;  // shows only where permissions bind, which they do not for root
};

void PrintTo(const FatalCase &c, std::ostream *out) { *out << c.what; }

const char *const Old = "{\\rtf1 old\\par\r\n}\r\n";

class Fatal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(Fatal, EndsTheProcessAndKeepsTheDocument) {
  const FatalCase &c = GetParam();
  ScratchDirectory dir;
  if (c.asUser && geteuid() == 0) GTEST_SKIP() << "root may write any file";
  Doc = TRTF{};
  c.setup();
  bool existed = fs::exists(c.document);
  std::string before = existed ? ReadFile(c.document) : "";
  EXPECT_EXIT(c.calls(), ::testing::ExitedWithCode(c.code),
              "^Error: Runtime error +" + std::to_string(c.code) + " at [0-9A-F]{8}\n$");
  EXPECT_EQ(fs::exists(c.document), existed);
  if (existed && fs::is_regular_file(c.document)) {
    EXPECT_TRUE(SameBytes(ReadFile(c.document), before));
  }
  EXPECT_EQ(ScratchFilesIn(dir.path()), "");
  if (fs::exists("docs")) {
    EXPECT_EQ(ScratchFilesIn("docs"), "");
  }
}

void Nothing() {}

void NewDocument(const char *name) {
  Create(name, 0, 0, 0, 0);
  WriteText(0, 1, 0, 0, 12, 0, 0, 0, 0, 100, 100, "Arial", "text");
  Save();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fatal,
    ::testing::Values(
        FatalCase{"directory that does not exist", 3, "nodir/doc.rtf", Nothing, [] { NewDocument("nodir/doc.rtf"); }},
        FatalCase{"document name that is a directory", 5, "docs", [] { fs::create_directory("docs"); },
                  [] { NewDocument("docs"); }},
        FatalCase{"empty document name", 3, "doc.rtf", Nothing, [] { NewDocument(""); }},
        FatalCase{"null document name", 3, "doc.rtf", Nothing, [] { NewDocument(nullptr); }},
        FatalCase{"empty picture path", 3, "doc.rtf", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    WriteImage(0, 0, 1, 1, nullptr, 2);
                    Save();
                  }},
        FatalCase{"picture path that is a directory", 5, "doc.rtf",
                  [] {
                    WriteFile("doc.rtf", Old);
                    fs::create_directory("pictures");
                  },
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    WriteImage(0, 0, 1, 1, "pictures", 2);
                    Save();
                  }},
        FatalCase{"second picture missing", 2, "docs/doc.rtf",
                  [] {
                    fs::create_directory("docs");
                    WriteFile("docs/doc.rtf", Old);
                    WriteFile("one.png", std::string(300000, '\x89'));
                  },
                  [] {
                    Create("docs/doc.rtf", 0, 0, 0, 0);
                    WriteImage(0, 0, 1, 1, "one.png", 2);
                    WriteImage(0, 0, 1, 1, "two.png", 2);
                    Save();
                  }},
        FatalCase{"opened document gone before Save", 2, "none.rtf", [] { WriteFile("gone.rtf", Old); },
                  [] {
                    Open("gone.rtf", 0, 0, 0, 0, 1);
                    fs::remove("gone.rtf");
                    Save();
                  }},
        FatalCase{"opened document made read-only", 5, "doc.rtf", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Open("doc.rtf", 0, 0, 0, 0, 1);
                    chmod("doc.rtf", 0444);
                    Save();
                  },
                  true}));

}  // namespace
}  // namespace vandrix::test
