// The host's text in every encoding, as it goes into a text box and into a
// font name: the exact bytes for each script, for text that is not UTF-8,
// for RTF's own special characters, and for 8-bit text written for a
// document of another code page.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "exports.h"
#include "support/files.h"
#include "text/host_text.h"
#include "vandrix.h"

namespace vandrix::test {
namespace {

struct TextCase {
  const char *what;
  std::uint16_t host, document;
  bool standard;
  std::string text;
  std::string box;   // as a text box's text
  std::string font;  // as a font name
};

void PrintTo(const TextCase &c, std::ostream *out) { *out << c.what; }

// The text written in a buffer of its room and one byte more: it stays in
// the room, and the room is its size where it was counted; where it is the
// bound of a short text, counting it (under a limit below the bound) gives
// the size written.
std::string Written(const std::string &text, const TTextCoding &coding, TTextPlace place) {
  TMeasuredText measured = MeasureHostText(text, coding, place);
  std::vector<char> out(static_cast<std::size_t>(measured.Room) + 1, '#');
  char *end = PutHostText(out.data(), measured);
  auto size = static_cast<std::uint64_t>(end - out.data());
  EXPECT_EQ(out.back(), '#') << "written past the room";
  std::uint64_t bound = RoomPerByte * text.size() + RoomPerText;
  if (measured.Room == bound && !measured.AsItIs) {
    EXPECT_LE(size, measured.Room) << "the bound holds it";
    EXPECT_EQ(MeasureHostText(text, coding, place, bound - 1).Room, size) << "counted, the room is the size";
  } else {
    EXPECT_EQ(size, measured.Room) << "the room is the size";
  }
  return std::string(out.data(), end);
}

class HostText : public ::testing::TestWithParam<TextCase> {};

TEST_P(HostText, IsWrittenSoThatReadersShowIt) {
  const TextCase &c = GetParam();
  TTextCoding coding{c.host, c.document, c.standard};
  EXPECT_EQ(Written(c.text, coding, TTextPlace::BoxText), c.box) << "box text";
  EXPECT_EQ(Written(c.text, coding, TTextPlace::FontName), c.font) << "font name";
}

const std::string Invalid[] = {"\x80", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"};

INSTANTIATE_TEST_SUITE_P(
    Cases, HostText,
    ::testing::Values(
        TextCase{"Empty", Utf8, 1251, true, "", "", ""},
        TextCase{"English", Utf8, 1251, true, "Hello, world", "Hello, world", "Hello, world"},
        TextCase{"French", Utf8, 1252, true, "d\xC3\xA9j\xC3\xA0 vu", "\\u100\\u233\\u106\\u224\\u32\\u118\\u117",
                 "d\\uc1\\u233\\'e9j\\u224\\'e0 vu"},
        TextCase{"German", Utf8, 1252, false, "Stra\xC3\x9F" "e \xC3\xBC" "ber", "\\uc0 \\u83\\u116\\u114\\u97\\u223\\u101\\u32\\u252\\u98\\u101\\u114",
                 "Stra\\uc1\\u223\\'dfe \\u252\\'fcber"},
        TextCase{"Polish", Utf8, 1250, true, "\xC5\x81\xC3\xB3" "d\xC5\xBA", "\\u321\\u243\\u100\\u378",
                 "\\uc1\\u321\\'a3\\u243\\'f3d\\u378\\'9f"},
        TextCase{"PolishInA1251Document", Utf8, 1251, true, "\xC5\x81" "d\xC5\xBA", "\\u321\\u100\\u378",
                 "\\uc1\\u321?d\\u378?"},
        TextCase{"Turkish", Utf8, 1254, true, "\xC4\xB0stanbul \xC4\x9F", "\\u304\\u115\\u116\\u97\\u110\\u98\\u117\\u108\\u32\\u287",
                 "\\uc1\\u304\\'ddstanbul \\u287\\'f0"},
        TextCase{"Greek", Utf8, 1251, true, "\xCE\xB1\xCE\xB2\xCE\xB3", "\\u945\\u946\\u947",
                 "\\uc1\\u945?\\u946?\\u947?"},
        TextCase{"Cyrillic", Utf8, 1251, true, "\xD0\x9F\xD1\x80\xD0\xB8", "\\u1055\\u1088\\u1080",
                 "\\uc1\\u1055\\'cf\\u1088\\'f0\\u1080\\'e8"},
        TextCase{"Hebrew", Utf8, 1255, true, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\\u1513\\u1500\\u1493\\u1501",
                 "\\uc1\\u1513\\'f9\\u1500\\'ec\\u1493\\'e5\\u1501\\'ed"},
        TextCase{"Arabic", Utf8, 1256, true, "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", "\\u1587\\u1604\\u1575\\u1605",
                 "\\uc1\\u1587\\'d3\\u1604\\'e1\\u1575\\'c7\\u1605\\'e3"},
        // The N of two digits to five on either side of 0x800, up to which
        // "\uN" comes from a table.
        TextCase{"UnitDigits", Utf8, 1251, true, "cd~\xC2\xA0\xCF\xA7\xCF\xA8\xDF\xBF\xE0\xA0\x80\xE2\x80\x93\xE4\xB8\x80",
                 "\\u99\\u100\\u126\\u160\\u999\\u1000\\u2047\\u2048\\u8211\\u19968",
                 "cd~\\uc1\\u160\\'a0\\u999?\\u1000?\\u2047?\\u2048?\\u8211\\'96\\u19968?"},
        // Past U+7FFF a code unit is negative, as the RTF format counts it.
        TextCase{"Chinese", Utf8, 1251, true, "\xE4\xB8\xAD\xE6\x96\x87", "\\u20013\\u25991",
                 "\\uc1\\u20013?\\u25991?"},
        TextCase{"Japanese", Utf8, 1251, true, "\xE3\x81\x8B\xE3\x83\x8A\xEF\xBD\xB1",
                 "\\u12363\\u12490\\u-143", "\\uc1\\u12363?\\u12490?\\u-143?"},
        // Past U+FFFF, a surrogate pair.
        TextCase{"Emoji", Utf8, 1251, true, "ok \xF0\x9F\x98\x80!", "\\u111\\u107\\u32\\u-10179\\u-8704\\u33",
                 "ok \\uc1\\u-10179?\\u-8704?!"},
        TextCase{"SpecialCharacters", Utf8, 1251, true, "a\\b{c}d;", "a\\\\b\\{c\\}d;", "a\\\\b\\{c\\}d\\'3b"},
        TextCase{"TabsAndLineFeeds", Utf8, 1251, true, "a\tb\nc\r\nd\re\x01" "f\x7F" "g",
                 "a\\tab b\\line c\\line def" "g", "a\\tab b\\line c\\line def" "g"},
        // Beside characters beyond ASCII, a box's whole text is \uN.
        TextCase{"SpecialCharactersAmongOthers", Utf8, 1251, true, "\xC3\xA9\\{\n\tx\r\x01",
                 "\\u233\\u92\\u123\\line \\tab \\u120", "\\uc1\\u233?\\\\\\{\\line \\tab x"},
        TextCase{"ControlWordsAreText", Utf8, 1251, false, "\\b bold", "\\\\b bold", "\\\\b bold"},
        // One U+FFFD for each ill-formed part, never a read past the text.
        TextCase{"StrayContinuation", Utf8, 1251, true, "a" + Invalid[0] + "b", "\\u97\\u-3\\u98", "a\\uc1\\u-3?b"},
        TextCase{"Overlong", Utf8, 1251, true, Invalid[1] + Invalid[2], "\\u-3\\u-3\\u-3\\u-3\\u-3",
                 "\\uc1\\u-3?\\u-3?\\u-3?\\u-3?\\u-3?"},
        TextCase{"Surrogate", Utf8, 1251, true, Invalid[3], "\\u-3\\u-3\\u-3", "\\uc1\\u-3?\\u-3?\\u-3?"},
        TextCase{"PastU10FFFF", Utf8, 1251, true, Invalid[4], "\\u-3\\u-3\\u-3\\u-3",
                 "\\uc1\\u-3?\\u-3?\\u-3?\\u-3?"},
        TextCase{"CutShort", Utf8, 1251, true, "x" + Invalid[5], "\\u120\\u-3", "x\\uc1\\u-3?"},
        TextCase{"C1ControlAndTwoBytesCutShort", Utf8, 1251, true, "\xC3\xA9\xC2\x85x\xC3",
                 "\\u233\\u120\\u-3", "\\uc1\\u233?x\\u-3?"},
        TextCase{"CutShortBeforeASCII", Utf8, 1251, true, Invalid[5] + "y", "\\u-3\\u121", "\\uc1\\u-3?y"},
        // 8-bit text in the document's own code page: the classic format
        // copies it; the standard format writes it as the characters, whole
        // where the text holds no RTF of its own, else in runs among it.
        TextCase{"CodePageClassic", 1251, 1251, false, "\xCF\xF0\xE8 {\\b x}", "\xCF\xF0\xE8 {\\b x}",
                 "\xCF\xF0\xE8 {\\b x}"},
        TextCase{"CodePageStandard", 1251, 1251, true, "\xCF\xF0\xE8 \\'e9", "\\u1055\\u1088\\u1080 \\'e9",
                 "\\'cf\\'f0\\'e8 \\'e9"},
        TextCase{"UndefinedByteStandard", 1251, 1251, true, "\x98\xC0", "\\u-3\\u1040", "\\'98\\'c0"},
        TextCase{"Greek1253Standard", 1253, 1253, true, "\xE1\xE2", "\\u945\\u946", "\\'e1\\'e2"},
        // 8-bit text of another code page than the document's: the same
        // characters, in either format.
        TextCase{"Cp1251IntoA1252Document", 1251, 1252, false, "\xCF\xF0 \\b caf", "{\\uc0\\u1055\\u1088} \\b caf",
                 "\\uc1\\u1055?\\u1088? \\b caf"},
        TextCase{"Cp1252IntoA1250Document", 1252, 1250, true, "\xE9t\xE9", "\\u233\\u116\\u233",
                 "\\uc1\\u233\\'e9t\\u233\\'e9"}),
    [](const auto &info) { return std::string(info.param.what); });

// A box's text once more, in the standard format's shape result: the same
// characters, each \uN with a byte after it (\'3f for "?", which pandoc
// misreads), after the one \uc1 that the result says, never
// whole as \uN (unrtf takes the byte after a \uN as skipped whatever \uc
// says, and AbiWord, which wants the whole form, passes over the result).
struct ResultCase {
  const char *what;
  std::uint16_t host, document;
  std::string text;
  std::string result;
};

void PrintTo(const ResultCase &c, std::ostream *out) { *out << c.what; }

class ResultText : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultText, KeepsAByteForReadersThatSkipUnicode) {
  const ResultCase &c = GetParam();
  EXPECT_EQ(Written(c.text, {c.host, c.document, true}, TTextPlace::ResultText), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultText,
    ::testing::Values(
        ResultCase{"English", Utf8, 1251, "Hello; world", "Hello; world"},
        ResultCase{"French", Utf8, 1252, "d\xC3\xA9j\xC3\xA0 vu", "d\\u233\\'e9j\\u224\\'e0 vu"},
        ResultCase{"CyrillicInUtf8", Utf8, 1251, "\xD0\x9F\xD1\x80 x", "\\u1055\\'cf\\u1088\\'f0 x"},
        ResultCase{"Emoji", Utf8, 1251, "ok \xF0\x9F\x98\x80\n", "ok \\u-10179\\'3f\\u-8704\\'3f\\line "},
        ResultCase{"SpecialCharacters", Utf8, 1251, "a\\{\xCE\xB1}", "a\\\\\\{\\u945\\'3f\\}"},
        // Characters of two UTF-8 bytes, with their byte in the code page
        // and without (U+07FF, the last of them); a C1 control dropped, a
        // sequence cut short one U+FFFD.
        ResultCase{"TwoBytes", Utf8, 1251, "\xC2\x85\xC2\xA0\xDF\xBF\xD1\x8F\xC3", "\\u160\\'a0\\u2047\\'3f\\u1103\\'ff\\u-3\\'3f"},
        // Characters of three UTF-8 bytes, with their byte and without, past
        // U+7FFF too; a surrogate's three bytes and a cut sequence U+FFFD.
        ResultCase{"ThreeBytes", Utf8, 1251, "\xE4\xB8\xAD\xE2\x80\x93\xEF\xBD\xB1\xED\xA0\x80x\xE3\x81",
                   "\\u20013\\'3f\\u8211\\'96\\u-143\\'3f\\u-3\\'3f\\u-3\\'3f\\u-3\\'3fx\\u-3\\'3f"},
        ResultCase{"CodePageWithItsRtf", 1251, 1251, "\xCF\xF0 {\\b x}", "\\u1055\\'cf\\u1088\\'f0 {\\b x}"},
        ResultCase{"CodePageOnly", 1251, 1251, "\xCF\xF0", "\\u1055\\'cf\\u1088\\'f0"}),
    [](const auto &info) { return std::string(info.param.what); });

class Encoding : public ::testing::Test {
 protected:
  void SetUp() override { Doc = TDocument{}; Next = TSettings{}; }
  void TearDown() override {
    SetTextEncoding(1251);
    SetOutputFormat(0);
  }
  ScratchDirectory dir;
};

// SetTextEncoding returns the choice before it; a value it does not take
// changes nothing and returns -1.
TEST_F(Encoding, ChoiceIsTakenAndReported) {
  EXPECT_EQ(SetTextEncoding(1252), 1251);
  for (int32_t refused : {0, -1, 1251 + 65536, 932, 65000, 1200, 1259}) EXPECT_EQ(SetTextEncoding(refused), -1) << refused;
  EXPECT_EQ(SetTextEncoding(65001), 1252);
  EXPECT_EQ(SetTextEncoding(874), 65001);
  EXPECT_EQ(SetTextEncoding(1251), 874);
}

// A new document's header names the code page (1251 for UTF-8), and the
// standard format's font entries its character set; the encoding is the
// one in force at Create, until Save.
TEST_F(Encoding, NewDocumentNamesItsCodePage) {
  struct { int32_t encoding; int format; const char *header; const char *font; } cases[] = {
      {1250, 0, "{\\rtf1\\ansicpg1250\r\n", "{\\f0 Arial}"},
      {1253, 1, "{\\rtf1\\ansi\\ansicpg1253\\deff0\r\n", "{\\f0\\fnil\\fcharset161 Arial;}"},
      {874, 1, "{\\rtf1\\ansi\\ansicpg874\\deff0\r\n", "{\\f0\\fnil\\fcharset222 Arial;}"},
      {65001, 1, "{\\rtf1\\ansi\\ansicpg1251\\deff0\r\n", "{\\f0\\fnil\\fcharset204 Arial;}"},
  };
  for (const auto &c : cases) {
    SetTextEncoding(c.encoding);
    SetOutputFormat(c.format);
    Create("doc.rtf", 0, 0, 0, 0);
    SetTextEncoding(1251);  // too late for this document
    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, "Arial", "\xC3\xA9");
    Save();
    std::string doc = ReadFile("doc.rtf");
    EXPECT_EQ(doc.substr(0, std::string(c.header).size()), c.header) << c.encoding;
    EXPECT_NE(doc.find(c.font), std::string::npos) << c.encoding << ": " << doc;
    // The text: in UTF-8 one character, else two bytes of the code page;
    // in the standard format the shape in a group that sets \uc0.
    bool utf8 = c.encoding == 65001;
    std::string text = c.format == 1 ? (utf8 ? " \\u233\\par" : "\\dbch\\af0 \\u") : utf8 ? "\\uc0 \\u233" : "\xC3\xA9";
    EXPECT_NE(doc.find(text), std::string::npos) << doc;
    if (c.format == 1) {
      EXPECT_EQ(doc.find("{\\uc0{\\shp"), doc.find("{\\shp") - 5) << doc;
    }
  }
}

// An opened document gets new text written for its own code page: its
// \ansicpgN, 1252 where it names none.
TEST_F(Encoding, OpenedDocumentTakesTextForItsCodePage) {
  struct { const char *header; const char *added; } cases[] = {
      {"{\\rtf1\\ansi\\ansicpg1251\\deff0", "\\f0 \xCF\xF0 \\par"},
      {"{\\rtf1\\ansi\\deff0", "\\f0 \\uc0 \\u1055\\u1088 \\par"},
      {"{\\rtf1\\ansi\\ansicpg1253", "\\f0 \\uc0 \\u1055\\u1088 \\par"},
  };
  for (const auto &c : cases) {
    WriteFile("old.rtf", std::string(c.header) + "{\\fonttbl{\\f0 Arial;}}\r\nold\\par\r\n}\r\n");
    Open("old.rtf", 0, 0, 0, 0, 0);
    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, "Arial", "\xCF\xF0");
    Save();
    std::string doc = ReadFile("old.rtf");
    EXPECT_NE(doc.find(c.added), std::string::npos) << c.header << ": " << doc;
  }
}

// A host's font name finds an opened document's entry by what it says:
// the entry's bytes read in the document's code page or its character set,
// its \uN as characters, the host's name in the host's encoding.
TEST_F(Encoding, FontNamesMatchByTheirCharacters) {
  const std::string old =
      "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f4 Caf\\'e9;}{\\f5\\fcharset204 \\'cf\\'f0;}{\\f6 \\u20013?;}}\r\nold\\par\r\n}\r\n";
  struct { int32_t encoding; const char *name; const char *font; } cases[] = {
      {65001, "Caf\xC3\xA9", "\\f4 "},
      {1252, "Caf\xE9", "\\f4 "},
      {1251, "Caf\xE9", "\\f7 "},  // "Cafй": another name
      {1251, "\xCF\xF0", "\\f5 "},
      {65001, "\xD0\x9F\xD1\x80", "\\f5 "},
      {65001, "\xE4\xB8\xAD", "\\f6 "},
      {1252, "\xCF\xF0", "\\f7 "},
  };
  for (const auto &c : cases) {
    WriteFile("old.rtf", old);
    SetTextEncoding(c.encoding);
    Open("old.rtf", 0, 0, 0, 0, 0);
    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, c.name, "x");
    Save();
    std::string doc = ReadFile("old.rtf");
    EXPECT_NE(doc.find(std::string(c.font) + "x \\par"), std::string::npos) << c.encoding << " " << c.name << ": " << doc;
  }
}

// The rules of a box's text, one by one: characters beyond ASCII that are
// not copied as they are; and the box's text written whole as \uN for
// them, where a code page's text holds no RTF of its own.
bool HasWideCharacters(std::string_view text, const TTextCoding &coding) {
  if (CopiedAsItIs(coding)) return false;
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}
bool NeedsUnits(std::string_view text, const TTextCoding &coding) {
  return HasWideCharacters(text, coding) && (coding.Host == Utf8 || text.find_first_of("\\{}") == std::string_view::npos);
}

// The one scan of a box's run tells what the checks one by one tell, and
// measures the text as MeasureHostText does, for texts whose byte from 0x80
// up, or whose byte that RTF writes otherwise, stands anywhere in them (at
// each length up to past 32 bytes, where the scan reads words that overlap),
// in every coding.
TEST(RunScan, TellsWhatEachCheckTells) {
  std::vector<std::string> texts = {"", "a", "\\x", "{}", "x\n", "\\'e9", "\xE9", "\xD0\x96", "\xE4\xB8\xAD",
                                    "\xF0\x9F\x98\x80", "\xD7\x90 a", "12 \xD8\xA7", "\\b bold", "\x80"};
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; at += 3) {
      for (char odd : {'\x80', '\xC3', '\\', '{', '\n', '\x7F'}) {
        std::string text(length, 'a');
        text[at] = odd;
        texts.push_back(text);
      }
    }
    texts.push_back(std::string(length, 'a'));
  }
  texts.push_back(std::string(300, '\xC3'));  // past BoundedText: counted
  const TTextCoding codings[] = {{Utf8, 1251, false}, {Utf8, 1252, true},  {1251, 1251, false},
                                 {1251, 1251, true},  {1252, 1251, false}, {1255, 1255, true}};
  for (const TTextCoding &coding : codings) {
    for (const std::string &text : texts) {
      SCOPED_TRACE(testing::Message() << coding.Host << "/" << coding.Document << "/" << coding.Standard << " "
                                      << ::testing::PrintToString(text));
      TRunScan scan = ScanRunText(text, coding, true);
      EXPECT_EQ(scan.Wide, HasWideCharacters(text, coding));
      EXPECT_EQ(scan.Units, NeedsUnits(text, coding));
      EXPECT_EQ(scan.Direction, FirstStrongDirection(text, coding.Host));
      EXPECT_EQ(ScanRunText(text, coding, false).Direction, TDirection::None) << "not asked";
      for (TTextPlace place : {TTextPlace::BoxText, TTextPlace::BoxRun, TTextPlace::ResultText}) {
        TMeasuredText measured = MeasureRunText(text, coding, place, scan);
        TMeasuredText expected = MeasureHostText(text, coding, place);
        EXPECT_EQ(measured.AsItIs, expected.AsItIs) << static_cast<int>(place);
        EXPECT_EQ(measured.Room, expected.Room) << static_cast<int>(place);
        EXPECT_EQ(measured.Place, place);
      }
    }
  }
}

}  // namespace
}  // namespace vandrix::test
