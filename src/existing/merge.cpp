#include "existing/merge.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/save.h"
#include "existing/scanner.h"
#include "existing/tables.h"
#include "tables/colors.h"
#include "tables/fonts.h"

namespace vandrix {
namespace {

// Copies the bytes from the position up to `end` to the output.
void CopyTo(TByteFile &in, std::int64_t end, TWriter &out) {
  ForEachRun(in, end, [&](std::string_view bytes) { Put(out, bytes); });
}

// The index in `bytes` of the "}" that closes the group, or bytes.size()
// when the group goes on; `depth` is carried from one call to the next. The
// count is the scanner's: 16 bits, "{" adds one, "}" at depth 1 closes the
// group and any other "}" takes one off.
std::size_t FindGroupEnd(std::string_view bytes, std::int16_t &depth) {
  const char *p = bytes.data();
  std::size_t n = bytes.size(), i = 0;
  std::int16_t d = depth;
#if defined(__SSE2__)
  // Sixteen bytes at a time while the depth cannot wrap within them: the
  // running depth over the block, as a prefix sum of +1 per "{" and -1 per
  // "}", says whether the group can close in it. Only such a block, which
  // is rare, is counted byte by byte.
  const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}');
  while (n - i >= 16 && d >= 1 && d <= INT16_MAX - 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
    __m128i x = _mm_sub_epi8(_mm_cmpeq_epi8(v, close), _mm_cmpeq_epi8(v, open));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 1));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 2));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
    int floor = d < 17 ? d : 17;  // a block changes the depth by 16 at most
    if (_mm_movemask_epi8(_mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(1 - floor)))) != 0) break;
    d = static_cast<std::int16_t>(d + static_cast<std::int8_t>(_mm_extract_epi16(x, 7) >> 8));
    i += 16;
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == '{') {
      d = static_cast<std::int16_t>(d + 1);
    } else if (p[i] == '}') {
      if (d == 1) break;
      d = static_cast<std::int16_t>(d - 1);
    }
  }
  depth = d;
  return i;
}

// Copies the rest of the group that the position stands in, without its
// closing brace; when the file ends first, its last byte is not copied.
// One pass does what a skip to the group's end and a copy up to it would.
void CopyToGroupEnd(TByteFile &in, TWriter &out) {
  std::int16_t depth = 1;
  while (!AtEnd(in)) {
    std::string_view bytes = Buffered(in);
    std::size_t end = FindGroupEnd(bytes, depth);
    if (end < bytes.size()) {
      Put(out, bytes.substr(0, end));
      in.Position += static_cast<std::int64_t>(end + 1);
      return;
    }
    bool last = in.Position + static_cast<std::int64_t>(bytes.size()) >= in.Size;
    Put(out, last ? bytes.substr(0, bytes.size() - 1) : bytes);
    in.Position += static_cast<std::int64_t>(bytes.size());
  }
}

// The index of the last "}" of the file, or -1.
std::int64_t LastBrace(TByteFile &in) {
  for (std::int64_t end = in.Size; end > 0;) {
    std::int64_t from = end > static_cast<std::int64_t>(TByteFile::Capacity) ? end - static_cast<std::int64_t>(TByteFile::Capacity) : 0;
    SeekTo(in, from);
    std::string_view bytes = Buffered(in).substr(0, static_cast<std::size_t>(end - from));
    std::size_t brace = bytes.rfind('}');
    if (brace != std::string_view::npos) return from + static_cast<std::int64_t>(brace);
    end = from;
  }
  return -1;
}

// Where an absent table goes when no group follows: just after the first
// line end before the file's last "}", else just before that brace, else
// at the end of a file that has no "}".
std::int64_t InsideDocument(TByteFile &in) {
  std::int64_t brace = LastBrace(in);
  if (brace < 0) return in.Size;
  SeekTo(in, 0);
  while (in.Position < brace) {
    unsigned char b = ReadByte(in);
    if (b == '\n') return in.Position;
    if (b == '\r') {
      if (in.Position < brace && ReadByte(in) != '\n') --in.Position;
      return in.Position;
    }
  }
  return brace;
}

// Where an absent table goes: before the first "{" from `from` on.
std::int64_t BeforeNextGroup(TByteFile &in, std::int64_t from, std::int64_t otherwise) {
  SeekTo(in, from);
  return SeekKeyword(in, "{") ? in.Position - 1 : otherwise;
}

}  // namespace

void MergeExistingDocument(TRTF &doc, TWriter &out) {
  TByteFile in;
  Check(OpenByteFile(in, doc.FileName, false));

  std::int64_t fontStart, fontResume;
  TTableRange fonts = FindTable(in, 0, FontTableKeyword);
  if (fonts.Found) {
    fontStart = fonts.Start;
    fontResume = fonts.Resume;
  } else {
    fontStart = fontResume = BeforeNextGroup(in, 1, -1);
    if (fontStart < 0) fontStart = fontResume = InsideDocument(in);
  }
  SeekTo(in, 0);
  CopyTo(in, fontStart, out);
  WriteFontTable(doc, out);

  std::int64_t colorStart, colorResume;
  TTableRange colors = FindTable(in, fontStart, ColorTableKeyword);
  if (colors.Found) {
    colorStart = colors.Start;
    colorResume = colors.Resume;
  } else {
    colorStart = colorResume = BeforeNextGroup(in, fontResume, fontResume);
  }
  SeekTo(in, fontResume);
  if (colorStart > fontResume) CopyTo(in, colorStart, out);
  WriteColorTable(doc, out);

  SeekTo(in, colorResume);
  CopyToGroupEnd(in, out);
  CloseByteFile(in);
  Put(out, "\r\n");
  WriteItems(doc, out);
  PutLine(out, "}");
}

}  // namespace vandrix
