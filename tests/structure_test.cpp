// What the one pass over an existing document finds: the tables and their
// entries, the numbers in use, where the document closes and where absent
// tables go. Places are shown as "@offset" and the bytes that stand there.
#include <gtest/gtest.h>

#include "reader/structure.h"
#include "support/files.h"
#include "support/structure_print.h"

namespace vandrix::test {
namespace {

// Gives each case one string in and one string out: the document goes to disk, the pass runs over
// it and the brief form of the result comes back as text. The structure is printed after its file
// is closed, so the pass must leave in it everything that the printer reads, with nothing still to
// fetch from the file.
std::string Describe(const std::string &bytes) {
  // Needed before the relative name "doc.rtf" is used, as it makes a fresh directory the current
  // one and so keeps the cases' files apart. Being the first local, it is also destroyed last,
  // when the file has been closed.
  ScratchDirectory dir;
  WriteFile("doc.rtf", bytes);
  TByteFile file;
  // EXPECT and not ASSERT, because ASSERT_EQ returns without a value and so compiles only in a
  // function that returns void. After a failed open the function still runs to its end and returns
  // a string, and the test is marked as failed.
  EXPECT_EQ(OpenByteFile(file, "doc.rtf", false), 0);
  TDocumentStructure s = ReadDocumentStructure(file);
  CloseByteFile(file);
  // Places shown as "@offset" and the bytes that stand there.
  return PrintStructure(s, [&bytes](std::int64_t at) {
    // The sign is tested first because -1 cast to std::size_t is a huge position, for which substr
    // throws std::out_of_range. Near the end of the document substr gives fewer than five bytes:
    // in "{\rtf1 Hi}" the closing brace is byte 9 and the last one, so the place is shown as
    // @9'}'.
    return at < 0 ? std::string("none") : "@" + std::to_string(at) + "'" + bytes.substr(static_cast<std::size_t>(at), 5) + "'";
  });
}

// One row of the table below. Rows are filled by position, so the order of the members is the
// order of the three values in each row.
struct StructureCase {
  const char *what;
  // A std::string, as one row builds its document from repeated characters. There the name of f1
  // is 1023 times "m" and then \'41\'42: the first escape gives "A" as byte 1024, the second would
  // be byte 1025 and is dropped with the rest of the name.
  std::string bytes;
  // The exact text of PrintStructure in its brief form. The place of a table is its own closing
  // brace: in "{\rtf1{\fonttbl{\f0 A;}}x}" the font table opens at 6 and its entry at 15, the
  // entry closes at 22 and the table at 23. With no group after it, an absent colour table goes to
  // 24, just behind that brace. When text and then a group "{\b y}" follow, it goes in front of
  // that group instead, at 32 in the row that has one.
  std::string found;
};

// GoogleTest finds this through the namespace of StructureCase, so the two must stay in the same
// one. It makes listings and failures show a row by its description and not by a dump of the
// object.
void PrintTo(const StructureCase &c, std::ostream *out) { *out << c.what; }

// Holds no state of its own; a row is reached through GetParam, and GoogleTest makes a new fixture
// object for each.
class Structure : public ::testing::TestWithParam<StructureCase> {};

// The whole printout is compared in one go, so a row fails not only on a wrong place but also on a
// part it does not list, such as an extra font or an unexpected "; info".
TEST_P(Structure, FindsTablesEntriesAndPlaces) { EXPECT_EQ(Describe(GetParam().bytes), GetParam().found); }

// GoogleTest names rows by their index from 0, so a row put in the middle renumbers those after
// it. Colour entries count from 0 too: in ";;\red70000\green0\blue0;\blue7;" entries 0 and 1 are
// empty, 2 is out of range and 3 is 0,0,7, hence "of 4" with cf3 alone. In ";\red1\green2\blue3"
// the unended second entry still counts, hence "of 2 needs ;". The highest font number reaches
// beyond the listed fonts: \f70000 raises it without being listed, and so does an \f9 behind the
// closing brace.
INSTANTIATE_TEST_SUITE_P(
    Cases, Structure,
    ::testing::Values(
        StructureCase{"a word processor's header",
                      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss Arial;}}"
                      "{\\colortbl;\\red255\\green0\\blue0;}\\f0 Hi}\r\n",
                      "close @124'}\r\n'; font table @84'}{\\co'; colour table @117'}\\f0 ' of 2; f0 'Times New Roman'; f1 'Arial'; cf1 255,0,0; highest font 1"},
        StructureCase{"bare entries, blanks between them",
                      "{\\rtf1{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;\r\n\\f1\\fnil PingFang SC;}\r\n"
                      "{\\colortbl ;\\red0\\green0\\blue255;\r\n}\\f1 x}",
                      "close @113'}'; font table @69'}\r\n{\\' bare; colour table @107'}\\f1 ' of 2; f0 'Helvetica'; f1 'PingFang SC'; cf1 0,0,255; highest font 1"},
        StructureCase{"two font tables in {\\upr}, the header's keywords after blanks",
                      "{\\rtf1{\\upr{\\fonttbl{\\f0 Arial;}}{\\*\\ud{\\fonttbl{\\f0 Arial;}}}}{ \r\n\\colortbl;}x}",
                      "close @79'}'; font table @32'}{\\*\\'; font table @60'}}}{ '; colour table @77'}x}' of 1; f0 'Arial'; highest font 0"},
        StructureCase{"a colour table first, its first entry a colour",
                      "{\\rtf1{\\colortbl\\red255\\green0\\blue0;\\red0\\green0\\blue0;}{\\fonttbl{\\f3 A;}}}",
                      "close @75'}'; font table @74'}}'; colour table @56'}{\\fo' of 2; f3 'A'; cf1 0,0,0; highest font 3"},
        StructureCase{"no tables: before the first group",
                      "{\\rtf1\\ansi\r\n{\\info{\\title T}}Hi \\{ }",
                      "close @36'}'; new font table @13'{\\inf'; new colour table @13'{\\inf'; info; highest font -1"},
        StructureCase{"properties after the text, in a document skimmed past its tables",
                      "{\\rtf1{\\fonttbl{\\f0 A;}}{\\b lead} text {\\i x} { \\info{\\author A}} more}",
                      "close @70'}'; font table @23'}{\\b '; new colour table @24'{\\b l'; info; f0 'A'; highest font 0"},
        StructureCase{"an {\\info} group of a deeper group, and \\info as a word: no properties",
                      "{\\rtf1{\\fonttbl{\\f0 A;}}{\\b{\\info{\\title T}}} \\info x {x\\info}}",
                      "close @62'}'; font table @23'}{\\b{'; new colour table @24'{\\b{\\'; f0 'A'; highest font 0"},
        StructureCase{"no tables and no group: after the first line end",
                      "{\\rtf1\\ansi\\deff2\r\nHi\\par\r\n}\r\n\\f9",
                      "close @27'}\r\n\\f'; new font table @19'Hi\\pa'; new colour table @19'Hi\\pa'; highest font 9"},
        StructureCase{"no tables, no group, no line end: before the closing brace",
                      "{\\rtf1 Hi}", "close @9'}'; new font table @9'}'; new colour table @9'}'; highest font -1"},
        StructureCase{"line ends before \\rtf1 do not count: the one after it",
                      "\r\n{\n \\rtf1\\ansi\r\nHi}",
                      "close @19'}'; new font table @17'Hi}'; new colour table @17'Hi}'; highest font -1"},
        StructureCase{"line ends before \\rtf1 only: before the closing brace",
                      "{\r\n\\rtf1\\ansi hello}",
                      "close @19'}'; new font table @19'}'; new colour table @19'}'; highest font -1"},
        StructureCase{"a paragraph mark \\ LF after \\rtf1 is a line end",
                      "{ \n\\rtf1\\\nHi}",
                      "close @12'}'; new font table @10'Hi}'; new colour table @10'Hi}'; highest font -1"},
        StructureCase{"a font table only: the colour table before the next group",
                      "{\\rtf1{\\fonttbl{\\f0 A;}}\r\n\\f0 x {\\b y}}",
                      "close @38'}'; font table @23'}\r\n\\f'; new colour table @32'{\\b y'; f0 'A'; highest font 0"},
        StructureCase{"a font table only and no group after it: just after its group",
                      "{\\rtf1{\\fonttbl{\\f0 A;}}x}",
                      "close @25'}'; font table @23'}x}'; new colour table @24'x}'; f0 'A'; highest font 0"},
        StructureCase{"escaped braces and binary data do not close the document",
                      "{\\rtf1{\\fonttbl{\\f0 A;}}\\} \\{ {\\pict\\bin4 }}}}}x}",
                      "close @48'}'; font table @23'}\\} \\'; new colour table @30'{\\pic'; f0 'A'; highest font 0"},
        StructureCase{"a document that never closes, braces too many after one that does",
                      "{\\rtf1{\\fonttbl{\\f0 A;}}text",
                      "close none; font table @23'}text'; new colour table @24'text'; f0 'A'; highest font 0"},
        StructureCase{"names as entries write them: trailing spaces, hex escapes, nested groups",
                      "{\\rtf1{\\fonttbl{\\f0 Arial }{\\f1\\fnil\\fcharset134 \\'cb\\'ce;}{\\f2{\\*\\panose 02}New\r\nName;}"
                      "{\\f3{\\*\\falt Old}Alt;}{\\fs20 x}{\\f70000 Big;}{\\f-1 Neg;}}}",
                      "close @145'}'; font table @144'}}'; new colour table @145'}'; f0 'Arial '; f1 '\xCB\xCE'; f2 'NewName'; f3 'Alt'; highest font 70000"},
        // Names are kept as their characters, in UTF-8: bytes in the document's
        // code page or the font's character set (one the library does not
        // know keeps its bytes), \uN as the character, its \ucN fallback
        // characters passed over.
        // Only a ";" of the table's own text ends an entry: not a control
        // symbol "\;", nor one inside a group of the table.
        StructureCase{"a colour table whose only semicolon is a control symbol",
                      "{\\rtf1{\\colortbl\\red9\\;}}",
                      "close @24'}'; new font table @6'{\\col'; colour table @23'}}' of 1 needs ;; highest font -1"},
        StructureCase{"a colour table whose only semicolon is in a group of its own",
                      "{\\rtf1{\\colortbl{;}}}",
                      "close @20'}'; new font table @6'{\\col'; colour table @19'}}' of 1 needs ;; highest font -1"},
        StructureCase{"names read as characters in the header's code page and the font's character set",
                      "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 \\'cf\\'f0;}{\\f1\\fcharset0 Caf\\'e9;}"
                      "{\\f2 \\u20013?\\uc2\\u25991\\'3f\\'3fx;}{\\f3 \\u-10179?\\u-8704?;}}}",
                      "close @131'}'; font table @130'}}'; new colour table @131'}'; f0 '\xD0\x9F\xD1\x80'; f1 'Caf\xC3\xA9'; "
                      "f2 '\xE4\xB8\xAD\xE6\x96\x87x'; f3 '\xF0\x9F\x98\x80'; highest font 3"},
        StructureCase{"of entries that share a number, in one table or two, the first is kept",
                      "{\\rtf1{\\upr{\\fonttbl{\\f1 A;}{\\f1 B;}{\\f2 B;}{\\f70000 C;}}{\\*\\ud{\\fonttbl{\\f2 D;}{\\f3 E;}}}}}",
                      "close @91'}'; font table @56'}{\\*\\'; font table @88'}}}}'; new colour table @91'}'; f1 'A'; f2 'B'; f3 'E'; highest font 70000"},
        StructureCase{"names kept to their first 1024 bytes, an escaped byte the 1024th",
                      "{\\rtf1{\\fonttbl{\\f0 " + std::string(1100, 'n') + ";}{\\f1 " + std::string(1023, 'm') + "\\'41\\'42 tail;}}}",
                      "close @2166'}'; font table @2165'}}'; new colour table @2166'}'; f0 '" + std::string(1024, 'n') + "'; f1 '" +
                          std::string(1023, 'm') + "A'; highest font 1"},
        StructureCase{"colour tables counted as readers count them",
                      "{\\rtf1{\\colortbl}}",
                      "close @17'}'; new font table @6'{\\col'; colour table @16'}}' of 1 needs ;; highest font -1"},
        StructureCase{"a last entry without its \";\"",
                      "{\\rtf1{\\colortbl;\\red1\\green2\\blue3}}",
                      "close @36'}'; new font table @6'{\\col'; colour table @35'}}' of 2 needs ;; cf1 1,2,3; highest font -1"},
        StructureCase{"empty entries count; components out of range name no colour",
                      "{\\rtf1{\\colortbl ;;\\red70000\\green0\\blue0;\\blue7;}}",
                      "close @50'}'; new font table @6'{\\col'; colour table @49'}}' of 4; cf3 0,0,7; highest font -1"},
        // A group's first word names it only with nothing but blanks
        // before it; after "\\*", the word that follows it.
        StructureCase{"text before \\fonttbl: no table, its entry no font",
                      "{\\rtf1{ x\\fonttbl{\\f0 A;}}\\f2 y}",
                      "close @31'}'; new font table @6'{ x\\f'; new colour table @6'{ x\\f'; highest font 2"},
        StructureCase{"a group before \\colortbl: no table",
                      "{\\rtf1{\\fonttbl{\\f0 A;}}{{}\\colortbl;\\red1\\green2\\blue3;}}",
                      "close @57'}'; font table @23'}{{}\\'; new colour table @24'{{}\\c'; f0 'A'; highest font 0"},
        StructureCase{"text between \\* and \\ud: no second table in {\\upr}",
                      "{\\rtf1{\\upr{\\fonttbl{\\f0 A;}}{\\* x\\ud{\\fonttbl{\\f1 B;}}}}}",
                      "close @57'}'; font table @28'}{\\* '; new colour table @57'}'; f0 'A'; highest font 1"},
        StructureCase{"\\ud after blanks and \\*, and a third font table in {\\upr} that is none",
                      "{\\rtf1{\\upr{\\fonttbl{\\f0 A;}}{\\* \\ud{\\fonttbl{\\f1 B;}}}{\\fonttbl{\\f2 C;}}}}",
                      "close @74'}'; font table @28'}{\\* '; font table @53'}}{\\f'; new colour table @74'}'; f0 'A'; f1 'B'; highest font 2"},
        StructureCase{"not RTF", "Hello {\\rtf1}", "not rtf"}));

}  // namespace
}  // namespace vandrix::test

namespace vandrix::test {
namespace {

// The margins that new shapes of an opened document are placed from: the
// document's own \marglN and \margtN among its formatting, before its first
// text; not those of a group inside it nor of the text; else the RTF
// format's defaults.
TEST(Margins, AreTheDocumentsOwnBeforeItsText) {
  // Each row holds a document and the two margins expected, in twips. In the first, \margl5
  // belongs to the stylesheet group and \margl9\margt9 follow the text, which leaves 1134 and 567.
  // In the second the text comes before both keywords, so both defaults stand, 1800 and 1440. The
  // third shows that the sides are independent: \margt3 is inside a group, \margt720 counts, and
  // the left margin, never set, stays at 1800.
  struct { const char *bytes; std::int64_t left, top; } cases[] = {
      {"{\\rtf1{\\fonttbl{\\f0 A;}}{\\stylesheet{\\margl5 x;}}\r\n\\margl1134\\margt567\\pard text \\margl9\\margt9}", 1134, 567},
      {"{\\rtf1\\ansi text\\margl1134\\margt567}", 1800, 1440},
      {"{\\rtf1{\\info{\\margt3}}\\margt720 }", 1800, 720},
      {"{\\rtf1 }", 1800, 1440},
  };
  for (const auto &c : cases) {
    // Made anew in each round, so every document is written as "doc.rtf" into an empty directory.
    ScratchDirectory dir;
    WriteFile("doc.rtf", c.bytes);
    TByteFile file;
    // ASSERT is possible here, as a test body returns void. A failed open ends the whole test,
    // with the later rows not run, while the scratch directory is still cleaned up by its
    // destructor.
    ASSERT_EQ(OpenByteFile(file, "doc.rtf", false), 0);
    // Works on a file that has only been opened; ReadDocumentStructure is not called first.
    TOldMargins margins = ReadMargins(file, 0);
    CloseByteFile(file);
    // All rows share one test, so the document is added to the message to tell which row failed.
    // EXPECT lets a wrong left margin and a wrong top margin both be reported.
    EXPECT_EQ(margins.Left, c.left) << c.bytes;
    EXPECT_EQ(margins.Top, c.top) << c.bytes;
  }
}

}  // namespace
}  // namespace vandrix::test
