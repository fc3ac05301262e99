// WriteText: a text box, one shape whose text carries its own formatting.
#include "document/failure.h"
#include "document/state.h"
#include "items/shape.h"
#include "tables/fonts.h"
#include "vandrix.h"

using namespace vandrix;

extern "C" uint16_t VANDRIX_CALL WriteText(int32_t Underline, int32_t Bold, int32_t Italic,
                                           int32_t Alignment, int32_t FontSize, int32_t TextColor,
                                           int32_t FillColor, int32_t Left, int32_t Top, int32_t Width,
                                           int32_t Height, const char *FontName, const char *BoxText) {
  return Guarded([&]() -> uint16_t {
    std::string text;
    std::string_view boxText = HostString(BoxText);
    text.reserve(160 + boxText.size());
    AppendShapeStart(text, Left, Top, Wrapped(Left, Width), Wrapped(Top, Height));
    text += "{\\shptxt";
    if (FillColor != 0) AppendProperty(text, "fillColor", FillColor);
    text += "{\\sp{\\sn fline}{\\sv 0}}";
    uint16_t alignment = static_cast<uint16_t>(Alignment);
    if (alignment == 1) text += "\\qr";
    if (alignment == 2) text += "\\qc";
    if (static_cast<uint16_t>(Underline) != 0) text += "\\ul";
    if (static_cast<uint16_t>(Bold) != 0) text += "\\b";
    if (static_cast<uint16_t>(Italic) != 0) text += "\\i";
    if (FontSize != 0) AppendControlWord(text, "\\fs", Wrapped(FontSize, FontSize));  // half-points
    if (FontName != nullptr) AppendControlWord(text, "\\f", FindOrAddFont(Doc, FontName, -1));
    if (TextColor != 0) AppendControlWord(text, "\\cf", TextColor);
    text += ' ';
    text += boxText;
    text += " \\par}}}";
    AppendItem(Doc, text);
    return 0;
  });
}
