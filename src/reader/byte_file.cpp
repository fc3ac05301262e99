/*
 * Keeps one buffer filled from a file for readers that look at bytes and advance Position
 * themselves. Attaching, opening or sharing leaves the buffer empty, so the first look at the
 * bytes goes through Refill, which reads at Position without changing it. A null Failed selects
 * reads through the handle's own offset, otherwise reads go by position.
 */
#include "reader/byte_file.h"

namespace vandrix {

void AttachByteFile(TByteFile &file, platform::FileHandle handle) {
  file.File = handle;
  file.Position = file.BufferStart = 0;
  file.BufferLength = 0;
  Check(platform::Stamp(handle, file.Stamp));
  file.Size = file.Stamp.Size;
}

int OpenByteFile(TByteFile &file, const std::string &path, bool forWriting) {
  platform::FileHandle handle = platform::NoFile;
  if (int error = platform::OpenExisting(path, forWriting, handle)) return error;
  AttachByteFile(file, handle);
  return 0;
}

void CloseByteFile(TByteFile &file) {
  platform::FileHandle handle = file.File;
  file.File = platform::NoFile;
  Check(platform::Close(handle));
}

void ShareByteFile(TByteFile &reader, const TByteFile &of, int *failed) {
  // The handle itself is shared, so it must stay open until this reader is done.
  reader.File = of.File;
  reader.Size = of.Size;
  reader.Stamp = of.Stamp;
  reader.Position = reader.BufferStart = 0;
  reader.BufferLength = 0;
  reader.Failed = failed;
}

namespace {

// A shared reader's read: its error, if any, ends the reader at its position.
bool ReadShared(TByteFile &file, std::size_t &got) {
  int error = platform::ReadAt(file.File, file.Position, file.Buffer.get(), TByteFile::Capacity, got);
  if (error == 0 && got == 0) error = ReadPastEnd;
  if (error == 0) return true;
  if (*file.Failed == 0) *file.Failed = error;
  // With Size pulled back to Position, AtEnd holds and the next Refill there returns nothing
  // without reading again.
  file.Size = file.Position;
  file.BufferLength = 0;
  return false;
}

}  // namespace

std::string_view Refill(TByteFile &file) {
  if (AtEnd(file)) return {};
  std::size_t got = 0;
  if (file.Failed != nullptr) {
    if (!ReadShared(file, got)) return {};
  } else {
    Check(platform::Seek(file.File, file.Position));
    Check(platform::Read(file.File, file.Buffer.get(), TByteFile::Capacity, got));
    if (got == 0) Fail(ReadPastEnd);  // the file is shorter than it was when opened
  }
  // Bytes beyond the size taken at opening are not the document's.
  std::int64_t left = file.Size - file.Position;
  // With Size 100 and Position 90, a read that got 64 bytes keeps 10.
  if (static_cast<std::int64_t>(got) > left) got = static_cast<std::size_t>(left);
  file.BufferStart = file.Position;
  file.BufferLength = got;
  return {reinterpret_cast<const char *>(file.Buffer.get()), got};
}

std::string_view Window(TByteFile &file, std::size_t want) {
  std::string_view bytes = Buffered(file);
  if (bytes.size() < want && file.Position + static_cast<std::int64_t>(bytes.size()) < file.Size) {
    // Refilling overwrites the buffer, so views handed out earlier no longer hold their bytes.
    bytes = Refill(file);
  }
  return bytes;
}

}  // namespace vandrix
