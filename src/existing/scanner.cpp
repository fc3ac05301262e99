#include "existing/scanner.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vandrix {
namespace {

bool IsLetter(int b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }
bool IsDigit(int b) { return b >= '0' && b <= '9'; }
bool IsSpecial(char c) { return c == '{' || c == '}' || c == '\\'; }

// The index of the first brace or backslash in `p[0, n)`, or n. Text runs
// are most of a document, so they are searched 32 or 16 bytes at a time.
std::size_t FindSpecialPlain(const char *p, std::size_t n, std::size_t i) {
  while (i < n && !IsSpecial(p[i])) ++i;
  return i;
}

#if defined(__SSE2__)
std::size_t FindSpecialSse2(const char *p, std::size_t n) {
  const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}'), slash = _mm_set1_epi8('\\');
  std::size_t i = 0;
  for (; n - i >= 16; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)), _mm_cmpeq_epi8(v, slash));
    if (int mask = _mm_movemask_epi8(hit)) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
  return FindSpecialPlain(p, n, i);
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) std::size_t FindSpecialAvx2(const char *p, std::size_t n) {
  const __m256i open = _mm256_set1_epi8('{'), close = _mm256_set1_epi8('}'), slash = _mm256_set1_epi8('\\');
  std::size_t i = 0;
  for (; n - i >= 32; i += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
    __m256i hit = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, open), _mm256_cmpeq_epi8(v, close)),
                                  _mm256_cmpeq_epi8(v, slash));
    if (unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hit))) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  return FindSpecialPlain(p, n, i);
}
#endif

std::size_t FindSpecial(const char *p, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return FindSpecialAvx2(p, n);
#endif
#if defined(__SSE2__)
  return FindSpecialSse2(p, n);
#else
  return FindSpecialPlain(p, n, 0);
#endif
}

// Numbers are kept up to this; longer digit runs saturate.
constexpr std::int64_t NumberCeiling = 100000000000000000;  // 10^17: ten times it still fits

// The data of "\binN" is N raw bytes, which may be anything: passed over.
void SkipBinaryData(TByteFile &file, const TToken &token) {
  if (token.HasNumber && token.Number > 0 && token.Is("bin")) {
    std::int64_t left = file.Size - file.Position;
    file.Position += token.Number < left ? token.Number : left;
  }
}

// ReadControl for a control word or symbol that ends inside the buffered
// bytes `p[0, n)`, p[0] its backslash, read straight from them; false,
// with nothing read, when it may go on past them (ReadControl reads it
// then, as the buffer is refilled).
bool ReadBufferedControl(TByteFile &file, TToken &token, const char *p, std::size_t n) {
  if (n < 2) return false;
  int b = static_cast<unsigned char>(p[1]);
  if (!IsLetter(b)) {
    token.Kind = TTokenKind::Symbol;
    token.Symbol = b;
    token.End = file.Position += 2;
    return true;
  }
  std::size_t i = 1;
  while (i < n && IsLetter(static_cast<unsigned char>(p[i]))) ++i;
  std::size_t letters = i - 1;
  if (i + 1 >= n) return false;  // the word, its sign and first digit all buffered
  bool negative = p[i] == '-' && IsDigit(static_cast<unsigned char>(p[i + 1]));
  std::size_t digits = negative ? i + 1 : i;
  std::size_t j = digits;
  std::int64_t number = 0;
  for (; j < n && IsDigit(static_cast<unsigned char>(p[j])); ++j) {
    if (number < NumberCeiling) number = number * 10 + (p[j] - '0');
  }
  if (j >= n) return false;  // the digits, or what follows them, may go on
  token.Kind = TTokenKind::Word;
  for (std::size_t k = 0; k < letters && k < TToken::WordRoom; ++k) token.Letters[k] = p[1 + k];
  token.Length = letters <= TToken::WordRoom ? static_cast<std::uint8_t>(letters) : 0;
  token.HasNumber = j > digits;
  token.Number = negative ? -number : number;
  if (p[j] == ' ') ++j;
  token.End = file.Position += static_cast<std::int64_t>(j);
  SkipBinaryData(file, token);
  return true;
}

// The control word or symbol whose backslash is at the position.
void ReadControl(TByteFile &file, TToken &token) {
  ++file.Position;  // the backslash
  int b = PeekAt(file, 0);
  if (!IsLetter(b)) {
    token.Kind = TTokenKind::Symbol;
    token.Symbol = b;
    if (b >= 0) ++file.Position;
    token.End = file.Position;
    return;
  }
  token.Kind = TTokenKind::Word;
  std::size_t letters = 0;
  for (; IsLetter(b); ++file.Position, b = PeekAt(file, 0)) {
    if (letters < TToken::WordRoom) token.Letters[letters] = static_cast<char>(b);
    ++letters;
  }
  // A longer word keeps no letters: it is none that the library looks for.
  token.Length = letters <= TToken::WordRoom ? static_cast<std::uint8_t>(letters) : 0;
  token.HasNumber = false;
  token.Number = 0;
  bool negative = b == '-' && IsDigit(PeekAt(file, 1));
  if (negative) {
    ++file.Position;
    b = PeekAt(file, 0);
  }
  for (; IsDigit(b); ++file.Position, b = PeekAt(file, 0)) {
    token.HasNumber = true;
    if (token.Number < NumberCeiling) token.Number = token.Number * 10 + (b - '0');
  }
  if (negative) token.Number = -token.Number;
  if (b == ' ') ++file.Position;
  token.End = file.Position;
  SkipBinaryData(file, token);
}

}  // namespace

bool NextToken(TByteFile &file, TToken &token) {
  std::string_view bytes = Buffered(file);
  if (bytes.empty()) return false;
  token.Start = file.Position;
  switch (bytes[0]) {
    case '{':
    case '}':
      token.Kind = bytes[0] == '{' ? TTokenKind::GroupStart : TTokenKind::GroupEnd;
      token.End = ++file.Position;
      return true;
    case '\\':
      if (!ReadBufferedControl(file, token, bytes.data(), bytes.size())) ReadControl(file, token);
      return true;
    default: {
      std::size_t n = FindSpecial(bytes.data(), bytes.size());
      token.Kind = TTokenKind::Text;
      token.Text = bytes.substr(0, n);
      token.End = file.Position += static_cast<std::int64_t>(n);
      return true;
    }
  }
}

std::int64_t FindDocumentStart(TByteFile &file) {
  SeekTo(file, 0);
  auto skipBlanks = [&] {
    for (int b = PeekAt(file, 0); b >= 0 && IsBlank(static_cast<char>(b)); b = PeekAt(file, 0)) ++file.Position;
  };
  skipBlanks();
  std::int64_t start = file.Position;
  if (PeekAt(file, 0) != '{') return -1;
  ++file.Position;
  skipBlanks();
  for (char c : std::string_view("\\rtf")) {
    if (PeekAt(file, 0) != static_cast<unsigned char>(c)) return -1;
    ++file.Position;
  }
  return start;
}

}  // namespace vandrix
