// The spool: the scratch file in the document's directory that the items
// are written to as they come, so that memory does not grow with the
// document; and the items written out at Save, from the spool and the
// buffer, with the pictures' data in their places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/document.h"
#include "model/item_list.h"
#include "writer/writer.h"

namespace vandrix {

// Writes the buffered items to the spool, making the spool first; a new
// document's spool begins with `header`, what stands before its items as
// it is now. A failure is held in Items.Error and the items are dropped:
// the next Save ends with it. Items of no active document are dropped too,
// as they are never written.
void SpoolItems(TDocument &doc, std::string_view header);

// Whether the spool holds no items yet, so that SpoolItems would make it:
// only then does it take the header.
inline bool SpoolToMake(const TDocument &doc) {
  return doc.Files.Spool == platform::NoFile && doc.Active && doc.IsNew && doc.Items.Error == 0;
}

// Finds the document's place from its Path once, for the spool and the
// save; 0 or the error number.
int FindDocumentPlace(TDocument &doc);

// Copies the items from offset `from` up to `to` of the item text to `out`,
// from the spool where they are there and from the buffer where not.
void CopyItems(TDocument &doc, std::uint64_t from, std::uint64_t to, TWriter &out);

// Closes the spool and removes it; nothing of it is left.
void DiscardSpool(TDocument &doc);

// Every item, in order, each picture's data line after its head, written at
// the position of `out`; the item list and its spool are released. A write
// of the spool that failed during a content call is fatal here.
void WriteItems(TDocument &doc, TWriter &out);

// The same for the items from offset `from` on.
void WriteItemsFrom(TDocument &doc, TWriter &out, std::uint64_t from);

}  // namespace vandrix
