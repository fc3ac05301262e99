// The data line of a picture item, written at save time.
#pragma once

#include <string>

#include "writer/writer.h"

namespace vandrix {

// Appends the bytes of the file `path` (UTF-8 when `utf8`, else the
// system's own name) as upper-case hexadecimal digits, then "}}}}}" and
// CR LF. The file is read in blocks, so memory does not grow with its size;
// a file that cannot be read is fatal.
void WritePictureData(TWriter &out, const std::string &path, bool utf8);

}  // namespace vandrix
