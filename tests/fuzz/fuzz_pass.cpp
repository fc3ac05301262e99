// The pass over an existing document shared among threads finds what the
// single pass finds, every field of the structure, over any bytes, cut
// into chunks of any size and skimmed on any number of threads: chunks
// then start everywhere, inside control words, after backslashes, inside
// "\binN" data, in the tables, before the closing brace.
//
// Input: the bytes, then three more that say how they are read: the chunk
// size less 1 (1 to 256 bytes); the threads less 1 in the low two bits
// (1 to 4), and in the high bit whether blanks stand before the bytes, as
// many as make the reader's first buffer end the last byte's value short
// of its capacity into them. So the seed corpus's documents, but for their
// last three bytes, are documents here too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reader/structure.h"
#include "workspace.h"

using namespace vandrix;

namespace {

[[noreturn]] void Finding(const char *what) {
  std::fprintf(stderr, "shared pass: %s differs from the single pass\n", what);
  std::abort();
}

TDocumentStructure Read(const std::string &path, const TPassSharing &sharing) {
  TByteFile file;
  if (OpenByteFile(file, path, false) != 0) std::abort();
  TDocumentStructure s = ReadDocumentStructure(file, sharing);
  if (file.Position != file.Size) Finding("the position after it");
  CloseByteFile(file);
  return s;
}

void Compare(const TDocumentStructure &a, const TDocumentStructure &b) {
  if (a.Size != b.Size || a.Start != b.Start) Finding("the size or start");
  if (a.Close != b.Close) Finding("the closing brace");
  if (a.CodePage != b.CodePage) Finding("the code page");
  if (a.OpenAtEnd != b.OpenAtEnd || a.UnfinishedEnd != b.UnfinishedEnd || a.MissingData != b.MissingData) Finding("the end");
  if (a.FontTables.size() != b.FontTables.size()) Finding("the count of font tables");
  for (std::size_t k = 0; k < a.FontTables.size(); ++k) {
    if (a.FontTables[k].Close != b.FontTables[k].Close || a.FontTables[k].BareEntries != b.FontTables[k].BareEntries) Finding("a font table");
  }
  const TColorTable &c = a.ColorTable, &d = b.ColorTable;
  if (c.Found != d.Found || c.Close != d.Close || c.NeedsSemicolon != d.NeedsSemicolon || c.Count != d.Count) Finding("the colour table");
  if (a.NewFontTableAt != b.NewFontTableAt || a.NewColorTableAt != b.NewColorTableAt) Finding("a new table's place");
  if (a.Fonts.size() != b.Fonts.size()) Finding("the count of fonts");
  for (std::size_t k = 0; k < a.Fonts.size(); ++k) {
    const TFont &f = a.Fonts[k], &g = b.Fonts[k];
    if (f.Number != g.Number || f.Name != g.Name || f.Characters != g.Characters) Finding("a font");
  }
  if (a.Colors.size() != b.Colors.size()) Finding("the count of colours");
  for (std::size_t k = 0; k < a.Colors.size(); ++k) {
    const TColor &e = a.Colors[k], &h = b.Colors[k];
    if (e.Id != h.Id || e.Red != h.Red || e.Green != h.Green || e.Blue != h.Blue) Finding("a colour");
  }
  const TFontNumbers &n = a.FontNumbers, &m = b.FontNumbers;
  if (n.Used != m.Used || n.Highest != m.Highest || n.LowestFree != m.LowestFree) Finding("the font numbers");
  if (a.HighestShapeId != b.HighestShapeId || a.HighestShapeZ != b.HighestShapeZ) Finding("the shape numbers");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 3) return 0;
  static const std::string path = fuzz::PathOf("document.rtf");
  const std::uint8_t *how = data + size - 3;
  std::string bytes;
  if ((how[1] & 0x80) != 0) bytes.assign(TByteFile::Capacity - how[2], ' ');
  bytes.append(reinterpret_cast<const char *>(data), size - 3);
  fuzz::WriteBytes(path, bytes);
  TPassSharing shared{1 + (how[1] & 3), std::int64_t{1} + how[0]};
  Compare(Read(path, TPassSharing{}), Read(path, shared));
  return 0;
}
