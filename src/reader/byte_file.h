// An existing file read as bytes with a position, through a buffer. The size
// and the file's stamp are taken when the file is opened; reading at or past
// that size is error 100.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/failure.h"
#include "platform/platform.h"

namespace vandrix {

struct TByteFile {
  static constexpr std::size_t Capacity = std::size_t{64} << 10;
  platform::FileHandle File = platform::NoFile;
  std::int64_t Size = 0;
  platform::TFileStamp Stamp;
  std::int64_t Position = 0;
  std::unique_ptr<unsigned char[]> Buffer{new unsigned char[Capacity]};
  std::int64_t BufferStart = 0;  // file position of Buffer[0]
  std::size_t BufferLength = 0;
  // A reader that shares the handle with readers on other threads
  // (ShareByteFile) reads at its position without the handle's own; a read
  // that fails, or finds the file shorter than its size, ends this reader
  // there and keeps the error in *Failed for its owner to report after the
  // threads, rather than ending the process on one of them.
  int *Failed = nullptr;
};

// Reads `handle`, a file open for reading, from its start; the handle stays
// its owner's and is not closed here.
void AttachByteFile(TByteFile &file, platform::FileHandle handle);

// Opens `path` for reading, or for reading and writing; 0 or the error
// number, with nothing opened on error. CloseByteFile closes it.
int OpenByteFile(TByteFile &file, const std::string &path, bool forWriting);
void CloseByteFile(TByteFile &file);

// A reader of the file that `of` reads, with a buffer of its own, for
// another thread; `failed` is where it keeps its error.
void ShareByteFile(TByteFile &reader, const TByteFile &of, int *failed);

inline bool AtEnd(const TByteFile &file) { return file.Position >= file.Size; }
inline void SeekTo(TByteFile &file, std::int64_t position) { file.Position = position; }

// Reads the buffer again from the position: the slow side of Buffered.
std::string_view Refill(TByteFile &file);

// The bytes buffered from the position on: at least one unless at the end.
// The buffer never holds bytes past the size, so a position inside it is
// not at the end.
inline std::string_view Buffered(TByteFile &file) {
  std::int64_t offset = file.Position - file.BufferStart;
  if (offset >= 0 && static_cast<std::uint64_t>(offset) < file.BufferLength) {
    return {reinterpret_cast<const char *>(file.Buffer.get()) + offset, file.BufferLength - static_cast<std::size_t>(offset)};
  }
  return Refill(file);
}

// The bytes from the position on, at least `want` of them (at most the
// buffer's capacity) unless the file ends first.
std::string_view Window(TByteFile &file, std::size_t want);

// The byte `k` bytes past the position (k below the buffer's capacity), or
// -1 past the end of the file.
inline int PeekAt(TByteFile &file, std::size_t k) {
  std::string_view bytes = Buffered(file);
  if (k >= bytes.size()) bytes = Window(file, k + 1);
  return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : -1;
}

// Hands the bytes from the position up to `end` to `use`, a buffer's worth
// at a time, and leaves the position at `end`.
template <typename Use>
void ForEachRun(TByteFile &file, std::int64_t end, Use use) {
  while (file.Position < end) {
    std::string_view bytes = Buffered(file);
    if (static_cast<std::int64_t>(bytes.size()) > end - file.Position) {
      bytes = bytes.substr(0, static_cast<std::size_t>(end - file.Position));
    }
    use(bytes);
    file.Position += static_cast<std::int64_t>(bytes.size());
  }
}

}  // namespace vandrix
