// The one document that the library holds, its item list and its registries.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vandrix {

// One font of the font table.
struct T_Font {
  std::uint16_t Number = 0;
  std::string Name;
};

// One colour of the colour table, at index `Id`.
struct T_Color {
  std::uint16_t Id = 0;
  std::uint16_t Red = 0;
  std::uint16_t Green = 0;
  std::uint16_t Blue = 0;
};

// The font numbers that an opened document uses, in its tables or in its
// text, so that a new font gets one that none of its old text points to.
struct TFontNumbers {
  std::bitset<65536> Used;
  std::int64_t Highest = -1;  // the highest number used, 65535 or more included
};

// A picture item. Its head line is in the item text like any other item;
// `End` is the offset in the item text just after that line, where the
// picture file's data goes when the document is saved.
struct T_Text {
  std::size_t End = 0;
  std::string PictureFile;
};

// A block of item text, in memory from the platform layer.
struct T_Block {
  struct Release {
    std::size_t Capacity = 0;
    void operator()(char *data) const { platform::ReleaseBlock(data, Capacity); }
  };
  std::unique_ptr<char[], Release> Data;
  std::size_t Size = 0;
  std::size_t Capacity() const { return Data.get_deleter().Capacity; }
  std::string_view Text() const { return {Data.get(), Size}; }
};

// The items of the document as the lines that Save writes, each ended with
// CR LF, packed into large blocks: appending is O(1) and memory stays close
// to the size of the text.
struct T_ItemList {
  std::vector<T_Block> Blocks;
  std::vector<T_Text> Pictures;  // in item order; offsets count across blocks
  std::size_t Size = 0;          // bytes in all blocks
};

// The files of an Open or a Save in progress: what the fatal path cleans up.
struct T_Files {
  platform::FileHandle Output = platform::NoFile;
  std::string Scratch;  // the scratch file being written, renamed over the document at the end
  platform::FileHandle Input = platform::NoFile;  // a document or picture being read
};

struct TRTF {
  std::uint16_t CodePage = 0;
  std::uint16_t MarginLeft = 0;
  std::uint16_t MarginRight = 0;
  std::uint16_t MarginTop = 0;
  std::uint16_t MarginBottom = 0;
  std::string FileName;
  // The registries. In an opened document they begin with the entries of
  // its own tables, which stay where they are in the file; only the entries
  // after them, which the host registered, are written.
  std::vector<T_Font> Fonts;
  std::vector<T_Color> Colors;
  std::size_t ImportedFonts = 0;
  std::size_t ImportedColors = 0;
  std::uint16_t FirstColorId = 1;  // the index of the first colour the host registers
  TFontNumbers FontNumbers;        // of an opened document
  T_ItemList Items;
  bool Active = false;
  bool IsNew = false;
  // The output format of this document, taken by Create and Open: 0 the
  // classic format, 1 the standard format.
  std::uint8_t Format = 0;
  // In an opened document, the highest \shplidN and \shpzN that its own
  // shapes use (0 when none), so that new shapes can number above them.
  std::int64_t OldShapeId = 0;
  std::int64_t OldShapeZ = 0;
  T_Files Files;
};

extern TRTF Doc;

// Releases every font, colour and item, and gives the code page its default.
void ResetTables(TRTF &doc);

// An item is written in place: ReserveItem gives room for up to `size`
// bytes at the end of the item list, and CommitItem appends what was
// written there, up to `end`, as the next item.
char *ReserveItem(TRTF &doc, std::size_t size);
void CommitItem(TRTF &doc, char *end);

// The same for a picture item, whose head is written in place and whose
// file's data follows it when the document is saved.
void CommitPicture(TRTF &doc, char *end, std::string_view pictureFile);

// Whether the document has items to write.
inline bool HasItems(const TRTF &doc) { return doc.Items.Size != 0; }

// Appends a text item.
void AppendItem(TRTF &doc, std::string_view text);

// A host string: a null pointer is the empty string.
inline std::string_view HostString(const char *text) { return text ? std::string_view(text) : std::string_view(); }

}  // namespace vandrix
