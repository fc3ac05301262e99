#include "writer/header.h"

#include "writer/colors.h"
#include "writer/fonts.h"
#include "writer/format.h"
#include "writer/rtf_text.h"

namespace vandrix {

void WriteDocumentHeader(const TDocument &doc, TWriter &out) {
  PutLine(out, FormatOf(doc).HeaderLine(doc));
  WriteFontTable(doc, out);
  WriteColorTable(doc, out);
  // The properties, where the host gave any, after the tables and before
  // the document's formatting, where the RTF format puts them.
  if (!doc.Info.empty()) PutLine(out, doc.Info);
}

std::string MarginsLine(const TDocument &doc) {
  constexpr std::size_t PaperRoom = Room("\\paperw\\paperh\\landscape") + 2 * NumberRoom;
  return WrittenText(PaperRoom + Room("\\margl\\margr\\margt\\margb") + 4 * NumberRoom, [&](char *p) {
    // The paper, where the host named one, before the margins on it.
    if (doc.PaperWidth != 0) {
      p = PutDecimal(PutLiteral(p, "\\paperw"), doc.PaperWidth);
      p = PutDecimal(PutLiteral(p, "\\paperh"), doc.PaperHeight);
      if (doc.PaperWidth > doc.PaperHeight) p = PutLiteral(p, "\\landscape");
    }
    p = PutDecimal(PutLiteral(p, "\\margl"), doc.MarginLeft);
    p = PutDecimal(PutLiteral(p, "\\margr"), doc.MarginRight);
    p = PutDecimal(PutLiteral(p, "\\margt"), doc.MarginTop);
    return PutDecimal(PutLiteral(p, "\\margb"), doc.MarginBottom);
  });
}

std::string DocumentHeader(const TDocument &doc) {
  std::string header;
  TWriter out;
  out.Memory = &header;
  WriteDocumentHeader(doc, out);
  PutLine(out, MarginsLine(doc));
  Flush(out);
  return header;
}

}  // namespace vandrix
