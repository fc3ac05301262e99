// The one printer of what the pass over an existing document finds (a
// TDocumentStructure), for the tests and the fuzz targets: the same words
// whether a test reads the places of a few fields or compares two passes
// field by field. No GoogleTest here, so that the fuzz targets link it.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "reader/structure.h"

namespace vandrix::test {

// How a place (a byte offset, or -1) is shown; by default "@offset".
using TPlaceShown = std::function<std::string(std::int64_t)>;
std::string PlaceAsOffset(std::int64_t at);

// The tables, their entries and places, and the highest font number:
// "close @N; font table @N bare; colour table @N of C needs ;; f0 'Name';
// cf1 R,G,B; highest font N" ("not rtf" for a file that is not). A table
// that is not there is shown by where it would go. With `everything`, every
// other field too: size, start, code page, the unfinished end, both new
// tables' places, the fonts' characters, the font numbers used and the
// shape numbers, so that two structures print the same only when equal.
std::string PrintStructure(const TDocumentStructure &s, const TPlaceShown &place = PlaceAsOffset,
                           bool everything = false);

}  // namespace vandrix::test

namespace vandrix {

// How GoogleTest shows a structure: every field, places as offsets.
void PrintTo(const TDocumentStructure &s, std::ostream *out);

}  // namespace vandrix
