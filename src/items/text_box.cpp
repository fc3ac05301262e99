// WriteText: a text box, one shape whose text carries its own formatting.
#include "document/failure.h"
#include "document/state.h"
#include "items/format.h"
#include "items/shape.h"
#include "tables/fonts.h"
#include "vandrix.h"

using namespace vandrix;

extern "C" uint16_t VANDRIX_CALL WriteText(int32_t Underline, int32_t Bold, int32_t Italic,
                                           int32_t Alignment, int32_t FontSize, int32_t TextColor,
                                           int32_t FillColor, int32_t Left, int32_t Top, int32_t Width,
                                           int32_t Height, const char *FontName, const char *BoxText) {
  return Guarded([&]() -> uint16_t {
    TTextBox box;
    // The right and bottom edges are sums: Left 100 with Width 50 gives 150.
    box.Edges = {Left, Top, Wrapped(Left, Width), Wrapped(Top, Height)};
    box.FillColor = FillColor;
    box.Alignment = static_cast<uint16_t>(Alignment);
    // Only the low 16 bits of each flag count: 1 and -1 are true, 65536 is false.
    box.Underline = static_cast<uint16_t>(Underline) != 0;
    box.Bold = static_cast<uint16_t>(Bold) != 0;
    box.Italic = static_cast<uint16_t>(Italic) != 0;
    // A size of 0 counts as none given; any other is doubled into half-points, 12 to 24.
    box.HasSize = FontSize != 0;
    box.HalfPoints = Wrapped(FontSize, FontSize);
    // The font is registered before the item is written.
    box.HasFont = FontName != nullptr;
    // A null name registers nothing and leaves Font as constructed; an empty name is still looked
    // up.
    if (box.HasFont) box.Font = FindOrAddFont(Doc, FontName);
    box.TextColor = TextColor;
    box.Text = HostString(BoxText);
    FormatOf(Doc).TextBox(Doc, box);
    return 0;
  });
}
