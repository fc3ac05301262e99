// The item list: each content call's item written in place at its end.
#pragma once

#include <cstddef>
#include <string_view>

#include "model/document.h"

namespace vandrix {

// The size of the reused item buffer, and the most that one write to the
// spool holds.
inline constexpr std::size_t ItemBufferSize = std::size_t{1} << 20;

// An item is written in place with the pieces of writer/rtf_text.h:
// ReserveItem gives room for up to `size` bytes at the end of the item list,
// and CommitItem appends what was written there, up to `end`, as the next
// item. The buffer grows for an item that does not fit; writing the items
// to the spool, which empties it, is the caller's (SpoolItems).
//
// The room is checked, not trusted: an item that ends past its room (or
// before its start, or a commit without a room) is the fatal RoomOverrun,
// before it counts; RoomSlack more bytes of the buffer follow every room
// (model/failure.h). A room that, with its slack and the items before it,
// passes what the process can hold (RoomSum) is the fatal OutOfMemory.
char *ReserveItem(TDocument &doc, std::size_t size);
void CommitItem(TDocument &doc, char *end);

// The same for a picture item, whose head is written in place and whose
// file's data follows it when the document is saved.
void CommitPicture(TDocument &doc, char *end, std::string_view pictureFile);

}  // namespace vandrix
