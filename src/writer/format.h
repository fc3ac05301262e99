// The two output formats. Each is one set of writers over the same pieces
// (writer/rtf_text.h): the header line of a new document, a font-table entry,
// the four kinds of shape item and the two page breaks. A document is written in the format it
// took when it was started; the items read the host's arguments once and
// hand them to that format's writers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "model/item_list.h"
#include "text/host_text.h"
#include "writer/rtf_text.h"

namespace vandrix {

// The four edges of a shape, as they go into \shpleft, \shptop, \shpright
// and \shpbottom.
struct TEdges {
  std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A text box, its arguments read: its runs, the first its own text, each
// with its formatting (flags as booleans, the size already in half-points,
// the font as its number when a font was named).
struct TTextBox {
  TEdges Edges;
  std::int32_t FillColor = 0;  // RGB value; 0: no fill
  std::uint16_t Alignment = 0;  // 1 right, 2 centred, else none
  std::span<const TTextRun> Runs;
};

// What a box's writer keeps for each of its runs: the first in place and
// those after it (none in most boxes) in a vector, so that a box of one run
// allocates nothing.
template <typename T>
struct TPerRun {
  T First;
  std::vector<T> More;
  explicit TPerRun(std::size_t runs) {
    if (runs > 1) More.resize(runs - 1);
  }
  T &operator[](std::size_t i) { return i == 0 ? First : More[i - 1]; }
  const T &operator[](std::size_t i) const { return i == 0 ? First : More[i - 1]; }
};

// The classic format's formatting of a box's own text, and the space that
// ends it: alignment, then only the words of what is set; inline, as
// RunToggles below.
template <typename Out>
[[gnu::always_inline]] inline void TextFormatting(Out &out, std::uint16_t alignment, const TTextRun &run) {
  if (alignment == 1) Literal(out, "\\qr");
  if (alignment == 2) Literal(out, "\\qc");
  if (run.Underline) Literal(out, "\\ul");
  if (run.Bold) Literal(out, "\\b");
  if (run.Italic) Literal(out, "\\i");
  if (run.HasSize) Word(out, "\\fs", run.HalfPoints);
  if (run.HasFont) Word(out, "\\f", run.Font);
  if (run.TextColor != 0) Word(out, "\\cf", run.TextColor);
  Literal(out, " ");
}

// A run after the first, in either format: every toggle set in full, so
// that nothing of the run before it stays (AbiWord loses a box's text after
// groups, and its words after \plain inside a shape): bold, italic,
// underline, the size (\fs24, the RTF format's default, when none was
// given) and the colour (\cf0 for none), before the font's words, which
// `fonts` writes and which end in the space before the text.
//
// The pieces of a run are written inline (always_inline) where they are
// used: a call would keep the writing end's pointer in memory, stored and
// loaded again around each piece.
template <typename Out>
[[gnu::always_inline]] inline void RunToggles(Out &out, const TTextRun &run) {
  if (run.Bold) {
    Literal(out, "\\b");
  } else {
    Literal(out, "\\b0");
  }
  if (run.Italic) {
    Literal(out, "\\i");
  } else {
    Literal(out, "\\i0");
  }
  if (run.Underline) {
    Literal(out, "\\ul");
  } else {
    Literal(out, "\\ul0");
  }
  Word(out, "\\fs", run.HasSize ? run.HalfPoints : 24);
  Word(out, "\\cf", run.TextColor);
}

// A link's field around a run's words and text, as LibreOffice, AbiWord and
// pandoc all take it: the inner group {HYPERLINK ...} in \fldinst (pandoc
// makes no link without it), the run's words and text in a group of
// \fldrslt. The target is written for the quotes already (LinkTarget): its
// bytes are what is counted and written.
template <typename Out>
void LinkStart(Out &out, std::string_view url) {
  Literal(out, "{\\field{\\*\\fldinst {HYPERLINK \"");
  Text(out, url);
  Literal(out, "\"}}{\\fldrslt {");
}
template <typename Out>
void LinkEnd(Out &out) {
  Literal(out, "}}}");
}

struct TRectangle {
  TEdges Edges;
  std::int32_t LineColor = 0, FillColor = 0, LineWidth = 0;  // LineWidth 0: the reader's default
};

// A horizontal or vertical line: its edges span it.
struct TLine {
  TEdges Edges;
  std::int32_t LineColor = 0, LineWidth = 0;
};

struct TPicture {
  TEdges Edges;
  std::uint16_t Kind = 0;  // 1 JPEG, 2 PNG, 4 EMF, else WMF
  std::string_view File;
};

struct TFormat {
  // The first line of a new document, without its line end.
  std::string (*HeaderLine)(const TDocument &doc);
  // A font-table entry for a font the host registered: the group form
  // ("{...}") or the bare form that some tables use.
  std::string (*FontEntry)(const TDocument &doc, std::uint16_t number, std::string_view name, bool group);
  // Each appends one item to the document.
  void (*TextBox)(TDocument &doc, const TTextBox &box);
  void (*Rectangle)(TDocument &doc, const TRectangle &rectangle);
  void (*Line)(TDocument &doc, const TLine &line);
  // Appends the picture item's head, which ends in an open picture group
  // that the picture file's data and "}}}}}" complete at save time.
  void (*Picture)(TDocument &doc, const TPicture &picture);
  // Appends a page break.
  void (*PageBreak)(TDocument &doc);
  // Appends the page break that Open queues before everything the host
  // adds to an opened document, whose old text may end its last paragraph.
  void (*OpeningPageBreak)(TDocument &doc, bool afterParagraph);
  // Whether OpeningPageBreak reads its afterParagraph: where it does not,
  // Open does not read the old text to tell.
  bool BreakReadsParagraphEnd;
  // Whether the font table that goes into an opened document without one
  // begins with an entry for the old text's default font. The classic format
  // keeps the insertions it has always made.
  bool NamesOldDefaultFont;
};

extern const TFormat ClassicFormat;   // Format 0, the default
extern const TFormat StandardFormat;  // Format 1

// The writers of the document's format.
inline const TFormat &FormatOf(const TDocument &doc) { return doc.Format == 1 ? StandardFormat : ClassicFormat; }

// How the document's host text is read and written (text/host_text.h).
inline TTextCoding CodingOf(const TDocument &doc) { return TTextCoding{doc.Encoding, doc.CodePage, doc.Format == 1}; }

// The keyword after "{\pict" for a picture kind.
std::string_view PictureKeyword(std::uint16_t kind);

}  // namespace vandrix
