// The pass over a large document shared among threads: what a chunk's own
// skim finds, when the one pass may take a whole chunk in one step, and
// that the shared pass finds what the single pass finds, every field of
// the structure, with chunks that start inside "\binN" data, after a
// backslash, inside a control word, inside a font table and before the
// closing brace. Chunks are made tiny here, down to one byte, so that
// small documents have their boundaries everywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "reader/skim_chunks.h"
#include "reader/structure.h"
#include "support/files.h"
#include "support/structure_print.h"

namespace vandrix::test {
namespace {

// What a chunk's own skim found, as text, with the highest font and shape
// numbers it counted.
std::string Summary(const TChunkSkim &c) {
  return "first special " + std::to_string(c.FirstSpecial) + ", end " + std::to_string(c.End) + (c.Halted ? " halted" : "") +
         ", depth " + std::to_string(c.Depth) + ", low " + std::to_string(c.Low) + (c.OpenAtLow ? ", { there" : "") +
         (c.TableAtLow ? ", table there" : "") + ", font " + std::to_string(c.Numbers.Fonts.Highest) + ", shape " +
         std::to_string(c.Numbers.HighestShapeId);
}

struct ChunkCase {
  const char *bytes;
  std::int64_t end;  // the chunk's end; 0 for the end of the bytes
  const char *found;
};

// Each chunk is skimmed as though a token started at its first byte, from
// depth 0: the lowest depth of a "}" and what stands at the depth below it.
TEST(ChunkSkim, SummarisesWhatASkimThroughItDoes) {
  const ChunkCase cases[] = {
      {"plain text", 0, "first special 10, end 10, depth 0, low 1, font -1, shape 0"},
      {"ab}}{c", 0, "first special 2, end 6, depth -1, low -1, { there, font -1, shape 0"},
      {"x{\\fonttbl}", 0, "first special 1, end 11, depth 0, low 1, { there, table there, font -1, shape 0"},
      // A lower "}" forgets the "{" met above it.
      {"{\\b x}}{\\colortbl;}", 0, "first special 0, end 19, depth -1, low 0, { there, table there, font -1, shape 0"},
      {"{\\colortbl;}}{\\b x}", 0, "first special 0, end 19, depth -1, low 0, { there, font -1, shape 0"},
      {"}{{\\fonttbl}}", 0, "first special 0, end 13, depth -1, low 0, { there, font -1, shape 0"},
      {"ab\\bin3 {}\\x}", 0, "first special 2, end 2 halted, depth 0, low 1, font -1, shape 0"},
      {"{}\\f12 \\shplid7{\\f3}", 0, "first special 0, end 20, depth 0, low 1, { there, font 12, shape 7"},
      // The word that the chunk's end cuts is read whole and counted.
      {"ab\\shplid42 cd", 4, "first special 2, end 12, depth 0, low 1, font -1, shape 42"},
      {"abcdef\\f1", 4, "first special 4, end 4, depth 0, low 1, font -1, shape 0"},
  };
  ScratchDirectory dir;
  for (const ChunkCase &c : cases) {
    WriteFile("chunk.rtf", c.bytes);
    TByteFile file;
    ASSERT_EQ(OpenByteFile(file, "chunk.rtf", false), 0);
    TChunkSkim chunk;
    SkimChunk(file, 0, c.end > 0 ? c.end : file.Size, chunk);
    CloseByteFile(file);
    EXPECT_EQ(Summary(chunk), c.found) << c.bytes;
  }
}

struct PassCase {
  const char *what;
  std::int64_t low;
  bool openAtLow, tableAtLow;
  std::int64_t depth, floor;
  TOpenStop stop;
  bool passes;
};

// A skim passes a chunk whole when no "}" of the chunk comes to its floor
// and no "{" of the kind it stops at stands on it.
TEST(ChunkSkim, IsPassedWholeWhenNothingInItStopsTheSkim) {
  const PassCase cases[] = {
      {"groups that open and close above the floor", 1, false, false, 1, 1, TOpenStop::Table, true},
      {"the document's closing brace", 0, false, false, 1, 1, TOpenStop::Table, false},
      {"the close of a group above the floor", 0, false, false, 2, 1, TOpenStop::None, true},
      {"the close of groups down to the floor", -1, false, false, 2, 1, TOpenStop::None, false},
      {"a group on the floor, for a skim that stops at every one", 1, true, false, 1, 1, TOpenStop::Every, false},
      {"a group on the floor that opens no table", 1, true, false, 1, 1, TOpenStop::Table, true},
      {"a group on the floor that may open a table", 1, true, true, 1, 1, TOpenStop::Table, false},
      {"a table on the floor, for a skim that stops at no group", 1, true, true, 1, 1, TOpenStop::None, true},
      {"a table above the floor", 1, true, true, 2, 1, TOpenStop::Table, true},
      {"a table after the close of a deeper group, on the floor", -2, true, true, 4, 1, TOpenStop::Table, false},
  };
  for (const PassCase &c : cases) {
    TChunkSkim chunk;
    chunk.Low = c.low;
    chunk.OpenAtLow = c.openAtLow;
    chunk.TableAtLow = c.tableAtLow;
    TSkimRun run{c.depth, c.floor, c.stop, {}};
    EXPECT_EQ(PassesWhole(chunk, run), c.passes) << c.what;
  }
}

TDocumentStructure Read(const TPassSharing &sharing) {
  TByteFile file;
  EXPECT_EQ(OpenByteFile(file, "doc.rtf", false), 0);
  TDocumentStructure s = ReadDocumentStructure(file, sharing);
  EXPECT_EQ(file.Position, file.Size);
  CloseByteFile(file);
  return s;
}

struct SharedCase {
  const char *what;
  // The document, with a "|" where a chunk starts: the chunk size is that
  // offset, so that the chunk after the first starts there.
  std::string marked;
};

void PrintTo(const SharedCase &c, std::ostream *out) { *out << c.what; }

class SharedPass : public ::testing::TestWithParam<SharedCase> {};

// With the chunk that the mark names, on one thread and on several; and a
// small document with chunks of every size up to its own, so that each of
// its bytes starts a chunk.
TEST_P(SharedPass, FindsWhatTheSinglePassFinds) {
  std::string bytes = GetParam().marked;
  std::size_t mark = bytes.find('|');
  ASSERT_NE(mark, std::string::npos);
  bytes.erase(mark, 1);
  ScratchDirectory dir;
  WriteFile("doc.rtf", bytes);
  const TDocumentStructure single = Read(TPassSharing{});
  for (int threads : {1, 2, 4}) {
    EXPECT_EQ(Read(TPassSharing{threads, static_cast<std::int64_t>(mark)}), single) << threads << " threads";
  }
  if (bytes.size() > 400) return;
  for (std::int64_t chunk = 1; chunk <= static_cast<std::int64_t>(bytes.size()); ++chunk) {
    EXPECT_EQ(Read(TPassSharing{1, chunk}), single) << "chunks of " << chunk;
  }
}

const std::string Lead = "{\\rtf1\\ansi\r\n{\\b lead}";

INSTANTIATE_TEST_SUITE_P(
    Boundaries, SharedPass,
    ::testing::Values(
        SharedCase{"inside \\bin data that holds braces and a font word", Lead + "{\\pict\\bin8 {}}\\f9|9{} more \\f2 y}\r\n"},
        SharedCase{"at a \\bin word that text leads to", Lead + "{\\pict xy|\\bin4 \\}{x}\\f3 z}}"},
        SharedCase{"after an odd run of backslashes", Lead + " a\\\\\\|{b {\\i d}}"},
        SharedCase{"after an even run of backslashes", Lead + " a\\\\|{b}{\\i d}}"},
        SharedCase{"inside a control word's letters", Lead + "{\\shp{\\*\\shpinst\\shp|lid5\\shpz7}}\\f1 x}"},
        SharedCase{"inside a control word's number", Lead + "{\\shp{\\*\\shpinst\\shplid5\\shpz7}}\\f1|2 x}"},
        SharedCase{"inside a table's word", Lead + "text {\\font|tbl{\\f0 A;}} more}"},
        SharedCase{"inside the header's font table",
                   "{\\rtf1\r\n{\\fonttbl{\\f0 Ar|ial;}{\\f1 B;}}{\\colortbl;\\red1\\green2\\blue3;}\\f1 x}"},
        SharedCase{"before a font table in the body, the first", Lead + " text |{\\fonttbl{\\f0 A;}{\\f1\\fcharset204 \\'c0;}} more}"},
        SharedCase{"inside a font table in the body", Lead + " text {\\fonttbl{\\f0 A|rial;}} more}"},
        SharedCase{"before a colour table in the body", "{\\rtf1{\\fonttbl{\\f0 A;}}\r\n{\\b lead} body |{\\colortbl;\\red9\\green8\\blue7;} end}"},
        SharedCase{"inside groups that close to the level of a colour table",
                   Lead + "{\\a{\\b{\\c x|y}}}{\\colortbl;\\red1\\green1\\blue1;}z}"},
        SharedCase{"before a document's {\\info}", Lead + " text |{\\info{\\title T}} more}"},
        SharedCase{"inside the word of a document's {\\info}", Lead + " text {\\in|fo{\\title T}} more}"},
        SharedCase{"before the {\\info} of a deeper group", Lead + " text |{\\b{\\info{\\title T}}} more}"},
        SharedCase{"before {\\upr} and its tables", Lead + "x |{\\upr{\\fonttbl{\\f0 A;}}{\\*\\ud{\\fonttbl{\\f0 A;}}}} y}"},
        SharedCase{"before the closing brace", Lead + " text text|}\r\n"},
        SharedCase{"on the closing brace, the file's last byte", Lead + " text text|}"},
        SharedCase{"after the closing brace", Lead + " text}|\\f7 {}}"},
        SharedCase{"in a document that never closes", Lead + " text {\\i open| and more"},
        SharedCase{"before a hex escape that the file cuts short", Lead + " text text text|\\'4"},
        SharedCase{"in a document without a group before its text", "{\\rtf1\r\nplain |text \\f4 and {\\b more}}"},
        SharedCase{"in a document without a line end", "{\\rtf1{\\b lead} te|xt {\\i x}}"},
        SharedCase{"inside a word longer than the reader's buffer",
                   Lead + " x\\f" + std::string(40000, '1') + "|" + std::string(40000, '2') + " y {\\b z}}"},
        SharedCase{"in text that fills buffers", Lead + std::string(100000, 'a') + "|" + std::string(100000, 'b') + "\\f5}"},
        SharedCase{"not RTF", "Hello |{\\rtf1\\f3}"}));

// A file that shrinks while threads read it ends the process as the single
// pass does, with error 100, reported once by the calling thread.
TEST(SharedPassDeathTest, AFileThatShrinksUnderTheThreadsIsError100) {
  ScratchDirectory dir;
  WriteFile("short.rtf", "{\\rtf1\r\n{\\b lead}" + std::string(300000, 'x') + "}");
  TByteFile file;
  ASSERT_EQ(OpenByteFile(file, "short.rtf", false), 0);
  std::filesystem::resize_file("short.rtf", 150000);
  EXPECT_EXIT(ReadDocumentStructure(file, TPassSharing{4, std::int64_t{1} << 16}), ::testing::ExitedWithCode(100),
              "^Error: Runtime error 100 at [0-9A-F]{8}\n$");
  CloseByteFile(file);
}

// Large documents are shared among as many threads as there are
// processors, eight at most; smaller ones are read on the calling thread.
TEST(SharedPass, IsForLargeDocuments) {
  EXPECT_EQ(SharingFor(SharedPassFrom - 1).ChunkBytes, 0);
  TPassSharing large = SharingFor(SharedPassFrom);
  int processors = platform::ProcessorCount();
  EXPECT_GE(processors, 1);
  if (processors == 1) {
    EXPECT_EQ(large.ChunkBytes, 0);
  } else {
    EXPECT_EQ(large.ChunkBytes, SharedChunkBytes);
    EXPECT_EQ(large.Threads, processors < MostPassThreads ? processors : MostPassThreads);
  }
}

}  // namespace
}  // namespace vandrix::test
