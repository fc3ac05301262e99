#include "text/host_text.h"

#include <charconv>
#include <cstring>

#include "text/code_pages.h"
#include "text/utf8.h"

namespace vandrix {
namespace {

constexpr char HexDigits[] = "0123456789abcdef";

// The two ends of one set of rules: one counts what the other writes, up
// to its limit.
struct TCounter {
  std::uint64_t Limit = MaxRoom;
  std::uint64_t Size = 0;
  void Bytes(const char *, std::size_t n) { Size = AddRoom(Size, n, Limit); }
  void Byte(char) { Size = AddRoom(Size, 1, Limit); }
  void Number(std::int32_t value) {
    char digits[12];
    Size = AddRoom(Size, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits), Limit);
  }
};

struct TPutter {
  char *P;
  void Bytes(const char *bytes, std::size_t n) {
    if (n != 0) std::memcpy(P, bytes, n);
    P += n;
  }
  void Byte(char c) { *P++ = c; }
  void Number(std::int32_t value) { P = std::to_chars(P, P + 12, value).ptr; }
};

template <typename Out, std::size_t N>
void Literal(Out &out, const char (&text)[N]) {
  out.Bytes(text, N - 1);
}

template <typename Out>
void Hex(Out &out, unsigned char byte) {
  Literal(out, "\\'");
  out.Byte(HexDigits[byte >> 4]);
  out.Byte(HexDigits[byte & 15]);
}

// Where a text stands while it is written: inside a {\uc0 run of
// characters, and whether \uc1 is already said.
struct TState {
  bool InRun = false;
  bool SaidUc1 = false;
};

template <typename Out>
void EndRun(Out &out, TState &state) {
  if (state.InRun) out.Byte('}');
  state.InRun = false;
}

// \uN for one UTF-16 code unit, N signed; in a font name and in a shape's
// result its one byte for readers that skip it.
template <typename Out>
void Unit(Out &out, std::uint32_t unit, int fallback, TTextPlace place) {
  Literal(out, "\\u");
  out.Number(unit >= 0x8000 ? static_cast<std::int32_t>(unit) - 0x10000 : static_cast<std::int32_t>(unit));
  if (place == TTextPlace::BoxText) return;
  if (fallback >= 0) {
    Hex(out, static_cast<unsigned char>(fallback));
  } else {
    out.Byte('?');
  }
}

// A character as its UTF-16 code units, each \uN, a character past U+FFFF
// two (a surrogate pair); in a font name and in a shape's result each
// unit's one byte follows it: the character's in the document's code page,
// or "?" for half a pair.
template <typename Out>
void Units(Out &out, std::uint32_t c, std::uint16_t documentCodePage, TTextPlace place) {
  if (c > 0xFFFF) {
    c -= 0x10000;
    Unit(out, 0xD800 + (c >> 10), -1, place);
    Unit(out, 0xDC00 + (c & 0x3FF), -1, place);
  } else {
    Unit(out, c, place != TTextPlace::BoxText ? FromUnicode(documentCodePage, c) : -1, place);
  }
}

// A character beyond ASCII: in a box's text in a {\uc0 run, in its result
// in a {\uc1 run, whose one byte after each \uN unrtf passes over whatever
// \uc says.
template <typename Out>
void Character(Out &out, std::uint32_t c, const TTextCoding &coding, TTextPlace place, TState &state) {
  if (place != TTextPlace::FontName) {
    if (!state.InRun) {
      if (place == TTextPlace::BoxText) {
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
  Units(out, c, coding.Document, place);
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
void CodePageText(Out &out, std::string_view text, const TTextCoding &coding, TTextPlace place) {
  bool same = coding.Host == coding.Document;
  TState state;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t run = SevenBitLength(text.substr(at));
    if (run != 0) {
      EndRun(out, state);
      out.Bytes(text.data() + at, run);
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
}

// UTF-8 plain text.
template <typename Out>
void Utf8Text(Out &out, std::string_view text, const TTextCoding &coding, TTextPlace place) {
  TState state;
  std::size_t at = 0;
  while (at < text.size()) {
    // A font name ends at ";": it is one of the bytes looked at one by one.
    std::size_t run = place != TTextPlace::FontName ? PlainAsciiLength(text.substr(at)) : 0;
    if (run != 0) {
      EndRun(out, state);
      out.Bytes(text.data() + at, run);
      at += run;
      continue;
    }
    std::uint32_t c = NextCharacter(text, at);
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
}

// A box's text with characters beyond ASCII and no RTF of its own, written
// whole: every character as \uN, ASCII too, after one \uc0. UTF-8 text is
// plain text, whose line feeds are \line; 8-bit text without "\", "{" and
// "}" is RTF that holds only text, whose line ends readers pass over.
template <typename Out>
void BoxUnits(Out &out, std::string_view text, std::uint16_t host) {
  Literal(out, "\\uc0 ");
  std::size_t at = 0;
  while (at < text.size()) {
    std::uint32_t c = host == Utf8 ? NextCharacter(text, at) : ToUnicode(host, static_cast<unsigned char>(text[at++]));
    if (c == '\n' && host == Utf8) {
      Literal(out, "\\line ");
    } else if (c == '\t') {
      Literal(out, "\\tab ");
    } else if (c >= 0x20 && (c < 0x7F || c >= 0xA0)) {
      Units(out, c, 0, TTextPlace::BoxText);
    }  // other control characters are dropped
  }
}

// Whether a box's text is written whole as \uN: it has characters beyond
// ASCII, and in a code page no RTF of its own, which must go in as it is.
bool AllUnits(std::string_view text, std::uint16_t host) {
  if (SevenBitLength(text) == text.size()) return false;
  return host == Utf8 || text.find_first_of("\\{}") == std::string_view::npos;
}

template <typename Out>
void HostText(Out &out, std::string_view text, const TTextCoding &coding, TTextPlace place) {
  if (place == TTextPlace::BoxText && AllUnits(text, coding.Host)) {
    BoxUnits(out, text, coding.Host);
  } else if (coding.Host == Utf8) {
    Utf8Text(out, text, coding, place);
  } else {
    CodePageText(out, text, coding, place);
  }
}

}  // namespace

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

TMeasuredText MeasureHostText(std::string_view text, const TTextCoding &coding, TTextPlace place,
                              std::uint64_t limit) {
  TMeasuredText measured{text, coding, place};
  if (coding.Host == Utf8) {
    // A font name's ";" is written otherwise: only a box's text runs plain.
    measured.AsItIs = place != TTextPlace::FontName && PlainAsciiLength(text) == text.size();
  } else {
    measured.AsItIs = (coding.Host == coding.Document && !coding.Standard) || SevenBitLength(text) == text.size();
  }
  if (measured.AsItIs) {
    measured.Room = AddRoom(0, text.size(), limit);
  } else {
    TCounter counter{limit};
    HostText(counter, text, coding, place);
    measured.Room = counter.Size;
  }
  return measured;
}

char *PutHostText(char *p, const TMeasuredText &text) {
  if (text.AsItIs) {
    if (!text.Text.empty()) std::memcpy(p, text.Text.data(), text.Text.size());
    return p + text.Text.size();
  }
  TPutter putter{p};
  HostText(putter, text.Text, text.Coding, text.Place);
  return putter.P;
}

}  // namespace vandrix
