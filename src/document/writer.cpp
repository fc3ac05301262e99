/*
 * Gathers small pieces in a buffer and writes them to the file in order; the last ones reach it
 * only through a final Flush.
 */
#include "document/writer.h"

#include <cstring>

#include "document/failure.h"

namespace vandrix {

void Flush(TWriter &writer) {
  if (writer.Used == 0) return;
  Check(platform::Write(writer.File, writer.Buffer.get(), writer.Used));
  writer.Used = 0;
}

void Put(TWriter &writer, std::string_view bytes) {
  if (TWriter::Capacity - writer.Used < bytes.size()) {
    Flush(writer);
    // The buffer was flushed just before, so writing directly keeps the order.
    if (bytes.size() >= TWriter::Capacity) {
      Check(platform::Write(writer.File, bytes.data(), bytes.size()));
      return;
    }
  }
  std::memcpy(writer.Buffer.get() + writer.Used, bytes.data(), bytes.size());
  writer.Used += bytes.size();
}

}  // namespace vandrix
