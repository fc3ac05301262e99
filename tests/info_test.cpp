// The document's properties: SetDocumentInfo's fields and results, the
// \info group of a new document in both formats and both kinds of host
// text, a property replaced and removed, the creation time from the clock,
// and an opened document with and without properties of its own.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdint>
#include <string>
#include <tuple>

#include "exports.h"
#include "platform/platform.h"
#include "support/files.h"
#include "vandrix.h"

namespace vandrix::test {
namespace {

const platform::TLocalTime MadeAt{2026, 12, 31, 10, 5};

class Info : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Doc = TDocument{};
    Next = TSettings{};
  }
  ScratchDirectory dir;
};

// A new document of one text box, its properties set before.
std::string NewDocument(std::int32_t format, std::int32_t encoding) {
  SetOutputFormat(format);
  SetTextEncoding(encoding);
  Next.MadeAt = MadeAt;
  Create("doc.rtf", 1134, 1134, 1134, 1134);
  WriteText(0, 1, 0, 0, 12, GetColorID(200, 0, 0), 0, 1000, 1000, 4000, 800, "Arial", "Total");
  Save();
  return ReadFile("doc.rtf");
}

// An opened document, with a text box added.
std::string OpenedDocument(std::int32_t format, const std::string &old) {
  SetOutputFormat(format);
  WriteFile("old.rtf", old);
  Open("old.rtf", 0, 0, 0, 0, 0);
  WriteText(0, 0, 0, 0, 10, GetColorID(0, 0, 200), 0, 1000, 1000, 4000, 800, "Courier New", "Added");
  Save();
  return ReadFile("old.rtf");
}

TEST_F(Info, FieldsOneToEightAreTakenAndAnyOtherChangesNothing) {
  for (std::int32_t field = 1; field <= 8; ++field) {
    EXPECT_EQ(SetDocumentInfo(field, "x"), 0) << field;
    EXPECT_EQ(Next.Info[static_cast<std::size_t>(field - 1)], "x") << field;
  }
  const TSettings before = Next;
  for (std::int32_t field : {0, 9, -1, 257, 65537, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(SetDocumentInfo(field, "y"), -1) << field;
    EXPECT_EQ(Next.Info, before.Info) << field;
  }
}

// Every field, each character kind: ASCII with the three that RTF escapes,
// letters of several scripts, a character past U+FFFF, control characters,
// and a byte that is not UTF-8.
TEST_F(Info, EveryFieldOfAUtf8HostInTheStandardFormat) {
  const char *values[] = {"Invoice \xE2\x84\x96 7 \xD0\xA1\xD1\x87\xD1\x91\xD1\x82",
                          "Braces {x} and a back\\slash",
                          "\xC3\x9Cn\xC3\xAF \xE4\xB8\xAD\xE6\x96\x87 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
                          "A smile \xF0\x9F\x98\x80",
                          "Tab\there\r\nline",
                          "Bad \xFF byte",
                          "alpha, beta",
                          "The comment"};
  for (std::int32_t field = 1; field <= 8; ++field) SetDocumentInfo(field, values[field - 1]);
  EXPECT_TRUE(SameAsExpected(NewDocument(1, 65001), "info_utf8.rtf"));
}

// A code page host's text is plain text too: its "\" is a character; its
// bytes from 0x80 up are the characters of its code page.
TEST_F(Info, ACodePageHostInTheClassicFormat) {
  SetDocumentInfo(1, "\xD1\xF7\xB8\xF2 \xB9 7");  // "Счёт № 7" in 1251
  SetDocumentInfo(3, "A \\b B {x}");
  SetDocumentInfo(8, "undefined \x98 byte");
  EXPECT_TRUE(SameAsExpected(NewDocument(0, 1251), "info_code_page.rtf"));
}

// The same characters make the same \info from either kind of host.
TEST_F(Info, ACodePageAndUtf8HostWriteTheSameCharactersAlike) {
  SetDocumentInfo(1, "\xD1\xF7\xB8\xF2 \xB9 7");
  const std::string codePage = NewDocument(1, 1251);
  Reset();
  SetDocumentInfo(1, "\xD0\xA1\xD1\x87\xD1\x91\xD1\x82 \xE2\x84\x96 7");
  const std::string utf8 = NewDocument(1, 65001);
  auto info = [](const std::string &doc) { return doc.substr(doc.find("{\\info"), doc.find("\\margl") - doc.find("{\\info")); };
  EXPECT_EQ(info(codePage), "{\\info{\\title \\u1057\\'3f\\u1095\\'3f\\u1105\\'3f\\u1090\\'3f \\u8470\\'3f 7}"
                            "{\\creatim\\yr2026\\mo12\\dy31\\hr10\\min5}}\r\n");
  EXPECT_EQ(info(utf8), info(codePage));
}

// A second call replaces a field; an empty or null text removes it, and
// with every field removed the document is the one of a host that set none.
TEST_F(Info, AFieldReplacedAndRemoved) {
  auto saved = [] {
    Next.MadeAt = MadeAt;
    Create("doc.rtf", 1134, 1134, 1134, 1134);
    Save();
    return ReadFile("doc.rtf");
  };
  const std::string none = saved();
  EXPECT_EQ(none, "{\\rtf1\\ansicpg1251\r\n\\margl1134\\margr1134\\margt1134\\margb1134\r\n}\r\n");
  const std::string creatim = "{\\creatim\\yr2026\\mo12\\dy31\\hr10\\min5}";
  auto with = [&](const std::string &fields) {
    return "{\\rtf1\\ansicpg1251\r\n{\\info" + fields + creatim + "}\r\n\\margl1134\\margr1134\\margt1134\\margb1134\r\n}\r\n";
  };
  SetDocumentInfo(1, "First");
  SetDocumentInfo(3, "Me");
  EXPECT_EQ(saved(), with("{\\title First}{\\author Me}"));
  SetDocumentInfo(1, "Second");
  EXPECT_EQ(saved(), with("{\\title Second}{\\author Me}"));
  SetDocumentInfo(1, "");
  EXPECT_EQ(saved(), with("{\\author Me}"));
  SetDocumentInfo(3, nullptr);
  EXPECT_EQ(saved(), none);
}

// Without a time set, \creatim is the clock's local time at Create.
TEST_F(Info, TheCreationTimeIsTheClocksAtCreate) {
  SetDocumentInfo(1, "T");
  auto key = [](const platform::TLocalTime &t) { return std::tuple(t.Year, t.Month, t.Day, t.Hour, t.Minute); };
  platform::TLocalTime before = platform::LocalTime();
  Create("doc.rtf", 0, 0, 0, 0);
  platform::TLocalTime after = platform::LocalTime();
  Save();
  const std::string doc = ReadFile("doc.rtf");
  std::size_t at = doc.find("{\\creatim\\yr");
  ASSERT_NE(at, std::string::npos) << doc;
  platform::TLocalTime made;
  char end[4] = {};
  ASSERT_EQ(std::sscanf(doc.c_str() + at, "{\\creatim\\yr%d\\mo%d\\dy%d\\hr%d\\min%d%3c", &made.Year, &made.Month,
                        &made.Day, &made.Hour, &made.Minute, end),
            6)
      << doc;
  EXPECT_STREQ(end, "}}\r");
  EXPECT_LE(key(before), key(made));
  EXPECT_LE(key(made), key(after));
  EXPECT_GE(before.Year, 2024);
}

// An opened document that has properties keeps them, and nothing of the
// host's goes in: its Save is the one of a host that set none.
TEST_F(Info, AnOpenedDocumentKeepsItsOwnProperties) {
  const std::string old =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\r\n{\\info{\\title Old title}{\\author Old}}\r\nold text\\par\r\n}\r\n";
  for (std::int32_t format : {0, 1}) {
    const std::string plain = OpenedDocument(format, old);
    Reset();
    SetDocumentInfo(1, "New title");
    SetDocumentInfo(7, "words");
    const std::string saved = OpenedDocument(format, old);
    EXPECT_TRUE(SameBytes(saved, plain)) << format;
    EXPECT_EQ(saved.find("New title"), std::string::npos);
    EXPECT_TRUE(SameAsExpected(saved, format == 0 ? "info_opened_own.rtf" : "standard_info_opened_own.rtf"));
    Reset();
  }
}

// One that has none gets the host's, without a \creatim, after its colour
// table; after the colour table the host's colours make; with the tables
// that the host's fonts and colours make, after them; after its font table
// where that follows its colour table.
TEST_F(Info, AnOpenedDocumentWithoutPropertiesGetsTheHosts) {
  struct Case {
    const char *name;
    std::string old;
  } cases[] = {
      {"info_opened_after_colours.rtf",
       "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\r\n{\\colortbl;\\red255\\green0\\blue0;}\r\n\\margl1000 old text\\par\r\n}\r\n"},
      {"info_opened_after_fonts.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\r\n{\\b old} text\\par\r\n}\r\n"},
      {"info_opened_no_tables.rtf", "{\\rtf1\\ansi\r\nold text\\par\r\n}\r\n"},
      {"info_opened_colours_first.rtf",
       "{\\rtf1\\ansi{\\colortbl;\\red0\\green128\\blue0;}{\\fonttbl{\\f0\\fswiss Arial;}}\r\nold text\\par\r\n}\r\n"},
  };
  for (std::int32_t format : {0, 1}) {
    for (const Case &c : cases) {
      SetTextEncoding(65001);
      SetDocumentInfo(1, "Host title \xD0\xA1");
      SetDocumentInfo(3, "Host");
      const std::string saved = OpenedDocument(format, c.old);
      EXPECT_EQ(saved.find("\\creatim"), std::string::npos) << c.name;
      EXPECT_TRUE(SameAsExpected(saved, (format == 0 ? "" : "standard_") + std::string(c.name)));
      Reset();
    }
  }
}

}  // namespace
}  // namespace vandrix::test
