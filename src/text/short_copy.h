// Copies of a few bytes, as most of a text's runs are: up to 16 in two
// words that may overlap, both read before either is written, so that no
// loop or call of memcpy is needed for them.
#pragma once

#include <cstddef>
#include <cstring>

namespace vandrix {

// The first and the last W bytes of the n at s (W <= n <= 2W), which
// cover them all, to p.
template <std::size_t W>
[[gnu::always_inline]] inline void CopyEnds(char *p, const char *s, std::size_t n) {
  char head[W], tail[W];
  std::memcpy(head, s, W);
  std::memcpy(tail, s + n - W, W);
  std::memcpy(p, head, W);
  std::memcpy(p + n - W, tail, W);
}

// Copies the n bytes at s to p, and returns their end there.
[[gnu::always_inline]] inline char *CopyShort(char *p, const char *s, std::size_t n) {
  if (n > 16) {
    std::memcpy(p, s, n);
  } else if (n >= 8) {
    CopyEnds<8>(p, s, n);
  } else if (n >= 4) {
    CopyEnds<4>(p, s, n);
  } else if (n != 0) {
    char first = s[0], middle = s[n / 2], last = s[n - 1];
    p[0] = first;
    p[n / 2] = middle;
    p[n - 1] = last;
  }
  return p + n;
}

}  // namespace vandrix
