#include "existing/places.h"

namespace vandrix {
namespace {

void SkipBlanks(TByteFile &file) {
  for (int b = PeekAt(file, 0); b >= 0 && IsBlank(static_cast<char>(b)); b = PeekAt(file, 0)) ++file.Position;
}

void TableGroupClosed(TAfterTable &after, std::int64_t close) {
  if (!after.InOpenGroup) return;
  after.InOpenGroup = false;
  after.Closed = true;
  after.After = close + 1;
}

void GroupAfterTable(TAfterTable &after, std::int64_t start) {
  if (after.Closed && after.NextGroup < 0) after.NextGroup = start;
}

}  // namespace

std::int64_t FindDocumentStart(TByteFile &file) {
  SeekTo(file, 0);
  SkipBlanks(file);
  std::int64_t start = file.Position;
  if (PeekAt(file, 0) != '{') return -1;
  ++file.Position;
  SkipBlanks(file);
  for (char c : std::string_view("\\rtf")) {
    if (PeekAt(file, 0) != static_cast<unsigned char>(c)) return -1;
    ++file.Position;
  }
  return start;
}

void PlaceText(TPlaces &places, const TToken &token) {
  if (places.FirstLineEnd >= 0 || !places.RtfSeen) return;
  std::size_t lf = token.Text.find('\n');
  if (lf != std::string_view::npos) places.FirstLineEnd = token.Start + static_cast<std::int64_t>(lf);
}

void PlaceControl(TPlaces &places, const TToken &token) {
  // "\" LF is a paragraph mark, and a line end.
  if (token.Kind == TTokenKind::Symbol && token.Symbol == '\n' && places.FirstLineEnd < 0 && places.RtfSeen) {
    places.FirstLineEnd = token.Start + 1;
  }
  if (token.Kind == TTokenKind::Word) places.RtfSeen = true;
}

void PlaceGroupStart(TPlaces &places, std::int64_t depth, std::int64_t start) {
  if (depth != 1) return;
  if (places.FirstGroupStart < 0) places.FirstGroupStart = start;
  GroupAfterTable(places.AfterHeaderTable, start);
  GroupAfterTable(places.AfterFirstTable, start);
}

void PlaceGroupEnd(TPlaces &places, std::int64_t depth, std::int64_t close) {
  if (depth == 0) places.Close = close;
  if (depth != 1) return;
  TableGroupClosed(places.AfterHeaderTable, close);
  TableGroupClosed(places.AfterFirstTable, close);
}

void PlaceFontTable(TPlaces &places, bool header, bool first) {
  if (header) places.AfterHeaderTable.InOpenGroup = true;
  if (first) places.AfterFirstTable.InOpenGroup = true;
}

bool FirstPlacesFound(const TPlaces &places) {
  auto known = [](const TAfterTable &after) { return !after.Closed || after.NextGroup >= 0; };
  return places.FirstGroupStart >= 0 && known(places.AfterHeaderTable) && known(places.AfterFirstTable);
}

TNewTables NewTablePlaces(const TPlaces &places, bool hasFontTables, std::int64_t end, std::int64_t size) {
  TNewTables at;
  // An absent font table goes before the first group inside the document,
  // or after the first line end that follows "\rtfN", or at its end.
  if (places.FirstGroupStart >= 0) {
    at.FontTableAt = places.FirstGroupStart;
  } else if (places.FirstLineEnd >= 0) {
    at.FontTableAt = places.FirstLineEnd + 1;
  } else {
    at.FontTableAt = end;
  }
  // An absent colour table goes beside a new font table, or before the
  // first group after the font table's group, or just after that group.
  const TAfterTable &header = places.AfterHeaderTable, &first = places.AfterFirstTable;
  if (!hasFontTables) {
    at.ColorTableAt = at.FontTableAt;
  } else if (header.Closed || first.Closed) {
    const TAfterTable &after = header.Closed ? header : first;
    at.ColorTableAt = after.NextGroup >= 0 ? after.NextGroup : after.After;
  } else {
    at.ColorTableAt = size;  // the group that holds the table never closes
  }
  return at;
}

}  // namespace vandrix
