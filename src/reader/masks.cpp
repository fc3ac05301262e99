/*
 * Turns up to 64 bytes into a bit mask of the braces and backslashes among them. SpecialMask picks
 * a classifier: AVX2 when the processor reports it, else SSE2 where compiled in, else the byte
 * loop; they agree on the bits. FindSpecial walks a longer run block by block until a mask is
 * nonzero.
 */
#include "reader/masks.h"

#include "platform/cpu.h"
#include "reader/rtf_words.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vandrix {
namespace {

std::uint64_t SpecialMaskPlain(const char *p, std::size_t n) {
  std::uint64_t mask = 0;
  for (std::size_t k = 0; k < n; ++k) mask |= std::uint64_t{IsSpecial(p[k])} << k;
  return mask;
}

#if defined(__SSE2__)
std::uint64_t SpecialMaskSse2(const char *p, std::size_t n) {
  // The four loads below read a full 64 bytes, so a shorter block would be read past its end.
  if (n < 64) return SpecialMaskPlain(p, n);
  const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}'), slash = _mm_set1_epi8('\\');
  std::uint64_t mask = 0;
  for (int k = 0; k < 4; ++k) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)), _mm_cmpeq_epi8(v, slash));
    mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hit))} << (16 * k);
  }
  return mask;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) std::uint64_t SpecialMaskAvx2(const char *p, std::size_t n) {
  if (n < 64) return SpecialMaskPlain(p, n);
  std::uint64_t mask = 0;
  for (int k = 0; k < 2; ++k) {
    TSpecialLanes lanes = SpecialLanesAvx2(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32 * k)));
    __m256i hit = _mm256_or_si256(_mm256_or_si256(lanes.Open, lanes.Close), lanes.Backslash);
    // A hit in byte 31 makes the movemask int negative; going through uint32_t keeps its sign from
    // filling bits 32 to 63.
    mask |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hit))} << (32 * k);
  }
  return mask;
}
#endif

}  // namespace

std::uint64_t SpecialMask(const char *p, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool avx2 = platform::cpu::HasAvx2();  // asked once: this runs for every 64 bytes
  if (avx2) return SpecialMaskAvx2(p, n);
#endif
#if defined(__SSE2__)
  return SpecialMaskSse2(p, n);
#else
  return SpecialMaskPlain(p, n);
#endif
}

std::size_t FindSpecial(const char *p, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 64) {
    // For n = 100 the second block has 36 bytes, and a lowest set bit of 5 there returns 69.
    if (std::uint64_t mask = SpecialMask(p + i, n - i < 64 ? n - i : 64)) return i + static_cast<std::size_t>(__builtin_ctzll(mask));
  }
  return n;
}

}  // namespace vandrix
