// The finder of places in an existing document: where it starts and
// closes, where new tables go when it has none, and the numbers that new
// fonts and shapes must not take (the font numbers its text uses, its
// highest shape numbers). The structure reader hands it the tokens of the
// document's own level and tells it when font tables close.
#pragma once

#include <cstdint>

#include "model/document.h"
#include "reader/byte_file.h"
#include "reader/tokens.h"

namespace vandrix {

// Where the document begins: the "{" of a file that opens, after blanks,
// with "{", blanks and "\rtf"; -1 for a file that does not.
std::int64_t FindDocumentStart(TByteFile &file);

// A font table that has closed, for the new colour table's place: the
// group of the document's own level that holds it (or is it), whether that
// has closed, the place after it and the first group after that.
struct TAfterTable {
  bool InOpenGroup = false;  // the group of the document's own level now open holds the table
  bool Closed = false;
  std::int64_t After = -1;
  std::int64_t NextGroup = -1;
};

struct TPlaces {
  std::int64_t FirstGroupStart = -1;  // the first group that opens inside the document
  // The document's first control word is its "\rtfN" (only blanks stand
  // between it and the "{"); a line end counts for a new font table only
  // after it, so that nothing goes between the "{" and "\rtf".
  bool RtfSeen = false;
  std::int64_t FirstLineEnd = -1;
  TAfterTable AfterHeaderTable;  // the header's font table
  TAfterTable AfterFirstTable;   // the first font table to close
  std::int64_t Close = -1;       // the "}" that closes the document
};

// What a group of the document's own level does to the place after a
// font table's group: its close is that place; it is the first group after.
inline void TableGroupClosed(TAfterTable &after, std::int64_t close) {
  if (!after.InOpenGroup) return;
  after.InOpenGroup = false;
  after.Closed = true;
  after.After = close + 1;
}
inline void GroupAfterTable(TAfterTable &after, std::int64_t start) {
  if (after.Closed && after.NextGroup < 0) after.NextGroup = start;
}

// The tokens at any depth, for the line ends and "\rtf"; a group that
// opens or closes at `depth` (1: the document's own level).
inline void PlaceText(TPlaces &places, const TToken &token) {
  if (places.FirstLineEnd >= 0 || !places.RtfSeen) return;
  std::size_t lf = token.Text.find('\n');
  if (lf != std::string_view::npos) places.FirstLineEnd = token.Start + static_cast<std::int64_t>(lf);
}
inline void PlaceControl(TPlaces &places, const TToken &token) {
  // "\" LF is a paragraph mark, and a line end.
  if (token.Kind == TTokenKind::Symbol && token.Symbol == '\n' && places.FirstLineEnd < 0 && places.RtfSeen) {
    places.FirstLineEnd = token.Start + 1;
  }
  if (token.Kind == TTokenKind::Word) places.RtfSeen = true;
}
inline void PlaceGroupStart(TPlaces &places, std::int64_t depth, std::int64_t start) {
  if (depth != 1) return;
  if (places.FirstGroupStart < 0) places.FirstGroupStart = start;
  GroupAfterTable(places.AfterHeaderTable, start);
  GroupAfterTable(places.AfterFirstTable, start);
}
inline void PlaceGroupEnd(TPlaces &places, std::int64_t depth, std::int64_t close) {
  if (depth == 0) places.Close = close;
  if (depth != 1) return;
  TableGroupClosed(places.AfterHeaderTable, close);
  TableGroupClosed(places.AfterFirstTable, close);
}

// A font table has closed: the header's, the first to close, or both.
inline void PlaceFontTable(TPlaces &places, bool header, bool first) {
  if (header) places.AfterHeaderTable.InOpenGroup = true;
  if (first) places.AfterFirstTable.InOpenGroup = true;
}

// Whether the first groups after the document's start and after the font
// tables that have closed are known: a later group of the document's own
// level matters then only if it may be a table.
bool FirstPlacesFound(const TPlaces &places);

// Where absent tables go, in a document whose text ends at `end` (its
// closing brace, or the end of the file) and in a file of `size` bytes.
struct TNewTables {
  std::int64_t FontTableAt = 0;
  std::int64_t ColorTableAt = 0;
};
TNewTables NewTablePlaces(const TPlaces &places, bool hasFontTables, std::int64_t end, std::int64_t size);

// The numbers in use: font and shape numbers count wherever they stand,
// after the closing brace too.
struct TNumbers {
  TFontNumbers Fonts;              // every "\fN" and "\deffN"
  std::int64_t HighestShapeId = 0;  // the highest "\shplidN"
  std::int64_t HighestShapeZ = 0;   // the highest "\shpzN"
};

inline void CountNumber(TNumbers &numbers, const TToken &token) {
  if (!IsCounted(token.Meaning)) return;
  std::int64_t n = token.Number;
  switch (token.Meaning) {
    case TWord::Font:
    case TWord::DefaultFont:
      if (n >= 0 && n <= 65535) numbers.Fonts.Used.set(static_cast<std::size_t>(n));
      if (n > numbers.Fonts.Highest) numbers.Fonts.Highest = n;
      break;
    case TWord::ShapeId:
      if (n > numbers.HighestShapeId) numbers.HighestShapeId = n;
      break;
    case TWord::ShapeZ:
      if (n > numbers.HighestShapeZ) numbers.HighestShapeZ = n;
      break;
    default: break;
  }
}

// The numbers of `more`, counted elsewhere, counted in `numbers` too.
inline void AddNumbers(TNumbers &numbers, const TNumbers &more) {
  numbers.Fonts.Used |= more.Fonts.Used;
  if (more.Fonts.Highest > numbers.Fonts.Highest) numbers.Fonts.Highest = more.Fonts.Highest;
  if (more.HighestShapeId > numbers.HighestShapeId) numbers.HighestShapeId = more.HighestShapeId;
  if (more.HighestShapeZ > numbers.HighestShapeZ) numbers.HighestShapeZ = more.HighestShapeZ;
}

}  // namespace vandrix
