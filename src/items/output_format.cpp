// SetOutputFormat: the format that the next documents are written in.
#include "document/state.h"
#include "items/format.h"
#include "vandrix.h"

namespace vandrix {

const TFormat &FormatOf(const TRTF &doc) { return doc.Format == 1 ? StandardFormat : ClassicFormat; }

}  // namespace vandrix

using namespace vandrix;

extern "C" int32_t VANDRIX_CALL SetOutputFormat(int32_t Format) {
  std::int32_t before = Doc.NextFormat;
  if (Format == 0 || Format == 1) Doc.NextFormat = static_cast<std::uint8_t>(Format);
  return before;
}
