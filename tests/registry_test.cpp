// Font and colour registries: lookups, numbering, and tables read back.
#include <gtest/gtest.h>

#include "existing/tables.h"
#include "tables/colors.h"
#include "tables/fonts.h"
#include "vandrix.h"

namespace vandrix::test {
namespace {

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { Doc = TRTF{}; }
  void TearDown() override { Doc = TRTF{}; }
};

TEST_F(Registry, FontLookupPassesOverTheLastEntry) {
  struct { const char *name; int number; } steps[] = {
      {"Arial", 0}, {"Times New Roman", 1}, {"Arial", 0}, {"Times New Roman", 2},
      {"Times New Roman", 1}, {"Courier New", 3}, {"arial", 4}, {"", 5}, {"", 6}, {"", 5}};
  for (const auto &step : steps) EXPECT_EQ(FindOrAddFont(Doc, step.name, -1), step.number) << step.name;
  EXPECT_EQ(Doc.Fonts.size(), 7u);
  EXPECT_EQ(FormatFontEntry(Doc, Doc.Fonts[5]), "{\\f5 }");
}

TEST_F(Registry, FontNumbersGivenOrAssigned) {
  EXPECT_EQ(FindOrAddFont(Doc, "Symbol", 5), 5);
  EXPECT_EQ(FindOrAddFont(Doc, "Arial", -1), 6);
  EXPECT_EQ(FindOrAddFont(Doc, "Symbol", 9), 5);  // found: the number given is ignored
  EXPECT_EQ(FindOrAddFont(Doc, "A", 65537), 1);
  EXPECT_EQ(FindOrAddFont(Doc, "B", -2), 65534);
  EXPECT_EQ(FindOrAddFont(Doc, "C", 65535), 65535);
  EXPECT_EQ(FindOrAddFont(Doc, "D", -1), 0);  // wraps after the tail's 65535
}

TEST_F(Registry, FontAfterImportedOnesTakesAFreeNumber) {
  Doc.Fonts = ParseFontTable("{\\f9\\fswiss Arial;}{\\f2 Symbol;}");
  EXPECT_EQ(FindOrAddFont(Doc, "Arial", -1), 9);
  EXPECT_EQ(FindOrAddFont(Doc, "Verdana", -1), 10);  // the tail's number + 1 would be 3
}

TEST_F(Registry, ColourLookupPassesOverTheLastEntry) {
  struct { int r, g, b, id; } steps[] = {{255, 0, 0, 1}, {0, 0, 255, 2}, {255, 0, 0, 1}, {0, 0, 255, 3},
                                         {0, 0, 255, 2}, {0, 128, 0, 4}, {65541, 0, 0, 5}, {5, 0, 0, 6}};
  for (const auto &s : steps) EXPECT_EQ(GetColorID(s.r, s.g, s.b), s.id);
  EXPECT_EQ(FormatColorEntry(Doc.Colors[4]), "\\red5\\green0\\blue0;");
}

TEST_F(Registry, ColourIdsWrapAfter65535) {
  Doc.Colors.push_back(T_Color{65535, 0, 0, 0, {}});
  EXPECT_EQ(GetColorID(1, 1, 1), 0);
}

TEST(RgbColour, KeepsTheLowEightBitsOfEachComponent) {
  struct { int r, g, b; uint32_t value; } cases[] = {
      {255, 255, 255, 16777215}, {255, 0, 0, 255}, {0, 0, 255, 16711680}, {1, 2, 3, 197121},
      {256, 0, 0, 0}, {511, 0, 0, 255}, {-1, -1, -1, 16777215}};
  for (const auto &c : cases) EXPECT_EQ(getrgbcolorid(c.r, c.g, c.b), c.value) << c.r << " " << c.g << " " << c.b;
}

struct FontEntryCase {
  const char *entry;
  int number;  // -1: left out of the registry
  const char *name;
};

class FontEntry : public ::testing::TestWithParam<FontEntryCase> {};

TEST_P(FontEntry, NumberAndNameWithTheEntryKept) {
  const FontEntryCase &c = GetParam();
  std::vector<T_Font> fonts = ParseFontTable(std::string("\r\n") + c.entry + "\r\n");
  if (c.number < 0) {
    EXPECT_TRUE(fonts.empty());
    return;
  }
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].Number, c.number);
  EXPECT_EQ(fonts[0].Name, c.name);
  EXPECT_EQ(FormatFontEntry(Doc, fonts[0]), c.entry);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontEntry,
    ::testing::Values(FontEntryCase{"{\\f0\\froman\\fcharset0 Times New Roman;}", 0, "Times New Roman"},
                      FontEntryCase{"{\\f1\\fswiss Arial;}", 1, "Arial"},
                      FontEntryCase{"{\\f2 Courier New}", 2, "Courier New"},
                      FontEntryCase{"{\\f3\\fnil{\\*\\panose 0202}Times New Roman;}", 3, "Times New Roman"},
                      FontEntryCase{"{\\f4\\fnil Wingdings 3;}", 4, "Wingdings 3"},
                      FontEntryCase{"{\\f5\\fmodern Courier New (W1);}", 5, "Courier New (W1)"},
                      FontEntryCase{"{\\f6}", 6, ""},
                      FontEntryCase{"{\\f8\\fnil ;}", 8, ""},
                      FontEntryCase{"{\\flomajor\\f31500\\fbidi \\froman Cambria Math ;}", 31500, "Cambria Math"},
                      FontEntryCase{"{\\f65537 Wide}", 1, "Wide"},
                      FontEntryCase{"{\\f9{\\*\\falt Old Name}New Name;}", 9, "New Name"},
                      FontEntryCase{"{\\fs20 big}", -1, ""},
                      FontEntryCase{"{\\f99999999999 Too Big;}", -1, ""},
                      FontEntryCase{"{\\froman No Number;}", -1, ""}));

TEST(FontTable, KeepsEveryNumberedEntryInOrder) {
  std::vector<T_Font> fonts = ParseFontTable("{\\f3 B;}\r\n{\\f1 A;}{\\f3 B;}\\f7 Loose;{\\f2 Unclosed");
  ASSERT_EQ(fonts.size(), 3u);
  EXPECT_EQ(fonts[0].Number, 3);
  EXPECT_EQ(fonts[1].Number, 1);
  EXPECT_EQ(fonts[2].Number, 3);
  EXPECT_EQ(fonts[2].Name, "B");
}

TEST(ColourTable, EveryEntryAfterTheAutomaticOne) {
  std::vector<T_Color> colors =
      ParseColorTable(";\\red0\\green0\\blue255;\r\n\\ctint128\\blue3\\red1\\green2;\\red5\\green\\blue7;;\\red0\\green0\\blue255;", 1);
  struct { int id, r, g, b; const char *entry; } want[] = {
      {1, 0, 0, 255, "\\red0\\green0\\blue255;"}, {2, 1, 2, 3, "\\ctint128\\blue3\\red1\\green2;"},
      {3, 5, 0, 7, "\\red5\\green\\blue7;"},     {4, 0, 0, 0, ";"},
      {5, 0, 0, 255, "\\red0\\green0\\blue255;"}};
  ASSERT_EQ(colors.size(), 5u);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    EXPECT_EQ(colors[i].Id, want[i].id);
    EXPECT_EQ(colors[i].Red, want[i].r);
    EXPECT_EQ(colors[i].Green, want[i].g);
    EXPECT_EQ(colors[i].Blue, want[i].b);
    EXPECT_EQ(FormatColorEntry(colors[i]), want[i].entry);
  }
  // Without the automatic colour, the first entry is index 1 all the same.
  EXPECT_EQ(ParseColorTable("\\red0\\green0\\blue255;", 1).size(), 1u);
}

}  // namespace
}  // namespace vandrix::test
