// Starting a document, new or from an existing file, and dropping it.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/document.h"

namespace vandrix {

struct TMargins {
  std::uint16_t Left = 0, Right = 0, Top = 0, Bottom = 0;
};

// Starts a new document that Save writes to `fileName`, in the format that
// is next, whatever was there before.
void CreateDocument(TDocument &doc, const TSettings &next, std::string_view fileName, const TMargins &margins);

// Makes the existing RTF file `fileName` the document, its tables the
// registries' first entries, held open and locked until its Save; a page
// break first when asked. A file that cannot be opened, that another
// process holds past the wait, or that is not RTF leaves no document
// active, quietly.
void OpenDocument(TDocument &doc, const TSettings &next, std::string_view fileName, bool newPage);

// Releases every font, colour and item and the document's files (its
// place, its lock, the items' scratch file), and gives the code page its
// default.
void ResetDocument(TDocument &doc);

// Drops the document's files, keeping the registries and the items in
// memory, which no Save writes any more: what a failed Open leaves.
void DropDocumentFiles(TDocument &doc);

}  // namespace vandrix
