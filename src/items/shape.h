// The opening shared by every shape item: the shape group, its instructions
// and its four edges.
#pragma once

#include <cstdint>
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

// Sums of edges wrap around in 32 bits, as the host's own arithmetic would.
inline std::int32_t Wrapped(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace vandrix
