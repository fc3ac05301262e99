// The scanner's four operations over any bytes, in any order, each checked
// against a plain reading of the rules over the same bytes: the result and
// the position afterwards.
//
// Input: byte 0 places the document so that the reader's buffer ends that
// many bytes into it; byte 1 gives the number of operations (1 to 8); then
// two bytes per operation, which one and with which keyword and stop byte;
// the rest is the document.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "existing/scanner.h"
#include "workspace.h"

using namespace vandrix;

namespace {

// The keywords that the library searches for.
constexpr std::string_view Keywords[] = {"\\FONTTBL", "{\\F", "\\COLORTBL", "\\", "{\\FONTTBL", "{\\COLORTBL", "{"};
constexpr char Stops[] = {';', '}', '{', '\\', ' ', '\0', 'x', '\n'};

[[noreturn]] void Finding(const char *operation, std::size_t step) {
  std::fprintf(stderr, "scanner: %s, operation %zu, differs from the rules\n", operation, step);
  std::abort();
}

// The rules over a string, `at` being the position.
struct Model {
  std::string_view bytes;
  std::size_t at = 0;

  bool End() const { return at >= bytes.size(); }
  unsigned char Next() { return static_cast<unsigned char>(bytes[at++]); }

  bool SeekKeyword(std::string_view keyword) {
    std::size_t i = 1;
    while (!End()) {
      unsigned char b = Next();
      if (b >= 0x61 && b <= 0x7A) b = static_cast<unsigned char>(b - 32);
      if (b == static_cast<unsigned char>(keyword[i - 1])) {
        if (i == keyword.size()) return true;
        ++i;
      } else {
        i = 1;
      }
    }
    return false;
  }

  bool SkipToGroupEnd() {
    std::int16_t depth = 1;
    for (;;) {
      if (End()) return false;
      unsigned char b = Next();
      if (b == '{') depth = static_cast<std::int16_t>(depth + 1);
      if (b == '}') {
        if (depth == 1) return true;
        depth = static_cast<std::int16_t>(depth - 1);
      }
    }
  }

  std::string ReadGroupText(std::string_view keyword) {
    if (!SeekKeyword(keyword)) return {};
    std::string text;
    std::int16_t depth = 1;
    for (;;) {
      if (End()) return {};
      unsigned char b = Next();
      if (b == '{') depth = static_cast<std::int16_t>(depth + 1);
      if (b == '}') {
        if (depth == 1) break;
        depth = static_cast<std::int16_t>(depth - 1);
      }
      text += static_cast<char>(b);
    }
    return End() ? std::string() : text;
  }

  std::string ReadUntilChar(std::string_view keyword, char stop) {
    if (!SeekKeyword(keyword)) return {};
    std::string text;
    for (;;) {
      if (End()) break;
      char b = static_cast<char>(Next());
      if (b == stop) break;
      text += b;
    }
    return End() ? std::string() : text;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 2) return -1;
  std::size_t boundary = data[0];
  std::size_t operations = 1 + data[1] % 8;
  if (size < 2 + 2 * operations) return -1;
  const std::uint8_t *program = data + 2;
  std::string_view bytes(reinterpret_cast<const char *>(program + 2 * operations), size - 2 - 2 * operations);

  // The document stands after filler, so that the buffer that the first
  // read fills ends `boundary` bytes into it.
  std::size_t offset = TByteFile::Capacity - boundary;
  static const std::string path = fuzz::PathOf("scanned.rtf");
  std::string file(offset, 'x');
  file.append(bytes);
  fuzz::WriteBytes(path, file);

  TByteFile scanned;
  if (OpenByteFile(scanned, path, false) != 0) std::abort();
  ReadByte(scanned);
  SeekTo(scanned, static_cast<std::int64_t>(offset));
  Model model{bytes};

  for (std::size_t step = 0; step < operations; ++step) {
    std::uint8_t op = program[2 * step], arg = program[2 * step + 1];
    std::string_view keyword = Keywords[arg % std::size(Keywords)];
    char stop = Stops[(arg / std::size(Keywords)) % std::size(Stops)];
    const char *name = "";
    switch (op % 5) {
      case 0:
        name = "SeekKeyword";
        if (SeekKeyword(scanned, keyword) != model.SeekKeyword(keyword)) Finding(name, step);
        break;
      case 1:
        name = "SkipToGroupEnd";
        if (SkipToGroupEnd(scanned) != model.SkipToGroupEnd()) Finding(name, step);
        break;
      case 2:
        name = "ReadGroupText";
        if (ReadGroupText(scanned, keyword) != model.ReadGroupText(keyword)) Finding(name, step);
        break;
      case 3:
        name = "ReadUntilChar";
        if (ReadUntilChar(scanned, keyword, stop) != model.ReadUntilChar(keyword, stop)) Finding(name, step);
        break;
      default: {
        // A seek between searches, as Open and the merge make them.
        std::size_t to = bytes.empty() ? 0 : arg % (bytes.size() + 1);
        name = "seek";
        SeekTo(scanned, static_cast<std::int64_t>(offset + to));
        model.at = to;
        break;
      }
    }
    if (scanned.Position != static_cast<std::int64_t>(offset + model.at)) Finding(name, step);
    if (AtEnd(scanned) != model.End()) Finding(name, step);
  }
  CloseByteFile(scanned);
  return 0;
}
