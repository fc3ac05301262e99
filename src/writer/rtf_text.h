// The RTF text pieces that every text of a document is written with: the
// items, in place, in the room reserved at the end of the item list
// (WriteItem, over ReserveItem and CommitItem), and the header line, the
// table entries and the margins line, in a string of their room
// (WrittenText).
//
// Each piece is written once, as a template over where it goes (Out): a
// writer runs first over a TRoomCount, which counts what it would write (a
// literal its length, a text its bytes, a host's text its measured room, a
// number its longest decimal), then over a TPut, which writes it in the
// room so counted. The room is thus the writer's own; what is written is
// still checked against it (RoomOverrun), and the count is summed in 64
// bits, a text's bytes up to MaxRoom (AddRoom, model/failure.h), past
// which the room is the fatal OutOfMemory (RoomSum) before anything is
// written.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/document.h"
#include "model/failure.h"
#include "model/item_list.h"
#include "text/decimal.h"
#include "text/host_text.h"
#include "text/short_copy.h"

namespace vandrix {

// The longest decimal of a 64-bit number: a sign and 19 digits.
inline constexpr std::size_t NumberRoom = 20;

// The counting end of a writer: the room of what the other end writes. A
// literal and a number are a few bytes each, added as they are: a sum that
// a text has carried past MaxRoom (AddRoom) stays past it after them, as
// no writer writes anywhere near 2^62 of them.
struct TRoomCount {
  std::uint64_t Size = 0;
  constexpr void Bytes(const char *, std::size_t n) { Size += n; }
  constexpr void Text(std::string_view text) { Size = AddRoom(Size, text.size()); }
  constexpr void Number(std::int64_t) { Size += NumberRoom; }
  constexpr void Host(const TMeasuredText &text) { Size = AddRoom(Size, text.Room); }
};

// The writing end: the bytes, from P on, in a room that the count gave.
struct TPut {
  char *P;
  void Bytes(const char *bytes, std::size_t n) {
    if (n != 0) std::memcpy(P, bytes, n);
    P += n;
  }
  // A text of up to 16 bytes, as most of a box's are, is copied in two
  // words that may overlap (short_copy.h).
  void Text(std::string_view text) { P = CopyShort(P, text.data(), text.size()); }
  [[gnu::always_inline]] void Number(std::int64_t value) { P = PutDecimal(P, value); }
  void Host(const TMeasuredText &text) { P = PutHostText(P, text); }
};

template <typename Out, std::size_t N>
[[gnu::always_inline]] constexpr void Literal(Out &out, const char (&text)[N]) {
  out.Bytes(text, N - 1);
}

template <typename Out>
[[gnu::always_inline]] constexpr void Text(Out &out, std::string_view text) {
  out.Text(text);
}

// A literal that ends in a control word, and the word's number: "\marglN".
template <typename Out, std::size_t N>
[[gnu::always_inline]] constexpr void Word(Out &out, const char (&word)[N], std::int64_t value) {
  Literal(out, word);
  out.Number(value);
}

// "{\sp{\sn NAME}{\sv VALUE}}", one shape property.
template <typename Out, std::size_t N>
[[gnu::always_inline]] constexpr void Property(Out &out, const char (&name)[N], std::int64_t value) {
  Literal(out, "{\\sp{\\sn ");
  Literal(out, name);
  Word(out, "}{\\sv ", value);
  Literal(out, "}}");
}

// "{\shp{\*\shpinst\shpleftL\shptopT\shprightR\shpbottomB"
template <typename Out>
[[gnu::always_inline]] constexpr void ShapeStart(Out &out, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  Word(out, "{\\shp{\\*\\shpinst\\shpleft", left);
  Word(out, "\\shptop", top);
  Word(out, "\\shpright", right);
  Word(out, "\\shpbottom", bottom);
}

// The room of what `write` writes, counted: past MaxRoom, OutOfMemory.
template <typename Write>
std::size_t RoomOf(const Write &write) {
  TRoomCount count;
  write(count);
  return RoomSum(count.Size);
}

// The text that `write` writes, in a string of its room and the slack
// (a RoomSum: past MaxRoom, OutOfMemory); more than the room is the fatal
// RoomOverrun.
template <typename Write>
std::string WrittenText(const Write &write) {
  std::size_t room = RoomOf(write);
  std::string text(RoomSum(room, RoomSlack), '\0');
  char *start = text.data();
  TPut out{start};
  write(out);
  if (out.P < start || static_cast<std::size_t>(out.P - start) > room) Fail(RoomOverrun);
  text.resize(static_cast<std::size_t>(out.P - start));
  return text;
}

// Appends the item that `write` writes to the document, in its room.
template <typename Write>
void WriteItem(TDocument &doc, const Write &write) {
  TPut out{ReserveItem(doc, RoomOf(write))};
  write(out);
  CommitItem(doc, out.P);
}

// The same for a picture item's head (CommitPicture).
template <typename Write>
void WritePictureHead(TDocument &doc, std::string_view pictureFile, const Write &write) {
  TPut out{ReserveItem(doc, RoomOf(write))};
  write(out);
  CommitPicture(doc, out.P, pictureFile);
}

// An RGB colour value, as the shape properties "fillColor" and "lineColor"
// take it: red in the low byte, then green, then blue.
constexpr std::uint32_t RgbValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(blue) << 16;
}

}  // namespace vandrix
