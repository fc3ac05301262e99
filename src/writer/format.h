// The two output formats. Each is one set of writers over the same pieces
// (writer/rtf_text.h): the header line of a new document, a font-table entry,
// the four kinds of shape item and the two page breaks. A document is written in the format it
// took when it was started; the items read the host's arguments once and
// hand them to that format's writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// A text box, its arguments read: flags as booleans, the size already in
// half-points, the font as its number when a font was named.
struct TTextBox {
  TEdges Edges;
  std::int32_t FillColor = 0;  // RGB value; 0: no fill
  std::uint16_t Alignment = 0;  // 1 right, 2 centred, else none
  bool Underline = false, Bold = false, Italic = false;
  bool HasSize = false;  // a size was given (it may double to 0)
  std::int32_t HalfPoints = 0;
  bool HasFont = false;
  std::uint16_t Font = 0;
  std::int32_t TextColor = 0;  // colour-table index; 0: none
  std::string_view Text;
};

// The formatting that a text box's text starts with, and the space that
// ends it: alignment, underline, bold, italic, size, font and colour, as
// both formats write them.
inline char *PutTextFormatting(char *p, const TTextBox &box) {
  if (box.Alignment == 1) p = PutLiteral(p, "\\qr");
  if (box.Alignment == 2) p = PutLiteral(p, "\\qc");
  if (box.Underline) p = PutLiteral(p, "\\ul");
  if (box.Bold) p = PutLiteral(p, "\\b");
  if (box.Italic) p = PutLiteral(p, "\\i");
  if (box.HasSize) p = PutDecimal(PutLiteral(p, "\\fs"), box.HalfPoints);
  if (box.HasFont) p = PutDecimal(PutLiteral(p, "\\f"), box.Font);
  if (box.TextColor != 0) p = PutDecimal(PutLiteral(p, "\\cf"), box.TextColor);
  *p++ = ' ';
  return p;
}
inline constexpr std::size_t TextFormattingRoom = Room("\\qr\\ul\\b\\i") + Room("\\fs\\f\\cf") + 3 * NumberRoom + Room(" ");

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
};

extern const TFormat ClassicFormat;   // Format 0, the default
extern const TFormat StandardFormat;  // Format 1

// The writers of the document's format.
const TFormat &FormatOf(const TDocument &doc);

// How the document's host text is read and written (text/host_text.h).
TTextCoding CodingOf(const TDocument &doc);

// The keyword after "{\pict" for a picture kind.
std::string_view PictureKeyword(std::uint16_t kind);

}  // namespace vandrix
