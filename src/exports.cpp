// The exports, in the order of vandrix.h, exports.map and vandrix.def: the
// one place where the host's arguments are read. A 16-bit argument is the
// low 16 bits of its 32-bit slot, a flag is such a value other than 0, a
// sum of edges wraps in 32 bits as the host's own arithmetic would, and a
// null string is the empty string. The document that every export works on
// is owned here; the work is done below, on the document it is handed.
//
// No C++ exception leaves an export: each body is a function try block
// whose handler is the fatal end, error 203 (out of memory, or any other
// exception).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "exports.h"
#include "document/content.h"
#include "document/lifecycle.h"
#include "document/save.h"
#include "model/failure.h"
#include "text/code_pages.h"
#include "text/host_text.h"
#include "vandrix.h"
#include "writer/colors.h"
#include "writer/rtf_text.h"

using namespace vandrix;

namespace vandrix {

TDocument Doc;
TSettings Next;

}  // namespace vandrix

namespace {

// The files that the fatal path cleans up are the document's.
const bool Watched = (WatchOnFailure(Doc.Files), true);

std::string_view HostString(const char *text) { return text ? std::string_view(text) : std::string_view(); }
std::uint16_t Low16(std::int32_t value) { return static_cast<std::uint16_t>(value); }
bool Flag(std::int32_t value) { return Low16(value) != 0; }
std::int32_t Wrapped(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// A run's formatting, as WriteText and the run exports take it.
TRunLooks Looks(std::int32_t underline, std::int32_t bold, std::int32_t italic, std::int32_t fontSize,
                std::int32_t textColor) {
  return TRunLooks{Flag(underline), Flag(bold), Flag(italic), fontSize != 0, Wrapped(fontSize, fontSize), textColor};
}

// A run's formatting and text.
TTextRun Run(std::int32_t underline, std::int32_t bold, std::int32_t italic, std::int32_t fontSize,
             std::int32_t textColor, const char *text) {
  TRunLooks looks = Looks(underline, bold, italic, fontSize, textColor);
  TTextRun run;
  run.Underline = looks.Underline;
  run.Bold = looks.Bold;
  run.Italic = looks.Italic;
  run.HasSize = looks.HasSize;
  run.HalfPoints = looks.HalfPoints;
  run.TextColor = looks.TextColor;
  run.Text = HostString(text);
  return run;
}

// A null font name names no font; an empty one is a font all the same.
std::optional<std::string_view> FontNameOf(const char *name) {
  if (name == nullptr) return std::nullopt;
  return std::string_view(name);
}

}  // namespace

extern "C" int32_t VANDRIX_CALL SetOutputFormat(int32_t Format) {
  std::int32_t before = Next.Format;
  if (Format == 0 || Format == 1) Next.Format = static_cast<std::uint8_t>(Format);
  return before;
}

extern "C" int32_t VANDRIX_CALL SetTextEncoding(int32_t CodePage) {
  if (CodePage != Utf8 && !IsWindowsCodePage(CodePage)) return -1;
  std::int32_t before = Next.Encoding;
  Next.Encoding = static_cast<std::uint16_t>(CodePage);
  return before;
}

extern "C" int32_t VANDRIX_CALL SetPageSize(int32_t Width, int32_t Height) {
  auto fits = [](std::int32_t twips) { return twips >= 1440 && twips <= 31680; };
  if (!fits(Width) || !fits(Height)) return -1;
  Next.PaperWidth = Width;
  Next.PaperHeight = Height;
  return 0;
}

extern "C" int32_t VANDRIX_CALL SetDocumentInfo(int32_t Field, const char *Value) try {
  if (Field < 1 || Field > static_cast<std::int32_t>(InfoFields)) return -1;
  // An empty value, or none, removes the property.
  Next.Info[static_cast<std::size_t>(Field - 1)] = HostString(Value);
  return 0;
} catch (...) {
  Fail(OutOfMemory);
}

extern "C" int32_t VANDRIX_CALL Create(const char *FileName, int32_t MarginLeft, int32_t MarginRight,
                                       int32_t MarginTop, int32_t MarginBottom) try {
  CreateDocument(Doc, Next, HostString(FileName),
                 TMargins{Low16(MarginLeft), Low16(MarginRight), Low16(MarginTop), Low16(MarginBottom)});
  return 0;
} catch (...) {
  Fail(OutOfMemory);
}

extern "C" int32_t VANDRIX_CALL Open(const char *FileName, int32_t, int32_t, int32_t, int32_t,
                                     int32_t NewPage) try {
  OpenDocument(Doc, Next, HostString(FileName), Flag(NewPage));
  return 0;
} catch (...) {
  Fail(OutOfMemory);
}

extern "C" int32_t VANDRIX_CALL Save(void) try {
  SaveDocument(Doc);
  return 0;
} catch (...) {
  Fail(OutOfMemory);
}

extern "C" int32_t VANDRIX_CALL WritePage(void) try {
  AddPageBreak(Doc);
  return 0;
} catch (...) {
  Fail(OutOfMemory);
}

extern "C" uint16_t VANDRIX_CALL WriteText(int32_t Underline, int32_t Bold, int32_t Italic, int32_t Alignment,
                                           int32_t FontSize, int32_t TextColor, int32_t FillColor, int32_t Left,
                                           int32_t Top, int32_t Width, int32_t Height, const char *FontName,
                                           const char *BoxText) try {
  TEdges edges{Left, Top, Wrapped(Left, Width), Wrapped(Top, Height)};
  AddTextBox(Doc, edges, FillColor, Low16(Alignment), Looks(Underline, Bold, Italic, FontSize, TextColor),
             HostString(BoxText), FontNameOf(FontName));
  return 0;
} catch (...) {
  Fail(OutOfMemory);
}

extern "C" int32_t VANDRIX_CALL WriteTextRun(int32_t Underline, int32_t Bold, int32_t Italic, int32_t FontSize,
                                             int32_t TextColor, const char *FontName, const char *Text) try {
  return AddTextRun(Doc, Run(Underline, Bold, Italic, FontSize, TextColor, Text), FontNameOf(FontName)) ? 0 : -1;
} catch (...) {
  Fail(OutOfMemory);
}

extern "C" int32_t VANDRIX_CALL WriteLinkRun(int32_t Underline, int32_t Bold, int32_t Italic, int32_t FontSize,
                                             int32_t TextColor, const char *FontName, const char *Text,
                                             const char *Url) try {
  std::optional<std::string> target = LinkTarget(HostString(Url), Doc.Encoding);
  if (!target) return -1;
  TTextRun run = Run(Underline, Bold, Italic, FontSize, TextColor, Text);
  run.Url = std::move(*target);
  return AddTextRun(Doc, std::move(run), FontNameOf(FontName)) ? 0 : -1;
} catch (...) {
  Fail(OutOfMemory);
}

extern "C" uint16_t VANDRIX_CALL WriteRect(int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                                           int32_t LineColor, int32_t FillColor, int32_t LineWidth) try {
  AddRectangle(Doc, {{Left, Top, Wrapped(Left, Width), Wrapped(Top, Height)}, LineColor, FillColor, LineWidth});
  return 0;
} catch (...) {
  Fail(OutOfMemory);
}

extern "C" int32_t VANDRIX_CALL WriteHorizLine(int32_t Left, int32_t Top, int32_t Length, int32_t LineColor,
                                               int32_t LineWidth) try {
  AddLine(Doc, {{Left, Top, Wrapped(Left, Length), Top}, LineColor, LineWidth});
  return 0;
} catch (...) {
  Fail(OutOfMemory);
}

extern "C" int32_t VANDRIX_CALL WriteVertLine(int32_t Left, int32_t Top, int32_t Length, int32_t LineColor,
                                              int32_t LineWidth) try {
  AddLine(Doc, {{Left, Top, Left, Wrapped(Top, Length)}, LineColor, LineWidth});
  return 0;
} catch (...) {
  Fail(OutOfMemory);
}

extern "C" uint16_t VANDRIX_CALL WriteImage(int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                                            const char *PictureFile, int32_t Kind) try {
  // The edges are 16-bit and unsigned; their sums do not wrap.
  std::int64_t left = Low16(Left), top = Low16(Top);
  AddPicture(Doc, {{left, top, left + Low16(Width), top + Low16(Height)}, Low16(Kind), HostString(PictureFile)});
  return 0;
} catch (...) {
  Fail(OutOfMemory);
}

extern "C" void VANDRIX_CALL WriteWMF(int32_t, int32_t, int32_t, int32_t, int32_t) {}

extern "C" uint16_t VANDRIX_CALL GetColorID(int32_t Red, int32_t Green, int32_t Blue) try {
  return FindOrAddColor(Doc, Low16(Red), Low16(Green), Low16(Blue));
} catch (...) {
  Fail(OutOfMemory);
}

extern "C" uint32_t VANDRIX_CALL getrgbcolorid(int32_t Red, int32_t Green, int32_t Blue) {
  return RgbValue(static_cast<std::uint8_t>(Red), static_cast<std::uint8_t>(Green), static_cast<std::uint8_t>(Blue));
}
