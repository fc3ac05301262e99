// Decimal numbers as the document writes them: digits, a leading "-" for a
// negative value, no "+", no leading zeros or spaces.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace vandrix {

inline void AppendDecimal(std::string &out, std::int64_t value) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace vandrix
