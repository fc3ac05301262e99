// The standard format, format 1: drawing objects as the RTF format's
// documentation writes them, which word processors show as the host asked.
// Every shape carries its shapeType and its properties directly in
// {\*\shpinst ...}; a text box keeps its text in {\shptxt ...}, and once
// more in the shape's result for readers that skip drawing objects; a line is a
// line shape, a picture is a picture frame with the picture in "pib". Each
// shape gets its own \shplid and \shpz, in call order, above those that the
// document already uses. A text box's runs each set their formatting in
// full and name their font for every script; host text keeps its control
// words; its characters beyond ASCII are \uN (host_text.h).
#include "text/code_pages.h"
#include "writer/format.h"
#include "writer/rtf_text.h"

#include <vector>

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
[[gnu::always_inline]] inline void Start(Out &out, const TShapeStart &start, const TEdges &e) {
  ShapeStart(out, e.Left + start.X, e.Top + start.Y, e.Right + start.X, e.Bottom + start.Y);
  if (start.FromPage) {
    Literal(out, PageAnchor);
  } else {
    Literal(out, Anchor);
  }
  out.Number(start.Z);
  Word(out, "\\shplid", start.Id);
}

// The properties whose values are fixed, as literals.
constexpr char TextBoxType[] = "{\\sp{\\sn shapeType}{\\sv 202}}";
constexpr char RectangleType[] = "{\\sp{\\sn shapeType}{\\sv 1}}";
constexpr char LineType[] = "{\\sp{\\sn shapeType}{\\sv 20}}";
constexpr char PictureType[] = "{\\sp{\\sn shapeType}{\\sv 75}}";
constexpr char NoFill[] = "{\\sp{\\sn fFilled}{\\sv 0}}";
constexpr char NoLine[] = "{\\sp{\\sn fLine}{\\sv 0}}";

// A run's words, in the shape and in its result alike: its toggles in
// full (RunToggles), then its font named for every script's slot, so
// that LibreOffice sets CJK and the scripts written right to left in it
// too: \rtlch\afN\ltrch\hich\afN\loch\fN\dbch\afN for a run that reads left
// to right, ending in \rtlch for one that reads right to left (AbiWord lays
// the run out right to left only so). Without a font, only the direction's
// word, in a right-to-left paragraph. Inline, as the runs (RunToggles,
// format.h, says why).
template <typename Out>
[[gnu::always_inline]] inline void RunWords(Out &out, const TTextRun &run, bool rightToLeft, bool inRightToLeft) {
  RunToggles(out, run);
  if (run.HasFont && !rightToLeft) Word(out, "\\rtlch\\af", run.Font);
  if (run.HasFont) {
    Word(out, "\\ltrch\\hich\\af", run.Font);
    Word(out, "\\loch\\f", run.Font);
    Word(out, "\\dbch\\af", run.Font);
  } else if (inRightToLeft && !rightToLeft) {
    Literal(out, "\\ltrch");
  }
  if (rightToLeft) Literal(out, "\\rtlch");
  if (rightToLeft && run.HasFont) Word(out, "\\af", run.Font);
  Literal(out, " ");
}

// What each run of a box is written with: its text measured for the shape
// and for the shape's result, and whether it reads right to left.
struct TRunText {
  TMeasuredText Shape, Result;
  TRunScan Scan;             // its direction that of its first strong character
  bool RightToLeft = false;  // that, or the paragraph's
};

using TRunTexts = TPerRun<TRunText>;

// Where the first run's words, and its text where that is the same in both
// places, stand in the shape once written, so that the result copies them:
// they are the same bytes in both places, but for a link's. In the counting
// pass nothing is written, and the result counts them again.
struct TCopied {
  const char *Start = nullptr, *End = nullptr;
  bool Text = false;  // the text too
};
inline const char *Here(const TPut &out) { return out.P; }
inline const char *Here(const TRoomCount &) { return nullptr; }

// One place's runs: each run's words and text, a link's in its field. In
// the shape a field stands in one more group, which the run's words begin
// too: AbiWord shows the shape's result as well when a field stands in its
// paragraph, and LibreOffice gives the field's result the size of the run
// before it, in an opened document, unless the words stand before the field
// as well as in its result.
template <typename Out>
[[gnu::always_inline]] inline void Runs(Out &out, const TTextBox &box, const TRunTexts &texts, bool inRightToLeft,
                                        bool inShape, TCopied &copied) {
  for (std::size_t i = 0; i < box.Runs.size(); ++i) {
    const TTextRun &run = box.Runs[i];
    const TRunText &text = texts[i];
    bool link = !run.Url.empty();
    if (i == 0 && !link && !inShape && copied.Start != nullptr) {
      out.Bytes(copied.Start, static_cast<std::size_t>(copied.End - copied.Start));
      if (!copied.Text) out.Host(text.Result);
      continue;
    }
    if (link && inShape) {
      Literal(out, "{");
      RunWords(out, run, text.RightToLeft, inRightToLeft);
    }
    if (link) LinkStart(out, run.Url);
    const char *start = Here(out);
    RunWords(out, run, text.RightToLeft, inRightToLeft);
    const char *end = Here(out);
    out.Host(inShape ? text.Shape : text.Result);
    if (i == 0 && !link && inShape) {
      bool same = text.Shape.AsItIs && text.Result.AsItIs;  // the text's bytes as they are, in both
      copied = {start, same ? Here(out) : end, same};
    }
    if (link) LinkEnd(out);
    if (link && inShape) Literal(out, "}");
  }
}

// The paragraph's words: right to left (\rtlpar) when its first strong
// character is, then the alignment, which the RTF format takes as absolute
// (\qr is at the right whatever the direction).
template <typename Out>
[[gnu::always_inline]] inline void Paragraph(Out &out, const TTextBox &box, bool rightToLeft) {
  if (rightToLeft) Literal(out, "\\rtlpar");
  if (box.Alignment == 1) Literal(out, "\\qr");
  if (box.Alignment == 2) Literal(out, "\\qc");
}

// The box once more as a paragraph, {\shprslt ...}: the shape's result,
// which readers that pass over drawing objects show in its place, and
// readers that draw the shape pass over. It is framed where the shape
// stands, as wide and exactly as high, and its text formatted as in the
// shape (its characters beyond ASCII with a byte for readers that skip
// \uN, after one \uc1 word: rtf.js loses the paragraph's alignment after a
// group). It names no fill: a fill would take an entry of the colour table,
// moving the indexes of the host's later colours, and no reader that shows
// the result paints a paragraph's background.
template <typename Out>
[[gnu::always_inline]] inline void Fallback(Out &out, const TDocument &doc, const TTextBox &box, const TRunTexts &texts,
                                            bool paragraphRightToLeft, bool wide, TCopied &copied) {
  const TEdges &e = box.Edges;
  std::int64_t x = e.Left, y = e.Top;
  Literal(out, "{\\shprslt\\pard\\plain");
  if (doc.IsNew) {
    Literal(out, "\\phmrg\\pvmrg");
  } else {
    Literal(out, "\\phpg\\pvpg");  // from the page's edge, as the shape (Start)
    x += doc.Opened.MarginLeft;
    y += doc.Opened.MarginTop;
  }
  if (x < 0) {
    Word(out, "\\posnegx", x);
  } else {
    Word(out, "\\posx", x);
  }
  if (y < 0) {
    Word(out, "\\posnegy", y);
  } else {
    Word(out, "\\posy", y);
  }
  // A box of no width or height leaves the paragraph its natural size.
  if (e.Right > e.Left) Word(out, "\\absw", e.Right - e.Left);
  if (e.Bottom > e.Top) Word(out, "\\absh-", e.Bottom - e.Top);
  Paragraph(out, box, paragraphRightToLeft);
  if (wide) Literal(out, "\\uc1 ");
  Runs(out, box, texts, paragraphRightToLeft, false, copied);
  Literal(out, "\\par\\pard\\plain}");
}

// A box whose text has characters beyond ASCII stands in a group {\uc0 ...}
// that says the shape's \uN have no byte after them: no \ucN stands inside
// the shape, where rtf.js takes one as the end of what it passes over and
// shows the shape's text as well as its result. When a run needs \uN, every
// character of every run is one (host_text.h). Each run reads in the
// direction of its first strong character, one with none in the
// paragraph's, which is the direction of the box's first strong character.
void TextBox(TDocument &doc, const TTextBox &box) {
  TTextCoding coding = CodingOf(doc);
  bool units = false, wide = false;
  TDirection paragraph = TDirection::None;
  TRunTexts texts(box.Runs.size());
  for (std::size_t i = 0; i < box.Runs.size(); ++i) {
    TRunScan &scan = texts[i].Scan;
    scan = ScanRunText(box.Runs[i].Text, coding, true);
    units = units || scan.Units;
    wide = wide || scan.Wide;
    if (paragraph == TDirection::None) paragraph = scan.Direction;
  }
  bool paragraphRightToLeft = paragraph == TDirection::RightToLeft;
  TTextPlace place = units ? TTextPlace::BoxRun : TTextPlace::BoxText;
  for (std::size_t i = 0; i < box.Runs.size(); ++i) {
    TRunText &text = texts[i];
    const std::string &run = box.Runs[i].Text;
    TDirection direction = text.Scan.Direction;
    text.RightToLeft = direction == TDirection::None ? paragraphRightToLeft : direction == TDirection::RightToLeft;
    text.Shape = MeasureRunText(run, coding, place, text.Scan);
    text.Result = MeasureRunText(run, coding, TTextPlace::ResultText, text.Scan);
  }
  TShapeStart start = NextShape(doc);
  WriteItem(doc, [&](auto &result) {
    auto out = result;  // the writing end in a register while the box is written: every piece that takes it is inline
    if (wide) Literal(out, "{\\uc0");
    Start(out, start, box.Edges);
    Literal(out, TextBoxType);
    if (box.FillColor != 0) {
      Property(out, "fillColor", box.FillColor);
    } else {
      Literal(out, NoFill);
    }
    Literal(out, NoLine);
    Literal(out, "{\\shptxt");
    Paragraph(out, box, paragraphRightToLeft);
    TCopied copied;
    Runs(out, box, texts, paragraphRightToLeft, true, copied);
    Literal(out, "\\par}}");
    Fallback(out, doc, box, texts, paragraphRightToLeft, wide, copied);
    Literal(out, "}");
    if (wide) Literal(out, "}");
    result = out;
  });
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
  WriteItem(doc, [&](auto &out) {
    Literal(out, "\\par");
    if (doc.Opened.BreakParagraphOpen) Literal(out, "\\pard\\plain");
    Literal(out, BreakParagraph);
  });
  doc.Opened.BreakParagraphOpen = false;
}

// Before what is added to an opened document the break is a property of the
// added shapes' own paragraph (\pagebb), not a paragraph of its own: where
// the old last paragraph reaches the foot of its page, LibreOffice puts
// even a one-twip paragraph on a page of its own, and the \page in it
// makes one more. The old last paragraph is ended first where it is open.
// The paragraph is ended with \par\pard\plain after the first page's
// items (PageBreak, or the Save), so that no later paragraph breaks too.
void OpeningPageBreak(TDocument &doc, bool afterParagraph) {
  WriteItem(doc, [&](auto &out) {
    if (!afterParagraph) Literal(out, "\\par");
    Literal(out, "\\pard\\plain\\pagebb");
  });
  doc.Opened.BreakParagraphOpen = true;
}

}  // namespace

const TFormat StandardFormat = {HeaderLine, FontEntry, TextBox, Rectangle, Line, Picture, PageBreak, OpeningPageBreak, true, true};

}  // namespace vandrix
