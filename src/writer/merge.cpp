#include "writer/merge.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "reader/import.h"
#include "writer/colors.h"
#include "writer/fonts.h"
#include "writer/spool.h"

namespace vandrix {
namespace {

// In the order in which they go where two fall on one place.
enum class TInsert : std::uint8_t { EndOldText, FontEntries, FontTable, ColorEntries, ColorTable, Info, Content };

// In a document of this size or more, old bytes are shared with the new
// file where its file system can and the line ends it takes are worth it
// (PaddingWorthIt).
constexpr std::int64_t ShareFrom = std::int64_t{1} << 20;

// Binary data cut short at the end of a file is completed with zero bytes
// up to this much; past it, what is inserted at the end is read as data.
constexpr std::int64_t MissingDataLimit = std::int64_t{16} << 20;

struct TInsertion {
  std::int64_t At;  // the old byte before which it goes
  TInsert What;
  bool Bare = false;  // font entries in a table of bare entries
};

// What goes where, in file order.
std::vector<TInsertion> PlanInsertions(const TDocument &doc, const TDocumentStructure &s) {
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
  // The host's properties, in a document that has none of its own: after
  // its tables, old or new.
  if (!doc.Info.empty() && !s.HasInfo) plan.push_back({s.NewInfoAt, TInsert::Info});
  if (HasItems(doc)) plan.push_back({s.Close >= 0 ? s.Close : s.Size, TInsert::Content});
  // In a document that never closes, what goes at its end comes after the
  // old text is finished: what its last token leaves unfinished, and a
  // brace for each inner group left open.
  bool atEnd = std::any_of(plan.begin(), plan.end(), [&](const TInsertion &i) { return i.At == s.Size; });
  if (s.Close < 0 && atEnd) plan.push_back({s.Size, TInsert::EndOldText});
  std::sort(plan.begin(), plan.end(), [](const TInsertion &a, const TInsertion &b) {
    return a.At != b.At ? a.At < b.At : a.What < b.What;
  });
  return plan;
}

// The old bytes between two places of the plan (or the file's start or
// end) that are shared with the old file rather than copied, [Start, End),
// in blocks of Block bytes; none where Block is 0. They follow the old
// bytes [Place, Start): at a place where a group closes, its "}" and the
// line ends after it (LineEnds of them), which are copied, so that the
// line ends that put the run at its place within a block join those that
// earlier saves put there.
struct TSharedRun {
  std::int64_t Block = 0;
  std::int64_t Place = 0;
  std::int64_t Start = 0;
  std::int64_t End = 0;
  std::int64_t LineEnds = 0;
};

// The longest run of old bytes between two places of the plan. It begins
// at the file's start or at a place, after what is inserted there.
TSharedRun LongestRun(const std::vector<TInsertion> &plan, std::int64_t size) {
  TSharedRun run;
  std::int64_t from = 0;
  for (const TInsertion &insertion : plan) {
    if (insertion.At - from > run.End - run.Start) run = {0, from, from, insertion.At};
    from = insertion.At;
  }
  if (size - from > run.End - run.Start) run = {0, from, from, size};
  return run;
}

// Where the run's place is a "}" (the close of a table, where its new
// entries go), moves its start past it and the line ends after it,
// counting them: at least `most` + 1 where there are more than `most`.
void StartAfterClose(TByteFile &in, TSharedRun &run, std::int64_t most) {
  SeekTo(in, run.Place);
  if (run.Place >= run.End || PeekAt(in, 0) != '}') return;
  SeekTo(in, run.Place + 1);
  while (run.LineEnds <= most && !AtEnd(in)) {
    std::string_view bytes = Buffered(in);
    std::size_t n = bytes.find_first_not_of("\r\n");
    run.LineEnds += static_cast<std::int64_t>(n == std::string_view::npos ? bytes.size() : n);
    if (n != std::string_view::npos) break;
    in.Position += static_cast<std::int64_t>(bytes.size());
  }
  run.Start = std::min(run.Place + 1 + run.LineEnds, run.End);
}

// `count` line ends, CR LF, the first a lone LF when the count is odd.
void PutLineEnds(TWriter &out, std::int64_t count) {
  char *at = Reserve(out, static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) at[i] = (count - i) % 2 == 0 ? '\r' : '\n';
  Commit(out, static_cast<std::size_t>(count));
}

// Copies the old bytes from the position up to `end`: a long run straight
// from the old file to the new one, a short one through the buffers. The
// shared run goes after the line ends that put it at the same place within
// a block as in the old file, where they are worth it; else it is copied.
void CopyTo(TByteFile &in, std::int64_t end, TWriter &out, const TSharedRun &shared) {
  if (shared.Block > 0 && in.Position == shared.Place && end == shared.End) {
    ForEachRun(in, shared.Start, [&](std::string_view bytes) { Put(out, bytes); });
    std::int64_t padding = LineEndPadding(shared.Start, Position(out), shared.Block);
    if (PaddingWorthIt(padding, shared.LineEnds, in.Size)) {
      PutLineEnds(out, padding);
      PutSharedFileBytes(out, in.File, in.Position, end - in.Position, shared.Block);
      in.Position = end;
      return;
    }
  }
  if (end - in.Position >= static_cast<std::int64_t>(TByteFile::Capacity)) {
    PutFileBytes(out, in.File, in.Position, end - in.Position);
    in.Position = end;
    return;
  }
  ForEachRun(in, end, [&](std::string_view bytes) { Put(out, bytes); });
}

void Insert(TDocument &doc, const TDocumentStructure &s, const TInsertion &insertion, TWriter &out) {
  switch (insertion.What) {
    case TInsert::FontEntries:
      WriteNewFontEntries(doc, out, insertion.Bare);
      break;
    case TInsert::FontTable:
      WriteOpenedFontTable(doc, out);
      break;
    case TInsert::ColorEntries:
      if (s.ColorTable.NeedsSemicolon) Put(out, ";");
      WriteNewColorEntries(doc, out);
      break;
    case TInsert::ColorTable:
      WriteColorTable(doc, out);
      break;
    case TInsert::Info:
      PutLine(out, doc.Info);
      break;
    case TInsert::EndOldText:
      if (s.MissingData <= MissingDataLimit) {
        for (std::int64_t left = s.MissingData; left > 0; left -= 1024) {
          static const char zeros[1024] = {};
          Put(out, std::string_view(zeros, static_cast<std::size_t>(left < 1024 ? left : 1024)));
        }
      }
      Put(out, s.UnfinishedEnd);
      for (std::int64_t open = s.OpenAtEnd; open > 1; --open) Put(out, "}");
      break;
    case TInsert::Content:
      // A plain paragraph first, so that the items take no paragraph or
      // character state that the old text left on.
      Put(out, "\r\n\\pard\\plain\r\n");
      WriteItems(doc, out);
      if (doc.Opened.BreakParagraphOpen) PutLine(out, "\\par\\pard\\plain");  // the break's paragraph ends
      if (s.Close < 0) PutLine(out, "}");  // the document never closed: close it
      break;
  }
}

}  // namespace

std::int64_t LineEndPadding(std::int64_t oldAt, std::int64_t newAt, std::int64_t block) {
  std::int64_t off = (newAt - oldAt) % block;
  return off == 0 ? 0 : block - off;
}

bool PaddingWorthIt(std::int64_t padding, std::int64_t already, std::int64_t size) {
  return padding == 0 || (padding <= size / PaddingPerSave && already + padding <= size / PaddingInAll);
}

void MergeExistingDocument(TDocument &doc, TWriter &out) {
  TFiles &files = doc.Files;
  // The old document is the file now at its name: the one that Open locked,
  // or one put there since, which is locked in its turn (or, past the wait
  // for a lock that another process holds, read without it).
  if (files.Document == platform::NoFile || !platform::IsAt(files.Document, files.Place)) {
    platform::ReleaseDocument(files.Document);
    files.Document = platform::NoFile;
    Check(platform::OpenLocked(files.Place, doc.LockWaitMilliseconds, files.Document));
  }
  TByteFile in;
  AttachByteFile(in, files.Document);
  // What Open found holds while the file is the one it read, unwritten
  // since; a file written or replaced meanwhile is read again.
  std::shared_ptr<const TDocumentStructure> found = KeptStructure(doc);
  if (found == nullptr || in.Stamp != doc.Opened.Stamp) {
    found = std::make_shared<const TDocumentStructure>(ReadDocumentStructure(in));
  }
  const TDocumentStructure &structure = *found;
  std::vector<TInsertion> plan = PlanInsertions(doc, structure);
  // In a large document on a file system that shares blocks, the longest
  // run of old bytes is shared with the old file, when at least one whole
  // block of it can be and the line ends it takes are worth it.
  TSharedRun shared;
  if (in.Size >= ShareFrom && out.Memory == nullptr) {
    shared = LongestRun(plan, in.Size);
    Check(platform::ShareBlockSize(in.File, out.File, shared.Block));
    if (shared.Block > 0) StartAfterClose(in, shared, in.Size / PaddingInAll);
    if (!HoldsWholeBlock(shared.Start, shared.End - shared.Start, shared.Block)) shared.Block = 0;
  }
  SeekTo(in, 0);
  for (const TInsertion &insertion : plan) {
    CopyTo(in, insertion.At, out, shared);
    Insert(doc, structure, insertion, out);
  }
  CopyTo(in, in.Size, out, shared);
}

}  // namespace vandrix
