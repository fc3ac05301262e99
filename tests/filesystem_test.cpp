// Saves on real file systems that refuse them, or that hold unusual files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "document/state.h"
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
      Doc = TRTF{};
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
    Doc = TRTF{};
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
  Doc = TRTF{};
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

}  // namespace
}  // namespace vandrix::test
