// The font registry and the font table it is written as.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "document/state.h"
#include "document/writer.h"

namespace vandrix {

// The number of the font called `name`, registering it when the lookup does
// not find it. Lookup compares names byte for byte, and in a registry of two
// or more fonts it passes over the last one, so asking for the name of the
// last font registers that name again. A `number` other than -1 is the
// number to give a new entry (its low 16 bits); -1 asks for the next one.
std::uint16_t FindOrAddFont(TRTF &doc, std::string_view name, std::int32_t number);

// The entry of a font the host registered in the document's format (classic
// "{\fN Name}", standard "{\fN\fnil\fcharset204 Name;}"), else the entry as
// it was read.
std::string FormatFontEntry(const TRTF &doc, const T_Font &font);

// Writes "{\fonttbl", one line per font and "}", each line ended with CR LF,
// or nothing when no font is registered; empties the registry.
void WriteFontTable(TRTF &doc, TWriter &out);

}  // namespace vandrix
