// Forward-only searches through an existing RTF file. They do not parse RTF:
// keywords are matched byte for byte with ASCII letters folded to upper
// case, and a group ends where the count of "{" and "}" bytes says it does.
#pragma once

#include <string>
#include <string_view>

#include "existing/byte_file.h"

namespace vandrix {

// Finds `keyword` (given in upper case) from the position on; true leaves
// the position just after the match, false at the end of the file. After a
// partial match, the byte that breaks it is not tried again as the
// keyword's first byte.
bool SeekKeyword(TByteFile &file, std::string_view keyword);

// Passes the rest of the group that the position stands in; true leaves the
// position just after its closing brace, false at the end of the file.
bool SkipToGroupEnd(TByteFile &file);

// The text of the group that `keyword` opens, without its closing brace;
// empty when the keyword or the brace is not found, or the brace is the
// file's last byte.
std::string ReadGroupText(TByteFile &file, std::string_view keyword);

// The bytes after `keyword` up to `stop`, without it; empty when the keyword
// or the stop byte is not found, or the stop byte is the file's last byte.
std::string ReadUntilChar(TByteFile &file, std::string_view keyword, char stop);

}  // namespace vandrix
