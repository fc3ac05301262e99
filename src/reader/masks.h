// Where the special bytes of the RTF stand (rtf_words.h: braces and the
// backslash), found 64 bytes at a time with the widest vectors the
// processor has. Text runs are most of a document; this is how both the
// tokens and the skim pass over them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vandrix {

// Bit k set where p[k] is special, for the n <= 64 bytes at p.
std::uint64_t SpecialMask(const char *p, std::size_t n);

// The index of the first special byte in p[0, n), or n.
std::size_t FindSpecial(const char *p, std::size_t n);

}  // namespace vandrix
