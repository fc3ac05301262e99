// What the library allows at once: two processes, each with its own
// document, saving side by side in one directory, or merging side by side
// in one current directory, round after round. Every round starts both
// together; each process then checks its own document and the other's,
// which must each be one whole version of the same sequence run alone.
// Then one document: the lock that orders the library's own writers, which
// a reader's lock cannot turn into lost content, nor a forked child keep.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "exports.h"
#include "support/child.h"
#include "support/files.h"
#include "vandrix.h"

namespace vandrix::test {
namespace {

namespace fs = std::filesystem;

constexpr int Rounds = 200;

struct ConcurrentCase {
  const char *what;
  const char *documents[2];
  std::function<void()> prepare;
  std::function<void(const char *document, int round)> round;
};

void PrintTo(const ConcurrentCase &c, std::ostream *out) { *out << c.what; }

// A text of its own for every document and round.
std::string Text(const char *document, int round) { return std::string(document) + " round " + std::to_string(round); }

void SaveNew(const char *document, int round) {
  Create(document, 720, 720, 720, 720);
  GetColorID(round & 255, 128, 0);
  WriteText(0, 1, 0, 0, 12, 1, 0, 100, 100, 4000, 400, "Arial", Text(document, round).c_str());
  WriteText(0, 0, 0, 0, 10, 0, 0, 100, 600, 4000, 4000, "Courier New", std::string(20000 + round, 'x').c_str());
  WritePage();
  Save();
}

void Merge(const char *document, int round) {
  Open(document, 0, 0, 0, 0, round % 2);
  GetColorID(round & 255, 0, 128);
  WriteText(0, 0, 0, 0, 12, 2, 0, 100, 100 + round, 4000, 400, "Arial", Text(document, round).c_str());
  Save();
}

void PrepareOpened() {
  for (const char *document : {"a.rtf", "b.rtf"}) {
    Doc = TDocument{};
    Next = TSettings{};
    Create(document, 1134, 1134, 1134, 1134);
    GetColorID(0, 0, 255);
    WriteText(0, 1, 0, 0, 14, 1, 0, 100, 100, 4000, 400, "Arial", document);
    Save();
  }
}

// Each document's versions, the one before the first round first.
std::vector<std::string> RunAlone(const ConcurrentCase &c, const char *document) {
  ScratchDirectory dir;
  c.prepare();
  std::vector<std::string> versions{fs::exists(document) ? ReadFile(document) : ""};
  for (int round = 0; round < Rounds; ++round) {
    Doc = TDocument{};
    Next = TSettings{};
    c.round(document, round);
    versions.push_back(ReadFile(document));
  }
  return versions;
}

class Concurrent : public ::testing::TestWithParam<ConcurrentCase> {};

TEST_P(Concurrent, EveryDocumentStaysWhole) {
  const ConcurrentCase &c = GetParam();
  std::vector<std::string> versions[2] = {RunAlone(c, c.documents[0]), RunAlone(c, c.documents[1])};

  ScratchDirectory dir;
  c.prepare();
  WriteFile("tmp.dat", "not the library's");
  auto *barrier = static_cast<pthread_barrier_t *>(
      mmap(nullptr, sizeof(pthread_barrier_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(barrier, MAP_FAILED);
  pthread_barrierattr_t shared;
  pthread_barrierattr_init(&shared);
  pthread_barrierattr_setpshared(&shared, PTHREAD_PROCESS_SHARED);
  pthread_barrier_init(barrier, &shared, 2);

  pid_t children[2];
  for (int self = 0; self < 2; ++self) {
    std::fflush(nullptr);
    children[self] = fork();
    ASSERT_GE(children[self], 0);
    if (children[self] != 0) continue;
    int other = 1 - self, problems = 0;
    for (int round = 0; round < Rounds && problems < 5; ++round) {
      pthread_barrier_wait(barrier);
      Doc = TDocument{};
      Next = TSettings{};
      c.round(c.documents[self], round);
      if (ReadFile(c.documents[self]) != versions[self][round + 1]) {
        std::fprintf(stderr, "round %d: %s is not what the round writes alone\n", round, c.documents[self]);
        ++problems;
      }
      // The other process is in the same round, before its save or after it.
      std::string seen = fs::exists(c.documents[other]) ? ReadFile(c.documents[other]) : "";
      if (seen != versions[other][round] && seen != versions[other][round + 1]) {
        std::fprintf(stderr, "round %d: %s seen incomplete (%zu bytes)\n", round, c.documents[other], seen.size());
        ++problems;
      }
    }
    _exit(problems == 0 ? 0 : 1);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a process found a document broken";
  }
  pthread_barrier_destroy(barrier);
  munmap(barrier, sizeof(pthread_barrier_t));

  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(SameBytes(ReadFile(c.documents[i]), versions[i].back())) << c.documents[i];
    fs::path parent = fs::path(c.documents[i]).parent_path();
    EXPECT_EQ(ScratchFilesIn(parent.empty() ? fs::path(".") : parent), "");
  }
  EXPECT_EQ(ReadFile("tmp.dat"), "not the library's");
}

INSTANTIATE_TEST_SUITE_P(
    TwoProcesses, Concurrent,
    ::testing::Values(ConcurrentCase{"SaveTwoDocumentsInOneDirectory",
                                     {"docs/a.rtf", "docs/b.rtf"},
                                     [] { fs::create_directory("docs"); },
                                     SaveNew},
                      ConcurrentCase{"MergeTwoOpenedDocumentsInOneCurrentDirectory", {"a.rtf", "b.rtf"}, PrepareOpened,
                                     Merge}),
    [](const auto &info) { return std::string(info.param.what); });

// Two processes adding to one document at once, round after round: each
// Open waits for the other's Save, so the document ends with every box of
// both, each once, and every version in between is whole.
TEST(OneDocument, TwoProcessesLoseNoBox) {
  ScratchDirectory dir;
  Doc = TDocument{};
  Next = TSettings{};
  Create("shared.rtf", 720, 720, 720, 720);
  WriteText(0, 1, 0, 0, 14, 0, 0, 100, 100, 4000, 400, "Arial", "the first box");
  Save();
  auto box = [](int self, int round) { return "process " + std::to_string(self) + " box " + std::to_string(round) + "."; };
  pid_t children[2];
  for (int self = 0; self < 2; ++self) {
    std::fflush(nullptr);
    children[self] = fork();
    ASSERT_GE(children[self], 0);
    if (children[self] != 0) continue;
    int problems = 0;
    for (int round = 0; round < Rounds; ++round) {
      Doc = TDocument{};
      Next = TSettings{};
      Open("shared.rtf", 0, 0, 0, 0, 0);
      if (!Doc.Active) ++problems;
      WriteText(0, 0, 0, 0, 10, 0, 0, 100, 600 + round, 4000, 300, "Arial", box(self, round).c_str());
      Save();
    }
    _exit(problems == 0 ? 0 : 1);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an Open found no document";
  }
  std::string document = ReadFile("shared.rtf");
  int missing = 0, twice = 0;
  for (int self = 0; self < 2; ++self) {
    for (int round = 0; round < Rounds; ++round) {
      std::size_t at = document.find(box(self, round) + " ");
      if (at == std::string::npos) ++missing;
      else if (document.find(box(self, round) + " ", at + 1) != std::string::npos) ++twice;
    }
  }
  EXPECT_EQ(missing, 0) << "of " << 2 * Rounds << " boxes";
  EXPECT_EQ(twice, 0);
  EXPECT_EQ(document.substr(document.size() - 3), "}\r\n");
  EXPECT_EQ(ScratchFilesIn("."), "");
}

// A second Open of a document that another process holds waits for its
// Save, and then reads the document as that Save left it.
TEST(OneDocument, SecondOpenWaitsForTheFirstSave) {
  ScratchDirectory dir;
  WriteFile("held.rtf", "{\\rtf1 old\\par\r\n}\r\n");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::fflush(nullptr);
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    Doc = TDocument{};
    Next = TSettings{};
    Open("held.rtf", 0, 0, 0, 0, 0);
    WriteText(0, 0, 0, 0, 10, 0, 0, 0, 0, 100, 100, "Arial", "holder");
    char c = 'r';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    usleep(1500 * 1000);
    Save();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  Doc = TDocument{};
  Next = TSettings{};
  Doc.LockWaitMilliseconds = 10000;
  Open("held.rtf", 0, 0, 0, 0, 0);
  ASSERT_TRUE(Doc.Active);
  WriteText(0, 0, 0, 0, 10, 0, 0, 0, 0, 100, 100, "Arial", "waiter");
  Save();
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  std::string document = ReadFile("held.rtf");
  EXPECT_NE(document.find("holder"), std::string::npos) << document;
  EXPECT_NE(document.find("waiter"), std::string::npos) << document;
  // Before the waiter's: the waiter's Open waited for the holder's Save.
  EXPECT_LT(document.find("holder"), document.find("waiter"));
}

// A user that owns nothing on the machine.
constexpr uid_t Stranger = 54321;

const std::string Old = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\r\nold\\par\r\n}\r\n";

void Box(const char *text) { WriteText(0, 0, 0, 0, 10, 0, 0, 100, 600, 4000, 300, "Arial", text); }

// A process of its own that keeps what `take` took (it says whether it
// could) until it is ended, at the latest when this goes.
class Holder {
 public:
  explicit Holder(const std::function<bool()> &take) {
    int ready[2];
    if (pipe(ready) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      char c = take() ? 'y' : 'n';
      if (write(ready[1], &c, 1) != 1) _exit(2);
      for (;;) pause();
    }
    close(ready[1]);
    char c = 'n';
    took_ = pid_ > 0 && read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
  }
  ~Holder() { End(); }
  bool took() const { return took_; }
  // How it ended on its own; -1 where it could not be waited for.
  int Wait() {
    int status = -1;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) pid_ = 0;
    return status;
  }
  void End() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  bool took_ = false;
};

// Whether another process can take the library's lock of `name` at once.
bool LockIsFree(const char *name) {
  ChildOutcome probe = RunInChild([&] {
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
  });
  return probe.exited && probe.code == 0;
}

// A process that may only read the document (it opened it read-only, and
// is another user where the tests run as root) holds a lock on it past the
// wait: the owner's Open goes on without the lock, and its Save writes the
// owner's content.
struct ReaderCase {
  const char *what;
  bool (*lock)(int fd);
};

void PrintTo(const ReaderCase &c, std::ostream *out) { *out << c.what; }

class ReadersLock : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReadersLock, DecidesNothing) {
  ScratchDirectory dir;
  WriteFile("doc.rtf", Old);
  WriteFile("other.txt", "not the library's");
  Holder reader([&] {
    int fd = open("doc.rtf", O_RDONLY);
    if (fd < 0) return false;
    if (geteuid() == 0 && (setresgid(Stranger, Stranger, Stranger) != 0 || setresuid(Stranger, Stranger, Stranger) != 0))
      return false;
    return GetParam().lock(fd);
  });
  ASSERT_TRUE(reader.took()) << "the reader took no lock";
  Doc = TDocument{};
  Next = TSettings{};
  Doc.LockWaitMilliseconds = 100;
  Open("doc.rtf", 0, 0, 0, 0, 0);
  EXPECT_TRUE(Doc.Active) << "the Open gave up at the reader's lock";
  Box("the owner's box");
  EXPECT_EQ(Save(), 0);
  reader.End();
  std::string document = ReadFile("doc.rtf");
  EXPECT_EQ(document.rfind("{\\rtf1{\\fonttbl{\\f0 Arial;}}\r\nold\\par\r\n", 0), 0u) << document;
  EXPECT_NE(document.find("the owner's box"), std::string::npos) << document;
  EXPECT_EQ(document.substr(document.size() - 3), "}\r\n");
  EXPECT_EQ(ScratchFilesIn("."), "");
  EXPECT_EQ(ReadFile("other.txt"), "not the library's");
}

INSTANTIATE_TEST_SUITE_P(
    Locks, ReadersLock,
    ::testing::Values(ReaderCase{"SharedFlock", [](int fd) { return flock(fd, LOCK_SH) == 0; }},
                      ReaderCase{"ExclusiveFlock", [](int fd) { return flock(fd, LOCK_EX) == 0; }},
                      ReaderCase{"FcntlReadLock",
                                 [](int fd) {
                                   struct flock range {};
                                   range.l_type = F_RDLCK;
                                   range.l_whence = SEEK_SET;
                                   return fcntl(fd, F_SETLK, &range) == 0;
                                 }}),
    [](const auto &info) { return std::string(info.param.what); });

// The library's own writer holding the lock past the wait: the second Open
// goes on without it and saves first; the holder's Save then reads the
// document that is at the name by then, so both boxes are in it.
TEST(OneDocument, OpenPastTheWaitLosesNoBox) {
  ScratchDirectory dir;
  WriteFile("held.rtf", Old);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  Holder holder([&] {
    Doc = TDocument{};
    Next = TSettings{};
    Open("held.rtf", 0, 0, 0, 0, 0);
    if (!Doc.Active) return false;
    Box("holder");
    std::thread([&] {
      char c;
      if (read(go[0], &c, 1) != 1) _exit(3);
      _exit(Save() == 0 ? 4 : 5);
    }).detach();
    return true;
  });
  ASSERT_TRUE(holder.took());
  Doc = TDocument{};
  Next = TSettings{};
  Doc.LockWaitMilliseconds = 100;
  Open("held.rtf", 0, 0, 0, 0, 0);
  ASSERT_TRUE(Doc.Active);
  Box("waiter");
  Save();
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = holder.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
  std::string document = ReadFile("held.rtf");
  EXPECT_NE(document.find("waiter"), std::string::npos) << document;
  EXPECT_NE(document.find("holder"), std::string::npos) << document;
  EXPECT_LT(document.find("waiter"), document.find("holder"));
  EXPECT_EQ(ScratchFilesIn("."), "");
}

// A host that forks a child that does not exec (a worker) while a document
// is open, then drops the document: the child still holds its handle, but
// not its lock, which another process takes at once. Whatever drops it: an
// Open or a Create of another document, or its own Save.
TEST(OneDocument, ForkedChildKeepsNoLock) {
  const std::pair<const char *, std::function<void()>> drops[] = {
      {"Open of another", [] { Open("B.rtf", 0, 0, 0, 0, 0); }},
      {"Create of another", [] { Create("B.rtf", 0, 0, 0, 0); }},
      {"Save", [] {
         Box("added");
         Save();
       }},
  };
  for (const auto &[what, drop] : drops) {
    SCOPED_TRACE(what);
    ScratchDirectory dir;
    WriteFile("A.rtf", Old);
    WriteFile("B.rtf", Old);
    Doc = TDocument{};
    Next = TSettings{};
    Open("A.rtf", 0, 0, 0, 0, 0);
    ASSERT_TRUE(Doc.Active);
    // Not passed to a program the host starts.
    EXPECT_NE(fcntl(static_cast<int>(Doc.Files.Document), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_FALSE(LockIsFree("A.rtf")) << "the document was not locked";
    Holder worker([] { return true; });
    ASSERT_TRUE(worker.took());
    drop();
    EXPECT_TRUE(LockIsFree("A.rtf")) << "the forked worker kept the lock";
    Doc = TDocument{};
    Next = TSettings{};
  }
}

}  // namespace
}  // namespace vandrix::test
