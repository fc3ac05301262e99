// Decimal numbers as the document writes them: digits, a leading "-" for a
// negative value, no "+", no leading zeros or spaces.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace vandrix {

inline void AppendDecimal(std::string &out, std::int64_t value) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// A control word and its number: "\\margl" and 1134 give "\\margl1134".
inline void AppendControlWord(std::string &out, std::string_view word, std::int64_t value) {
  out += word;
  AppendDecimal(out, value);
}

}  // namespace vandrix
