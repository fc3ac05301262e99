// The item list: each content call's item written in place at its end.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "model/document.h"
#include "model/failure.h"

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
//
// An item that fits in what the buffer has left is reserved inline; the
// rest, a buffer made or grown, or a room past the limit, out of line.
char *ReserveItemSlowly(TDocument &doc, std::size_t size);

inline char *ReserveItem(TDocument &doc, std::size_t size) {
  TItemList &items = doc.Items;
  std::size_t free = items.Capacity - items.Used;
  // Within what is free, the room and CR LF and the slack are no more than
  // the buffer, itself at most MaxRoom: their sum is what RoomSum gives.
  if (free < 2 + RoomSlack || size > free - 2 - RoomSlack) return ReserveItemSlowly(doc, size);
  items.Room = size;
  return items.Buffer.get() + items.Used;
}

inline void CommitItem(TDocument &doc, char *end) {
  TItemList &items = doc.Items;
  char *start = items.Buffer.get() + items.Used;
  if (items.Buffer == nullptr || end < start || static_cast<std::size_t>(end - start) > items.Room) Fail(RoomOverrun);
  std::memcpy(end, "\r\n", 2);
  std::size_t size = static_cast<std::size_t>(end + 2 - start);
  items.Used += size;
  items.Size += size;
  items.Room = 0;
}

// The same for a picture item, whose head is written in place and whose
// file's data follows it when the document is saved.
void CommitPicture(TDocument &doc, char *end, std::string_view pictureFile);

}  // namespace vandrix
