// The RTF text pieces that every text of a document is written with: the
// items, in place, in the room reserved at the end of the item list
// (ReserveItem, CommitItem), and the header line, the table entries and the
// margins line, in a string of their room (WrittenText). Each piece returns the end
// of what it wrote. The room is counted from the same pieces: a literal
// counts its length, a number its longest decimal, a text its bytes; what is written is checked
// against it (RoomOverrun). A room that depends on a host's text is a
// RoomSum (model/failure.h), which cannot wrap.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/failure.h"

namespace vandrix {

// The longest decimal of a 64-bit number: a sign and 19 digits.
inline constexpr std::size_t NumberRoom = 20;

// The room of a literal: its length.
template <std::size_t N>
constexpr std::size_t Room(const char (&)[N]) {
  return N - 1;
}

template <std::size_t N>
inline char *PutLiteral(char *p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}

inline char *PutText(char *p, std::string_view text) {
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

inline char *PutDecimal(char *p, std::int64_t value) { return std::to_chars(p, p + NumberRoom, value).ptr; }

// "{\sp{\sn NAME}{\sv VALUE}}", one shape property.
template <std::size_t N>
inline char *PutProperty(char *p, const char (&name)[N], std::int64_t value) {
  p = PutLiteral(PutLiteral(p, "{\\sp{\\sn "), name);
  return PutLiteral(PutDecimal(PutLiteral(p, "}{\\sv "), value), "}}");
}
template <std::size_t N>
constexpr std::size_t PropertyRoom(const char (&name)[N]) {
  return Room("{\\sp{\\sn ") + Room(name) + Room("}{\\sv ") + NumberRoom + Room("}}");
}

// "{\shp{\*\shpinst\shpleftL\shptopT\shprightR\shpbottomB"
inline char *PutShapeStart(char *p, std::int64_t left, std::int64_t top, std::int64_t right,
                           std::int64_t bottom) {
  p = PutDecimal(PutLiteral(p, "{\\shp{\\*\\shpinst\\shpleft"), left);
  p = PutDecimal(PutLiteral(p, "\\shptop"), top);
  p = PutDecimal(PutLiteral(p, "\\shpright"), right);
  return PutDecimal(PutLiteral(p, "\\shpbottom"), bottom);
}
inline constexpr std::size_t ShapeStartRoom =
    Room("{\\shp{\\*\\shpinst\\shpleft") + Room("\\shptop") + Room("\\shpright") + Room("\\shpbottom") + 4 * NumberRoom;

// A text of at most `room` bytes, written by `put` (a function of the
// start that returns the end); more than the room is the fatal RoomOverrun.
// The room with its slack is a RoomSum: past MaxRoom, OutOfMemory.
template <typename Put>
std::string WrittenText(std::size_t room, Put put) {
  std::string text(RoomSum(room, RoomSlack), '\0');
  char *start = text.data();
  char *end = put(start);
  if (end < start || static_cast<std::size_t>(end - start) > room) Fail(RoomOverrun);
  text.resize(static_cast<std::size_t>(end - start));
  return text;
}

// An RGB colour value, as the shape properties "fillColor" and "lineColor"
// take it: red in the low byte, then green, then blue.
constexpr std::uint32_t RgbValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(blue) << 16;
}

}  // namespace vandrix
