// The classic format, format 0: what the library has always written, byte
// for byte. Shape properties stand inside the shape's text group, a line is
// a rectangle of height or width 0 with a white fill, a picture is a
// rectangle filled with the picture, and text goes into the document as the
// host gave it.
#include "writer/format.h"
#include "writer/rtf_text.h"

namespace vandrix {
namespace {

std::string HeaderLine(const TDocument &doc) {
  return WrittenText([&](auto &out) { Word(out, "{\\rtf1\\ansicpg", doc.CodePage); });
}

// "{\fN Name}", or "\fN Name;" in a table of bare entries.
std::string FontEntry(const TDocument &doc, std::uint16_t number, std::string_view name, bool group) {
  TMeasuredText text = MeasureHostText(name, CodingOf(doc), TTextPlace::FontName);
  return WrittenText([&](auto &out) {
    if (group) Literal(out, "{");
    Word(out, "\\f", number);
    Literal(out, " ");
    out.Host(text);
    if (group) {
      Literal(out, "}");
    } else {
      Literal(out, ";");
    }
  });
}

constexpr char FLine[] = "{\\sp{\\sn fline}{\\sv 0}}";
constexpr std::size_t TextBoxRoom = ShapeStartRoom + Room("{\\shptxt") + PropertyRoom("fillColor") + Room(FLine) +
                                    TextFormattingRoom + Room(" \\par}}}");

void TextBox(TDocument &doc, const TTextBox &box) {
  TMeasuredText text = MeasureHostText(box.Text, CodingOf(doc), TTextPlace::BoxText);
  char *p = ReserveItem(doc, RoomSum(TextBoxRoom, text.Room));
  const TEdges &e = box.Edges;
  p = PutLiteral(PutShapeStart(p, e.Left, e.Top, e.Right, e.Bottom), "{\\shptxt");
  if (box.FillColor != 0) p = PutProperty(p, "fillColor", box.FillColor);
  p = PutLiteral(p, FLine);
  p = PutTextFormatting(p, box);
  p = PutLiteral(PutHostText(p, text), " \\par}}}");
  CommitItem(doc, p);
}

void Rectangle(TDocument &doc, const TRectangle &r) {
  const TEdges &e = r.Edges;
  WriteItem(doc, [&](auto &out) {
    ShapeStart(out, e.Left, e.Top, e.Right, e.Bottom);
    Literal(out, "{\\shptxt");
    Property(out, "fillColor", r.FillColor);
    Property(out, "lineColor", r.LineColor);
    if (r.LineWidth != 0) Property(out, "lineWidth", r.LineWidth);
    Literal(out, "}}}");
  });
}

void Line(TDocument &doc, const TLine &line) {
  Rectangle(doc, TRectangle{line.Edges, line.LineColor, static_cast<std::int32_t>(RgbValue(255, 255, 255)),
                            line.LineWidth});
}

void Picture(TDocument &doc, const TPicture &picture) {
  const TEdges &e = picture.Edges;
  WritePictureHead(doc, picture.File, [&](auto &out) {
    ShapeStart(out, e.Left, e.Top, e.Right, e.Bottom);
    Literal(out, "{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn fillType}{\\sv 3}}{\\sp{\\sn fillBlip}{\\sv {\\pict");
    Text(out, PictureKeyword(picture.Kind));
  });
}

void PageBreak(TDocument &doc) {
  WriteItem(doc, [](auto &out) { Literal(out, "\\page"); });
}
void OpeningPageBreak(TDocument &doc, bool) { PageBreak(doc); }

}  // namespace

const TFormat ClassicFormat = {HeaderLine, FontEntry, TextBox, Rectangle, Line, Picture, PageBreak, OpeningPageBreak, false};

}  // namespace vandrix
