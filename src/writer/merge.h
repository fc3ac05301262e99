// Saving an opened document: its old bytes, every one in its place, with
// what the host added inserted among them.
#pragma once

#include "model/document.h"
#include "writer/writer.h"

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
// tokens) go before the run, fewer than a block of them (LineEndPadding):
// where the run's place is a "}" (a table's close, before which its new
// entries go), after that "}" and the line ends that follow it, so that
// the line ends of one save join those of the saves before; else right
// after what is inserted there. The run is shared only where those line
// ends are worth it (PaddingWorthIt); elsewhere the file is as without
// sharing.
void MergeExistingDocument(TDocument &doc, TWriter &out);

// How many line ends to write at `newAt` in the new file so that the old
// byte at `oldAt` that follows them stands at the same place within a
// block of `block` bytes in both files: from 0 to block - 1.
std::int64_t LineEndPadding(std::int64_t oldAt, std::int64_t newAt, std::int64_t block);

// A save may add line ends to share blocks up to 1/PaddingPerSave of the
// old document's size, and leave at the place where they go, with the
// line ends already there, up to 1/PaddingInAll of it.
constexpr std::int64_t PaddingPerSave = 1024;
constexpr std::int64_t PaddingInAll = 128;

// Whether the `padding` line ends that sharing a run takes, in a document
// of `size` bytes that already has `already` line ends where they go, are
// worth it: none at all, or within both bounds above. Sharing spares a
// copy of about the whole document; the line ends stay in it for good,
// so a save adds at most one byte of them for each KiB that it spares
// copying (a whole block of 4096 bytes from 4 MiB on), and they cannot
// pile up past 1/128 of the document however many saves add to them.
bool PaddingWorthIt(std::int64_t padding, std::int64_t already, std::int64_t size);

}  // namespace vandrix
