// Whether an existing document's text ends its last paragraph: the page
// break that starts what is added on a new page may then stand in a
// paragraph of its own whose properties touch no old text.
#pragma once

#include <cstdint>

#include "existing/byte_file.h"

namespace vandrix {

// Whether the text before `close`, the document's closing brace (-1: it
// has none), ends with a paragraph mark: \par, \sect, \row or a backslash
// before a line end, followed by nothing but blanks, formatting words,
// closing braces and whole {\*...} groups. Read backwards over at most the
// last 256 KiB; false where that does not tell.
bool EndsItsLastParagraph(TByteFile &file, std::int64_t close);

}  // namespace vandrix
