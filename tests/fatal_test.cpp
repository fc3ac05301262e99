// Failed file operations end the process with the error number, and leave
// the document as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <type_traits>

#include "exports.h"
#include "model/item_list.h"
#include "support/files.h"
#include "vandrix.h"
#include "writer/rtf_text.h"
#include "writer/writer.h"

namespace vandrix::test {
namespace {

namespace fs = std::filesystem;

// One way for the library to end the process. setup runs in the test process and calls runs in the
// child that EXPECT_EXIT starts, so what setup leaves on disk and in Doc is there when calls
// begins, and what calls does to memory is lost with the child.
struct FatalCase {
  const char *what;
  // Checked twice: as the exit status and as the number in the error line.
  int code;
  const char *document;  // the file that must be left as it was, or absent
  std::function<void()> setup;
  std::function<void()> calls;
  bool asUser = false;  // shows only where permissions bind, which they do not for root
};

// The instantiations give no name generator, so the cases are only numbered; this puts the
// description into the test output.
void PrintTo(const FatalCase &c, std::ostream *out) { *out << c.what; }

// Shares no body text with what the cases write, so a document that was replaced shows in the byte
// comparison.
const char *const Old = "{\\rtf1 old\\par\r\n}\r\n";

class Fatal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(Fatal, EndsTheProcessAndKeepsTheDocument) {
  const FatalCase &c = GetParam();
  ScratchDirectory dir;
  if (c.asUser && geteuid() == 0) GTEST_SKIP() << "root may write any file";
  Doc = TDocument{};
  Next = TSettings{};
  c.setup();
  bool existed = fs::exists(c.document);
  std::string before = existed ? ReadFile(c.document) : "";
  EXPECT_EXIT(c.calls(), ::testing::ExitedWithCode(c.code),
              "^Error: Runtime error +" + std::to_string(c.code) + " at [0-9A-F]{8}\n$");
  EXPECT_EQ(fs::exists(c.document), existed);
  if (existed && fs::is_regular_file(c.document)) {
    EXPECT_TRUE(SameBytes(ReadFile(c.document), before));
  }
  EXPECT_EQ(ScratchFilesIn(dir.path()), "");
  if (fs::exists("docs")) {
    EXPECT_EQ(ScratchFilesIn("docs"), "");
  }
}

// A real function, because calling an empty std::function would throw.
void Nothing() {}

void NewDocument(const char *name) {
  Create(name, 0, 0, 0, 0);
  WriteText(0, 1, 0, 0, 12, 0, 0, 0, 0, 100, 100, "Arial", "text");
  Save();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fatal,
    ::testing::Values(
        FatalCase{"directory that does not exist", 3, "nodir/doc.rtf", Nothing, [] { NewDocument("nodir/doc.rtf"); }},
        FatalCase{"document name that is a directory", 5, "docs", [] { fs::create_directory("docs"); },
                  [] { NewDocument("docs"); }},
        FatalCase{"empty document name", 3, "doc.rtf", Nothing, [] { NewDocument(""); }},
        FatalCase{"null document name", 3, "doc.rtf", Nothing, [] { NewDocument(nullptr); }},
        FatalCase{"empty picture path", 3, "doc.rtf", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    WriteImage(0, 0, 1, 1, nullptr, 2);
                    Save();
                  }},
        FatalCase{"picture path that is a directory", 5, "doc.rtf",
                  [] {
                    WriteFile("doc.rtf", Old);
                    fs::create_directory("pictures");
                  },
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    WriteImage(0, 0, 1, 1, "pictures", 2);
                    Save();
                  }},
        FatalCase{"second picture missing", 2, "docs/doc.rtf",
                  [] {
                    fs::create_directory("docs");
                    WriteFile("docs/doc.rtf", Old);
                    // Only the first picture exists, so the failure meets a document that already
                    // holds a good one.
                    WriteFile("one.png", std::string(300000, '\x89'));
                  },
                  [] {
                    Create("docs/doc.rtf", 0, 0, 0, 0);
                    WriteImage(0, 0, 1, 1, "one.png", 2);
                    WriteImage(0, 0, 1, 1, "two.png", 2);
                    Save();
                  }},
        FatalCase{"opened document gone before Save", 2, "none.rtf", [] { WriteFile("gone.rtf", Old); },
                  [] {
                    Open("gone.rtf", 0, 0, 0, 0, 1);
                    // The calls themselves remove this file, so the case names none.rtf, which is
                    // never there, as its document.
                    fs::remove("gone.rtf");
                    Save();
                  }},
        FatalCase{"opened document made read-only", 5, "doc.rtf", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Open("doc.rtf", 0, 0, 0, 0, 1);
                    // Changed only after Open, so that Save is what meets the read-only file.
                    chmod("doc.rtf", 0444);
                    Save();
                  },
                  true}));

// Text written past the room reserved for it ends the process before it
// counts, as a failed file operation does: the document is left as it was,
// and the spool, made here by items of more than the buffer, is removed.
// A writer with a piece that its counting pass misses: it writes "\page",
// and "\par" after it where it writes, not where it counts.
void Miscounted(auto &out) {
  Literal(out, "\\page");
  if constexpr (std::is_same_v<std::remove_cvref_t<decltype(out)>, TPut>) Literal(out, "\\par");
}

// A literal written at p, by hand over ReserveItem and CommitItem: the end
// of what it wrote.
template <std::size_t N>
char *PutLiteral(char *p, const char (&text)[N]) {
  TPut out{p};
  Literal(out, text);
  return out.P;
}

// A host's text of `room` bytes, as MeasureHostText measures one (a text
// past MaxRoom has the room MaxRoom + 1); never written, as its room ends
// the process first.
TMeasuredText TextOfRoom(std::uint64_t room) {
  TMeasuredText text;
  text.Room = room;
  return text;
}

// Text written past the room reserved for it ends the process before it
// counts, as a failed file operation does: the document is left as it was,
// and the spool, made here by items of more than the buffer, is removed.
void ItemsInTheSpool() {
  WriteFile("doc.rtf", Old);
  Create("doc.rtf", 0, 0, 0, 0);
  std::string text(700000, 'x');
  // Three texts of 700000 bytes make 2.1 million. They are written in setup, so the child starts
  // with the spool already on disk and has to remove it.
  for (int i = 0; i < 3; ++i) WriteText(0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100, nullptr, text.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, Fatal,
    ::testing::Values(
        FatalCase{"item past its room", RoomOverrun, "doc.rtf", ItemsInTheSpool,
                  [] { CommitItem(Doc, PutLiteral(ReserveItem(Doc, 5), "\\page\\par")); }},
        FatalCase{"item one byte past its room", RoomOverrun, "doc.rtf", ItemsInTheSpool,
                  [] { CommitItem(Doc, PutLiteral(ReserveItem(Doc, 4), "\\page")); }},
        FatalCase{"item ending before its start", RoomOverrun, "doc.rtf", ItemsInTheSpool,
                  [] { CommitItem(Doc, ReserveItem(Doc, 5) - 1); }},
        FatalCase{"item committed twice", RoomOverrun, "doc.rtf", ItemsInTheSpool,
                  [] {
                    char *p = ReserveItem(Doc, 5);
                    CommitItem(Doc, PutLiteral(p, "\\page"));
                    CommitItem(Doc, PutLiteral(p + 7, "\\page"));
                  }},
        FatalCase{"item with no room", RoomOverrun, "doc.rtf", [] { WriteFile("doc.rtf", Old); },
                  [] {
                    Create("doc.rtf", 0, 0, 0, 0);
                    char page[8];
                    CommitItem(Doc, PutLiteral(page, "\\page"));
                  }},
        FatalCase{"item written past what it counted", RoomOverrun, "doc.rtf", ItemsInTheSpool,
                  [] { WriteItem(Doc, [](auto &out) { Miscounted(out); }); }},
        FatalCase{"text written past what it counted", RoomOverrun, "doc.rtf", ItemsInTheSpool,
                  [] { WrittenText([](auto &out) { Miscounted(out); }); }},
        FatalCase{"writer's data past its room", RoomOverrun, "doc.rtf", ItemsInTheSpool,
                  [] {
                    std::string bytes;
                    TWriter out;
                    out.Memory = &bytes;
                    Reserve(out, 4);
                    Commit(out, 5);
                  }},
        FatalCase{"writer's room larger than its buffer", RoomOverrun, "doc.rtf", ItemsInTheSpool,
                  [] {
                    TWriter out;
                    Reserve(out, TWriter::Capacity + 1);
                  }},
        // A room that no buffer of the process can hold is out of memory,
        // before anything is reserved: its sum does not wrap.
        FatalCase{"room sum past what the process can hold", OutOfMemory, "doc.rtf", ItemsInTheSpool,
                  [] { (void)RoomSum(MaxRoom, std::size_t{1}); }},
        FatalCase{"item room past what the process can hold", OutOfMemory, "doc.rtf", ItemsInTheSpool,
                  [] { ReserveItem(Doc, SIZE_MAX); }},
        FatalCase{"item room that passes it with the items before it", OutOfMemory, "doc.rtf", ItemsInTheSpool,
                  [] { ReserveItem(Doc, static_cast<std::size_t>(MaxRoom) - 2 - RoomSlack); }},
        FatalCase{"item counted past what the process can hold", OutOfMemory, "doc.rtf", ItemsInTheSpool,
                  [] {
                    WriteItem(Doc, [](auto &out) {
                      Literal(out, "\\page");
                      out.Host(TextOfRoom(MaxRoom + 1));
                    });
                  }},
        FatalCase{"text counted past what the process can hold", OutOfMemory, "doc.rtf", ItemsInTheSpool,
                  [] {
                    WrittenText([](auto &out) {
                      out.Host(TextOfRoom(MaxRoom - 2));
                      Literal(out, "\\page");
                    });
                  }},
        FatalCase{"text room that passes it with its slack", OutOfMemory, "doc.rtf", ItemsInTheSpool,
                  [] { WrittenText([](auto &out) { out.Host(TextOfRoom(MaxRoom - 100)); }); }}));

// What fits its room is written whole, up to the last byte of the room.
TEST(Rooms, TextThatFillsItsRoomIsWritten) {
  ScratchDirectory dir;
  Doc = TDocument{};
  Next = TSettings{};
  Create("doc.rtf", 0, 0, 0, 0);
  CommitItem(Doc, PutLiteral(ReserveItem(Doc, 5), "\\page"));
  EXPECT_EQ(Doc.Items.Size, 7u);
  WriteItem(Doc, [](auto &out) { Literal(out, "\\par"); });
  EXPECT_EQ(Doc.Items.Size, 13u);
  EXPECT_EQ(WrittenText([](auto &out) { Literal(out, "\\page"); }), "\\page");
  std::string bytes;
  TWriter out;
  out.Memory = &bytes;
  char *p = Reserve(out, TWriter::Capacity);
  std::memset(p, 'x', TWriter::Capacity);
  Commit(out, TWriter::Capacity);
  Flush(out);
  EXPECT_EQ(bytes, std::string(TWriter::Capacity, 'x'));
  Save();
  EXPECT_NE(ReadFile("doc.rtf").find("\r\n\\page\r\n\\par\r\n}"), std::string::npos);
}

}  // namespace
}  // namespace vandrix::test
