// Rooms at their limits: the checked sum of rooms against the limits of a
// 32-bit build and of this one, the room of a host's text measured up to a
// limit, so that the arithmetic of a 32-bit DLL is exercised here too, the
// room that a writer's counting pass gives, and what its writing end writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "model/failure.h"
#include "text/host_text.h"
#include "writer/rtf_text.h"

namespace vandrix::test {
namespace {

// A 32-bit build's size_t and its MaxRoom (PTRDIFF_MAX there).
constexpr std::uint64_t Size32 = UINT32_MAX;
constexpr std::uint64_t Room32 = INT32_MAX;

struct SumCase {
  const char *what;
  std::uint64_t a, b, limit;
  bool fits;
};

void PrintTo(const SumCase &c, std::ostream *out) { *out << c.what; }

class RoomSums : public ::testing::TestWithParam<SumCase> {};

// A sum within the limit is the sum; one past it is limit + 1, and stays
// past it whatever is added after.
TEST_P(RoomSums, AreExactOrPastTheLimit) {
  const SumCase &c = GetParam();
  std::uint64_t sum = AddRoom(c.a, c.b, c.limit);
  if (c.fits) {
    EXPECT_EQ(sum, c.a + c.b);
    EXPECT_LE(sum, c.limit);
  } else {
    EXPECT_EQ(sum, c.limit + 1);
    EXPECT_EQ(AddRoom(sum, 0, c.limit), c.limit + 1);
    EXPECT_EQ(AddRoom(0, sum, c.limit), c.limit + 1);
  }
}

// A text box of the standard format: its text, with "\uc0 " before it, and
// its result in "{\uc1" and "}"; n bytes of 0xC0 in code page 1251 are
// n times \u1040 and n times \u1040\'c0.
constexpr std::uint64_t CyrillicBox(std::uint64_t n) { return 5 + 6 * n; }
constexpr std::uint64_t CyrillicResult(std::uint64_t n) { return 6 + 10 * n; }
// n UTF-8 line feeds are n times "\line " in the text and in the result.
constexpr std::uint64_t LineFeeds(std::uint64_t n) { return 6 * n; }

INSTANTIATE_TEST_SUITE_P(
    Limits, RoomSums,
    ::testing::Values(
        SumCase{"nothing", 0, 0, Room32, true},
        SumCase{"up to the 32-bit room limit", Room32 - 258, 258, Room32, true},
        SumCase{"one past the 32-bit room limit", Room32, 1, Room32, false},
        SumCase{"up to a 32-bit size", Size32 - 1, 1, Size32, true},
        SumCase{"one past a 32-bit size, where it wraps to 0", Size32, 1, Size32, false},
        SumCase{"a part past the limit alone", 0, Size32 + 1, Size32, false},
        SumCase{"already past the limit", Room32 + 1, 0, Room32, false},
        SumCase{"270 MB of 0xC0, standard format, in 32 bits", CyrillicBox(270'000'000), CyrillicResult(270'000'000),
                Size32, false},
        SumCase{"the same against the 32-bit room limit", CyrillicBox(270'000'000), CyrillicResult(270'000'000),
                Room32, false},
        SumCase{"100 MB of 0xC0, standard format, in 32 bits", CyrillicBox(100'000'000), CyrillicResult(100'000'000),
                Room32, true},
        SumCase{"360 MB of UTF-8 line feeds, standard format", LineFeeds(360'000'000), LineFeeds(360'000'000), Size32,
                false},
        SumCase{"716 MB of UTF-8 line feeds, classic format, and its box", LineFeeds(716'000'000), 200, Size32, false},
        SumCase{"parts whose sum wraps in 64 bits", UINT64_MAX - 1, UINT64_MAX - 1, UINT64_MAX - 1, false},
        SumCase{"up to this build's room limit", MaxRoom - 1, 1, MaxRoom, true},
        SumCase{"one past this build's room limit", MaxRoom, 1, MaxRoom, false},
        SumCase{"a size_t past this build's room limit", 2, SIZE_MAX, MaxRoom, false}));

// The sum that the writers take: a size where it fits.
TEST(RoomSum, IsTheSumAsASize) {
  EXPECT_EQ(RoomSum(std::size_t{7}, 3u, std::uint64_t{0}), 10u);
  EXPECT_EQ(RoomSum(MaxRoom - RoomSlack, RoomSlack), static_cast<std::size_t>(MaxRoom));
}

struct MeasureCase {
  const char *what;
  TTextCoding coding;
  TTextPlace place;
  char byte;             // the text is this byte, repeated
  std::uint64_t growth;  // the bytes written for each
};

void PrintTo(const MeasureCase &c, std::ostream *out) { *out << c.what; }

class MeasuredRooms : public ::testing::TestWithParam<MeasureCase> {};

std::uint64_t WrittenSize(const TMeasuredText &measured) {
  std::vector<char> out(static_cast<std::size_t>(measured.Room) + 1, '#');
  char *end = PutHostText(out.data(), measured);
  EXPECT_EQ(out.back(), '#') << "written past the room";
  return static_cast<std::uint64_t>(end - out.data());
}

// The room is what is written, it grows with the text as the form says,
// and measured up to a limit it is exact within it and limit + 1 past it.
TEST_P(MeasuredRooms, AreExactUpToTheirLimit) {
  const MeasureCase &c = GetParam();
  std::string text(1000, c.byte), twice(2000, c.byte);
  TMeasuredText measured = MeasureHostText(text, c.coding, c.place);
  std::uint64_t room = measured.Room;
  EXPECT_EQ(WrittenSize(measured), room);
  EXPECT_EQ(MeasureHostText(twice, c.coding, c.place).Room - room, 1000 * c.growth);
  for (std::uint64_t limit : {room + 1, room, room - 1, room / 2, std::uint64_t{0}}) {
    EXPECT_EQ(MeasureHostText(text, c.coding, c.place, limit).Room, room <= limit ? room : limit + 1)
        << "limit " << limit;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, MeasuredRooms,
    ::testing::Values(MeasureCase{"0xC0 in 1251, box text", {1251, 1251, true}, TTextPlace::BoxText, '\xC0', 6},
                      MeasureCase{"0xC0 in 1251, result", {1251, 1251, true}, TTextPlace::ResultText, '\xC0', 10},
                      MeasureCase{"0xC0 in 1251, classic, as it is", {1251, 1251, false}, TTextPlace::BoxText, '\xC0',
                                  1},
                      MeasureCase{"0xC0 in 1251, font name of a 1252 document", {1251, 1252, true},
                                  TTextPlace::FontName, '\xC0', 7},
                      MeasureCase{"UTF-8 line feeds, box text", {Utf8, 1251, true}, TTextPlace::BoxText, '\n', 6},
                      MeasureCase{"UTF-8 line feeds, result", {Utf8, 1251, true}, TTextPlace::ResultText, '\n', 6},
                      MeasureCase{"UTF-8 line feeds, classic", {Utf8, 1251, false}, TTextPlace::BoxText, '\n', 6},
                      MeasureCase{"ASCII, as it is", {Utf8, 1251, true}, TTextPlace::BoxText, 'a', 1}));

// A short text's room is a bound, not a count: it must hold what is written
// for every text, in every place and coding. The texts are the longest
// that get the bound, made of what grows most: each byte kind that
// becomes the most bytes, alone among ASCII and in a row, and bytes drawn
// at random.
struct BoundCase {
  const char *what;
  std::string text;
};

void PrintTo(const BoundCase &c, std::ostream *out) { *out << c.what; }

std::string Repeated(std::string_view piece) {
  std::string text;
  while (text.size() + piece.size() <= BoundedText) text += piece;
  return text;
}

std::string RandomBytes(std::uint32_t seed) {
  std::string text(BoundedText, '\0');
  for (char &c : text) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return text;
}

class BoundedRooms : public ::testing::TestWithParam<BoundCase> {};

TEST_P(BoundedRooms, HoldWhatIsWritten) {
  const BoundCase &c = GetParam();
  ASSERT_LE(c.text.size(), BoundedText);
  const TTextCoding codings[] = {{Utf8, 1251, true},  {Utf8, 1251, false}, {Utf8, 1252, true},
                                 {1251, 1251, true},  {1251, 1251, false}, {1252, 1251, true},
                                 {1252, 1251, false}, {1255, 1258, false}, {874, 1251, true}};
  for (const TTextCoding &coding : codings) {
    for (TTextPlace place : {TTextPlace::BoxText, TTextPlace::BoxRun, TTextPlace::ResultText, TTextPlace::FontName}) {
      TMeasuredText measured = MeasureHostText(c.text, coding, place);
      std::vector<char> out(static_cast<std::size_t>(measured.Room) + 1, '#');
      auto size = static_cast<std::uint64_t>(PutHostText(out.data(), measured) - out.data());
      EXPECT_LE(size, measured.Room) << coding.Host << " into " << coding.Document << ", place "
                                     << static_cast<int>(place);
      EXPECT_EQ(out.back(), '#');
      // Counted under a limit of one byte less: the size, or limit + 1 for
      // a text that fills its room.
      EXPECT_EQ(MeasureHostText(c.text, coding, place, measured.Room - 1).Room, size) << "counted as written";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BoundedRooms,
    ::testing::Values(BoundCase{"line feeds", Repeated("\n")}, BoundCase{"tabs", Repeated("\t")},
                      BoundCase{"backslashes and braces", Repeated("\\{}")}, BoundCase{"semicolons", Repeated(";")},
                      BoundCase{"ASCII letters", Repeated("~")},
                      BoundCase{"stray continuation bytes", Repeated("\x80")},
                      BoundCase{"stray continuation bytes among ASCII", Repeated("\x80" "a")},
                      BoundCase{"bytes that begin nothing among ASCII", Repeated("\xFF" "a")},
                      BoundCase{"undefined and high bytes among ASCII", Repeated("\x98" "a" "\x88" "b")},
                      BoundCase{"two-byte characters", Repeated("\xDF\xBF")},
                      BoundCase{"two-byte characters among ASCII", Repeated("\xC3\xA9" "a")},
                      BoundCase{"three-byte characters", Repeated("\xEF\xBF\xBD")},
                      BoundCase{"three-byte characters cut short", Repeated("\xE2\x82" "a")},
                      BoundCase{"four-byte characters", Repeated("\xF0\x9F\x98\x80")},
                      BoundCase{"four-byte characters among ASCII", Repeated("\xF0\x9F\x98\x80" "a")},
                      BoundCase{"surrogates", Repeated("\xED\xA0\x80")},
                      BoundCase{"control words", Repeated("\\b\\'e9{\xE9}")},
                      BoundCase{"random bytes 1", RandomBytes(1)}, BoundCase{"random bytes 2", RandomBytes(2)},
                      BoundCase{"random bytes 3", RandomBytes(3)}));

// A writer's counting pass sums its pieces as RoomSum does: a literal its
// length, a number its longest decimal (which the longest number takes), a
// host's text its measured room; once past MaxRoom the count stays past it.
TEST(CountedRooms, AreTheSumOfThePiecesUpToTheLimit) {
  const TMeasuredText cyrillic = MeasureHostText("\xC0\xC0", {1251, 1251, true}, TTextPlace::BoxText);
  TRoomCount count;
  Literal(count, "\\page");
  count.Number(0);
  count.Host(cyrillic);
  EXPECT_EQ(count.Size, 5 + NumberRoom + cyrillic.Room);

  char digits[NumberRoom + 1] = {};
  TPut put{digits};
  put.Number(INT64_MIN);
  EXPECT_EQ(static_cast<std::size_t>(put.P - digits), NumberRoom);

  TMeasuredText rest;
  rest.Room = MaxRoom - count.Size;
  count.Host(rest);
  EXPECT_EQ(count.Size, MaxRoom);
  Literal(count, "}");
  EXPECT_EQ(count.Size, MaxRoom + 1);
  count.Number(0);
  count.Host(cyrillic);
  EXPECT_EQ(count.Size, MaxRoom + 1);
}

// The writing end writes what it was given, and nothing past it: a text
// byte for byte, at every length where the short copy changes its way (its
// numbers: decimal_test.cpp).
constexpr char Canary = '#';

TEST(PutPieces, TextsAreCopiedWhole) {
  std::string source;
  for (int i = 0; i < 40; ++i) source += static_cast<char>('a' + i % 26 + (i >= 26 ? -32 : 0));
  for (std::size_t n = 0; n <= source.size(); ++n) {
    char buffer[48];
    std::fill(std::begin(buffer), std::end(buffer), Canary);
    TPut put{buffer};
    put.Text(std::string_view(source).substr(0, n));
    EXPECT_EQ(std::string(buffer, put.P), source.substr(0, n)) << n << " bytes";
    EXPECT_TRUE(std::all_of(put.P, std::end(buffer), [](char c) { return c == Canary; })) << n << " bytes";
  }
}

}  // namespace
}  // namespace vandrix::test
