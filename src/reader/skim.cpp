#include "reader/skim.h"

#include "platform/cpu.h"
#include "reader/masks.h"
#include "reader/skim_avx2.h"

namespace vandrix {
namespace {

TSkimEnd SkimOpen(const TSkimBytes &bytes, std::size_t at, TSkimRun &run) {
  switch (OpenStops(bytes, at, run.Depth, run)) {
    case TOpens::Stops: return {TSkimHow::Stopped, at};
    case TOpens::Unknown: return {TSkimHow::Refill, at};  // told from a buffer that starts at the brace
    case TOpens::Passes: break;
  }
  ++run.Depth;
  return {TSkimHow::Going, at + 1};
}

// The letters and digits of a word are no special bytes, so only the words
// that the skim looks for are read; other words and symbols are passed
// with their first byte after the backslash.
TSkimEnd SkimBackslash(const TSkimBytes &bytes, std::size_t at, TSkimRun &run) {
  if (bytes.Size - at < ControlRoom && !bytes.FileEnds) return {TSkimHow::Refill, at};
  TWordEnd word = WordAt(bytes, at, run);
  switch (word.What) {
    case TWordAt::Binary: return {TSkimHow::Stopped, at};
    case TWordAt::Short: return {TSkimHow::Refill, at};  // read from the backslash again
    default: return {TSkimHow::Going, word.End};
  }
}

TSkimEnd SkimSpecial(const TSkimBytes &bytes, std::size_t at, TSkimRun &run) {
  switch (bytes.P[at]) {
    case '{': return SkimOpen(bytes, at, run);
    case '}':
      if (CloseStops(run, run.Depth)) return {TSkimHow::Stopped, at};
      --run.Depth;
      return {TSkimHow::Going, at + 1};
    default: return SkimBackslash(bytes, at, run);
  }
}

// The special bytes from P[i] on, one at a time, until i reaches `until`
// or the Limit: found 64 bytes at a time, then read one by one.
TSkimEnd SkimOneByOne(const TSkimBytes &bytes, std::size_t i, std::size_t until, TSkimRun &run) {
  if (until > bytes.Limit) until = bytes.Limit;
  while (i < until) {
    const std::size_t base = i, end = bytes.Limit - base > 64 ? base + 64 : bytes.Limit;
    const std::uint64_t mask = SpecialMask(bytes.P + base, end - base);
    while (i < until) {
      std::uint64_t rest = mask & (~std::uint64_t{0} << (i - base));
      if (rest == 0) {
        i = end;
        break;
      }
      TSkimEnd step = SkimSpecial(bytes, base + static_cast<std::size_t>(__builtin_ctzll(rest)), run);
      if (step.How != TSkimHow::Going) return step;
      i = step.At;
      if (i >= end) break;
    }
  }
  return {TSkimHow::Going, i};
}

// The buffered bytes, by blocks where they can be read so and one by one
// where they cannot.
TSkimEnd SkimBuffer(const TSkimBytes &bytes, TSkimRun &run) {
  static const bool blocks = HasAvx2Skimmer() && platform::cpu::HasAvx2();
  std::size_t i = 0;
  while (i < bytes.Limit) {
    std::size_t until = bytes.Limit;
    if (blocks) {
      TSkimEnd end = SkimBlocksAvx2(bytes, i, run);
      if (end.How != TSkimHow::Going) return end;
      i = end.At;
      until = i + 65;  // past the block that could not be read as one
    }
    TSkimEnd end = SkimOneByOne(bytes, i, until, run);
    if (end.How != TSkimHow::Going) return end;
    i = end.At;
  }
  return {TSkimHow::Going, i};
}

TSkimBytes BytesAt(TByteFile &file, std::int64_t stopAt) {
  std::string_view buffered = Buffered(file);
  TSkimBytes bytes;
  bytes.P = buffered.data();
  bytes.Size = buffered.size();
  bytes.Limit = stopAt - file.Position < static_cast<std::int64_t>(bytes.Size) ? static_cast<std::size_t>(stopAt - file.Position) : bytes.Size;
  bytes.FileEnds = file.Position + static_cast<std::int64_t>(bytes.Size) >= file.Size;
  bytes.Position = file.Position;
  return bytes;
}

}  // namespace

void Skim(TByteFile &file, TSkimRun &run, std::int64_t tail) { SkimTo(file, run, file.Size - tail); }

void SkimTo(TByteFile &file, TSkimRun &run, std::int64_t stopAt) {
  // A reader that a failed read has ended (TByteFile::Failed) ends the skim.
  while (file.Position < stopAt && !AtEnd(file)) {
    TSkimEnd end = SkimBuffer(BytesAt(file, stopAt), run);
    file.Position += static_cast<std::int64_t>(end.At);
    if (end.How == TSkimHow::Stopped) return;
    if (end.How == TSkimHow::Refill) {
      // A word or a group's start at the buffer's end is read again from a
      // buffer that starts there; what even that does not hold is left to
      // the tokens.
      if (file.BufferStart == file.Position) return;
      Refill(file);
    }
  }
}

}  // namespace vandrix
