/*
 * Builds the \info group as one string. InfoGroup passes each non-empty field to PutField, which
 * decodes it to code points, and PutCharacter turns each of these into RTF text. All append to the
 * same string, so output order is call order.
 */
#include "writer/info.h"

#include "text/code_pages.h"
#include "text/host_text.h"
#include "text/utf8.h"

namespace vandrix {

// InfoGroup pairs these with its fields by index, so both must keep the same order.
const std::array<std::string_view, InfoFields> InfoWords = {"title",    "subject",  "author",   "manager",
                                                            "company",  "category", "keywords", "doccomm"};

namespace {

void PutNumber(std::string &out, std::int64_t n) { out += std::to_string(n); }

void PutCharacter(std::string &out, std::uint32_t c) {
  if (c < 0x20 || c == 0x7F) {
    out += ' ';
  } else if (c == '\\' || c == '{' || c == '}') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (c < 0x80) {
    out += static_cast<char>(c);
  } else {
    auto unit = [&](std::uint32_t u) {
      out += "\\u";
      PutNumber(out, static_cast<std::int16_t>(static_cast<std::uint16_t>(u)));
      out += "\\'3f";
    };
    if (c > 0xFFFF) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
}

void PutField(std::string &out, std::string_view word, std::string_view text, std::uint16_t encoding) {
  out += "{\\";
  out += word;
  out += ' ';
  if (encoding == Utf8) {
    for (std::size_t at = 0; at < text.size();) PutCharacter(out, NextCharacter(text, at));
  } else {
    // Without the cast, bytes from 0x80 up could reach ToUnicode as negative values.
    for (char b : text) PutCharacter(out, ToUnicode(encoding, static_cast<unsigned char>(b)));
  }
  out += '}';
}

}  // namespace

std::string InfoGroup(const std::array<std::string, InfoFields> &fields, std::uint16_t encoding,
                      const platform::TLocalTime *madeAt) {
  std::string out;
  for (std::size_t k = 0; k < InfoFields; ++k) {
    if (!fields[k].empty()) PutField(out, InfoWords[k], fields[k], encoding);
  }
  // Tested before the date is added, so a date alone makes no group.
  if (out.empty()) return out;
  if (madeAt != nullptr) {
    out += "{\\creatim\\yr";
    PutNumber(out, madeAt->Year);
    out += "\\mo";
    PutNumber(out, madeAt->Month);
    out += "\\dy";
    PutNumber(out, madeAt->Day);
    out += "\\hr";
    PutNumber(out, madeAt->Hour);
    out += "\\min";
    PutNumber(out, madeAt->Minute);
    out += '}';
  }
  return "{\\info" + out + "}";
}

}  // namespace vandrix
