// The fatal path: a failed file operation, or running out of memory, ends
// the process with the error number, after removing the scratch files of a
// save in progress (the new document's and the items' spool) so that the
// document on disk stays as it was.
#pragma once

#include <cstddef>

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

}  // namespace vandrix
