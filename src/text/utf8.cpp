#include "text/utf8.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/cpu.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VANDRIX_AVX2_SCANNER 1
#endif

namespace vandrix {

std::uint32_t NextCharacter(std::string_view text, std::size_t &at) {
  constexpr std::uint32_t Replacement = 0xFFFD;
  const std::size_t n = text.size();
  if (at >= n) return Replacement;
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  const unsigned char lead = bytes[at];
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // From the lead byte: how many continuation bytes follow, the bits of the
  // character it holds, and the range of the byte after it, narrower than
  // 80-BF where a wider one would let in overlong forms, surrogates or
  // numbers past U+10FFFF.
  int more;
  std::uint32_t character;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1;
    character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2;
    character = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3;
    character = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {  // a continuation byte, C0, C1 or F5-FF: begins nothing
    ++at;
    return Replacement;
  }
  std::size_t i = at + 1;
  for (; more > 0; --more, ++i) {
    if (i == n || bytes[i] < low || bytes[i] > high) {
      at = i;  // the maximal subpart ends before the byte that breaks it
      return Replacement;
    }
    character = character << 6 | (bytes[i] & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  at = i;
  return character;
}

std::size_t Utf8Bytes(std::uint32_t c, char bytes[4]) {
  auto put = [&](int k, std::uint32_t bits) { bytes[k] = static_cast<char>(bits); };
  if (c < 0x80) {
    put(0, c);
    return 1;
  }
  if (c < 0x800) {
    put(0, 0xC0 | (c >> 6));
    put(1, 0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    put(0, 0xE0 | (c >> 12));
    put(1, 0x80 | ((c >> 6) & 0x3F));
    put(2, 0x80 | (c & 0x3F));
    return 3;
  }
  put(0, 0xF0 | (c >> 18));
  put(1, 0x80 | ((c >> 12) & 0x3F));
  put(2, 0x80 | ((c >> 6) & 0x3F));
  put(3, 0x80 | (c & 0x3F));
  return 4;
}

namespace {

// Whether each byte is one that a document takes as it is.
constexpr std::array<bool, 256> Plain = [] {
  std::array<bool, 256> plain{};
  for (int b = 0x20; b < 0x7F; ++b) plain[b] = b != '\\' && b != '{' && b != '}';
  return plain;
}();

}  // namespace

// How many of the eight bytes of `word`, from its first in memory, are
// plain: a mask of the bytes that are not (from 0x80 up, below 0x20, DEL,
// "\", "{", "}"), each test exact for its lowest byte, which is all that
// counts; borrows can mark bytes above it only.
std::size_t PlainBytesOfWord(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
  auto zero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
  std::uint64_t bad = (word & highs) | ((word - ones * 0x20) & ~word & highs) | zero(word ^ (ones * 0x7F)) |
                      zero(word ^ (ones * '\\')) | zero(word ^ (ones * '{')) | zero(word ^ (ones * '}'));
  return bad == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(bad)) / 8;
}

std::size_t PlainAsciiLengthPlain(std::string_view text) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time, read as one word.
    for (; text.size() - i >= 8; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      std::size_t plain = PlainBytesOfWord(word);
      if (plain != 8) return i + plain;
    }
  }
  while (i < text.size() && Plain[static_cast<unsigned char>(text[i])]) ++i;
  return i;
}

bool HasSse2Scanner() {
#if defined(__SSE2__)
  return true;
#else
  return false;
#endif
}

std::size_t PlainAsciiLengthSse2(std::string_view text) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time. The comparison is signed, so bytes from 0x80
  // up are below zero: greater than 0x1F is 0x20 to 0x7F, of which DEL (0x7F)
  // is a control character too.
  const std::size_t n = text.size();
  const __m128i controls = _mm_set1_epi8(0x1F), backslash = _mm_set1_epi8('\\');
  const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}'), del = _mm_set1_epi8(0x7F);
  for (; n - i >= 16; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + i));
    __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, del)),
                                   _mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)));
    auto plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, _mm_cmpgt_epi8(v, controls))));
    if (plain != 0xFFFF) return i + static_cast<std::size_t>(std::countr_one(plain));
  }
#endif
  return i + PlainAsciiLengthPlain(text.substr(i));
}

#if defined(VANDRIX_AVX2_SCANNER)
bool HasAvx2Scanner() { return true; }

// As the SSE2 scanner, 32 bytes at a time; what is left, SSE2 finishes.
__attribute__((target("avx2"))) std::size_t PlainAsciiLengthAvx2(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  const __m256i controls = _mm256_set1_epi8(0x1F), backslash = _mm256_set1_epi8('\\');
  const __m256i open = _mm256_set1_epi8('{'), close = _mm256_set1_epi8('}'), del = _mm256_set1_epi8(0x7F);
  for (; n - i >= 32; i += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text.data() + i));
    __m256i special = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, backslash), _mm256_cmpeq_epi8(v, del)),
                                      _mm256_or_si256(_mm256_cmpeq_epi8(v, open), _mm256_cmpeq_epi8(v, close)));
    auto plain =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_andnot_si256(special, _mm256_cmpgt_epi8(v, controls))));
    if (plain != 0xFFFFFFFFu) return i + static_cast<std::size_t>(std::countr_one(plain));
  }
  return i + PlainAsciiLengthSse2(text.substr(i));
}
#else
bool HasAvx2Scanner() { return false; }
std::size_t PlainAsciiLengthAvx2(std::string_view text) { return PlainAsciiLengthSse2(text); }
#endif

std::size_t PlainAsciiLength(std::string_view text) {
  // A short text, such as most box texts, is done before a vector is filled.
  if (text.size() < 32) return PlainAsciiLengthPlain(text);
  if (HasAvx2Scanner() && platform::cpu::HasAvx2()) return PlainAsciiLengthAvx2(text);
  return PlainAsciiLengthSse2(text);
}

}  // namespace vandrix
