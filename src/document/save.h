// Saving the active document.
#pragma once

#include "document/state.h"
#include "document/writer.h"

namespace vandrix {

// The beginning of a new document: the header line naming the code page,
// then the font table and the colour table.
void WriteDocumentHeader(TRTF &doc, TWriter &out);

// Every item, in order, each picture's data line after its head; the item
// list is released as it is written.
void WriteItems(TRTF &doc, TWriter &out);

}  // namespace vandrix
