// What the font and colour registries share: the lookup's reach, and the
// way the host's entries are written, as lines or as a table group.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "writer/writer.h"

namespace vandrix {

// How many entries from the head a lookup compares. An opened document's
// own entries are all compared; of a registry of two or more, the last
// entry that the host registered is passed over, so that asking again for
// the last key registers it again.
inline std::size_t ComparedEntries(std::size_t imported, std::size_t size) {
  return size >= 2 && size > imported ? size - 1 : size;
}

// Writes each entry from `from` on as a line ended with CR LF.
template <typename Entry, typename Format>
void WriteEntryLines(TWriter &out, const std::vector<Entry> &entries, std::size_t from, Format format) {
  for (std::size_t i = from; i < entries.size(); ++i) PutLine(out, format(entries[i]));
}

// Writes `opening`, the entries from `from` on and "}", each as a line, or
// nothing when there are no such entries.
template <typename Entry, typename Format>
void WriteTableGroup(TWriter &out, std::string_view opening, const std::vector<Entry> &entries, std::size_t from,
                     Format format) {
  if (from >= entries.size()) return;
  PutLine(out, opening);
  WriteEntryLines(out, entries, from, format);
  PutLine(out, "}");
}

}  // namespace vandrix
