// The colour registry and the colour table it is written as.
#pragma once

#include <cstdint>
#include <string>

#include "model/document.h"
#include "writer/writer.h"

namespace vandrix {

// The highest colour-table index that GetColorID gives: its result is 16-bit.
constexpr std::uint32_t MaxColorId = 65535;

// The colour-table index of a colour, registering it when the lookup does
// not find it. As for fonts, the lookup passes over the last colour that
// the host registered. Index 0 is never given, nor one past MaxColorId:
// once every index up to it is taken (by the host's colours or by the
// entries of an opened document's table), a colour that is not found gets
// the index of the nearest one in the registry (squared distance in RGB,
// the lowest index among equals), and nothing is registered.
std::uint16_t FindOrAddColor(TDocument &doc, std::uint16_t red, std::uint16_t green, std::uint16_t blue);

// The index that the next colour appended to the registry gets; past
// MaxColorId when there is no room.
std::uint32_t NextColorId(const TDocument &doc);

// "\redR\greenG\blueB;"
std::string FormatColorEntry(const TColor &color);

// Writes the colours that the host registered, one line each.
void WriteNewColorEntries(const TDocument &doc, TWriter &out);

// Writes "{\colortbl;", one line per colour that the host registered and
// "}", each line ended with CR LF, or nothing when it registered none.
void WriteColorTable(const TDocument &doc, TWriter &out);

}  // namespace vandrix
