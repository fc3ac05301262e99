// The skim of a large document shared among threads. The file is cut into
// chunks on a grid of ChunkBytes; a window of them at a time is skimmed on
// several threads, each chunk on its own from its first byte, as though a
// token started there, into a summary of what a skim through it does: the
// change of depth, the lowest depth at which it meets a "}" and whether a
// "{" stands at the depth below that, the numbers it counts, and a "\binN"
// or an endless word where every skim stops. The one pass then skims where
// it always did (SkimByChunks for Skim), and passes a whole chunk in one
// step where the summary shows that its skim would have gone through the
// chunk without stopping; it reads the chunk as ever where not, and where
// the chunk's own skim did not start where the tokens do: a chunk whose
// first bytes are the end of a control word, an escaped byte or "\binN"
// data has a brace or a backslash before the token that really starts it.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "reader/byte_file.h"
#include "reader/places.h"
#include "reader/skim.h"

namespace vandrix {

// What a chunk's own skim did, from Start, with the depth counted from 0
// there.
struct TChunkSkim {
  std::int64_t Start = 0;
  // Its first brace or backslash, or End: a skim that starts at a token
  // anywhere from Start to here reads the same tokens as this one.
  std::int64_t FirstSpecial = 0;
  // Where it ended: at the first token that starts at or past the chunk's
  // end, or, Halted, at a "\binN" with data or a word longer than a buffer,
  // at which every skim stops.
  std::int64_t End = 0;
  bool Halted = false;
  std::int64_t Depth = 0;  // at End
  // The lowest depth at which it met a "}", or 1 when it met none lower;
  // whether, once it had come to one below that, it met a "{" there, and
  // one that may open a table (or needs more than a buffer to tell).
  std::int64_t Low = 1;
  bool OpenAtLow = false, TableAtLow = false;
  TNumbers Numbers;
};

// Skims the chunk [start, end) of `file` into `chunk`.
void SkimChunk(TByteFile &file, std::int64_t start, std::int64_t end, TChunkSkim &chunk);

// Whether `run`, at a token of `chunk` no later than its FirstSpecial,
// would skim on to the chunk's End without stopping.
bool PassesWhole(const TChunkSkim &chunk, const TSkimRun &run);

// The pass's chunks: the file, their grid, the threads that skim them, the
// window skimmed last and the readers of the file, one a thread, made for
// the first window.
struct TChunkPass {
  const TByteFile *File = nullptr;
  std::int64_t ChunkBytes = 0;
  int Threads = 1;
  std::int64_t StopAt = 0;     // no chunk reaches past it: the skim's tail is read token by token
  std::int64_t FirstChunk = 0; // the grid's index of Window[0]
  std::size_t NextWindow = 0;  // the chunks of the next window
  std::vector<TChunkSkim> Window;
  std::vector<TByteFile> Readers;
  std::vector<int> Failed;
  std::atomic<std::size_t> Taken{0};  // the window's chunks that a thread has taken
};

// Readies a pass over `file` in chunks of `chunkBytes` on `threads`
// threads, short of its last `tail` bytes.
void StartChunkPass(TChunkPass &pass, const TByteFile &file, std::int64_t chunkBytes, int threads, std::int64_t tail);

// Skim(file, run, tail) for a pass that StartChunkPass readied with that
// tail, counting into `numbers` (those of run.Words) what whole chunks count.
void SkimByChunks(TByteFile &file, TSkimRun &run, TChunkPass &pass, TNumbers &numbers);

}  // namespace vandrix
