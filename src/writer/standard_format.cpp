// The standard format, format 1: drawing objects as the RTF format's
// documentation writes them, which word processors show as the host asked.
// Every shape carries its shapeType and its properties directly in
// {\*\shpinst ...}; a text box keeps its text in {\shptxt ...}, and once
// more in the shape's result for readers that skip drawing objects; a line is a
// line shape, a picture is a picture frame with the picture in "pib". Each
// shape gets its own \shplid and \shpz, in call order, above those that the
// document already uses. Host text keeps its control words; its bytes at or
// above 128 are written as \'hh.
#include <algorithm>

#include "text/code_pages.h"
#include "writer/format.h"
#include "writer/rtf_text.h"

namespace vandrix {
namespace {

std::string HeaderLine(const TDocument &doc) {
  bool fontZero = false;
  for (const TFont &font : doc.Fonts) fontZero = fontZero || font.Number == 0;
  return WrittenText([&](auto &out) {
    Word(out, "{\\rtf1\\ansi\\ansicpg", doc.CodePage);
    if (fontZero) Literal(out, "\\deff0");
  });
}

// "{\fN\fnil\fcharsetC Name;}", or "\fN\fnil\fcharsetC Name;" in a table of
// bare entries: C is the character set of the document's code page (204
// for code page 1251).
std::string FontEntry(const TDocument &doc, std::uint16_t number, std::string_view name, bool group) {
  TTextCoding coding = CodingOf(doc);
  TMeasuredText text = MeasureHostText(name, coding, TTextPlace::FontName);
  return WrittenText([&](auto &out) {
    if (group) Literal(out, "{");
    Word(out, "\\f", number);
    Word(out, "\\fnil\\fcharset", CharacterSet(doc.CodePage));
    Literal(out, " ");
    out.Host(text);
    Literal(out, ";");
    if (group) Literal(out, "}");
  });
}

// The shape's edges, measured from the page margins, horizontally and
// vertically; no wrapping (\shpwr3), so that the text and the shapes around
// it move neither it nor each other; and its z-order and shape id, one above
// the last used. The rest is the RTF format's defaults: a shape of the main
// text, in front of it.
constexpr char Anchor[] = "\\shpbxmargin\\shpbymargin\\shpwr3\\shpz";
// In an opened document a shape is placed from the page's edge, its
// margins added: LibreOffice measures \shpbymargin from the paragraph the
// shape stands in, which the document's old text has moved down.
constexpr char PageAnchor[] = "\\shpbxpage\\shpbypage\\shpwr3\\shpz";

// What a shape's start says beside its edges: where it is placed from,
// the margins (Anchor) or in an opened document the page's edge
// (PageAnchor, the margins added to the edges), and its z-order and shape
// id. LastShapeZ and LastShapeId hold the highest numbers in use: an
// opened document's own (0 in a new one), then each new shape's in turn.
struct TShapeStart {
  bool FromPage = false;
  std::int64_t X = 0, Y = 0;
  std::int64_t Z = 0, Id = 0;
};
TShapeStart NextShape(TDocument &doc) {
  TShapeStart start{!doc.IsNew, 0, 0, ++doc.LastShapeZ, ++doc.LastShapeId};
  if (start.FromPage) {
    start.X = doc.Opened.MarginLeft;
    start.Y = doc.Opened.MarginTop;
  }
  return start;
}

template <typename Out>
constexpr void Start(Out &out, const TShapeStart &start, const TEdges &e) {
  ShapeStart(out, e.Left + start.X, e.Top + start.Y, e.Right + start.X, e.Bottom + start.Y);
  if (start.FromPage) {
    Literal(out, PageAnchor);
  } else {
    Literal(out, Anchor);
  }
  out.Number(start.Z);
  Word(out, "\\shplid", start.Id);
}

// The room of a shape's start, from either place.
constexpr std::size_t StartRoom = [] {
  TRoomCount margins, page;
  Start(margins, TShapeStart{}, TEdges{});
  Start(page, TShapeStart{true}, TEdges{});
  return static_cast<std::size_t>(std::max(margins.Size, page.Size));
}();

// A shape's start written in place, as the next shape.
char *PutStart(char *p, TDocument &doc, const TEdges &e) {
  TPut out{p};
  Start(out, NextShape(doc), e);
  return out.P;
}

// The properties whose values are fixed, as literals.
constexpr char TextBoxType[] = "{\\sp{\\sn shapeType}{\\sv 202}}";
constexpr char RectangleType[] = "{\\sp{\\sn shapeType}{\\sv 1}}";
constexpr char LineType[] = "{\\sp{\\sn shapeType}{\\sv 20}}";
constexpr char PictureType[] = "{\\sp{\\sn shapeType}{\\sv 75}}";
constexpr char NoFill[] = "{\\sp{\\sn fFilled}{\\sv 0}}";
constexpr char NoLine[] = "{\\sp{\\sn fLine}{\\sv 0}}";

// The box once more as a paragraph, {\shprslt ...}: the shape's result,
// which readers that pass over drawing objects show in its place, and
// readers that draw the shape pass over. It is framed where the shape
// stands, as wide and exactly as high, and its text formatted as in the
// shape (its characters beyond ASCII with a byte for readers that skip
// \uN, host_text.h). It names no fill: a fill would take an entry of the colour table,
// moving the indexes of the host's later colours, and no reader that shows
// the result paints a paragraph's background.
constexpr std::size_t FallbackRoom = Room("{\\shprslt\\pard\\plain\\phmrg\\pvmrg\\posnegx\\posnegy\\absw\\absh-") +
                                     4 * NumberRoom + TextFormattingRoom + Room("\\par\\pard\\plain}");

char *PutFallback(char *p, const TDocument &doc, const TTextBox &box, const TMeasuredText &text) {
  const TEdges &e = box.Edges;
  std::int64_t x = e.Left, y = e.Top;
  p = PutLiteral(p, "{\\shprslt\\pard\\plain");
  if (doc.IsNew) {
    p = PutLiteral(p, "\\phmrg\\pvmrg");
  } else {
    p = PutLiteral(p, "\\phpg\\pvpg");  // from the page's edge, as the shape (PutStart)
    x += doc.Opened.MarginLeft;
    y += doc.Opened.MarginTop;
  }
  p = PutDecimal(PutText(p, x < 0 ? "\\posnegx" : "\\posx"), x);
  p = PutDecimal(PutText(p, y < 0 ? "\\posnegy" : "\\posy"), y);
  // A box of no width or height leaves the paragraph its natural size.
  if (e.Right > e.Left) p = PutDecimal(PutLiteral(p, "\\absw"), e.Right - e.Left);
  if (e.Bottom > e.Top) p = PutDecimal(PutLiteral(p, "\\absh-"), e.Bottom - e.Top);
  p = PutHostText(PutTextFormatting(p, box), text);
  return PutLiteral(p, "\\par\\pard\\plain}");
}

constexpr std::size_t TextBoxRoom = StartRoom + Room(TextBoxType) + PropertyRoom("fillColor") + Room(NoLine) +
                                    Room("{\\shptxt") + TextFormattingRoom + Room("\\par}}") + FallbackRoom + Room("}");

void TextBox(TDocument &doc, const TTextBox &box) {
  TMeasuredText text = MeasureHostText(box.Text, CodingOf(doc), TTextPlace::BoxText);
  TMeasuredText result = MeasureHostText(box.Text, CodingOf(doc), TTextPlace::ResultText);
  char *p = PutStart(ReserveItem(doc, RoomSum(TextBoxRoom, text.Room, result.Room)), doc, box.Edges);
  p = PutLiteral(p, TextBoxType);
  p = box.FillColor != 0 ? PutProperty(p, "fillColor", box.FillColor) : PutLiteral(p, NoFill);
  p = PutLiteral(PutLiteral(p, NoLine), "{\\shptxt");
  p = PutTextFormatting(p, box);
  p = PutLiteral(PutHostText(p, text), "\\par}}");
  CommitItem(doc, PutLiteral(PutFallback(p, doc, box, result), "}"));
}

void Rectangle(TDocument &doc, const TRectangle &r) {
  TShapeStart start = NextShape(doc);
  WriteItem(doc, [&](auto &out) {
    Start(out, start, r.Edges);
    Literal(out, RectangleType);
    Property(out, "fillColor", r.FillColor);
    Property(out, "lineColor", r.LineColor);
    if (r.LineWidth != 0) Property(out, "lineWidth", r.LineWidth);
    Literal(out, "}}");
  });
}

void Line(TDocument &doc, const TLine &line) {
  TShapeStart start = NextShape(doc);
  WriteItem(doc, [&](auto &out) {
    Start(out, start, line.Edges);
    Literal(out, LineType);
    Property(out, "lineColor", line.LineColor);
    if (line.LineWidth != 0) Property(out, "lineWidth", line.LineWidth);
    Literal(out, "}}");
  });
}

// The picture's size in twips is the box's, so that readers scale it to
// the box whatever its own size in pixels.
void Picture(TDocument &doc, const TPicture &picture) {
  const TEdges &e = picture.Edges;
  TShapeStart start = NextShape(doc);
  WritePictureHead(doc, picture.File, [&](auto &out) {
    Start(out, start, e);
    Literal(out, PictureType);
    Literal(out, "{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn pib}{\\sv {\\pict");  // no outline
    Text(out, PictureKeyword(picture.Kind));
    Word(out, "\\picwgoal", e.Right - e.Left);
    Word(out, "\\pichgoal", e.Bottom - e.Top);
  });
}

// A page break stands in a paragraph of its own, after the paragraph of the
// shapes before it, which it ends: LibreOffice puts shapes whose paragraph
// holds a \page on the page after it, and AbiWord breaks a page that holds
// nothing but shapes only at a paragraph's end. The break's paragraph has
// lines one twip high (\sl-1), so that it fits on a page that is full: a
// paragraph of normal height would go to a page of its own first, and the
// break after it make one more. \pard\plain then gives the next shapes'
// paragraph, and their text, the plain state again.
constexpr char BreakParagraph[] = "\\sl-1\\page\\par\\pard\\plain";
void PageBreak(TDocument &doc) {
  WriteItem(doc, [](auto &out) {
    Literal(out, "\\par");
    Literal(out, BreakParagraph);
  });
}

// The break before what is added to an opened document needs no paragraph
// end of its own after old text that has ended its last paragraph: an empty
// paragraph of normal height would stand there.
void OpeningPageBreak(TDocument &doc, bool afterParagraph) {
  if (!afterParagraph) return PageBreak(doc);
  WriteItem(doc, [](auto &out) { Literal(out, BreakParagraph); });
}

}  // namespace

const TFormat StandardFormat = {HeaderLine, FontEntry, TextBox, Rectangle, Line, Picture, PageBreak, OpeningPageBreak, true};

}  // namespace vandrix
