// The operating system, as the library sees it: byte files, the safe
// replacement of a document, threads for jobs that run side by side, and
// the fatal end of the process.
//
// A file name is bytes in one of two forms, which the functions that take a
// name are told (`utf8`) and a TPlace keeps. By default it is the system's
// own 8-bit name: on Windows in its ANSI code page, for the A functions;
// elsewhere the bytes as they are. A UTF-8 name is, on Windows, turned into
// UTF-16 for the W functions, so that it names the file of those
// characters whatever the ANSI code page; one that is not well-formed UTF-8
// (an overlong form, a surrogate, a stray or missing continuation byte)
// names no file there and is 123, "the name's syntax is wrong", rather
// than one with U+FFFD in it, which two different names would share.
// Elsewhere a UTF-8 name is bytes as before, whether well-formed or not.
//
// Every function that can fail returns 0 or an error number in the Windows
// numbering (2 file not found, 3 path not found, 5 access denied, 32 sharing
// violation, 112 disk full, ...), whatever the operating system underneath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vandrix::platform {

using FileHandle = std::intptr_t;
inline constexpr FileHandle NoFile = -1;

// Opens an existing regular file, a picture, for reading only or for
// reading and writing; others may read and write it meanwhile. `path` is
// in the system's own form unless `utf8` says it is UTF-8.
int OpenExisting(const std::string &path, bool forWriting, FileHandle &file, bool utf8 = false);

// The full path of `path` as the current directory gives it now, in the
// form of `path` (`utf8` or the system's own), so that the name means the
// same file when the host changes its directory later; an empty path stays
// empty, and one that cannot be made full stays as it is.
std::string FullPath(const std::string &path, bool utf8);

// Where a document is: the directory that holds it, held open where the
// system allows (so that every later step works relative to it, and a link
// or directory swapped meanwhile changes nothing), and its name there.
struct TPlace {
  FileHandle Directory = NoFile;  // unused where the system has no such handles
  std::string Name;               // the name in Directory, or the full path without one
  bool Utf8 = false;              // Name, and the scratch names beside it, are UTF-8
};

// Finds the file that a document name stands for. A symbolic link at the
// name, and each link it leads to, is followed only where the system's
// protection of such links would follow it: not in a directory that anyone
// may write and only owners may delete from (/tmp), unless the link belongs
// to this user or to the directory's owner; a link that may not be
// followed is 5. So is a name that stands for anything but a regular file
// (a directory, a pipe, a device, a socket); a loop of links is 3, "path
// not found" (Windows itself reports 1921 there).
// Nothing is opened for reading or writing here. The place keeps `utf8`,
// the form of `path`.
int FindPlace(const std::string &path, bool utf8, TPlace &place);
void ReleasePlace(TPlace &place);

// How long, in milliseconds, OpenLocked waits for another process's lock.
inline constexpr int LockWait = 60000;

// Opens the regular file at `place` for reading and writing and locks it
// against every other process that locks it this way, waiting up to
// `waitMilliseconds` for the lock. The lock only orders the library's own
// writers: any process that may read the file can take it too, so past the
// wait the file is opened without it. The file locked is the one at the
// name once the lock is had: one replaced while this waited is let go and
// the new one taken. The handle is not inherited by programs the host
// starts; the lock goes with it (ReleaseDocument).
int OpenLocked(const TPlace &place, int waitMilliseconds, FileHandle &file);

// Unlocks and closes a document opened by OpenLocked, so that its lock goes
// also where a forked child still holds the handle. Nothing is reported:
// the library only read it.
void ReleaseDocument(FileHandle file);

// FindPlace and OpenLocked in one: how Open opens a document.
int OpenDocument(const std::string &path, bool utf8, int waitMilliseconds, TPlace &place, FileHandle &file);

// Whether `file` is the file now at `place`.
bool IsAt(FileHandle file, const TPlace &place);

// Creates a new, empty scratch file beside `target`, open for reading and
// writing. Where the file system allows it, and the file can be named
// later without privileges, the file has no name (`scratch` is left
// empty), so that nothing of it remains when the process ends before
// Replace; elsewhere it gets a unique hidden name in the place's directory,
// put in `scratch`. Its name is in the place's form (TPlace::Utf8), as
// every later use of it. While it is written it gives no one more than the
// file now at the target does; what it takes of the target, and whether
// the target may be replaced at all, is TakeProtection's, at the Save.
int CreateScratch(const TPlace &target, FileHandle &file, std::string &scratch);

// Gives `file`, a finished scratch file beside `target` (CreateScratch),
// the protection of the file at the target now, right before it replaces
// it, and fails as replacing it would: a target that is not a regular file
// or that the saving user may not write (made read-only, immutable, another
// user's) is 5. The file takes the target's owner and group as far as the
// saving user may give them (root always; anyone else the group when they
// are in it), its extended attributes as far as the user may set them
// (security.* and trusted.* need privileges), its ACL and its permission
// bits. Where the owner or group cannot be given, the new file is the
// saving user's and an ACL keeps the old owner's and the old group's access
// through entries of their own (user:<old owner>, group:<old group>), no
// one getting more than the old file let them; where that or the target's
// own ACL cannot be set (a file system without ACLs), 5, rather than a
// file that widens access or that its owner can no longer read. The
// target's attributes are read through a descriptor of its own, opened for
// reading: a target that the user may write but not read is 5 as well.
// Nothing is taken where there is no file at the target (a new document):
// the file stays as created. On Windows only the check is made here (a
// read-only target, or a directory, is 5): ReplaceFile keeps the target's
// ACL, and CreateScratch gave the file its attributes (hidden, system,
// archive, not indexed).
int TakeProtection(const TPlace &target, FileHandle file);

// Reads up to `size` bytes at the file's position; `got` is 0 only at the end.
int Read(FileHandle file, void *data, std::size_t size, std::size_t &got);
// Reads up to `size` bytes at `offset`, without the file's position, so
// that several threads may read one handle at once; `got` is 0 only at or
// past the end.
int ReadAt(FileHandle file, std::int64_t offset, void *data, std::size_t size, std::size_t &got);
// Writes all `size` bytes at the file's position.
int Write(FileHandle file, const void *data, std::size_t size);
int Seek(FileHandle file, std::int64_t position);
int Close(FileHandle file);

// What tells one state of a file from another: the file itself (its device
// and number), its size and the times of its last write and last change.
// Two stamps that are equal say the file was not written in between, as far
// as the file system's clock can tell writes apart.
struct TFileStamp {
  std::uint64_t Device = 0;
  std::uint64_t Index = 0;
  std::int64_t Size = 0;
  std::int64_t Written = 0;  // in the system's own units
  std::int64_t Changed = 0;
  bool operator==(const TFileStamp &) const = default;
};
int Stamp(FileHandle file, TFileStamp &stamp);

// Appends `size` bytes of `from`, read at `offset`, at the position of `to`,
// inside the kernel where it can; `from`'s position is not used.
int CopyRange(FileHandle from, std::int64_t offset, std::int64_t size, FileHandle to);

// The size of the blocks that `to`, an empty file beside `from`, can share
// with `from`: where the file system shares blocks between files, one block
// of `from` is shared into `to`, which is then emptied again, and the size
// is the first that the file system takes of 4096 and the block size it
// gives the file (st_blksize), where that is larger; elsewhere, or when
// `from` is shorter than a block, 0. An error is the emptying's alone.
int ShareBlockSize(FileHandle from, FileHandle to, std::int64_t &size);

// Appends `size` bytes of `from`, read at `offset`, at the position of `to`
// by sharing `from`'s blocks rather than copying them; the offset, the size
// and the position are multiples of ShareBlockSize's size. NotSupported,
// with nothing appended, where the file system cannot share them.
int ShareRange(FileHandle from, std::int64_t offset, std::int64_t size, FileHandle to);

// Asks the system to start writing the file's data to the disk now, without
// waiting for it, so that the FlushFile at the end has less left to do. A
// hint: nothing is reported.
void StartWriteback(FileHandle file);

// Returns once the file's data and size are on the disk.
int FlushFile(FileHandle file);

// A flush of a file's data written so far, made on a thread of its own
// while the caller goes on writing, so that the FlushFile at the end has
// only what came after it to do: a disk that keeps what it is sent in a
// cache of its own takes its time when told to make that cache durable,
// and that time then passes while the caller works. StartFlush starts one;
// where no thread can be had, or the system has none of this (Windows,
// where the lazy writer and FlushFileBuffers do it), nothing runs.
// FinishFlush waits for the one started, if any, and gives its outcome: 0,
// or the error that FlushFile would give, which the FlushFile after it may
// then no longer report. The file stays open until FinishFlush.
struct TFlush {
  void *Running = nullptr;  // the system's own record of the flush in progress
};
void StartFlush(TFlush &flush, FileHandle file);
int FinishFlush(TFlush &flush);

// Puts the finished scratch file made by CreateScratch (`scratch` its name,
// empty for an unnamed one) in place of `target` in one step, and closes it:
// the handle is released whatever the outcome. The other names of a file
// with hard links keep the old content.
int Replace(FileHandle file, const std::string &scratch, const TPlace &target);

// Returns once the directory entry of `target` is on the disk.
int FlushDirectory(const TPlace &target);

// Closes a scratch file beside `target` that is given up and removes it
// (`scratch` its name, empty for an unnamed one). Nothing is reported: it
// can only go.
void DiscardScratch(const TPlace &target, FileHandle file, const std::string &scratch);

// The processors that this process may run on, at least 1.
int ProcessorCount();

// The moment now in the system's local time, to the minute: what a new
// document's \creatim names.
struct TLocalTime {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
  bool operator==(const TLocalTime &) const = default;
};
TLocalTime LocalTime();

// Calls job(context, k) for each k from 0 to count - 1, each on a thread of
// its own, the calling thread's among them, and returns once every call has
// returned. A job whose thread cannot be started runs on the calling
// thread, after its own. Jobs must not throw.
void RunJobs(int count, void (*job)(void *context, int index), void *context);

// Reports "Runtime error NNN at XXXXXXXX" and ends the process with `code`.
[[noreturn]] void Fatal(int code, std::uint32_t address);

}  // namespace vandrix::platform
