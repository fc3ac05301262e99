// The fatal path: a failed file operation, or running out of memory, ends
// the process with the error number, after removing the scratch files of a
// save in progress (the new document's and the items' spool) so that the
// document on disk stays as it was. And the sums of rooms, which end the
// process so, as out of memory, where they pass what it can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/errors.h"

namespace vandrix {

struct TFiles;

// So many bytes more follow every room that is checked (ReserveItem, the
// writer's Reserve, WrittenText), so that a miscounted piece or two land in
// memory of the room's own, where the check finds them, and not in memory
// past it.
inline constexpr std::size_t RoomSlack = 256;

// The files that the fatal path removes: those of the document that the
// exports hold, given once.
void WatchOnFailure(TFiles &files);

// Ends the process with `code`; the address reported is the caller's.
[[noreturn]] void Fail(int code);

// Tests the outcome of a file operation: anything but 0 is fatal.
void Check(int code);

// Rooms, the sizes of text written in place, are summed in 64 bits against
// a limit, so that no sum wraps, in a 32-bit size_t either. The most that
// a room may hold, with its slack and what stands before it in its buffer,
// is PTRDIFF_MAX: the distance between two of its bytes is then a number,
// and no buffer of the process is larger.
inline constexpr std::uint64_t MaxRoom = PTRDIFF_MAX;

// a + b where that is at most `limit` (below UINT64_MAX), else limit + 1;
// a sum once past the limit stays past it, whatever is added.
constexpr std::uint64_t AddRoom(std::uint64_t a, std::uint64_t b, std::uint64_t limit = MaxRoom) {
  return a <= limit && b <= limit - a ? a + b : limit + 1;
}

// The sum of rooms as a size; past MaxRoom it is more than the process can
// hold, and ends the process with OutOfMemory before anything is written.
template <typename... Rooms>
std::size_t RoomSum(Rooms... rooms) {
  static_assert((std::is_unsigned_v<Rooms> && ...), "a room is a size");
  std::uint64_t sum = 0;
  ((sum = AddRoom(sum, rooms)), ...);
  if (sum > MaxRoom) Fail(OutOfMemory);
  return static_cast<std::size_t>(sum);
}

}  // namespace vandrix
