// The host's text as it goes into a document: a text box's text and a font
// name, read in the host's encoding and written for the document's code
// page.
//
// The host's encoding is a Windows code page or UTF-8 (65001). Text in a
// code page is the host's RTF: its ASCII, control words included, goes in
// as it is, and only its bytes from 0x80 up are written for the document.
// UTF-8 text is plain text: "\", "{" and "}" are written as "\\", "\{" and
// "\}", a line feed (or CR LF) as \line, a tab as \tab, other control
// characters are dropped, and whatever is not UTF-8 is U+FFFD, one for each
// ill-formed part.
//
// A character beyond ASCII is written so that readers show it whatever the
// document's code page, in the form that LibreOffice and AbiWord both show
// where it stands. A text box's text that has one is written whole, every
// character as \uN (ASCII too; a UTF-8 text's line feeds as \line, tabs as
// \tab), in the classic format after one "\uc0 ": inside a shape AbiWord
// shows nothing else right once other text stands before a \uN. 8-bit text
// is so written when it holds no RTF of its own (no "\", "{" or "}"); else
// it keeps its ASCII, and each run of characters beyond it is, in the
// classic format, {\uc0\uN\uN...}, a group of its own, in the standard
// format bare \uN. The standard format says no \ucN inside a shape at all:
// its writer puts the shape in a group {\uc0 ...} instead (rtf.js shows a
// shape's text twice after a \ucN in it). In a font name such a character
// is \uN and one byte for readers that skip \uN: the character in the
// document's code page as \'hh where it has it, else "?", with \uc1 once
// before the first; in a shape's result the same, its "?" written \'3f and
// no \uc1 (the result says it once). N is the character's UTF-16 code unit as a signed
// 16-bit number, a character past U+FFFF being two (a surrogate pair).
//
// Where the host's code page is the document's, what was written before
// stays: the classic format copies the host's bytes as they are; the
// standard format writes a font name's bytes from 0x80 up as \'hh, and a
// text box's as the {\uc0\uN...} runs above.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/failure.h"

namespace vandrix {

inline constexpr std::uint16_t Utf8 = 65001;

// How the host's text is read and written.
struct TTextCoding {
  std::uint16_t Host = 1251;      // the host's encoding: a code page, or Utf8
  std::uint16_t Document = 1251;  // the document's code page (\ansicpgN)
  bool Standard = false;          // the standard format
};

// Whether every text goes into the document byte for byte, as the host
// gave it: the classic format's text (and font names) in the host's code
// page, when that is the document's. Such a text's room is its size
// (MeasureHostText's AsItIs), and it is written as one copy.
inline bool CopiedAsItIs(const TTextCoding &coding) {
  return !coding.Standard && coding.Host != Utf8 && coding.Host == coding.Document;
}

// Where a host's text goes: a text box's text; one run of a box whose text
// is written whole as \uN (some run of it needs them, TRunScan::Units), which
// writes every character of its text so (a code page's RTF keeps its
// control words and groups as they are), without the classic format's
// "\uc0 " (its box says that once); the same text in
// the shape's result (standard format); or a font name.
enum class TTextPlace : std::uint8_t { BoxText, BoxRun, ResultText, FontName };

// The direction of a text's first strong character: its first letter of a
// left-to-right script (Latin, Greek, Cyrillic, the scripts of India, CJK and
// the rest of the letters), or of a right-to-left one (Hebrew, Arabic,
// Syriac, Thaana, N'Ko and their presentation forms); none when it has no
// letter. Code-page text is the host's RTF: its control words are no text.
enum class TDirection : std::uint8_t { None, LeftToRight, RightToLeft };
TDirection FirstStrongDirection(std::string_view text, std::uint16_t host);

// A link's target as it goes between the quotes of a HYPERLINK field: the
// host's string in `encoding`, its characters in UTF-8, each byte that is
// '"', '\\', '{', '}', a space, a control character or from 0x80 up
// percent-encoded (%XX, upper case), so that nothing in it ends the quotes,
// the field or its group; every reader that makes links keeps the link so.
// Only the schemes a reader follows safely are taken: "http:", "https:" and
// "mailto:", in any case; nothing for any other target.
std::optional<std::string> LinkTarget(std::string_view url, std::uint16_t encoding);

// The characters of `text`, a host's string in `encoding`, as UTF-8, so
// that strings of different encodings compare by what they say: UTF-8 text
// as it is, a code page's bytes from 0x80 up read in it.
std::string TextCharacters(std::string_view text, std::uint16_t encoding);

// A host text measured for its place: the room it takes written, and
// whether it goes in byte for byte (all of it ASCII that needs nothing, or
// the classic format's bytes of the document's own code page), so that it
// is then copied, not written again character by character. The room of a
// text copied so is its size; that of a text of up to BoundedText bytes
// written otherwise is the bound below, so that it is written in one pass
// and its end taken from the writing (PutHostText); that of a longer one is
// counted exactly first. The room is counted in 64 bits up to `limit`
// (AddRoom): a text that takes more has the room limit + 1, which a RoomSum
// of it refuses; a bound past the limit is counted instead.
//
// The bound: RoomPerByte bytes for each byte of the text and RoomPerText
// once. The most that one byte of a text becomes is a byte of a code page
// alone in a classic {\uc1 run of a shape's result: "{\uc1", "\u-NNNNN",
// its "\'hh" and "}", 18 bytes (a UTF-8 line feed's "\line " is 6, an
// ill-formed byte's "{\uc1\u-3\'3f}" 14, two code units of four bytes 30);
// once in a text stands "\uc0 " before a box written whole as \uN, or
// "\uc1" in a font name.
inline constexpr std::uint64_t RoomPerByte = 18, RoomPerText = 8;
inline constexpr std::size_t BoundedText = 256;

// A bounded room is at least RoomPerText bytes more than what is written
// in it: 18 bytes for one byte of text stand only in a shape's result,
// which says no "\uc0 " or "\uc1" once. So the text's \uN are stored there
// as whole words of eight bytes, of which only their own count; the bytes
// after them are written over by the next piece, or left in the room.
struct TMeasuredText {
  std::string_view Text;
  TTextCoding Coding;
  TTextPlace Place = TTextPlace::BoxText;
  std::uint64_t Room = 0;
  bool AsItIs = false;
  bool Bounded = false;  // Room is the bound, not the count
};

TMeasuredText MeasureHostText(std::string_view text, const TTextCoding &coding, TTextPlace place,
                              std::uint64_t limit = MaxRoom);

// The room of a text whose AsItIs is known, as MeasureHostText gives it;
// CountedRoom counts one that is neither copied nor bounded.
std::uint64_t CountedRoom(std::string_view text, const TTextCoding &coding, TTextPlace place, std::uint64_t limit);
inline void MeasureRoom(TMeasuredText &measured, std::uint64_t limit) {
  std::string_view text = measured.Text;
  if (measured.AsItIs) {
    measured.Room = AddRoom(0, text.size(), limit);
  } else if (std::uint64_t bound = RoomPerByte * text.size() + RoomPerText;
             text.size() <= BoundedText && bound <= limit) {
    measured.Room = bound;
    measured.Bounded = true;
  } else {
    measured.Room = CountedRoom(text, measured.Coding, measured.Place, limit);
  }
}

// What one pass over a run of a box tells of its text: whether it has
// characters beyond ASCII that are written as \uN (not copied as they are:
// Wide), whether its box goes whole as \uN for it (Units: such characters,
// and no RTF of its own in a code page), whether it goes in byte for byte
// as a box's text and in a shape's result (MeasureHostText's AsItIs there),
// and, where asked, the direction of its first strong character
// (FirstStrongDirection).
struct TRunScan {
  bool Wide = false;
  bool Units = false;
  bool AsItIs = false;
  TDirection Direction = TDirection::None;
};
TRunScan ScanRunText(std::string_view text, const TTextCoding &coding, bool direction);

// MeasureHostText of a run's text for a box's text (BoxText, BoxRun) or a
// shape's result (ResultText), from its scan: the text is not read again
// unless it is longer than BoundedText.
inline TMeasuredText MeasureRunText(std::string_view text, const TTextCoding &coding, TTextPlace place,
                                    const TRunScan &scan) {
  TMeasuredText measured{text, coding, place};
  measured.AsItIs = place == TTextPlace::BoxRun ? text.empty() : scan.AsItIs;
  MeasureRoom(measured, MaxRoom);
  return measured;
}

// Writes the measured text and returns the end of what it wrote, at most
// Room bytes on (exactly Room where the room was counted).
char *PutHostText(char *p, const TMeasuredText &text);

}  // namespace vandrix
