// Whether an existing document's text ends its last paragraph: the page
// break that starts what is added on a new page may then stand in a
// paragraph of its own whose properties touch no old text.
#pragma once

#include <cstdint>

#include "reader/byte_file.h"

namespace vandrix {

// Whether the body of the document that opens at `start` and closes at
// `close` (-1: it never does) ends with a paragraph mark: \par, \sect, \row
// or a backslash before a line end, followed by nothing of the body's text
// but blanks, formatting words and braces. Groups that are none of the
// body's text (tables, the document's information, headers and footers,
// "{\*...}" destinations) are skimmed over and change nothing; groups that
// stand in the text as one thing whose insides are not the body's
// (footnotes, pictures, objects, shapes and their results, fields and their
// results) are skimmed over as text; "\binN" data is passed unread. Any
// word it does not know as formatting is text too: false wherever the text
// does not tell. A skim forward over the whole document finds the places
// where only the document's own group is open; the tokens are read from the
// last of them, and from those before only where the tokens after tell
// nothing: each byte is skimmed once and read as tokens once at most.
//
// The places stand PlaceSpacing apart, a MiB; the tests also read with
// other spacings, and with none (0: the tokens from the start, in one
// pass), which must all give the same answer.
inline constexpr std::int64_t PlaceSpacing = std::int64_t{1} << 20;
bool EndsItsLastParagraph(TByteFile &file, std::int64_t start, std::int64_t close, std::int64_t spacing = PlaceSpacing);

}  // namespace vandrix
