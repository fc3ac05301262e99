// Bad input at the exports: null and very long strings, every 32-bit
// extreme in every numeric argument, names that clash with the library's
// own files, documents started and never saved, odd existing documents.
// Calls that may end the process run in a child process.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ itself, while Clang answers through __has_feature. That query
// sits in a nested #if because a preprocessor without __has_feature would reject the call form,
// even next to a defined() test in the same condition.
#define VANDRIX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANDRIX_TEST_ASAN 1
#endif
#endif
#ifdef VANDRIX_TEST_ASAN
// From the sanitizer runtime: the bytes of the heap in use.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "exports.h"
#include "support/child.h"
#include "support/files.h"
#include "vandrix.h"

namespace vandrix::test {
namespace {

namespace fs = std::filesystem;

// Expected files are compared byte for byte, so the CR LF pairs in these constants count. The
// brace opened here stays open: each expected document that begins with Header has to close it
// with its own "}\r\n".
const std::string Header = "{\\rtf1\\ansicpg1251\r\n";
const std::string NoMargins = "\\margl0\\margr0\\margt0\\margb0\r\n";
// When items are added to this document, they go in before its closing brace. The expected result
// is "{\\rtf1 old\\par\r\n", then Plain, then the items, then "}\r\n". Plain begins with a line
// end of its own, so an empty line stands between old and new.
const std::string Old = "{\\rtf1 old\\par\r\n}\r\n";
// What goes before the new items of an opened document.
const std::string Plain = "\r\n\\pard\\plain\r\n";

// A text box with every option off at 0, 0 of size 10 x 10.
std::string PlainBox(const std::string &keywords, const std::string &text) {
  // The space before the text is written even when there are no keywords, and another stands
  // before \\par. An empty text with no keywords therefore gives two spaces in a row, and the
  // comparison needs both.
  return "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright10\\shpbottom10{\\shptxt{\\sp{\\sn fline}{\\sv 0}}" + keywords +
         " " + text + " \\par}}}";
}

// One row of the tests below. Setup and expected run in the test process, before and after the
// child that runs calls. Because all three are functions, files are made only once the scratch
// directory exists, and an expected text of many megabytes is built only when its own test runs.
struct InputCase {
  const char *what;
  std::function<void()> setup;
  std::function<void()> calls;  // run in a child process
  // For a code other than 0 the test also wants the fatal line for that same code on stderr; for 0
  // it wants stderr empty.
  int exitCode;                 // 0: the calls return
  const char *document;         // the file to look at afterwards
  // Since an empty string stands for a missing file, a case cannot ask for a file that exists with
  // no bytes in it.
  std::function<std::string()> expected;  // its bytes afterwards; empty: it does not exist
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InputCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const InputCase &c, std::ostream *out) { *out << c.what; }

// For cases that need no file beforehand. An empty std::function in its place would throw when the
// test calls setup.
void Nothing() {}

// Longer than Linux allows for a path (4096 bytes) or for one name in it (255). LongName uses
// another letter so that the font name and the text cannot be mistaken for each other in the
// document that holds both.
const std::string Long(100000, 'n');
const std::string LongName(100000, 'F');

class BadInput : public ::testing::TestWithParam<InputCase> {};

// The scratch directory comes first because setup and the calls use relative names. The checks
// stay in the test process: a call that ends the process takes only the child with it, and a
// failed expectation inside the child would not be counted here.
TEST_P(BadInput, BehavesAsTheRulesSay) {
  const InputCase &c = GetParam();
  ScratchDirectory dir;
  c.setup();
  ChildOutcome run = RunInChild([&] {
    // The child starts with a copy of whatever Doc held in the test process, so it is reset before
    // the calls. Otherwise a case that expects no active document would depend on the tests run
    // before it.
    Doc = TRTF{};
    c.calls();
  });
  // An assertion that stops the test, because after a signal run.code holds the signal's number
  // and comparing it with an exit code would mean nothing.
  ASSERT_TRUE(run.exited) << "signal " << run.code;
  EXPECT_EQ(run.code, c.exitCode) << run.stderrText;
  if (c.exitCode == 0) {
    EXPECT_EQ(run.stderrText, "");
  } else {
    EXPECT_TRUE(IsFatalLine(run.stderrText, c.exitCode)) << run.stderrText;
  }
  std::string expected = c.expected();
  if (expected.empty()) {
    EXPECT_FALSE(fs::exists(c.document));
  } else {
    EXPECT_TRUE(SameBytes(ReadFile(c.document), expected));
  }
  // A document may itself bear a scratch file's name; nothing else may.
  std::string own = fs::exists(c.document) && std::string(c.document).rfind(".vandrix-", 0) == 0
                        ? std::string(c.document) + " " : "";
  // The list has a space after the name. For the document .vandrix-00000000.tmp the expected list
  // is ".vandrix-00000000.tmp ", for doc.rtf it is empty. The rfind with position 0 above is a
  // test for the prefix only.
  EXPECT_EQ(ScratchFilesIn(dir.path()), own);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, BadInput,
    ::testing::Values(
        // Null for each string argument.
        InputCase{"null document name for Create", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    // The test does not tell which of the three calls ends the process. It checks
                    // that the code is 3 and that doc.rtf keeps its old bytes, though nothing here
                    // names that file.
                    Create(nullptr, 0, 0, 0, 0);
                    WritePage();
                    Save();
                  },
                  3, "doc.rtf", [] { return std::string(Old); }},
        InputCase{"null document name for Open", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    // Create has already started doc.rtf when Open fails. That the old bytes are
                    // expected afterwards means a failed Open also drops the document in progress;
                    // if it stayed active, Save would replace doc.rtf with a new document holding
                    // one page break.
                    Open(nullptr, 0, 0, 0, 0, 1);
                    WritePage();
                    Save();  // no document is active
                  },
                  0, "doc.rtf", [] { return std::string(Old); }},
        InputCase{"null font name and null text", Nothing,
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    // A null text counts as an empty one and a null font name as no font: the
                    // first two boxes get no \\f keyword and add nothing to the font table. Arial,
                    // first named by the third call, is therefore font 0.
                    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, nullptr, nullptr);
                    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, nullptr, "text");
                    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, "Arial", nullptr);
                    Save();
                  },
                  0, "doc.rtf", [] { return std::string(Header + "{\\fonttbl\r\n{\\f0 Arial}\r\n}\r\n" + NoMargins + PlainBox("", "") + "\r\n" +
                      PlainBox("", "text") + "\r\n" + PlainBox("\\f0", "") + "\r\n}\r\n"); }},
        InputCase{"null picture path", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    WriteImage(0, 0, 10, 10, nullptr, 2);
                    Save();
                  },
                  3, "doc.rtf", [] { return std::string(Old); }},
        InputCase{"empty document name for Open", Nothing,
                  [] {
                    // The empty expected string makes the test check that no doc.rtf appears. The
                    // child must also return with code 0 and write nothing to stderr.
                    Open("", 0, 0, 0, 0, 1);
                    Save();
                  },
                  0, "doc.rtf", [] { return std::string(""); }},
        // 100,000 characters in each string argument.
        InputCase{"long document name for Create", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create(Long.c_str(), 0, 0, 0, 0);
                    WritePage();
                    Save();
                  },
                  206, "doc.rtf", [] { return std::string(Old); }},
        InputCase{"long document name for Open", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    Open(Long.c_str(), 0, 0, 0, 0, 1);
                    Save();
                  },
                  0, "doc.rtf", [] { return std::string(Old); }},
        InputCase{"long picture path", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    WriteImage(0, 0, 10, 10, Long.c_str(), 2);
                    Save();
                  },
                  206, "doc.rtf", [] { return std::string(Old); }},
        InputCase{"long font name and text, saved, opened and saved again", Nothing,
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, LongName.c_str(), Long.c_str());
                    Save();
                    // The last argument 0 asks for no new page, so the second box follows Plain
                    // directly. The cases that pass 1 expect a \\page there, without any call of
                    // WritePage.
                    Open("doc.rtf", 0, 0, 0, 0, 0);
                    // The imported font is found by its name: no second entry.
                    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, LongName.c_str(), "again");
                    Save();
                  },
                  0, "doc.rtf", [] { return std::string(Header + "{\\fonttbl\r\n{\\f0 " + LongName + "}\r\n}\r\n" + NoMargins +
                      PlainBox("\\f0", Long) + "\r\n" + Plain + PlainBox("\\f0", "again") + "\r\n}\r\n"); }},
        // Names of the library's own files.
        InputCase{"document named like a scratch file", Nothing,
                  [] {
                    Create(".vandrix-00000000.tmp", 0, 0, 0, 0);
                    WritePage();
                    Save();
                    Open(".vandrix-00000000.tmp", 0, 0, 0, 0, 1);
                    Save();
                  },
                  0, ".vandrix-00000000.tmp", [] { return Header + NoMargins + "\\page\r\n" + Plain + "\\page\r\n}\r\n"; }},
        InputCase{"opened document named tmp.dat", [] { WriteFile("tmp.dat", Old); },
                  [] {
                    Open("tmp.dat", 0, 0, 0, 0, 1);
                    Save();
                  },
                  0, "tmp.dat", [] { return "{\\rtf1 old\\par\r\n" + Plain + "\\page\r\n}\r\n"; }},
        // Save twice: the second one touches no file, not even a removed one.
        InputCase{"Save twice", Nothing,
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    WritePage();
                    Save();
                    Open("doc.rtf", 0, 0, 0, 0, 0);
                    WritePage();
                    Save();
                    // The third Save runs while no doc.rtf exists. If it tried to work on that
                    // file again and failed, the child's exit code or its stderr would show it.
                    // The name is put back because the test reads doc.rtf afterwards.
                    fs::rename("doc.rtf", "kept.rtf");
                    Save();
                    fs::rename("kept.rtf", "doc.rtf");
                  },
                  0, "doc.rtf", [] { return Header + NoMargins + "\\page\r\n" + Plain + "\\page\r\n}\r\n"; }}),
    [](const auto &info) {
      std::string name;
      // GoogleTest accepts only letters, digits and underscores here, so "Save twice" becomes
      // Save_twice. Two descriptions in a suite must differ in more than their punctuation, since
      // duplicate names are refused. The cast is needed because isalnum is undefined for negative
      // char values.
      for (const char *p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// Odd existing documents, opened, given a font and a colour, and saved.
const std::string Box = PlainBox("\\f0\\cf1", "x");
const std::string Fonts = "{\\fonttbl\r\n{\\f0 Arial}\r\n}\r\n";
// The semicolon right after \\colortbl closes an empty entry 0, the automatic colour. The first
// real colour is thus number 1, which is why Box refers to it as \\cf1 while the first font is
// \\f0.
const std::string Colours = "{\\colortbl;\r\n\\red1\\green2\\blue3;\r\n}\r\n";

// The colour number 1 is passed as a constant, not taken from GetColorID, so it fits only
// documents that had no colour before. For a file that Open turns down, the three calls after it
// must do nothing and stay silent.
void AddToOpened(const char *name) {
  Open(name, 0, 0, 0, 0, 0);
  GetColorID(1, 2, 3);
  WriteText(0, 0, 0, 0, 0, 1, 0, 0, 0, 10, 10, "Arial", "x");
  Save();
}

// A document of `lines` lines with groups but neither table.
void WriteLargeDocument(const char *name, int lines) {
  // Binary mode keeps the line ends as written. A line is 38 bytes, so 1,400,000 of them make 53.2
  // million bytes. The loop that builds the expected text repeats the same literal, and the two
  // must be changed together. The stream closes the file on return, before the child opens it.
  std::ofstream out(name, std::ios::binary);
  out << "{\\rtf1\\ansi\r\n";
  for (int i = 0; i < lines; ++i) out << "{\\b word} plain text of the line\\par\r\n";
  out << "}\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    OddDocuments, BadInput,
    ::testing::Values(
        // A file that is not RTF is not opened: Save writes nothing into it.
        InputCase{"plain text", [] { WriteFile("doc.rtf", "plain text\r\n"); }, [] { AddToOpened("doc.rtf"); }, 0,
                  "doc.rtf", [] { return std::string("plain text\r\n"); }},
        InputCase{"only an opening brace", [] { WriteFile("doc.rtf", "{"); }, [] { AddToOpened("doc.rtf"); }, 0,
                  "doc.rtf", [] { return std::string("{"); }},
        // Both tables go before the first group after the opening brace.
        InputCase{"50 MB without a table", [] { WriteLargeDocument("doc.rtf", 1400000); },
                  [] { AddToOpened("doc.rtf"); }, 0, "doc.rtf", [] {
                    std::string lines;
                    for (int i = 0; i < 1400000; ++i) lines += "{\\b word} plain text of the line\\par\r\n";
                    return "{\\rtf1\\ansi\r\n" + Fonts + Colours + lines + Plain + Box + "\r\n}\r\n";
                  }}),
    [](const auto &info) {
      std::string name;
      for (const char *p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });


// Every 32-bit extreme in every numeric argument of every export, one
// argument at a time, the others at ordinary values. Each call is followed
// by Save; the document must be what the rules make of the values: 16-bit
// arguments keep their low 16 bits, sums and the doubled font size wrap
// around in 32 bits, 16-bit picture edges add up without wrapping.
const std::int32_t Extremes[] = {INT32_MIN, INT32_MIN + 1, -65537, -65536, -1, 0, 1, 65535, 65536, 65537, INT32_MAX - 1, INT32_MAX};

using Args = std::vector<std::int32_t>;

std::string D(std::int64_t v) { return std::to_string(v); }
// Conversion to an unsigned 16-bit type is modulo 65536: -65537 becomes 65535, 65536 becomes 0 and
// 65537 becomes 1. So 65536 turns a flag off, and 65537 as alignment means the same as 1.
std::int64_t U16(std::int32_t v) { return static_cast<std::uint16_t>(v); }
// The sum is made on unsigned values because signed overflow is undefined in C++. INT32_MAX + 10
// gives -2147483639, and INT32_MIN doubled gives 0.
std::int64_t Sum32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Leaves two groups open, \\shp and \\shpinst. Whoever adds to it closes these as well as its own,
// hence three braces after a \\shptxt group and five after a picture, which opens three groups
// more.
std::string Edges(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  return "{\\shp{\\*\\shpinst\\shpleft" + D(left) + "\\shptop" + D(top) + "\\shpright" + D(right) + "\\shpbottom" + D(bottom);
}

std::string Property(const char *name, std::int64_t value) {
  return std::string("{\\sp{\\sn ") + name + "}{\\sv " + D(value) + "}}";
}

// The arguments are numbered as in WriteText, without the two strings. Flags and alignment are
// judged by their low 16 bits, but size, colour and fill by all 32: 65536 writes no \\b, yet it
// does write \\cf65536. The size is tested before it is doubled, so INT32_MIN still writes \\fs0.
std::string TextBoxLine(const Args &a) {
  std::string line = Edges(a[7], a[8], Sum32(a[7], a[9]), Sum32(a[8], a[10])) + "{\\shptxt";
  if (a[6] != 0) line += Property("fillColor", a[6]);
  line += "{\\sp{\\sn fline}{\\sv 0}}";
  if (U16(a[3]) == 1) line += "\\qr";
  if (U16(a[3]) == 2) line += "\\qc";
  if (U16(a[0]) != 0) line += "\\ul";
  if (U16(a[1]) != 0) line += "\\b";
  if (U16(a[2]) != 0) line += "\\i";
  if (a[4] != 0) line += "\\fs" + D(Sum32(a[4], a[4]));
  if (a[5] != 0) line += "\\cf" + D(a[5]);
  return line + " t \\par}}}";
}

// Serves the two line exports too, with a height or width of 0 and the fill 16777215, which is 255
// in each of the three colour bytes. The fill and line colours are written even when 0; only a
// line width of 0 is left out.
std::string RectLine(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h, std::int32_t line,
                     std::int32_t fill, std::int32_t width) {
  std::string text = Edges(l, t, Sum32(l, w), Sum32(t, h)) + "{\\shptxt" + Property("fillColor", fill) +
                     Property("lineColor", line);
  if (width != 0) text += Property("lineWidth", width);
  return text + "}}}";
}

// A kind other than 1, 2 or 4 falls to \\wmetafile8, 0 and 65535 among them. The edges are added
// as 64-bit values after the cut to 16 bits: left 1000 and width 65535 give the right edge 66535.
// The digits 00AB are the two bytes of picture.png in hexadecimal.
std::string PictureLine(const Args &a) {
  const char *keyword = U16(a[4]) == 1 ? "\\jpegblip" : U16(a[4]) == 2 ? "\\pngblip" : U16(a[4]) == 4 ? "\\emfblip" : "\\wmetafile8";
  return Edges(U16(a[0]), U16(a[1]), U16(a[0]) + U16(a[2]), U16(a[1]) + U16(a[3])) +
         "{\\sp{\\sn fLine}{\\sv 0}}{\\sp{\\sn fillType}{\\sv 3}}{\\sp{\\sn fillBlip}{\\sv {\\pict" + keyword +
         "\r\n00AB}}}}}";
}

std::string NewDocument(const std::string &lines) { return Header + NoMargins + lines + "}\r\n"; }

// The size of ordinary sets how many arguments are tried, and its order is that of the export's
// numeric arguments. Strings are not counted, so argument 1 of Create in a failure message is the
// first margin, not the document name.
struct Export {
  const char *name;
  Args ordinary;
  std::function<std::int64_t(const Args &)> call;  // between Create and Save
  std::function<std::string(const Args &)> document;
  std::function<std::int64_t(const Args &)> result;  // null: the result has no meaning
};

const std::string OpenedBefore = "{\\rtf1 x\r\n}\r\n";

const Export Exports[] = {
    {"WriteText", {0, 0, 0, 0, 0, 0, 0, 1000, 1000, 10, 10},
     [](const Args &a) -> std::int64_t {
       return WriteText(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], nullptr, "t");
     },
     [](const Args &a) { return NewDocument(TextBoxLine(a) + "\r\n"); }, [](const Args &) -> std::int64_t { return 0; }},
    {"WriteRect", {1000, 1000, 10, 10, 0, 0, 0},
     [](const Args &a) -> std::int64_t { return WriteRect(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); },
     [](const Args &a) { return NewDocument(RectLine(a[0], a[1], a[2], a[3], a[4], a[5], a[6]) + "\r\n"); }, nullptr},
    {"WriteHorizLine", {1000, 1000, 10, 0, 0},
     [](const Args &a) -> std::int64_t { return WriteHorizLine(a[0], a[1], a[2], a[3], a[4]); },
     [](const Args &a) { return NewDocument(RectLine(a[0], a[1], a[2], 0, a[3], 16777215, a[4]) + "\r\n"); }, nullptr},
    {"WriteVertLine", {1000, 1000, 10, 0, 0},
     [](const Args &a) -> std::int64_t { return WriteVertLine(a[0], a[1], a[2], a[3], a[4]); },
     [](const Args &a) { return NewDocument(RectLine(a[0], a[1], 0, a[2], a[3], 16777215, a[4]) + "\r\n"); }, nullptr},
    {"WriteImage", {1000, 1000, 10, 10, 2},
     [](const Args &a) -> std::int64_t { return WriteImage(a[0], a[1], a[2], a[3], "picture.png", a[4]); },
     [](const Args &a) { return NewDocument(PictureLine(a) + "\r\n"); }, nullptr},
    {"WriteWMF", {0, 0, 0, 0, 0},
     [](const Args &a) -> std::int64_t {
       // The wrapper gives back a 0 of its own to fit the table, and the missing result function
       // keeps it from being compared. Whatever the arguments, the document must come out with no
       // item.
       WriteWMF(a[0], a[1], a[2], a[3], a[4]);
       return 0;
     },
     [](const Args &) { return NewDocument(""); }, nullptr},
    {"GetColorID", {1, 2, 3},
     [](const Args &a) -> std::int64_t { return GetColorID(a[0], a[1], a[2]); },
     [](const Args &a) {
       // Components are written with 16 bits here, so -1 gives \\red65535, while getrgbcolorid
       // below keeps only 8 bits of each: 1, 2, 3 give 1 + 512 + 196608 = 197121 there. The number
       // returned is 1 for any values, because the document has no other colour.
       return Header + "{\\colortbl;\r\n\\red" + D(U16(a[0])) + "\\green" + D(U16(a[1])) + "\\blue" + D(U16(a[2])) +
              ";\r\n}\r\n" + NoMargins + "}\r\n";
     },
     [](const Args &) -> std::int64_t { return 1; }},
    {"getrgbcolorid", {1, 2, 3},
     [](const Args &a) -> std::int64_t { return getrgbcolorid(a[0], a[1], a[2]); },
     [](const Args &) { return NewDocument(""); },
     [](const Args &a) -> std::int64_t { return (a[0] & 255) + 256 * (a[1] & 255) + 65536 * (a[2] & 255); }},
    // Create's margins: the call replaces the test's own Create.
    {"Create", {0, 0, 0, 0},
     [](const Args &a) -> std::int64_t { return Create("doc.rtf", a[0], a[1], a[2], a[3]); },
     [](const Args &a) {
       return Header + "\\margl" + D(U16(a[0])) + "\\margr" + D(U16(a[1])) + "\\margt" + D(U16(a[2])) + "\\margb" +
              D(U16(a[3])) + "\r\n}\r\n";
     },
     nullptr},
    // Open's four unused arguments and its 16-bit new-page flag.
    {"Open", {0, 0, 0, 0, 0},
     [](const Args &a) -> std::int64_t {
       // Written anew for each value, since the Save of the round before may have added a page to
       // it. With flag 65536 the low 16 bits are 0, and the file must come back unchanged, without
       // even the Plain line.
       WriteFile("doc.rtf", OpenedBefore);
       return Open("doc.rtf", a[0], a[1], a[2], a[3], a[4]);
     },
     [](const Args &a) { return "{\\rtf1 x\r\n" + (U16(a[4]) != 0 ? Plain + "\\page\r\n" : "") + "}\r\n"; },
     nullptr},
};

// The ten exports have 53 numeric arguments, which with twelve values makes 636 calls. They run in
// the test process itself, so a value that led to a fatal exit would end the whole run.
TEST(NumericExtremes, EveryArgumentOfEveryExport) {
  ScratchDirectory dir;
  // The length is given because the first byte is zero; built from the literal alone, the string
  // would be empty.
  WriteFile("picture.png", std::string("\x00\xAB", 2));
  int cases = 0;
  for (const Export &e : Exports) {
    for (std::size_t i = 0; i < e.ordinary.size(); ++i) {
      for (std::int32_t value : Extremes) {
        Args args = e.ordinary;
        args[i] = value;
        SCOPED_TRACE(std::string(e.name) + " argument " + std::to_string(i + 1) + " = " + std::to_string(value));
        // A fresh Doc each round keeps colours and items of one value out of the next document.
        // The expected results rely on it, such as colour number 1 for GetColorID.
        Doc = TRTF{};
        Create("doc.rtf", 0, 0, 0, 0);
        std::int64_t result = e.call(args);
        if (e.result) {
          EXPECT_EQ(result, e.result(args));
        }
        Save();
        EXPECT_TRUE(SameBytes(ReadFile("doc.rtf"), e.document(args)));
        ++cases;
      }
    }
  }
  EXPECT_EQ(ScratchFilesIn(dir.path()), "");
  std::printf("%d calls\n", cases);
}

// The same in the standard format, for the exports whose items it writes
// its own way: the first shape of each document is shape 1 at z-order 1.
std::string StandardEdges(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  return Edges(left, top, right, bottom) + "\\shpbxmargin\\shpbymargin\\shpwr3\\shpz1\\shplid1";
}

// Differs from TextBoxLine in more than the edges: the properties stand before \\shptxt, a fill of
// 0 writes fFilled 0 where the other format writes nothing, and no space comes before \\par.
std::string StandardTextBoxLine(const Args &a) {
  std::string line = StandardEdges(a[7], a[8], Sum32(a[7], a[9]), Sum32(a[8], a[10])) + Property("shapeType", 202);
  line += a[6] != 0 ? Property("fillColor", a[6]) : Property("fFilled", 0);
  line += Property("fLine", 0) + "{\\shptxt";
  if (U16(a[3]) == 1) line += "\\qr";
  if (U16(a[3]) == 2) line += "\\qc";
  if (U16(a[0]) != 0) line += "\\ul";
  if (U16(a[1]) != 0) line += "\\b";
  if (U16(a[2]) != 0) line += "\\i";
  if (a[4] != 0) line += "\\fs" + D(Sum32(a[4], a[4]));
  if (a[5] != 0) line += "\\cf" + D(a[5]);
  return line + " t\\par}}}";
}

std::string StandardRectLine(const Args &a) {
  std::string text = StandardEdges(a[0], a[1], Sum32(a[0], a[2]), Sum32(a[1], a[3])) + Property("shapeType", 1) +
                     Property("fillColor", a[5]) + Property("lineColor", a[4]);
  if (a[6] != 0) text += Property("lineWidth", a[6]);
  return text + "}}";
}

// Takes finished edges, so the caller wraps the one sum it needs: a horizontal line has equal top
// and bottom, a vertical one equal left and right. No fill is written, unlike the lines of the
// other format.
std::string StandardLine(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, std::int32_t color,
                         std::int32_t width) {
  std::string text = StandardEdges(l, t, r, b) + Property("shapeType", 20) + Property("lineColor", color);
  if (width != 0) text += Property("lineWidth", width);
  return text + "}}";
}

// The goal sizes are the 16-bit width and height themselves, not edges: width 65537 at left 1000
// gives the right edge 1001 and \\picwgoal1.
std::string StandardPictureLine(const Args &a) {
  const char *keyword = U16(a[4]) == 1 ? "\\jpegblip" : U16(a[4]) == 2 ? "\\pngblip" : U16(a[4]) == 4 ? "\\emfblip" : "\\wmetafile8";
  return StandardEdges(U16(a[0]), U16(a[1]), U16(a[0]) + U16(a[2]), U16(a[1]) + U16(a[3])) + Property("shapeType", 75) +
         Property("fLine", 0) + "{\\sp{\\sn pib}{\\sv {\\pict" + keyword + "\\picwgoal" + D(U16(a[2])) + "\\pichgoal" +
         D(U16(a[3])) + "\r\n00AB}}}}}";
}

std::string NewStandardDocument(const std::string &lines) {
  return "{\\rtf1\\ansi\\ansicpg1251\r\n" + NoMargins + lines + "}\r\n";
}

// Calls are taken from Exports by position, so a row inserted or moved there would pair these
// names with the wrong calls. Exports must also stay above this table, because its functions are
// copied when the table is initialized.
const Export StandardExports[] = {
    {"WriteText", {0, 0, 0, 0, 0, 0, 0, 1000, 1000, 10, 10}, Exports[0].call,
     [](const Args &a) { return NewStandardDocument(StandardTextBoxLine(a) + "\r\n"); }, Exports[0].result},
    {"WriteRect", {1000, 1000, 10, 10, 0, 0, 0}, Exports[1].call,
     [](const Args &a) { return NewStandardDocument(StandardRectLine(a) + "\r\n"); }, nullptr},
    {"WriteHorizLine", {1000, 1000, 10, 0, 0}, Exports[2].call,
     [](const Args &a) { return NewStandardDocument(StandardLine(a[0], a[1], Sum32(a[0], a[2]), a[1], a[3], a[4]) + "\r\n"); },
     nullptr},
    {"WriteVertLine", {1000, 1000, 10, 0, 0}, Exports[3].call,
     [](const Args &a) { return NewStandardDocument(StandardLine(a[0], a[1], a[0], Sum32(a[1], a[2]), a[3], a[4]) + "\r\n"); },
     nullptr},
    {"WriteImage", {1000, 1000, 10, 10, 2}, Exports[4].call,
     [](const Args &a) { return NewStandardDocument(StandardPictureLine(a) + "\r\n"); }, nullptr},
};

TEST(NumericExtremes, EveryArgumentOfEveryShapeExportInTheStandardFormat) {
  ScratchDirectory dir;
  WriteFile("picture.png", std::string("\x00\xAB", 2));
  for (const Export &e : StandardExports) {
    for (std::size_t i = 0; i < e.ordinary.size(); ++i) {
      for (std::int32_t value : Extremes) {
        Args args = e.ordinary;
        args[i] = value;
        SCOPED_TRACE(std::string(e.name) + " argument " + std::to_string(i + 1) + " = " + std::to_string(value));
        Doc = TRTF{};
        // Set again in each round, after the reset and before Create, so that no round relies on a
        // format chosen in an earlier one.
        SetOutputFormat(1);
        Create("doc.rtf", 0, 0, 0, 0);
        std::int64_t result = e.call(args);
        if (e.result) {
          EXPECT_EQ(result, e.result(args));
        }
        Save();
        EXPECT_TRUE(SameBytes(ReadFile("doc.rtf"), e.document(args)));
      }
    }
  }
  // Leaves later tests in this process a fresh Doc instead of the last round's.
  Doc = TRTF{};
  EXPECT_EQ(ScratchFilesIn(dir.path()), "");
}

// The memory of a document discarded by the next Create is released: after
// a first thousand rounds, nine thousand more leave the peak where it was.
// Under AddressSanitizer, whose quarantine keeps freed blocks resident, the
// live heap is measured instead of the resident peak.
long MeasuredKilobytes() {
#ifdef VANDRIX_TEST_ASAN
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives this peak in kilobytes. It does not fall when memory is freed, so equal readings
  // mean that no round in between needed more than was reached before.
  return usage.ru_maxrss;
#endif
}

TEST(DiscardedDocuments, TenThousandCreatesWithoutSaveKeepMemoryFlat) {
  ScratchDirectory dir;
  WriteFile("picture.png", std::string(1000, 'p'));
  ChildOutcome run = RunInChild([] {
    // The peak counts from here, not from the test process before the fork.
    std::ofstream("/proc/self/clear_refs") << "5";
    std::string text(4000, 't');
    // Each round's Create discards the document that the round before filled. The colours and the
    // fifty font names vary, so the rounds do not all store the same values.
    auto round = [&](int i) {
      Create("doc.rtf", 1, 2, 3, 4);
      GetColorID(i & 255, (i >> 8) & 255, 7);
      std::string font = "Font " + std::to_string(i % 50);
      WriteText(0, 1, 0, 0, 12, 1, 0, 0, 0, 100, 100, font.c_str(), text.c_str());
      WriteImage(0, 0, 10, 10, "picture.png", 2);
      WriteRect(0, 0, 10, 10, 0, 0, 1);
      WritePage();
    };
    // These rounds let the allocator reach its steady size before the first reading, so that
    // ordinary start-up growth is not taken for a leak.
    for (int i = 0; i < 1000; ++i) round(i);
    long first = MeasuredKilobytes();
    for (int i = 1000; i < 10000; ++i) round(i);
    long last = MeasuredKilobytes();
    // The measure does see memory that is kept: 32 MiB held on purpose.
    std::vector<char> held(std::size_t{32} << 20, 'h');
    long holding = MeasuredKilobytes();
    // The child's stderr carries the figures back to the test process. Printing one byte of held
    // keeps the block in use past the last reading; the parent reads only the first three numbers.
    std::fprintf(stderr, "%ld %ld %ld %d\n", first, last, holding, held[12345]);
  });
  ASSERT_TRUE(run.exited && run.code == 0) << run.stderrText;
  long first = 0, last = 0, holding = 0;
  ASSERT_EQ(std::sscanf(run.stderrText.c_str(), "%ld %ld %ld", &first, &last, &holding), 3) << run.stderrText;
  std::printf("kilobytes after 1,000 rounds %ld, after 10,000 %ld, holding 32 MiB more %ld\n", first, last, holding);
  // Over 9,000 rounds, 4096 KB allow about 466 bytes a round. Keeping just the 4,000-byte text of
  // each document would add some 35,000 KB and fail clearly.
  EXPECT_LT(last - first, 4096) << "kilobytes after 1,000 rounds: " << first << ", after 10,000: " << last;
  // Guards against a measure that cannot move, which would pass the check above. The block held is
  // 32768 KB, and half of it is enough here, since part may fit into memory already counted in the
  // peak.
  EXPECT_GT(holding - last, 16384) << "the measure did not see 32 MiB held";
}

}  // namespace
}  // namespace vandrix::test
