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
    std::string_view boxText = HostString(BoxText);
    // The font is registered first; the item is then written in place.
    std::uint16_t font = FontName != nullptr ? FindOrAddFont(Doc, FontName) : 0;
    char *item = ReserveItem(Doc, ShapeTextRoom + boxText.size());
    char *p = PutShapeStart(item, Left, Top, Wrapped(Left, Width), Wrapped(Top, Height));
    p = PutLiteral(p, "{\\shptxt");
    if (FillColor != 0) p = PutProperty(p, "fillColor", FillColor);
    p = PutLiteral(p, "{\\sp{\\sn fline}{\\sv 0}}");
    uint16_t alignment = static_cast<uint16_t>(Alignment);
    if (alignment == 1) p = PutLiteral(p, "\\qr");
    if (alignment == 2) p = PutLiteral(p, "\\qc");
    if (static_cast<uint16_t>(Underline) != 0) p = PutLiteral(p, "\\ul");
    if (static_cast<uint16_t>(Bold) != 0) p = PutLiteral(p, "\\b");
    if (static_cast<uint16_t>(Italic) != 0) p = PutLiteral(p, "\\i");
    if (FontSize != 0) p = PutDecimal(PutLiteral(p, "\\fs"), Wrapped(FontSize, FontSize));  // half-points
    if (FontName != nullptr) p = PutDecimal(PutLiteral(p, "\\f"), font);
    if (TextColor != 0) p = PutDecimal(PutLiteral(p, "\\cf"), TextColor);
    *p++ = ' ';
    p = PutLiteral(PutText(p, boxText), " \\par}}}");
    CommitItem(Doc, p);
    return 0;
  });
}
