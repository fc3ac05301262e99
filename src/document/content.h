// The content calls: each adds one item to the document, in its format.
#pragma once

#include <string_view>

#include "model/document.h"
#include "writer/format.h"

namespace vandrix {

// A text box; its font (when box.HasFont) is registered first, by name, and
// the box written with its number.
void AddTextBox(TDocument &doc, TTextBox box, std::string_view fontName);
void AddRectangle(TDocument &doc, const TRectangle &rectangle);
void AddLine(TDocument &doc, const TLine &line);
// A picture, whose file is read at Save; a relative name of it means the
// file in the current directory of the call.
void AddPicture(TDocument &doc, const TPicture &picture);
void AddPageBreak(TDocument &doc);

}  // namespace vandrix
