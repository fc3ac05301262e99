#include "reader/skim_avx2.h"

#include <optional>

#include "reader/masks.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VANDRIX_AVX2 __attribute__((target("avx2,popcnt")))
#define VANDRIX_AVX2_INLINE __attribute__((target("avx2,popcnt"), always_inline)) inline
#endif

namespace vandrix {

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// The bytes by which the block reader picks out, after a backslash, the
// words that the skim looks for: the word's letters, up to five, and after
// a word of one letter that is only itself with a number the digit or "-"
// that must follow it, so that "\f3" is picked and "\fs20" is not, nor
// "\shpleft" of every shape. Every such word has them; a few other words
// do too, which WordAt then passes.
constexpr std::size_t PickedBytes(const TWordRule &rule) {
  std::size_t n = rule.Letters.size() < 5 ? rule.Letters.size() : 5;
  return n == 1 && rule.Numbered ? 2 : n;
}

// The 64 bytes at p, read with four more after them: where the braces
// and backslashes stand, and where the picked bytes of a word that the
// skim looks for begin (PickedBytes).
struct TBlock {
  std::uint64_t Open = 0, Close = 0, Backslash = 0, Picked = 0;
};

VANDRIX_AVX2_INLINE __m256i Equal(__m256i v, char c) { return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)); }

VANDRIX_AVX2_INLINE __m256i DigitOrSign(__m256i v) {
  __m256i digit = _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8('0' - 1)), _mm256_cmpgt_epi8(_mm256_set1_epi8('9' + 1), v));
  return _mm256_or_si256(digit, Equal(v, '-'));
}

// The byte K of the picked bytes of WordRules[W], where it stands; v[k]
// holds the bytes k on.
template <std::size_t W, std::size_t K>
VANDRIX_AVX2_INLINE __m256i PickedByte(const __m256i (&v)[5]) {
  constexpr std::string_view letters = WordRules[W].Letters;
  if constexpr (K < letters.size()) {
    return Equal(v[K], letters[K]);
  } else {
    return DigitOrSign(v[K]);
  }
}

// Where the picked bytes of WordRules[W] stand, `before` holding where its
// bytes before K do: the words' common first bytes are compared once.
template <std::size_t W, std::size_t K = 1>
VANDRIX_AVX2_INLINE __m256i PickedFrom(const __m256i (&v)[5], __m256i before) {
  if constexpr (K == PickedBytes(WordRules[W])) {
    return before;
  } else {
    return PickedFrom<W, K + 1>(v, _mm256_and_si256(before, PickedByte<W, K>(v)));
  }
}

// Where the picked bytes of any word that the skim looks for stand, from
// WordRules[W] on.
template <std::size_t W = 0>
VANDRIX_AVX2_INLINE __m256i PickedWords(const __m256i (&v)[5]) {
  if constexpr (W == std::size(WordRules)) {
    return _mm256_setzero_si256();
  } else if constexpr (!SkimLooksFor(WordRules[W])) {
    return PickedWords<W + 1>(v);
  } else {
    return _mm256_or_si256(PickedFrom<W>(v, PickedByte<W, 0>(v)), PickedWords<W + 1>(v));
  }
}

VANDRIX_AVX2_INLINE std::uint64_t Bits32(__m256i v, int half) {
  return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(v))} << (32 * half);
}

VANDRIX_AVX2 TBlock ReadBlock(const char *p) {
  TBlock block;
  for (int half = 0; half < 2; ++half) {
    const char *q = p + 32 * half;
    const __m256i v[5] = {_mm256_loadu_si256(reinterpret_cast<const __m256i *>(q)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 1)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 2)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 3)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 4))};
    TSpecialLanes lanes = SpecialLanesAvx2(v[0]);
    block.Open |= Bits32(lanes.Open, half);
    block.Close |= Bits32(lanes.Close, half);
    block.Backslash |= Bits32(lanes.Backslash, half);
    block.Picked |= Bits32(PickedWords(v), half);
  }
  return block;
}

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

// The braces of the block at P[At] that no backslash escapes.
struct TBraces {
  std::size_t At = 0;
  std::uint64_t Open = 0, Close = 0;
};

VANDRIX_AVX2_INLINE int Bits(std::uint64_t mask) { return __builtin_popcountll(mask); }

// Below bit k.
inline std::uint64_t Below(int k) { return k >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k) - 1; }

// The depth before bit k of the block.
VANDRIX_AVX2_INLINE std::int64_t DepthAt(const TSkimRun &run, const TBraces &braces, int k) {
  return run.Depth + Bits(braces.Open & Below(k)) - Bits(braces.Close & Below(k));
}

// The first brace of the block at which the skim stops, as a bit index; 64
// when none does, -1 when a "{" on the floor needs more bytes than are
// buffered to tell.
VANDRIX_AVX2 int BraceStop(const TSkimBytes &bytes, const TBraces &braces, const TSkimRun &run) {
  std::int64_t lowest = run.Depth - Bits(braces.Close);  // if the closing braces came first
  bool closes = braces.Close != 0 && lowest < run.Floor;
  bool opens = run.OpenStop != TOpenStop::None && braces.Open != 0 && lowest <= run.Floor;
  if (!closes && !opens) return 64;
  for (std::uint64_t m = (closes ? braces.Close : 0) | (opens ? braces.Open : 0); m != 0; m &= m - 1) {
    int k = __builtin_ctzll(m);
    std::int64_t depth = DepthAt(run, braces, k);
    if ((braces.Close >> k & 1) != 0) {
      if (CloseStops(run, depth)) return k;
      continue;
    }
    switch (OpenStops(bytes, braces.At + static_cast<std::size_t>(k), depth, run)) {
      case TOpens::Unknown: return -1;
      case TOpens::Stops: return k;
      case TOpens::Passes: break;
    }
  }
  return 64;
}

// The picked words of the block, in order, each read as the tokens read it
// (WordAt). At a "\binN", or at one that may run past the buffer (read on
// one by one from there), the block ends, the braces before it counted.
VANDRIX_AVX2 std::optional<TSkimEnd> SkimPicked(const TSkimBytes &bytes, const TBraces &braces, std::uint64_t picked,
                                                TSkimRun &run) {
  for (std::uint64_t m = picked; m != 0; m &= m - 1) {
    int bit = __builtin_ctzll(m);                                 // the word's first letter
    std::size_t at = braces.At + static_cast<std::size_t>(bit) - 1;  // its backslash
    TWordAt word = WordAt(bytes, at, run).What;
    if (word == TWordAt::Binary || word == TWordAt::Short) {
      run.Depth = DepthAt(run, braces, bit);
      return TSkimEnd{word == TWordAt::Binary ? TSkimHow::Stopped : TSkimHow::Going, at};
    }
  }
  return std::nullopt;
}

}  // namespace

bool HasAvx2Skimmer() { return true; }

VANDRIX_AVX2 TSkimEnd SkimBlocksAvx2(const TSkimBytes &bytes, std::size_t from, TSkimRun &run) {
  std::size_t i = from;
  std::uint64_t carry = 0;  // the block starts with a byte that a backslash escapes
  while (bytes.Limit - i >= 64 && bytes.Size - i >= 64 + ControlRoom) {
    std::uint64_t after = carry;
    TBlock block = ReadBlock(bytes.P + i);
    std::uint64_t escaped = Escaped(block.Backslash, after);
    TBraces braces{i, block.Open & ~escaped, block.Close & ~escaped};
    int stop = BraceStop(bytes, braces, run);
    if (stop < 0) break;
    if (std::optional<TSkimEnd> end = SkimPicked(bytes, braces, block.Picked & escaped & Below(stop), run)) return *end;
    run.Depth = DepthAt(run, braces, stop);
    if (stop < 64) return {TSkimHow::Stopped, i + static_cast<std::size_t>(stop)};
    carry = after;
    i += 64;
  }
  // A block that starts with an escaped byte is read on from its backslash.
  return {TSkimHow::Going, carry != 0 ? i - 1 : i};
}

#else

bool HasAvx2Skimmer() { return false; }

TSkimEnd SkimBlocksAvx2(const TSkimBytes &, std::size_t from, TSkimRun &) { return {TSkimHow::Going, from}; }

#endif

}  // namespace vandrix
