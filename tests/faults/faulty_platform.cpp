// The fault-injecting platform backend: every call that the library makes
// into the platform layer comes here, sent by the linker (--wrap, see
// CMakeLists.txt), and is counted and passed to the POSIX backend, except
// the one chosen to fail, which returns its error number instead. A failing
// write first writes half of its bytes, as a disk that fills up does, and a
// failing close still releases the descriptor, as close() does; every other
// failing operation does nothing. The backend's calls among its own
// functions stay inside it, uncounted.
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "faults/faults.h"
#include "faults/platform_functions.h"  // made at build time from the library's objects
#include "platform/platform.h"

// Each platform function under two more names, with the type that
// platform.h gives it: the linker's name for the POSIX backend's own
// definition, and the name it sends the library's calls to, which the
// wrapper below defines. A function that the wrapper does not define, or
// defines with another type, leaves the library's call to it unresolved.
namespace vandrix::test::faults::real {
#define VANDRIX_REAL(name, symbol) extern decltype(::vandrix::platform::name) name __asm__("__real_" symbol);
VANDRIX_PLATFORM_FUNCTIONS(VANDRIX_REAL)
#undef VANDRIX_REAL
}  // namespace vandrix::test::faults::real

namespace vandrix::test::faults::wrapped {
#define VANDRIX_WRAPPED(name, symbol) extern decltype(::vandrix::platform::name) name __asm__("__wrap_" symbol);
VANDRIX_PLATFORM_FUNCTIONS(VANDRIX_WRAPPED)
#undef VANDRIX_WRAPPED
}  // namespace vandrix::test::faults::wrapped

namespace vandrix::test::faults {
namespace {

constexpr long LogSize = 4096;

struct Shared {
  long count;
  long failAt;
  int error;
  long firstRealFailure;
  char names[LogSize][16];
};

Shared &State() {
  static Shared *shared = [] {
    void *memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) std::abort();
    return static_cast<Shared *>(memory);
  }();
  return *shared;
}

// Counts one operation; its injected error, or 0 to let it run. The
// threads of one pass may count at once.
int Enter(const char *name) {
  Shared &s = State();
  long k = __atomic_add_fetch(&s.count, 1, __ATOMIC_RELAXED);
  if (k <= LogSize) std::strncpy(s.names[k - 1], name, sizeof s.names[0] - 1);
  return k == s.failAt ? s.error : 0;
}

// Notes the first operation that failed by itself.
int Outcome(int result) {
  Shared &s = State();
  if (result != 0 && s.firstRealFailure == 0) s.firstRealFailure = s.count;
  return result;
}

}  // namespace

void Reset(long failAt, int error) {
  Shared &s = State();
  std::memset(&s, 0, sizeof s);
  s.failAt = failAt;
  s.error = error;
}

long Count() { return State().count; }
long FirstRealFailure() { return State().firstRealFailure; }

std::string NameOf(long k) {
  if (k < 1 || k > Count() || k > LogSize) return "?";
  return State().names[k - 1];
}

}  // namespace vandrix::test::faults

namespace vandrix::test::faults::wrapped {

using platform::FileHandle;
using platform::TFlush;
using platform::TFileStamp;
using platform::TPlace;

int OpenExisting(const std::string &path, bool forWriting, FileHandle &file, bool utf8) {
  if (int error = Enter("OpenExisting")) return error;
  return Outcome(real::OpenExisting(path, forWriting, file, utf8));
}

// Where a name stands is looked up, not changed: passed through uncounted.
std::string FullPath(const std::string &path, bool utf8) { return real::FullPath(path, utf8); }
void ReleasePlace(TPlace &place) { real::ReleasePlace(place); }
bool IsAt(FileHandle file, const TPlace &place) { return real::IsAt(file, place); }
// Letting a document go reports nothing: passed through uncounted.
void ReleaseDocument(FileHandle file) { real::ReleaseDocument(file); }

int FindPlace(const std::string &path, bool utf8, TPlace &place) {
  if (int error = Enter("FindPlace")) return error;
  return Outcome(real::FindPlace(path, utf8, place));
}

int OpenLocked(const TPlace &place, int waitMilliseconds, FileHandle &file) {
  if (int error = Enter("OpenLocked")) return error;
  return Outcome(real::OpenLocked(place, waitMilliseconds, file));
}

int OpenDocument(const std::string &path, bool utf8, int waitMilliseconds, TPlace &place, FileHandle &file) {
  if (int error = Enter("OpenDocument")) return error;
  return Outcome(real::OpenDocument(path, utf8, waitMilliseconds, place, file));
}

int CreateScratch(const TPlace &target, FileHandle &file, std::string &scratch) {
  if (int error = Enter("CreateScratch")) return error;
  return Outcome(real::CreateScratch(target, file, scratch));
}

int TakeProtection(const TPlace &target, FileHandle file) {
  if (int error = Enter("TakeProtection")) return error;
  return Outcome(real::TakeProtection(target, file));
}

int Read(FileHandle file, void *data, std::size_t size, std::size_t &got) {
  if (int error = Enter("Read")) return error;
  return Outcome(real::Read(file, data, size, got));
}

// The threads of a large document's pass read with it, at once.
int ReadAt(FileHandle file, std::int64_t offset, void *data, std::size_t size, std::size_t &got) {
  if (int error = Enter("ReadAt")) return error;
  return Outcome(real::ReadAt(file, offset, data, size, got));
}

int Write(FileHandle file, const void *data, std::size_t size) {
  if (int error = Enter("Write")) {
    real::Write(file, data, size / 2);
    return error;
  }
  return Outcome(real::Write(file, data, size));
}

int Seek(FileHandle file, std::int64_t position) {
  if (int error = Enter("Seek")) return error;
  return Outcome(real::Seek(file, position));
}

int Stamp(FileHandle file, TFileStamp &stamp) {
  if (int error = Enter("Stamp")) return error;
  return Outcome(real::Stamp(file, stamp));
}

int Close(FileHandle file) {
  if (int error = Enter("Close")) {
    real::Close(file);
    return error;
  }
  return Outcome(real::Close(file));
}

int CopyRange(FileHandle from, std::int64_t offset, std::int64_t size, FileHandle to) {
  if (int error = Enter("CopyRange")) {
    real::CopyRange(from, offset, size / 2, to);
    return error;
  }
  return Outcome(real::CopyRange(from, offset, size, to));
}

int ShareBlockSize(FileHandle from, FileHandle to, std::int64_t &size) {
  if (int error = Enter("ShareBlockSize")) return error;
  return Outcome(real::ShareBlockSize(from, to, size));
}

int ShareRange(FileHandle from, std::int64_t offset, std::int64_t size, FileHandle to) {
  if (int error = Enter("ShareRange")) return error;
  return Outcome(real::ShareRange(from, offset, size, to));
}

int FlushFile(FileHandle file) {
  if (int error = Enter("FlushFile")) return error;
  return Outcome(real::FlushFile(file));
}

// A failing replacement still releases the handle, as the real one does.
int Replace(FileHandle file, const std::string &scratch, const TPlace &target) {
  if (int error = Enter("Replace")) {
    real::Close(file);
    return error;
  }
  return Outcome(real::Replace(file, scratch, target));
}

int FlushDirectory(const TPlace &target) {
  if (int error = Enter("FlushDirectory")) return error;
  return Outcome(real::FlushDirectory(target));
}

// A hint reports nothing: passed through uncounted.
void StartWriteback(FileHandle file) { real::StartWriteback(file); }

// A flush on a thread reports at its finish, where one was started: that
// finish is counted, and a failing one still waits for the thread.
void StartFlush(TFlush &flush, FileHandle file) { real::StartFlush(flush, file); }
int FinishFlush(TFlush &flush) {
  if (flush.Running == nullptr) return real::FinishFlush(flush);
  if (int error = Enter("FinishFlush")) {
    real::FinishFlush(flush);
    return error;
  }
  return Outcome(real::FinishFlush(flush));
}

// Giving up a scratch file reports nothing: it is passed through uncounted.
void DiscardScratch(const TPlace &target, FileHandle file, const std::string &scratch) {
  real::DiscardScratch(target, file, scratch);
}

// Threads change no file: passed through uncounted.
int ProcessorCount() { return real::ProcessorCount(); }
// The clock changes no file: passed through uncounted.
::vandrix::platform::TLocalTime LocalTime() { return real::LocalTime(); }
void RunJobs(int count, void (*job)(void *, int), void *context) { real::RunJobs(count, job, context); }

void Fatal(int code, std::uint32_t address) { real::Fatal(code, address); }

}  // namespace vandrix::test::faults::wrapped
