// Whether an opened document's body ends its last paragraph, read forward
// over its text and over the groups that are not the body's: where it does,
// the page break before what is added may stand in a paragraph of its own.
#include <gtest/gtest.h>

#include "reader/paragraph_end.h"
#include "reader/structure.h"
#include "support/files.h"

namespace vandrix::test {
namespace {

// The document: its bytes, then, for a large one, `piece` repeated
// Repeats(piece) times and `tail`, made only when its case runs.
struct EndCase {
  const char *what;
  std::string bytes;
  bool ended;
  std::string piece = {};
  std::string tail = {};
};

// Enough to make 3 MiB: the places that the reading may start from are a
// MiB apart.
std::size_t Repeats(std::string_view piece) { return piece.empty() ? 0 : (std::size_t{3} << 20) / piece.size() + 1; }

std::string Document(const EndCase &c) {
  std::string s = c.bytes;
  for (std::size_t k = Repeats(c.piece); k > 0; --k) s += c.piece;
  return s + c.tail;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in EndCase's namespace. It
// prints the label alone, since one case holds over 300,000 bytes.
void PrintTo(const EndCase &c, std::ostream *out) { *out << c.what; }

class LastParagraph : public ::testing::TestWithParam<EndCase> {};

TEST_P(LastParagraph, IsFoundEndedOnlyWhereTheTextSaysSo) {
  ScratchDirectory dir;
  WriteFile("doc.rtf", Document(GetParam()));
  TByteFile file;
  ASSERT_EQ(OpenByteFile(file, "doc.rtf", false), 0);
  TDocumentStructure s = ReadDocumentStructure(file);
  EXPECT_EQ(EndsItsLastParagraph(file, s.Start, s.Close), GetParam().ended);
  // Read from other places, down to every token's, or from the start alone:
  // the same answer.
  for (std::int64_t spacing : {std::int64_t{0}, std::int64_t{1}, std::int64_t{7}, std::int64_t{64}, std::int64_t{4096}}) {
    EXPECT_EQ(EndsItsLastParagraph(file, s.Start, s.Close, spacing), GetParam().ended) << "places " << spacing << " bytes apart";
  }
  CloseByteFile(file);
}

const std::string Big(300 << 10, 'x');
const std::string Opened(100000, '{'), Closed(100000, '}');

const std::string EscapedMarks = "\\\\par \\{\\}";  // "\\" and "par", escaped braces: text
const std::string Blanks = "   \r\n", Formatting = "\\pard\\plain\\f0 ", Destinations = "{\\*\\x {0}}";
const std::string Data = "}{\\par\\";  // data that "\\bin" holds: no brace or mark of the text's
const std::string DataWord = "\\bin" + std::to_string(Data.size() * Repeats(Data)) + " ";

INSTANTIATE_TEST_SUITE_P(
    Marks, LastParagraph,
    ::testing::Values(
        EndCase{"par", "{\\rtf1 a\\par\r\n}", true},
        EndCase{"par and a space", "{\\rtf1 a\\par }", true},
        EndCase{"sect", "{\\rtf1 a\\sect}", true},
        EndCase{"row", "{\\rtf1 \\trowd a\\cell\\row}", true},
        EndCase{"backslash and line feed", "{\\rtf1 a\\\n}", true},
        EndCase{"backslash and carriage return", "{\\rtf1 a\\\r}", true},
        EndCase{"formatting after the mark", "{\\rtf1 a\\par\\pard\\plain\\fs24\\sl-240 \\cf0 }", true},
        EndCase{"a group that ends with the mark", "{\\rtf1 {\\b a\\par}}", true},
        EndCase{"a formatting group after the mark", "{\\rtf1 a\\par{\\b }{}}", true},
        EndCase{"text", "{\\rtf1 a\\par b}", false},
        EndCase{"text in a group", "{\\rtf1 a\\par{\\b b}}", false},
        EndCase{"a line break", "{\\rtf1 a\\line}", false},
        EndCase{"a page break", "{\\rtf1 a\\page}", false},
        EndCase{"a table cell", "{\\rtf1 a\\cell}", false},
        EndCase{"an escaped backslash before par", "{\\rtf1 a\\\\par}", false},
        EndCase{"an escaped brace", "{\\rtf1 a\\par\\}}", false},
        EndCase{"a word it does not know", "{\\rtf1 a\\par\\chpgn}", false},
        EndCase{"a word too long to keep", "{\\rtf1 a\\par\\pardabcdefghijklmnop}", false},
        EndCase{"nothing", "{\\rtf1}", false},
        EndCase{"no closing brace", "{\\rtf1 a\\par", false}));

// Groups that are none of the body's text are passed over: their marks are
// not the body's, and after the body's own mark they leave it the last.
INSTANTIATE_TEST_SUITE_P(
    GroupsApart, LastParagraph,
    ::testing::Values(
        EndCase{"destinations after the mark", "{\\rtf1 a\\par{\\*\\themedata 0a}{\\*\\datastore {0}}\r\n}", true},
        EndCase{"a destination of any length after the mark", "{\\rtf1 a\\par{\\*\\x " + Big + "}}", true},
        EndCase{"a destination that ends with a mark", "{\\rtf1 a{\\*\\x b\\par}}", false},
        EndCase{"a footer after the mark", "{\\rtf1 a\\par{\\footer \\pard f\\par}}", true},
        EndCase{"a footer that ends with a mark", "{\\rtf1 a{\\footer \\pard f\\par}}", false},
        EndCase{"a header, blanks before its word", "{\\rtf1 a{ \\headerr h\\par}}", false},
        EndCase{"the header's tables", "{\\rtf1{\\fonttbl{\\f0 A;}}{\\colortbl;\\red1\\green2\\blue3;}{\\stylesheet{\\s0 N\\par}}}", false},
        EndCase{"the document's information after the mark", "{\\rtf1 a\\par{\\info{\\title t}}}", true},
        EndCase{"a destination's braces and binary data", "{\\rtf1 a\\par{\\*\\x {\\bin2 }}}b}}", true},
        EndCase{"binary data that holds a mark", "{\\rtf1 a\\bin4 \\par}", false},
        EndCase{"binary data that holds a mark and a brace", "{\\rtf1 a\\bin5 \\par}}", false},
        EndCase{"text, then binary data", "{\\rtf1 a\\par b\\bin5 \\par }", false}));

// Groups that stand in the body's text as one thing are passed over as
// text: a mark inside them is not the body's, and the paragraph that holds
// them has not ended.
INSTANTIATE_TEST_SUITE_P(
    GroupsInTheText, LastParagraph,
    ::testing::Values(
        EndCase{"a footnote that ends with a mark", "{\\rtf1 a{\\super\\chftn}{\\footnote \\pard\\plain b\\par}}", false},
        EndCase{"a footnote after the mark", "{\\rtf1 a\\par{\\footnote b\\par}}", false},
        EndCase{"a mark after a footnote", "{\\rtf1 a{\\footnote b}\\par}", true},
        EndCase{"a field whose result ends with a mark", "{\\rtf1 a{\\field{\\*\\fldinst PAGE}{\\fldrslt 1\\par}}}", false},
        EndCase{"a field's result alone", "{\\rtf1 a\\par{\\fldrslt 1\\par}}", false},
        EndCase{"a shape whose result ends with a mark",
                "{\\rtf1 a\\par{\\shp{\\*\\shpinst{\\shptxt b\\par}}{\\shprslt\\pard b\\par\\pard\\plain}}\r\n}", false},
        EndCase{"a picture after the mark", "{\\rtf1 a\\par{\\pict 00}}", false},
        EndCase{"a picture behind a destination's star", "{\\rtf1 a\\par{\\*\\shppict{\\pict 00}}}", false},
        EndCase{"an object after the mark", "{\\rtf1 a\\par{\\object{\\*\\objdata 00}{\\result{\\pict 00}\\par}}}", false},
        EndCase{"a mark after a picture of binary data", "{\\rtf1 a{\\pict\\bin3 }}}}\\par}", true}));

// However deep the groups, each byte is read once.
INSTANTIATE_TEST_SUITE_P(
    DeepGroups, LastParagraph,
    ::testing::Values(EndCase{"nested groups after text", "{\\rtf1\\ansi Hello" + Opened + Closed + "}", false},
                      EndCase{"nested groups after the mark", "{\\rtf1\\ansi Hello\\par" + Opened + Closed + "}", true},
                      EndCase{"a mark deep in groups", "{\\rtf1\\ansi Hello" + Opened + "\\par" + Closed + "}", true},
                      EndCase{"a destination deep in groups",
                              "{\\rtf1\\ansi Hello\\par" + Opened + "{\\*\\x " + Opened + "b" + Closed + "}" + Closed + "}", true}));

// Documents of several MiB: what decides lies before the places that the
// reading starts from, or the body is in a group that spans them.
INSTANTIATE_TEST_SUITE_P(
    LargeDocuments, LastParagraph,
    ::testing::Values(EndCase{"a mark, then blanks", "{\\rtf1 a\\par", true, Blanks, "}"},
                      EndCase{"text, then blanks", "{\\rtf1 a", false, Blanks, "}"},
                      EndCase{"a mark, then escaped marks and braces", "{\\rtf1 a\\par", false, EscapedMarks, "}"},
                      EndCase{"a mark, then formatting", "{\\rtf1 a\\par", true, Formatting, "}"},
                      EndCase{"a mark, then destinations", "{\\rtf1 a\\par", true, Destinations, "}"},
                      EndCase{"text, then destinations", "{\\rtf1 a", false, Destinations, "}"},
                      EndCase{"a mark, then destinations, then text", "{\\rtf1 a\\par", false, Destinations, "b}"},
                      EndCase{"the body in one group", "{\\rtf1 {a\\par", true, Formatting, "}}"},
                      EndCase{"a long footnote that ends with a mark", "{\\rtf1 a{\\footnote b\\par", false, Formatting, "}}"},
                      EndCase{"binary data in the text", "{\\rtf1 a" + DataWord, false, Data, "}"},
                      EndCase{"a mark, then a picture of binary data", "{\\rtf1 a\\par{\\pict" + DataWord, false, Data, "}}"},
                      EndCase{"a picture of binary data, then a mark", "{\\rtf1 a{\\pict" + DataWord, true, Data, "}\\par}"}));

}  // namespace
}  // namespace vandrix::test
