// What a document's name stands for when others share the directory: links
// that another user planted, names of things that are not files, loops of
// links, a current directory that changes (for the document and for its
// pictures), and the spool of a document that an Open drops.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "exports.h"
#include "support/child.h"
#include "support/files.h"
#include "vandrix.h"

namespace vandrix::test {
namespace {

namespace fs = std::filesystem;

// A user that owns nothing on the machine.
constexpr uid_t Stranger = 54321;

const std::string Private = "alice's notes\n";

// Makes a link as another user, in a child that takes on that user's ids.
bool LinkAs(uid_t user, const char *to, const char *at) {
  ChildOutcome made = RunInChild([&] {
    if (setresgid(user, user, user) != 0 || setresuid(user, user, user) != 0) _exit(2);
    _exit(symlink(to, at) == 0 ? 0 : 3);
  });
  return made.exited && made.code == 0;
}

// Bytes as the picture data that RTF holds: upper-case hexadecimal digits.
std::string Hex(const std::string &bytes) {
  std::string digits;
  for (unsigned char b : bytes) {
    digits += "0123456789ABCDEF"[b >> 4];
    digits += "0123456789ABCDEF"[b & 15];
  }
  return digits;
}

void WriteBox(const char *text) { WriteText(0, 0, 0, 0, 10, 0, 0, 100, 100, 2000, 300, "Arial", text); }

void SaveNewDocument(const char *name) {
  Create(name, 0, 0, 0, 0);
  WriteBox("new");
  Save();
}

// The kernel's own protection of links in shared directories off
// (fs.protected_symlinks = 0) while it lives, so that only the library's
// rule stands between a save and a planted link; put back as it was after.
class KernelFollowsEveryLink {
 public:
  KernelFollowsEveryLink() {
    before_ = ReadFile(Setting);
    if (before_.rfind("0", 0) != 0) set_ = WriteSetting("0");
    off_ = ReadFile(Setting).rfind("0", 0) == 0;
  }
  ~KernelFollowsEveryLink() {
    if (set_) WriteSetting(before_);
  }
  bool off() const { return off_; }

 private:
  static constexpr const char *Setting = "/proc/sys/fs/protected_symlinks";
  static bool WriteSetting(const std::string &value) {
    FILE *f = std::fopen(Setting, "w");
    if (f == nullptr) return false;
    bool written = std::fputs(value.c_str(), f) >= 0;
    return std::fclose(f) == 0 && written;
  }
  std::string before_;
  bool set_ = false;
  bool off_ = false;
};

// Another user's link in a directory that anyone may write to and only
// owners delete from (as /tmp): the save does not go through it, as the
// kernel would not follow it, whether it is the last name, a directory in
// the name, or reached through another link. A link of the saving user's
// own there, or one in an ordinary directory, is followed as before.
struct PlantedCase {
  const char *what;
  bool sticky;         // the link's directory is world-writable and sticky
  bool strangersLink;  // the link belongs to another user
  bool followed;
  const char *linkTo = "../private/notes.txt";  // the planted link shared/report.rtf
  const char *name = "shared/report.rtf";       // the document's name
  const char *ownLink = nullptr;                // a link of the saving user's own, mine -> this
  bool absolute = false;                        // linkTo is in the test's directory, by its full name
};

void PrintTo(const PlantedCase &c, std::ostream *out) { *out << c.what; }

class PlantedLink : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedLink, IsFollowedOnlyWhereTheKernelWouldFollowIt) {
  if (geteuid() != 0) GTEST_SKIP() << "a link of another user's takes root to make";
  KernelFollowsEveryLink kernel;
  if (!kernel.off()) GTEST_SKIP() << "fs.protected_symlinks cannot be set to 0 here: the kernel would refuse the link itself";
  const PlantedCase &c = GetParam();
  ScratchDirectory dir;
  ASSERT_EQ(chmod(".", 0711), 0);
  fs::create_directory("private");
  WriteFile("private/notes.txt", Private);
  ASSERT_EQ(chmod("private/notes.txt", 0600), 0);
  fs::create_directory("shared");
  ASSERT_EQ(chmod("shared", c.sticky ? 01777 : 0777), 0);
  std::string linkTo = c.absolute ? (fs::current_path() / c.linkTo).string() : c.linkTo;
  if (c.strangersLink) {
    ASSERT_TRUE(LinkAs(Stranger, linkTo.c_str(), "shared/report.rtf"));
  } else {
    ASSERT_EQ(symlink(linkTo.c_str(), "shared/report.rtf"), 0);
  }
  if (c.ownLink != nullptr) {
    ASSERT_EQ(symlink(c.ownLink, "mine"), 0);
  }
  for (bool opened : {false, true}) {
    SCOPED_TRACE(opened ? "Open and Save" : "Create and Save");
    WriteFile("private/notes.txt", Private);
    ChildOutcome run = RunInChild([&] {
      Doc = TDocument{};
      Next = TSettings{};
      if (opened) {
        WriteFile("private/notes.txt", "{\\rtf1 notes\\par\r\n}\r\n");
        Open(c.name, 0, 0, 0, 0, 0);
        WriteBox("new");
        Save();
        _exit(Doc.Active ? 9 : 0);
      }
      SaveNewDocument(c.name);
    });
    ASSERT_TRUE(run.exited);
    EXPECT_TRUE(fs::is_symlink("shared/report.rtf"));
    EXPECT_EQ(ScratchFilesIn(".") + ScratchFilesIn("shared") + ScratchFilesIn("private"), "");
    EXPECT_EQ(fs::exists("notes.txt") || fs::exists("shared/notes.txt"), false);
    std::string notes = ReadFile("private/notes.txt");
    if (c.followed) {
      EXPECT_EQ(run.code, 0) << run.stderrText;
      EXPECT_NE(notes.find("\\shp"), std::string::npos) << notes;
    } else if (opened) {
      // The Open fails quietly, as for a file that cannot be opened.
      EXPECT_EQ(run.code, 0) << run.stderrText;
      EXPECT_EQ(notes, "{\\rtf1 notes\\par\r\n}\r\n");
    } else {
      EXPECT_EQ(run.code, 5);
      EXPECT_TRUE(IsFatalLine(run.stderrText, 5)) << run.stderrText;
      EXPECT_EQ(notes, Private);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, PlantedLink,
    ::testing::Values(PlantedCase{"StrangersLinkInAStickyDirectory", true, true, false},
                      PlantedCase{"OwnLinkInAStickyDirectory", true, false, true},
                      PlantedCase{"StrangersLinkInAnOrdinaryDirectory", false, true, true},
                      // shared/report.rtf -> ../private, the document shared/report.rtf/notes.txt
                      PlantedCase{"StrangersLinkAsADirectory", true, true, false, "../private", "shared/report.rtf/notes.txt"},
                      PlantedCase{"OwnLinkAsADirectory", true, false, true, "../private", "shared/report.rtf/notes.txt"},
                      PlantedCase{"StrangersLinkAsADirectoryInAnOrdinaryDirectory", false, true, true, "../private",
                                  "shared/report.rtf/notes.txt"},
                      PlantedCase{"StrangersAbsoluteLinkAsADirectory", true, true, false, "private",
                                  "shared/report.rtf/notes.txt", nullptr, true},
                      PlantedCase{"OwnAbsoluteLinkAsADirectory", true, false, true, "private", "shared/report.rtf/notes.txt",
                                  nullptr, true},
                      // the link's text ends in "..", and the name goes on from there
                      PlantedCase{"StrangersLinkThenParent", true, true, false, "../private/..",
                                  "shared/report.rtf/private/notes.txt"},
                      PlantedCase{"OwnLinkThenParent", true, false, true, "../private/..",
                                  "shared/report.rtf/private/notes.txt"},
                      // mine -> shared/report.rtf/notes.txt: the planted link is in the text of the saver's own
                      PlantedCase{"StrangersLinkInAnOwnLinksText", true, true, false, "../private", "mine",
                                  "shared/report.rtf/notes.txt"},
                      PlantedCase{"StrangersLastNameInAnOwnLinksText", true, true, false, "../private/notes.txt",
                                  "mine", "shared/report.rtf"},
                      PlantedCase{"StrangersLinkInAnOwnLinksTextInAnOrdinaryDirectory", false, true, true, "../private",
                                  "mine", "shared/report.rtf/notes.txt"}),
    [](const auto &info) { return std::string(info.param.what); });

// Names of things that are not regular files: Save ends with 5 and the
// thing stays what it was; Open fails quietly. Nothing is opened for
// reading or writing, so a pipe never blocks.
struct NodeCase {
  const char *what;
  const char *name;
  fs::file_type type;
};

void PrintTo(const NodeCase &c, std::ostream *out) { *out << c.what; }

class NotAFileName : public ::testing::TestWithParam<NodeCase> {};

TEST_P(NotAFileName, IsNeitherReplacedNorOpened) {
  const NodeCase &c = GetParam();
  ScratchDirectory dir;
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  fs::create_directory("folder");
  ASSERT_EQ(symlink("/dev/null", "null-link"), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "socket");
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  ChildOutcome saved = RunInChild([&] {
    alarm(10);  // a blocked open ends the child, not the test
    Doc = TDocument{};
    Next = TSettings{};
    SaveNewDocument(c.name);
  });
  ChildOutcome opened = RunInChild([&] {
    alarm(10);
    Doc = TDocument{};
    Next = TSettings{};
    Open(c.name, 0, 0, 0, 0, 1);
    _exit(Doc.Active ? 9 : 0);
  });
  close(sock);
  ASSERT_TRUE(saved.exited) << "signal " << saved.code;
  EXPECT_EQ(saved.code, 5);
  EXPECT_TRUE(IsFatalLine(saved.stderrText, 5)) << saved.stderrText;
  ASSERT_TRUE(opened.exited) << "signal " << opened.code;
  EXPECT_EQ(opened.code, 0) << opened.stderrText;
  EXPECT_EQ(fs::symlink_status(c.name).type(), c.type);
  EXPECT_EQ(ScratchFilesIn(".") + ScratchFilesIn(fs::path(c.name).parent_path().empty() ? "." : fs::path(c.name).parent_path()), "");
}

INSTANTIATE_TEST_SUITE_P(Nodes, NotAFileName,
                         ::testing::Values(NodeCase{"Pipe", "pipe", fs::file_type::fifo},
                                           NodeCase{"Socket", "socket", fs::file_type::socket},
                                           NodeCase{"Directory", "folder", fs::file_type::directory},
                                           NodeCase{"CharacterDevice", "/dev/null", fs::file_type::character},
                                           NodeCase{"LinkToADevice", "null-link", fs::file_type::symlink}),
                         [](const auto &info) { return std::string(info.param.what); });

class Names : public ::testing::Test {
 protected:
  void SetUp() override { Doc = TDocument{}; Next = TSettings{}; }
  ScratchDirectory dir;
};

// A loop of links leads to no file: Save ends with 3 ("path not found") and
// the links stay links.
TEST_F(Names, LoopOfLinksIsPathNotFound) {
  ASSERT_EQ(symlink("l2", "l1"), 0);
  ASSERT_EQ(symlink("l1", "l2"), 0);
  ChildOutcome run = RunInChild([] { SaveNewDocument("l1"); });
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.code, 3);
  EXPECT_TRUE(IsFatalLine(run.stderrText, 3)) << run.stderrText;
  EXPECT_TRUE(fs::is_symlink("l1"));
  EXPECT_TRUE(fs::is_symlink("l2"));
  EXPECT_EQ(ScratchFilesIn("."), "");
}

// Links in the directory part of the name, as the kernel takes them: ".."
// after a link is the parent of the directory the link leads to, not of
// the link; a loop of directory links is 3, and so is a chain longer than
// the kernel follows (40 links).
TEST_F(Names, DirectoryLinksAreWalkedAsTheKernelWalksThem) {
  fs::create_directories("real/sub");
  ASSERT_EQ(symlink("real/sub", "l"), 0);
  ASSERT_EQ(symlink("d2", "d1"), 0);
  ASSERT_EQ(symlink("d1", "d2"), 0);
  for (int k = 0; k < 41; ++k) {
    std::string to = k == 0 ? "real" : "c" + std::to_string(k - 1);
    ASSERT_EQ(symlink(to.c_str(), ("c" + std::to_string(k)).c_str()), 0);
  }
  const struct {
    const char *name;
    int code;
    const char *made;  // where the new document is, "" for nowhere
  } cases[] = {
      {"l/../doc.rtf", 0, "real/doc.rtf"},
      {"l/./../sub/x.rtf", 0, "real/sub/x.rtf"},
      {"d1/doc.rtf", 3, ""},
      {"c39/forty.rtf", 0, "real/forty.rtf"},
      {"c40/forty-one.rtf", 3, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ChildOutcome run = RunInChild([&] { SaveNewDocument(c.name); });
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.code, c.code) << run.stderrText;
    if (*c.made != '\0') {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.made)));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status("doc.rtf")));
  }
  EXPECT_EQ(ScratchFilesIn(".") + ScratchFilesIn("real") + ScratchFilesIn("real/sub"), "");
}

// A relative name means the file it meant when the document was started,
// also when the host changes its current directory before Save (as file
// dialogs do).
TEST_F(Names, RelativeNameKeepsItsDirectory) {
  fs::create_directory("A");
  fs::create_directory("B");
  const std::string old = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\r\nold\\par\r\n}\r\n";
  WriteFile("A/old.rtf", old);
  WriteFile("B/old.rtf", old);
  fs::current_path("A");
  Create("new.rtf", 0, 0, 0, 0);
  fs::current_path("../B");
  WriteBox("new");
  Save();
  fs::current_path("../A");
  Open("old.rtf", 0, 0, 0, 0, 0);
  fs::current_path("../B");
  WriteBox("added");
  Save();
  fs::current_path("..");
  EXPECT_TRUE(fs::exists("A/new.rtf"));
  EXPECT_FALSE(fs::exists("B/new.rtf"));
  EXPECT_NE(ReadFile("A/old.rtf").find("\\f0 added"), std::string::npos);
  EXPECT_EQ(ReadFile("B/old.rtf"), old);
}

// A relative picture name, too, means the file it meant at WriteImage: the
// picture of the directory current then is embedded, whether the directory
// current at Save has a picture of that name or none, for a new document
// and an opened one.
TEST_F(Names, RelativePictureKeepsItsDirectory) {
  fs::create_directory("A");
  WriteFile("A/logo.png", "picture of A");
  for (bool otherHasOne : {true, false}) {
    for (bool opened : {false, true}) {
      SCOPED_TRACE(std::string(otherHasOne ? "B has a logo.png" : "B has none") + (opened ? ", opened" : ", new"));
      fs::remove_all("B");
      fs::create_directory("B");
      if (otherHasOne) WriteFile("B/logo.png", "picture of B");
      WriteFile("doc.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\r\nold\\par\r\n}\r\n");
      ChildOutcome run = RunInChild([&] {
        Doc = TDocument{};
        Next = TSettings{};
        if (chdir("A") != 0) _exit(20);
        if (opened) {
          Open("../doc.rtf", 0, 0, 0, 0, 0);
        } else {
          Create("../doc.rtf", 0, 0, 0, 0);
        }
        WriteImage(0, 0, 100, 100, "logo.png", 2);
        if (chdir("../B") != 0) _exit(21);
        Save();
      });
      ASSERT_TRUE(run.exited);
      EXPECT_EQ(run.code, 0) << run.stderrText;
      std::string document = ReadFile("doc.rtf");
      EXPECT_NE(document.find("\\pngblip\r\n" + Hex("picture of A") + "}"), std::string::npos) << document;
      EXPECT_EQ(document.find(Hex("picture of B")), std::string::npos);
      EXPECT_EQ(ReadFile("A/logo.png"), "picture of A");
      EXPECT_EQ(fs::exists("B/doc.rtf") || fs::exists("A/doc.rtf"), false);
      EXPECT_EQ(ScratchFilesIn(".") + ScratchFilesIn("A") + ScratchFilesIn("B"), "");
    }
  }
}

// An Open that fails drops the document before it, spooled items and all:
// no scratch file and no descriptor of it stays.
TEST_F(Names, FailedOpenDropsTheSpool) {
  auto descriptors = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()); };
  fs::create_directory("folder");
  std::string text(400000, 't');
  long before = descriptors();
  for (const char *name : {"missing.rtf", "folder", "nodir/doc.rtf"}) {
    SCOPED_TRACE(name);
    Create("doc.rtf", 0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) WriteBox(text.c_str());
    ASSERT_GT(Doc.Items.Spooled, 0u);
    Open(name, 0, 0, 0, 0, 0);
    EXPECT_FALSE(Doc.Active);
    EXPECT_EQ(descriptors(), before);
    EXPECT_EQ(ScratchFilesIn("."), "");
  }
  Save();
  EXPECT_FALSE(fs::exists("doc.rtf"));
}

// A file name is bytes here, whatever the host's encoding: in UTF-8 mode a
// UTF-8 name, and one that is not UTF-8, are the files of exactly those
// bytes, for a document (created, then opened) and for its picture; so is a
// name in code page 1251. Nothing else appears in the directory.
TEST_F(Names, NameIsItsBytesInEveryEncoding) {
  const std::string picture = "\xE5\x9C\x96\xE7\x89\x87.png";  // 圖片.png
  const struct {
    std::int32_t encoding;
    std::string name;
  } documents[] = {
      {65001, "\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.rtf"},  // отчёт.rtf
      {65001, "\xE5\xA0\xB1\xE5\x91\x8A.rtf"},                  // 報告.rtf
      {65001, "\xC0\xAF" "ill.rtf"},                              // an overlong "/": not UTF-8
      {1251, "\xEE\xF2\xF7\xB8\xF2.rtf"},                         // отчёт.rtf in code page 1251
  };
  WriteFile(picture, "\x89PNG");
  std::set<std::string> expected{picture};
  for (const auto &d : documents) {
    SCOPED_TRACE(d.encoding);
    SetTextEncoding(d.encoding);
    Create(d.name.c_str(), 0, 0, 0, 0);
    WriteBox("made");
    WriteImage(0, 0, 8, 6, picture.c_str(), 2);
    Save();
    Open(d.name.c_str(), 0, 0, 0, 0, 0);
    WriteBox("opened");
    Save();
    expected.insert(d.name);
    std::string written = ReadFile(d.name);
    EXPECT_NE(written.find("\\f0 made"), std::string::npos);
    EXPECT_NE(written.find("\\f0 opened"), std::string::npos);
    EXPECT_NE(written.find("89504E47}}}}}"), std::string::npos);
  }
  std::set<std::string> found;
  for (const auto &entry : fs::directory_iterator(".")) found.insert(entry.path().filename().native());
  EXPECT_EQ(found, expected);
}

// A file size limit below the document: error 112 ("disk full"), as for a
// full disk, where the host ignores SIGXFSZ (else the system ends it).
TEST_F(Names, FileSizeLimitIsDiskFull) {
  WriteFile("doc.rtf", "{\\rtf1 old\\par\r\n}\r\n");
  ChildOutcome run = RunInChild([] {
    rlimit size{rlim_t{64} << 10, rlim_t{64} << 10};
    setrlimit(RLIMIT_FSIZE, &size);
    signal(SIGXFSZ, SIG_IGN);
    Create("doc.rtf", 0, 0, 0, 0);
    WriteBox(std::string(200000, 'x').c_str());
    Save();
  });
  ASSERT_TRUE(run.exited) << "signal " << run.code;
  EXPECT_EQ(run.code, 112);
  EXPECT_TRUE(IsFatalLine(run.stderrText, 112)) << run.stderrText;
  EXPECT_EQ(ReadFile("doc.rtf"), "{\\rtf1 old\\par\r\n}\r\n");
  EXPECT_EQ(ScratchFilesIn("."), "");
}

}  // namespace
}  // namespace vandrix::test
