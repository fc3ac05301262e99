// WriteImage: a picture shape, whose file is embedded at save time.
#include "items/pictures.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/failure.h"
#include "document/state.h"
#include "items/format.h"
#include "vandrix.h"

namespace vandrix {
namespace {

// The two digits of every byte, the digit of the high four bits first.
constexpr std::array<char, 512> HexPairs = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<char, 512> pairs{};
  for (int b = 0; b < 256; ++b) {
    pairs[2 * b] = digits[b >> 4];
    pairs[2 * b + 1] = digits[b & 15];
  }
  return pairs;
}();

constexpr std::size_t ReadBlock = std::size_t{64} << 10;

// Writes the two digits of each of the `n` bytes to `digits`.
void ToHex(const unsigned char *bytes, std::size_t n, char *digits) {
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
  for (; i < n; ++i) std::memcpy(digits + 2 * i, &HexPairs[2 * bytes[i]], 2);
}

}  // namespace

std::string_view PictureKeyword(std::uint16_t kind) {
  switch (kind) {
    case 1: return "\\jpegblip";
    case 2: return "\\pngblip";
    case 4: return "\\emfblip";
    default: return "\\wmetafile8";
  }
}

void WritePictureData(TWriter &out, const std::string &path) {
  T_Files &files = Doc.Files;
  Check(platform::OpenExisting(path, false, files.Input));
  std::unique_ptr<unsigned char[]> block(new unsigned char[ReadBlock]);
  for (;;) {
    std::size_t got = 0;
    Check(platform::Read(files.Input, block.get(), ReadBlock, got));
    if (got == 0) break;
    const unsigned char *bytes = block.get();
    while (got > 0) {
      std::size_t n = got < TWriter::Capacity / 2 ? got : TWriter::Capacity / 2;
      char *digits = Reserve(out, 2 * n);
      ToHex(bytes, n, digits);
      Commit(out, 2 * n);
      bytes += n;
      got -= n;
    }
  }
  platform::FileHandle file = files.Input;
  files.Input = platform::NoFile;
  Check(platform::Close(file));
  PutLine(out, "}}}}}");
}

}  // namespace vandrix

using namespace vandrix;

extern "C" uint16_t VANDRIX_CALL WriteImage(int32_t Left, int32_t Top, int32_t Width, int32_t Height,
                                            const char *PictureFile, int32_t Kind) {
  return Guarded([&]() -> uint16_t {
    // The edges are 16-bit and unsigned; their sums do not wrap.
    std::int64_t left = static_cast<std::uint16_t>(Left), top = static_cast<std::uint16_t>(Top);
    FormatOf(Doc).Picture(Doc, {{left, top, left + static_cast<std::uint16_t>(Width), top + static_cast<std::uint16_t>(Height)},
                                static_cast<std::uint16_t>(Kind), HostString(PictureFile)});
    return 0;
  });
}

extern "C" void VANDRIX_CALL WriteWMF(int32_t, int32_t, int32_t, int32_t, int32_t) {}
