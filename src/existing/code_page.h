// The code page that an existing document's text is in.
#pragma once

#include <cstdint>

#include "existing/byte_file.h"

namespace vandrix {

// The code page that the header of the document starting at `start` names:
// its \ansicpgN; else \mac 10000, \pc 437, \pca 850; else 1252, the code
// page of \ansi, which readers take when the header names none. Only the
// header's own words count, up to its first group or text.
std::uint16_t ReadCodePage(TByteFile &file, std::int64_t start);

}  // namespace vandrix
