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

// The writing end writes what it was given, and nothing past it: a
// number as its decimal (to_chars's), a text byte for byte, at every length
// where the short copy changes its way.
constexpr char Canary = '#';

TEST(PutPieces, NumbersAreTheirDecimals) {
  const std::int64_t values[] = {0,          1,          9,           10,          99,         100,
                                 999,        1000,       1134,        9999,        10000,      13734,
                                 99999,      100000,     999999,      1000000,     9999999,    10000000,
                                 14745599,   99999999,   100000000,   999999999,   1000000000, 4294967295,
                                 4294967296, -1,         -9,          -10,         -1134,      -4294967295,
                                 -4294967296, INT64_MAX, INT64_MIN,   INT64_MIN + 1};
  for (std::int64_t value : values) {
    char buffer[NumberRoom + 8];
    std::fill(std::begin(buffer), std::end(buffer), Canary);
    TPut put{buffer};
    put.Number(value);
    std::string written(buffer, put.P);
    EXPECT_EQ(written, std::to_string(value));
    EXPECT_LE(written.size(), NumberRoom) << value;
    EXPECT_TRUE(std::all_of(put.P, std::end(buffer), [](char c) { return c == Canary; })) << value;
  }
}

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
