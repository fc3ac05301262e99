#include "existing/scanner.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vandrix {
namespace {

bool IsLetter(int b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }
bool IsDigit(int b) { return b >= '0' && b <= '9'; }
bool IsSpecial(char c) { return c == '{' || c == '}' || c == '\\'; }

// Bit k set where p[k] is a brace or a backslash, for the n <= 64 bytes at p.
std::uint64_t SpecialMaskPlain(const char *p, std::size_t n) {
  std::uint64_t mask = 0;
  for (std::size_t k = 0; k < n; ++k) mask |= std::uint64_t{IsSpecial(p[k])} << k;
  return mask;
}

#if defined(__SSE2__)
std::uint64_t SpecialMaskSse2(const char *p, std::size_t n) {
  if (n < 64) return SpecialMaskPlain(p, n);
  const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}'), slash = _mm_set1_epi8('\\');
  std::uint64_t mask = 0;
  for (int k = 0; k < 4; ++k) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)), _mm_cmpeq_epi8(v, slash));
    mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hit))} << (16 * k);
  }
  return mask;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) std::uint64_t SpecialMaskAvx2(const char *p, std::size_t n) {
  if (n < 64) return SpecialMaskPlain(p, n);
  const __m256i open = _mm256_set1_epi8('{'), close = _mm256_set1_epi8('}'), slash = _mm256_set1_epi8('\\');
  std::uint64_t mask = 0;
  for (int k = 0; k < 2; ++k) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32 * k));
    __m256i hit = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, open), _mm256_cmpeq_epi8(v, close)),
                                  _mm256_cmpeq_epi8(v, slash));
    mask |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(hit))} << (32 * k);
  }
  return mask;
}
#endif

std::uint64_t SpecialMask(const char *p, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return SpecialMaskAvx2(p, n);
#endif
#if defined(__SSE2__)
  return SpecialMaskSse2(p, n);
#else
  return SpecialMaskPlain(p, n);
#endif
}

// The index of the first brace or backslash in `p[0, n)`, or n. Text runs
// are most of a document, so they are searched 64 bytes at a time.
std::size_t FindSpecial(const char *p, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 64) {
    if (std::uint64_t mask = SpecialMask(p + i, n - i < 64 ? n - i : 64)) return i + static_cast<std::size_t>(__builtin_ctzll(mask));
  }
  return n;
}

// Numbers are kept up to this; longer digit runs saturate.
constexpr std::int64_t NumberCeiling = 100000000000000000;  // 10^17: ten times it still fits

// The data of "\binN" is N raw bytes, which may be anything: they are
// passed over.
void SkipBinaryData(TByteFile &file, const TToken &token) {
  if (token.HasNumber && token.Number > 0 && token.Is("bin")) {
    std::int64_t left = file.Size - file.Position;
    file.Position += token.Number < left ? token.Number : left;
  }
}

// The control word or symbol whose backslash is at the position, read byte
// by byte: for one that runs past the reader's buffer.
void ReadControlByBytes(TByteFile &file, TToken &token) {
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
}

// The control word or symbol at p[0, n), its backslash first, when those
// bytes hold all of it: they end with the file, or something follows it.
// Returns its length, or 0 when it may go on past them.
std::size_t ParseControl(const char *p, std::size_t n, bool fileEnds, TToken &token) {
  if (n < 2) {
    if (!fileEnds) return 0;
    token.Kind = TTokenKind::Symbol;
    token.Symbol = -1;
    return 1;
  }
  if (!IsLetter(p[1])) {
    token.Kind = TTokenKind::Symbol;
    token.Symbol = static_cast<unsigned char>(p[1]);
    return 2;
  }
  std::size_t i = 1;
  while (i < n && IsLetter(p[i])) ++i;
  std::size_t letters = i - 1;
  // A "-" is the number's sign when a digit follows it.
  if (i + 1 >= n && !fileEnds) return 0;
  bool negative = i + 1 < n && p[i] == '-' && IsDigit(p[i + 1]);
  std::size_t digits = negative ? i + 1 : i, d = digits;
  while (d < n && IsDigit(p[d])) ++d;
  // The byte after the word decides where it ends: it must be here.
  if (d >= n && !fileEnds) return 0;
  token.Kind = TTokenKind::Word;
  token.Length = letters <= TToken::WordRoom ? static_cast<std::uint8_t>(letters) : 0;
  if (token.Length != 0) std::memcpy(token.Letters, p + 1, letters);
  token.HasNumber = d > digits;
  token.Number = 0;
  for (std::size_t k = digits; k < d; ++k) {
    if (token.Number < NumberCeiling) token.Number = token.Number * 10 + (p[k] - '0');
  }
  if (negative) token.Number = -token.Number;
  if (d < n && p[d] == ' ') ++d;
  return d;
}

// Room for most control words at once: "\", letters, sign, digits, space.
constexpr std::size_t ControlRoom = 64;

// The control word or symbol whose backslash is at the position.
void ReadControl(TByteFile &file, TToken &token) {
  std::string_view bytes = Window(file, ControlRoom);
  bool fileEnds = file.Position + static_cast<std::int64_t>(bytes.size()) >= file.Size;
  if (std::size_t length = ParseControl(bytes.data(), bytes.size(), fileEnds, token)) {
    token.End = file.Position += static_cast<std::int64_t>(length);
  } else {
    ReadControlByBytes(file, token);
  }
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
      ReadControl(file, token);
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

namespace {

// The numbered words that Skim looks for, after their backslash: the word
// and whether "\binN" ends the skim.
struct TWanted {
  std::string_view Word;
  bool Stops;
};
constexpr TWanted WantedWords[] = {{"f", false}, {"deff", false}, {"shplid", false}, {"shpz", false}, {"bin", true}};

enum class TWordAt : std::uint8_t { None, Wanted, Short };

// At the backslash p[at] of the `size` bytes at p: a wanted word with its
// number (ending before p[end]), none, or one whose digits run to the end
// of the bytes while the file goes on.
TWordAt WantedAt(const char *p, std::size_t size, std::size_t at, bool fileEnds, const TWanted *&wanted,
                 std::int64_t &number, std::size_t &end) {
  auto byteAt = [&](std::size_t k) { return k < size ? static_cast<unsigned char>(p[k]) : -1; };
  std::size_t after = 0;  // the byte after the word's letters
  wanted = nullptr;
  auto is = [&](const TWanted &w) {
    if (size - at - 1 < w.Word.size() || std::memcmp(p + at + 1, w.Word.data(), w.Word.size()) != 0) return false;
    std::size_t k = at + 1 + w.Word.size();
    int next = byteAt(k);
    if (!IsDigit(next) && !(next == '-' && IsDigit(byteAt(k + 1)))) return false;
    wanted = &w;
    after = k;
    return true;
  };
  switch (byteAt(at + 1)) {
    case 'f': is(WantedWords[0]); break;
    case 'd': is(WantedWords[1]); break;
    case 's':
      if (byteAt(at + 2) == 'h' && byteAt(at + 3) == 'p') is(WantedWords[2]) || is(WantedWords[3]);
      break;
    case 'b': is(WantedWords[4]); break;
    default: break;
  }
  if (wanted == nullptr) return TWordAt::None;
  bool negative = p[after] == '-';
  std::size_t k = negative ? after + 1 : after;
  number = 0;
  for (; k < size && IsDigit(p[k]); ++k) {
    if (number < NumberCeiling) number = number * 10 + (p[k] - '0');
  }
  if (k >= size && !fileEnds) return TWordAt::Short;
  if (negative) number = -number;
  end = k;
  return TWordAt::Wanted;
}

// Hands the wanted word whose backslash is at p[at], its number ending
// before p[end], to `onNumber` as a token; `position` is the file's
// position of p[0].
void SeeWanted(const TWanted &wanted, std::int64_t number, const char *p, std::size_t size, std::size_t at,
               std::size_t end, std::int64_t position, void (*onNumber)(void *context, const TToken &token),
               void *context) {
  TToken token;
  token.Kind = TTokenKind::Word;
  token.Length = static_cast<std::uint8_t>(wanted.Word.size());
  std::memcpy(token.Letters, wanted.Word.data(), wanted.Word.size());
  token.HasNumber = true;
  token.Number = number;
  token.Start = position + static_cast<std::int64_t>(at);
  token.End = position + static_cast<std::int64_t>(end < size && p[end] == ' ' ? end + 1 : end);  // and its space
  onNumber(context, token);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The 64 bytes at p, read with three more after them: where the braces and
// backslashes stand, and the first letters of what may be a wanted word
// ("\f" and a digit or "-", "\shpl", "\shpz", "\deff", "\bin").
struct TBlock {
  std::uint64_t Open = 0, Close = 0, Backslash = 0, Letters = 0;
};


__attribute__((target("avx2"))) inline __m256i Equal(__m256i v, char c) { return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)); }

__attribute__((target("avx2"))) TBlock ReadBlockAvx2(const char *p) {
  TBlock block;
  for (int half = 0; half < 2; ++half) {
    const char *q = p + 32 * half;
    __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q));
    __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 1));
    __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 2));
    __m256i v3 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 3));
    __m256i digit1 = _mm256_and_si256(_mm256_cmpgt_epi8(v1, _mm256_set1_epi8('0' - 1)), _mm256_cmpgt_epi8(_mm256_set1_epi8('9' + 1), v1));
    __m256i f = _mm256_and_si256(Equal(v0, 'f'), _mm256_or_si256(digit1, Equal(v1, '-')));
    __m256i shp = _mm256_and_si256(_mm256_and_si256(Equal(v0, 's'), Equal(v1, 'h')),
                                   _mm256_and_si256(Equal(v2, 'p'), _mm256_or_si256(Equal(v3, 'l'), Equal(v3, 'z'))));
    __m256i deff = _mm256_and_si256(_mm256_and_si256(Equal(v0, 'd'), Equal(v1, 'e')), _mm256_and_si256(Equal(v2, 'f'), Equal(v3, 'f')));
    __m256i bin = _mm256_and_si256(_mm256_and_si256(Equal(v0, 'b'), Equal(v1, 'i')), Equal(v2, 'n'));
    __m256i letters = _mm256_or_si256(_mm256_or_si256(f, shp), _mm256_or_si256(deff, bin));
    int shift = 32 * half;
    block.Open |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(Equal(v0, '{')))} << shift;
    block.Close |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(Equal(v0, '}')))} << shift;
    block.Backslash |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(Equal(v0, '\\')))} << shift;
    block.Letters |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(letters))} << shift;
  }
  return block;
}
#endif

// The bytes of a block, other than backslashes, that a backslash escapes:
// those after a run of an odd number of backslashes. `carry` says whether
// the block before ended in such a run, and says it of this block after.
std::uint64_t Escaped(std::uint64_t backslash, std::uint64_t &carry) {
  constexpr std::uint64_t even = 0x5555555555555555u, odd = ~even;
  std::uint64_t starts = backslash & ~(backslash << 1);
  std::uint64_t evenStartMask = even ^ carry;
  std::uint64_t evenStarts = starts & evenStartMask, oddStarts = starts & ~evenStartMask;
  std::uint64_t evenCarries = backslash + evenStarts;
  std::uint64_t oddCarries = 0;
  bool endsOdd = __builtin_add_overflow(backslash, oddStarts, &oddCarries);
  oddCarries |= carry;
  carry = endsOdd ? 1 : 0;
  std::uint64_t evenEnds = evenCarries & ~backslash, oddEnds = oddCarries & ~backslash;
  return (evenEnds & odd) | (oddEnds & even);
}

enum class TOpens : std::uint8_t { NoTable, Table, Unknown };

// What the "{" at p[at] of the `size` bytes at p opens, as far as Skim
// cares: a group whose first word, after blanks, may make it a table;
// unknown when the bytes end first and the file goes on.
TOpens OpensAt(const char *p, std::size_t size, std::size_t at, bool fileEnds, TOpenStop openStop) {
  if (openStop == TOpenStop::Every) return TOpens::Table;
  std::size_t k = at + 1;
  while (k < size && IsBlank(p[k])) ++k;
  if (k >= size) return fileEnds ? TOpens::NoTable : TOpens::Unknown;
  if (p[k] != '\\') return TOpens::NoTable;
  std::size_t letters = k + 1;
  while (letters < size && IsLetter(p[letters])) ++letters;
  if (letters >= size && !fileEnds) return TOpens::Unknown;
  std::string_view word(p + k + 1, letters - k - 1);
  return word == "fonttbl" || word == "colortbl" || word == "upr" ? TOpens::Table : TOpens::NoTable;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Where SkimBlocksAvx2 ended: at a token that stops the skim, or where the
// blocks that it could count end (at a token, which the caller reads on
// from one by one).
struct TBlocksEnd {
  bool Stopped = false;
  std::size_t At = 0;
};

__attribute__((target("avx2,popcnt"))) inline int Bits(std::uint64_t mask) { return __builtin_popcountll(mask); }

// Below bit k.
inline std::uint64_t Below(int k) { return k >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k) - 1; }

// The first brace of the block at p[i] at which the skim stops, as a bit
// index; 64 when none does, -1 when a "{" on the floor needs more bytes
// than are buffered to tell.
__attribute__((target("avx2,popcnt"))) int BraceStop(std::uint64_t open, std::uint64_t close, std::int64_t depth,
                                                      std::int64_t floor, TOpenStop openStop, const char *p,
                                                      std::size_t size, std::size_t i, bool fileEnds) {
  std::int64_t lowest = depth - Bits(close);  // if the closing braces came first
  bool closes = close != 0 && lowest < floor, opens = openStop != TOpenStop::None && open != 0 && lowest <= floor;
  if (!closes && !opens) return 64;
  for (std::uint64_t m = (closes ? close : 0) | (opens ? open : 0); m != 0; m &= m - 1) {
    int k = __builtin_ctzll(m);
    std::int64_t at = depth + Bits(open & Below(k)) - Bits(close & Below(k));
    if ((close >> k & 1) != 0) {
      if (at <= floor) return k;
    } else if (at == floor) {
      TOpens what = OpensAt(p, size, i + static_cast<std::size_t>(k), fileEnds, openStop);
      if (what == TOpens::Unknown) return -1;
      if (what == TOpens::Table) return k;
    }
  }
  return 64;
}

// Skim's blocks of 64 bytes from p[i], while at least one more than that
// and ControlRoom are buffered: braces counted, wanted words read, the
// stopping brace or "\binN" found from the masks.
__attribute__((target("avx2,popcnt"))) TBlocksEnd SkimBlocksAvx2(const char *p, std::size_t size, std::size_t limit,
                                                                 std::size_t i, bool fileEnds, std::int64_t position,
                                                                 std::int64_t &depth, std::int64_t floor, TOpenStop openStop,
                                                                 void (*onNumber)(void *context, const TToken &token),
                                                                 void *context) {
  const TWanted *wanted = nullptr;
  std::int64_t number = 0;
  std::size_t end = 0;
  std::uint64_t carry = 0;  // the block starts with a byte that a backslash escapes
  while (limit - i >= 64 && size - i >= 64 + ControlRoom) {
    std::uint64_t after = carry;
    TBlock block = ReadBlockAvx2(p + i);
    std::uint64_t escaped = Escaped(block.Backslash, after);
    std::uint64_t open = block.Open & ~escaped, close = block.Close & ~escaped;
    std::uint64_t letters = block.Letters & escaped;
    int stop = BraceStop(open, close, depth, floor, openStop, p, size, i, fileEnds);
    if (stop < 0) return {false, carry != 0 ? i - 1 : i};
    // The wanted words before the stop, in order. At a "\binN", or at one
    // whose digits run past the buffer (read on one by one from there), the
    // block ends; the braces before count.
    for (std::uint64_t m = letters & Below(stop); m != 0; m &= m - 1) {
      int bit = __builtin_ctzll(m);                      // the word's first letter
      std::size_t at = i + static_cast<std::size_t>(bit) - 1;  // its backslash
      TWordAt word = WantedAt(p, size, at, fileEnds, wanted, number, end);
      if (word == TWordAt::None) continue;
      bool bin = word == TWordAt::Wanted && wanted->Stops;
      if (word == TWordAt::Short || (bin && number > 0)) {
        depth += Bits(open & Below(bit)) - Bits(close & Below(bit));
        return {word != TWordAt::Short, at};
      }
      if (!bin) SeeWanted(*wanted, number, p, size, at, end, position, onNumber, context);
    }
    if (stop < 64) {
      depth += Bits(open & Below(stop)) - Bits(close & Below(stop));
      return {true, i + static_cast<std::size_t>(stop)};
    }
    depth += Bits(open) - Bits(close);
    carry = after;
    i += 64;
  }
  // A block that starts with an escaped byte is read on from its backslash.
  return {false, carry != 0 ? i - 1 : i};
}
#endif

}  // namespace

void Skim(TByteFile &file, std::int64_t &depth, std::int64_t floor, TOpenStop openStop, std::int64_t tail,
          void (*onNumber)(void *context, const TToken &token), void *context) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
  const std::int64_t stopAt = file.Size - tail;
  while (file.Position < stopAt) {
    std::string_view bytes = Buffered(file);
    const char *p = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t limit = size;
    if (static_cast<std::int64_t>(limit) > stopAt - file.Position) limit = static_cast<std::size_t>(stopAt - file.Position);
    const bool fileEnds = file.Position + static_cast<std::int64_t>(size) >= file.Size;
    const TWanted *wanted = nullptr;
    std::int64_t number = 0;
    std::size_t end = 0;
    // The special bytes of the 64 from `base`, found a block at a time and
    // then read one by one, up to `oneByOne`; from there whole blocks are
    // counted where they can be.
    std::size_t base = 0, i = 0, oneByOne = 0;
    std::uint64_t mask = 0;
    bool fresh = true;    // the mask is to be made from i
    bool refill = false;  // the buffer is read again from the position
    while (i < limit) {
#if defined(__x86_64__) && defined(__GNUC__)
      // A block whose closing braces cannot take the depth to the floor,
      // and which holds no "\binN" and no number that runs on past the
      // buffer, needs only its braces counted and its wanted words read.
      if (avx2 && i >= oneByOne) {
        TBlocksEnd blocks = SkimBlocksAvx2(p, size, limit, i, fileEnds, file.Position, depth, floor, openStop, onNumber, context);
        if (blocks.Stopped) {
          file.Position += static_cast<std::int64_t>(blocks.At);
          return;
        }
        i = blocks.At;
        oneByOne = i + 65;
        fresh = true;
        if (i >= limit) break;
      }
#endif
      if (fresh || i >= base + 64) {
        base = i;
        mask = SpecialMask(p + base, limit - base < 64 ? limit - base : 64);
        fresh = false;
      }
      std::uint64_t rest = mask & (~std::uint64_t{0} << (i - base));
      if (rest == 0) {
        i = limit - base > 64 ? base + 64 : limit;
        continue;
      }
      std::size_t at = base + static_cast<std::size_t>(__builtin_ctzll(rest));
      char c = p[at];
      if (c == '{') {
        if (openStop != TOpenStop::None && depth == floor) {
          TOpens what = OpensAt(p, size, at, fileEnds, openStop);
          if (what == TOpens::Table) {
            file.Position += static_cast<std::int64_t>(at);
            return;
          }
          if (what == TOpens::Unknown) {  // told from a buffer that starts at the brace
            i = at;
            refill = true;
            break;
          }
        }
        ++depth, i = at + 1;
        continue;
      }
      if (c == '}') {
        if (depth <= floor) {
          file.Position += static_cast<std::int64_t>(at);
          return;
        }
        --depth, i = at + 1;
        continue;
      }
      // A backslash. The letters and digits of a word are no special bytes,
      // so only the words with wanted numbers are read; other words and
      // symbols are passed with their first byte after the backslash.
      if (size - at < ControlRoom && !fileEnds) {
        i = at;
        refill = true;
        break;
      }
      TWordAt word = WantedAt(p, size, at, fileEnds, wanted, number, end);
      if (word == TWordAt::None) {
        i = at + 1 < size ? at + 2 : at + 1;  // a backslash that ends the file is one byte
        continue;
      }
      if (word == TWordAt::Short) {  // digits past the buffer: read from the backslash again
        i = at;
        refill = true;
        break;
      }
      if (wanted->Stops) {
        if (number > 0) {
          file.Position += static_cast<std::int64_t>(at);
          return;
        }
      } else {
        SeeWanted(*wanted, number, p, size, at, end, file.Position, onNumber, context);
      }
      i = end;
    }
    file.Position += static_cast<std::int64_t>(i);
    if (refill) {
      // A word or a group's start at the buffer's end is read again from a
      // buffer that starts there; what even that does not hold is left to
      // the tokens.
      if (file.BufferStart == file.Position) return;
      Refill(file);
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
