// Saving an opened document: its old bytes, every one in its place, with
// what the host added inserted among them.
#pragma once

#include "output/document.h"
#include "output/writer.h"

namespace vandrix {

// Writes to `out` the old document with the host's fonts in each of its
// font tables, its colours in the colour table (or either table whole where
// the document has none) and the new items before the brace that closes
// the document; no old byte is removed, moved or changed. The old content
// is read from the document itself.
void MergeExistingDocument(TRTF &doc, TWriter &out);

}  // namespace vandrix
