// Whether an opened document's text ends its last paragraph, read backwards
// from its closing brace: where it does, the page break before what is
// added may stand in a paragraph of its own.
#include <gtest/gtest.h>

#include "existing/paragraph_end.h"
#include "existing/structure.h"
#include "support/files.h"

namespace vandrix::test {
namespace {

// Each case's bytes become a small file that is opened and parsed for the offset of its closing
// brace, and the check under test starts from that offset. The table pairs marks that end a
// paragraph, and things that may follow them, with near misses. False is also the expected answer
// where the check cannot tell, as after a word it does not know.
struct EndCase {
  const char *what;
  std::string bytes;
  bool ended;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in EndCase's namespace. It
// prints the label alone, since one case holds over 300,000 bytes.
void PrintTo(const EndCase &c, std::ostream *out) { *out << c.what; }

class LastParagraph : public ::testing::TestWithParam<EndCase> {};

TEST_P(LastParagraph, IsFoundEndedOnlyWhereTheTextSaysSo) {
  ScratchDirectory dir;
  WriteFile("doc.rtf", GetParam().bytes);
  TByteFile file;
  ASSERT_EQ(OpenByteFile(file, "doc.rtf", false), 0);
  std::int64_t close = ReadDocumentStructure(file).Close;
  // EXPECT, not ASSERT, so that a mismatch still reaches CloseByteFile.
  EXPECT_EQ(EndsItsLastParagraph(file, close), GetParam().ended);
  CloseByteFile(file);
}

// 300 << 10 is 307,200 bytes, put between the \par and the closing brace to set the mark too far
// back.
const std::string Big(300 << 10, 'x');

// C++ halves the backslashes: "a\\\\par" is a\\par in the file, an escaped backslash and then the
// plain letters "par", so no mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastParagraph,
    ::testing::Values(
        EndCase{"par", "{\\rtf1 a\\par\r\n}", true},
        EndCase{"par and a space", "{\\rtf1 a\\par }", true},
        EndCase{"sect", "{\\rtf1 a\\sect}", true},
        EndCase{"row", "{\\rtf1 \\trowd a\\cell\\row}", true},
        EndCase{"backslash and line feed", "{\\rtf1 a\\\n}", true},
        EndCase{"backslash and carriage return", "{\\rtf1 a\\\r}", true},
        EndCase{"formatting after the mark", "{\\rtf1 a\\par\\pard\\plain\\fs24\\sl-240 \\cf0 }", true},
        EndCase{"a group that ends with the mark", "{\\rtf1 {\\b a\\par}}", true},
        EndCase{"destinations after the mark", "{\\rtf1 a\\par{\\*\\themedata 0a}{\\*\\datastore {0}}\r\n}", true},
        EndCase{"text", "{\\rtf1 a\\par b}", false},
        EndCase{"text in a group", "{\\rtf1 a\\par{\\b b}}", false},
        EndCase{"a line break", "{\\rtf1 a\\line}", false},
        EndCase{"a page break", "{\\rtf1 a\\page}", false},
        EndCase{"a table cell", "{\\rtf1 a\\cell}", false},
        EndCase{"an escaped backslash before par", "{\\rtf1 a\\\\par}", false},
        EndCase{"an escaped brace", "{\\rtf1 a\\par\\}}", false},
        EndCase{"a word it does not know", "{\\rtf1 a\\par\\chpgn}", false},
        EndCase{"a picture after the mark", "{\\rtf1 a\\par{\\pict 00}}", false},
        EndCase{"nothing", "{\\rtf1}", false},
        EndCase{"no closing brace", "{\\rtf1 a\\par", false},
        EndCase{"the mark beyond the reach", "{\\rtf1 a\\par{\\*\\x " + Big + "}}", false}));

}  // namespace
}  // namespace vandrix::test
