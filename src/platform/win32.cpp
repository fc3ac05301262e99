// Win32 backend of the platform layer: the file services of KERNEL32 and the
// message box of USER32. Error numbers are GetLastError's, as they come.
//
// A name in the system's own form goes to the A functions, which read it in
// the ANSI code page; a UTF-8 name is turned into UTF-16 for the W
// functions. Every call that takes a name goes through the few functions
// below that choose between the two (OpenByName, AttributesOf, ...), so
// that no name reaches an A function in UTF-8.
#include "platform/platform.h"

#include "platform/errors.h"
#include "platform/policy.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <climits>
#include <cstdio>

namespace vandrix::platform {
namespace {

HANDLE Handle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }
FileHandle FromHandle(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

int LastError() {
  DWORD error = GetLastError();
  // A failed call that leaves no reason behind still has to be an error.
  return error == 0 ? GeneralFailure : static_cast<int>(error);
}

// The UTF-16 of a UTF-8 name, for the W functions; false for one that is
// not well-formed UTF-8, which the system (asked to fail on it) rejects:
// overlong forms, surrogates, stray or missing continuation bytes.
bool Widen(const std::string &name, std::wstring &wide) {
  wide.clear();
  if (name.empty()) return true;
  if (name.size() > static_cast<std::size_t>(INT_MAX)) return false;
  int size = static_cast<int>(name.size());
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
  if (n <= 0) return false;
  wide.assign(static_cast<std::size_t>(n), L'\0');
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), n) == n;
}

// The UTF-8 of a name that the system gave in UTF-16; false for one that
// UTF-8 cannot hold (a lone surrogate, which NTFS allows in names).
bool Narrow(const std::wstring &wide, std::string &name) {
  name.clear();
  if (wide.empty()) return true;
  if (wide.size() > static_cast<std::size_t>(INT_MAX)) return false;
  int size = static_cast<int>(wide.size());
  int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  name.assign(static_cast<std::size_t>(n), '\0');
  return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, name.data(), n, nullptr, nullptr) == n;
}

// The system's full path of a UTF-16 name; false when it has none.
bool FullWidePath(const std::wstring &path, std::wstring &full) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  full.assign(size, L'\0');
  DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return false;
  full.resize(length);
  return true;
}

// The calls that take a name, each with the name in either form. A UTF-8
// name that is not well-formed fails them as a name that no file can have,
// with ERROR_INVALID_NAME for GetLastError. A handle opened here is never
// inherited (no security attributes): a program the host starts holds none
// of the library's files, nor the document's lock.
HANDLE OpenByName(const std::string &name, bool utf8, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  if (!utf8) return CreateFileA(name.c_str(), access, share, nullptr, disposition, flags, nullptr);
  std::wstring wide;
  if (!Widen(name, wide)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(wide.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

DWORD AttributesOf(const std::string &name, bool utf8) {
  if (!utf8) return GetFileAttributesA(name.c_str());
  std::wstring wide;
  if (!Widen(name, wide)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_FILE_ATTRIBUTES;
  }
  return GetFileAttributesW(wide.c_str());
}

bool MoveByName(const std::string &from, const std::string &to, bool utf8, DWORD flags) {
  if (!utf8) return MoveFileExA(from.c_str(), to.c_str(), flags);
  std::wstring wideFrom, wideTo;
  if (!Widen(from, wideFrom) || !Widen(to, wideTo)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return MoveFileExW(wideFrom.c_str(), wideTo.c_str(), flags);
}

bool DeleteByName(const std::string &name, bool utf8) {
  if (!utf8) return DeleteFileA(name.c_str());
  std::wstring wide;
  return Widen(name, wide) && DeleteFileW(wide.c_str());
}

// ReplaceFile, which wants full paths: `target` gets the content of
// `replacement` and keeps its own attributes, ACL and creation time.
bool ReplaceByName(const std::string &target, const std::string &replacement, bool utf8) {
  if (!utf8) {
    return ReplaceFileA(FullPath(target, false).c_str(), FullPath(replacement, false).c_str(), nullptr,
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  }
  std::wstring wideTarget, wideReplacement, fullTarget, fullReplacement;
  if (!Widen(target, wideTarget) || !Widen(replacement, wideReplacement)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  // A name that has no full path is passed as it is, as FullPath does.
  if (!FullWidePath(wideTarget, fullTarget)) fullTarget = wideTarget;
  if (!FullWidePath(wideReplacement, fullReplacement)) fullReplacement = wideReplacement;
  return ReplaceFileW(fullTarget.c_str(), fullReplacement.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                      nullptr);
}

// The directory part of `path` with its trailing separator, or "" for a bare
// name. Both separators count, and so does the colon of a drive-relative
// name such as "C:doc.rtf", whose directory is the drive's current one.
std::string DirectoryPrefix(const std::string &path) {
  std::size_t cut = path.find_last_of("/\\");
  if (cut != std::string::npos) return path.substr(0, cut + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return "";
}

// Attributes that a file created in place of `target` carries over.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The file's volume and index, which tell one file from another.
bool Identity(HANDLE handle, std::uint64_t &volume, std::uint64_t &index) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return false;
  volume = info.dwVolumeSerialNumber;
  index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

}  // namespace

std::string FullPath(const std::string &path, bool utf8) {
  if (path.empty()) return path;
  if (utf8) {
    std::wstring wide, full;
    std::string name;
    if (!Widen(path, wide) || !FullWidePath(wide, full) || !Narrow(full, name)) return path;
    return name;
  }
  DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::string full(size, '\0');
  DWORD length = GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

// Windows has no directory handles to work relative to: the place is the
// full path. Links are followed by the system as it follows them, which
// makes only users with the privilege to create links able to plant one.
int FindPlace(const std::string &path, bool utf8, TPlace &place) {
  if (path.empty()) return PathNotFound;
  std::wstring wide;
  if (utf8 && !Widen(path, wide)) return InvalidName;
  // The device namespace ("\\.\pipe\...", "\\.\COM1") names no file.
  if (path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0) return AccessDenied;
  DWORD attributes = AttributesOf(path, utf8);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return AccessDenied;
  // Only a file on a disk: not NUL, CON, a pipe or a port. Opened for
  // nothing, which reads and writes nothing.
  HANDLE handle = OpenByName(path, utf8, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL);
  if (handle != INVALID_HANDLE_VALUE) {
    DWORD type = GetFileType(handle);
    CloseHandle(handle);
    if (type != FILE_TYPE_DISK) return AccessDenied;
  } else {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return error == 0 ? GeneralFailure : static_cast<int>(error);
  }
  place.Directory = NoFile;
  place.Name = path;
  place.Utf8 = utf8;
  return 0;
}

void ReleasePlace(TPlace &place) {
  place.Directory = NoFile;
  place.Name.clear();
  place.Utf8 = false;
}

bool IsAt(FileHandle file, const TPlace &place) {
  HANDLE there = OpenByName(place.Name, place.Utf8, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (there == INVALID_HANDLE_VALUE) return false;
  std::uint64_t volume = 0, index = 0, heldVolume = 1, heldIndex = 1;
  bool same = Identity(there, volume, index) && Identity(Handle(file), heldVolume, heldIndex) && volume == heldVolume &&
              index == heldIndex;
  CloseHandle(there);
  return same;
}

namespace {

// The byte that the document's lock holds.
OVERLAPPED LockPlace() {
  OVERLAPPED at{};
  at.Offset = 0xFFFFFFFEu;
  at.OffsetHigh = 0x7FFFFFFFu;
  return at;
}

}  // namespace

int OpenLocked(const TPlace &place, int waitMilliseconds, FileHandle &file) {
  DWORD started = GetTickCount();
  for (;;) {
    // Shared for deleting too, so that the Save that replaces the document
    // can do so while this handle holds its lock.
    HANDLE handle = OpenByName(place.Name, place.Utf8, GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      CloseHandle(handle);
      return AccessDenied;
    }
    // The lock is one byte far past any data, so that it keeps no one from
    // reading or writing the file: only from locking it too. A handle that
    // may only read can take it as well, so one held past the wait decides
    // nothing: the document is opened without it.
    bool locked = false;
    for (long pause = policy::FirstPause;; pause = policy::NextPause(pause)) {
      OVERLAPPED at = LockPlace();
      if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        locked = true;
        break;
      }
      // A file system without locks leaves the document unlocked.
      if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) break;
      if (GetTickCount() - started >= static_cast<DWORD>(waitMilliseconds)) break;
      Sleep(static_cast<DWORD>(pause));
    }
    if (!locked || IsAt(FromHandle(handle), place)) {
      file = FromHandle(handle);
      return 0;
    }
    ReleaseDocument(FromHandle(handle));
  }
}

void ReleaseDocument(FileHandle file) {
  if (file == NoFile) return;
  // Unlocked first: the system lets a lock go only some time after its
  // handle closes. A handle that holds no lock fails here, harmlessly.
  OVERLAPPED at = LockPlace();
  UnlockFileEx(Handle(file), 0, 1, 0, &at);
  CloseHandle(Handle(file));
}

int OpenDocument(const std::string &path, bool utf8, int waitMilliseconds, TPlace &place, FileHandle &file) {
  return policy::OpenDocument(path, utf8, waitMilliseconds, place, file);
}

int OpenExisting(const std::string &path, bool forWriting, FileHandle &file, bool utf8) {
  if (path.empty()) return PathNotFound;
  std::wstring wide;
  if (utf8 && !Widen(path, wide)) return InvalidName;
  DWORD access = GENERIC_READ | (forWriting ? GENERIC_WRITE : 0);
  // A directory fails here with 5: without FILE_FLAG_BACKUP_SEMANTICS it
  // cannot be opened as a file.
  HANDLE handle = OpenByName(path, utf8, access, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  file = FromHandle(handle);
  return 0;
}

int CreateScratch(const TPlace &place, FileHandle &file, std::string &scratch) {
  const std::string &target = place.Name;
  if (target.empty()) return PathNotFound;
  // Whether the target may be replaced is TakeProtection's, at the Save;
  // its ACL is ReplaceFile's.
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  DWORD existing = AttributesOf(target, place.Utf8);
  if (existing != INVALID_FILE_ATTRIBUTES && !(existing & FILE_ATTRIBUTE_DIRECTORY) && (existing & KeptAttributes))
    attributes = existing & KeptAttributes;
  std::string prefix = DirectoryPrefix(target);
  unsigned long seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
  for (unsigned long attempt = 0; attempt < policy::ScratchAttempts; ++attempt) {
    std::string candidate = prefix + policy::ScratchName(seed, attempt);
    // Others may read the file while it is written, but not write it. It
    // is read back when the items written to it are copied elsewhere.
    HANDLE handle = OpenByName(candidate, place.Utf8, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW,
                               attributes);
    if (handle == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return error == 0 ? GeneralFailure : static_cast<int>(error);
    }
    file = FromHandle(handle);
    scratch = candidate;
    return 0;
  }
  return ERROR_FILE_EXISTS;  // every name tried exists
}

int TakeProtection(const TPlace &place, FileHandle) {
  // A file made read-only since the scratch file was made is not replaced.
  DWORD existing = AttributesOf(place.Name, place.Utf8);
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return AccessDenied;
  return 0;
}

int Read(FileHandle file, void *data, std::size_t size, std::size_t &got) {
  DWORD want = size > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(size);
  DWORD n = 0;
  if (!ReadFile(Handle(file), data, want, &n, nullptr)) return LastError();
  got = n;
  return 0;
}

int ReadAt(FileHandle file, std::int64_t offset, void *data, std::size_t size, std::size_t &got) {
  DWORD want = size > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(size);
  // On a handle opened for synchronous use the offset is the read's own,
  // and the call waits for its bytes.
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD n = 0;
  if (!ReadFile(Handle(file), data, want, &n, &at)) {
    if (GetLastError() != ERROR_HANDLE_EOF) return LastError();
    n = 0;  // at or past the end
  }
  got = n;
  return 0;
}

int Write(FileHandle file, const void *data, std::size_t size) {
  const char *p = static_cast<const char *>(data);
  while (size > 0) {
    DWORD chunk = size > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!WriteFile(Handle(file), p, chunk, &n, nullptr)) return LastError();
    if (n == 0) return ERROR_DISK_FULL;
    p += n;
    size -= n;
  }
  return 0;
}

int Seek(FileHandle file, std::int64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = position;
  if (!SetFilePointerEx(Handle(file), to, nullptr, FILE_BEGIN)) return LastError();
  return 0;
}

int Stamp(FileHandle file, TFileStamp &stamp) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(Handle(file), &info)) return LastError();
  auto wide = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
  stamp.Device = info.dwVolumeSerialNumber;
  stamp.Index = wide(info.nFileIndexHigh, info.nFileIndexLow);
  stamp.Size = static_cast<std::int64_t>(wide(info.nFileSizeHigh, info.nFileSizeLow));
  stamp.Written = static_cast<std::int64_t>(wide(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
  stamp.Changed = stamp.Written;  // no change time here: the last write stands for it
  return 0;
}

int Close(FileHandle file) {
  if (!CloseHandle(Handle(file))) return LastError();
  return 0;
}

int CopyRange(FileHandle from, std::int64_t offset, std::int64_t size, FileHandle to) {
  constexpr DWORD Block = 1u << 20;
  char *buffer = static_cast<char *>(VirtualAlloc(nullptr, Block, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (buffer == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  int error = 0;
  while (size > 0 && error == 0) {
    DWORD want = size < Block ? static_cast<DWORD>(size) : Block, got = 0;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    if (!ReadFile(Handle(from), buffer, want, &got, &at)) error = LastError();
    else if (got == 0) error = ERROR_HANDLE_EOF;
    else error = Write(to, buffer, got);
    offset += got;
    size -= got;
  }
  VirtualFree(buffer, 0, MEM_RELEASE);
  return error;
}

// Blocks are shared only by ReFS's block cloning, which the library does not
// use: every old byte is copied.
int ShareBlockSize(FileHandle, FileHandle, std::int64_t &size) {
  size = 0;
  return 0;
}

int ShareRange(FileHandle, std::int64_t, std::int64_t, FileHandle) { return NotSupported; }

// Windows' lazy writer starts on its own; FlushFileBuffers does the rest.
void StartWriteback(FileHandle) {}
void StartFlush(TFlush &, FileHandle) {}
int FinishFlush(TFlush &) { return 0; }

int FlushFile(FileHandle file) {
  if (!FlushFileBuffers(Handle(file))) return LastError();
  return 0;
}

int Replace(FileHandle file, const std::string &scratch, const TPlace &place) {
  const std::string &target = place.Name;
  int closed = Close(file);
  if (closed != 0) return closed;
  // An existing document is replaced so that it keeps its ACL, attributes
  // and creation time; a new one, or one that went meanwhile, is moved into
  // place, write-through.
  if (AttributesOf(target, place.Utf8) != INVALID_FILE_ATTRIBUTES) {
    if (ReplaceByName(target, scratch, place.Utf8)) return 0;
    int error = LastError();
    if (AttributesOf(target, place.Utf8) != INVALID_FILE_ATTRIBUTES) return error;
  }
  if (!MoveByName(scratch, target, place.Utf8, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return LastError();
  return 0;
}

// The directory entry is written through by ReplaceFile and MoveFileEx.
int FlushDirectory(const TPlace &) { return 0; }

void DiscardScratch(const TPlace &place, FileHandle file, const std::string &scratch) {
  if (file != NoFile) CloseHandle(Handle(file));
  if (!scratch.empty()) DeleteByName(scratch, place.Utf8);
}

int ProcessorCount() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    int count = 0;
    for (; process != 0; process &= process - 1) ++count;
    return count;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

TLocalTime LocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute};
}

namespace {

DWORD WINAPI RunJobThread(LPVOID argument) {
  const policy::TJob &t = *static_cast<const policy::TJob *>(argument);
  t.Job(t.Context, t.Index);
  return 0;
}

}  // namespace

void RunJobs(int count, void (*job)(void *context, int index), void *context) {
  policy::RunJobsOn<HANDLE>(
      count, job, context,
      [](HANDLE &thread, policy::TJob &j) {
        thread = CreateThread(nullptr, 0, RunJobThread, &j, 0, nullptr);
        return thread != nullptr;
      },
      [](HANDLE &thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
      });
}

void Fatal(int code, std::uint32_t address) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %3d at %08lX", code,
                static_cast<unsigned long>(address));
  // No owner window, one OK button, no icon; the process ends when it is closed.
  MessageBoxA(nullptr, text, "Error", MB_OK);
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace vandrix::platform
