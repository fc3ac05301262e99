// What an existing RTF document holds and where, read in one pass of its
// tokens, skimmed where only the depth and the numbers matter: its font and
// colour tables and their entries (font_tables.h, color_table.h), whether
// it has its properties (an "{\info" group), the font
// numbers its text uses, the brace that closes it, and the places where new
// tables go when it has none (places.h). Open imports from it; the merge
// inserts at its places.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"
#include "reader/byte_file.h"
#include "reader/color_table.h"
#include "reader/font_tables.h"

namespace vandrix {

struct TDocumentStructure {
  std::int64_t Size = 0;
  std::int64_t Start = -1;  // the document's "{"; -1 in a file that is not RTF
  std::int64_t Close = -1;  // the "}" that closes it; -1 when it never closes
  // The code page of its text, as its header names it: its \ansicpgN; else
  // \mac 10000, \pc 437, \pca 850; else 1252, the code page of \ansi,
  // which readers take when the header names none.
  std::uint16_t CodePage = 1252;
  std::int64_t OpenAtEnd = 0;  // the groups still open at the end of a document that never closes
  // What the file's last token leaves unfinished: a lone backslash, a "\'"
  // short of its two hex digits, or "\binN" data short of N bytes. Bytes
  // inserted at the end would finish it; they go after this much instead.
  std::string UnfinishedEnd;
  std::int64_t MissingData = 0;  // zero bytes that the "\binN" data lacks
  std::vector<TFontTable> FontTables;  // in the order of their closing braces
  TColorTable ColorTable;
  std::int64_t NewFontTableAt = 0;   // where a font table goes in a document without one
  // In a document without a font table, its default font: the header's
  // \deffN; -1 without one, or where the document has a table.
  std::int64_t DefaultFont = -1;
  std::int64_t NewColorTableAt = 0;  // where a colour table goes in a document without one
  // Whether the document has its properties, an "{\info" group of its own
  // level; where the host's go when it has none: after the colour table
  // and the header's font table, the later of the two, or where a new
  // colour table goes, after the font table.
  bool HasInfo = false;
  std::int64_t NewInfoAt = 0;
  // The font tables' entries numbered 0 to 65535, in file order, the first
  // of each number only, names kept to their first MatchedNameBytes.
  std::vector<TFont> Fonts;
  // The colour table's entries from index 1 to 65535 that name a colour.
  std::vector<TColor> Colors;
  TFontNumbers FontNumbers;          // every "\fN" and "\deffN" of the file
  std::int64_t HighestShapeId = 0;   // the highest "\shplidN"
  std::int64_t HighestShapeZ = 0;    // the highest "\shpzN"
  // Field by field: what the tests and the fuzz targets compare two passes by.
  bool operator==(const TDocumentStructure &) const = default;
};

// Reads the whole file; its position is left at the end.
TDocumentStructure ReadDocumentStructure(TByteFile &file);

// How the pass is shared among threads: on Threads of them, skimming the
// file in chunks of ChunkBytes (skim_chunks.h), with the same outcome
// whatever the two; ChunkBytes 0 is the pass on the calling thread alone.
struct TPassSharing {
  int Threads = 1;
  std::int64_t ChunkBytes = 0;
};
TDocumentStructure ReadDocumentStructure(TByteFile &file, const TPassSharing &sharing);

// A document of SharedPassFrom bytes or more is read on up to
// MostPassThreads threads, as many as there are processors, in chunks of
// SharedChunkBytes; a smaller one, and any on one processor, on the calling
// thread alone. From 8 MiB on, eight threads save 40 % of the time or more
// (three quarters of it at 256 MiB); at 4 MiB they save a fifth at best,
// which starting them on a busy machine may cost (bench/RESULTS.md, the
// open pass).
inline constexpr std::int64_t SharedPassFrom = std::int64_t{8} << 20;
inline constexpr int MostPassThreads = 8;
inline constexpr std::int64_t SharedChunkBytes = std::int64_t{1} << 20;
TPassSharing SharingFor(std::int64_t size);

// The left and top margins of the document that starts at `start`: its
// \marglN and \margtN of the document's own level, which stand among the
// document's formatting, before its first text; else the RTF format's
// defaults, 1800 and 1440. Reads tokens from the start up to that text, at
// most 1 MiB of them.
struct TOldMargins {
  std::int64_t Left = 1800, Top = 1440;
};
TOldMargins ReadMargins(TByteFile &file, std::int64_t start);

}  // namespace vandrix
