/*
 * Walks the header's tokens from the opening brace and settles the code page from the words it
 * meets. It moves the file's position and does not put it back.
 */
#include "existing/code_page.h"

#include "existing/tokens.h"

namespace vandrix {

std::uint16_t ReadCodePage(TByteFile &file, std::int64_t start) {
  SeekTo(file, start);
  std::uint16_t named = 0, kind = 1252;
  TToken token;
  // "{", then the header's words; the first group (the font table, say) or
  // text ends them.
  if (!NextToken(file, token) || token.Kind != TTokenKind::GroupStart) return kind;
  while (NextToken(file, token) && token.Kind != TTokenKind::GroupStart && token.Kind != TTokenKind::GroupEnd) {
    if (token.Kind == TTokenKind::Text) {
      // Blank text between the header's words does not end the header.
      bool blank = true;
      for (char c : token.Text) blank = blank && IsBlank(c);
      if (!blank) break;
    }
    if (token.Is("ansicpg") && token.HasNumber && token.Number > 0 && token.Number < 65536) {
      named = static_cast<std::uint16_t>(token.Number);
    } else if (token.Is("mac")) {
      kind = 10000;
    } else if (token.Is("pc")) {
      kind = 437;
    } else if (token.Is("pca")) {
      kind = 850;
    }
  }
  // A valid \ansicpgN wins wherever it stands: \ansicpg1251\mac gives 1251, not 10000.
  return named != 0 ? named : kind;
}

}  // namespace vandrix
