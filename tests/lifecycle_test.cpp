// When Save writes, what Open takes over, and what a failed Open leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "document/state.h"
#include "support/files.h"
#include "vandrix.h"

namespace vandrix::test {
namespace {

namespace fs = std::filesystem;

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Doc = TRTF{}; }
  void TearDown() override { Doc = TRTF{}; }
  ScratchDirectory dir;
};

TEST_F(Lifecycle, SaveWithoutADocumentTouchesNoFile) {
  WriteFile("doc.rtf", "old");
  Save();  // nothing started yet
  Create("doc.rtf", 0, 0, 0, 0);
  Save();
  std::string saved = ReadFile("doc.rtf");
  WritePage();  // after Save: never written
  Save();
  EXPECT_EQ(ReadFile("doc.rtf"), saved);
  EXPECT_EQ(fs::directory_iterator(dir.path()) == fs::directory_iterator(), false);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(Lifecycle, SaveKeepsTheDocumentsPermissionBits) {
  WriteFile("shared.rtf", "old");
  ASSERT_EQ(chmod("shared.rtf", 0640), 0);
  Create("shared.rtf", 0, 0, 0, 0);
  Save();
  struct stat st;
  ASSERT_EQ(stat("shared.rtf", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  mode_t mask = umask(022);
  Create("new.rtf", 0, 0, 0, 0);
  Save();
  umask(mask);
  ASSERT_EQ(stat("new.rtf", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A document reached through a symbolic link: the file it points to is
// replaced, and the link stays a link.
TEST_F(Lifecycle, SaveThroughALinkReplacesItsTarget) {
  fs::create_directory("real");
  WriteFile("real/doc.rtf", "{\\rtf1 old\\par\r\n}\r\n");
  fs::create_symlink("real/doc.rtf", "link.rtf");
  Open("link.rtf", 0, 0, 0, 0, 1);
  Save();
  EXPECT_TRUE(fs::is_symlink("link.rtf"));
  EXPECT_EQ(ReadFile("real/doc.rtf"), "{\\rtf1 old\\par\r\n\r\n\\pard\\plain\r\n\\page\r\n}\r\n");
  EXPECT_EQ(ScratchFilesIn("real"), "");
  Create("link.rtf", 0, 0, 0, 0);
  Save();
  EXPECT_TRUE(fs::is_symlink("link.rtf"));
  EXPECT_EQ(ReadFile("real/doc.rtf"), "{\\rtf1\\ansicpg1251\r\n\\margl0\\margr0\\margt0\\margb0\r\n}\r\n");
}

TEST_F(Lifecycle, FailedOpenLeavesTheListsAndIsQuiet) {
  WriteFile("readonly.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}}");
  ASSERT_EQ(chmod("readonly.rtf", 0444), 0);
  fs::create_directory("folder");
  for (const char *path : {"missing.rtf", "nodir/missing.rtf", "folder", "", static_cast<const char *>(nullptr)}) {
    Create("doc.rtf", 0, 0, 0, 0);
    WritePage();
    GetColorID(1, 2, 3);
    Open(path, 0, 0, 0, 0, 1);
    EXPECT_FALSE(Doc.Active) << (path ? path : "null");
    EXPECT_TRUE(Doc.IsNew);
    EXPECT_EQ(Doc.FileName, path ? path : "");
    EXPECT_EQ(Doc.Items.Size, 7u);  // "\page" and CR LF
    EXPECT_EQ(Doc.Colors.size(), 1u);
  }
  if (geteuid() != 0) {  // root may write any file
    Open("readonly.rtf", 0, 0, 0, 0, 0);
    EXPECT_FALSE(Doc.Active);
  }
  Save();
  EXPECT_FALSE(fs::exists("doc.rtf"));
}

TEST_F(Lifecycle, OpenStartsAfreshWithTheTablesOfTheFile) {
  WriteFile("doc.rtf", "{\\rtf1{\\fonttbl{\\f4\\fswiss Arial;}}{\\colortbl;\\red1\\green2\\blue3;\\red4\\green5\\blue6;}"
                       "\\f4 text {\\f1 not a font}\\par}");
  Create("other.rtf", 5, 5, 5, 5);
  GetColorID(9, 9, 9);
  Open("doc.rtf", 0, 0, 0, 0, 65536);
  EXPECT_TRUE(Doc.Active);
  EXPECT_FALSE(Doc.IsNew);
  EXPECT_EQ(Doc.Items.Size, 0u);  // 65536: no page break
  ASSERT_EQ(Doc.Fonts.size(), 1u);
  EXPECT_EQ(Doc.Fonts[0].Number, 4);
  EXPECT_EQ(Doc.Fonts[0].Name, "Arial");
  EXPECT_EQ(GetColorID(7, 7, 7), 3);  // after the file's two colours
  EXPECT_EQ(Doc.MarginLeft, 5);       // Open sets no margins
}

TEST_F(Lifecycle, OpenWithoutTablesImportsNothing) {
  WriteFile("plain.rtf", "{\\rtf1 {\\f0 text in a group}\\colortbl;\\red1\\green1\\blue1;}");
  Open("plain.rtf", 0, 0, 0, 0, 0);
  EXPECT_TRUE(Doc.Active);
  EXPECT_TRUE(Doc.Fonts.empty());
  EXPECT_TRUE(Doc.Colors.empty());
}

// A "tmp.dat" in the current directory is nobody's business but its owner's.
TEST_F(Lifecycle, MergeLeavesTmpDatAlone) {
  WriteFile("tmp.dat", "someone's data");
  fs::create_directory("docs");
  WriteFile("docs/doc.rtf", "{\\rtf1 old\\par\r\n}\r\n");
  Open("docs/doc.rtf", 0, 0, 0, 0, 1);
  Save();
  EXPECT_EQ(ReadFile("tmp.dat"), "someone's data");
  EXPECT_EQ(ReadFile("docs/doc.rtf"), "{\\rtf1 old\\par\r\n\r\n\\pard\\plain\r\n\\page\r\n}\r\n");
  EXPECT_EQ(ScratchFilesIn("docs"), "");
}

}  // namespace
}  // namespace vandrix::test
