// The error numbers that the library ends the process with: Windows' own
// numbering on every system, and the library's numbers beside it. They are
// part of what hosts see (the exit code and the "Runtime error" line).
#pragma once

namespace vandrix {

// The system's, as Windows numbers them.
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;  // also an empty name, and a loop of links
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;  // also what is not a regular file
inline constexpr int GeneralFailure = 31;
inline constexpr int SharingViolation = 32;
inline constexpr int HandleEndOfFile = 38;  // a copy that found the file shorter
inline constexpr int NotSupported = 50;     // blocks that the file system cannot share
inline constexpr int FileExists = 80;
inline constexpr int DiskFull = 112;
inline constexpr int InvalidName = 123;  // on Windows also a UTF-8 file name that is not well-formed
inline constexpr int NameTooLong = 206;

// The library's own.
inline constexpr int ReadPastEnd = 100;
inline constexpr int OutOfMemory = 203;
// Text written past the room reserved for it: a fault of the library
// itself. It is caught before the text counts and ends the process as a
// failed file operation does.
inline constexpr int RoomOverrun = 204;

}  // namespace vandrix
