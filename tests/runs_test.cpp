// Runs and links in a text box (WriteTextRun, WriteLinkRun): every
// attribute alone and together, in UTF-8 and in a code page, in both
// formats, right-to-left text, links with every scheme and hostile targets,
// in new and opened documents, byte for byte against their documents; what
// is refused adds nothing; a box whose items before it went to the spool
// takes its runs all the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "exports.h"
#include "text/host_text.h"
#include "support/files.h"
#include "vandrix.h"

namespace vandrix::test {
namespace {

// A document of each case, written in each format to
// tests/expected/runs/<name>_<format>.rtf.
struct RunCase {
  const char *name;
  std::int32_t encoding;
  std::function<void()> content;  // after Create (or Open)
  const char *opened = nullptr;   // a document to open instead of Create
};

void PrintTo(const RunCase &c, std::ostream *out) { *out << c.name; }

// A small document of another program, to append to.
constexpr char OldDocument[] =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green128\\blue0;}\r\n"
    "\\pard Old text\\par\r\n}";

// The colours and the box every case starts from: red 1, blue 2.
void Colours() {
  GetColorID(255, 0, 0);
  GetColorID(0, 0, 255);
}

const RunCase Cases[] = {
    // Each attribute alone, then all of them together, then a run that
    // names no font or size (it keeps the font of the run before it).
    {"attributes_ascii", 65001,
     [] {
       Colours();
       WriteText(0, 0, 0, 0, 0, 0, 0, 1000, 1000, 8000, 900, nullptr, "Plain ");
       EXPECT_EQ(WriteTextRun(0, 1, 0, 0, 0, nullptr, "Bold "), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 1, 0, 0, nullptr, "Italic "), 0);
       EXPECT_EQ(WriteTextRun(1, 0, 0, 0, 0, nullptr, "Under "), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 0, 18, 0, nullptr, "Big "), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 0, 0, 1, nullptr, "Red "), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 0, 0, 0, "Courier New", "Mono "), 0);
       EXPECT_EQ(WriteTextRun(1, 1, 1, 7, 2, "Arial", "All {of} \\them\\ "), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 0, 0, 0, nullptr, "tail"), 0);
     }},
    // A box that starts in ASCII and gets its first character beyond it
    // from a later run: every character of every run is then \uN.
    {"later_run_beyond_ascii", 65001,
     [] {
       Colours();
       WriteText(0, 1, 0, 2, 14, 1, 0, 1000, 1000, 8000, 900, "Arial", "Total: ");
       EXPECT_EQ(WriteTextRun(0, 0, 0, 14, 0, nullptr, "1 234,00 "), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 1, 10, 2, "Courier New", "\xE2\x82\xAC \xD0\xA1\xD1\x87\xD1\x91\xD1\x82\n\xF0\x9F\x98\x80"), 0);
     }},
    // The scripts mix, a number in each: a box of each of Greek, Cyrillic,
    // Chinese, Japanese, Polish and German alone; a box whose runs are
    // each of them in turn, with a line feed, a tab and RTF's own
    // characters among them; and a box longer than those whose room is a
    // bound, whose room is counted.
    {"scripts", 65001,
     [] {
       Colours();
       const char *const texts[] = {"\xCE\x9A\xCE\xBF\xCF\x85\xCF\x84\xCE\xAF 1 \xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC",
                                    "\xD0\xAF\xD1\x89\xD0\xB8\xD0\xBA 22 \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                                    "\xE7\x9B\x92\xE5\xAD\x90 333 \xE4\xBD\xA0\xE5\xA5\xBD",
                                    "\xE7\xAE\xB1 4444 \xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF",
                                    "Pude\xC5\x82ko 55555 za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85",
                                    "K\xC3\xA4stchen 666666 Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln"};
       std::int32_t top = 1000;
       for (const char *text : texts) {
         WriteText(0, 0, 0, 0, 12, 1, 0, 1000, top, 8000, 400, "Arial", text);
         top += 500;
       }
       WriteText(0, 1, 0, 2, 12, 2, 0, 1000, top, 8000, 900, "Arial", texts[0]);
       EXPECT_EQ(WriteTextRun(0, 0, 1, 10, 1, "Times New Roman", texts[1]), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 0, 10, 0, "SimSun", "\n"), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 0, 10, 0, nullptr, texts[2]), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 0, 10, 0, "MS Gothic", texts[3]), 0);
       EXPECT_EQ(WriteTextRun(1, 0, 0, 10, 0, "Arial", "\t{7}\\ "), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 0, 10, 2, nullptr, texts[4]), 0);
       EXPECT_EQ(WriteTextRun(0, 1, 1, 10, 0, nullptr, texts[5]), 0);
       std::string longer;
       for (int i = 0; i < 20; ++i) longer += texts[i % 6];
       EXPECT_GT(longer.size(), BoundedText);
       WriteText(0, 0, 0, 1, 10, 0, 0, 1000, top + 1000, 8000, 4000, "Arial", longer.c_str());
     }},
    // A code-page host: its bytes from 0x80 up, and its own RTF.
    {"code_page", 1251,
     [] {
       Colours();
       WriteText(1, 0, 0, 0, 12, 0, 0, 1000, 1000, 8000, 900, "Arial", "\xD1\xF7\xB8\xF2 ");
       EXPECT_EQ(WriteTextRun(0, 1, 0, 12, 1, "Times New Roman", "\xE8\xF2\xEE\xE3\xEE "), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 0, 12, 0, nullptr, "Total: \\b 1 234,00\\b0  \xF0\xF3\xE1."), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 1, 0, 0, nullptr, "plain ASCII"), 0);
     }},
    // The classic format copies a code-page host's ASCII-only runs as
    // they are.
    {"code_page_ascii", 1251,
     [] {
       WriteText(0, 0, 0, 0, 0, 0, 0, 1000, 1000, 8000, 900, "Arial", "One ");
       EXPECT_EQ(WriteTextRun(0, 1, 0, 0, 0, nullptr, "\\i two\\i0 "), 0);
     }},
    // Right to left: a box whose first strong character is Hebrew, with a
    // Latin run in it; a Latin box with an Arabic run; a box of digits
    // and a Hebrew run (the digits are no strong character).
    {"right_to_left", 65001,
     [] {
       WriteText(0, 0, 0, 1, 14, 0, 0, 1000, 1000, 8000, 900, "Noto Sans Hebrew",
                 "\xD7\x94\xD7\x90\xD7\x9D \xD7\x96\xD7\x94 \xD7\xA2\xD7\x95\xD7\x91\xD7\x93?");
       EXPECT_EQ(WriteTextRun(0, 1, 0, 14, 0, "Arial", " (OK)"), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 0, 14, 0, nullptr, " !"), 0);
       WriteText(0, 0, 0, 0, 14, 0, 0, 1000, 2000, 8000, 900, "Arial", "Name: ");
       EXPECT_EQ(WriteTextRun(0, 0, 0, 14, 0, "Noto Sans Arabic", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85"), 0);
       WriteText(0, 0, 0, 2, 0, 0, 0, 1000, 3000, 8000, 900, nullptr, "12 ");
       EXPECT_EQ(WriteTextRun(0, 0, 0, 0, 0, nullptr, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"), 0);
     }},
    // The same in a code page of Hebrew: its bytes, and its control words,
    // which are no text.
    {"right_to_left_code_page", 1255,
     [] {
       WriteText(0, 0, 0, 1, 14, 0, 0, 1000, 1000, 8000, 900, "Arial", "\\b\\i0 \\'e4\xE0\xED?");
       EXPECT_EQ(WriteTextRun(0, 0, 0, 14, 0, nullptr, " abc"), 0);
     }},
    // Links: each scheme in any case, a target with every character that
    // could end the quotes, the field or its group, and characters beyond
    // ASCII; a link as the box's last run and between two runs.
    {"links", 65001,
     [] {
       Colours();
       WriteText(0, 0, 0, 0, 12, 0, 0, 1000, 1000, 8000, 900, "Arial", "Pay: ");
       EXPECT_EQ(WriteLinkRun(1, 0, 0, 12, 2, nullptr, "now", "https://example.com/pay?x=1&y=2"), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 0, 12, 0, nullptr, " or "), 0);
       EXPECT_EQ(WriteLinkRun(1, 1, 0, 12, 2, nullptr, "mail", "MAILTO:billing@example.com"), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 0, 12, 0, nullptr, ", "), 0);
       EXPECT_EQ(WriteLinkRun(0, 0, 1, 10, 1, "Courier New", "caf\xC3\xA9 \"}{\\",
                              "Http://example.com/a\"b\\c{d}e f\t%41?n=caf\xC3\xA9\"}}}{\\par"),
                 0);
       WriteText(0, 0, 0, 0, 0, 0, 0, 1000, 2000, 8000, 900, nullptr, "See ");
       EXPECT_EQ(WriteLinkRun(1, 0, 0, 0, 2, nullptr, "the site", "http://example.com/"), 0);
     }},
    // A code-page host's link: its target's bytes beyond ASCII are its
    // characters' UTF-8, percent-encoded.
    {"links_code_page", 1251,
     [] {
       WriteText(0, 0, 0, 0, 0, 0, 0, 1000, 1000, 8000, 900, nullptr, "\xD1\xF7\xB8\xF2: ");
       EXPECT_EQ(WriteLinkRun(1, 0, 0, 0, 0, nullptr, "\xEE\xEF\xEB\xE0\xF2\xE0", "https://example.com/\xF1\xF7\xB8\xF2"), 0);
     }},
    // An opened document: its old text stays, the box and its runs are
    // added at its end.
    {"opened", 65001,
     [] {
       WriteText(0, 0, 0, 0, 12, 0, 0, 1000, 1000, 8000, 900, "Arial", "Added ");
       EXPECT_EQ(WriteTextRun(0, 1, 0, 12, 1, nullptr, "bold "), 0);
       EXPECT_EQ(WriteLinkRun(1, 0, 0, 12, 0, nullptr, "link", "https://example.com/"), 0);
       EXPECT_EQ(WriteTextRun(0, 0, 0, 12, 0, nullptr, " \xC3\xA9"), 0);
     },
     OldDocument},
};

class Runs : public ::testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override {
    Doc = TDocument{};
    Next = TSettings{};
  }
  void TearDown() override {
    Doc = TDocument{};
    Next = TSettings{};
  }
};

TEST_P(Runs, WriteTheExpectedDocumentInEachFormat) {
  const RunCase &c = GetParam();
  for (std::int32_t format : {0, 1}) {
    SCOPED_TRACE(format == 1 ? "standard" : "classic");
    ScratchDirectory dir;
    SetOutputFormat(format);
    SetTextEncoding(c.encoding);
    if (c.opened) {
      WriteFile("doc.rtf", c.opened);
      Open("doc.rtf", 0, 0, 0, 0, 0);
    } else {
      Create("doc.rtf", 1134, 1134, 1134, 1134);
    }
    c.content();
    Save();
    std::string name = std::string("runs/") + c.name + (format == 1 ? "_standard" : "_classic") + ".rtf";
    EXPECT_TRUE(SameAsExpected(ReadFile("doc.rtf"), name));
  }
  SetOutputFormat(0);
  SetTextEncoding(1251);
}

INSTANTIATE_TEST_SUITE_P(Documents, Runs, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.name); });

// What is refused returns -1 and adds nothing: a run with no text box as
// the last item (none yet, another item after it, a page break, after
// Save), and a link whose target has no scheme that readers follow safely.
TEST(RunsRefused, ReturnMinusOneAndAddNothing) {
  struct Refused {
    const char *what;
    std::function<void()> before;  // what makes the last item
  };
  const Refused refused[] = {
      {"no item yet", [] {}},
      {"a rectangle after the box",
       [] {
         WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, nullptr, "box");
         WriteRect(0, 0, 10, 10, 0, 0, 0);
       }},
      {"a page break after the box",
       [] {
         WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, nullptr, "box");
         WritePage();
       }},
      {"a line after the box",
       [] {
         WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, nullptr, "box");
         WriteVertLine(0, 0, 10, 0, 0);
       }},
      {"a picture after the box",
       [] {
         WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, nullptr, "box");
         WriteImage(0, 0, 10, 10, "picture.png", 2);
       }},
  };
  // Each call is refused after `before` in one document; the other
  // document has `before` alone: the two are the same bytes.
  auto same = [](const std::function<void()> &before, const std::function<std::int32_t()> &call) {
    Create("with.rtf", 0, 0, 0, 0);
    before();
    EXPECT_EQ(call(), -1);
    Save();
    Create("without.rtf", 0, 0, 0, 0);
    before();
    Save();
    EXPECT_EQ(ReadFile("with.rtf"), ReadFile("without.rtf"));
  };
  const char *targets[] = {"javascript:alert(1)", "JavaScript:alert(1)", "ftp://example.com/", "file:///etc/passwd",
                           "data:text/html,x", "example.com", " https://example.com/", "http", "https//x", "",
                           nullptr, "\x01http://x", "mailto", "vbscript:x", "http\x1a//x"};
  for (std::int32_t format : {0, 1}) {
    SCOPED_TRACE(format == 1 ? "standard" : "classic");
    Doc = TDocument{};
    Next = TSettings{};
    SetOutputFormat(format);
    ScratchDirectory dir;
    WriteFile("picture.png", "png");
    for (const Refused &r : refused) {
      SCOPED_TRACE(r.what);
      same(r.before, [] { return WriteTextRun(0, 1, 0, 0, 0, "Arial", "x"); });
      same(r.before, [] { return WriteLinkRun(0, 1, 0, 0, 0, "Arial", "x", "https://example.com/"); });
    }
    for (const char *target : targets) {
      SCOPED_TRACE(target ? target : "null");
      same([] { WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, nullptr, "box"); },
           [target] { return WriteLinkRun(0, 0, 0, 0, 0, "Arial", "x", target); });
    }
    // After Save no document is active: nothing to add to.
    Create("saved.rtf", 0, 0, 0, 0);
    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, nullptr, "box");
    Save();
    EXPECT_EQ(WriteTextRun(0, 1, 0, 0, 0, nullptr, "x"), -1);
    EXPECT_EQ(WriteLinkRun(0, 1, 0, 0, 0, nullptr, "x", "http://x"), -1);
  }
  SetOutputFormat(0);
  Doc = TDocument{};
  Next = TSettings{};
}

// A box after items that went to the spool, and a box that its runs make
// larger than the item buffer: the box stays in the buffer, whole, and
// stands once at the end, as in a document of the box alone (its shape
// numbers after the items').
TEST(RunsSpooled, StayInTheBufferAfterTheItemsWentToTheSpool) {
  const std::string big(100000, 'a');  // fifteen runs of it pass the 1 MiB buffer
  for (std::int32_t format : {0, 1}) {
    SCOPED_TRACE(format == 1 ? "standard" : "classic");
    auto box = [&] {
      WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, nullptr, "box ");
      for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(WriteTextRun(0, i % 2, 0, 0, 0, nullptr, (big + " \xC3\xA9 ").c_str()), 0);
        ASSERT_LE(Doc.Items.Size - Doc.LastBox.Start, Doc.Items.Used) << "the box is in the buffer";
      }
      ASSERT_EQ(WriteLinkRun(0, 1, 0, 0, 0, nullptr, "link", "https://example.com/"), 0);
    };
    Doc = TDocument{};
    Next = TSettings{};
    SetOutputFormat(format);
    SetTextEncoding(65001);
    ScratchDirectory dir;
    Create("alone.rtf", 0, 0, 0, 0);
    box();
    Save();
    std::string alone = ReadFile("alone.rtf");
    Create("after.rtf", 0, 0, 0, 0);
    const int rectangles = 20000;  // well over the 1 MiB buffer
    for (int i = 0; i < rectangles; ++i) WriteRect(0, 0, 10, 10, 0, 0, 0);
    EXPECT_GT(Doc.Items.Spooled, 0u) << "the rectangles went to the spool";
    box();
    Save();
    std::string after = ReadFile("after.rtf");
    // The box's line, from the document of it alone, with its shape
    // numbers after the rectangles'.
    std::size_t start = alone.find(format == 1 ? "{\\uc0{\\shp" : "{\\shp");
    ASSERT_NE(start, std::string::npos);
    std::string line = alone.substr(start, alone.find("\r\n", start) + 2 - start);
    EXPECT_GT(line.size(), std::size_t{1} << 20);
    if (format == 1) {
      std::string numbers = "\\shpz" + std::to_string(rectangles + 1) + "\\shplid" + std::to_string(rectangles + 1);
      line.replace(line.find("\\shpz1\\shplid1"), std::string("\\shpz1\\shplid1").size(), numbers);
    }
    ASSERT_GE(after.size(), line.size() + 3);
    EXPECT_TRUE(after.compare(after.size() - line.size() - 3, std::string::npos, line + "}\r\n") == 0);
    EXPECT_EQ(after.find("box "), after.rfind("box ")) << "the box stands once";
    std::size_t shapes = 0;
    for (std::size_t at = after.find("{\\shp{"); at != std::string::npos; at = after.find("{\\shp{", at + 1)) ++shapes;
    EXPECT_EQ(shapes, static_cast<std::size_t>(rectangles + 1));
  }
  SetOutputFormat(0);
  SetTextEncoding(1251);
  Doc = TDocument{};
  Next = TSettings{};
}

// A link's target: the schemes taken in any case, every byte that could end
// the quotes, the field or its group percent-encoded, a code page's
// characters as their UTF-8; nothing for any other scheme.
TEST(LinkTargets, AreEncodedAndOnlyOfSafeSchemes) {
  struct Case {
    const char *url;
    std::uint16_t encoding;
    const char *target;  // null: refused
  } cases[] = {
      {"https://example.com/a?b=1&c=%41#d", Utf8, "https://example.com/a?b=1&c=%41#d"},
      {"HTTP://x/", Utf8, "HTTP://x/"},
      {"mailto:a@b.c?subject=Hi there", Utf8, "mailto:a@b.c?subject=Hi%20there"},
      {"https://x/\"\\{}", Utf8, "https://x/%22%5C%7B%7D"},
      {"https://x/\t\r\n\x7f", Utf8, "https://x/%09%0D%0A%7F"},
      {"https://x/caf\xC3\xA9", Utf8, "https://x/caf%C3%A9"},
      {"https://x/\xF1\xF7\xB8\xF2", 1251, "https://x/%D1%81%D1%87%D1%91%D1%82"},
      {"javascript:alert(1)", Utf8, nullptr},
      {"https//x", Utf8, nullptr},
      {"\thttps://x", Utf8, nullptr},
      {"http\x1a//x", Utf8, nullptr},
      {"mailto", Utf8, nullptr},
      {"", Utf8, nullptr},
  };
  for (const Case &c : cases) {
    std::optional<std::string> got = LinkTarget(c.url, c.encoding);
    if (c.target == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.url;
    } else {
      EXPECT_EQ(got.value_or("(refused)"), c.target) << c.url;
    }
  }
}

// A text's first strong character: letters of either direction; digits,
// spaces and punctuation are none; a code page's RTF control words are no
// text, its \'hh a character of the code page.
TEST(Directions, AreThoseOfTheFirstStrongCharacter) {
  struct Case {
    const char *text;
    std::uint16_t host;
    TDirection direction;
  } cases[] = {
      {"", Utf8, TDirection::None},
      {"12, 3.4 ?!", Utf8, TDirection::None},
      {"Hello \xD7\xA9", Utf8, TDirection::LeftToRight},
      {"12 \xD7\xA9\xD7\x9C", Utf8, TDirection::RightToLeft},
      {"\xD8\xB3 abc", Utf8, TDirection::RightToLeft},
      {"\xC3\xA9", Utf8, TDirection::LeftToRight},
      {"\xE4\xB8\xAD", Utf8, TDirection::LeftToRight},
      {"\xE2\x82\xAC 5", Utf8, TDirection::None},
      {"\\b\\fs24 \xE0", 1255, TDirection::RightToLeft},
      {"\\b \\'e0 x", 1255, TDirection::RightToLeft},
      {"{\\i} \\'e0", 1252, TDirection::LeftToRight},
      {"\\par\\tab 1", 1251, TDirection::None},
  };
  for (const Case &c : cases) EXPECT_EQ(FirstStrongDirection(c.text, c.host), c.direction) << c.text;
}

}  // namespace
}  // namespace vandrix::test
