// The document's protection as it is at the Save: its mode, owner, ACL and
// whether it may be written are the file's at that moment, whenever the
// items began to spool; another user who saves it leaves its owner what it
// had. As root, with children that take on users that own nothing here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "exports.h"
#include "support/child.h"
#include "support/files.h"
#include "vandrix.h"

namespace vandrix::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Root = 0, Alice = 61001, Bob = 61002, Carol = 61003;
gid_t GroupOf(uid_t user) { return user == Root ? 0 : user + 1000; }

const char *const Old = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\r\nold\\par\r\n}\r\n";
const std::string Marker = "marker of the new text";

// An access ACL in the kernel's form, from {tag, perm, id} entries in the
// kernel's order.
constexpr std::uint32_t NoId = 0xFFFFFFFF;
std::string Acl(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
  std::string acl;
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (const auto &e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return acl;
}
constexpr std::uint32_t UserObj = 1, User = 2, GroupObj = 4, Group = 8, Mask = 0x10, Other = 0x20;

std::string AclOf(const char *path) {
  char value[512];
  ssize_t n = getxattr(path, "system.posix_acl_access", value, sizeof value);
  return n < 0 ? std::string("(none: ") + std::strerror(errno) + ")" : std::string(value, static_cast<std::size_t>(n));
}

// Takes on `user`'s ids for good, or, with `keepRoot`, as the real and
// effective ids with root's kept as the saved ones, to act as root again
// for a moment (AsRoot).
void BecomeUser(uid_t user, bool keepRoot) {
  if (user == Root) return;
  gid_t group = GroupOf(user);
  uid_t saved = keepRoot ? Root : user;
  if (setgroups(1, &group) != 0 || setresgid(group, group, keepRoot ? 0 : group) != 0 ||
      setresuid(user, user, saved) != 0)
    _exit(90);
}

void AsRoot(const std::function<void()> &act) {
  uid_t user = geteuid();
  if (user != Root && seteuid(Root) != 0) _exit(91);
  act();
  if (user != Root && seteuid(user) != 0) _exit(92);
}

void WriteDocument(uid_t owner, mode_t mode, const std::string &acl = "") {
  WriteFile("doc.rtf", Old);
  if (chown("doc.rtf", owner, GroupOf(owner)) != 0 || chmod("doc.rtf", mode) != 0) _exit(93);
  if (!acl.empty() && setxattr("doc.rtf", "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) _exit(77);
}

// The three ways to a Save: a new document whose items went to the spool
// (past 1 MiB), which becomes the document; a new one without a spool; an
// opened one, merged.
enum class Path { Spooled, Small, Opened };

void Items(Path path) {
  if (path == Path::Opened) {
    Open("doc.rtf", 0, 0, 0, 0, 1);
    if (!Doc.Active) _exit(94);
  } else {
    Create("doc.rtf", 0, 0, 0, 0);
  }
  if (path == Path::Spooled) {
    std::string text(700000, 's');
    for (int i = 0; i < 2; ++i) WriteText(0, 0, 0, 0, 0, 1, 0, 0, 0, 10, 10, "Arial", text.c_str());
  }
  // The list that has filled its buffer goes to the spool before this item.
  WriteText(0, 0, 0, 0, 0, 1, 0, 0, 0, 10, 10, "Arial", Marker.c_str());
  if (path == Path::Spooled && Doc.Items.Spooled == 0) _exit(95);
}

bool IsNew(const std::string &bytes) { return bytes != Old && bytes.find(Marker) != std::string::npos; }

// Whether `user` may open the document for reading and writing, and
// reads the new document there.
bool ReadsAndWrites(uid_t user) {
  ChildOutcome run = RunInChild([&] {
    BecomeUser(user, false);
    int fd = open("doc.rtf", O_RDWR);
    if (fd < 0) _exit(errno == EACCES ? 3 : 4);
    close(fd);
    _exit(IsNew(ReadFile("doc.rtf")) ? 0 : 5);
  });
  return run.exited && run.code == 0;
}

bool Reads(uid_t user) {
  ChildOutcome run = RunInChild([&] {
    BecomeUser(user, false);
    int fd = open("doc.rtf", O_RDONLY);
    _exit(fd < 0 ? 3 : 0);
  });
  return run.exited && run.code == 0;
}

int SetImmutable(const char *path, bool on) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return errno;
  int flags = 0;
  int error = ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 ? errno : 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  if (error == 0 && ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) error = errno;
  close(fd);
  return error;
}

struct ProtectionCase {
  const char *what;
  Path path;
  std::function<void()> before;     // the document at Create or Open, made as root
  uid_t saver;                      // who saves it
  std::function<void()> meanwhile;  // as root, after the items, before the Save
  bool withoutProc;                 // /proc is an empty tmpfs for the saver
  int exitCode;                     // 0, or the error that the Save ends with
  std::function<void(std::string &problems)> check;  // the document after it
};

void PrintTo(const ProtectionCase &c, std::ostream *out) { *out << c.what; }

struct FileState {
  std::string bytes;
  struct stat st;
  bool operator==(const FileState &o) const {
    return bytes == o.bytes && st.st_ino == o.st.st_ino && st.st_mode == o.st.st_mode && st.st_uid == o.st.st_uid &&
           st.st_gid == o.st.st_gid;
  }
};

// Every file in the directory but the document.
std::map<std::string, FileState> Others() {
  std::map<std::string, FileState> files;
  for (const auto &entry : fs::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (name == "doc.rtf") continue;
    FileState state;
    lstat(name.c_str(), &state.st);
    if (S_ISREG(state.st.st_mode)) state.bytes = ReadFile(name);
    files[name] = state;
  }
  return files;
}

class Protection : public ::testing::TestWithParam<ProtectionCase> {};

TEST_P(Protection, IsTheDocumentsAtTheSave) {
  if (geteuid() != 0) GTEST_SKIP() << "other users' files and a private /proc take root";
  const ProtectionCase &c = GetParam();
  ScratchDirectory dir;
  // An immutable document could not be removed with the directory.
  struct Mutable {
    ~Mutable() { SetImmutable("doc.rtf", false); }
  } mutableAtTheEnd;
  ASSERT_EQ(chmod(".", 0777), 0);  // a directory that every user here may write
  WriteFile("bystander.txt", "not the document");
  ChildOutcome setup = RunInChild([&] { c.before(); });
  ASSERT_TRUE(setup.exited);
  if (setup.code == 77) GTEST_SKIP() << "no ACLs on this file system";
  ASSERT_EQ(setup.code, 0);
  auto others = Others();
  ChildOutcome save = RunInChild([&] {
    if (c.withoutProc) {
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("none", "/proc", "tmpfs", 0, nullptr) != 0 || access("/proc/self", F_OK) == 0)
        _exit(77);
    }
    BecomeUser(c.saver, true);
    Doc = TDocument{};
    Next = TSettings{};
    Items(c.path);
    AsRoot(c.meanwhile);
    Save();
  });
  ASSERT_TRUE(save.exited) << "signal " << save.code;
  if (save.code == 77) GTEST_SKIP() << "cannot set this up here (a private /proc, ACLs, immutable files)";
  EXPECT_EQ(save.code, c.exitCode) << save.stderrText;
  if (c.exitCode != 0) {
    EXPECT_TRUE(IsFatalLine(save.stderrText, c.exitCode)) << save.stderrText;
  } else {
    EXPECT_EQ(save.stderrText, "");
  }
  std::string problems;
  c.check(problems);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(ScratchFilesIn("."), "");
  EXPECT_TRUE(Others() == others) << "another file changed";
}

// The document's state, as the case expects it.
void Expect(std::string &problems, bool isNew, mode_t mode, uid_t owner, gid_t group, const std::string &acl) {
  struct stat st;
  if (lstat("doc.rtf", &st) != 0) {
    problems += "no document\n";
    return;
  }
  std::string bytes = ReadFile("doc.rtf");
  if (isNew && !IsNew(bytes)) problems += "not the new document\n";
  if (!isNew && bytes != Old) problems += "the old document changed\n";
  if ((st.st_mode & 07777) != mode) problems += "mode " + std::to_string(st.st_mode & 07777) + "\n";
  if (st.st_uid != owner || st.st_gid != group)
    problems += "owner " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + "\n";
  if (AclOf("doc.rtf") != acl) problems += "ACL " + std::to_string(AclOf("doc.rtf").size()) + " bytes, not as expected\n";
}

const std::string NoAcl = "(none: " + std::string(std::strerror(ENODATA)) + ")";

// Bob's document with an ACL that keeps the owning group out and lets
// Carol write.
const std::string BobsAcl = Acl({{UserObj, 6, NoId}, {User, 6, Carol}, {GroupObj, 0, NoId}, {Mask, 6, NoId}, {Other, 0, NoId}});
// Alice's private document, which an entry lets Bob write.
const std::string AlicesAcl = Acl({{UserObj, 6, NoId}, {User, 6, Bob}, {GroupObj, 0, NoId}, {Mask, 6, NoId}, {Other, 0, NoId}});
// The same once Bob has saved it: his, and Alice keeps her bits by an
// entry of her own, her group its none.
const std::string AlicesAclSavedByBob =
    Acl({{UserObj, 6, NoId}, {User, 6, Alice}, {User, 6, Bob}, {GroupObj, 0, NoId}, {Group, 0, GroupOf(Alice)},
         {Mask, 6, NoId}, {Other, 0, NoId}});

void Nothing() {}

std::vector<ProtectionCase> Cases() {
  std::vector<ProtectionCase> cases = {
      {"MadePrivateAfterTheSpool", Path::Spooled, [] { WriteDocument(Bob, 0644); }, Bob,
       [] { chmod("doc.rtf", 0600); }, false, 0,
       [](std::string &p) { Expect(p, true, 0600, Bob, GroupOf(Bob), NoAcl); }},
      {"MadeReadOnlyAfterTheSpool", Path::Spooled, [] { WriteDocument(Bob, 0644); }, Bob,
       [] { chmod("doc.rtf", 0444); }, false, 5,
       [](std::string &p) { Expect(p, false, 0444, Bob, GroupOf(Bob), NoAcl); }},
      {"MadeImmutableAfterTheSpool", Path::Spooled, [] { WriteDocument(Root, 0644); }, Root,
       [] {
         if (SetImmutable("doc.rtf", true) != 0) _exit(77);
       },
       false, 5, [](std::string &p) { Expect(p, false, 0644, Root, 0, NoAcl); }},
      {"CreatedByAnotherUserAfterTheSpool", Path::Spooled, Nothing, Bob, [] { WriteDocument(Carol, 0644); }, false, 5,
       [](std::string &p) { Expect(p, false, 0644, Carol, GroupOf(Carol), NoAcl); }},
      // Carol's file that anyone may write: Bob's new file keeps her
      // access, and her group's, by entries of their own.
      {"CreatedWritableByAnotherUserAfterTheSpool", Path::Spooled, Nothing, Bob, [] { WriteDocument(Carol, 0666); },
       false, 0, [](std::string &p) {
         Expect(p, true, 0666, Bob, GroupOf(Bob),
                Acl({{UserObj, 6, NoId}, {User, 6, Carol}, {GroupObj, 6, NoId}, {Group, 6, GroupOf(Carol)},
                     {Mask, 6, NoId}, {Other, 6, NoId}}));
         if (!ReadsAndWrites(Carol)) p += "Carol cannot read and write her file\n";
       }},
      // Bob may write Alice's document but not read it: its attributes
      // cannot be read without opening it for writing, which others would
      // see; it is not replaced.
      {"WritableButNotReadableByTheSaver", Path::Small, [] { WriteDocument(Alice, 0622); }, Bob, Nothing, false, 5,
       [](std::string &p) { Expect(p, false, 0622, Alice, GroupOf(Alice), NoAcl); }},
      // A directory whose default ACL lets Carol in: the new file takes
      // the document's protection, which has no ACL, not the directory's.
      {"DirectorysDefaultAclGivesWayToTheDocuments", Path::Spooled,
       [] {
         std::string acl = Acl({{UserObj, 7, NoId}, {User, 6, Carol}, {GroupObj, 5, NoId}, {Mask, 7, NoId}, {Other, 5, NoId}});
         if (setxattr(".", "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) _exit(77);
         WriteDocument(Bob, 0640);
         if (removexattr("doc.rtf", "system.posix_acl_access") != 0) _exit(96);  // the one it inherited
       },
       Bob, [] { chmod("doc.rtf", 0600); }, false, 0,
       [](std::string &p) {
         Expect(p, true, 0600, Bob, GroupOf(Bob), NoAcl);
         if (Reads(Carol)) p += "Carol may read it\n";
       }}};
  const std::pair<const char *, Path> paths[] = {{"Spooled", Path::Spooled}, {"Small", Path::Small}, {"Opened", Path::Opened}};
  static std::vector<std::string> names;  // the cases' names live as long as the cases
  names.reserve(6);
  for (const auto &[name, path] : paths) {
    names.push_back(std::string("AclKeptWithoutProc") + name);
    cases.push_back({names.back().c_str(), path, [] { WriteDocument(Bob, 0660, BobsAcl); }, Bob, Nothing, true, 0,
                     [](std::string &p) {
                       Expect(p, true, 0660, Bob, GroupOf(Bob), BobsAcl);
                       if (!ReadsAndWrites(Carol)) p += "Carol lost her entry\n";
                     }});
    names.push_back(std::string("OwnerKeepsAccessWhenAnotherUserSaves") + name);
    cases.push_back({names.back().c_str(), path, [] { WriteDocument(Alice, 0600, AlicesAcl); }, Bob, Nothing, false, 0,
                     [](std::string &p) {
                       Expect(p, true, 0660, Bob, GroupOf(Bob), AlicesAclSavedByBob);
                       if (!ReadsAndWrites(Alice)) p += "Alice cannot read and write her document\n";
                       if (Reads(Carol)) p += "Carol may read it\n";
                     }});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Saves, Protection, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.what); });

bool Succeeds(const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// On a file system without ACLs the old owner's access cannot be kept by
// an entry: another user's save is refused with 5 and the document is
// untouched; the owner's own save goes on. On a btrfs image mounted
// without ACLs (noacl), in a mount namespace of the child's own.
struct WithoutAclsCase {
  const char *what;
  uid_t saver;
  int exitCode;
};

void PrintTo(const WithoutAclsCase &c, std::ostream *out) { *out << c.what; }

class WithoutAcls : public ::testing::TestWithParam<WithoutAclsCase> {};

TEST_P(WithoutAcls, AnotherUsersSaveIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting an image takes root";
  const WithoutAclsCase &c = GetParam();
  ScratchDirectory dir;
  ASSERT_EQ(chmod(".", 0755), 0);  // the way to the image's directory
  if (!Succeeds("command -v mkfs.btrfs")) GTEST_SKIP() << "mkfs.btrfs is not installed";
  if (!Succeeds("truncate -s 128M fs.img && mkfs.btrfs -q fs.img")) GTEST_SKIP() << "mkfs.btrfs failed";
  fs::create_directory("mnt");
  ChildOutcome inNamespace = RunInChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        !Succeeds("mount -o loop,noacl fs.img mnt"))
      _exit(77);
    if (chmod("mnt", 0777) != 0 || chdir("mnt") != 0) _exit(78);
    WriteDocument(Alice, 0666);  // Bob may write it, and so may anyone
    WriteFile("bystander.txt", "not the document");
    std::string acl = Acl({{UserObj, 6, NoId}, {User, 6, Bob}, {GroupObj, 6, NoId}, {Mask, 6, NoId}, {Other, 6, NoId}});
    if (setxattr("doc.rtf", "system.posix_acl_access", acl.data(), acl.size(), 0) == 0) _exit(79);  // it has ACLs
    auto others = Others();
    ChildOutcome save = RunInChild([&] {
      BecomeUser(c.saver, false);
      Doc = TDocument{};
      Next = TSettings{};
      Items(Path::Small);
      Save();
    });
    std::string problems;
    if (!save.exited || save.code != c.exitCode || (c.exitCode != 0 && !IsFatalLine(save.stderrText, c.exitCode)))
      problems += "save ended with " + std::to_string(save.code) + ": " + save.stderrText + "\n";
    if (c.exitCode != 0) {
      Expect(problems, false, 0666, Alice, GroupOf(Alice), "(none: " + std::string(std::strerror(EOPNOTSUPP)) + ")");
    } else {
      Expect(problems, true, 0666, Alice, GroupOf(Alice), "(none: " + std::string(std::strerror(EOPNOTSUPP)) + ")");
    }
    if (!ScratchFilesIn(".").empty()) problems += "scratch files left: " + ScratchFilesIn(".") + "\n";
    if (!(Others() == others)) problems += "another file changed\n";
    std::fprintf(stderr, "%s", problems.c_str());
    _exit(problems.empty() ? 0 : 1);
  });
  ASSERT_TRUE(inNamespace.exited);
  if (inNamespace.code == 77) GTEST_SKIP() << "a btrfs image cannot be mounted here without ACLs";
  EXPECT_EQ(inNamespace.code, 0) << inNamespace.stderrText;
}

INSTANTIATE_TEST_SUITE_P(Saves, WithoutAcls,
                         ::testing::Values(WithoutAclsCase{"AnotherUserSaves", Bob, 5},
                                           WithoutAclsCase{"TheOwnerSaves", Alice, 0}),
                         [](const auto &info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vandrix::test
