// The document's properties as RTF: the "{\info ...}" group of its header.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/document.h"
#include "platform/platform.h"

namespace vandrix {

// The control word of each property, in SetDocumentInfo's order: "title",
// "subject", "author", "manager", "company", "category", "keywords",
// "doccomm".
extern const std::array<std::string_view, InfoFields> InfoWords;

// Whether any property is given.
inline bool AnyInfo(const std::array<std::string, InfoFields> &fields) {
  for (const std::string &field : fields) {
    if (!field.empty()) return true;
  }
  return false;
}

// "{\info{\title ...}...}" of the properties that are not empty, each
// read in `encoding` (a code page's bytes, or UTF-8) as plain text, with
// "{\creatim\yrY\moM\dyD\hrH\minM}" last where `madeAt` is given; empty
// when every property is. The text is ASCII as it is, "\", "{" and "}"
// escaped, a control character a space; every other character \uN
// (its UTF-16 code units, signed) then \'3f for readers that skip \uN,
// with no \ucN of its own: pandoc reads the byte after a \uN in \info only
// so, and a \ucN there makes AbiWord drop the group.
std::string InfoGroup(const std::array<std::string, InfoFields> &fields, std::uint16_t encoding,
                      const platform::TLocalTime *madeAt);

}  // namespace vandrix
