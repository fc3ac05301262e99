// Which writers a document is written with, and what the two formats share.
#include "writer/format.h"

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
