#include "reader/places.h"

namespace vandrix {
namespace {

void SkipBlanks(TByteFile &file) {
  for (int b = PeekAt(file, 0); b >= 0 && IsBlank(static_cast<char>(b)); b = PeekAt(file, 0)) ++file.Position;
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
