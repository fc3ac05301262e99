// The standard format, format 1: drawing objects as the RTF format's
// documentation writes them, which word processors show as the host asked.
// Every shape carries its shapeType and its properties directly in
// {\*\shpinst ...}; a text box keeps its text in {\shptxt ...}, and once
// more in the shape's result for readers that skip drawing objects; a line is a
// line shape, a picture is a picture frame with the picture in "pib". Each
// shape gets its own \shplid and \shpz, in call order, above those that the
// document already uses. Host text keeps its control words; its bytes at or
// above 128 are written as \'hh.
#include "text/code_pages.h"
#include "writer/format.h"
#include "writer/rtf_text.h"

namespace vandrix {
namespace {

std::string HeaderLine(const TDocument &doc) {
  bool fontZero = false;
  for (const TFont &font : doc.Fonts) fontZero = fontZero || font.Number == 0;
  return WrittenText(Room("{\\rtf1\\ansi\\ansicpg") + NumberRoom + Room("\\deff0"), [&](char *p) {
    p = PutDecimal(PutLiteral(p, "{\\rtf1\\ansi\\ansicpg"), doc.CodePage);
    return fontZero ? PutLiteral(p, "\\deff0") : p;
  });
}

// "{\fN\fnil\fcharsetC Name;}", or "\fN\fnil\fcharsetC Name;" in a table of
// bare entries: C is the character set of the document's code page (204
// for code page 1251).
std::string FontEntry(const TDocument &doc, std::uint16_t number, std::string_view name, bool group) {
  TTextCoding coding = CodingOf(doc);
  TMeasuredText text = MeasureHostText(name, coding, TTextPlace::FontName);
  std::size_t room = RoomSum(Room("{\\f\\fnil\\fcharset ;}") + 2 * NumberRoom, text.Room);
  return WrittenText(room, [&](char *p) {
    if (group) *p++ = '{';
    p = PutLiteral(PutDecimal(PutLiteral(p, "\\f"), number), "\\fnil\\fcharset");
    p = PutLiteral(PutDecimal(p, CharacterSet(doc.CodePage)), " ");
    p = PutLiteral(PutHostText(p, text), ";");
    if (group) *p++ = '}';
    return p;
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
constexpr std::size_t StartRoom = ShapeStartRoom + Room(Anchor) + NumberRoom + Room("\\shplid") + NumberRoom;
static_assert(Room(PageAnchor) <= Room(Anchor), "the room of a shape's start counts the longer anchor");

// LastShapeZ and LastShapeId hold the highest numbers in use: an opened
// document's own (0 in a new one), then each new shape's in turn.
char *PutStart(char *p, TDocument &doc, const TEdges &e) {
  if (doc.IsNew) {
    p = PutLiteral(PutShapeStart(p, e.Left, e.Top, e.Right, e.Bottom), Anchor);
  } else {
    std::int64_t x = doc.Opened.MarginLeft, y = doc.Opened.MarginTop;
    p = PutLiteral(PutShapeStart(p, e.Left + x, e.Top + y, e.Right + x, e.Bottom + y), PageAnchor);
  }
  p = PutDecimal(p, ++doc.LastShapeZ);
  return PutDecimal(PutLiteral(p, "\\shplid"), ++doc.LastShapeId);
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

constexpr std::size_t RectangleRoom = StartRoom + Room(RectangleType) + PropertyRoom("fillColor") +
                                      PropertyRoom("lineColor") + PropertyRoom("lineWidth") + Room("}}");

void Rectangle(TDocument &doc, const TRectangle &r) {
  char *p = PutStart(ReserveItem(doc, RectangleRoom), doc, r.Edges);
  p = PutLiteral(p, RectangleType);
  p = PutProperty(p, "fillColor", r.FillColor);
  p = PutProperty(p, "lineColor", r.LineColor);
  if (r.LineWidth != 0) p = PutProperty(p, "lineWidth", r.LineWidth);
  CommitItem(doc, PutLiteral(p, "}}"));
}

constexpr std::size_t LineRoom =
    StartRoom + Room(LineType) + PropertyRoom("lineColor") + PropertyRoom("lineWidth") + Room("}}");

void Line(TDocument &doc, const TLine &line) {
  char *p = PutStart(ReserveItem(doc, LineRoom), doc, line.Edges);
  p = PutLiteral(p, LineType);
  p = PutProperty(p, "lineColor", line.LineColor);
  if (line.LineWidth != 0) p = PutProperty(p, "lineWidth", line.LineWidth);
  CommitItem(doc, PutLiteral(p, "}}"));
}

// The picture's size in twips is the box's, so that readers scale it to
// the box whatever its own size in pixels.
constexpr char Frame[] = "{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn pib}{\\sv {\\pict";  // no outline
constexpr std::size_t PictureRoom = StartRoom + Room(PictureType) + Room(Frame) + Room("\\wmetafile8") +
                                    Room("\\picwgoal\\pichgoal") + 2 * NumberRoom;

void Picture(TDocument &doc, const TPicture &picture) {
  const TEdges &e = picture.Edges;
  char *p = PutLiteral(PutStart(ReserveItem(doc, PictureRoom), doc, e), PictureType);
  p = PutText(PutLiteral(p, Frame), PictureKeyword(picture.Kind));
  p = PutDecimal(PutLiteral(p, "\\picwgoal"), e.Right - e.Left);
  p = PutDecimal(PutLiteral(p, "\\pichgoal"), e.Bottom - e.Top);
  CommitPicture(doc, p, picture.File);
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
  CommitItem(doc, PutLiteral(PutLiteral(ReserveItem(doc, Room("\\par") + Room(BreakParagraph)), "\\par"), BreakParagraph));
}

// The break before what is added to an opened document needs no paragraph
// end of its own after old text that has ended its last paragraph: an empty
// paragraph of normal height would stand there.
void OpeningPageBreak(TDocument &doc, bool afterParagraph) {
  if (!afterParagraph) return PageBreak(doc);
  CommitItem(doc, PutLiteral(ReserveItem(doc, Room(BreakParagraph)), BreakParagraph));
}

}  // namespace

const TFormat StandardFormat = {HeaderLine, FontEntry, TextBox, Rectangle, Line, Picture, PageBreak, OpeningPageBreak, true};

}  // namespace vandrix
