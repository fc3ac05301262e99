// The content calls: each adds one item to the document, in its format.
#pragma once

#include <optional>
#include <string_view>

#include "model/document.h"
#include "writer/format.h"

namespace vandrix {

// A text box of one run, its own text, formatted as `looks` says (a run
// whose own Text and Url are not read); its font (when one is named) is
// registered first, by name, and the box written with its number. It stays
// open for runs until the next item.
void AddTextBox(TDocument &doc, const TEdges &edges, std::int32_t fillColor, std::uint16_t alignment,
                const TTextRun &looks, std::string_view text, std::optional<std::string_view> fontName);
// A run appended to the last item, which must be a text box of the active
// document: the box is written again with it. A run without a font keeps
// the font of the run before it. False, and nothing added, when the last
// item is not a text box.
bool AddTextRun(TDocument &doc, TTextRun run, std::optional<std::string_view> fontName);
void AddRectangle(TDocument &doc, const TRectangle &rectangle);
void AddLine(TDocument &doc, const TLine &line);
// A picture, whose file is read at Save; a relative name of it means the
// file in the current directory of the call.
void AddPicture(TDocument &doc, const TPicture &picture);
void AddPageBreak(TDocument &doc);

}  // namespace vandrix
