#include "existing/merge.h"

#include <array>
#include <cstdint>

#include "existing/scanner.h"
#include "existing/tables.h"
#include "tables/colors.h"
#include "tables/fonts.h"

namespace vandrix {
namespace {

// Copies the bytes from the position up to `end` to the output.
void CopyTo(TByteFile &in, std::int64_t end, TWriter &out) {
  while (in.Position < end) {
    std::string_view bytes = Buffered(in);
    if (static_cast<std::int64_t>(bytes.size()) > end - in.Position) bytes = bytes.substr(0, static_cast<std::size_t>(end - in.Position));
    Put(out, bytes);
    in.Position += static_cast<std::int64_t>(bytes.size());
  }
}

// How a byte changes the depth of groups.
constexpr std::array<std::int8_t, 256> DepthChange = [] {
  std::array<std::int8_t, 256> change{};
  change['{'] = 1;
  change['}'] = -1;
  return change;
}();

// Copies the rest of the group that the position stands in, without its
// closing brace; when the file ends first, its last byte is not copied.
// One pass does what a skip to the group's end and a copy up to it would.
void CopyToGroupEnd(TByteFile &in, TWriter &out) {
  std::int16_t depth = 1;  // counted as the scanner counts it, in 16 bits
  bool heldBack = false;   // the byte last seen is not yet written
  char last = 0;
  while (!AtEnd(in)) {
    std::string_view bytes = Buffered(in);
    std::size_t i = 0;
    for (; i < bytes.size(); ++i) {
      unsigned char b = static_cast<unsigned char>(bytes[i]);
      depth = static_cast<std::int16_t>(depth + DepthChange[b]);
      if (depth == 0 && b == '}') break;  // a "}" at depth 1
    }
    if (heldBack) Put(out, std::string_view(&last, 1));  // more bytes follow it
    if (i < bytes.size()) {
      Put(out, bytes.substr(0, i));
      in.Position += static_cast<std::int64_t>(i + 1);
      return;
    }
    Put(out, bytes.substr(0, bytes.size() - 1));
    last = bytes.back();
    heldBack = true;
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
}

}  // namespace vandrix
