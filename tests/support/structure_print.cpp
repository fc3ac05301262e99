/*
 * Builds one line of text from a structure by appending its parts in a fixed order, with each
 * place turned into words by a function that the caller passes in. The structure tests compare the
 * brief form with literal strings, so a change of wording, order or separator here breaks their
 * expectations. The full form serves GoogleTest's own output through PrintTo.
 */
#include "support/structure_print.h"

namespace vandrix::test {

std::string PlaceAsOffset(std::int64_t at) { return at < 0 ? "none" : "@" + std::to_string(at); }

std::string PrintStructure(const TDocumentStructure &s, const TPlaceShown &place, bool everything) {
  // A negative Start means that no RTF was found. The full form goes on regardless, so that two
  // such structures can still be told apart by their other fields.
  if (s.Start < 0 && !everything) return "not rtf";
  std::string out;
  if (everything) {
    out = "size " + std::to_string(s.Size) + " start " + place(s.Start) + " code page " + std::to_string(s.CodePage) +
          " open " + std::to_string(s.OpenAtEnd) + " unfinished '" + s.UnfinishedEnd + "' missing " +
          std::to_string(s.MissingData) + "; ";
  }
  out += "close " + place(s.Close);
  for (const TFontTable &t : s.FontTables) out += "; font table " + place(t.Close) + (t.BareEntries ? " bare" : "");
  if (s.FontTables.empty() || everything) out += "; new font table " + place(s.NewFontTableAt);
  const TColorTable &c = s.ColorTable;
  if (c.Found || everything) {
    // The std::string is needed because two character pointers cannot be added with +.
    out += std::string("; colour table ") + (c.Found ? "" : "none ") + place(c.Close) + " of " + std::to_string(c.Count) +
           (c.NeedsSemicolon ? " needs ;" : "");
  }
  if (!c.Found || everything) out += "; new colour table " + place(s.NewColorTableAt);
  if (s.HasInfo) out += "; info";
  if (everything) out += "; new info " + place(s.NewInfoAt);
  for (const TFont &f : s.Fonts) {
    out += "; f" + std::to_string(f.Number) + " '" + f.Name + "'" + (everything ? " '" + f.Characters + "'" : "");
  }
  for (const TColor &k : s.Colors) {
    out += "; cf" + std::to_string(k.Id) + " " + std::to_string(k.Red) + "," + std::to_string(k.Green) + "," +
           std::to_string(k.Blue);
  }
  out += "; highest font " + std::to_string(s.FontNumbers.Highest);
  if (everything) {
    out += "; fonts used";
    for (std::size_t n = 0; n < s.FontNumbers.Used.size(); ++n) {
      if (s.FontNumbers.Used.test(n)) out += " " + std::to_string(n);
    }
    out += " free from " + std::to_string(s.FontNumbers.LowestFree) + "; shapes " + std::to_string(s.HighestShapeId) +
           " " + std::to_string(s.HighestShapeZ);
  }
  return out;
}

}  // namespace vandrix::test

namespace vandrix {

// Stands outside vandrix::test because GoogleTest looks for PrintTo in the namespace of the
// printed type.
void PrintTo(const TDocumentStructure &s, std::ostream *out) {
  *out << test::PrintStructure(s, test::PlaceAsOffset, true);
}

}  // namespace vandrix
