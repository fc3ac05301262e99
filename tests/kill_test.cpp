// A process killed at any moment of writing a large document, during the
// content calls or during Save, leaves the old document or the new one,
// whole, and no other file in the directory: the spool and the new
// document have no name until the new document takes the old one's place.
// Linux can link an unnamed file only to a name that is free, so the new
// document is named just before it is renamed over the old one; a kill in
// that instant leaves it under its hidden name, whole, beside the old one.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "exports.h"
#include "support/files.h"
#include "vandrix.h"

namespace vandrix::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t DocumentSize = std::uint64_t{256} << 20;
constexpr int Shards = 4;
constexpr int RunsPerShard = 25;  // 100 in all

const char *const Old = "{\\rtf1 the old version\\par\r\n}\r\n";

// Where the child is: 0 in the content calls, 1 in Save, 2 after it.
enum Phase { Calls, Saving, Saved };

// Half of the shards register a font after the last box, so that Save
// writes the header again and copies the whole spool behind it, which makes
// Save long; the others finish the spool in place.
void WriteDocument(volatile int *phase, bool lateFont) {
  Doc = TDocument{};
  Next = TSettings{};
  Create("doc.rtf", 1134, 1134, 1134, 1134);
  uint16_t blue = GetColorID(0, 0, 255);
  std::string text(4000, 'k');
  for (long i = 0; Doc.Items.Size < DocumentSize; ++i) {
    std::string number = std::to_string(i);
    text.replace(0, number.size(), number);  // every box its own
    WriteText(0, 1, 0, 0, 12, blue, 0, 100, static_cast<int32_t>(i % 10000), 4000, 400, "Arial", text.c_str());
  }
  if (lateFont) WriteText(0, 0, 0, 0, 12, 0, 0, 100, 100, 4000, 400, "Georgia", "last");
  *phase = Saving;
  Save();
  *phase = Saved;
}

// A directory on a memory file system when there is one: the test is about
// names and whole files, not about the disk.
fs::path BaseDirectory() {
  if (fs::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

class KilledWhileWriting : public ::testing::TestWithParam<int> {};

TEST_P(KilledWhileWriting, LeavesOneWholeVersionAndNothingElse) {
  fs::path base = BaseDirectory();
  std::string pattern = (base / "vandrix-kill-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path root = pattern;
  auto *phase = static_cast<volatile int *>(
      mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(phase, MAP_FAILED);

  // The new version, written once without a kill, and how long that takes.
  fs::create_directory(root / "reference");
  fs::current_path(root / "reference");
  WriteFile("doc.rtf", Old);
  auto started = std::chrono::steady_clock::now();
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    WriteDocument(phase, GetParam() % 2 == 1);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  const std::string fresh = ReadFile("doc.rtf");
  ASSERT_GE(fresh.size(), DocumentSize);
  fs::current_path(root);
  fs::remove_all(root / "reference");

  unsigned seed = static_cast<unsigned>(std::random_device{}()) ^ static_cast<unsigned>(GetParam());
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> moment(0, took.count() * 21 / 20);
  int seen[3][2] = {};  // [phase][0 old, 1 new]
  int betweenNameAndRename = 0;
  for (int run = 0; run < RunsPerShard; ++run) {
    fs::path dir = root / std::to_string(run);
    fs::create_directory(dir);
    fs::current_path(dir);
    WriteFile("doc.rtf", Old);
    *phase = Calls;
    long at = moment(random);
    std::fflush(nullptr);
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      WriteDocument(phase, GetParam() % 2 == 1);
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(at));
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    int where = *phase;

    SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(seed) + ", killed after " +
                 std::to_string(at) + " us of " + std::to_string(took.count()) + ", phase " + std::to_string(where));
    std::string names, named;
    for (const auto &entry : fs::directory_iterator(".")) {
      std::string name = entry.path().filename().string();
      if (name.rfind(".vandrix-", 0) == 0 && named.empty()) {
        named = name;
      } else {
        names += name + " ";
      }
    }
    EXPECT_EQ(names, "doc.rtf ");
    std::string now = ReadFile("doc.rtf");
    bool isOld = now == Old, isNew = !isOld && now.size() == fresh.size() && now == fresh;
    EXPECT_TRUE(isOld || isNew) << "the document is neither version whole (" << now.size() << " bytes)";
    if (!named.empty()) {
      // The one instant that leaves a name: the finished document has its
      // hidden name, and the rename over the old one has not happened yet.
      // It is then the whole new version, beside the whole old one.
      EXPECT_EQ(where, Saving) << named;
      EXPECT_TRUE(isOld) << named;
      EXPECT_TRUE(ReadFile(named) == fresh) << named << " is not the whole new version";
      ++betweenNameAndRename;
    }
    if (where == Calls) {
      EXPECT_TRUE(isOld);
    }
    if (where == Saved) {
      EXPECT_TRUE(isNew);
    }
    ++seen[where][isNew ? 1 : 0];
    fs::current_path(root);
    fs::remove_all(dir);
  }
  std::printf("%s: %d runs killed after 0 to %.2f s (seed %u): in the content calls %d, old kept; in Save %d "
              "(%d old, %d new, %d with the new one under its hidden name); after Save %d, new\n",
              GetParam() % 2 ? "header written again, spool copied" : "spool finished in place", RunsPerShard,
              took.count() / 1e6, seed, seen[Calls][0] + seen[Calls][1], seen[Saving][0] + seen[Saving][1],
              seen[Saving][0], seen[Saving][1], betweenNameAndRename, seen[Saved][1] + seen[Saved][0]);
  munmap(const_cast<int *>(phase), sizeof(int));
  fs::current_path(base);
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Shards, KilledWhileWriting, ::testing::Range(0, Shards));

}  // namespace
}  // namespace vandrix::test
