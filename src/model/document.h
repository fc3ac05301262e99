// The one document that the library holds, its item list and its registries.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

namespace vandrix {

// How much of a font name a lookup compares: two names that agree in their
// first 1024 bytes are one font. An opened document's names are kept to
// this much.
constexpr std::size_t MatchedNameBytes = 1024;

// One font of the font table.
struct TFont {
  std::uint16_t Number = 0;
  std::string Name;
  // What a lookup compares: the name's characters in UTF-8, where they are
  // not the name's own bytes (a host's name in a code page, with bytes from
  // 0x80 up); empty where they are (an opened document's names, which are
  // read so, and names in ASCII or UTF-8).
  std::string Characters;
  bool operator==(const TFont &) const = default;
};

// One colour of the colour table, at index `Id`.
struct TColor {
  std::uint16_t Id = 0;
  std::uint16_t Red = 0;
  std::uint16_t Green = 0;
  std::uint16_t Blue = 0;
  bool operator==(const TColor &) const = default;
};

// The font numbers that an opened document uses, in its tables or in its
// text, so that a new font gets one that none of its old text points to.
struct TFontNumbers {
  std::bitset<65536> Used;
  std::int64_t Highest = -1;  // the highest number used, 65535 or more included
  std::int32_t LowestFree = 0;  // no number below it is free: the search for one starts here
  bool operator==(const TFontNumbers &) const = default;
};

// One slot of the font names' index: 32 bits of the name's hash and the
// registry entry of the name, plus one; 0 for an empty slot.
struct TNameSlot {
  std::uint32_t Hash = 0;
  std::uint32_t Entry = 0;
};

// Beside the registries, where each key first stands in them, so that a
// lookup takes constant time (tables/): packed RGB to the colour's first
// entry; each font name (its first 1024 bytes) to its first entry, in an
// open-addressed table of slots, a power of two of them and at most half
// of them used (FontNames), probed from the slot of the name's hash on.
// IndexedColors and IndexedFonts count the registries' first entries that
// are in them; the lookups bring in the rest.
//
// One font that a recent lookup found: its entry plus one (0 for none),
// its number, and the size and first word of the compared part of its
// name, which tell most other names from it without reading the name.
struct TRecentFont {
  std::uint32_t Entry = 0;
  std::uint16_t Number = 0;
  std::size_t Size = 0;
  std::uint64_t Head = 0;
};

// Before the table, the font lookup tries the fonts that its last few
// lookups found (RecentFonts; RecentFor the registry's size when the last
// was kept): a host that asks for a few fonts by turns finds each without
// hashing its name.
struct TRegistryIndex {
  std::unordered_map<std::uint64_t, std::uint32_t> Colors;
  std::vector<TNameSlot> Fonts;
  std::size_t FontNames = 0;
  std::size_t IndexedColors = 0;
  std::size_t IndexedFonts = 0;
  std::array<TRecentFont, 4> RecentFonts{};
  std::size_t RecentFor = 0;
  std::size_t NextRecent = 0;
};

// A picture's place in the item text: `End` is the offset in the item text
// just after the picture's head line, where the picture file's data goes
// when the document is saved.
struct TPicturePlace {
  std::uint64_t End = 0;
  std::string PictureFile;
};

// The items of the document as the lines that Save writes, each ended with
// CR LF. They go to disk as they come: one reused buffer of about 1 MiB is
// written, whenever it is full, to the spool, a scratch file in the
// document's directory (Doc.Files.Spool). For a new document the spool
// starts with the header as it stood when the spool was made, so that Save
// can finish the spool in place when the header is still the same.
struct TItemList {
  std::unique_ptr<char[]> Buffer;  // the items not yet in the spool
  std::size_t Capacity = 0;        // of Buffer: 1 MiB, or one item larger than that
  std::size_t Used = 0;            // bytes in Buffer
  std::size_t Room = 0;            // what ReserveItem gave the item being written; 0 between items
  std::uint64_t Size = 0;          // bytes of all items
  std::uint64_t Spooled = 0;       // bytes of the items in the spool, the first ones
  std::string Header;              // what the spool holds before the items
  std::vector<TPicturePlace> Pictures;  // in item order
  int Error = 0;                   // a failed write to the spool, fatal at the next Save
};

// The files of the document, what the fatal path cleans up: where it is,
// the old file of an opened document (locked), and the scratch files of
// the items and of a save in progress.
struct TFiles {
  // The document's directory and name, found once, when first needed:
  // by Open, by the first spooled items, or by Save.
  platform::TPlace Place;
  // An opened document, held open and locked from Open until its Save
  // ends, so that another process's Open of it waits meanwhile.
  platform::FileHandle Document = platform::NoFile;
  platform::FileHandle Output = platform::NoFile;
  std::string Scratch;  // the name of Output, a scratch file put over the document at the end; empty while unnamed
  platform::FileHandle Input = platform::NoFile;  // a picture being read
  platform::FileHandle Spool = platform::NoFile;  // the items' scratch file
  std::string SpoolScratch;                       // its name; empty while unnamed
  // A new document's spool flushed while the items go on (FlushStep): the
  // spool's, or the document's once the spool has become it at the Save.
  platform::TFlush SpoolFlush;
};

// What Open found in the document, kept for its Save: the structure's
// places, and the stamp of the file when it was read. The structure is the
// reader's, which the model does not know: kept here as an opaque handle
// (that frees it as the reader made it), read through the reader's
// KeptStructure (reader/import.h).
struct TOpenedFile {
  std::shared_ptr<const void> Structure;
  platform::TFileStamp Stamp;
  // Its left and top margins, which new shapes are placed from on the page.
  std::int64_t MarginLeft = 1800;
  std::int64_t MarginTop = 1440;
  // In the standard format, the paragraph that the break before the added
  // content opened (its \pagebb) holds the first new page's items and is
  // still to be ended: by the next page break, or at Save after the items.
  bool BreakParagraphOpen = false;
  // In a document without a font table, the number of the old text's
  // default font where the inserted table gives it an entry; -1 where it
  // does not.
  std::int32_t OldDefaultFont = -1;
};

// One run of a text box's text, as the host gave it: its formatting (the
// size in half-points, the font as its number) and its text, and for a link
// its target, already written for the field (LinkTarget, text/host_text.h).
struct TTextRun {
  bool Underline = false, Bold = false, Italic = false;
  bool HasSize = false;  // a size was given (it may double to 0)
  std::int32_t HalfPoints = 0;
  bool HasFont = false;
  std::uint16_t Font = 0;
  std::int32_t TextColor = 0;  // colour-table index; 0: none
  std::string Text;
  std::string Url;  // empty: not a link
  bool operator==(const TTextRun &) const = default;
};

// The last item, while it is a text box: what it was written from, so that
// a run added to it (WriteTextRun, WriteLinkRun) writes it again whole, and
// where it starts in the item text. A box's runs can change all of it: the
// first character beyond ASCII makes every character a \uN, the first
// strong right-to-left character its paragraph right-to-left. It is the
// last item, and so still in the item buffer: a content call spools the
// items before its own, never its own.
struct TOpenTextBox {
  bool Open = false;
  std::uint64_t Start = 0;
  std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  std::int32_t FillColor = 0;
  std::uint16_t Alignment = 0;
  std::vector<TTextRun> Runs;  // the box's own text first
  // LastShapeId and LastShapeZ before it, which it takes again.
  std::int64_t ShapeIdBefore = 0, ShapeZBefore = 0;
};

struct TDocument {
  // The code page of the document's text: what a new document's header
  // names, what an opened document's own header names.
  std::uint16_t CodePage = 0;
  // How the host's strings are read, taken by Create and Open from the
  // settings: a Windows code page, or 65001 for UTF-8.
  std::uint16_t Encoding = 1251;
  // The paper of a new document in twips, 0 by 0 for none named, taken by
  // Create from the settings.
  std::int32_t PaperWidth = 0, PaperHeight = 0;
  std::uint16_t MarginLeft = 0;
  std::uint16_t MarginRight = 0;
  std::uint16_t MarginTop = 0;
  std::uint16_t MarginBottom = 0;
  std::string FileName;
  // FileName as a full path, fixed when Create or Open is called, so that
  // a later change of the current directory moves nothing.
  std::string Path;
  // How long Open waits for another process that holds the document open.
  int LockWaitMilliseconds = platform::LockWait;
  // The registries. In an opened document they begin with the entries of
  // its own tables, which stay where they are in the file; only the entries
  // after them, which the host registered, are written.
  std::vector<TFont> Fonts;
  std::vector<TColor> Colors;
  std::size_t ImportedFonts = 0;
  std::size_t ImportedColors = 0;
  // The index of the first colour the host registers; 65536 when the
  // opened document's table leaves no index free.
  std::uint32_t FirstColorId = 1;
  TFontNumbers FontNumbers;  // of an opened document
  TRegistryIndex Lookup;
  TItemList Items;
  bool Active = false;
  bool IsNew = false;
  // The output format of this document, taken by Create and Open from the
  // settings: 0 the classic format, 1 the standard format.
  std::uint8_t Format = 0;
  // The \shplidN and \shpzN of the last shape written: in an opened
  // document they start from the highest that its own shapes use (0 when
  // none), so that new shapes number above them.
  std::int64_t LastShapeId = 0;
  std::int64_t LastShapeZ = 0;
  // Of an opened document: what the merge at Save can take instead of
  // reading the file again, while the file is still as it was.
  TOpenedFile Opened;
  TOpenTextBox LastBox;
  TFiles Files;
  // Its properties as the header's "{\info ...}" group, written by Create
  // or Open from the settings; empty for none. A new document's header
  // holds it; an opened one gets it only where it has no \info of its own.
  std::string Info;
};

// The properties that SetDocumentInfo numbers 1 to 8, at indexes 0 to 7.
inline constexpr std::size_t InfoFields = 8;

// What the next Create or Open gives its document, set by the exports
// before it: SetOutputFormat, SetTextEncoding, SetPageSize,
// SetDocumentInfo. They outlive every document; Create and Open copy them.
struct TSettings {
  std::uint8_t Format = 0;        // 0 the classic format, 1 the standard format
  std::uint16_t Encoding = 1251;  // of the host's strings: a Windows code page, or 65001 for UTF-8
  std::int32_t PaperWidth = 0, PaperHeight = 0;  // in twips, 0 by 0 for none named; Create's only
  // The document's properties, title to comment, as the host gave them
  // (read in the encoding of the document they go to); empty for none.
  std::array<std::string, InfoFields> Info;
  // The moment that a new document is made at, for its \creatim: now, by
  // the clock, while Year is 0; a test sets one.
  platform::TLocalTime MadeAt;
};

// Whether the document's file names, its own and its pictures', are UTF-8:
// in a document whose host text is (65001, as SetTextEncoding numbers it).
// Else they are the system's own 8-bit names (platform.h).
inline bool NamesInUtf8(const TDocument &doc) { return doc.Encoding == 65001; }

// Whether the document has items to write.
inline bool HasItems(const TDocument &doc) { return doc.Items.Size != 0; }

}  // namespace vandrix
