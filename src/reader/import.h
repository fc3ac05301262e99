// What an opened document brings: its fonts and colours, the numbers its
// text uses, and what the merge at Save can take from the one reading.
#pragma once

#include <memory>

#include "model/document.h"
#include "reader/structure.h"

namespace vandrix {

// The entries of the document's font and colour tables become the
// registries' first entries, so that new text finds its fonts and colours;
// the numbers that it uses are kept from new entries. `stamp` is the
// file's as it was read, so that Save knows whether it changed since.
void ImportDocument(TDocument &doc, TDocumentStructure structure, const platform::TFileStamp &stamp);

// The structure that ImportDocument kept for the document's Save; null
// when it kept none.
std::shared_ptr<const TDocumentStructure> KeptStructure(const TDocument &doc);

}  // namespace vandrix
