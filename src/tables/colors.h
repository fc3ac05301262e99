// The colour registry and the colour table it is written as.
#pragma once

#include <cstdint>
#include <string>

#include "output/document.h"
#include "output/writer.h"

namespace vandrix {

// The colour-table index of a colour, registering it when the lookup does
// not find it. As for fonts, the lookup passes over the last colour that
// the host registered. Index 0 is never given.
std::uint16_t FindOrAddColor(TRTF &doc, std::uint16_t red, std::uint16_t green, std::uint16_t blue);

// The index that the next colour appended to the registry gets.
std::uint16_t NextColorId(const TRTF &doc);

// "\redR\greenG\blueB;"
std::string FormatColorEntry(const T_Color &color);

// Writes the colours that the host registered, one line each.
void WriteNewColorEntries(const TRTF &doc, TWriter &out);

// Writes "{\colortbl;", one line per colour that the host registered and
// "}", each line ended with CR LF, or nothing when it registered none.
void WriteColorTable(const TRTF &doc, TWriter &out);

}  // namespace vandrix
