// What stands before a new document's items.
#pragma once

#include <string>

#include "model/document.h"
#include "writer/writer.h"

namespace vandrix {

// The header line naming the code page, then the font table, the colour
// table and the properties' \info group.
void WriteDocumentHeader(const TDocument &doc, TWriter &out);

// "\marglL\margrR\margtT\margbB", without its line end; after
// "\paperwW\paperhH" (and "\landscape") where the host named a paper.
std::string MarginsLine(const TDocument &doc);

// The header above and the margins line, as they are now: what a new
// document's spool begins with.
std::string DocumentHeader(const TDocument &doc);

}  // namespace vandrix
