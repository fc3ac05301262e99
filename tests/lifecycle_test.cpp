// When Save writes, what Open takes over, and what a failed Open leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <vector>

#include "exports.h"
#include "support/files.h"
#include "vandrix.h"

namespace vandrix::test {
namespace {

namespace fs = std::filesystem;

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Doc = TDocument{}; Next = TSettings{}; }
  void TearDown() override { Doc = TDocument{}; Next = TSettings{}; }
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

// Documents large enough that their items are written during the calls,
// through the 1 MiB buffer: the file is byte for byte the document that
// the pieces make, whether the save finishes the spool in place or writes
// the header again and copies the items behind it.
class Streamed {
 public:
  explicit Streamed(std::string name) : name_(std::move(name)) { Create(name_.c_str(), 1, 2, 3, 4); }

  // A text box of `size` letters in `font`, which must not be the last of
  // two or more registered fonts (the lookup passes over that one).
  void Box(std::size_t size, const char *font) {
    std::string text(size, static_cast<char>('a' + count_++ % 26));
    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, font, text.c_str());
    int number = -1;
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      if (fonts_[i] == font) number = static_cast<int>(i);
    }
    if (number < 0) {
      number = static_cast<int>(fonts_.size());
      fonts_.push_back(font);
    }
    items_ += "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright10\\shpbottom10{\\shptxt{\\sp{\\sn fline}{\\sv 0}}\\f" +
              std::to_string(number) + " " + text + " \\par}}}\r\n";
  }

  void Colour(int red) {
    GetColorID(red, 0, 0);
    colours_ += "\\red" + std::to_string(red) + "\\green0\\blue0;\r\n";
  }

  void Picture(const std::string &bytes) {
    std::string file = "picture" + std::to_string(count_++) + ".png";
    WriteFile(file, bytes);
    WriteImage(0, 0, 1, 1, file.c_str(), 2);
    std::string digits;
    for (unsigned char b : bytes) {
      digits += "0123456789ABCDEF"[b >> 4];
      digits += "0123456789ABCDEF"[b & 15];
    }
    items_ += "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1\\shpbottom1{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn fillType}{\\sv 3}}"
              "{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip\r\n" + digits + "}}}}}\r\n";
  }

  // What the file must hold.
  std::string Document() const {
    std::string doc = "{\\rtf1\\ansicpg1251\r\n";
    if (!fonts_.empty()) {
      doc += "{\\fonttbl\r\n";
      for (std::size_t i = 0; i < fonts_.size(); ++i) doc += "{\\f" + std::to_string(i) + " " + fonts_[i] + "}\r\n";
      doc += "}\r\n";
    }
    if (!colours_.empty()) doc += "{\\colortbl;\r\n" + colours_ + "}\r\n";
    return doc + "\\margl1\\margr2\\margt3\\margb4\r\n" + items_ + "}\r\n";
  }

 private:
  std::string name_;
  std::vector<std::string> fonts_;
  std::string colours_;
  std::string items_;
  int count_ = 0;
};

struct StreamedCase {
  const char *what;
  std::function<void(Streamed &)> calls;
};

void PrintTo(const StreamedCase &c, std::ostream *out) { *out << c.what; }

class StreamedDocument : public ::testing::TestWithParam<StreamedCase> {};

TEST_P(StreamedDocument, IsTheDocumentOfItsPieces) {
  ScratchDirectory dir;
  Doc = TDocument{};
  Next = TSettings{};
  Streamed doc("doc.rtf");
  GetParam().calls(doc);
  Save();
  EXPECT_TRUE(SameBytes(ReadFile("doc.rtf"), doc.Document()));
  for (const fs::directory_entry &entry : fs::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "doc.rtf" || name.rfind("picture", 0) == 0) << "left beside the document: " << name;
  }
}

const std::string Bytes256 = [] {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}();

INSTANTIATE_TEST_SUITE_P(
    Items, StreamedDocument,
    ::testing::Values(
        StreamedCase{"TablesBeforeTheFirstWrite",
                     [](Streamed &d) {
                       d.Colour(10);
                       d.Box(10, "Arial");
                       d.Box(10, "Times New Roman");
                       for (int i = 0; i < 40; ++i) d.Box(70000, "Arial");
                     }},
        StreamedCase{"FontAfterTheFirstWrite",
                     [](Streamed &d) {
                       for (int i = 0; i < 30; ++i) d.Box(70000, "Arial");
                       d.Box(100, "Georgia");
                       for (int i = 0; i < 20; ++i) d.Box(70000, "Arial");
                     }},
        StreamedCase{"ColourAfterTheFirstWrite",
                     [](Streamed &d) {
                       for (int i = 0; i < 30; ++i) d.Box(70000, "Arial");
                       d.Colour(20);
                       d.Box(100, "Arial");
                     }},
        StreamedCase{"PicturesAmongTheSpooledItems",
                     [](Streamed &d) {
                       d.Picture(Bytes256);
                       for (int i = 0; i < 30; ++i) d.Box(70000, "Arial");
                       d.Picture(std::string(3 << 20, '\x5A') + Bytes256);
                       d.Box(100, "Arial");
                     }},
        StreamedCase{"PictureAfterTheSpooledItems",
                     [](Streamed &d) {
                       for (int i = 0; i < 30; ++i) d.Box(70000, "Arial");
                       d.Picture(Bytes256);
                     }},
        StreamedCase{"ItemsLargerThanTheBuffer",
                     [](Streamed &d) {
                       d.Box(10, "Arial");
                       d.Box(3 << 20, "Arial");
                       d.Box(10, "Arial");
                       d.Box((1 << 20) - 1, "Arial");
                       d.Box(10, "Arial");
                     }}),
    [](const auto &info) { return std::string(info.param.what); });

// The spool of a document that is not saved is given up by the next Create
// or Open: no descriptor and no file of it stays. A document with a spool
// holds it and its directory; an opened one its old file (locked) and its
// directory.
TEST_F(Lifecycle, NextDocumentDiscardsTheSpool) {
  auto descriptors = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()); };
  WriteFile("old.rtf", "{\\rtf1 old\\par\r\n}\r\n");
  std::string text(400000, 't');
  long before = descriptors();
  for (int start = 0; start < 2; ++start) {
    Create("first.rtf", 0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, "Arial", text.c_str());
    EXPECT_EQ(descriptors(), before + 2) << "the items are not being written";
    if (start == 0) Create("second.rtf", 0, 0, 0, 0);
    else Open("old.rtf", 0, 0, 0, 0, 0);
    EXPECT_EQ(descriptors(), before + 2 * start);
  }
  Save();
  EXPECT_FALSE(fs::exists("first.rtf"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// An opened document's items go through the spool too and land where the
// merge puts a single item.
TEST_F(Lifecycle, OpenedDocumentTakesItsSpooledItems) {
  const std::string old = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\r\nold\\par\r\n}\r\n";
  WriteFile("doc.rtf", old);
  Open("doc.rtf", 0, 0, 0, 0, 0);
  WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, "Arial", "MARK");
  Save();
  std::string one = ReadFile("doc.rtf");
  std::string mark = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1\\shpbottom1{\\shptxt{\\sp{\\sn fline}{\\sv 0}}\\f0 MARK \\par}}}\r\n";
  std::size_t at = one.find(mark);
  ASSERT_NE(at, std::string::npos) << one;

  WriteFile("doc.rtf", old);
  Open("doc.rtf", 0, 0, 0, 0, 0);
  std::string items;
  for (int i = 0; i < 5; ++i) {
    std::string text(500000, static_cast<char>('k' + i));
    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, "Arial", text.c_str());
    items += "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1\\shpbottom1{\\shptxt{\\sp{\\sn fline}{\\sv 0}}\\f0 " + text +
             " \\par}}}\r\n";
  }
  Save();
  EXPECT_TRUE(SameBytes(ReadFile("doc.rtf"), one.substr(0, at) + items + one.substr(at + mark.size())));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vandrix::test
