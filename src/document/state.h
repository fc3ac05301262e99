// The one document that the library holds, its item list and its registries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vandrix {

// One font of the font table. `Entry` is the entry's group as it stood in an
// opened document's table, written back unchanged; it is empty for a font
// that the host registered, which is written as "{\fN Name}".
struct T_Font {
  std::uint16_t Number = 0;
  std::string Name;
  std::string Entry;
};

// One colour of the colour table, at index `Id`. `Entry` is the entry's text
// as it stood in an opened document's table, ";" included, written back
// unchanged; it is empty for a colour that the host registered.
struct T_Color {
  std::uint16_t Id = 0;
  std::uint16_t Red = 0;
  std::uint16_t Green = 0;
  std::uint16_t Blue = 0;
  std::string Entry;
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
  std::vector<T_Font> Fonts;
  std::vector<T_Color> Colors;
  T_ItemList Items;
  bool Active = false;
  bool IsNew = false;
  // The output format of this document, taken by Create and Open: 0 the
  // classic format, 1 the standard format.
  std::uint8_t Format = 0;
  // The format that the next Create or Open gives its document, set by
  // SetOutputFormat.
  std::uint8_t NextFormat = 0;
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
