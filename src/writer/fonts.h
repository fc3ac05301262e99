// The font registry and the font table it is written as.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/document.h"
#include "writer/writer.h"

namespace vandrix {

// The number of the font called `name`, registering it when the lookup does
// not find it. Lookup compares names byte for byte, up to MatchedNameBytes,
// and passes over the last font that the host registered (table.h). A new
// font takes the number after the last one's in a new document; in an
// opened document, the number after the highest that the document uses
// anywhere, or past 65535 the lowest that it does not use. No number is
// given twice: once none up to 65535 is free, a font that is not found gets
// 0, the default font, and nothing is registered.
std::uint16_t FindOrAddFont(TDocument &doc, std::string_view name);

// The entry of a font the host registered, in the document's format: a
// group (classic "{\fN Name}", standard "{\fN\fnil\fcharsetC Name;}"), or
// bare, as it stands in a table whose entries are not groups.
std::string FormatFontEntry(const TDocument &doc, const TFont &font, bool bare);

// Writes the fonts that the host registered, one line each.
void WriteNewFontEntries(const TDocument &doc, TWriter &out, bool bare);

// Writes "{\fonttbl", one line per font that the host registered and "}",
// each line ended with CR LF, or nothing when it registered none.
void WriteFontTable(const TDocument &doc, TWriter &out);

// An opened document without a font table sets its text in the reader's
// default font, and text in any \fN in a font of the reader's choice. Once a
// table is there, a reader takes a \deffN that names no entry as any other
// such \fN, and the text without a \fN changes font. So the old \deffN gets
// an entry, named as the font that readers take for a document without a
// table, and its number is kept from the host's fonts. Without a \deff the
// reader's default stays as it was.
constexpr char OldDefaultFont[] = "Times New Roman";
void NameOldDefaultFont(TDocument &doc, std::int64_t number);

// The font table that goes into an opened document without one: the old
// default font's entry where NameOldDefaultFont gave it one, then the
// host's fonts.
void WriteOpenedFontTable(const TDocument &doc, TWriter &out);

}  // namespace vandrix
