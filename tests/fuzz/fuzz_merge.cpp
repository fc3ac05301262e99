// Any bytes as an existing document, checked against the rule of a save:
// the output holds the input's bytes in their order, and what it holds
// beyond them is the expected insertions, in size and in content.
//
// A file that is not RTF is not opened, and Save leaves it as it was; so
// does Save with nothing added. Otherwise a colour, a text box in a new
// font and a rectangle are added, and the output must be the input with,
// inserted somewhere, exactly: the new font's entry in each font table (as
// a group or bare) or one new font table; the colour's entry (after a ";"
// where needed) or one new colour table; and the content, a plain
// paragraph and the items, closed by "}" where the input never closes
// (after finishing its last token and closing each inner group that it
// leaves open). The output read back holds the new font under its number and the new colour
// at the index the text box was given, and the content stands inside the
// document.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "exports.h"
#include "reader/structure.h"
#include "vandrix.h"
#include "workspace.h"
#include "writer/colors.h"

using namespace vandrix;

namespace {

[[noreturn]] void Finding(const char *what) {
  std::fprintf(stderr, "merge rule broken: %s\n", what);
  std::abort();
}

bool IsRtf(std::string_view in) {
  std::size_t i = in.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos || in[i] != '{') return false;
  i = in.find_first_not_of(" \t\r\n", i + 1);
  return i != std::string_view::npos && in.substr(i, 4) == "\\rtf";
}

TDocumentStructure Structure(const std::string &path) {
  TByteFile file;
  if (OpenByteFile(file, path, false) != 0) Finding("the output cannot be read");
  TDocumentStructure s = ReadDocumentStructure(file);
  CloseByteFile(file);
  return s;
}

// Whether a "\binN" in the input claims more than 1 MiB of data. The
// library completes data cut short by the end of the file with zero bytes
// (up to 16 MiB), which would make such runs slow to check.
bool ClaimsMuchData(std::string_view in) {
  for (std::size_t at = in.find("\\bin"); at != std::string_view::npos; at = in.find("\\bin", at + 1)) {
    std::size_t d = at + 4;
    std::uint64_t n = 0;
    while (d < in.size() && in[d] >= '0' && in[d] <= '9' && n < (std::uint64_t{1} << 40)) n = n * 10 + static_cast<unsigned>(in[d++] - '0');
    if (n > (std::uint64_t{1} << 20)) return true;
  }
  return false;
}

// Whether `text` stands at `at` in `out`.
bool At(std::string_view out, std::size_t at, std::string_view text) { return out.substr(at, text.size()) == text; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const std::string path = fuzz::PathOf("document.rtf");
  std::string_view in(reinterpret_cast<const char *>(data), size);

  // Nothing added: nothing changes.
  fuzz::WriteBytes(path, in);
  fuzz::WriteBytes(path + ".in", in);
  Open(path.c_str(), 0, 0, 0, 0, 0);
  if (Doc.Active != IsRtf(in)) Finding("a file opened that is not RTF, or one not opened that is");
  Save();
  if (fuzz::ReadBytes(path) != in) Finding("Open and Save with nothing added changed the file");
  if (!IsRtf(in) || ClaimsMuchData(in)) return 0;

  Open(path.c_str(), 0, 0, 0, 0, 0);
  // The font's name and the colour follow from the input's bytes, so that
  // no input holds them by chance or by the fuzzer's learning: where the
  // output holds them, they were inserted.
  std::uint64_t hash = 14695981039346656037u;
  for (std::uint8_t b : in) hash = (hash ^ b) * 1099511628211u;
  char name[32];
  std::snprintf(name, sizeof name, "Fuzz %016llX", static_cast<unsigned long long>(hash));
  const std::uint16_t red = static_cast<std::uint16_t>(hash), green = static_cast<std::uint16_t>(hash >> 16),
                      blue = static_cast<std::uint16_t>(hash >> 32);
  // A colour that is not in the table is added while the table has an
  // index for it; a full one gives the nearest colour's index instead.
  bool newColour = NextColorId(Doc) <= MaxColorId;
  for (const TColor &c : Doc.Colors) newColour &= !(c.Red == red && c.Green == green && c.Blue == blue);
  std::uint16_t colour = GetColorID(red, green, blue);
  std::size_t fontsBefore = Doc.Fonts.size();
  WriteText(0, 1, 0, 2, 12, colour, 0, 100, 100, 1000, 500, name, "fuzz");
  bool newFont = Doc.Fonts.size() > fontsBefore;
  std::uint16_t font = newFont ? Doc.Fonts.back().Number : 0;  // 0 where no number was free
  WriteRect(10, 20, 30, 40, 0, 255, 20);
  std::string items(Doc.Items.Buffer.get(), Doc.Items.Used);  // a few items: all still in the buffer
  if (Doc.Items.Spooled != 0) Finding("a few items went to the spool");
  Save();
  if (Doc.Active) Finding("the document is still active after Save");
  std::string out = fuzz::ReadBytes(path);

  const std::string f = "\\f" + std::to_string(font) + " " + name;
  const std::string fontGroup = "{" + f + "}\r\n", fontBare = f + ";\r\n";
  const std::string fontTable = "{\\fonttbl\r\n" + fontGroup + "}\r\n";
  const std::string c = "\\red" + std::to_string(red) + "\\green" + std::to_string(green) + "\\blue" + std::to_string(blue) + ";\r\n";
  const std::string colourTable = "{\\colortbl;\r\n" + c + "}\r\n", semicolonC = ";" + c;
  const std::string content = "\r\n\\pard\\plain\r\n" + items;
  // The rule: the input is the output less some bytes. The output holds
  // the input's bytes in their order, and what it holds beyond them, in
  // size, is the insertions and nothing more.
  std::size_t i = 0;
  for (std::size_t j = 0; j < out.size() && i < in.size(); ++j) i += out[j] == in[i];
  if (i != in.size()) {
    std::fprintf(stderr, "input offset %zu is not in the output\n", i);
    Finding("an old byte changed or removed");
  }
  // The insertions, found by the name and the colour that no input holds.
  std::size_t inserted = 0, fontEntries = 0, fontTables = 0, colours = 0, semicolons = 0;
  std::vector<std::size_t> fewer;  // what a new table would be less, read as an entry in an old one
  for (std::size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + 1)) {
    std::size_t start = at - (f.size() - std::strlen(name));
    if (start >= 12 && At(out, start - 12, fontTable)) {
      // A new table, or an entry in an old one that reads the same.
      ++fontTables, inserted += fontTable.size();
      fewer.push_back(fontTable.size() - fontGroup.size());
    } else if (start >= 1 && At(out, start - 1, fontGroup)) {
      ++fontEntries, inserted += fontGroup.size();
    } else if (At(out, start, fontBare)) {
      ++fontEntries, inserted += fontBare.size();
    } else {
      Finding("the new font's name stands outside a font entry");
    }
  }
  for (std::size_t at = out.find(c); at != std::string::npos; at = out.find(c, at + 1)) {
    if (at >= 13 && At(out, at - 13, colourTable)) {
      inserted += colourTable.size();
      fewer.push_back(colourTable.size() - c.size());
    } else {
      inserted += c.size();
      semicolons += at > 0 && out[at - 1] == ';';  // perhaps one of its own: the last entry had none
    }
    ++colours;
  }
  std::size_t contentAt = out.find(content);
  if (contentAt == std::string::npos || out.find(content, contentAt + 1) != std::string::npos) Finding("the new content is not there once");
  inserted += content.size();
  // Where the input never closes: its last token finished, the zero bytes
  // its binary data lacks, its inner groups closed, and the closing brace.
  TDocumentStructure old = Structure(path + ".in");
  if (old.Close < 0) {
    inserted += old.UnfinishedEnd.size() + static_cast<std::size_t>(old.MissingData) + 3;
    if (old.OpenAtEnd > 1) inserted += static_cast<std::size_t>(old.OpenAtEnd - 1);
  }
  std::size_t extra = out.size() - in.size();
  bool accounted = false;
  for (std::size_t subset = 0; subset < (std::size_t{1} << fewer.size()); ++subset) {
    std::size_t sum = inserted;
    for (std::size_t k = 0; k < fewer.size(); ++k) sum -= (subset >> k & 1) ? fewer[k] : 0;
    accounted |= extra == sum || (semicolons > 0 && extra == sum + 1);
  }
  if (!accounted) {
    std::fprintf(stderr, "%zu bytes more than the input, %zu inserted\n", extra, inserted);
    Finding("bytes added that are no insertion");
  }
  if (newFont && (fontTables > 1 || (fontTables == 1) == (fontEntries > 0) || (fontTables == 0 && fontEntries == 0)))
    Finding("the new font is not in the font tables once each, nor in one new table");
  if (newColour ? colours != 1 : colours != 0) Finding("the new colour is not in one table once");
  bool closedHere = old.Close < 0;

  // Read back, the output holds what the text box points to, inside the document.
  TDocumentStructure s = Structure(path);
  bool fontFound = false, colourFound = false;
  for (const TFont &entry : s.Fonts) fontFound |= entry.Number == font && entry.Name == name;
  for (const TColor &entry : s.Colors) colourFound |= entry.Id == colour && entry.Red == red && entry.Blue == blue;
  if (newFont && !fontFound) Finding("the new font is not read back under its number");
  if (newColour && !colourFound) Finding("the new colour is not read back at the text box's index");
  // Just before the brace that closes the document: the old one, or the
  // one written after it where the document never closed.
  if (s.Close < 0 || static_cast<std::size_t>(s.Close) != contentAt + content.size()) Finding("the content is not where the document closes");
  if (closedHere && static_cast<std::size_t>(s.Close) + 3 != out.size()) Finding("bytes after the closing brace that was added");
  return 0;
}
