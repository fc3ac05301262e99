// Saves of a large opened document whose file system shares blocks between
// files: the line ends that put the old text at its place within a block,
// and when they are worth it; on ext4 and tmpfs, which share none, the
// bytes exactly as without sharing; on XFS and btrfs images made and
// mounted here, the same bytes but for fewer than a block of line ends
// after the colour table, and the old text on the old file's own blocks;
// over 100 saves, line ends that stay a small part of the document.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "exports.h"
#include "support/child.h"
#include "support/files.h"
#include "vandrix.h"
#include "writer/merge.h"

namespace vandrix::test {
namespace {

namespace fs = std::filesystem;

struct PaddingCase {
  std::int64_t oldAt, newAt, block, padding;
};

TEST(LineEndPadding, PutsTheOldByteAtItsPlaceInABlock) {
  const PaddingCase cases[] = {
      {0, 0, 4096, 0},                // nothing inserted before the old byte
      {174, 174 + 23, 4096, 4073},    // one colour entry
      {174, 174 + 4096, 4096, 0},     // a whole block inserted
      {174, 174 + 4097, 4096, 4095},  // one byte past a block: the most
      {100, 101, 4096, 4095},
      {5000, 5100, 512, 412},
      {std::int64_t{1} << 40, (std::int64_t{1} << 40) + 3, 65536, 65533},
  };
  for (const PaddingCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.oldAt) + " -> " + std::to_string(c.newAt) + " in blocks of " + std::to_string(c.block));
    std::int64_t padding = LineEndPadding(c.oldAt, c.newAt, c.block);
    EXPECT_EQ(padding, c.padding);
    EXPECT_EQ((c.newAt + padding - c.oldAt) % c.block, 0);
  }
}

struct WorthCase {
  std::int64_t padding, already, size;
  bool worth;
};

TEST(PaddingWorthIt, AllowsAThousandthASaveAndLessThanOnePercentInAll) {
  constexpr std::int64_t MiB = std::int64_t{1} << 20;
  const WorthCase cases[] = {
      {0, 0, 1 * MiB, true},                 // no line ends: always
      {0, 1 * MiB, 1 * MiB, true},           // however many are there
      {4095, 2, 4 * MiB, true},              // the most of a 4096-byte block, from 4 MiB on
      {4095, 2, 4095 * 1024, true},          // from 4095 KiB on, to be exact
      {4095, 2, 4095 * 1024 - 1, false},     // a byte short of it
      {4073, 0, 2 * MiB, false},             // one colour entry's in 2 MiB
      {2048, 0, 2 * MiB, true},              // the most in 2 MiB
      {2049, 0, 2 * MiB, false},
      {4000, 32768 - 4000, 4 * MiB, true},   // up to 1/128 at the place in all
      {4000, 32768 - 3999, 4 * MiB, false},  // one past it
      {65535, 0, 64 * MiB, true},            // a 64 KiB block from 64 MiB on
      {65535, 0, 63 * MiB, false},
  };
  for (const WorthCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.padding) + " line ends, " + std::to_string(c.already) + " there, in " +
                 std::to_string(c.size));
    EXPECT_EQ(PaddingWorthIt(c.padding, c.already, c.size), c.worth);
  }
}

// The old document: a header with both tables, paragraphs (4 MiB of them,
// where a colour entry's line ends are worth it, unless told), the closing
// brace. Its short form, without the paragraphs, is never shared.
const std::string Head =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n{\\colortbl;\\red0\\green0\\blue0;}\r\n"
    "\\margl1134\\margr1134\\margt1134\\margb1134\r\n";
const std::string Tail = "}\r\n";
const char *const FirstParagraph = "{\\pard Paragraph 0 ";

std::string OldText(std::size_t size = std::size_t{4} << 20) {
  std::string text;
  for (long i = 0; text.size() < size; ++i)
    text += "{\\pard Paragraph " + std::to_string(i) + " of the old text\\par}\r\n";
  return text;
}

struct SaveCase {
  const char *what;
  std::function<void()> adds;  // between Open and Save
  bool padded;                 // something is inserted before the old text
};

void PrintTo(const SaveCase &c, std::ostream *out) { *out << c.what; }

void AddBox(uint16_t colour) {
  WriteText(0, 1, 0, 0, 12, colour, 0, 1000, 1000, 4000, 600, "Arial", "Added box");
}

const SaveCase Cases[] = {
    // The colour entry goes before the old text, the box after it.
    {"ColourAndBox", [] { AddBox(GetColorID(0, 128, 1)); }, true},
    // A font entry and a colour entry before it: the line ends follow the
    // colour entry, the last insertion before the old text.
    {"FontColourAndBox",
     [] { WriteText(0, 0, 0, 0, 12, GetColorID(0, 128, 1), 0, 1000, 1000, 4000, 600, "Vandrix Sans", "Added box"); },
     true},
    // Black is in the table: only the box, after the old text.
    {"BoxOnly", [] { AddBox(GetColorID(0, 0, 0)); }, false},
    {"Nothing", [] {}, false},
};

// Opens `doc`, makes the case's calls and saves it; what it then holds.
std::string Merged(const fs::path &doc, const SaveCase &c) {
  Open(doc.c_str(), 0, 0, 0, 0, 0);
  c.adds();
  Save();
  return ReadFile(doc);
}

// What the save of the whole document writes without sharing: that of the
// short form, in `dir`, with the old text put back in its place.
std::string WithoutSharing(const fs::path &dir, const SaveCase &c, const std::string &text) {
  fs::path shortForm = dir / "short.rtf";
  WriteFile(shortForm, Head + Tail);
  std::string saved = Merged(shortForm, c);
  fs::remove(shortForm);
  std::size_t margins = saved.find("\\margb1134\r\n");
  if (margins == std::string::npos) return "";
  return saved.insert(margins + 12, text);
}

// Whether the file system at `path` shares no blocks between files: ext4
// (the magic of ext2 and ext3 too) or tmpfs.
bool SharesNoBlocks(const fs::path &path) {
  struct statfs st;
  return statfs(path.c_str(), &st) == 0 && (st.f_type == 0xEF53 || st.f_type == 0x01021994);
}

class NoSharing : public ::testing::TestWithParam<std::tuple<const char *, SaveCase>> {};

// Where blocks cannot be shared, the save is what it always was: no line
// end added, whatever the size.
TEST_P(NoSharing, WritesTheSameBytesAsBefore) {
  fs::path base = std::get<0>(GetParam());
  const SaveCase &c = std::get<1>(GetParam());
  if (base.empty()) base = fs::temp_directory_path();
  if (!fs::is_directory(base)) GTEST_SKIP() << base << " does not exist here";
  if (!SharesNoBlocks(base)) GTEST_SKIP() << base << " is neither ext4 nor tmpfs: it may share blocks";
  std::string pattern = (base / "vandrix-share-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
  fs::path dir = pattern;
  std::string text = OldText(std::size_t{2} << 20);
  std::string expected = WithoutSharing(dir, c, text);
  WriteFile(dir / "doc.rtf", Head + text + Tail);
  std::string saved = Merged(dir / "doc.rtf", c);
  EXPECT_TRUE(SameBytes(saved, expected));
  EXPECT_EQ(ScratchFilesIn(dir), "");
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Places, NoSharing,
                         ::testing::Combine(::testing::Values("", "/dev/shm"), ::testing::ValuesIn(Cases)),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param)[0] ? "DevShm" : "TemporaryDirectory") + "_" +
                                  std::get<1>(info.param).what;
                         });

// The physical place of the byte at `offset` of `file`, and whether its
// extent is shared; `found` is false where FIEMAP maps nothing there.
struct TPlaced {
  bool found = false;
  std::uint64_t physical = 0;
  bool shared = false;
};

TPlaced PlaceOf(const fs::path &file, std::uint64_t offset) {
  TPlaced placed;
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return placed;
  std::vector<std::uint64_t> room((sizeof(fiemap) + sizeof(fiemap_extent)) / sizeof(std::uint64_t) + 1);
  auto *map = reinterpret_cast<fiemap *>(room.data());
  map->fm_start = offset;
  map->fm_length = 1;
  map->fm_flags = FIEMAP_FLAG_SYNC;
  map->fm_extent_count = 1;
  if (ioctl(fd, FS_IOC_FIEMAP, map) == 0 && map->fm_mapped_extents == 1) {
    const fiemap_extent &e = map->fm_extents[0];
    placed = {true, e.fe_physical + (offset - e.fe_logical), (e.fe_flags & FIEMAP_EXTENT_SHARED) != 0};
  }
  close(fd);
  return placed;
}

// What is wrong with `saved`, the document `old` saved where blocks are
// shared, beside `expected`, the same save without sharing; `kept` is a
// second name of the old file, which keeps its blocks. Empty when nothing.
std::string SharingProblems(const std::string &old, const std::string &saved, const std::string &expected,
                            const fs::path &kept, const fs::path &doc, bool padded) {
  struct stat st;
  if (stat(doc.c_str(), &st) != 0) return "the document is gone\n";
  auto block = static_cast<std::int64_t>(st.st_blksize);
  if (ReadFile(kept) != old) return "the old file changed\n";
  if (saved.size() < expected.size()) return "shorter than without sharing\n";
  std::size_t padding = saved.size() - expected.size();
  std::size_t at = 0;
  while (at < expected.size() && saved[at] == expected[at]) ++at;
  std::string problems;
  if (static_cast<std::int64_t>(padding) >= block) problems += "a block or more of line ends\n";
  if (padded != (padding > 0)) problems += std::to_string(padding) + " line ends added\n";
  if (saved.compare(0, at, expected, 0, at) != 0 || saved.compare(at + padding, std::string::npos, expected, at) != 0)
    problems += "other than line ends added\n";
  if (saved.find_first_not_of("\r\n", at) < at + padding) problems += "the padding is not line ends alone\n";
  // After the colour table's "}" and the line end that follows it: the
  // place of the longest run of old bytes in each case here.
  std::size_t table = saved.rfind("{\\colortbl", at);
  if (padding > 0 && (table == std::string::npos || at < 3 || saved.find('}', table) != at - 3 ||
                      saved.compare(at - 2, 2, "\r\n") != 0))
    problems += "the padding is not after the colour table and its line end\n";
  // The old text at the same place within a block, and its whole blocks
  // those of the old file.
  std::int64_t from = static_cast<std::int64_t>(Head.size());
  std::int64_t shift = static_cast<std::int64_t>(saved.find(FirstParagraph)) - from;
  if (shift % block != 0) return problems + "the old text moved by " + std::to_string(shift) + "\n";
  std::int64_t end = static_cast<std::int64_t>(old.size() - Tail.size());
  long blocks = 0, unshared = 0;
  for (std::int64_t o = (from + block - 1) / block * block; o + block <= end; o += block, ++blocks) {
    TPlaced before = PlaceOf(kept, static_cast<std::uint64_t>(o));
    TPlaced after = PlaceOf(doc, static_cast<std::uint64_t>(o + shift));
    if (!before.found || !after.found || !after.shared || after.physical != before.physical) ++unshared;
  }
  if (blocks == 0 || unshared > 0)
    problems += std::to_string(unshared) + " of " + std::to_string(blocks) + " blocks of the old text not shared\n";
  return problems;
}

struct FileSystemCase {
  const char *name;
  const char *mkfs;  // the command that makes one in the image named last
};

void PrintTo(const FileSystemCase &f, std::ostream *out) { *out << f.name; }

const FileSystemCase FileSystems[] = {
    {"xfs", "mkfs.xfs -q -m reflink=1"},
    {"btrfs", "mkfs.btrfs -q"},
};

bool Succeeds(const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// What `check` finds wrong, run in a child in a mount namespace of its own
// (which takes the mount and the loop device with it) on an image of the
// file system made in the current directory and mounted at the directory
// it is given; `skipped` says why it could not run, else is empty.
struct ImageOutcome {
  std::string skipped;
  ChildOutcome child;
};

ImageOutcome OnImage(const FileSystemCase &f, const std::function<std::string(const fs::path &mnt)> &check) {
  if (geteuid() != 0) return {"mounting an image takes root", {}};
  std::string mkfs = f.mkfs;
  std::string tool = mkfs.substr(0, mkfs.find(' '));
  if (!Succeeds("command -v " + tool)) return {tool + " is not installed", {}};
  WriteFile("fs.img", "");
  fs::resize_file("fs.img", std::uintmax_t{512} << 20);
  if (!Succeeds(mkfs + " fs.img")) return {mkfs + " failed", {}};
  fs::create_directory("mnt");
  ChildOutcome inNamespace = RunInChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      std::fprintf(stderr, "no mount namespace: %s", std::strerror(errno));
      _exit(77);
    }
    if (!Succeeds(std::string("mount -o loop fs.img mnt"))) {
      std::fprintf(stderr, "mount -o loop failed");
      _exit(77);
    }
    Doc = TDocument{};
    Next = TSettings{};
    std::string problems = check(fs::absolute("mnt"));
    std::fprintf(stderr, "%s", problems.c_str());
    _exit(problems.empty() ? 0 : 1);
  });
  if (inNamespace.exited && inNamespace.code == 77)
    return {std::string(f.name) + " cannot be mounted here: " + inNamespace.stderrText, inNamespace};
  return {"", inNamespace};
}

class Sharing : public ::testing::TestWithParam<std::tuple<FileSystemCase, SaveCase>> {};

TEST_P(Sharing, SharesTheOldTextsBlocksAndWritesTheSameText) {
  const FileSystemCase &f = std::get<0>(GetParam());
  const SaveCase &c = std::get<1>(GetParam());
  ScratchDirectory dir;
  ImageOutcome outcome = OnImage(f, [&](const fs::path &mnt) {
    std::string text = OldText();
    std::string old = Head + text + Tail;
    std::string expected = WithoutSharing(mnt, c, text);
    WriteFile(mnt / "doc.rtf", old);
    fs::create_hard_link(mnt / "doc.rtf", mnt / "kept.rtf");
    std::string saved = Merged(mnt / "doc.rtf", c);
    std::string problems = SharingProblems(old, saved, expected, mnt / "kept.rtf", mnt / "doc.rtf", c.padded);
    if (!ScratchFilesIn(mnt).empty()) problems += "scratch files left: " + ScratchFilesIn(mnt) + "\n";
    return problems;
  });
  if (!outcome.skipped.empty()) GTEST_SKIP() << outcome.skipped;
  ASSERT_TRUE(outcome.child.exited) << "signal " << outcome.child.code;
  EXPECT_EQ(outcome.child.code, 0) << outcome.child.stderrText;
}

INSTANTIATE_TEST_SUITE_P(FileSystems, Sharing,
                         ::testing::Combine(::testing::ValuesIn(FileSystems), ::testing::ValuesIn(Cases)),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).what;
                         });

// Whether `saved` is `expected` with line ends (CR, LF) added and nothing
// else: each byte of `expected` matched to the first equal one left in
// `saved`, any byte passed over a line end.
bool OnlyLineEndsAdded(const std::string &saved, const std::string &expected) {
  std::size_t j = 0;
  for (char byte : saved) {
    if (j < expected.size() && byte == expected[j]) {
      ++j;
    } else if (byte != '\r' && byte != '\n') {
      return false;
    }
  }
  return j == expected.size();
}

struct RoundsCase {
  const char *name;
  std::size_t size;  // of the old text
  bool padded;       // whether some saves add line ends
};

void PrintTo(const RoundsCase &r, std::ostream *out) { *out << r.name; }

const RoundsCase Rounds[] = {
    // A colour entry's line ends, a block's worth but for the entry, are
    // more than a thousandth of it: every save copies.
    {"TwoMiB", std::size_t{2} << 20, false},
    // They are less: saves share until the line ends after the colour
    // table reach their bound in all, then copy.
    {"FourMiB", std::size_t{4} << 20, true},
};

constexpr int RoundCount = 100;

class HundredSaves : public ::testing::TestWithParam<std::tuple<FileSystemCase, RoundsCase>> {};

// Each of 100 saves adds a new colour and a text box, and so inserts
// before the old text: the line ends that each adds are at most 0.1% of
// the document, and all of them at most 1%; the text is that of the same
// saves without sharing, but for line ends.
TEST_P(HundredSaves, AddLineEndsOfAThousandthOfTheDocumentAtMost) {
  const FileSystemCase &f = std::get<0>(GetParam());
  const RoundsCase &r = std::get<1>(GetParam());
  ScratchDirectory dir;
  ImageOutcome outcome = OnImage(f, [&](const fs::path &mnt) {
    std::string text = OldText(r.size);
    fs::path doc = mnt / "doc.rtf", shortForm = mnt / "short.rtf";
    WriteFile(doc, Head + text + Tail);
    WriteFile(shortForm, Head + Tail);
    std::string problems;
    std::int64_t padding = 0;  // the line ends added so far
    int padded = 0;
    for (int round = 1; round <= RoundCount; ++round) {
      auto before = static_cast<std::int64_t>(fs::file_size(doc));
      for (const fs::path &file : {doc, shortForm}) {
        Open(file.c_str(), 0, 0, 0, 0, 0);
        AddBox(GetColorID(static_cast<uint8_t>(round), 128, 1));
        Save();
      }
      auto now = static_cast<std::int64_t>(fs::file_size(doc) - fs::file_size(shortForm) - text.size());
      std::int64_t added = now - padding;
      if (added < 0 || added * 1000 > before)
        problems += "save " + std::to_string(round) + " added " + std::to_string(added) + " line ends to " +
                    std::to_string(before) + " bytes\n";
      padded += added > 0;
      padding = now;
    }
    std::string saved = ReadFile(doc);
    std::string expected = ReadFile(shortForm);
    std::size_t margins = expected.find("\\margb1134\r\n");
    if (margins == std::string::npos) return std::string("the short form lost its margins\n");
    expected.insert(margins + 12, text);
    if (!OnlyLineEndsAdded(saved, expected)) problems += "other than line ends added\n";
    if (padding * 100 > static_cast<std::int64_t>(saved.size()))
      problems += std::to_string(padding) + " line ends in all in " + std::to_string(saved.size()) + " bytes\n";
    if (r.padded != (padded > 0)) problems += std::to_string(padded) + " saves added line ends\n";
    if (!ScratchFilesIn(mnt).empty()) problems += "scratch files left: " + ScratchFilesIn(mnt) + "\n";
    return problems;
  });
  if (!outcome.skipped.empty()) GTEST_SKIP() << outcome.skipped;
  ASSERT_TRUE(outcome.child.exited) << "signal " << outcome.child.code;
  EXPECT_EQ(outcome.child.code, 0) << outcome.child.stderrText;
}

INSTANTIATE_TEST_SUITE_P(FileSystems, HundredSaves,
                         ::testing::Combine(::testing::ValuesIn(FileSystems), ::testing::ValuesIn(Rounds)),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace vandrix::test
