// The content calls: each adds one item to the document, in its format.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/document.h"
#include "writer/format.h"

namespace vandrix {

// The formatting of a run as the host gives it, the size already in
// half-points: a TTextRun's but for its font, text and link.
struct TRunLooks {
  bool Underline = false, Bold = false, Italic = false;
  bool HasSize = false;
  std::int32_t HalfPoints = 0;
  std::int32_t TextColor = 0;
};

// A text box of one run, its own text, formatted as `looks` says; its font
// (when one is named) is registered first, by name, and the box written
// with its number. It stays open for runs until the next item.
void AddTextBox(TDocument &doc, const TEdges &edges, std::int32_t fillColor, std::uint16_t alignment,
                const TRunLooks &looks, std::string_view text, std::optional<std::string_view> fontName);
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
