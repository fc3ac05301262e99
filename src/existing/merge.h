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
//
// In a document of 1 MiB or more whose file system shares blocks between
// files, the longest run of old bytes between two places is not copied:
// the new file shares its whole blocks with the old one. So that they fall
// on whole blocks there too, line ends (CR LF, which RTF ignores between
// tokens) follow what is inserted before the run, fewer than a block of
// them (LineEndPadding). Elsewhere the file is as without sharing.
void MergeExistingDocument(TRTF &doc, TWriter &out);

// How many line ends to write at `newAt` in the new file so that the old
// byte at `oldAt` that follows them stands at the same place within a
// block of `block` bytes in both files: from 0 to block - 1.
std::int64_t LineEndPadding(std::int64_t oldAt, std::int64_t newAt, std::int64_t block);

}  // namespace vandrix
