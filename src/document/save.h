// Saving the active document.
#pragma once

#include <string>

#include "document/state.h"
#include "document/writer.h"

namespace vandrix {

// The beginning of a new document: the header line naming the code page,
// then the font table and the colour table.
void WriteDocumentHeader(const TRTF &doc, TWriter &out);

// What stands before a new document's items: the beginning above and the
// margins line, as they are now.
std::string DocumentHeader(const TRTF &doc);

// Every item, in order, each picture's data line after its head, written at
// the position of `out`; the item list and its spool are released. A write
// of the spool that failed during a content call is fatal here.
void WriteItems(TRTF &doc, TWriter &out);

}  // namespace vandrix
