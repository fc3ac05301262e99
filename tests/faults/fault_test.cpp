// Every file operation of a save failed in turn. Each scenario runs once to
// count its operations, then once more for every k from 1 to that count
// with the k-th operation failing, each time in a child process and a fresh
// directory. Whatever fails, the process must end with that error number
// and the fatal line, and the document must be as it was before the save
// (or, for a failure after the replacement, the new document whole), with
// no scratch file beside it and the "tmp.dat" of the current directory
// untouched. Items are written to the spool during the content calls, so a
// write that fails there is among the operations too: it ends the
// following Save.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "exports.h"
#include "faults/faults.h"
#include "reader/structure.h"
#include "support/child.h"
#include "support/files.h"
#include "vandrix.h"
#include "writer/writer.h"

namespace vandrix::test {
namespace {

namespace fs = std::filesystem;

struct FaultScenario {
  const char *name;
  const char *document;           // the file that the save writes
  std::function<void()> prepare;  // the scenario's input files
  std::function<void()> act;      // the calls, ending with Save
  int unfaultedExit = 0;          // how the scenario ends without injection
  long quiet = 0;                 // an operation whose failure is tested quietly
};

void PrintTo(const FaultScenario &s, std::ostream *out) { *out << s.name; }

// Bytes that no two calls share, so that a copy out of place shows.
std::string Noise(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (char &b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<char>(seed >> 16);
  }
  return bytes;
}

const char *const TmpDatBytes = "another program's scratch data\r\n";

// Error numbers taken in turn: one, two and three digits wide.
const int Errors[] = {5, 32, 112, 2, 31, 3, 206, 4};

void PrepareNewDocument() {
  fs::create_directory("docs");
  WriteFile("docs/report.rtf", "{\\rtf1\\ansicpg1251\r\n\\margl1\\margr1\\margt1\\margb1\r\n\\page\r\n}\r\n");
  WriteFile("one.png", Noise(100000, 1));
  WriteFile("two.jpg", Noise(70000, 2));
}

void NewDocumentWithPictures() {
  Create("docs/report.rtf", 1134, 1134, 1134, 1134);
  uint16_t blue = GetColorID(0, 0, 255);
  WriteText(0, 1, 0, 2, 14, blue, 0, 1000, 1000, 4000, 600, "Arial", "Title");
  WriteImage(1000, 2000, 1440, 1440, "one.png", 2);
  WriteText(0, 0, 1, 0, 11, 0, getrgbcolorid(250, 250, 200), 1000, 3600, 4000, 600, "Times New Roman", "Caption");
  WriteImage(6000, 2000, 1440, 1440, "two.jpg", 1);
  WriteRect(900, 900, 6000, 5000, 0, 16777215, 10);
  WritePage();
  Save();
}

// An opened document large enough to be read and copied in many pieces,
// of about `size` bytes.
void PrepareOpenedDocumentOf(std::size_t size) {
  std::string body;
  for (int line = 0; body.size() < size; ++line) {
    body += "{\\f1\\cf2 line " + std::to_string(line) + "}\\par\r\n";
  }
  WriteFile("merge.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}\r\n"
                         "{\\colortbl;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\r\n" +
                             body + "}\r\n");
}

void PrepareOpenedDocument() { PrepareOpenedDocumentOf(600000); }

// One of more than 1 MiB, whose old text the save shares with the old file
// where the file system can: the trial and the sharing are operations too.
void PrepareLargeOpenedDocument() { PrepareOpenedDocumentOf(1200000); }

// One that Open reads on threads (SharedPassFrom): a read of theirs that
// fails ends the process as one of the calling thread's does.
void PrepareDocumentReadOnThreads() { PrepareOpenedDocumentOf(SharedPassFrom + 100000); }

void MergeOpenedDocument() {
  Open("merge.rtf", 0, 0, 0, 0, 1);
  GetColorID(0, 128, 0);
  WriteText(0, 0, 0, 0, 12, 3, 0, 100, 100, 3000, 400, "Courier New", "added");
  WriteText(0, 0, 0, 0, 12, 1, 0, 100, 600, 3000, 400, "Arial", "again");
  Save();
}

void PreparePictureThatGoes() {
  WriteFile("gone.png", Noise(1000, 3));
  WriteFile("kept.png", Noise(5000, 4));
}

void PictureGoneBeforeSave() {
  Create("new.rtf", 0, 0, 0, 0);
  WriteImage(0, 0, 100, 100, "kept.png", 2);
  WriteImage(0, 0, 100, 100, "gone.png", 2);
  WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, "Arial", "after the picture");
  fs::remove("gone.png");
  Save();
}

// Enough items to be written during the content calls, in several writes:
// a picture among them, and a font and a colour registered after the first
// write, so that the save writes the header again and copies the items
// behind it.
void PrepareStreamedDocument() {
  fs::create_directory("docs");
  WriteFile("docs/big.rtf", "{\\rtf1 old\\par\r\n}\r\n");
  WriteFile("mid.png", Noise(3000, 5));
}

void StreamedDocument() {
  Create("docs/big.rtf", 567, 567, 567, 567);
  std::string text = Noise(300000, 6);
  for (char &c : text) c = static_cast<char>('a' + static_cast<unsigned char>(c) % 26);
  for (int i = 0; i < 8; ++i) WriteText(0, 0, 0, 0, 10, 0, 0, 0, i * 100, 500, 90, "Arial", text.c_str());
  WriteImage(0, 0, 100, 100, "mid.png", 2);
  uint16_t red = GetColorID(255, 0, 0);
  for (int i = 0; i < 4; ++i) WriteText(0, 0, 0, 0, 10, red, 0, 0, i * 100, 500, 90, "Georgia", text.c_str());
  Save();
}

// The same with every font and colour registered before the first write:
// the spooled items are finished in place.
void StreamedDocumentInPlace() {
  Create("docs/big.rtf", 567, 567, 567, 567);
  uint16_t red = GetColorID(255, 0, 0);
  std::string text(300000, 'p');
  for (int i = 0; i < 8; ++i) WriteText(0, 0, 0, 0, 10, red, 0, 0, i * 100, 500, 90, "Arial", text.c_str());
  WriteImage(0, 0, 100, 100, "mid.png", 2);
  Save();
}

// A new document whose spool passes FlushStep: it is flushed on a thread
// while the items go on, and the save waits for that flush.
void FlushedStreamedDocument() {
  Create("docs/big.rtf", 567, 567, 567, 567);
  std::string text(1000000, 'f');
  for (std::size_t i = 0; i * text.size() < FlushStep + (std::size_t{1} << 20); ++i)
    WriteText(0, 0, 0, 0, 10, 0, 0, 0, static_cast<int32_t>(i) * 100, 500, 90, "Arial", text.c_str());
  Save();
}

// An opened document whose new items go through the spool.
void MergeStreamedItems() {
  Open("merge.rtf", 0, 0, 0, 0, 0);
  std::string text(700000, 'm');
  for (int i = 0; i < 3; ++i) WriteText(0, 0, 0, 0, 12, 1, 0, 100, 100 * i, 3000, 400, "Arial", text.c_str());
  Save();
}

// The state of the files that a failed save must leave as they were.
struct Snapshot {
  bool documentExists = false;
  std::string document;
  std::string tmpDat;
};

void ExpectNoScratchLeft(const FaultScenario &s, const Snapshot &before);

Snapshot Prepare(const FaultScenario &s) {
  s.prepare();
  WriteFile("tmp.dat", TmpDatBytes);
  Snapshot snap;
  snap.documentExists = fs::exists(s.document);
  if (snap.documentExists) snap.document = ReadFile(s.document);
  snap.tmpDat = ReadFile("tmp.dat");
  return snap;
}

void ExpectUnchanged(const FaultScenario &s, const Snapshot &before) {
  ASSERT_EQ(fs::exists(s.document), before.documentExists);
  if (before.documentExists) {
    EXPECT_TRUE(SameBytes(ReadFile(s.document), before.document));
  }
  ExpectNoScratchLeft(s, before);
}

void ExpectNoScratchLeft(const FaultScenario &s, const Snapshot &before) {
  fs::path dir = fs::path(s.document).parent_path();
  EXPECT_EQ(ScratchFilesIn(dir.empty() ? fs::path(".") : dir), "");
  EXPECT_EQ(ScratchFilesIn("."), "");
  ASSERT_TRUE(fs::exists("tmp.dat"));
  EXPECT_EQ(ReadFile("tmp.dat"), before.tmpDat);
}

ChildOutcome RunScenario(const FaultScenario &s) {
  return RunInChild([&] {
    Doc = TDocument{};
    Next = TSettings{};
    s.act();
  });
}

class EveryOperationFails : public ::testing::TestWithParam<FaultScenario> {};

TEST_P(EveryOperationFails, EndsWithItsErrorAndKeepsTheDocument) {
  const FaultScenario &s = GetParam();

  // The run without injection gives the operations and their order.
  std::vector<std::string> names{""};
  long total = 0;
  std::string saved;  // the document that the save writes
  {
    ScratchDirectory dir;
    Snapshot before = Prepare(s);
    faults::Reset();
    ChildOutcome run = RunScenario(s);
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.code, s.unfaultedExit) << run.stderrText;
    // Past a failure that happens by itself, only the fatal path runs.
    total = faults::FirstRealFailure() ? faults::FirstRealFailure() : faults::Count();
    for (long k = 1; k <= total; ++k) names.push_back(faults::NameOf(k));
    if (s.unfaultedExit == 0) {
      std::string written = ReadFile(s.document);
      saved = written;
      EXPECT_NE(written, before.document);
      EXPECT_EQ(written.substr(written.size() - 3), "}\r\n");
      EXPECT_EQ(ReadFile("tmp.dat"), before.tmpDat);
      EXPECT_EQ(ScratchFilesIn(fs::path(s.document).parent_path().empty() ? "." : fs::path(s.document).parent_path()), "");
    } else {
      ExpectUnchanged(s, before);
    }
  }
  std::string sequence;
  for (long k = 1; k <= total; ++k) sequence += " " + names[k];
  std::printf("%ld operations:%s\n", total, sequence.c_str());
  ASSERT_NE(sequence.find(" CreateScratch"), std::string::npos) << "the save was not counted";
  // Durable on return: the finished file takes the document's protection
  // as it is then, is flushed, then put in place, then its directory is
  // flushed, and nothing is written after the flush.
  long replaced = total + 1;
  if (s.unfaultedExit == 0) {
    ASSERT_GE(total, 5);
    EXPECT_EQ(names[total - 3] + " " + names[total - 2] + " " + names[total - 1] + " " + names[total],
              "TakeProtection FlushFile Replace FlushDirectory");
    // The last write, or the wait for the spool's flush that follows it.
    EXPECT_TRUE(names[total - 4] == "Write" || names[total - 4] == "CopyRange" || names[total - 4] == "FinishFlush")
        << names[total - 4];
    replaced = total - 1;
  }

  for (long k = 1; k <= total; ++k) {
    int error = Errors[k % std::size(Errors)];
    SCOPED_TRACE("operation " + std::to_string(k) + " of " + std::to_string(total) + " (" + names[k] +
                 ") fails with " + std::to_string(error));
    ScratchDirectory dir;
    Snapshot before = Prepare(s);
    faults::Reset(k, error);
    ChildOutcome run = RunScenario(s);
    EXPECT_EQ(faults::NameOf(k), names[k]) << "the operations did not come in the same order";
    ASSERT_TRUE(run.exited) << "signal " << run.code;
    if (k == s.quiet) {
      EXPECT_EQ(run.code, 0);
      EXPECT_EQ(run.stderrText, "");
    } else {
      EXPECT_EQ(run.code, error);
      EXPECT_TRUE(IsFatalLine(run.stderrText, error)) << run.stderrText;
    }
    if (k > replaced) {
      // The directory's flush failed: the new document is in place, whole.
      EXPECT_TRUE(SameBytes(ReadFile(s.document), saved));
      ExpectNoScratchLeft(s, before);
    } else {
      ExpectUnchanged(s, before);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, EveryOperationFails,
    ::testing::Values(
        FaultScenario{"NewDocumentWithPicturesOverAnExistingFile", "docs/report.rtf", PrepareNewDocument,
                      NewDocumentWithPictures},
        // The first operation is Open's attempt to open the document, which
        // fails quietly: no document is active and Save writes nothing.
        FaultScenario{"OpenedDocumentWithBothTablesMerged", "merge.rtf", PrepareOpenedDocument, MergeOpenedDocument,
                      0, 1},
        FaultScenario{"PictureGoneBetweenWriteImageAndSave", "new.rtf", PreparePictureThatGoes,
                      PictureGoneBeforeSave, 2},
        FaultScenario{"ItemsWrittenDuringTheCallsAndCopiedBehindANewHeader", "docs/big.rtf",
                      PrepareStreamedDocument, StreamedDocument},
        FaultScenario{"ItemsWrittenDuringTheCallsAndFinishedInPlace", "docs/big.rtf", PrepareStreamedDocument,
                      StreamedDocumentInPlace},
        FaultScenario{"ItemsFlushedWhileTheyAreWritten", "docs/big.rtf", PrepareStreamedDocument,
                      FlushedStreamedDocument},
        FaultScenario{"OpenedDocumentWithItemsWrittenDuringTheCalls", "merge.rtf", PrepareOpenedDocument,
                      MergeStreamedItems, 0, 1},
        FaultScenario{"LargeOpenedDocumentWithBothTablesMerged", "merge.rtf", PrepareLargeOpenedDocument,
                      MergeOpenedDocument, 0, 1},
        FaultScenario{"OpenedDocumentReadOnThreads", "merge.rtf", PrepareDocumentReadOnThreads, MergeOpenedDocument,
                      0, 1}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandrix::test
