// The fatal path: a failed file operation, or running out of memory, ends
// the process with the error number, after removing the scratch files of a
// save in progress (the new document's and the items' spool) so that the
// document on disk stays as it was.
#pragma once

#include <cstddef>
#include <new>

namespace vandrix {

// Text written past the room reserved for it (ReserveItem, the writer's
// Reserve, WrittenText): a fault of the library itself. It is caught before
// the text counts and ends the process as a failed file operation does.
inline constexpr int RoomOverrun = 204;
// So many bytes more follow every room that is checked, so that a miscounted
// piece or two land in memory of the room's own, where the check finds
// them, and not in memory past it.
inline constexpr std::size_t RoomSlack = 256;

// Ends the process with `code`; the address reported is the caller's.
[[noreturn]] void Fail(int code);

// Tests the outcome of a file operation: anything but 0 is fatal.
void Check(int code);

// Runs the body of an export so that no C++ exception leaves the library:
// running out of memory is error 203, and so is any other exception.
template <typename Body>
auto Guarded(Body body) noexcept -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    Fail(203);
  }
}

}  // namespace vandrix
