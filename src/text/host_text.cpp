#include "text/host_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/code_pages.h"
#include "text/decimal.h"
#include "text/short_copy.h"
#include "text/utf8.h"

namespace vandrix {
namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// A UTF-16 code unit as the N of \uN: a signed 16-bit number.
constexpr std::int32_t UnitNumber(std::uint32_t unit) {
  return unit >= 0x8000 ? static_cast<std::int32_t>(unit) - 0x10000 : static_cast<std::int32_t>(unit);
}

// The length of "\uN" for a code unit: "\u", the sign, up to five digits.
constexpr std::size_t UnitLength(std::uint32_t unit) {
  std::int32_t n = UnitNumber(unit);
  std::uint32_t u = static_cast<std::uint32_t>(n < 0 ? -n : n);
  return 2 + (n < 0) + DigitCount(u);
}

// "\uN" of each code unit below 0x800 (ASCII and the characters of two
// UTF-8 bytes: Latin, Greek, Cyrillic and the like), its bytes and, in the
// last one, its length.
struct TShortUnit {
  char Text[7];
  std::uint8_t Length;
};
constexpr std::uint32_t ShortUnits = 0x800;
constexpr std::array<TShortUnit, ShortUnits> MakeShortUnits() {
  std::array<TShortUnit, ShortUnits> table{};
  for (std::uint32_t u = 0; u < ShortUnits; ++u) {
    TShortUnit &entry = table[u];
    entry.Text[0] = '\\';
    entry.Text[1] = 'u';
    std::size_t digits = DigitCount(u);
    std::uint32_t rest = u;
    for (std::size_t i = digits; i > 0; --i, rest /= 10) entry.Text[1 + i] = static_cast<char>('0' + rest % 10);
    entry.Length = static_cast<std::uint8_t>(2 + digits);
  }
  return table;
}
constexpr std::array<TShortUnit, ShortUnits> ShortUnitTable = MakeShortUnits();

// Writes "\uN" for a code unit and returns its end. One of at least two
// digits below 0x800 from the table, as two stores of four bytes and of
// two, the second ending where the unit ends: no byte past it is written.
[[gnu::always_inline]] inline char *PutShortUnit(char *p, std::uint32_t unit) {
  const TShortUnit &entry = ShortUnitTable[unit];
  std::memcpy(p, entry.Text, 4);
  std::memcpy(p + entry.Length - 2, entry.Text + entry.Length - 2, 2);
  return p + entry.Length;
}
inline char *PutUnit(char *p, std::uint32_t unit) {
  if (unit >= 10 && unit < ShortUnits) return PutShortUnit(p, unit);
  std::int32_t n = UnitNumber(unit);
  p[0] = '\\';
  p[1] = 'u';
  p += 2;
  if (n < 0) *p++ = '-';
  return PutUnsigned(p, static_cast<std::uint32_t>(n < 0 ? -n : n));
}

// The same in a bounded room (TMeasuredText::Bounded), as one store of
// eight bytes, of which the unit's own count. Below 0x800 the table's
// entry, whole.
[[gnu::always_inline]] inline char *PutShortUnitWhole(char *p, std::uint32_t unit) {
  const TShortUnit &entry = ShortUnitTable[unit];
  std::memcpy(p, &entry, sizeof entry);
  return p + entry.Length;
}
// From 0x800 to 0xFFFF, N has four digits or five, or is below 0 from
// 0x8000 up: "\u-" is written, its "-" written over where N is not below 0,
// and the digits as one word.
[[gnu::always_inline]] inline char *PutWideUnitWhole(char *p, std::uint32_t unit) {
  std::uint32_t negative = unit >> 15;
  std::memcpy(p, "\\u-", 3);
  return PutUpToFiveWhole(p + 2 + negative, negative != 0 ? 0x10000 - unit : unit);
}
[[gnu::always_inline]] inline char *PutUnitWhole(char *p, std::uint32_t unit) {
  return unit < ShortUnits ? PutShortUnitWhole(p, unit) : PutWideUnitWhole(p, unit);
}

// "\'hh" of each byte.
constexpr std::array<std::array<char, 4>, 256> HexTexts = [] {
  std::array<std::array<char, 4>, 256> table{};
  for (std::size_t b = 0; b < 256; ++b) table[b] = {'\\', '\'', HexDigits[b >> 4], HexDigits[b & 15]};
  return table;
}();

// The two ends of one set of rules: one counts what the other writes, up
// to its limit.
struct TCounter {
  std::uint64_t Limit = MaxRoom;
  std::uint64_t Size = 0;
  void Bytes(const char *, std::size_t n) { Size = AddRoom(Size, n, Limit); }
  void Byte(char) { Size = AddRoom(Size, 1, Limit); }
  void Unit(std::uint32_t unit) { Size = AddRoom(Size, UnitLength(unit), Limit); }
  void ShortUnit(std::uint32_t unit) { Size = AddRoom(Size, ShortUnitTable[unit].Length, Limit); }
  void Hex(unsigned char) { Size = AddRoom(Size, 4, Limit); }
  void Run(const char *, std::size_t n) { Size = AddRoom(Size, n, Limit); }
};

// Whole: in a bounded room, each \uN stored as one word.
template <bool Whole>
struct TPutter {
  char *P;
  void Bytes(const char *bytes, std::size_t n) {
    if (n != 0) std::memcpy(P, bytes, n);
    P += n;
  }
  void Byte(char c) { *P++ = c; }
  void Unit(std::uint32_t unit) { P = Whole ? PutUnitWhole(P, unit) : PutUnit(P, unit); }
  void ShortUnit(std::uint32_t unit) { P = Whole ? PutShortUnitWhole(P, unit) : PutShortUnit(P, unit); }
  void Hex(unsigned char byte) {
    std::memcpy(P, HexTexts[byte].data(), 4);
    P += 4;
  }
  // A run of the text's own bytes (short_copy.h).
  void Run(const char *bytes, std::size_t n) { P = CopyShort(P, bytes, n); }
};

template <typename Out, std::size_t N>
void Literal(Out &out, const char (&text)[N]) {
  out.Bytes(text, N - 1);
}

// "\'hh", a byte in hexadecimal.
template <typename Out>
void Hex(Out &out, unsigned char byte) {
  out.Hex(byte);
}

// Where a text stands while it is written: inside a {\uc0 run of
// characters, and whether \uc1 is already said.
struct TState {
  TByteTable Document;  // the document's code page, for a \uN's byte
  bool InRun = false;
  bool SaidUc1 = false;
};

template <typename Out>
[[gnu::always_inline]] inline void EndRun(Out &out, TState &state) {
  if (state.InRun) out.Byte('}');
  state.InRun = false;
}

// The byte after a \uN in a font name and in a shape's result, for readers
// that skip it: `fallback`, or "?" where it is below 0.
template <typename Out>
[[gnu::always_inline]] inline void UnitByte(Out &out, int fallback, TTextPlace place) {
  if (place == TTextPlace::BoxText || place == TTextPlace::BoxRun) return;
  if (fallback >= 0) {
    Hex(out, static_cast<unsigned char>(fallback));
  } else if (place == TTextPlace::FontName) {
    out.Byte('?');  // AbiWord reads \'3f in a font name as its three characters
  } else {
    Literal(out, "\\'3f");  // pandoc loses the character after a literal "?"
  }
}

// \uN for one UTF-16 code unit, N signed; in a font name and in a shape's
// result its one byte for readers that skip it.
template <typename Out>
[[gnu::always_inline]] inline void Unit(Out &out, std::uint32_t unit, int fallback, TTextPlace place) {
  out.Unit(unit);
  UnitByte(out, fallback, place);
}

// A character as its UTF-16 code units, each \uN, a character past U+FFFF
// two (a surrogate pair); in a font name and in a shape's result each
// unit's one byte follows it: the character's in the document's code page,
// or "?" for half a pair.
template <typename Out>
[[gnu::always_inline]] inline void Units(Out &out, std::uint32_t c, const TByteTable &document, TTextPlace place) {
  if (c > 0xFFFF) {
    c -= 0x10000;
    Unit(out, 0xD800 + (c >> 10), -1, place);
    Unit(out, 0xDC00 + (c & 0x3FF), -1, place);
  } else {
    bool box = place == TTextPlace::BoxText || place == TTextPlace::BoxRun;
    Unit(out, c, box ? -1 : ByteOf(document, c), place);
  }
}

// A character beyond ASCII: in the classic format's box text in a {\uc0
// run; in the standard format bare, as the group around the shape and the
// \uc1 of its result say how many bytes follow each \uN (a \ucN inside
// the shape makes rtf.js show its text twice, and so does a group that sets
// it); in a font name after one \uc1.
template <typename Out>
[[gnu::always_inline]] inline void Character(Out &out, std::uint32_t c, const TTextCoding &coding, TTextPlace place,
                                           TState &state) {
  if (place != TTextPlace::FontName && coding.Standard) {
    Units(out, c, state.Document, place);
    return;
  }
  if (place != TTextPlace::FontName) {
    if (!state.InRun) {
      if (place != TTextPlace::ResultText) {
        Literal(out, "{\\uc0");
      } else {
        Literal(out, "{\\uc1");
      }
    }
    state.InRun = true;
  } else if (!state.SaidUc1) {
    Literal(out, "\\uc1");
    state.SaidUc1 = true;
  }
  Units(out, c, state.Document, place);
}

// The length of the run of bytes below 0x80 at the start of `text`, eight
// at a time.
std::size_t SevenBitLength(std::string_view text) {
  const char *s = text.data(), *end = s + text.size();
  while (end - s >= 8) {
    std::uint64_t word;
    std::memcpy(&word, s, 8);
    if ((word & 0x8080808080808080u) != 0) break;
    s += 8;
  }
  while (s < end && static_cast<unsigned char>(*s) < 0x80) ++s;
  return static_cast<std::size_t>(s - text.data());
}

// Text in a code page: the host's RTF, its bytes from 0x80 up written for
// the document.
template <typename Out>
void CodePageText(Out &result, std::string_view text, const TTextCoding &coding, TTextPlace place) {
  Out out = result;  // the writing end in a register, not in memory, while the text is written
  bool same = coding.Host == coding.Document;
  TState state{ByteTableOf(coding.Document)};
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t run = SevenBitLength(text.substr(at));
    if (run != 0) {
      EndRun(out, state);
      out.Run(text.data() + at, run);
      at += run;
      continue;
    }
    unsigned char byte = static_cast<unsigned char>(text[at++]);
    std::uint32_t c = ToUnicode(coding.Host, byte);
    if (same && (place == TTextPlace::FontName || c == 0xFFFD)) {
      // A font name, or a byte the code page leaves undefined, as the
      // standard format has always written it.
      EndRun(out, state);
      Hex(out, byte);
    } else {
      Character(out, c, coding, place, state);
    }
  }
  EndRun(out, state);
  result = out;
}

// UTF-8 plain text.
template <typename Out>
void Utf8Text(Out &result, std::string_view text, const TTextCoding &coding, TTextPlace place) {
  Out out = result;  // the writing end in a register, not in memory, while the text is written
  TState state{ByteTableOf(coding.Document)};
  // In the standard format, but in a font name, a character beyond ASCII
  // is its \uN and its byte alone (Character): the sequences that
  // DecodeCharacter takes in line go straight from their bytes to them, one
  // of two bytes to the table's \uN.
  const bool bare = place != TTextPlace::FontName && coding.Standard;
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  std::size_t at = 0;
  while (at < text.size()) {
    const bool ascii = bytes[at] < 0x80;
    if (bare && !ascii) {
      if (std::uint32_t c = TwoByteCharacter(bytes + at, text.size() - at); c >= 0xA0) {
        at += 2;
        out.ShortUnit(c);
        UnitByte(out, ByteOf(state.Document, c), place);
        continue;
      }
      if (std::uint32_t c = ThreeByteCharacter(bytes + at, text.size() - at)) {
        at += 3;
        out.Unit(c);
        UnitByte(out, ByteOf(state.Document, c), place);
        continue;
      }
      if (std::uint32_t c = FourByteCharacter(bytes + at, text.size() - at)) {
        at += 4;
        Units(out, c, state.Document, place);
        continue;
      }
    }
    // A font name ends at ";": it is one of the bytes looked at one by one.
    // The short runs among other characters are taken here, a long one by
    // the scanner.
    std::size_t run = 0;
    if (place != TTextPlace::FontName && ascii) {
      std::size_t stop = std::min(text.size(), at + 16);
      std::size_t i = at;
      while (i < stop && PlainBytes[bytes[i]]) ++i;
      run = i - at;
      if (run == 16) run = PlainAsciiLength(text.substr(at));
    }
    if (run != 0) {
      EndRun(out, state);
      out.Run(text.data() + at, run);
      at += run;
      continue;
    }
    std::size_t next = at;  // taken by reference, so not `at`: that stays in a register
    std::uint32_t c = DecodeCharacter(text, next);
    at = next;
    if (c >= 0xA0) {
      Character(out, c, coding, place, state);
      continue;
    }
    EndRun(out, state);
    switch (c) {
      case '\\': Literal(out, "\\\\"); break;
      case '{': Literal(out, "\\{"); break;
      case '}': Literal(out, "\\}"); break;
      case '\n': Literal(out, "\\line "); break;
      case '\t': Literal(out, "\\tab "); break;
      case ';':
        if (place == TTextPlace::FontName) {
          Literal(out, "\\'3b");
        } else {
          out.Byte(';');
        }
        break;
      default:
        // Other control characters (C0, DEL and C1) are dropped; a CR is
        // one of them, so CR LF is the line feed's \line.
        if (c >= 0x20 && c < 0x7F) out.Byte(static_cast<char>(c));
        break;
    }
  }
  EndRun(out, state);
  result = out;
}

// A box's text with characters beyond ASCII and no RTF of its own, written
// whole: every character as \uN, ASCII too, after one \uc0 where the
// classic format's single text says it (`prefix`). UTF-8 text is plain
// text, whose line feeds are \line; 8-bit text without "\", "{" and "}" is
// RTF that holds only text, whose line ends readers pass over.
template <typename Out>
void BoxUnits(Out &result, std::string_view text, std::uint16_t host, bool prefix) {
  Out out = result;  // the writing end in a register, not in memory, while the text is written
  if (prefix) Literal(out, "\\uc0 ");
  auto character = [&](std::uint32_t c) {
    if (c >= 0xA0 || (c >= 0x20 && c < 0x7F)) {
      Units(out, c, TByteTable{}, TTextPlace::BoxText);
    } else if (c == '\n' && host == Utf8) {
      Literal(out, "\\line ");
    } else if (c == '\t') {
      Literal(out, "\\tab ");
    }  // other control characters are dropped
  };
  if (host == Utf8) {
    // ASCII and the well-formed sequences of two, three and four bytes go
    // straight from their bytes to their \uN (ShortUnit: at least 0x20,
    // below 0x800); the C1 controls among the two-byte ones are dropped, as
    // are the other control characters. The bytes are walked by a pointer,
    // which only the rest (NextCharacter) takes out of a register.
    const auto *start = reinterpret_cast<const unsigned char *>(text.data());
    const unsigned char *b = start, *end = start + text.size();
    while (b < end) {
      unsigned char lead = *b;
      auto left = static_cast<std::size_t>(end - b);
      if (lead >= 0x20 && lead < 0x7F) {
        out.ShortUnit(lead);
        ++b;
      } else if (std::uint32_t c = TwoByteCharacter(b, left)) {
        if (c >= 0xA0) out.ShortUnit(c);
        b += 2;
      } else if (std::uint32_t wide = ThreeByteCharacter(b, left)) {
        out.Unit(wide);
        b += 3;
      } else if (std::uint32_t far = FourByteCharacter(b, left)) {
        Units(out, far, TByteTable{}, TTextPlace::BoxText);
        b += 4;
      } else {
        std::size_t next = static_cast<std::size_t>(b - start);
        character(NextCharacter(text, next));
        b = start + next;
      }
    }
  } else {
    for (char byte : text) character(ToUnicode(host, static_cast<unsigned char>(byte)));
  }
  result = out;
}

// Whether a box's text is written whole as \uN: it has characters beyond
// ASCII, and in a code page no RTF of its own, which must go in as it is.
// The end of the control word or symbol at `at` (a backslash) of the host's
// RTF: a word's letters, its parameter and the space that ends it; \'hh;
// any other symbol's one character.
std::size_t ControlEnd(std::string_view text, std::size_t at) {
  auto letter = [&](std::size_t i) { return i < text.size() && (text[i] | 0x20) >= 'a' && (text[i] | 0x20) <= 'z'; };
  std::size_t i = at + 1;
  if (i >= text.size()) return i;  // a backslash that ends the text
  if (!letter(i)) return text[i] == '\'' ? std::min(i + 3, text.size()) : i + 1;
  while (letter(i)) ++i;
  if (i < text.size() && text[i] == '-') ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i < text.size() && text[i] == ' ') ++i;
  return i;
}

// A code page's RTF in a box written whole as \uN: its control words,
// symbols and groups as they are, every character of its text a \uN
// (AbiWord shows nothing right after a \uN that follows other text inside
// a shape); its line ends, which are no text, dropped.
template <typename Out>
void CodePageUnits(Out &result, std::string_view text, std::uint16_t host) {
  Out out = result;  // the writing end in a register, not in memory, while the text is written
  std::size_t at = 0;
  while (at < text.size()) {
    char c = text[at];
    if (c == '\\') {
      std::size_t end = ControlEnd(text, at);
      out.Bytes(text.data() + at, end - at);
      at = end;
    } else if (c == '{' || c == '}') {
      out.Byte(c);
      ++at;
    } else {
      ++at;
      std::uint32_t u = ToUnicode(host, static_cast<unsigned char>(c));
      if (u == '\t') {
        Literal(out, "\\tab ");
      } else if (u >= 0x20 && (u < 0x7F || u >= 0xA0)) {
        Units(out, u, TByteTable{}, TTextPlace::BoxRun);
      }
    }
  }
  result = out;
}

// A run's text goes so in a box written whole as \uN when it holds no RTF
// of its own.
bool UnitsAllowed(std::string_view text, std::uint16_t host) {
  return host == Utf8 || text.find_first_of("\\{}") == std::string_view::npos;
}
bool AllUnits(std::string_view text, std::uint16_t host) {
  return SevenBitLength(text) != text.size() && UnitsAllowed(text, host);
}

template <typename Out>
void HostText(Out &out, std::string_view text, const TTextCoding &coding, TTextPlace place) {
  if (place == TTextPlace::BoxText && AllUnits(text, coding.Host)) {
    BoxUnits(out, text, coding.Host, !coding.Standard);
  } else if (place == TTextPlace::BoxRun && UnitsAllowed(text, coding.Host)) {
    BoxUnits(out, text, coding.Host, false);
  } else if (place == TTextPlace::BoxRun) {
    CodePageUnits(out, text, coding.Host);
  } else if (coding.Host == Utf8) {
    Utf8Text(out, text, coding, place);
  } else {
    CodePageText(out, text, coding, place);
  }
}

}  // namespace

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
  return -1;
}

TDirection DirectionOf(std::uint32_t c) {
  if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
      (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF))
    return TDirection::RightToLeft;
  bool latin = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  // Letters from U+00C0 up, but the signs, marks and punctuation among them.
  bool letter = c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2B9 && c <= 0x36F) && !(c >= 0x2000 && c <= 0x2BFF) &&
                !(c >= 0x3000 && c <= 0x303F) && !(c >= 0xFE00 && c <= 0xFE6F) && !(c >= 0xFF00 && c <= 0xFF20);
  return latin || letter ? TDirection::LeftToRight : TDirection::None;
}

}  // namespace

TDirection FirstStrongDirection(std::string_view text, std::uint16_t host) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::uint32_t c;
    if (host == Utf8) {
      c = DecodeCharacter(text, at);
    } else {
      unsigned char byte = static_cast<unsigned char>(text[at++]);
      if (byte == '{' || byte == '}') continue;
      if (byte == '\\' && at < text.size()) {
        unsigned char next = static_cast<unsigned char>(text[at]);
        if (next == '\'' && at + 2 < text.size() && HexValue(text[at + 1]) >= 0 && HexValue(text[at + 2]) >= 0) {
          byte = static_cast<unsigned char>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
          at += 3;
        } else if ((next | 0x20) >= 'a' && (next | 0x20) <= 'z') {
          // A control word, its parameter and the space that ends it.
          while (at < text.size() && ((text[at] | 0x20) >= 'a' && (text[at] | 0x20) <= 'z')) ++at;
          if (at < text.size() && text[at] == '-') ++at;
          while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
          if (at < text.size() && text[at] == ' ') ++at;
          continue;
        } else {
          ++at;  // a control symbol
          continue;
        }
      }
      c = ToUnicode(host, byte);
    }
    TDirection direction = DirectionOf(c);
    if (direction != TDirection::None) return direction;
  }
  return TDirection::None;
}

std::string TextCharacters(std::string_view text, std::uint16_t encoding) {
  if (encoding == Utf8) return std::string(text);
  std::string characters;
  characters.reserve(text.size());
  for (char c : text) {
    char bytes[4];
    characters.append(bytes, Utf8Bytes(ToUnicode(encoding, static_cast<unsigned char>(c)), bytes));
  }
  return characters;
}

std::optional<std::string> LinkTarget(std::string_view url, std::uint16_t encoding) {
  std::string characters = TextCharacters(url, encoding);
  auto starts = [&](std::string_view scheme) {
    if (characters.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if ((characters[i] >= 'A' && characters[i] <= 'Z' ? characters[i] + 32 : characters[i]) != scheme[i]) return false;
    return true;
  };
  if (!starts("http:") && !starts("https:") && !starts("mailto:")) return std::nullopt;
  std::string target;
  for (char c : characters) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '\\' || c == '{' || c == '}') {
      target += '%';
      target += "0123456789ABCDEF"[byte >> 4];
      target += "0123456789ABCDEF"[byte & 15];
    } else {
      target += c;
    }
  }
  return target;
}

std::uint64_t CountedRoom(std::string_view text, const TTextCoding &coding, TTextPlace place, std::uint64_t limit) {
  TCounter counter{limit};
  HostText(counter, text, coding, place);
  return counter.Size;
}

namespace {

// Whether a byte of the text is from 0x80 up. A text of up to 32 bytes, as
// most of a box's are, is read as four words that may overlap, in no loop
// whose end depends on where such a byte stands.
bool HasHighByte(std::string_view text) {
  const char *s = text.data();
  std::size_t n = text.size();
  auto load8 = [](const char *p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
  };
  std::uint64_t seen = 0;
  if (n >= 16) {
    const char *tail = s + n - 16;
    for (; s < tail; s += 16) seen |= load8(s) | load8(s + 8);
    seen |= load8(tail) | load8(tail + 8);
  } else if (n >= 8) {
    seen = load8(s) | load8(s + n - 8);
  } else if (n != 0) {
    seen = static_cast<unsigned char>(s[0]);
    for (std::size_t i = 1; i < n; ++i) seen |= static_cast<unsigned char>(s[i]);
  }
  return (seen & 0x8080808080808080u) != 0;
}

}  // namespace

TMeasuredText MeasureHostText(std::string_view text, const TTextCoding &coding, TTextPlace place,
                              std::uint64_t limit) {
  TMeasuredText measured{text, coding, place};
  if (place == TTextPlace::BoxRun) {
    measured.AsItIs = text.empty();
  } else if (coding.Host == Utf8) {
    // A font name's ";" is written otherwise: only a box's text runs plain.
    measured.AsItIs = place != TTextPlace::FontName && PlainAsciiLength(text) == text.size();
  } else {
    measured.AsItIs = (coding.Host == coding.Document && !coding.Standard) || SevenBitLength(text) == text.size();
  }
  MeasureRoom(measured, limit);
  return measured;
}

// In UTF-8 a text of ASCII alone goes in as it is where it has none of the
// bytes written otherwise; in a code page, where it has no byte from 0x80
// up, or where the classic format copies the document's own code page.
TRunScan ScanRunText(std::string_view text, const TTextCoding &coding, bool direction) {
  TRunScan scan;
  if (CopiedAsItIs(coding)) {
    scan.AsItIs = true;
  } else {
    scan.Wide = HasHighByte(text);
    if (coding.Host == Utf8) {
      scan.Units = scan.Wide;
      scan.AsItIs = !scan.Wide && PlainAsciiLength(text) == text.size();
    } else {
      scan.Units = scan.Wide && UnitsAllowed(text, coding.Host);
      scan.AsItIs = !scan.Wide;
    }
  }
  if (direction) scan.Direction = FirstStrongDirection(text, coding.Host);
  return scan;
}

char *PutHostText(char *p, const TMeasuredText &text) {
  if (text.AsItIs) {
    return CopyShort(p, text.Text.data(), text.Text.size());
  }
  if (text.Bounded) {
    TPutter<true> putter{p};
    HostText(putter, text.Text, text.Coding, text.Place);
    return putter.P;
  }
  TPutter<false> putter{p};
  HostText(putter, text.Text, text.Coding, text.Place);
  return putter.P;
}

}  // namespace vandrix
