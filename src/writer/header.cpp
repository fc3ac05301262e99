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
  return WrittenText([&](auto &out) {
    // The paper, where the host named one, before the margins on it.
    if (doc.PaperWidth != 0) {
      Word(out, "\\paperw", doc.PaperWidth);
      Word(out, "\\paperh", doc.PaperHeight);
      if (doc.PaperWidth > doc.PaperHeight) Literal(out, "\\landscape");
    }
    Word(out, "\\margl", doc.MarginLeft);
    Word(out, "\\margr", doc.MarginRight);
    Word(out, "\\margt", doc.MarginTop);
    Word(out, "\\margb", doc.MarginBottom);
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
