#include "existing/scanner.h"

#include <cstdint>

namespace vandrix {

bool SeekKeyword(TByteFile &file, std::string_view keyword) {
  std::size_t i = 0;
  while (!AtEnd(file)) {
    unsigned char b = ReadByte(file);
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
    if (b != static_cast<unsigned char>(keyword[i])) {
      i = 0;
    } else if (++i == keyword.size()) {
      return true;
    }
  }
  return false;
}

bool SkipToGroupEnd(TByteFile &file) {
  std::int16_t depth = 1;  // a 16-bit count: it wraps past 32767 levels
  while (!AtEnd(file)) {
    unsigned char b = ReadByte(file);
    if (b == '{') {
      depth = static_cast<std::int16_t>(depth + 1);
    } else if (b == '}') {
      if (depth == 1) return true;
      depth = static_cast<std::int16_t>(depth - 1);
    }
  }
  return false;
}

std::string ReadGroupText(TByteFile &file, std::string_view keyword) {
  if (!SeekKeyword(file, keyword)) return {};
  std::string text;
  std::int16_t depth = 1;  // a 16-bit count: it wraps past 32767 levels
  for (;;) {
    if (AtEnd(file)) return {};
    char b = static_cast<char>(ReadByte(file));
    if (b == '{') {
      depth = static_cast<std::int16_t>(depth + 1);
    } else if (b == '}') {
      if (depth == 1) break;
      depth = static_cast<std::int16_t>(depth - 1);
    }
    text += b;
  }
  if (AtEnd(file)) return {};
  return text;
}

std::string ReadUntilChar(TByteFile &file, std::string_view keyword, char stop) {
  if (!SeekKeyword(file, keyword)) return {};
  std::string text;
  while (!AtEnd(file)) {
    char b = static_cast<char>(ReadByte(file));
    if (b == stop) break;
    text += b;
  }
  if (AtEnd(file)) return {};
  return text;
}

}  // namespace vandrix
