// Bad input at the exports: null and very long strings, every 32-bit
// extreme in every numeric argument, names that clash with the library's
// own files, documents started and never saved, odd existing documents.
// Calls that may end the process run in a child process.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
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

const std::string Old = "{\\rtf1 old\\par\r\n}\r\n";

const std::string Long(100000, 'n');
const std::string LongName(100000, 'F');

// A document of `lines` lines with groups but neither table.
std::string LargeDocumentLines(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += "{\\b word} plain text of the line\\par\r\n";
  return text;
}
const int LargeLines = 1400000;
const std::string &LargeLinesText() {
  static const std::string text = LargeDocumentLines(LargeLines);
  return text;
}

// A document with its long runs, which are the test's own input, each put
// as one short mark, so that its reference file stays small: a run that
// came out longer or shorter stays in place and shows.
std::string Elided(std::string bytes) {
  const std::pair<const std::string *, const char *> runs[] = {
      {&LargeLinesText(), "<the 1400000 lines of the old document>"},
      {&LongName, "<100000 times F>"},
      {&Long, "<100000 times n>"}};
  for (const auto &[run, mark] : runs) {
    for (std::size_t at = bytes.find(*run); at != std::string::npos; at = bytes.find(*run, at + std::strlen(mark))) {
      bytes.replace(at, run->size(), mark);
    }
  }
  return bytes;
}

// What is left of the document a case looks at.
enum class After {
  Absent,      // no such file
  Unchanged,   // the bytes that the case's setup wrote
  AsExpected,  // tests/expected/bad_input/<the case's name>.rtf, with its long runs elided
};

struct InputCase {
  const char *what;
  std::function<void()> setup;
  std::function<void()> calls;  // run in a child process
  int exitCode;                 // 0: the calls return
  const char *document;         // the file to look at afterwards
  After after;
  std::string unchanged = "";   // for After::Unchanged
};

void PrintTo(const InputCase &c, std::ostream *out) { *out << c.what; }

std::string CaseName(const char *what) {
  std::string name;
  for (const char *p = what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

void Nothing() {}

class BadInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(BadInput, BehavesAsTheRulesSay) {
  const InputCase &c = GetParam();
  ScratchDirectory dir;
  c.setup();
  ChildOutcome run = RunInChild([&] {
    Doc = TDocument{};
    Next = TSettings{};
    c.calls();
  });
  ASSERT_TRUE(run.exited) << "signal " << run.code;
  EXPECT_EQ(run.code, c.exitCode) << run.stderrText;
  if (c.exitCode == 0) {
    EXPECT_EQ(run.stderrText, "");
  } else {
    EXPECT_TRUE(IsFatalLine(run.stderrText, c.exitCode)) << run.stderrText;
  }
  switch (c.after) {
    case After::Absent:
      EXPECT_FALSE(fs::exists(c.document));
      break;
    case After::Unchanged:
      EXPECT_TRUE(SameBytes(ReadFile(c.document), c.unchanged));
      break;
    case After::AsExpected: {
      // A large document's old text may be shared with the old file, behind
      // line ends that the reference file has not.
      std::string name = "bad_input/" + CaseName(c.what) + ".rtf";
      std::string saved = Elided(ReadFile(c.document));
      if (fs::exists(fs::path(VANDRIX_EXPECTED_DIR) / name)) saved = WithoutSharingPadding(saved, Expected(name));
      EXPECT_TRUE(SameAsExpected(saved, name));
      break;
    }
  }
  // A document may itself bear a scratch file's name; nothing else may.
  std::string own = fs::exists(c.document) && std::string(c.document).rfind(".vandrix-", 0) == 0
                        ? std::string(c.document) + " " : "";
  EXPECT_EQ(ScratchFilesIn(dir.path()), own);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, BadInput,
    ::testing::Values(
        // Null for each string argument.
        InputCase{"null document name for Create", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create(nullptr, 0, 0, 0, 0);
                    WritePage();
                    Save();
                  },
                  3, "doc.rtf", After::Unchanged, Old},
        InputCase{"null document name for Open", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    Open(nullptr, 0, 0, 0, 0, 1);
                    WritePage();
                    Save();  // no document is active
                  },
                  0, "doc.rtf", After::Unchanged, Old},
        // Three boxes: no font and no text, no font, no text.
        InputCase{"null font name and null text", Nothing,
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, nullptr, nullptr);
                    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, nullptr, "text");
                    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, "Arial", nullptr);
                    Save();
                  },
                  0, "doc.rtf", After::AsExpected},
        InputCase{"null picture path", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    WriteImage(0, 0, 10, 10, nullptr, 2);
                    Save();
                  },
                  3, "doc.rtf", After::Unchanged, Old},
        InputCase{"empty document name for Open", Nothing,
                  [] {
                    Open("", 0, 0, 0, 0, 1);
                    Save();
                  },
                  0, "doc.rtf", After::Absent},
        // 100,000 characters in each string argument.
        InputCase{"long document name for Create", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create(Long.c_str(), 0, 0, 0, 0);
                    WritePage();
                    Save();
                  },
                  206, "doc.rtf", After::Unchanged, Old},
        InputCase{"long document name for Open", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    Open(Long.c_str(), 0, 0, 0, 0, 1);
                    Save();
                  },
                  0, "doc.rtf", After::Unchanged, Old},
        InputCase{"long picture path", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    WriteImage(0, 0, 10, 10, Long.c_str(), 2);
                    Save();
                  },
                  206, "doc.rtf", After::Unchanged, Old},
        // The font and the text whole, and the imported font found by its
        // name: no second entry.
        InputCase{"long font name and text, saved, opened and saved again", Nothing,
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, LongName.c_str(), Long.c_str());
                    Save();
                    Open("doc.rtf", 0, 0, 0, 0, 0);
                    WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, LongName.c_str(), "again");
                    Save();
                  },
                  0, "doc.rtf", After::AsExpected},
        // Names of the library's own files.
        InputCase{"document named like a scratch file", Nothing,
                  [] {
                    Create(".vandrix-00000000.tmp", 0, 0, 0, 0);
                    WritePage();
                    Save();
                    Open(".vandrix-00000000.tmp", 0, 0, 0, 0, 1);
                    Save();
                  },
                  0, ".vandrix-00000000.tmp", After::AsExpected},
        InputCase{"opened document named tmp.dat", [] { WriteFile("tmp.dat", Old); },
                  [] {
                    Open("tmp.dat", 0, 0, 0, 0, 1);
                    Save();
                  },
                  0, "tmp.dat", After::AsExpected},
        // Save twice: the second one touches no file, not even a removed one.
        InputCase{"Save twice", Nothing,
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    WritePage();
                    Save();
                    Open("doc.rtf", 0, 0, 0, 0, 0);
                    WritePage();
                    Save();
                    fs::rename("doc.rtf", "kept.rtf");
                    Save();
                    fs::rename("kept.rtf", "doc.rtf");
                  },
                  0, "doc.rtf", After::AsExpected}),
    [](const auto &info) { return CaseName(info.param.what); });

// Odd existing documents, opened, given a font and a colour, and saved.
void AddToOpened(const char *name) {
  Open(name, 0, 0, 0, 0, 0);
  GetColorID(1, 2, 3);
  WriteText(0, 0, 0, 0, 0, 1, 0, 0, 0, 10, 10, "Arial", "x");
  Save();
}

INSTANTIATE_TEST_SUITE_P(
    OddDocuments, BadInput,
    ::testing::Values(
        // A file that is not RTF is not opened: Save writes nothing into it.
        InputCase{"plain text", [] { WriteFile("doc.rtf", "plain text\r\n"); }, [] { AddToOpened("doc.rtf"); }, 0,
                  "doc.rtf", After::Unchanged, "plain text\r\n"},
        InputCase{"only an opening brace", [] { WriteFile("doc.rtf", "{"); }, [] { AddToOpened("doc.rtf"); }, 0,
                  "doc.rtf", After::Unchanged, "{"},
        // Both tables go before the first group after the opening brace,
        // and the old lines stay whole between them and the new box.
        InputCase{"50 MB without a table",
                  [] { WriteFile("doc.rtf", "{\\rtf1\\ansi\r\n" + LargeLinesText() + "}\r\n"); },
                  [] { AddToOpened("doc.rtf"); }, 0, "doc.rtf", After::AsExpected}),
    [](const auto &info) { return CaseName(info.param.what); });

// Every 32-bit extreme in every numeric argument of every export, one
// argument at a time, the others at ordinary values, in both formats. Each
// call is followed by Save: the result of each call that has one is checked,
// and the whole bytes of every document are compared with the reference file
// of the export and the format in tests/expected/extremes/ (each case a line
// "== argument N = VALUE" and then the document), which was written by the
// library (VANDRIX_WRITE_EXPECTED=1) and read through once: what the RTF
// format makes of each value (16-bit arguments keep their low 16 bits, sums
// and the doubled font size wrap around in 32 bits) is what those files hold.
const std::int32_t Extremes[] = {INT32_MIN, INT32_MIN + 1, -65537, -65536, -1, 0, 1, 65535, 65536, 65537, INT32_MAX - 1, INT32_MAX};

using Args = std::vector<std::int32_t>;

enum Format { Classic = 0, Standard = 1 };
const char *const FormatNames[] = {"classic", "standard"};

struct Export {
  const char *name;
  Args ordinary;
  bool standardToo;  // whether the standard format writes its items its own way
  std::function<std::int64_t(const Args &)> call;    // between Create and Save
  std::function<std::int64_t(const Args &)> result;  // null: the result has no meaning
};

const std::string OpenedBefore = "{\\rtf1 x\r\n}\r\n";

const Export Exports[] = {
    {"WriteText", {0, 0, 0, 0, 0, 0, 0, 1000, 1000, 10, 10}, true,
     [](const Args &a) -> std::int64_t {
       return WriteText(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], nullptr, "t");
     },
     [](const Args &) -> std::int64_t { return 0; }},
    {"WriteRect", {1000, 1000, 10, 10, 0, 0, 0}, true,
     [](const Args &a) -> std::int64_t { return WriteRect(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); }, nullptr},
    {"WriteHorizLine", {1000, 1000, 10, 0, 0}, true,
     [](const Args &a) -> std::int64_t { return WriteHorizLine(a[0], a[1], a[2], a[3], a[4]); }, nullptr},
    {"WriteVertLine", {1000, 1000, 10, 0, 0}, true,
     [](const Args &a) -> std::int64_t { return WriteVertLine(a[0], a[1], a[2], a[3], a[4]); }, nullptr},
    {"WriteImage", {1000, 1000, 10, 10, 2}, true,
     [](const Args &a) -> std::int64_t { return WriteImage(a[0], a[1], a[2], a[3], "picture.png", a[4]); }, nullptr},
    {"WriteWMF", {0, 0, 0, 0, 0}, false,
     [](const Args &a) -> std::int64_t {
       WriteWMF(a[0], a[1], a[2], a[3], a[4]);
       return 0;
     },
     nullptr},
    {"GetColorID", {1, 2, 3}, false, [](const Args &a) -> std::int64_t { return GetColorID(a[0], a[1], a[2]); },
     [](const Args &) -> std::int64_t { return 1; }},
    {"getrgbcolorid", {1, 2, 3}, false, [](const Args &a) -> std::int64_t { return getrgbcolorid(a[0], a[1], a[2]); },
     [](const Args &a) -> std::int64_t { return (a[0] & 255) + 256 * (a[1] & 255) + 65536 * (a[2] & 255); }},
    // Create's margins: the call replaces the test's own Create.
    {"Create", {0, 0, 0, 0}, false,
     [](const Args &a) -> std::int64_t { return Create("doc.rtf", a[0], a[1], a[2], a[3]); }, nullptr},
    // Open's four unused arguments and its 16-bit new-page flag.
    {"Open", {0, 0, 0, 0, 0}, false,
     [](const Args &a) -> std::int64_t {
       WriteFile("doc.rtf", OpenedBefore);
       return Open("doc.rtf", a[0], a[1], a[2], a[3], a[4]);
     },
     nullptr},
};

// The case that a reference file's text at `offset` belongs to.
std::string CaseAt(const std::string &text, std::size_t offset) {
  std::size_t header = text.rfind("== ", std::min(offset, text.size()));
  return header == std::string::npos ? "(before the first case)" : text.substr(header, text.find('\n', header) - header);
}

void EveryArgumentOfEveryExport(Format format) {
  ScratchDirectory dir;
  WriteFile("picture.png", std::string("\x00\xAB", 2));
  int cases = 0;
  for (const Export &e : Exports) {
    if (format == Standard && !e.standardToo) continue;
    std::string documents;
    for (std::size_t i = 0; i < e.ordinary.size(); ++i) {
      for (std::int32_t value : Extremes) {
        Args args = e.ordinary;
        args[i] = value;
        std::string label = "argument " + std::to_string(i + 1) + " = " + std::to_string(value);
        SCOPED_TRACE(std::string(FormatNames[format]) + " " + e.name + " " + label);
        Doc = TDocument{};
        Next = TSettings{};
        SetOutputFormat(format);
        Create("doc.rtf", 0, 0, 0, 0);
        std::int64_t result = e.call(args);
        if (e.result) {
          EXPECT_EQ(result, e.result(args));
        }
        Save();
        documents += "== " + label + "\n" + ReadFile("doc.rtf") + "\n";
        ++cases;
      }
    }
    std::string name = std::string("extremes/") + FormatNames[format] + "_" + e.name + ".txt";
    std::string expected = std::getenv("VANDRIX_WRITE_EXPECTED") ? documents : Expected(name);
    std::size_t differs = std::mismatch(documents.begin(), documents.end(), expected.begin(), expected.end()).first -
                          documents.begin();
    EXPECT_TRUE(SameAsExpected(documents, name)) << "in " << e.name << " " << CaseAt(documents, differs);
  }
  Doc = TDocument{};
  Next = TSettings{};
  SetOutputFormat(Classic);
  EXPECT_EQ(ScratchFilesIn(dir.path()), "");
  std::printf("%d calls\n", cases);
}

TEST(NumericExtremes, EveryArgumentOfEveryExport) { EveryArgumentOfEveryExport(Classic); }

TEST(NumericExtremes, EveryArgumentOfEveryShapeExportInTheStandardFormat) { EveryArgumentOfEveryExport(Standard); }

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
    auto round = [&](int i) {
      Create("doc.rtf", 1, 2, 3, 4);
      GetColorID(i & 255, (i >> 8) & 255, 7);
      std::string font = "Font " + std::to_string(i % 50);
      WriteText(0, 1, 0, 0, 12, 1, 0, 0, 0, 100, 100, font.c_str(), text.c_str());
      WriteImage(0, 0, 10, 10, "picture.png", 2);
      WriteRect(0, 0, 10, 10, 0, 0, 1);
      WritePage();
    };
    for (int i = 0; i < 1000; ++i) round(i);
    long first = MeasuredKilobytes();
    for (int i = 1000; i < 10000; ++i) round(i);
    long last = MeasuredKilobytes();
    // The measure does see memory that is kept: 32 MiB held on purpose.
    std::vector<char> held(std::size_t{32} << 20, 'h');
    long holding = MeasuredKilobytes();
    std::fprintf(stderr, "%ld %ld %ld %d\n", first, last, holding, held[12345]);
  });
  ASSERT_TRUE(run.exited && run.code == 0) << run.stderrText;
  long first = 0, last = 0, holding = 0;
  ASSERT_EQ(std::sscanf(run.stderrText.c_str(), "%ld %ld %ld", &first, &last, &holding), 3) << run.stderrText;
  std::printf("kilobytes after 1,000 rounds %ld, after 10,000 %ld, holding 32 MiB more %ld\n", first, last, holding);
  EXPECT_LT(last - first, 4096) << "kilobytes after 1,000 rounds: " << first << ", after 10,000: " << last;
  EXPECT_GT(holding - last, 16384) << "the measure did not see 32 MiB held";
}

}  // namespace
}  // namespace vandrix::test
