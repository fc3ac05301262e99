// Font and colour registries: lookups, numbering, and tables read back.
#include <gtest/gtest.h>

#include "exports.h"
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
  Doc.Fonts.push_back(T_Font{65535, "Last"});
  EXPECT_EQ(FindOrAddFont(Doc, "Next"), 0);
}

// In an opened document its own fonts are all compared, and a new font
// takes a number that nothing in the document uses.
TEST_F(Registry, OpenedDocumentFontsFoundAndNewNumbersUnused) {
  Doc.IsNew = false;
  Doc.Fonts = {T_Font{4, "Arial"}, T_Font{2, "Symbol"}};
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

TEST_F(Registry, ColourIdsWrapAfter65535) {
  Doc.Colors.push_back(T_Color{65535, 0, 0, 0});
  EXPECT_EQ(GetColorID(1, 1, 1), 0);
}

// In an opened document its own colours are all compared, and new ones
// follow the entries of its table, empty ones included.
TEST_F(Registry, OpenedDocumentColoursFoundAndNewOnesAfterTheTable) {
  Doc.Colors = {T_Color{1, 255, 0, 0}, T_Color{3, 0, 0, 255}};
  Doc.ImportedColors = 2;
  Doc.FirstColorId = 5;  // the table holds five entries, 0 to 4
  EXPECT_EQ(GetColorID(0, 0, 255), 3);
  EXPECT_EQ(GetColorID(0, 0, 0), 5);
  EXPECT_EQ(GetColorID(9, 9, 9), 6);
  EXPECT_EQ(GetColorID(255, 0, 0), 1);
}

TEST(RgbColour, KeepsTheLowEightBitsOfEachComponent) {
  struct { int r, g, b; uint32_t value; } cases[] = {
      {255, 255, 255, 16777215}, {255, 0, 0, 255}, {0, 0, 255, 16711680}, {1, 2, 3, 197121},
      {256, 0, 0, 0}, {511, 0, 0, 255}, {-1, -1, -1, 16777215}};
  for (const auto &c : cases) EXPECT_EQ(getrgbcolorid(c.r, c.g, c.b), c.value) << c.r << " " << c.g << " " << c.b;
}

}  // namespace
}  // namespace vandrix::test
