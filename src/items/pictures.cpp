// WriteImage: a picture shape, whose file is embedded at save time.
#include <cstdint>
#include <string_view>

#include "document/failure.h"
#include "document/state.h"
#include "items/format.h"
#include "vandrix.h"

namespace vandrix {

std::string_view PictureKeyword(std::uint16_t kind) {
  switch (kind) {
    case 1: return "\\jpegblip";
    case 2: return "\\pngblip";
    case 4: return "\\emfblip";
    default: return "\\wmetafile8";
  }
}

}  // namespace vandrix

using namespace vandrix;

extern "C" uint16_t VANDRIX_CALL WriteImage(int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                                            const char *PictureFile, int32_t Kind) {
  return Guarded([&]() -> uint16_t {
    // The edges are 16-bit and unsigned; their sums do not wrap.
    std::int64_t left = static_cast<std::uint16_t>(Left), top = static_cast<std::uint16_t>(Top);
    FormatOf(Doc).Picture(Doc, {{left, top, left + static_cast<std::uint16_t>(Width), top + static_cast<std::uint16_t>(Height)},
                                static_cast<std::uint16_t>(Kind), HostString(PictureFile)});
    return 0;
  });
}

extern "C" void VANDRIX_CALL WriteWMF(int32_t, int32_t, int32_t, int32_t, int32_t) {}
