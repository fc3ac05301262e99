// Create and WritePage: starting a new document, and the page-break item.
#include "document/failure.h"
#include "document/state.h"
#include "items/format.h"
#include "vandrix.h"

using namespace vandrix;

extern "C" int32_t VANDRIX_CALL Create(const char *FileName, int32_t MarginLeft, int32_t MarginRight,
                                       int32_t MarginTop, int32_t MarginBottom) {
  return Guarded([&]() -> int32_t {
    Doc.MarginLeft = static_cast<uint16_t>(MarginLeft);
    Doc.MarginRight = static_cast<uint16_t>(MarginRight);
    Doc.MarginTop = static_cast<uint16_t>(MarginTop);
    Doc.MarginBottom = static_cast<uint16_t>(MarginBottom);
    ResetTables(Doc);
    Doc.Format = Doc.NextFormat;
    Doc.OldShapeId = Doc.OldShapeZ = 0;
    Doc.Active = true;
    Doc.IsNew = true;
    Doc.FileName = HostString(FileName);
    Doc.Path = platform::FullPath(Doc.FileName);
    return 0;
  });
}

extern "C" int32_t VANDRIX_CALL WritePage(void) {
  return Guarded([]() -> int32_t {
    FormatOf(Doc).PageBreak(Doc);
    return 0;
  });
}
