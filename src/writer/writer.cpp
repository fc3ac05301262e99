#include "writer/writer.h"

#include <cstring>

#include "model/failure.h"

namespace vandrix {
namespace {

// Counts `size` bytes written to the file, and asks the system to start
// writing them to the disk after every WritebackStep.
void Written(TWriter &writer, std::size_t size) {
  writer.Unsynced += size;
  if (writer.Unsynced >= WritebackStep) {
    platform::StartWriteback(writer.File);
    writer.Unsynced = 0;
  }
}

// Writes `size` bytes in writes of at most Capacity; a failure is fatal.
void WriteOut(TWriter &writer, const char *data, std::size_t size) {
  writer.Done += static_cast<std::int64_t>(size);
  if (writer.Memory != nullptr) {
    writer.Memory->append(data, size);
    return;
  }
  for (std::size_t left = size; left > 0;) {
    std::size_t n = left < TWriter::Capacity ? left : TWriter::Capacity;
    Check(platform::Write(writer.File, data, n));
    data += n;
    left -= n;
  }
  Written(writer, size);
}

}  // namespace

void Flush(TWriter &writer) {
  if (writer.Used == 0) return;
  WriteOut(writer, writer.Buffer.get(), writer.Used);
  writer.Used = 0;
}

void Put(TWriter &writer, std::string_view bytes) {
  if (TWriter::Capacity - writer.Used < bytes.size()) {
    Flush(writer);
    if (bytes.size() >= TWriter::Capacity) {
      WriteOut(writer, bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(writer.Buffer.get() + writer.Used, bytes.data(), bytes.size());
  writer.Used += bytes.size();
}

void PutFileBytes(TWriter &writer, platform::FileHandle from, std::int64_t offset, std::int64_t size) {
  Flush(writer);
  // In steps, so that the disk is asked to start on each as the copy goes.
  constexpr auto Step = static_cast<std::int64_t>(WritebackStep);
  while (size > 0) {
    std::int64_t n = size < Step ? size : Step;
    int error = platform::CopyRange(from, offset, n, writer.File);
    Check(error == HandleEndOfFile ? ReadPastEnd : error);  // the file ended first
    offset += n;
    size -= n;
    writer.Done += n;
    Written(writer, static_cast<std::size_t>(n));
  }
}

void PutSharedFileBytes(TWriter &writer, platform::FileHandle from, std::int64_t offset, std::int64_t size,
                        std::int64_t block) {
  Flush(writer);
  if (!HoldsWholeBlock(offset, size, block) || writer.Memory != nullptr || (writer.Done - offset) % block != 0) {
    PutFileBytes(writer, from, offset, size);
    return;
  }
  std::int64_t first = (offset + block - 1) / block * block;  // the first whole block
  std::int64_t last = (offset + size) / block * block;        // the end of the last
  PutFileBytes(writer, from, offset, first - offset);
  int error = platform::ShareRange(from, first, last - first, writer.File);
  if (error == NotSupported) {
    PutFileBytes(writer, from, first, last - first);
  } else {
    Check(error);
    writer.Done += last - first;
  }
  PutFileBytes(writer, from, last, offset + size - last);
}

}  // namespace vandrix
