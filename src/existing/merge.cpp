#include "existing/merge.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/save.h"
#include "existing/structure.h"
#include "tables/colors.h"
#include "tables/fonts.h"

namespace vandrix {
namespace {

enum class TInsert : std::uint8_t { FontEntries, FontTable, ColorEntries, ColorTable, Content };

struct TInsertion {
  std::int64_t At;  // the old byte before which it goes
  TInsert What;
  bool Bare = false;  // font entries in a table of bare entries
};

// What goes where, in file order; at one place, in the order fonts,
// colours, content.
std::vector<TInsertion> PlanInsertions(const TRTF &doc, const TDocumentStructure &s) {
  std::vector<TInsertion> plan;
  if (doc.Fonts.size() > doc.ImportedFonts) {
    if (s.FontTables.empty()) plan.push_back({s.NewFontTableAt, TInsert::FontTable});
    for (const TFontTable &table : s.FontTables) plan.push_back({table.Close, TInsert::FontEntries, table.BareEntries});
  }
  if (doc.Colors.size() > doc.ImportedColors) {
    if (s.ColorTable.Found) {
      plan.push_back({s.ColorTable.Close, TInsert::ColorEntries});
    } else {
      plan.push_back({s.NewColorTableAt, TInsert::ColorTable});
    }
  }
  if (HasItems(doc)) plan.push_back({s.Close >= 0 ? s.Close : s.Size, TInsert::Content});
  std::stable_sort(plan.begin(), plan.end(), [](const TInsertion &a, const TInsertion &b) { return a.At < b.At; });
  return plan;
}

// Copies the old bytes from the position up to `end`.
void CopyTo(TByteFile &in, std::int64_t end, TWriter &out) {
  ForEachRun(in, end, [&](std::string_view bytes) { Put(out, bytes); });
}

void Insert(TRTF &doc, const TDocumentStructure &s, const TInsertion &insertion, TWriter &out) {
  switch (insertion.What) {
    case TInsert::FontEntries:
      WriteNewFontEntries(doc, out, insertion.Bare);
      break;
    case TInsert::FontTable:
      WriteFontTable(doc, out);
      break;
    case TInsert::ColorEntries:
      if (s.ColorTable.NeedsSemicolon) Put(out, ";");
      WriteNewColorEntries(doc, out);
      break;
    case TInsert::ColorTable:
      WriteColorTable(doc, out);
      break;
    case TInsert::Content:
      // A plain paragraph first, so that the items take no paragraph or
      // character state that the old text left on.
      Put(out, "\r\n\\pard\\plain\r\n");
      WriteItems(doc, out);
      if (s.Close < 0) PutLine(out, "}");  // the document never closed: close it
      break;
  }
}

}  // namespace

void MergeExistingDocument(TRTF &doc, TWriter &out) {
  TByteFile in;
  Check(OpenByteFile(in, doc.FileName, false));
  TDocumentStructure structure = ReadDocumentStructure(in);
  SeekTo(in, 0);
  for (const TInsertion &insertion : PlanInsertions(doc, structure)) {
    CopyTo(in, insertion.At, out);
    Insert(doc, structure, insertion, out);
  }
  CopyTo(in, in.Size, out);
  CloseByteFile(in);
}

}  // namespace vandrix
