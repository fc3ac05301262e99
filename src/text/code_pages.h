// The single-byte Windows code pages that a document's text can be written
// in, byte to character and character to byte, and the RTF character set
// that names each in a font table (\fcharsetN).
//
// The mappings are Microsoft's own tables, as Python's cp874, cp1250 ...
// cp1258 codecs carry them; scripts/make-code-pages writes them into
// code_pages.cpp. Bytes below 0x80 are ASCII in all ten. A byte that a code
// page leaves undefined (0x81 of 1252, say) stands for no character here,
// although Windows' own conversion passes some of them through as the C1
// control of the same number. A code page maps one character to one byte:
// a precomposed letter that 1255 or 1258 writes only as a base letter and
// a combining mark (U+00C3, Vietnamese A with tilde, in 1258) has no byte.
#pragma once

#include <cstdint>

namespace vandrix {

// Whether `codePage` is one of the ten: 874 (Thai), 1250 (Central
// European), 1251 (Cyrillic), 1252 (Western), 1253 (Greek), 1254 (Turkish),
// 1255 (Hebrew), 1256 (Arabic), 1257 (Baltic), 1258 (Vietnamese).
bool IsWindowsCodePage(std::int32_t codePage);

// The character that `byte` stands for in `codePage`: itself below 0x80,
// U+FFFD for a byte the code page leaves undefined. In a code page that is
// not one of the ten every byte from 0x80 up is U+FFFD.
std::uint32_t ToUnicode(std::uint16_t codePage, unsigned char byte);

// The byte that stands for `character` in `codePage`, or -1 when the code
// page has no such character. ASCII (up to U+007F) is its own byte in every
// code page, the ten or any other; nothing else is in a code page that is
// not one of the ten.
int FromUnicode(std::uint16_t codePage, std::uint32_t character);

// The way back of one code page, found once for many characters: ByteOf
// gives what FromUnicode gives, without looking for the code page again.
// The characters up to U+FFFF stand in blocks of 128; Blocks holds, for
// each block, the number of its row of Bytes (row 0, all 0, for the blocks
// with none of the code page's characters); a byte of 0 is none.
struct TByteTable {
  const std::uint8_t *Blocks = nullptr;                 // null: not one of the ten
  const unsigned char (*Bytes)[128] = nullptr;
};
TByteTable ByteTableOf(std::uint16_t codePage);

inline int ByteOf(const TByteTable &table, std::uint32_t character) {
  if (character < 0x80) return static_cast<int>(character);
  if (table.Blocks == nullptr || character > 0xFFFF) return -1;
  unsigned char byte = table.Bytes[table.Blocks[character >> 7]][character & 127];
  return byte != 0 ? byte : -1;
}

// The RTF character set of `codePage`, the N of the \fcharsetN of a font
// whose text is written in it: 874 222, 1250 238, 1251 204, 1252 0,
// 1253 161, 1254 162, 1255 177, 1256 178, 1257 186, 1258 163. A code page
// that is not one of the ten gets 1, the default character set.
std::uint16_t CharacterSet(std::uint16_t codePage);

}  // namespace vandrix
