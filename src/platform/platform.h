// The operating system, as the library sees it: byte files, the safe
// replacement of a document, and the fatal end of the process.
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

// Opens an existing regular file, for reading only or for reading and
// writing; others may read and write it meanwhile.
int OpenExisting(const std::string &path, bool forWriting, FileHandle &file);

// Creates a new, empty scratch file with a unique name in the directory of
// `target`, for writing, and puts its name in `scratch`. Its permissions are
// those of `target` when that file exists, else those of a new file. Fails
// as creating `target` itself would: on a directory, on a file that may not
// be written, in a directory that does not exist. Where `target` is a
// symbolic link, the file it points to is the target, here and in Replace.
int CreateScratch(const std::string &target, FileHandle &file, std::string &scratch);

// Reads up to `size` bytes at the file's position; `got` is 0 only at the end.
int Read(FileHandle file, void *data, std::size_t size, std::size_t &got);
// Writes all `size` bytes at the file's position.
int Write(FileHandle file, const void *data, std::size_t size);
int Seek(FileHandle file, std::int64_t position);
int Size(FileHandle file, std::int64_t &size);
int Close(FileHandle file);

// Renames `from` to `to`, replacing `to` in one step.
int Replace(const std::string &from, const std::string &to);
int Delete(const std::string &path);

// Memory for a large block that is filled in order, such as the text of a
// document's items: at least `size` bytes, which the system may back with
// large pages so that filling it costs fewer page faults. Null when there
// is no memory. `size` is the same when the block is released.
void *AllocateBlock(std::size_t size);
void ReleaseBlock(void *block, std::size_t size);

// Reports "Runtime error NNN at XXXXXXXX" and ends the process with `code`.
[[noreturn]] void Fatal(int code, std::uint32_t address);

}  // namespace vandrix::platform
