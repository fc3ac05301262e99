#include "text/hex_digits.h"

#include <array>
#include <cstring>

#include "platform/cpu.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VANDRIX_AVX2_ENCODER 1
#endif

namespace vandrix {
namespace {

// The two digits of every byte.
constexpr std::array<char, 512> HexPairs = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<char, 512> pairs{};
  for (int b = 0; b < 256; ++b) {
    pairs[2 * b] = digits[b >> 4];
    pairs[2 * b + 1] = digits[b & 15];
  }
  return pairs;
}();

}  // namespace

void ToHexPlain(const unsigned char *bytes, std::size_t n, char *digits) {
  for (std::size_t i = 0; i < n; ++i) std::memcpy(digits + 2 * i, &HexPairs[2 * bytes[i]], 2);
}

bool HasSse2Encoder() {
#if defined(__SSE2__)
  return true;
#else
  return false;
#endif
}

void ToHexSse2(const unsigned char *bytes, std::size_t n, char *digits) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: each half-byte n becomes '0' + n, plus 7 from
  // 10 on, which gives 'A' to 'F'; high and low digits are then interleaved.
  const __m128i low4 = _mm_set1_epi8(0x0F), nine = _mm_set1_epi8(9);
  const __m128i zero = _mm_set1_epi8('0'), gap = _mm_set1_epi8('A' - '0' - 10);
  for (; n - i >= 16; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
    __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), low4);
    __m128i lo = _mm_and_si128(v, low4);
    hi = _mm_add_epi8(_mm_add_epi8(hi, zero), _mm_and_si128(_mm_cmpgt_epi8(hi, nine), gap));
    lo = _mm_add_epi8(_mm_add_epi8(lo, zero), _mm_and_si128(_mm_cmpgt_epi8(lo, nine), gap));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(digits + 2 * i), _mm_unpacklo_epi8(hi, lo));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(digits + 2 * i + 16), _mm_unpackhi_epi8(hi, lo));
  }
#endif
  ToHexPlain(bytes + i, n - i, digits + 2 * i);
}

#if defined(VANDRIX_AVX2_ENCODER)
bool HasAvx2Encoder() { return true; }

// 32 bytes at a time: each half-byte picks its digit from a table of the
// sixteen digits. The interleaving works within each 128-bit half, so the
// two halves of the result are put back in order before they are stored.
__attribute__((target("avx2"))) void ToHexAvx2(const unsigned char *bytes, std::size_t n, char *digits) {
  std::size_t i = 0;
  const __m256i table = _mm256_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E',
                                         'F', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D',
                                         'E', 'F');
  const __m256i low4 = _mm256_set1_epi8(0x0F);
  for (; n - i >= 32; i += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i));
    __m256i hi = _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(v, 4), low4));
    __m256i lo = _mm256_shuffle_epi8(table, _mm256_and_si256(v, low4));
    __m256i first = _mm256_unpacklo_epi8(hi, lo);  // bytes 0-7 and 16-23
    __m256i second = _mm256_unpackhi_epi8(hi, lo);  // bytes 8-15 and 24-31
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(digits + 2 * i), _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(digits + 2 * i + 32),
                        _mm256_permute2x128_si256(first, second, 0x31));
  }
  ToHexSse2(bytes + i, n - i, digits + 2 * i);
}
#else
bool HasAvx2Encoder() { return false; }
void ToHexAvx2(const unsigned char *bytes, std::size_t n, char *digits) { ToHexSse2(bytes, n, digits); }
#endif

void ToHex(const unsigned char *bytes, std::size_t n, char *digits) {
  if (HasAvx2Encoder() && platform::cpu::HasAvx2()) {
    ToHexAvx2(bytes, n, digits);
  } else {
    ToHexSse2(bytes, n, digits);
  }
}

}  // namespace vandrix
