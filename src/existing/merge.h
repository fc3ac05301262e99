// Saving an opened document: its old content, with its font and colour
// tables replaced by the registries, up to the brace that closes it.
#pragma once

#include "document/state.h"
#include "document/writer.h"

namespace vandrix {

// Writes to `out` the old document cut into five pieces around the two
// tables, the new tables in their places, and CR LF; empties both
// registries. The old content is read from the document itself.
void MergeExistingDocument(TRTF &doc, TWriter &out);

}  // namespace vandrix
