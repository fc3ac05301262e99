// The classic format, format 0: what the library has always written, byte
// for byte. Shape properties stand inside the shape's text group, a line is
// a rectangle of height or width 0 with a white fill, a picture is a
// rectangle filled with the picture, and text goes into the document as the
// host gave it.
#include "text/utf8.h"
#include "writer/format.h"
#include "writer/rtf_text.h"

#include <vector>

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

// A run after the first: its toggles, its font as \fN, and the space
// before its text, inline (RunToggles, format.h, says why).
template <typename Out>
[[gnu::always_inline]] inline void RunWords(Out &out, const TTextRun &run) {
  RunToggles(out, run);
  if (run.HasFont) Word(out, "\\f", run.Font);
  Literal(out, " ");
}

// A box's own text, alone, is written as it always was: its formatting's
// words for what is set, then its text. The runs after it set everything in
// full; when one of them needs \uN, every character of every run is one,
// after one \uc0. A link stands in one more group, the run's words before
// its field as well as in its result (AbiWord shows a box's field so;
// standard_format.cpp says why). Run i's text is written by text(out, i).
template <typename Out, typename Texts>
[[gnu::always_inline]] inline void BoxItem(Out &out, const TTextBox &box, bool units, const Texts &text) {
  const TEdges &e = box.Edges;
  ShapeStart(out, e.Left, e.Top, e.Right, e.Bottom);
  Literal(out, "{\\shptxt");
  if (box.FillColor != 0) Property(out, "fillColor", box.FillColor);
  Literal(out, FLine);
  if (!box.Runs.empty()) {
    TextFormatting(out, box.Alignment, box.Runs[0]);
    if (units) Literal(out, "\\uc0 ");
    text(out, 0);
  }
  for (std::size_t i = 1; i < box.Runs.size(); ++i) {
    const TTextRun &run = box.Runs[i];
    bool link = !run.Url.empty();
    if (link) {
      Literal(out, "{");
      RunWords(out, run);
      LinkStart(out, run.Url);
    }
    RunWords(out, run);
    text(out, i);
    if (link) {
      LinkEnd(out);
      Literal(out, "}");
    }
  }
  Literal(out, " \\par}}}");
}

void TextBox(TDocument &doc, const TTextBox &box) {
  TTextCoding coding = CodingOf(doc);
  // The host's RTF in the document's own code page, or a UTF-8 host's text
  // of plain ASCII alone (the scan's AsItIs): every run's text goes in as
  // it is, and none needs \uN.
  bool copied = CopiedAsItIs(coding), units = false, plain = copied || coding.Host == Utf8;
  struct TRun {
    TRunScan Scan;
    TMeasuredText Text;
  };
  TPerRun<TRun> runs(copied ? 0 : box.Runs.size());
  for (std::size_t i = 0; i < box.Runs.size() && !copied; ++i) {
    runs[i].Scan = ScanRunText(box.Runs[i].Text, coding, false);
    units = units || runs[i].Scan.Units;
    plain = plain && runs[i].Scan.AsItIs;
  }
  if (plain) {
    WriteItem(doc, [&](auto &result) {
      auto out = result;  // the writing end in a register, not in memory, while the box is written
      BoxItem(out, box, false, [&](auto &to, std::size_t i) { Text(to, box.Runs[i].Text); });
      result = out;
    });
    return;
  }
  TTextPlace place = units ? TTextPlace::BoxRun : TTextPlace::BoxText;
  for (std::size_t i = 0; i < box.Runs.size(); ++i) {
    runs[i].Text = MeasureRunText(box.Runs[i].Text, coding, place, runs[i].Scan);
  }
  WriteItem(doc, [&](auto &result) {
    auto out = result;  // the writing end in a register, not in memory, while the box is written
    BoxItem(out, box, units, [&](auto &to, std::size_t i) { to.Host(runs[i].Text); });
    result = out;
  });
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

const TFormat ClassicFormat = {HeaderLine, FontEntry, TextBox, Rectangle, Line, Picture, PageBreak, OpeningPageBreak, false, false};

}  // namespace vandrix
