// Each content call writes its item at the end of the item list. Before
// it, a list that has filled its buffer goes to the spool, so that memory
// does not grow with the document; a new document's spool begins with its
// header as it stands then.
#include "document/content.h"

#include <string>

#include "writer/fonts.h"
#include "writer/header.h"
#include "writer/spool.h"

namespace vandrix {
namespace {

// Items up to this size fit in what the buffer has left once the list is
// spooled at it; a larger one grows the buffer for itself.
constexpr std::size_t SpoolAt = ItemBufferSize - (std::size_t{64} << 10);

void SpoolWhenFull(TDocument &doc) {
  if (doc.Items.Used < SpoolAt) return;
  SpoolItems(doc, SpoolToMake(doc) ? DocumentHeader(doc) : std::string());
}

}  // namespace

void AddTextBox(TDocument &doc, TTextBox box, std::string_view fontName) {
  SpoolWhenFull(doc);
  if (box.HasFont) box.Font = FindOrAddFont(doc, fontName);
  FormatOf(doc).TextBox(doc, box);
}

void AddRectangle(TDocument &doc, const TRectangle &rectangle) {
  SpoolWhenFull(doc);
  FormatOf(doc).Rectangle(doc, rectangle);
}

void AddLine(TDocument &doc, const TLine &line) {
  SpoolWhenFull(doc);
  FormatOf(doc).Line(doc, line);
}

void AddPicture(TDocument &doc, const TPicture &picture) {
  SpoolWhenFull(doc);
  // The file is read at Save: a relative name is made full now, as the
  // document's is, so that it means the file it meant at the call even
  // when the host changes its current directory meanwhile.
  std::string file = platform::FullPath(std::string(picture.File), NamesInUtf8(doc));
  TPicture named = picture;
  named.File = file;
  FormatOf(doc).Picture(doc, named);
}

void AddPageBreak(TDocument &doc) {
  SpoolWhenFull(doc);
  FormatOf(doc).PageBreak(doc);
}

}  // namespace vandrix
