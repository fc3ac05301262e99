// The one buffered writer through which every byte of a saved document goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/failure.h"
#include "platform/platform.h"

namespace vandrix {

struct TWriter {
  // The buffer, and the most that one write to the file holds.
  static constexpr std::size_t Capacity = std::size_t{1} << 20;
  platform::FileHandle File = platform::NoFile;
  std::unique_ptr<char[]> Buffer{new char[Capacity + RoomSlack]};  // and the slack after a room
  std::size_t Used = 0;
  // When set, the bytes are collected here instead of written to File.
  std::string *Memory = nullptr;
  // Bytes written since the system was last asked to start writing them
  // to the disk.
  std::size_t Unsynced = 0;
  // The room that the last Reserve gave.
  std::size_t Room = 0;
  // Bytes that this writer has put in the file (or Memory), those still in
  // the buffer not counted.
  std::int64_t Done = 0;
};

// Where the next byte put goes, counted from the first that this writer put.
inline std::int64_t Position(const TWriter &writer) { return writer.Done + static_cast<std::int64_t>(writer.Used); }

// The system is asked to start writing a file to the disk after every so
// many bytes, so that the disk works while the document is made.
inline constexpr std::size_t WritebackStep = std::size_t{8} << 20;
// A new document's spool is flushed after every FlushStep of it, the last
// flush waited for first, while the host goes on adding content.
inline constexpr std::size_t FlushStep = std::size_t{32} << 20;

// Writes the buffered bytes to the file; a failure is fatal.
void Flush(TWriter &writer);

// Room for `size` bytes (at most Capacity) at the end of the buffer, to be
// filled and then counted with Commit. Asking for more than the buffer, or
// counting more than the room, is the fatal RoomOverrun.
inline char *Reserve(TWriter &writer, std::size_t size) {
  if (size > TWriter::Capacity) Fail(RoomOverrun);
  if (TWriter::Capacity - writer.Used < size) Flush(writer);
  writer.Room = size;
  return writer.Buffer.get() + writer.Used;
}
inline void Commit(TWriter &writer, std::size_t size) {
  if (size > writer.Room) Fail(RoomOverrun);
  writer.Used += size;
  writer.Room = 0;
}

void Put(TWriter &writer, std::string_view bytes);

// Appends `size` bytes of the file `from`, read at `offset`, without
// bringing them through the buffer: the buffered bytes are written first,
// then the file's bytes copied inside the system where it can. A file that
// ends first is error 100; any other failure is fatal too.
void PutFileBytes(TWriter &writer, platform::FileHandle from, std::int64_t offset, std::int64_t size);
// Whether the `size` bytes from `offset` hold at least one whole block of
// `block` bytes: the first block boundary at or past `offset`, and the one
// after it, are within them.
inline bool HoldsWholeBlock(std::int64_t offset, std::int64_t size, std::int64_t block) {
  return block > 0 && (offset + block - 1) / block * block + block <= offset + size;
}

// PutFileBytes, with the whole blocks among the bytes shared with `from`
// instead of copied where they stand at the same place within a block of
// `block` bytes (ShareBlockSize's) in both files: the part before the
// first whole block and after the last is copied; the bytes in the file
// are the same either way. Without sharing (`block` 0, the file system
// refuses) every byte is copied as PutFileBytes copies it.
void PutSharedFileBytes(TWriter &writer, platform::FileHandle from, std::int64_t offset, std::int64_t size,
                        std::int64_t block);

inline void PutLine(TWriter &writer, std::string_view line) {
  Put(writer, line);
  Put(writer, "\r\n");
}

}  // namespace vandrix
