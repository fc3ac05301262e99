// Save: the active document written and put in place of its file.
#pragma once

#include "model/document.h"

namespace vandrix {

// Writes the active document to a scratch file beside it, flushes it to
// the disk, and only then puts it in place of the document, whose directory
// is flushed in turn; then the document ends. Without an active document
// nothing is touched.
void SaveDocument(TDocument &doc);

}  // namespace vandrix
