// Documents as other programs write them, each a small file in
// tests/fixtures/ that shows one thing a writer does: opened, added to and
// saved, each is its old bytes with insertions only, compared whole with
// tests/expected/existing/; opened and saved with nothing added, each is
// byte for byte what it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "vandrix.h"

namespace vandrix::test {
namespace {

namespace fs = std::filesystem;

const char *const Fixtures[] = {
    "bare_font_entries",          // font entries without braces, Chinese text in its own font
    "font_numbers_in_use",        // \deff0 and \f5 name fonts the table does not hold
    "colour_table_without_automatic",  // the first colour is black, index 0
    "upr_font_tables",            // a plain and a Unicode font table in {\upr}
    "escaped_braces",             // \{ and \} in the text, more closers than openers
    "binary_data",                // \bin data holding braces and backslashes
    "keyword_after_line_end",     // "{" CR LF "\fonttbl", and the same for the colours
    "colour_table_first",         // the colour table before the font table
    "bytes_after_end",            // a NUL and text after the closing brace
    "blanks_in_tables",           // blanks and line ends between entries
    "never_closed",               // no closing brace at all
    "never_closed_in_groups",     // nor for the two groups open at its end
    "extra_closing_braces",       // a "}" too many, and text after it
    "state_left_on",              // the text ends bold, red and hidden
    "large_font_numbers",         // \f65535 and \f70000
    "no_tables",                  // neither table
    "blanks_before_rtf",          // "{" LF "\rtf1", no table, no group, no line end after "\rtf1"
    "line_ends_before_rtf",       // line ends before "{" and before "\rtf1", one after it, no table
    "plain_text",                 // not RTF
    "empty",                      // not RTF
    "fragment",                   // RTF words without a document
};

std::string Fixture(const std::string &name) { return ReadFile(fs::path(VANDRIX_FIXTURES_DIR) / (name + ".rtf")); }

class ExistingDocument : public ::testing::TestWithParam<const char *> {};

TEST_P(ExistingDocument, AddedToWithInsertionsOnly) {
  ScratchDirectory dir;
  WriteFile("doc.rtf", Fixture(GetParam()));
  Open("doc.rtf", 0, 0, 0, 0, 0);
  uint16_t colour = GetColorID(200, 30, 40);
  WriteText(0, 1, 0, 0, 12, colour, 0, 1000, 1000, 4000, 600, "Vandrix Sans", "Added box");
  WriteRect(1000, 2000, 4000, 1000, 0, 16711680, 20);
  Save();
  EXPECT_TRUE(SameAsExpected(ReadFile("doc.rtf"), std::string("existing/") + GetParam() + ".rtf"));
  EXPECT_EQ(ScratchFilesIn(dir.path()), "");
}

TEST_P(ExistingDocument, OpenedAndSavedUnchanged) {
  ScratchDirectory dir;
  std::string old = Fixture(GetParam());
  WriteFile("doc.rtf", old);
  Open("doc.rtf", 0, 0, 0, 0, 0);
  Save();
  EXPECT_TRUE(SameBytes(ReadFile("doc.rtf"), old));
  EXPECT_EQ(ScratchFilesIn(dir.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ExistingDocument, ::testing::ValuesIn(Fixtures),
                         [](const auto &info) { return std::string(info.param); });

// A saved document opens again and takes a second save: it still begins
// as it began, so Open reads it as RTF and finds the tables that the first
// save added; the second save then adds only its box, before the closing
// brace, as tests/expected/existing/reopened/ shows.
const char *const Reopened[] = {"blanks_before_rtf", "line_ends_before_rtf", "no_tables", "keyword_after_line_end"};

class ReopenedDocument : public ::testing::TestWithParam<const char *> {};

TEST_P(ReopenedDocument, BeginsAsItBeganAndTakesASecondSave) {
  ScratchDirectory dir;
  std::string old = Fixture(GetParam());
  WriteFile("doc.rtf", old);
  Open("doc.rtf", 0, 0, 0, 0, 0);
  uint16_t colour = GetColorID(200, 30, 40);
  WriteText(0, 1, 0, 0, 12, colour, 0, 1000, 1000, 4000, 600, "Vandrix Sans", "Added box");
  Save();
  std::string first = ReadFile("doc.rtf");
  std::size_t rtf = old.find("\\rtf");
  ASSERT_NE(rtf, std::string::npos);
  EXPECT_EQ(first.substr(0, rtf + 4), old.substr(0, rtf + 4));

  Open("doc.rtf", 0, 0, 0, 0, 0);
  EXPECT_EQ(GetColorID(200, 30, 40), colour);  // found in the table the first save wrote
  WriteText(0, 0, 1, 0, 10, colour, 0, 1000, 2000, 4000, 600, "Vandrix Sans", "Second box");
  Save();
  std::string second = ReadFile("doc.rtf");
  EXPECT_EQ(second.substr(0, rtf + 4), old.substr(0, rtf + 4));
  EXPECT_TRUE(SameAsExpected(second, std::string("existing/reopened/") + GetParam() + ".rtf"));
  EXPECT_EQ(ScratchFilesIn(dir.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReopenedDocument, ::testing::ValuesIn(Reopened),
                         [](const auto &info) { return std::string(info.param); });

// A document written between its Open and its Save is read again: what
// Open found in it no longer says where things go. The two versions have
// the same tables, so the saved file must be the new version with what the
// host added inserted at its own places, as when it alone had been opened.
struct TChange {
  const char *name;
  std::string after;  // what the document holds at Save
  // How it comes to hold it: rewritten in place, or replaced by another file.
  bool replaced;
  // The new version's time of last write is put back to the old one's, so
  // that only the file itself or its size tells the versions apart.
  bool sameTime;
};

void PrintTo(const TChange &c, std::ostream *out) { *out << c.name; }

const std::string ChangedHeader = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}\r\n";
const std::string Before = ChangedHeader + "{\\b old body text, a longer one}\\par\r\n}\r\n";

// `text` and bytes after its end, as many as make it Before's size.
std::string AsLongAsBefore(const std::string &text) { return text + std::string(Before.size() - text.size(), 'z'); }

const TChange Changes[] = {
    // The closing brace earlier and bytes after it: the same size, other places.
    {"RewrittenInPlaceAtTheSameSize", AsLongAsBefore(ChangedHeader + "{\\b new}\\par\r\n}\r\n"), false, false},
    {"ReplacedAtTheSameSizeAndTime", AsLongAsBefore(ChangedHeader + "{\\i n}\\par}"), true, true},
    {"RewrittenLongerAtTheSameTime", ChangedHeader + "{\\b a body that is longer than the one before it}\\par\r\n}\r\n", false, true},
    {"RewrittenShorterAtTheSameTime", ChangedHeader + "\\par}\r\n", false, true},
};

void AddToOpenedDocument() {
  uint16_t colour = GetColorID(200, 30, 40);
  WriteText(0, 1, 0, 0, 12, colour, 0, 1000, 1000, 4000, 600, "Vandrix Sans", "Added box");
}

class ChangedBetweenOpenAndSave : public ::testing::TestWithParam<TChange> {};

TEST_P(ChangedBetweenOpenAndSave, IsReadAgain) {
  const TChange &c = GetParam();
  std::string reference;
  {
    ScratchDirectory dir;
    WriteFile("doc.rtf", c.after);
    Open("doc.rtf", 0, 0, 0, 0, 0);
    AddToOpenedDocument();
    Save();
    reference = ReadFile("doc.rtf");
  }
  ScratchDirectory dir;
  WriteFile("doc.rtf", Before);
  auto time = fs::last_write_time("doc.rtf");
  Open("doc.rtf", 0, 0, 0, 0, 0);
  AddToOpenedDocument();
  if (c.replaced) {
    WriteFile("other.rtf", c.after);
    fs::rename("other.rtf", "doc.rtf");
  } else {
    WriteFile("doc.rtf", c.after);  // the same file, truncated and written again
  }
  // A write shows in the file's time, however soon it comes after Open.
  fs::last_write_time("doc.rtf", c.sameTime ? time : time + std::chrono::seconds(1));
  Save();
  EXPECT_TRUE(SameBytes(ReadFile("doc.rtf"), reference));
  EXPECT_EQ(ScratchFilesIn(dir.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedBetweenOpenAndSave, ::testing::ValuesIn(Changes),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandrix::test
