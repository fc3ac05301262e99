// The output format: SetOutputFormat's results, which documents take which
// format, the two formats' header lines and font entries, 8-bit text in
// the standard format, and the shape numbers of the standard format.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "exports.h"
#include "support/files.h"
#include "vandrix.h"
#include "writer/fonts.h"
#include "writer/format.h"

namespace vandrix::test {
namespace {

class Format : public ::testing::Test {
 protected:
  void SetUp() override { Doc = TDocument{}; Next = TSettings{}; }
  void TearDown() override { Doc = TDocument{}; Next = TSettings{}; }
  ScratchDirectory dir;
};

TEST_F(Format, SetOutputFormatReturnsTheFormatInForceAndTakesOnlyZeroOrOne) {
  struct { std::int32_t value; std::int32_t returned; } calls[] = {
      {1, 0}, {1, 1}, {2, 1}, {-1, 1}, {65536, 1}, {256, 1}, {0, 1}, {0, 0}, {65537, 0}, {INT32_MIN, 0}, {1, 0}, {0, 1}};
  for (const auto &call : calls) EXPECT_EQ(SetOutputFormat(call.value), call.returned) << "SetOutputFormat(" << call.value << ")";
}

// The calls of a small document of every item kind, between its start and
// its Save.
void Items() {
  WriteFile("p.png", "\x89PNG");
  WriteText(0, 1, 0, 2, 12, GetColorID(0, 0, 255), 255, 100, 100, 2000, 500, "Arial", "caf\xE9");
  WriteRect(100, 700, 2000, 500, 0, 255, 12700);
  WriteHorizLine(100, 1300, 2000, 0, 12700);
  WriteImage(100, 1400, 500, 500, "p.png", 2);
}

// What one document is when the format is set once before it and never
// changed: the reference the scope cases are compared with.
std::string Written(std::int32_t format, const std::string &opened = "") {
  ScratchDirectory own;
  Doc = TDocument{};
  Next = TSettings{};
  SetOutputFormat(format);
  if (opened.empty()) {
    Create("doc.rtf", 1134, 1134, 1134, 1134);
  } else {
    WriteFile("doc.rtf", opened);
    Open("doc.rtf", 0, 0, 0, 0, 0);
  }
  Items();
  Save();
  std::string bytes = ReadFile("doc.rtf");
  Doc = TDocument{};
  Next = TSettings{};
  return bytes;
}

const std::string OldDocument = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\r\nold text\\par\r\n}\r\n";

TEST_F(Format, ADocumentKeepsTheFormatItStartedWithUntilItsSave) {
  const std::string classic = Written(0), standard = Written(1);
  const std::string openedClassic = Written(0, OldDocument), openedStandard = Written(1, OldDocument);
  ASSERT_NE(classic, standard);
  ASSERT_NE(openedClassic, openedStandard);

  // A change after Create applies to the next document, not to this one.
  SetOutputFormat(1);
  Create("doc.rtf", 1134, 1134, 1134, 1134);
  SetOutputFormat(0);
  Items();
  Save();
  EXPECT_TRUE(SameBytes(ReadFile("doc.rtf"), standard)) << "a Create in the standard format";
  Create("doc.rtf", 1134, 1134, 1134, 1134);
  Items();
  SetOutputFormat(1);
  Save();
  EXPECT_TRUE(SameBytes(ReadFile("doc.rtf"), classic)) << "a Create in the classic format";

  // The same for Open; and a Create discarded by an Open gives way to it.
  WriteFile("doc.rtf", OldDocument);
  SetOutputFormat(0);
  Create("other.rtf", 0, 0, 0, 0);
  SetOutputFormat(1);
  Open("doc.rtf", 0, 0, 0, 0, 0);
  SetOutputFormat(0);
  Items();
  Save();
  EXPECT_TRUE(SameBytes(ReadFile("doc.rtf"), openedStandard)) << "an Open in the standard format";
  WriteFile("doc.rtf", OldDocument);
  Open("doc.rtf", 0, 0, 0, 0, 0);
  SetOutputFormat(1);
  Items();
  Save();
  EXPECT_TRUE(SameBytes(ReadFile("doc.rtf"), openedClassic)) << "an Open in the classic format";

  // A failed Open takes nothing: the document it leaves inactive writes
  // nothing, and the format of the next one is what is in force then.
  SetOutputFormat(1);
  Open("missing.rtf", 0, 0, 0, 0, 0);
  SetOutputFormat(0);
  Create("doc.rtf", 1134, 1134, 1134, 1134);
  Items();
  Save();
  EXPECT_TRUE(SameBytes(ReadFile("doc.rtf"), classic)) << "a Create after a failed Open";
}

TEST_F(Format, FontEntriesOfBothFormsInBothFormats) {
  struct { const TFormat *format; std::uint16_t number; const char *name; bool group; const char *entry; } cases[] = {
      {&ClassicFormat, 0, "Arial", true, "{\\f0 Arial}"},
      {&ClassicFormat, 65535, "Times New Roman", false, "\\f65535 Times New Roman;"},
      {&ClassicFormat, 3, "\xC0rial", true, "{\\f3 \xC0rial}"},
      {&ClassicFormat, 4, "", false, "\\f4 ;"},
      {&StandardFormat, 0, "Arial", true, "{\\f0\\fnil\\fcharset204 Arial;}"},
      {&StandardFormat, 65535, "Times New Roman", false, "\\f65535\\fnil\\fcharset204 Times New Roman;"},
      {&StandardFormat, 3, "\xC0rial \xFF", true, "{\\f3\\fnil\\fcharset204 \\'c0rial \\'ff;}"},
      {&StandardFormat, 4, "", false, "\\f4\\fnil\\fcharset204 ;"},
  };
  TDocument doc;
  doc.CodePage = 1251;
  for (const auto &c : cases) {
    doc.Format = c.format == &StandardFormat ? 1 : 0;
    EXPECT_EQ(c.format->FontEntry(doc, c.number, c.name, c.group), c.entry) << c.entry;
  }
  // The document's format picks the writer.
  Doc.CodePage = 1251;
  Doc.Format = 1;
  EXPECT_EQ(FormatFontEntry(Doc, TFont{8, "Verdana", {}}, false), "{\\f8\\fnil\\fcharset204 Verdana;}");
  EXPECT_EQ(FormatFontEntry(Doc, TFont{8, "Verdana", {}}, true), "\\f8\\fnil\\fcharset204 Verdana;");
  Doc.Format = 0;
  EXPECT_EQ(FormatFontEntry(Doc, TFont{8, "Verdana", {}}, false), "{\\f8 Verdana}");
}

TEST_F(Format, StandardHeaderNamesFontZeroAsTheDefaultOnlyWhereItExists) {
  // A new document's first font is font 0; a document without fonts has none.
  struct { std::size_t fonts; const char *header; } cases[] = {
      {0, "{\\rtf1\\ansi\\ansicpg1251"},
      {1, "{\\rtf1\\ansi\\ansicpg1251\\deff0"},
      {2, "{\\rtf1\\ansi\\ansicpg1251\\deff0"},
  };
  for (const auto &c : cases) {
    Doc = TDocument{};
    Next = TSettings{};
    Doc.CodePage = 1251;
    Doc.IsNew = true;
    for (std::size_t i = 0; i < c.fonts; ++i) FindOrAddFont(Doc, "Font " + std::to_string(i));
    EXPECT_EQ(StandardFormat.HeaderLine(Doc), c.header) << c.fonts << " fonts";
    EXPECT_EQ(ClassicFormat.HeaderLine(Doc), "{\\rtf1\\ansicpg1251");
  }
}

// The \shplidN and \shpzN of every shape of a document, in order.
std::vector<std::pair<long, long>> ShapeNumbers(const std::string &doc) {
  std::vector<std::pair<long, long>> numbers;
  for (std::size_t at = doc.find("\\shpz"); at != std::string::npos; at = doc.find("\\shpz", at + 1)) {
    long z = std::stol(doc.substr(at + 5));
    std::size_t lid = doc.find("\\shplid", at);
    numbers.emplace_back(std::stol(doc.substr(lid + 7)), z);
  }
  return numbers;
}

TEST_F(Format, StandardShapesAreNumberedInCallOrderFromOneInEachNewDocument) {
  SetOutputFormat(1);
  for (int round = 0; round < 2; ++round) {
    Create("doc.rtf", 0, 0, 0, 0);
    Items();
    WritePage();
    WriteVertLine(0, 0, 100, 0, 0);
    Save();
    std::vector<std::pair<long, long>> want = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    EXPECT_EQ(ShapeNumbers(ReadFile("doc.rtf")), want) << "round " << round;
  }
  SetOutputFormat(0);
}

// In an opened document new shapes number above the old document's own,
// which Open reads with the document's tables.
TEST_F(Format, StandardShapesInAnOpenedDocumentNumberAboveItsOwn) {
  WriteFile("doc.rtf",
            "{\\rtf1\\ansi\r\n{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright10\\shpbottom10\\shpz7\\shplid1030"
            "{\\sp{\\sn shapeType}{\\sv 1}}}}\r\n{\\shp{\\*\\shpinst\\shpz2\\shplid1025}}\\par\r\n}\r\n");
  SetOutputFormat(1);
  Open("doc.rtf", 0, 0, 0, 0, 0);
  SetOutputFormat(0);
  EXPECT_EQ(Doc.LastShapeId, 1030);
  EXPECT_EQ(Doc.LastShapeZ, 7);
  WriteRect(0, 0, 10, 10, 0, 0, 0);
  WriteHorizLine(0, 0, 10, 0, 0);
  Save();
  std::vector<std::pair<long, long>> want = {{1030, 7}, {1025, 2}, {1031, 8}, {1032, 9}};
  EXPECT_EQ(ShapeNumbers(ReadFile("doc.rtf")), want);
}

// Open with NewPage: the standard format's break is the \pagebb of the
// added content's own paragraph, ended at Save, after a \par of its own
// only where the old body's last
// paragraph has not ended (a \par in a footnote, a field's result, a
// header, binary data or a shape's result is none of the body's); the
// classic format's is a \page alone. The whole file: the old bytes, the
// plain state before what is added, the break, the closing brace.
TEST_F(Format, OpeningPageBreakEndsTheOldLastParagraphOnlyWhereItHasNotEnded) {
  struct {
    const char *what;
    std::int32_t format;
    std::string old;
    bool ended;
  } cases[] = {
      {"a mark", 1, "{\\rtf1 a\\par\r\n}\r\n", true},
      {"a mark, then a destination", 1, "{\\rtf1 a\\par{\\*\\x {0}\\par}\r\n}\r\n", true},
      {"a mark, then the document's information", 1, "{\\rtf1 a\\par{\\info{\\title t\\par}}}", true},
      {"text", 1, "{\\rtf1 a\\par b}\r\n", false},
      {"a footnote that ends with a mark", 1, "{\\rtf1 a{\\footnote \\pard\\plain b\\par}}\r\n", false},
      {"binary data that holds a mark", 1, "{\\rtf1 a\\bin5 \\par}}\r\n", false},
      {"a field whose result ends with a mark", 1, "{\\rtf1 a{\\field{\\*\\fldinst PAGE}{\\fldrslt 1\\par}}}\r\n", false},
      {"a header that ends with a mark", 1, "{\\rtf1 a{\\header h\\par}}\r\n", false},
      {"a shape whose result ends with a mark", 1, "{\\rtf1 a\\par{\\shp{\\*\\shpinst\\shpz1}{\\shprslt b\\par\\pard\\plain}}\r\n}\r\n", false},
      {"a mark, in the classic format", 0, "{\\rtf1 a\\par\r\n}\r\n", true},
      {"text, in the classic format", 0, "{\\rtf1 a{\\footnote b\\par}}\r\n", false},
  };
  for (const auto &c : cases) {
    WriteFile("old.rtf", c.old);
    SetOutputFormat(c.format);
    Open("old.rtf", 0, 0, 0, 0, 1);
    SetOutputFormat(0);
    Save();
    std::size_t close = c.old.rfind('}');
    std::string added = c.format == 0 ? "\\page" : std::string(c.ended ? "" : "\\par") + "\\pard\\plain\\pagebb\r\n\\par\\pard\\plain";
    EXPECT_EQ(ReadFile("old.rtf"), c.old.substr(0, close) + "\r\n\\pard\\plain\r\n" + added + "\r\n" + c.old.substr(close)) << c.what;
  }
}

// Open with NewPage in the standard format, content on two new pages: the
// \pagebb paragraph of the first is ended before the second page's break,
// which then needs no \par of its own paragraph's end again; the whole file.
TEST_F(Format, TheOpeningBreaksParagraphEndsBeforeTheNextPageBreak) {
  WriteFile("old.rtf", "{\\rtf1 a}\r\n");
  SetOutputFormat(1);
  Open("old.rtf", 0, 0, 0, 0, 1);
  WriteRect(100, 100, 100, 100, 0, 0, 0);
  WritePage();
  WriteRect(100, 100, 100, 100, 0, 0, 0);
  SetOutputFormat(0);
  Save();
  EXPECT_TRUE(SameAsExpected(ReadFile("old.rtf"), "standard_open_two_pages.rtf"));
}

// In the standard format, an opened document without a font table but with
// a \deffN gets a table whose first entry is that font, numbered N and named
// as readers take a document without a table; the host's fonts come after
// it, numbered past it. Without a \deff, and in the classic format, the
// table holds the host's fonts alone. The whole file, in both formats.
TEST_F(Format, AnOpenedDocumentWithoutAFontTableKeepsItsDefaultFont) {
  struct {
    const char *name;
    std::string old;
  } cases[] = {
      {"opened_no_deff.rtf", "{\\rtf1\\ansi old text\\par\r\n}\r\n"},
      {"opened_deff2.rtf", "{\\rtf1\\ansi\\deff2 old text\\par\r\n}\r\n"},
  };
  for (std::int32_t format : {0, 1}) {
    for (const auto &c : cases) {
      WriteFile("old.rtf", c.old);
      SetOutputFormat(format);
      Open("old.rtf", 0, 0, 0, 0, 0);
      WriteText(0, 0, 0, 0, 12, 0, 0, 1000, 1000, 4000, 600, "Arial", "Added");
      SetOutputFormat(0);
      Save();
      EXPECT_TRUE(SameAsExpected(ReadFile("old.rtf"), std::string(format == 0 ? "" : "standard_") + c.name)) << c.name;
    }
  }
}

// Each item at its longest, in both formats, in a new document and in an
// opened one whose shape numbers and font numbers are as high as they go:
// every number at its longest decimal, every keyword of a text box, a text
// of bytes at or above 128 and a font name of them. Writing past the room
// reserved for an item ends the process (Runtime error 204), so each
// document is written in a child process, which must end normally with
// every item in the file.
TEST_F(Format, EveryItemAtItsLongestIsWrittenWithinItsRoom) {
  const std::string high8(300, '\xE9');
  const std::string opened =
      "{\\rtf1{\\fonttbl{\\f65534 Old;}}\r\n{\\shp{\\*\\shpinst\\shpz999999999999999999999"
      "\\shplid999999999999999999999}}\\par\r\n}\r\n";
  for (std::int32_t format : {0, 1}) {
    for (bool open : {false, true}) {
      SCOPED_TRACE("format " + std::to_string(format) + (open ? ", opened document" : ", new document"));
      EXPECT_EXIT(
          {
            SetOutputFormat(format);
            if (open) {
              WriteFile("doc.rtf", opened);
              Open("doc.rtf", 0, 0, 0, 0, 0);
            } else {
              Create("doc.rtf", 65535, 65535, 65535, 65535);
            }
            WriteFile("p.png", "\x89PNG");
            for (std::int32_t alignment : {1, 2}) {
              WriteText(INT32_MIN, INT32_MIN, INT32_MIN, alignment, INT32_MIN + 1, INT32_MIN, INT32_MIN, INT32_MIN,
                        INT32_MIN, INT32_MIN, INT32_MIN, high8.c_str(), high8.c_str());
            }
            WriteRect(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN);
            WriteHorizLine(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN);
            WriteVertLine(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN);
            for (std::int32_t kind : {0, 1, 2, 4}) WriteImage(65535, 65535, 65535, 65535, "p.png", kind);
            GetColorID(65535, 65535, 65535);
            WritePage();
            Save();
            std::string bytes = ReadFile("doc.rtf");
            std::size_t shapes = 0;
            for (std::size_t at = bytes.find("{\\shp{"); at != std::string::npos; at = bytes.find("{\\shp{", at + 1)) ++shapes;
            std::exit(shapes == 9 + (open ? 1 : 0) && bytes.find("\\red65535\\green65535\\blue65535;") != std::string::npos
                          ? 0
                          : 1);
          },
          ::testing::ExitedWithCode(0), "");
    }
  }
  SetOutputFormat(0);
}

}  // namespace
}  // namespace vandrix::test

namespace vandrix::test {
namespace {

// SetPageSize names the paper in every new document's header from then on,
// in both formats; a size out of range changes nothing; an opened document
// keeps its own.
TEST(Paper, NamedInTheHeaderOfNewDocuments) {
  ScratchDirectory dir;
  Doc = TDocument{};
  Next = TSettings{};
  const std::string margins = "\\margl1134\\margr1134\\margt1134\\margb1134\r\n";
  auto saved = [&](int format) {
    SetOutputFormat(format);
    Create("doc.rtf", 1134, 1134, 1134, 1134);
    WritePage();
    Save();
    SetOutputFormat(0);
    return ReadFile("doc.rtf");
  };
  EXPECT_EQ(saved(0), "{\\rtf1\\ansicpg1251\r\n" + margins + "\\page\r\n}\r\n") << "no paper named before the call";
  EXPECT_EQ(SetPageSize(11906, 16838), 0);
  EXPECT_EQ(saved(0), "{\\rtf1\\ansicpg1251\r\n\\paperw11906\\paperh16838" + margins + "\\page\r\n}\r\n");
  EXPECT_EQ(saved(1), "{\\rtf1\\ansi\\ansicpg1251\r\n\\paperw11906\\paperh16838" + margins + "\\par\\sl-1\\page\\par\\pard\\plain\r\n}\r\n");
  for (auto [width, height] : {std::pair{1439, 16838}, {11906, 31681}, {0, 0}, {-11906, 16838}, {31681, 1440}}) {
    EXPECT_EQ(SetPageSize(width, height), -1) << width << " x " << height;
  }
  EXPECT_EQ(SetPageSize(16838, 11906), 0);
  EXPECT_EQ(saved(0), "{\\rtf1\\ansicpg1251\r\n\\paperw16838\\paperh11906\\landscape" + margins + "\\page\r\n}\r\n");
  EXPECT_EQ(SetPageSize(1440, 31680), 0);  // the ends of the range
  EXPECT_NE(saved(0).find("\\paperw1440\\paperh31680\\margl"), std::string::npos);

  const std::string old = "{\\rtf1\\paperw12240\\paperh15840 old\\par\r\n}\r\n";
  WriteFile("old.rtf", old);
  Open("old.rtf", 0, 0, 0, 0, 1);
  Save();
  std::string opened = ReadFile("old.rtf");
  EXPECT_EQ(opened.find("\\paperw1440"), std::string::npos) << opened;
  EXPECT_EQ(opened.substr(0, old.size() - 3), old.substr(0, old.size() - 3));
  Doc = TDocument{};
  Next = TSettings{};
}

}  // namespace
}  // namespace vandrix::test
