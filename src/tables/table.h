// What the font and colour registries share: the lookup's reach, and the
// way a registry is written as a table group and emptied.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "document/writer.h"

namespace vandrix {

// How many entries from the head a lookup compares: all but the last one,
// or the only one. A request for the last entry's key registers it again.
inline std::size_t ComparedEntries(std::size_t size) { return size > 1 ? size - 1 : size; }

// Writes `opening`, one line per entry and "}", each line ended with CR LF,
// or nothing when there are no entries; then releases the entries.
template <typename Entry, typename Format>
void WriteTableGroup(TWriter &out, std::string_view opening, std::vector<Entry> &entries, Format format) {
  if (entries.empty()) return;
  PutLine(out, opening);
  for (const Entry &entry : entries) PutLine(out, format(entry));
  PutLine(out, "}");
  entries = {};
}

}  // namespace vandrix
