// What the two backends (posix.cpp, win32.cpp) decide alike, written once
// over the primitives that each has: how a document is opened, how long
// the lock's wait pauses between tries, how a scratch file is named, and
// how jobs are shared among threads. Included by the backends only; everything here is inline, in a
// namespace of its own, so that it adds no function of the platform layer.
#pragma once

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace vandrix::platform::policy {

// OpenDocument: the place found, then the file there opened and locked;
// where it cannot be, the place is let go. Inline in each backend, so that
// its calls to its own FindPlace and OpenLocked stay inside it.
inline int OpenDocument(const std::string &path, bool utf8, int waitMilliseconds, TPlace &place, FileHandle &file) {
  if (int error = FindPlace(path, utf8, place)) return error;
  int error = OpenLocked(place, waitMilliseconds, file);
  if (error != 0) ReleasePlace(place);
  return error;
}

// The lock is tried again after a pause that doubles from 1 ms up to 50 ms,
// until the wait (in milliseconds) has passed.
inline constexpr long FirstPause = 1;
constexpr long NextPause(long pause) { return pause < 50 ? pause * 2 : 50; }

// A scratch file's name in the document's directory, hidden on POSIX: one
// of ScratchAttempts names from a seed of the process and the clock.
inline constexpr unsigned long ScratchAttempts = 100;
inline std::string ScratchName(unsigned long seed, unsigned long attempt) {
  char name[40];
  std::snprintf(name, sizeof name, ".vandrix-%08lx.tmp", (seed + attempt * 7919ul) & 0xFFFFFFFFul);
  return name;
}

// One job of RunJobs, as a thread is handed it.
struct TJob {
  void (*Job)(void *, int);
  void *Context;
  int Index;
};

// RunJobs over a system's threads: threads for the first jobs after the
// caller's, at most MostThreads; any job past them, or whose thread does
// not start, runs on the calling thread. `start(thread, job)` starts one
// and says whether it did; `join(thread)` waits for one that did.
inline constexpr int MostThreads = 64;
template <typename Thread, typename Start, typename Join>
void RunJobsOn(int count, void (*job)(void *context, int index), void *context, Start start, Join join) {
  TJob jobs[MostThreads];
  Thread threads[MostThreads] = {};
  bool started[MostThreads] = {};
  for (int k = 1; k < count && k < MostThreads; ++k) {
    jobs[k] = TJob{job, context, k};
    started[k] = start(threads[k], jobs[k]);
  }
  if (count > 0) job(context, 0);
  for (int k = 1; k < count; ++k) {
    if (k < MostThreads && started[k]) {
      join(threads[k]);
    } else {
      job(context, k);
    }
  }
}

}  // namespace vandrix::platform::policy
