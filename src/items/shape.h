// The opening shared by every shape item: the shape group, its instructions
// and its four edges.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "document/numbers.h"

namespace vandrix {

// "{\shp{\*\shpinst\shpleftL\shptopT\shprightR\shpbottomB"
inline void AppendShapeStart(std::string &text, std::int64_t left, std::int64_t top, std::int64_t right,
                             std::int64_t bottom) {
  text += "{\\shp{\\*\\shpinst";
  AppendControlWord(text, "\\shpleft", left);
  AppendControlWord(text, "\\shptop", top);
  AppendControlWord(text, "\\shpright", right);
  AppendControlWord(text, "\\shpbottom", bottom);
}

// "{\sp{\sn NAME}{\sv VALUE}}", one shape property.
inline void AppendProperty(std::string &text, const char *name, std::int64_t value) {
  text += "{\\sp{\\sn ";
  text += name;
  text += "}{\\sv ";
  AppendDecimal(text, value);
  text += "}}";
}

// The same pieces written in place, into a buffer that the caller has made
// large enough; each returns the end of what it wrote. WriteText and
// WriteRect build their items this way, without a string per call.

// Room for a shape item's text without the host's text: every keyword, and
// every number at its longest.
inline constexpr std::size_t ShapeTextRoom = 320;

template <std::size_t N>
inline char *PutLiteral(char *p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}

inline char *PutDecimal(char *p, std::int64_t value) { return std::to_chars(p, p + 20, value).ptr; }

inline char *PutShapeStart(char *p, std::int64_t left, std::int64_t top, std::int64_t right,
                           std::int64_t bottom) {
  p = PutDecimal(PutLiteral(p, "{\\shp{\\*\\shpinst\\shpleft"), left);
  p = PutDecimal(PutLiteral(p, "\\shptop"), top);
  p = PutDecimal(PutLiteral(p, "\\shpright"), right);
  return PutDecimal(PutLiteral(p, "\\shpbottom"), bottom);
}

template <std::size_t N>
inline char *PutProperty(char *p, const char (&name)[N], std::int64_t value) {
  p = PutLiteral(PutLiteral(p, "{\\sp{\\sn "), name);
  return PutLiteral(PutDecimal(PutLiteral(p, "}{\\sv "), value), "}}");
}

// Sums of edges wrap around in 32 bits, as the host's own arithmetic would.
inline std::int32_t Wrapped(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace vandrix
