// The platform's threads and the reads that they make of one file at once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/platform.h"
#include "support/files.h"

namespace vandrix::test {
namespace {

TEST(Jobs, HaveAProcessorAtLeast) { EXPECT_GE(platform::ProcessorCount(), 1); }

// Every job runs once, whatever their number: those past the threads that
// can be had run on the calling thread.
TEST(Jobs, EachRunsOnce) {
  for (int count : {0, 1, 3, 8, 100}) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    platform::RunJobs(
        count, [](void *context, int index) { ++(*static_cast<std::vector<std::atomic<int>> *>(context))[static_cast<std::size_t>(index)]; },
        &runs);
    for (int k = 0; k < count; ++k) EXPECT_EQ(runs[static_cast<std::size_t>(k)], 1) << "job " << k << " of " << count;
  }
}

// A flush on a thread gives its outcome at its finish, once: nothing
// after a finish, an error where the file cannot be flushed (a pipe).
TEST(Jobs, AFlushOnAThreadTellsItsOutcomeAtItsFinish) {
  ScratchDirectory dir;
  WriteFile("bytes", "0123456789");
  platform::FileHandle handle = platform::NoFile;
  ASSERT_EQ(platform::OpenExisting("bytes", true, handle), 0);
  platform::TFlush flush;
  EXPECT_EQ(platform::FinishFlush(flush), 0) << "none started";
  platform::StartFlush(flush, handle);
  EXPECT_EQ(platform::FinishFlush(flush), 0);
  EXPECT_EQ(flush.Running, nullptr);
  EXPECT_EQ(platform::FinishFlush(flush), 0) << "finished already";
  platform::Close(handle);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  platform::StartFlush(flush, ends[1]);
  EXPECT_NE(flush.Running, nullptr);
  EXPECT_NE(platform::FinishFlush(flush), 0);
  EXPECT_EQ(platform::FinishFlush(flush), 0);
  close(ends[0]);
  close(ends[1]);
}

// A read at an offset leaves the file's position where it was.
TEST(Jobs, ReadAtAnOffsetLeavesThePosition) {
  ScratchDirectory dir;
  WriteFile("bytes", "0123456789");
  platform::FileHandle handle = platform::NoFile;
  ASSERT_EQ(platform::OpenExisting("bytes", false, handle), 0);
  char got[8] = {};
  std::size_t n = 0;
  ASSERT_EQ(platform::Read(handle, got, 2, n), 0);
  EXPECT_EQ(std::string(got, n), "01");
  ASSERT_EQ(platform::ReadAt(handle, 6, got, 8, n), 0);
  EXPECT_EQ(std::string(got, n), "6789");
  ASSERT_EQ(platform::ReadAt(handle, 10, got, 8, n), 0);
  EXPECT_EQ(n, 0u);
  ASSERT_EQ(platform::Read(handle, got, 3, n), 0);
  EXPECT_EQ(std::string(got, n), "234");
  EXPECT_EQ(platform::Close(handle), 0);
}

}  // namespace
}  // namespace vandrix::test
