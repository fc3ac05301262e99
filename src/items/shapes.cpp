// WriteRect and the two line functions.
#include "document/failure.h"
#include "document/state.h"
#include "items/format.h"
#include "items/shape.h"
#include "vandrix.h"

using namespace vandrix;

extern "C" uint16_t VANDRIX_CALL WriteRect(int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                                           int32_t LineColor, int32_t FillColor, int32_t LineWidth) {
  return Guarded([&]() -> uint16_t {
    // Wrapped adds in 32 bits before the edges widen to 64: Left 2147483647 with Width 1 gives a
    // right edge of -2147483648. Both formats leave lineWidth out when LineWidth is 0.
    FormatOf(Doc).Rectangle(Doc, {{Left, Top, Wrapped(Left, Width), Wrapped(Top, Height)}, LineColor, FillColor, LineWidth});
    return 0;
  });
}

extern "C" int32_t VANDRIX_CALL WriteHorizLine(int32_t Left, int32_t Top, int32_t Length,
                                               int32_t LineColor, int32_t LineWidth) {
  return Guarded([&]() -> int32_t {
    // Top is both the top and bottom edge. A negative Length is not swapped: Left 100 with Length
    // -40 puts the right edge at 60.
    FormatOf(Doc).Line(Doc, {{Left, Top, Wrapped(Left, Length), Top}, LineColor, LineWidth});
    return 0;
  });
}

extern "C" int32_t VANDRIX_CALL WriteVertLine(int32_t Left, int32_t Top, int32_t Length,
                                              int32_t LineColor, int32_t LineWidth) {
  return Guarded([&]() -> int32_t {
    // Left is both side edges, so the classic format's rectangle has width 0.
    FormatOf(Doc).Line(Doc, {{Left, Top, Left, Wrapped(Top, Length)}, LineColor, LineWidth});
    return 0;
  });
}
