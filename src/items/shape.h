// The pieces of shape items: the opening with the shape's four edges, and
// shape properties.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vandrix {

// Shape items are built in place, in a buffer that the caller has made
// large enough, without a string per call; each piece returns the end of
// what it wrote.

// Room for a shape item's text without the host's text: every keyword, and
// every number at its longest.
inline constexpr std::size_t ShapeTextRoom = 320;

template <std::size_t N>
inline char *PutLiteral(char *p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}

inline char *PutText(char *p, std::string_view text) {
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

inline char *PutDecimal(char *p, std::int64_t value) { return std::to_chars(p, p + 20, value).ptr; }

// "{\shp{\*\shpinst\shpleftL\shptopT\shprightR\shpbottomB"
inline char *PutShapeStart(char *p, std::int64_t left, std::int64_t top, std::int64_t right,
                           std::int64_t bottom) {
  p = PutDecimal(PutLiteral(p, "{\\shp{\\*\\shpinst\\shpleft"), left);
  p = PutDecimal(PutLiteral(p, "\\shptop"), top);
  p = PutDecimal(PutLiteral(p, "\\shpright"), right);
  return PutDecimal(PutLiteral(p, "\\shpbottom"), bottom);
}

// "{\sp{\sn NAME}{\sv VALUE}}", one shape property.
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
