// Saves on real file systems that refuse them (full, or a directory that
// keeps its names), or that hold unusual files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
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

const char *const Old = "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}\r\nold\\par\r\n}\r\n";

bool WriteProc(const char *path, const std::string &text) {
  int fd = open(path, O_WRONLY);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

// A private mount namespace in which `dir` is a fresh tmpfs of `size`
// bytes: the host's own mounts are not touched, and the tmpfs goes with the
// process. Root makes one directly; anyone else through a user namespace,
// where the system allows them. Empty, or why it cannot be had.
std::string MountSmallTmpfs(const fs::path &dir, std::size_t size) {
  uid_t uid = geteuid();
  gid_t gid = getegid();
  if (uid == 0) {
    if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  } else {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("user namespace: ") + std::strerror(errno);
    WriteProc("/proc/self/setgroups", "deny");
    if (!WriteProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return "user namespace: no id map";
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return std::string("private mounts: ") + std::strerror(errno);
  std::string options = "size=" + std::to_string(size);
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) return std::string("mount: ") + std::strerror(errno);
  if (chdir(dir.c_str()) != 0) return "chdir";
  return "";
}

struct FullCase {
  const char *what;
  std::function<void()> calls;
};

void PrintTo(const FullCase &c, std::ostream *out) { *out << c.what; }

const std::string Big(200000, 'w');

// A picture too large for the small file system, kept outside it.
std::string BigPicture;

class FullFileSystem : public ::testing::TestWithParam<FullCase> {};

// Error 112 ("disk full") when the file system fills up during the save;
// the old document is kept and the scratch file removed.
TEST_P(FullFileSystem, EndsWith112AndKeepsTheDocument) {
  ScratchDirectory dir;
  const FullCase &c = GetParam();
  BigPicture = dir.path().string() + "-picture.png";
  WriteFile(BigPicture, std::string(100000, '\x5A'));
  ChildOutcome inNamespace = RunInChild([&] {
    std::string why = MountSmallTmpfs(dir.path(), 64 * 1024);
    if (!why.empty()) {
      std::fprintf(stderr, "%s", why.c_str());
      _exit(77);
    }
    WriteFile("doc.rtf", Old);
    WriteFile("tmp.dat", "tmp");
    ChildOutcome save = RunInChild([&] {
      Doc = TDocument{};
      Next = TSettings{};
      c.calls();
    });
    std::string problems;
    if (!save.exited || save.code != 112 || !IsFatalLine(save.stderrText, 112))
      problems += "save ended with " + std::to_string(save.code) + ": " + save.stderrText + "\n";
    if (ReadFile("doc.rtf") != Old) problems += "the document changed\n";
    if (!ScratchFilesIn(".").empty()) problems += "scratch files left: " + ScratchFilesIn(".") + "\n";
    if (ReadFile("tmp.dat") != "tmp") problems += "tmp.dat changed\n";
    std::fprintf(stderr, "%s", problems.c_str());
    _exit(problems.empty() ? 0 : 1);
  });
  fs::remove(BigPicture);
  ASSERT_TRUE(inNamespace.exited);
  if (inNamespace.code == 77) GTEST_SKIP() << "no small file system can be mounted here: " << inNamespace.stderrText;
  EXPECT_EQ(inNamespace.code, 0) << inNamespace.stderrText;
}

INSTANTIATE_TEST_SUITE_P(Saves, FullFileSystem,
                         ::testing::Values(FullCase{"NewDocument",
                                                    [] {
                                                      Create("doc.rtf", 0, 0, 0, 0);
                                                      WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, "Arial", Big.c_str());
                                                      Save();
                                                    }},
                                           FullCase{"Merge",
                                                    [] {
                                                      Open("doc.rtf", 0, 0, 0, 0, 1);
                                                      GetColorID(4, 5, 6);
                                                      WriteText(0, 0, 0, 0, 0, 1, 0, 0, 0, 10, 10, "Arial", Big.c_str());
                                                      Save();
                                                    }},
                                           FullCase{"Picture",
                                                    [] {
                                                      Create("doc.rtf", 0, 0, 0, 0);
                                                      WriteImage(0, 0, 10, 10, BigPicture.c_str(), 2);
                                                      Save();
                                                    }}),
                         [](const auto &info) { return std::string(info.param.what); });

// A directory whose flags keep every name in it: append-only (chattr +a)
// lets a new name in but no rename over one, immutable (chattr +i) lets
// nothing in. A save that would replace a file there ends with 5 before
// anything is made: the old document stays, and no hidden copy of the new
// one is left. A new name in an append-only directory is saved as anywhere.
struct FlaggedCase {
  const char *what;
  int flag;             // of the directory: FS_APPEND_FL or FS_IMMUTABLE_FL
  const char *name;     // the document saved; doc.rtf is there before
  bool opened;          // Open rather than Create
  std::size_t textSize; // of the box: past 1 MiB, the new document spools
  bool saved;           // the save goes through
};

void PrintTo(const FlaggedCase &c, std::ostream *out) { *out << c.what; }

// The directory's flags set while it lives, then cleared again.
class DirectoryFlags {
 public:
  DirectoryFlags(const char *dir, int flags) : fd_(open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0 || ioctl(fd_, FS_IOC_GETFLAGS, &before_) != 0) {
      why_ = std::strerror(errno);
      return;
    }
    int flagged = before_ | flags;
    if (ioctl(fd_, FS_IOC_SETFLAGS, &flagged) != 0) why_ = std::strerror(errno);
  }
  ~DirectoryFlags() {
    if (fd_ >= 0 && why_.empty()) ioctl(fd_, FS_IOC_SETFLAGS, &before_);
    if (fd_ >= 0) close(fd_);
  }
  // Empty, or why the flags could not be set.
  const std::string &why() const { return why_; }

 private:
  int fd_;
  int before_ = 0;
  std::string why_;
};

class FlaggedDirectory : public ::testing::TestWithParam<FlaggedCase> {};

TEST_P(FlaggedDirectory, IsNotLeftAHiddenFile) {
  const FlaggedCase &c = GetParam();
  ScratchDirectory dir;
  fs::create_directory("docs");
  WriteFile("docs/doc.rtf", Old);
  WriteFile("docs/other.txt", "not the library's");
  std::string name = std::string("docs/") + c.name;
  std::string text(c.textSize, 'w');
  ChildOutcome save;
  {
    DirectoryFlags flags("docs", c.flag);
    if (!flags.why().empty()) GTEST_SKIP() << "the directory's flags cannot be set here (chattr): " << flags.why();
    save = RunInChild([&] {
      Doc = TDocument{};
      Next = TSettings{};
      if (c.opened) {
        Open(name.c_str(), 0, 0, 0, 0, 0);
        if (!Doc.Active) _exit(9);
      } else {
        Create(name.c_str(), 0, 0, 0, 0);
      }
      WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, "Arial", text.c_str());
      Save();
    });
  }
  ASSERT_TRUE(save.exited);
  std::set<std::string> names;
  for (const auto &entry : fs::directory_iterator("docs")) names.insert(entry.path().filename().string());
  std::set<std::string> expected{"doc.rtf", "other.txt"};
  if (c.saved) {
    EXPECT_EQ(save.code, 0) << save.stderrText;
    expected.insert(c.name);
    EXPECT_NE(ReadFile(name).find(text), std::string::npos);
  } else {
    EXPECT_EQ(save.code, 5);
    EXPECT_TRUE(IsFatalLine(save.stderrText, 5)) << save.stderrText;
  }
  EXPECT_EQ(names, expected);
  EXPECT_EQ(ReadFile("docs/doc.rtf"), Old);
  EXPECT_EQ(ReadFile("docs/other.txt"), "not the library's");
}

INSTANTIATE_TEST_SUITE_P(
    Saves, FlaggedDirectory,
    ::testing::Values(FlaggedCase{"AppendOnlyNewDocument", FS_APPEND_FL, "doc.rtf", false, 100, false},
                      FlaggedCase{"AppendOnlySpooledNewDocument", FS_APPEND_FL, "doc.rtf", false, 3 << 20, false},
                      FlaggedCase{"AppendOnlyMerge", FS_APPEND_FL, "doc.rtf", true, 100, false},
                      FlaggedCase{"AppendOnlyNewName", FS_APPEND_FL, "new.rtf", false, 100, true},
                      FlaggedCase{"AppendOnlySpooledNewName", FS_APPEND_FL, "new.rtf", false, 3 << 20, true},
                      FlaggedCase{"ImmutableNewDocument", FS_IMMUTABLE_FL, "doc.rtf", false, 100, false},
                      FlaggedCase{"ImmutableMerge", FS_IMMUTABLE_FL, "doc.rtf", true, 100, false},
                      FlaggedCase{"ImmutableNewName", FS_IMMUTABLE_FL, "new.rtf", false, 100, false}),
    [](const auto &info) { return std::string(info.param.what); });

// Names of things that are not regular files, where the library reads a
// file: a pipe would block the host forever and a device may never end.
// Each counts as a file that cannot be opened, like a directory: a picture
// is then error 5, an opened document a quiet failure of Open.
struct NotAFileCase {
  const char *what;
  std::function<void()> calls;
  int exitCode;
};

void PrintTo(const NotAFileCase &c, std::ostream *out) { *out << c.what; }

class NotARegularFile : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(NotARegularFile, IsNotReadAsAFile) {
  const NotAFileCase &c = GetParam();
  ScratchDirectory dir;
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  WriteFile("doc.rtf", Old);
  ChildOutcome run = RunInChild([&] {
    // A blocked or endless read ends the child instead of the test, before
    // it fills the disk.
    alarm(5);
    rlimit size{rlim_t{16} << 20, rlim_t{16} << 20};
    setrlimit(RLIMIT_FSIZE, &size);
    signal(SIGXFSZ, SIG_IGN);
    Doc = TDocument{};
    Next = TSettings{};
    c.calls();
  });
  ASSERT_TRUE(run.exited) << "ended by signal " << run.code;
  EXPECT_EQ(run.code, c.exitCode);
  if (c.exitCode != 0) {
    EXPECT_TRUE(IsFatalLine(run.stderrText, c.exitCode)) << run.stderrText;
  }
  EXPECT_EQ(ReadFile("doc.rtf"), Old);
  EXPECT_EQ(fs::status("pipe").type(), fs::file_type::fifo);
  EXPECT_EQ(ScratchFilesIn("."), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, NotARegularFile,
                         ::testing::Values(NotAFileCase{"PictureIsAPipe",
                                                       [] {
                                                         Create("doc.rtf", 0, 0, 0, 0);
                                                         WriteImage(0, 0, 1, 1, "pipe", 2);
                                                         Save();
                                                       },
                                                       5},
                                           NotAFileCase{"PictureIsAnEndlessDevice",
                                                       [] {
                                                         Create("doc.rtf", 0, 0, 0, 0);
                                                         WriteImage(0, 0, 1, 1, "/dev/zero", 2);
                                                         Save();
                                                       },
                                                       5},
                                           NotAFileCase{"OpenedDocumentIsAPipe",
                                                       [] {
                                                         Create("doc.rtf", 0, 0, 0, 0);
                                                         Open("pipe", 0, 0, 0, 0, 1);
                                                         Save();  // no document is active
                                                       },
                                                       0}),
                         [](const auto &info) { return std::string(info.param.what); });

// A picture file that may only be read is embedded like any other.
TEST(Pictures, ReadOnlyFileIsEmbeddedAsUsual) {
  ScratchDirectory dir;
  WriteFile("logo.png", std::string("\x89PNG", 4));
  ASSERT_EQ(chmod("logo.png", 0444), 0);
  fs::create_directory("locked");
  WriteFile("locked/logo.png", std::string("\x01\xFE", 2));
  ASSERT_EQ(chmod("locked/logo.png", 0400), 0);
  ASSERT_EQ(chmod("locked", 0555), 0);
  Doc = TDocument{};
  Next = TSettings{};
  Create("doc.rtf", 0, 0, 0, 0);
  WriteImage(0, 0, 10, 10, "logo.png", 2);
  WriteImage(0, 0, 10, 10, "locked/logo.png", 2);
  Save();
  std::string head = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright10\\shpbottom10{\\sp{\\sn fLine}{\\sv 0}}"
                     "{\\sp{\\sn fillType}{\\sv 3}}{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip\r\n";
  EXPECT_TRUE(SameBytes(ReadFile("doc.rtf"), "{\\rtf1\\ansicpg1251\r\n\\margl0\\margr0\\margt0\\margb0\r\n" + head +
                                                 "89504E47}}}}}\r\n" + head + "01FE}}}}}\r\n}\r\n"));
  chmod("locked", 0755);
}

// What a replaced document keeps of the file it was.
struct Kept {
  struct stat st;
  std::string user;  // the user.origin attribute
  std::string acl;   // the access ACL, as the kernel keeps it
};

std::string Attribute(const char *path, const char *name) {
  char value[256];
  ssize_t n = getxattr(path, name, value, sizeof value);
  return n < 0 ? std::string("(none: ") + std::strerror(errno) + ")" : std::string(value, static_cast<std::size_t>(n));
}

Kept What(const char *path) {
  Kept kept;
  EXPECT_EQ(stat(path, &kept.st), 0);
  kept.user = Attribute(path, "user.origin");
  kept.acl = Attribute(path, "system.posix_acl_access");
  return kept;
}

// An access ACL in the kernel's form: the owner rw, user 4242 r, the owning
// group r, mask r, others nothing.
std::string AccessAcl() {
  std::string acl;
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);  // version
  const std::uint32_t entries[][3] = {{0x01, 6, 0xFFFFFFFF}, {0x02, 4, 4242}, {0x04, 4, 0xFFFFFFFF},
                                      {0x10, 4, 0xFFFFFFFF}, {0x20, 0, 0xFFFFFFFF}};
  for (const auto &e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return acl;
}

class Saved : public ::testing::Test {
 protected:
  void SetUp() override { Doc = TDocument{}; Next = TSettings{}; }
  ScratchDirectory dir;
};

// A service running as root saves a user's document: it stays the user's,
// with its group, its mode, its extended attributes and its ACL, through a
// new document and through a merge.
TEST_F(Saved, DocumentKeepsOwnerGroupAttributesAndAcl) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user takes root";
  WriteFile("doc.rtf", Old);
  ASSERT_EQ(chown("doc.rtf", 4242, 4343), 0);
  ASSERT_EQ(chmod("doc.rtf", 0640), 0);
  if (setxattr("doc.rtf", "user.origin", "scanner 7", 9, 0) != 0) GTEST_SKIP() << "no user. attributes here: " << std::strerror(errno);
  std::string acl = AccessAcl();
  bool acls = setxattr("doc.rtf", "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  Kept before = What("doc.rtf");
  for (int merge = 0; merge < 2; ++merge) {
    if (merge) {
      Open("doc.rtf", 0, 0, 0, 0, 1);
    } else {
      Create("doc.rtf", 0, 0, 0, 0);
      WritePage();
    }
    Save();
    Kept after = What("doc.rtf");
    EXPECT_NE(after.st.st_ino, before.st.st_ino) << "not a new file";
    EXPECT_EQ(after.st.st_uid, 4242u);
    EXPECT_EQ(after.st.st_gid, 4343u);
    EXPECT_EQ(after.st.st_mode & 07777, before.st.st_mode & 07777);
    EXPECT_EQ(after.user, "scanner 7");
    if (acls) {
      EXPECT_EQ(after.acl, before.acl);
    }
    before.st.st_ino = after.st.st_ino;
  }
  if (!acls) GTEST_SKIP() << "ACLs are not supported here; the rest held";
}

// A symbolic link to a file that does not exist yet, even through a second
// link: the file is created where the links point, and they stay links.
TEST_F(Saved, DanglingLinkCreatesTheFileItPointsTo) {
  fs::create_directory("real");
  fs::create_symlink("real/doc.rtf", "inner.rtf");
  fs::create_symlink("inner.rtf", "outer.rtf");
  Create("outer.rtf", 0, 0, 0, 0);
  WritePage();
  Save();
  EXPECT_TRUE(fs::is_symlink("outer.rtf"));
  EXPECT_TRUE(fs::is_symlink("inner.rtf"));
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status("real/doc.rtf")));
  EXPECT_EQ(ReadFile("real/doc.rtf"), "{\\rtf1\\ansicpg1251\r\n\\margl0\\margr0\\margt0\\margb0\r\n\\page\r\n}\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("real"), fs::directory_iterator()), 1);
}

// A document with another hard link, such as a snapshot: the document's
// name gets the new file, and the other name keeps the old content.
TEST_F(Saved, HardLinkedDocumentLeavesTheOtherNameAlone) {
  WriteFile("doc.rtf", Old);
  ASSERT_EQ(link("doc.rtf", "snapshot.rtf"), 0);
  Create("doc.rtf", 0, 0, 0, 0);
  WritePage();
  Save();
  EXPECT_EQ(ReadFile("snapshot.rtf"), Old);
  EXPECT_EQ(ReadFile("doc.rtf"), "{\\rtf1\\ansicpg1251\r\n\\margl0\\margr0\\margt0\\margb0\r\n\\page\r\n}\r\n");
  struct stat st;
  ASSERT_EQ(stat("snapshot.rtf", &st), 0);
  EXPECT_EQ(st.st_nlink, 1u);
}

// While the items are written, and at every step of the save, the spool and
// the new document have no name: only the old document is to be seen.
TEST_F(Saved, ScratchFilesHaveNoName) {
  WriteFile("doc.rtf", Old);
  Create("doc.rtf", 0, 0, 0, 0);
  std::string text(300000, 'n');
  for (int i = 0; i < 10; ++i) WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, "Arial", text.c_str());
  ASSERT_GT(Doc.Items.Spooled, 0u);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadFile("doc.rtf"), Old);
  Save();
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  EXPECT_NE(ReadFile("doc.rtf"), Old);
}

}  // namespace
}  // namespace vandrix::test
