// Font and colour registries: lookups, numbering, and tables read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "exports.h"
#include "support/files.h"
#include "vandrix.h"
#include "writer/colors.h"
#include "writer/fonts.h"

namespace vandrix::test {
namespace {

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { Doc = TDocument{}; Next = TSettings{}; }
  void TearDown() override { Doc = TDocument{}; Next = TSettings{}; }
};

TEST_F(Registry, FontLookupPassesOverTheLastEntry) {
  Doc.IsNew = true;
  struct { const char *name; int number; } steps[] = {
      {"Arial", 0}, {"Times New Roman", 1}, {"Arial", 0}, {"Times New Roman", 2},
      {"Times New Roman", 1}, {"Courier New", 3}, {"arial", 4}, {"", 5}, {"", 6}, {"", 5}};
  for (const auto &step : steps) EXPECT_EQ(FindOrAddFont(Doc, step.name), step.number) << step.name;
  EXPECT_EQ(Doc.Fonts.size(), 7u);
  EXPECT_EQ(FormatFontEntry(Doc, Doc.Fonts[5], false), "{\\f5 }");
  EXPECT_EQ(FormatFontEntry(Doc, Doc.Fonts[1], true), "\\f1 Times New Roman;");
}

TEST_F(Registry, NewDocumentFontNumbersWrapAfter65535) {
  Doc.IsNew = true;
  Doc.Fonts.push_back(TFont{65535, "Last", {}});
  EXPECT_EQ(FindOrAddFont(Doc, "Next"), 0);
}

// In an opened document its own fonts are all compared, and a new font
// takes a number that nothing in the document uses.
TEST_F(Registry, OpenedDocumentFontsFoundAndNewNumbersUnused) {
  Doc.IsNew = false;
  Doc.Fonts = {TFont{4, "Arial", {}}, TFont{2, "Symbol", {}}};
  Doc.ImportedFonts = 2;
  for (int n : {0, 2, 4, 9}) Doc.FontNumbers.Used.set(n);
  Doc.FontNumbers.Highest = 9;
  EXPECT_EQ(FindOrAddFont(Doc, "Symbol"), 2);  // the last imported entry is compared too
  EXPECT_EQ(FindOrAddFont(Doc, "Verdana"), 10);
  EXPECT_EQ(FindOrAddFont(Doc, "Verdana"), 11);  // the host's last entry is passed over
  EXPECT_EQ(FindOrAddFont(Doc, "Verdana"), 10);
  EXPECT_EQ(FindOrAddFont(Doc, "Arial"), 4);
}

TEST_F(Registry, OpenedDocumentNumbersPast65535TakeTheLowestUnused) {
  Doc.IsNew = false;
  for (int n : {0, 1, 3}) Doc.FontNumbers.Used.set(n);
  Doc.FontNumbers.Highest = 70000;  // "\f70000" stands in the document
  EXPECT_EQ(FindOrAddFont(Doc, "A"), 2);
  EXPECT_EQ(FindOrAddFont(Doc, "B"), 4);
  Doc.FontNumbers = {};
  Doc.FontNumbers.Highest = 65534;
  EXPECT_EQ(FindOrAddFont(Doc, "C"), 65535);
  EXPECT_EQ(FindOrAddFont(Doc, "D"), 0);
}

TEST_F(Registry, ColourLookupPassesOverTheLastEntry) {
  struct { int r, g, b, id; } steps[] = {{255, 0, 0, 1}, {0, 0, 255, 2}, {255, 0, 0, 1}, {0, 0, 255, 3},
                                         {0, 0, 255, 2}, {0, 128, 0, 4}, {65541, 0, 0, 5}, {5, 0, 0, 6}};
  for (const auto &s : steps) EXPECT_EQ(GetColorID(s.r, s.g, s.b), s.id);
  EXPECT_EQ(FormatColorEntry(Doc.Colors[4]), "\\red5\\green0\\blue0;");
}

// Index 65535 taken, the next colour has no index of its own: it gets the
// nearest one's, never 0.
TEST_F(Registry, ColourIdsDoNotWrapAfter65535) {
  Doc.Colors.push_back(TColor{65535, 0, 0, 0});
  EXPECT_EQ(GetColorID(1, 1, 1), 65535);
  EXPECT_EQ(Doc.Colors.size(), 1u);
}

// In an opened document its own colours are all compared, and new ones
// follow the entries of its table, empty ones included.
TEST_F(Registry, OpenedDocumentColoursFoundAndNewOnesAfterTheTable) {
  Doc.Colors = {TColor{1, 255, 0, 0}, TColor{3, 0, 0, 255}};
  Doc.ImportedColors = 2;
  Doc.FirstColorId = 5;  // the table holds five entries, 0 to 4
  EXPECT_EQ(GetColorID(0, 0, 255), 3);
  EXPECT_EQ(GetColorID(0, 0, 0), 5);
  EXPECT_EQ(GetColorID(9, 9, 9), 6);
  EXPECT_EQ(GetColorID(255, 0, 0), 1);
}

// Font names are one font when their first 1024 bytes agree, the host's
// names among themselves and against an opened document's.
TEST_F(Registry, FontNamesMatchByTheirFirst1024Bytes) {
  const std::string head(1024, 'n');
  Doc.IsNew = true;
  EXPECT_EQ(FindOrAddFont(Doc, head + " one"), 0);
  EXPECT_EQ(FindOrAddFont(Doc, "Other"), 1);
  EXPECT_EQ(FindOrAddFont(Doc, head + " two"), 0);
  EXPECT_EQ(FindOrAddFont(Doc, head), 0);
  EXPECT_EQ(FindOrAddFont(Doc, head.substr(1)), 2);  // 1023 bytes: another name
  EXPECT_EQ(Doc.Fonts[0].Name, head + " one");      // written as the host gave it

  ScratchDirectory dir;
  WriteFile("doc.rtf", "{\\rtf1{\\fonttbl{\\f3 " + head + "xyz;}{\\f4 " + head.substr(1) + ";}}\r\nText}");
  Open("doc.rtf", 0, 0, 0, 0, 0);
  ASSERT_EQ(Doc.ImportedFonts, 2u);
  EXPECT_EQ(Doc.Fonts[0].Name, head);  // kept to the part that is compared
  struct { std::string name; int number; } cases[] = {
      {head + "xyz", 3}, {head + "a longer tail of another kind", 3}, {head, 3}, {head.substr(1), 4}, {"n", 5}};
  for (const auto &c : cases) EXPECT_EQ(FindOrAddFont(Doc, c.name), c.number) << c.name.size() << " bytes";
}

// The lookup as its rules say it, entry by entry: the first font whose
// name's first 1024 bytes are the name's, passed over when it is the last
// of two or more; else a new font, numbered after the last.
int LookupByTheRules(std::vector<TFont> &fonts, const std::string &name) {
  std::size_t compared = fonts.size() >= 2 ? fonts.size() - 1 : fonts.size();
  for (std::size_t i = 0; i < compared; ++i) {
    if (fonts[i].Name.substr(0, 1024) == name.substr(0, 1024)) return fonts[i].Number;
  }
  int number = fonts.empty() ? 0 : fonts.back().Number + 1;
  fonts.push_back(TFont{static_cast<std::uint16_t>(number), name, {}});
  return number;
}

// A long run of lookups of a few fonts by turns and of many that come and
// go, among them names that differ in one byte only, at each length up to
// 20 (where the lookup's hash and comparison read the bytes otherwise) and
// past 1024 bytes, gives what the rules give, call for call.
TEST_F(Registry, FontLookupsGiveWhatTheRulesGiveCallForCall) {
  std::vector<std::string> names = {"Arial", "Times New Roman", "Courier New", "arial", "Arial ", ""};
  for (std::size_t n = 1; n <= 20; ++n) {
    names.push_back(std::string(n, 'x'));
    names.push_back(std::string(n - 1, 'x') + 'y');
    names.push_back('y' + std::string(n - 1, 'x'));
    if (n >= 3) names.push_back(std::string(n / 2, 'x') + 'y' + std::string(n - n / 2 - 1, 'x'));
  }
  names.push_back(std::string(1024, 'n') + "one");
  names.push_back(std::string(1024, 'n') + "two");
  names.push_back(std::string(1023, 'n'));
  Doc.IsNew = true;
  std::vector<TFont> byTheRules;
  std::uint32_t seed = 12345;
  for (int call = 0; call < 5000; ++call) {
    seed = seed * 1103515245u + 12345u;
    // Mostly the three of a box workload, by turns; else any of them, and
    // then often the one just before it again.
    std::uint32_t pick = (seed >> 8) % 100;
    std::size_t any = (seed >> 16) % names.size();
    if (pick >= 85) any = (any / 4) * 4 + call % 2;  // one of a few that differ little
    const std::string &name = pick < 60 ? names[static_cast<std::size_t>(call % 3)] : names[any];
    ASSERT_EQ(FindOrAddFont(Doc, name), LookupByTheRules(byTheRules, name)) << "call " << call << ": " << name.size()
                                                                             << " bytes";
  }
  ASSERT_EQ(Doc.Fonts.size(), byTheRules.size());
  for (std::size_t i = 0; i < byTheRules.size(); ++i) {
    EXPECT_EQ(Doc.Fonts[i].Number, byTheRules[i].Number);
    EXPECT_EQ(Doc.Fonts[i].Name, byTheRules[i].Name);
  }
}

// A host's name in a code page is its characters: the bytes of an opened
// document's name in UTF-8 are other characters there, and another font,
// however often they are asked for, before or after the name itself.
TEST_F(Registry, CodePageNamesAreFoundByTheirCharactersNotTheirBytes) {
  ScratchDirectory dir;
  WriteFile("doc.rtf", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f3 \\'c0rial;}}\r\nText}");
  Open("doc.rtf", 0, 0, 0, 0, 0);
  ASSERT_EQ(Doc.ImportedFonts, 1u);
  ASSERT_EQ(Doc.Fonts[0].Name, "\xD0\x90rial");  // "Arial" with a Cyrillic A, in UTF-8
  const std::string cyrillicA = "\xC0rial", utf8Bytes = "\xD0\x90rial";
  struct { const std::string &name; int number; } steps[] = {
      {cyrillicA, 3}, {utf8Bytes, 4}, {utf8Bytes, 5}, {utf8Bytes, 4}, {utf8Bytes, 4}, {cyrillicA, 3}, {utf8Bytes, 4}};
  for (const auto &step : steps) EXPECT_EQ(FindOrAddFont(Doc, step.name), step.number);
}

// The registries full: every index or number that a 16-bit result can give
// is taken, in a new document by the host, in an opened one by its tables
// or its text. A colour that is not found then gets the nearest colour's
// index, a font that is not found font 0, and neither is registered: the
// saved tables hold no more entries than before and no number twice.
//
// The host's colours, like the opened table's, are even steps, so that a
// colour with odd components lies between several: colour k is
// (2 * (k % 256), 2 * (k / 256), 0).
std::string EvenStepColour(int k) {
  return "\\red" + std::to_string(2 * (k % 256)) + "\\green" + std::to_string(2 * (k / 256)) + "\\blue0;";
}

// A colour table of 70,000 entries, the first one empty.
std::string SeventyThousandColours() {
  std::string doc = "{\\rtf1{\\colortbl;";
  for (int k = 1; k < 70000; ++k) doc += EvenStepColour(k);
  return doc + "}\r\nText\\par\r\n}";
}

// One font, Arial as 5, and every number 0 to 65535 in the text.
std::string EveryFontNumber() {
  std::string doc = "{\\rtf1{\\fonttbl{\\f5 Arial;}}\r\n";
  for (int n = 0; n <= 65535; ++n) doc += "\\f" + std::to_string(n) + " ";
  return doc + "Text\\par\r\n}";
}

struct TAsk {
  bool font;  // a font name, else a colour
  int red, green, blue;
  std::string name;
  int result;
};

struct TFullCase {
  const char *name;
  std::string (*document)();  // opened, or null for a new document
  int hostColours;            // colours 0 to N - 1 of EvenStepColour, registered first
  int hostFonts;              // fonts "F0" to "F<N - 1>", registered first
  std::vector<TAsk> asks;
  std::size_t colourEntries;  // in the saved colour table, the empty first one included
  std::size_t fontEntries;    // in the saved font table, the box's "Extra" included where there was room
};

void PrintTo(const TFullCase &c, std::ostream *out) { *out << c.name; }

TAsk Colour(int r, int g, int b, int result) { return TAsk{false, r, g, b, "", result}; }
TAsk Font(const std::string &name, int result) { return TAsk{true, 0, 0, 0, name, result}; }

const TFullCase FullCases[] = {
    {"NewDocument65535ColoursThenMore", nullptr, 65535, 0,
     {
         Colour(11, 40, 0, 5126),         // between (10,40,0) = 5126 and (12,40,0) = 5127: the lower
         Colour(11, 41, 0, 5126),         // four at the same distance
         Colour(1000, 1000, 1000, 65280),  // (510,508,0) = 65280 and (508,510,0) = 65535 as near
         Colour(508, 510, 0, 65535),      // the last registered: found, not registered again
         Colour(88, 2, 0, 301),           // a colour of the table: its own index
     },
     65536, 1},
    {"OpenedTableOf70000Colours", &SeventyThousandColours, 0, 0,
     {
         Colour(10, 540, 0, 65285),  // entry 69125 holds it, past 65535: the nearest that a result reaches
         Colour(88, 2, 0, 300),
         Colour(1, 1, 1, 1),         // (2,0,0) = 1, (0,2,0) = 256, (2,2,0) = 257 as near; entry 0 is empty
     },
     70000, 1},
    {"NewDocument65536FontsThenMore", nullptr, 0, 65536,
     {Font("Extra", 0), Font("F65535", 0), Font("F7", 7), Font("Another", 0)}, 0, 65536},
    {"OpenedDocumentUsingEveryFontNumber", &EveryFontNumber, 0, 0,
     {Font("New Font", 0), Font("Arial", 5), Font("Other", 0)}, 0, 1},
};

// The entries of the saved file's table that opens with `opening`: the
// ";"s of a colour table, the "\fN" numbers of a font table's entries.
std::size_t ColourEntries(const std::string &doc) {
  std::size_t at = doc.find("{\\colortbl");
  if (at == std::string::npos) return 0;
  std::size_t end = doc.find('}', at);
  return static_cast<std::size_t>(std::count(doc.begin() + static_cast<long>(at), doc.begin() + static_cast<long>(end), ';'));
}

std::vector<long> FontNumbersOfTable(const std::string &doc) {
  std::vector<long> numbers;
  std::size_t at = doc.find("{\\fonttbl");
  if (at == std::string::npos) return numbers;
  int depth = 0;
  for (std::size_t i = at; i < doc.size(); ++i) {
    if (doc[i] == '{') ++depth;
    if (doc[i] == '}' && --depth == 0) break;
    if (depth == 2 && doc.compare(i, 3, "{\\f") == 0) numbers.push_back(std::strtol(doc.c_str() + i + 3, nullptr, 10));
  }
  return numbers;
}

class FullRegistry : public ::testing::TestWithParam<TFullCase> {
 protected:
  void TearDown() override { Doc = TDocument{}; Next = TSettings{}; }
};

TEST_P(FullRegistry, GivesNoIndexOrNumberTwice) {
  const TFullCase &c = GetParam();
  ScratchDirectory dir;
  if (c.document != nullptr) {
    WriteFile("doc.rtf", c.document());
    Open("doc.rtf", 0, 0, 0, 0, 0);
  } else {
    Create("doc.rtf", 1134, 1134, 1134, 1134);
  }
  for (int k = 0; k < c.hostColours; ++k) ASSERT_EQ(GetColorID(2 * (k % 256), 2 * (k / 256), 0), k + 1);
  for (int k = 0; k < c.hostFonts; ++k) ASSERT_EQ(FindOrAddFont(Doc, "F" + std::to_string(k)), k);
  std::size_t colours = Doc.Colors.size(), fonts = Doc.Fonts.size();
  for (const TAsk &a : c.asks) {
    if (a.font) {
      EXPECT_EQ(FindOrAddFont(Doc, a.name), a.result) << a.name;
    } else {
      EXPECT_EQ(GetColorID(a.red, a.green, a.blue), a.result) << a.red << "," << a.green << "," << a.blue;
    }
  }
  EXPECT_EQ(Doc.Colors.size(), colours);
  EXPECT_EQ(Doc.Fonts.size(), fonts);
  WriteText(0, 0, 0, 0, 10, 1, 0, 1000, 1000, 4000, 600, "Extra", "Box");
  Save();
  std::string saved = ReadFile("doc.rtf");
  EXPECT_NE(saved.find("\\f0\\cf1 Box"), std::string::npos);
  EXPECT_EQ(ColourEntries(saved), c.colourEntries);
  std::vector<long> numbers = FontNumbersOfTable(saved);
  EXPECT_EQ(numbers.size(), c.fontEntries);
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << "a number given twice";
  EXPECT_EQ(ScratchFilesIn(dir.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, FullRegistry, ::testing::ValuesIn(FullCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RgbColour, KeepsTheLowEightBitsOfEachComponent) {
  struct { int r, g, b; uint32_t value; } cases[] = {
      {255, 255, 255, 16777215}, {255, 0, 0, 255}, {0, 0, 255, 16711680}, {1, 2, 3, 197121},
      {256, 0, 0, 0}, {511, 0, 0, 255}, {-1, -1, -1, 16777215}};
  for (const auto &c : cases) EXPECT_EQ(getrgbcolorid(c.r, c.g, c.b), c.value) << c.r << " " << c.g << " " << c.b;
}

}  // namespace
}  // namespace vandrix::test
