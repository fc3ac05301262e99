// The spool: the scratch file in the document's directory that the items
// are written to as they come, so that memory does not grow with the
// document.
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/state.h"
#include "document/writer.h"

namespace vandrix {

// The size of the reused item buffer, and the most that one write to the
// spool holds.
inline constexpr std::size_t ItemBufferSize = std::size_t{1} << 20;

// Writes the buffered items to the spool, making the spool first (for a new
// document with the header before the items). A failure is held in
// Items.Error and the items are dropped: the next Save ends with it. Items
// of no active document are dropped too, as they are never written.
void SpoolItems(TRTF &doc);

// Copies the items from offset `from` up to `to` of the item text to `out`,
// from the spool where they are there and from the buffer where not.
void CopyItems(TRTF &doc, std::uint64_t from, std::uint64_t to, TWriter &out);

// Closes the spool and removes it; nothing of it is left.
void DiscardSpool(TRTF &doc);

}  // namespace vandrix
