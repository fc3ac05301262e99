// Any bytes as an existing document: Open, a colour and a text box added,
// Save. What the merge promises of every input is checked against the
// positions that the rules give, found here by plain searches over the
// input's bytes:
//
//   output = input[0, fontStart) + font table + input[fontResume, colourStart)
//            + colour table + input[colourResume, contentEnd) + CR LF
//            + the new items + "}" CR LF
//
// where the tables are those of the registries as they stood before Save,
// the old tables' own entries among them, and contentEnd is the brace that
// closes the document (or the file's last byte when none does). The old
// bytes keep their order and nothing follows the new closing brace.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/state.h"
#include "vandrix.h"
#include "workspace.h"

using namespace vandrix;

namespace {

[[noreturn]] void Finding(const char *what) {
  std::fprintf(stderr, "merge promise broken: %s\n", what);
  std::abort();
}

// Where `keyword` (upper case) ends when searched from `from`, ASCII
// letters folded; a byte that breaks a partial match is not tried again as
// the keyword's first byte. npos when it is not found.
std::size_t KeywordEnd(std::string_view in, std::size_t from, std::string_view keyword) {
  std::size_t i = 0;
  for (std::size_t at = from; at < in.size(); ++at) {
    unsigned char b = static_cast<unsigned char>(in[at]);
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
    if (b != static_cast<unsigned char>(keyword[i])) {
      i = 0;
    } else if (++i == keyword.size()) {
      return at + 1;
    }
  }
  return std::string_view::npos;
}

// Just past the brace that closes the group standing open at `from`, or
// npos when the input ends first. Depth counts in 16 bits.
std::size_t GroupEnd(std::string_view in, std::size_t from) {
  std::int16_t depth = 1;
  for (std::size_t at = from; at < in.size(); ++at) {
    if (in[at] == '{') depth = static_cast<std::int16_t>(depth + 1);
    if (in[at] == '}') {
      if (depth == 1) return at + 1;
      depth = static_cast<std::int16_t>(depth - 1);
    }
  }
  return std::string_view::npos;
}

// Where a missing table goes when no group follows: after the first line
// end before the last "}", else before that brace, else at the very end.
std::size_t InsideDocument(std::string_view in) {
  std::size_t brace = in.rfind('}');
  if (brace == std::string_view::npos) return in.size();
  for (std::size_t at = 0; at < brace; ++at) {
    if (in[at] == '\n') return at + 1;
    if (in[at] == '\r') return at + 1 < brace && in[at + 1] == '\n' ? at + 2 : at + 1;
  }
  return brace;
}

struct Places {
  std::size_t fontStart, fontResume, colourStart, colourResume, contentEnd;
};

Places Locate(std::string_view in) {
  Places p{};
  std::size_t end = KeywordEnd(in, 0, "{\\FONTTBL");
  if (end != std::string_view::npos) {
    p.fontStart = end - 9;
    std::size_t close = GroupEnd(in, end);
    p.fontResume = close == std::string_view::npos ? in.size() : close;
  } else {
    std::size_t brace = in.size() > 1 ? KeywordEnd(in, 1, "{") : std::string_view::npos;
    p.fontStart = p.fontResume = brace != std::string_view::npos ? brace - 1 : InsideDocument(in);
  }
  end = KeywordEnd(in, p.fontStart, "{\\COLORTBL");
  if (end != std::string_view::npos) {
    p.colourStart = end - 10;
    std::size_t close = GroupEnd(in, end);
    p.colourResume = close == std::string_view::npos ? in.size() : close;
  } else {
    std::size_t brace = KeywordEnd(in, p.fontResume, "{");
    p.colourStart = p.colourResume = brace != std::string_view::npos ? brace - 1 : p.fontResume;
  }
  std::size_t close = GroupEnd(in, p.colourResume);
  p.contentEnd = close != std::string_view::npos ? close - 1 : (in.empty() ? 0 : in.size() - 1);
  return p;
}

std::string FontTable(const TRTF &doc) {
  std::string table = "{\\fonttbl\r\n";
  for (const T_Font &font : doc.Fonts) {
    table += font.Entry.empty() ? "{\\f" + std::to_string(font.Number) + " " + font.Name + "}" : font.Entry;
    table += "\r\n";
  }
  return table + "}\r\n";
}

std::string ColourTable(const TRTF &doc) {
  std::string table = "{\\colortbl;\r\n";
  for (const T_Color &c : doc.Colors) {
    table += c.Entry.empty() ? "\\red" + std::to_string(c.Red) + "\\green" + std::to_string(c.Green) + "\\blue" +
                                   std::to_string(c.Blue) + ";"
                             : c.Entry;
    table += "\r\n";
  }
  return table + "}\r\n";
}

std::string_view Slice(std::string_view in, std::size_t from, std::size_t to) {
  return from < to ? in.substr(from, to - from) : std::string_view();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const std::string path = fuzz::PathOf("document.rtf");
  std::string_view in(reinterpret_cast<const char *>(data), size);
  fuzz::WriteBytes(path, in);

  Open(path.c_str(), 0, 0, 0, 0, 0);
  if (!Doc.Active || Doc.IsNew) Finding("the document did not open");
  Places p = Locate(in);
  // The registries hold the entries of the two table groups and nothing else.
  bool fontTable = KeywordEnd(in, 0, "{\\FONTTBL") != std::string_view::npos;
  for (const T_Font &font : Doc.Fonts) {
    if (!fontTable || font.Entry.empty() || Slice(in, p.fontStart, p.fontResume).find(font.Entry) == std::string_view::npos)
      Finding("a font entry that is not in the font table");
  }
  for (const T_Color &colour : Doc.Colors) {
    if (Slice(in, p.colourStart, p.colourResume).find(colour.Entry) == std::string_view::npos || colour.Entry.empty())
      Finding("a colour entry that is not in the colour table");
  }

  GetColorID(size > 0 ? data[0] : 0, static_cast<std::int32_t>(size), 7);
  WriteText(0, 1, 0, 2, 12, 1, 0, 100, 100, 1000, 500, "Fuzz Sans", "fuzz");
  std::string expected(Slice(in, 0, p.fontStart));
  expected += FontTable(Doc);
  if (p.colourStart > p.fontResume) expected += Slice(in, p.fontResume, p.colourStart);
  expected += ColourTable(Doc);
  expected += Slice(in, p.colourResume, p.contentEnd);
  expected += "\r\n";
  expected.append(Doc.Items.Buffer.get(), Doc.Items.Used);  // a few items: all still buffered
  expected += "}\r\n";

  Save();
  if (Doc.Active) Finding("the document is still active after Save");
  if (!Doc.Fonts.empty() || !Doc.Colors.empty() || Doc.Items.Size != 0) Finding("Save kept entries");
  std::string output = fuzz::ReadBytes(path);
  if (output != expected) {
    std::size_t at = 0;
    while (at < output.size() && at < expected.size() && output[at] == expected[at]) ++at;
    std::fprintf(stderr, "output differs from the promise at offset %zu (sizes %zu and %zu)\n", at, output.size(),
                 expected.size());
    Finding("the saved document");
  }
  return 0;
}
