// The scanner's tokens over the bytes of a file, and the byte reader under it.
#include <gtest/gtest.h>

#include <filesystem>

#include "reader/places.h"
#include "reader/skim.h"
#include "reader/tokens.h"
#include "support/files.h"

namespace vandrix::test {
namespace {

// The tokens from `from` on, one a word: "{", "}", "\word" with its number
// ("\f-3", "\bin2"), "\'" for a symbol (its byte after the backslash, "\"
// alone at the end), and the text of a run as 'text'. Each token is
// followed by "@start-end", counted from `from`. A run that the reader's
// buffer cuts in two is shown as one.
std::string Tokens(TByteFile &file, std::int64_t from = 0) {
  SeekTo(file, from);
  std::string out;
  TToken t;
  std::string run;
  std::int64_t runStart = 0;
  auto endRun = [&](std::int64_t end) {
    if (run.empty()) return;
    if (!out.empty()) out += ' ';
    out += "'" + run + "'@" + std::to_string(runStart - from) + "-" + std::to_string(end - from);
    run.clear();
  };
  while (NextToken(file, t)) {
    if (t.Kind == TTokenKind::Text) {
      if (run.empty()) runStart = t.Start;
      run += t.Text;
      continue;
    }
    endRun(t.Start);
    if (!out.empty()) out += ' ';
    switch (t.Kind) {
      case TTokenKind::GroupStart: out += '{'; break;
      case TTokenKind::GroupEnd: out += '}'; break;
      case TTokenKind::Word:
        out += '\\';
        out += t.Word().empty() ? "<long>" : std::string(t.Word());
        if (t.HasNumber) out += std::to_string(t.Number);
        break;
      case TTokenKind::Symbol:
        out += '\\';
        if (t.Symbol >= 0) out += static_cast<char>(t.Symbol);
        break;
      case TTokenKind::Text: break;
    }
    out += "@" + std::to_string(t.Start - from) + "-" + std::to_string(t.End - from);
  }
  endRun(file.Position);
  return out;
}

struct TokenCase {
  std::string bytes;
  std::string tokens;
};

void PrintTo(const TokenCase &c, std::ostream *out) { *out << '"' << c.bytes << '"'; }

class Scanner : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Scanner, ReadsTheTokensOfTheRtfFormat) {
  ScratchDirectory dir;
  WriteFile("scan.rtf", GetParam().bytes);
  TByteFile file;
  ASSERT_EQ(OpenByteFile(file, "scan.rtf", false), 0);
  EXPECT_EQ(Tokens(file), GetParam().tokens);
  CloseByteFile(file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Scanner,
    ::testing::Values(
        TokenCase{"", ""},
        TokenCase{"{\\rtf1 Hi}", "{@0-1 \\rtf1@1-7 'Hi'@7-9 }@9-10"},
        // Escaped braces and backslashes are symbols, not groups.
        TokenCase{"a\\{b\\}c\\\\", "'a'@0-1 \\{@1-3 'b'@3-4 \\}@4-6 'c'@6-7 \\\\@7-9"},
        // Signed numbers; one delimiting space belongs to the word, a second is text.
        TokenCase{"\\f-3  x\\li-\\ri12x", "\\f-3@0-5 ' x'@5-7 \\li@7-10 '-'@10-11 \\ri12@11-16 'x'@16-17"},
        // "\binN" passes over N raw bytes, braces and backslashes included.
        TokenCase{"\\bin3 {\\}x}", "\\bin3@0-6 'x'@9-10 }@10-11"},
        TokenCase{"\\bin0 {\\bin-2}", "\\bin0@0-6 {@6-7 \\bin-2@7-13 }@13-14"},
        TokenCase{"\\bin99 {", "\\bin99@0-7"},  // the data runs past the end of the file
        // Symbols: hex escapes, line ends, "\*"; a backslash as the last byte.
        TokenCase{"\\'e9\\\r\n\\*\\", "\\'@0-2 'e9'@2-4 \\\r@4-6 '\n'@6-7 \\*@7-9 \\@9-10"},
        // A word too long to be any that is looked for.
        TokenCase{"\\abcdefghijklmnopq2 z", "\\<long>2@0-20 'z'@20-21"},
        // A number of more digits than any keeps its first eighteen.
        TokenCase{"\\f123456789012345678901234 x", "\\f123456789012345678@0-27 'x'@27-28"}));

// What a word is to the library: each word it looks for, some only with a
// number; any other word, and any token that is no word, is Other.
TEST(ScannerWords, KnowsTheWordsTheLibraryLooksFor) {
  struct {
    const char *bytes;
    TWord meaning;
  } cases[] = {{"\\f3", TWord::Font},           {"\\f-2 x", TWord::Font},        {"\\f", TWord::Other},
               {"\\f-x", TWord::Other},         {"\\fs20", TWord::Other},        {"\\deff0", TWord::DefaultFont},
               {"\\shplid1025", TWord::ShapeId}, {"\\shplidx2", TWord::Other},    {"\\shpz-1", TWord::ShapeZ},
               {"\\bin5 ", TWord::Binary},      {"\\bin", TWord::Other},         {"\\fonttbl", TWord::FontTable},
               {"\\fonttbl7", TWord::FontTable}, {"\\colortbl;", TWord::ColorTable}, {"\\upr{", TWord::Upr},
               {"\\uprx", TWord::Other},        {"\\ud", TWord::Ud},             {"\\red", TWord::Red},
               {"\\green9", TWord::Green},      {"\\blue255;", TWord::Blue},     {"\\'66", TWord::Other},
               {"{", TWord::Other},             {"f3", TWord::Other},            {"\\ansicpg1252", TWord::CodePage},
               {"\\ansicpg", TWord::Other},    {"\\ansi ", TWord::Ansi},       {"\\pca", TWord::Pca},
               {"\\u-3?", TWord::Unicode},     {"\\u", TWord::Other},          {"\\uc1", TWord::UnicodeSkip},
               {"\\fcharset204", TWord::FontCharset}, {"\\upx", TWord::Other}};
  ScratchDirectory dir;
  for (const auto &c : cases) {
    WriteFile("word.rtf", c.bytes);
    TByteFile file;
    ASSERT_EQ(OpenByteFile(file, "word.rtf", false), 0);
    TToken t;
    ASSERT_TRUE(NextToken(file, t)) << c.bytes;
    EXPECT_EQ(t.Meaning, c.meaning) << c.bytes;
    CloseByteFile(file);
  }
}

// Tokens that stand across the edge of the reader's buffer read the same as
// anywhere else: the padding is read first, so that the buffer ends inside
// the tail, at each of its bytes in turn.
TEST(ScannerBuffer, TokensHoldAcrossTheBuffersEdge) {
  const std::string tail = "{\\fonttbl\\f12345 A;}\\bin4 }}}}\\'41\\\\x";
  ScratchDirectory dir;
  WriteFile("alone.rtf", tail);
  TByteFile alone;
  ASSERT_EQ(OpenByteFile(alone, "alone.rtf", false), 0);
  const std::string want = Tokens(alone);
  CloseByteFile(alone);
  ASSERT_EQ(want, "{@0-1 \\fonttbl@1-9 \\f12345@9-17 'A;'@17-19 }@19-20 \\bin4@20-26 \\'@30-32 '41'@32-34 \\\\@34-36 'x'@36-37");
  for (std::size_t edge = 0; edge < tail.size(); ++edge) {
    std::size_t pad = TByteFile::Capacity - edge;
    WriteFile("edge.rtf", std::string(pad, ' ') + tail);
    TByteFile file;
    ASSERT_EQ(OpenByteFile(file, "edge.rtf", false), 0);
    TToken t;
    ASSERT_TRUE(NextToken(file, t));
    EXPECT_EQ(Tokens(file, static_cast<std::int64_t>(pad)), want) << "edge at " << edge;
    CloseByteFile(file);
  }
}

// Skim over bytes from a depth down to a floor: where it stops, the depth
// it counted and the numbered words it saw, as "stop N, depth D: words".
struct SkimCase {
  std::string bytes;
  std::int64_t depth, floor;
  TOpenStop openStop;
  std::int64_t stop;  // -1: at the end
  std::int64_t depthAfter;
  std::string words;
};

void PrintTo(const SkimCase &c, std::ostream *out) { *out << '"' << c.bytes << '"'; }

void SeeWord(void *words, const TToken &t) {
  auto &out = *static_cast<std::string *>(words);
  out += (out.empty() ? "\\" : " \\") + std::string(t.Word()) + std::to_string(t.Number) + "@" + std::to_string(t.Start) + "-" +
         std::to_string(t.End);
}

class Skimming : public ::testing::TestWithParam<SkimCase> {};

// Each case as it is, and with plain text after it, which gives the bytes
// enough room to be read a block at a time.
TEST_P(Skimming, StopsWhereTheTokensSayAndSeesTheirNumbers) {
  const SkimCase &c = GetParam();
  ScratchDirectory dir;
  for (std::size_t filler : {std::size_t{0}, std::size_t{300}}) {
    const std::string bytes = c.bytes + std::string(filler, 'y');
    WriteFile("skim.rtf", bytes);
    TByteFile file;
    ASSERT_EQ(OpenByteFile(file, "skim.rtf", false), 0);
    std::string words;
    TSkimRun run{c.depth, c.floor, c.openStop, {SeeWord, &words}};
    Skim(file, run, 0);
    EXPECT_EQ(file.Position, c.stop >= 0 ? c.stop : static_cast<std::int64_t>(bytes.size())) << filler;
    EXPECT_EQ(run.Depth, c.depthAfter) << filler;
    EXPECT_EQ(words, c.words) << filler;
    CloseByteFile(file);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Skimming,
    ::testing::Values(
        // A "}" that would take the depth below the floor stops it.
        SkimCase{"{a{\\f3 b}}c}", 0, 0, TOpenStop::None, 11, 0, "\\f3@3-7"},
        SkimCase{"}}}", 3, 1, TOpenStop::None, 2, 1, ""},
        // Escaped braces count for nothing; an escaped backslash escapes nothing.
        SkimCase{"\\{\\}\\\\{x}", 0, 0, TOpenStop::None, -1, 0, ""},
        // Only the wanted words, whole: not \shpleft, \fs, a bare \f or \fonttbl.
        SkimCase{"\\deff2\\shplid7 \\shpz-1\\shpleft5\\fs20\\f\\fonttbl\\f9", 0, 0, TOpenStop::None, -1, 0,
                 "\\deff2@0-6 \\shplid7@6-15 \\shpz-1@15-22 \\f9@46-49"},
        // "\binN" stops it at its backslash; "\bin0" has no data.
        SkimCase{"a{\\bin3 }}}b}", 0, 0, TOpenStop::None, 2, 1, ""},
        SkimCase{"{\\bin0 }", 0, 0, TOpenStop::None, -1, 0, ""},
        // Only a number above zero has data: "\bin-2" and "\bin00" do not stop it, "\bin01" does.
        SkimCase{"\\bin-2 }\\bin00 }\\bin01 x", 2, 0, TOpenStop::None, 16, 0, ""},
        // Its numbers as the tokens read them, saturated the same way.
        SkimCase{"\\f123456789012345678901234 x", 0, 0, TOpenStop::None, -1, 0, "\\f123456789012345678@0-27"},
        // A "{" on the floor: every one, or one that may open a table.
        SkimCase{"x{\\b y}", 1, 1, TOpenStop::Every, 1, 1, ""},
        SkimCase{"{\\b y}{\\uprx}{ \r\n\\colortbl;}", 1, 1, TOpenStop::Table, 13, 1, ""},
        SkimCase{"{\\*\\fonttbl}{\\upr{", 1, 1, TOpenStop::Table, 12, 1, ""}));

TEST(DocumentStart, AfterBlanksABraceBlanksAndRtf) {
  struct { const char *bytes; std::int64_t start; } cases[] = {
      {"{\\rtf1}", 0},        {" \r\n\t{ \r\n\\rtf1", 4}, {"{\\rtf", 0}, {"{\\RTF1}", -1},
      {"", -1},              {"Hello {\\rtf1}", -1},     {"{{\\rtf1}}", -1}, {"\\rtf1", -1}, {"{\\rt", -1}};
  ScratchDirectory dir;
  for (const auto &c : cases) {
    WriteFile("start.rtf", c.bytes);
    TByteFile file;
    ASSERT_EQ(OpenByteFile(file, "start.rtf", false), 0);
    EXPECT_EQ(FindDocumentStart(file), c.start) << c.bytes;
    CloseByteFile(file);
  }
}

// A file that shrinks after it was opened ends the process: its size was
// taken at opening, and the bytes it promised are gone.
TEST(ScannerDeathTest, AFileThatShrinksIsError100) {
  ScratchDirectory dir;
  WriteFile("short.rtf", std::string(200000, 'x'));
  TByteFile file;
  ASSERT_EQ(OpenByteFile(file, "short.rtf", false), 0);
  std::filesystem::resize_file("short.rtf", 10);
  SeekTo(file, 100000);
  TToken t;
  EXPECT_EXIT(NextToken(file, t), ::testing::ExitedWithCode(100), "^Error: Runtime error 100 at [0-9A-F]{8}\n$");
  CloseByteFile(file);
}

// A reader that shares the file with other threads keeps that error for
// its owner instead, and ends where the bytes did; its owner's reader, on
// the same handle, reads on where it was.
TEST(Scanner, ASharedReaderOfAFileThatShrinksKeepsError100) {
  ScratchDirectory dir;
  WriteFile("short.rtf", std::string(100000, 'x') + std::string(100000, 'y'));
  TByteFile file, shared;
  int failed = 0;
  ASSERT_EQ(OpenByteFile(file, "short.rtf", false), 0);
  ShareByteFile(shared, file, &failed);
  SeekTo(shared, 150000);
  EXPECT_EQ(PeekAt(shared, 0), 'y');
  EXPECT_EQ(failed, 0);
  std::filesystem::resize_file("short.rtf", 120000);
  SeekTo(shared, 130000);
  EXPECT_TRUE(Buffered(shared).empty());
  EXPECT_EQ(failed, 100);
  EXPECT_TRUE(AtEnd(shared));
  SeekTo(file, 99999);
  EXPECT_EQ(Buffered(file).substr(0, 2), "xy");
  CloseByteFile(file);
}

}  // namespace
}  // namespace vandrix::test
