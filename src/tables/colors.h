// The colour registry and the colour table it is written as.
#pragma once

#include <cstdint>
#include <string>

#include "document/state.h"
#include "document/writer.h"

namespace vandrix {

// The colour-table index of a colour, registering it when the lookup does
// not find it. As for fonts, the lookup passes over the last entry of a
// registry of two or more.
std::uint16_t FindOrAddColor(TRTF &doc, std::uint16_t red, std::uint16_t green, std::uint16_t blue);

// The index that the next colour appended to the registry gets.
std::uint16_t NextColorId(const TRTF &doc);

// "\redR\greenG\blueB;" for a colour the host registered, else the entry as
// it was read.
std::string FormatColorEntry(const T_Color &color);

// Writes "{\colortbl;", one line per colour and "}", each line ended with
// CR LF, or nothing when no colour is registered; empties the registry.
void WriteColorTable(TRTF &doc, TWriter &out);

}  // namespace vandrix
