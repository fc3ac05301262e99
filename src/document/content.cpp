// Each content call writes its item at the end of the item list. Before
// it, a list that has filled its buffer goes to the spool, so that memory
// does not grow with the document; a new document's spool begins with its
// header as it stands then.
#include "document/content.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "writer/fonts.h"
#include "writer/header.h"
#include "writer/spool.h"

namespace vandrix {
namespace {

// Items up to this size fit in what the buffer has left once the list is
// spooled at it; a larger one grows the buffer for itself.
constexpr std::size_t SpoolAt = ItemBufferSize - (std::size_t{64} << 10);

[[gnu::noinline]] void Spool(TDocument &doc) { SpoolItems(doc, SpoolToMake(doc) ? DocumentHeader(doc) : std::string()); }

inline void SpoolWhenFull(TDocument &doc) {
  if (doc.Items.Used >= SpoolAt) Spool(doc);
}

// The last text box, from what it was written from.
void WriteLastBox(TDocument &doc) {
  const TOpenTextBox &last = doc.LastBox;
  TTextBox box{{last.Left, last.Top, last.Right, last.Bottom}, last.FillColor, last.Alignment, last.Runs};
  FormatOf(doc).TextBox(doc, box);
}

// A box's runs emptied: the room of a few is kept for the next box's, so
// that a box of one run allocates nothing.
constexpr std::size_t KeptRuns = 8;

void EmptyRuns(std::vector<TTextRun> &runs) {
  if (runs.capacity() > KeptRuns) {
    runs = {};
  } else {
    runs.clear();
  }
}

// Every other item ends the last text box's runs.
void CloseLastBox(TDocument &doc) {
  doc.LastBox.Open = false;
  EmptyRuns(doc.LastBox.Runs);
}

}  // namespace

void AddTextBox(TDocument &doc, const TEdges &edges, std::int32_t fillColor, std::uint16_t alignment,
                const TRunLooks &looks, std::string_view text, std::optional<std::string_view> fontName) {
  SpoolWhenFull(doc);
  std::uint16_t font = fontName ? FindOrAddFont(doc, *fontName) : 0;
  TOpenTextBox &last = doc.LastBox;
  last.Open = true;
  last.Start = doc.Items.Size;
  last.Left = edges.Left;
  last.Top = edges.Top;
  last.Right = edges.Right;
  last.Bottom = edges.Bottom;
  last.FillColor = fillColor;
  last.Alignment = alignment;
  last.ShapeIdBefore = doc.LastShapeId;
  last.ShapeZBefore = doc.LastShapeZ;
  // The box's own run takes the place of the last box's first, and the
  // room of its text.
  if (last.Runs.size() != 1) {
    EmptyRuns(last.Runs);
    last.Runs.emplace_back();
  }
  TTextRun &own = last.Runs[0];
  own.Underline = looks.Underline;
  own.Bold = looks.Bold;
  own.Italic = looks.Italic;
  own.HasSize = looks.HasSize;
  own.HalfPoints = looks.HalfPoints;
  own.HasFont = fontName.has_value();
  own.Font = font;
  own.TextColor = looks.TextColor;
  own.Text.assign(text);
  own.Url.clear();
  WriteLastBox(doc);
}

bool AddTextRun(TDocument &doc, TTextRun run, std::optional<std::string_view> fontName) {
  TOpenTextBox &last = doc.LastBox;
  if (!doc.Active || !last.Open) return false;
  TItemList &items = doc.Items;
  std::uint64_t size = items.Size - last.Start;
  // The box is the last item, and still in the buffer, whole: only a
  // content call spools, before its own item, and the calls since the box
  // were its runs, which spool nothing. The buffer grows for a box that
  // its runs make larger than it (ReserveItem).
  if (size > items.Used) Fail(RoomOverrun);
  if (fontName) {
    run.Font = FindOrAddFont(doc, *fontName);
    run.HasFont = true;
  } else {
    // No font named: the run keeps the font of the run before it.
    run.HasFont = last.Runs.back().HasFont;
    run.Font = last.Runs.back().Font;
  }
  last.Runs.push_back(std::move(run));
  // Taken out of the list and written again, with the same shape numbers.
  items.Used -= static_cast<std::size_t>(size);
  items.Size = last.Start;
  doc.LastShapeId = last.ShapeIdBefore;
  doc.LastShapeZ = last.ShapeZBefore;
  WriteLastBox(doc);
  return true;
}

void AddRectangle(TDocument &doc, const TRectangle &rectangle) {
  CloseLastBox(doc);
  SpoolWhenFull(doc);
  FormatOf(doc).Rectangle(doc, rectangle);
}

void AddLine(TDocument &doc, const TLine &line) {
  CloseLastBox(doc);
  SpoolWhenFull(doc);
  FormatOf(doc).Line(doc, line);
}

void AddPicture(TDocument &doc, const TPicture &picture) {
  CloseLastBox(doc);
  SpoolWhenFull(doc);
  // The file is read at Save: a relative name is made full now, as the
  // document's is, so that it means the file it meant at the call even
  // when the host changes its current directory meanwhile.
  std::string file = platform::FullPath(std::string(picture.File), NamesInUtf8(doc));
  TPicture named = picture;
  named.File = file;
  FormatOf(doc).Picture(doc, named);
}

void AddPageBreak(TDocument &doc) {
  CloseLastBox(doc);
  SpoolWhenFull(doc);
  FormatOf(doc).PageBreak(doc);
}

}  // namespace vandrix
