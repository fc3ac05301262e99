// Where the special bytes of the RTF stand (rtf_words.h: braces and the
// backslash), found 64 bytes at a time with the widest vectors the
// processor has. Text runs are most of a document; this is how both the
// tokens and the skim pass over them.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace vandrix {

// Bit k set where p[k] is special, for the n <= 64 bytes at p.
std::uint64_t SpecialMask(const char *p, std::size_t n);

// The index of the first special byte in p[0, n), or n.
std::size_t FindSpecial(const char *p, std::size_t n);

#if defined(__x86_64__) && defined(__GNUC__)
// The one AVX2 classifier of the special bytes, for SpecialMask and the
// skim's block reader (skim_avx2.cpp): in 32 bytes, where each of the
// three stands, a byte of all ones in its lane.
struct TSpecialLanes {
  __m256i Open, Close, Backslash;
};
__attribute__((target("avx2"), always_inline)) inline TSpecialLanes SpecialLanesAvx2(__m256i v) {
  return {_mm256_cmpeq_epi8(v, _mm256_set1_epi8('{')), _mm256_cmpeq_epi8(v, _mm256_set1_epi8('}')),
          _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\\'))};
}
#endif

}  // namespace vandrix
