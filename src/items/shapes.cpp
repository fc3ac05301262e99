// WriteRect and the two line functions, which are rectangles of height or
// width 0 with a white fill.
#include "document/failure.h"
#include "document/state.h"
#include "items/shape.h"
#include "vandrix.h"

using namespace vandrix;

extern "C" uint16_t VANDRIX_CALL WriteRect(int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                                           int32_t LineColor, int32_t FillColor, int32_t LineWidth) {
  return Guarded([&]() -> uint16_t {
    char *p = PutShapeStart(ReserveItem(Doc, ShapeTextRoom), Left, Top, Wrapped(Left, Width), Wrapped(Top, Height));
    p = PutLiteral(p, "{\\shptxt");
    p = PutProperty(p, "fillColor", FillColor);
    p = PutProperty(p, "lineColor", LineColor);
    if (LineWidth != 0) p = PutProperty(p, "lineWidth", LineWidth);
    p = PutLiteral(p, "}}}");
    CommitItem(Doc, p);
    return 0;
  });
}

extern "C" int32_t VANDRIX_CALL WriteHorizLine(int32_t Left, int32_t Top, int32_t Length,
                                               int32_t LineColor, int32_t LineWidth) {
  WriteRect(Left, Top, Length, 0, LineColor, static_cast<int32_t>(getrgbcolorid(255, 255, 255)), LineWidth);
  return 0;
}

extern "C" int32_t VANDRIX_CALL WriteVertLine(int32_t Left, int32_t Top, int32_t Length,
                                              int32_t LineColor, int32_t LineWidth) {
  WriteRect(Left, Top, 0, Length, LineColor, static_cast<int32_t>(getrgbcolorid(255, 255, 255)), LineWidth);
  return 0;
}
