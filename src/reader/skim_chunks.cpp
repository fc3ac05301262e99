#include "reader/skim_chunks.h"

#include <exception>

#include "platform/platform.h"
#include "reader/masks.h"

namespace vandrix {
namespace {

void SeeChunkNumber(void *numbers, const TToken &t) { CountNumber(*static_cast<TNumbers *>(numbers), t); }

// The first brace or backslash from the position up to `end`, or -1.
std::int64_t FirstSpecialBefore(TByteFile &file, std::int64_t end) {
  while (file.Position < end) {
    std::string_view bytes = Buffered(file);
    if (bytes.empty()) break;
    std::size_t n = bytes.size() < static_cast<std::uint64_t>(end - file.Position) ? bytes.size()
                                                                                   : static_cast<std::size_t>(end - file.Position);
    std::size_t at = FindSpecial(bytes.data(), n);
    if (at < n) return file.Position + static_cast<std::int64_t>(at);
    file.Position += static_cast<std::int64_t>(n);
  }
  return -1;
}

// The most chunks in a window, which starts with as many as there are
// threads and doubles: the memory of their summaries, about 8 KiB each,
// is bounded whatever the document's size.
constexpr std::size_t MostInWindow = 64;

// Skims the window's chunks that are left, one at a time, on reader
// `index`: what one thread does.
void SkimWindowPart(TChunkPass &pass, int index) {
  TByteFile &reader = pass.Readers[static_cast<std::size_t>(index)];
  const int &failed = pass.Failed[static_cast<std::size_t>(index)];
  for (std::size_t k = pass.Taken++; k < pass.Window.size() && failed == 0; k = pass.Taken++) {
    std::int64_t start = (pass.FirstChunk + static_cast<std::int64_t>(k)) * pass.ChunkBytes;
    std::int64_t end = start + pass.ChunkBytes < pass.StopAt ? start + pass.ChunkBytes : pass.StopAt;
    SkimChunk(reader, start, end, pass.Window[k]);
  }
}

// The window from chunk `first` on, skimmed on the pass's threads; an error
// of theirs is reported here, on the calling thread.
void SkimWindow(TChunkPass &pass, std::int64_t first) {
  if (pass.Readers.empty()) {  // made for the first window: a pass that skims little needs none
    pass.Readers.resize(static_cast<std::size_t>(pass.Threads));
    pass.Failed.assign(pass.Readers.size(), 0);
    for (std::size_t k = 0; k < pass.Readers.size(); ++k) ShareByteFile(pass.Readers[k], *pass.File, &pass.Failed[k]);
  }
  std::int64_t left = (pass.StopAt - 1) / pass.ChunkBytes + 1 - first;
  std::size_t count = pass.NextWindow < static_cast<std::uint64_t>(left) ? pass.NextWindow : static_cast<std::size_t>(left);
  pass.Window.resize(count);
  pass.FirstChunk = first;
  pass.Taken = 0;
  int threads = static_cast<std::size_t>(pass.Threads) < count ? pass.Threads : static_cast<int>(count);
  // A job throws nothing: its chunks' summaries, readers and buffers are
  // all made before, here. Whatever one did throw is thrown again here.
  std::vector<std::exception_ptr> thrown(static_cast<std::size_t>(threads));
  struct TJob {
    TChunkPass *Pass;
    std::exception_ptr *Thrown;
  } job{&pass, thrown.data()};
  platform::RunJobs(
      threads,
      [](void *context, int index) {
        auto &j = *static_cast<TJob *>(context);
        try {
          SkimWindowPart(*j.Pass, index);
        } catch (...) {
          j.Thrown[index] = std::current_exception();
        }
      },
      &job);
  for (std::exception_ptr &e : thrown) {
    if (e) std::rethrow_exception(e);
  }
  for (int error : pass.Failed) Check(error);
  pass.NextWindow = 2 * pass.NextWindow < MostInWindow ? 2 * pass.NextWindow : MostInWindow;
}

const TChunkSkim *SkimOf(const TChunkPass &pass, std::int64_t chunk) {
  std::int64_t k = chunk - pass.FirstChunk;
  return k >= 0 && static_cast<std::uint64_t>(k) < pass.Window.size() ? &pass.Window[static_cast<std::size_t>(k)] : nullptr;
}

}  // namespace

// The chunk is skimmed with the floor just below the lowest depth of a
// "}" met so far: each "}" that comes lower stops the skim, which takes it
// and goes on from the new low. A "{" there stops it too, first for any
// "{", then, once one has come, only for one that may open a table, then
// for none; the skim takes it and goes on. Stops are as few as the lows.
void SkimChunk(TByteFile &file, std::int64_t start, std::int64_t end, TChunkSkim &chunk) {
  chunk.Start = start;
  chunk.Halted = chunk.OpenAtLow = chunk.TableAtLow = false;
  chunk.Low = 1;
  chunk.Numbers = {};
  // Its bytes are read from its start whatever the reader read before, so
  // that the reads of a pass are the same whichever thread takes a chunk.
  file.BufferLength = 0;
  SeekTo(file, start);
  chunk.FirstSpecial = FirstSpecialBefore(file, end);
  SeekTo(file, start);
  TSkimRun run{0, 0, TOpenStop::Every, {SeeChunkNumber, &chunk.Numbers}};
  for (;;) {
    run.Floor = chunk.Low - 1;
    run.OpenStop = chunk.TableAtLow ? TOpenStop::None : chunk.OpenAtLow ? TOpenStop::Table : TOpenStop::Every;
    SkimTo(file, run, end);
    if (file.Position >= end) break;
    int stop = PeekAt(file, 0);
    if (stop == '}') {  // on the floor: a new low
      chunk.Low = run.Depth;
      chunk.OpenAtLow = chunk.TableAtLow = false;
      --run.Depth;
      ++file.Position;
    } else if (stop == '{' && run.OpenStop == TOpenStop::Every) {
      chunk.OpenAtLow = true;  // and the same "{" is looked at again for a table
    } else if (stop == '{') {
      chunk.TableAtLow = true;
      ++run.Depth;
      ++file.Position;
    } else {  // a backslash, or the end of a reader whose read failed
      chunk.Halted = true;
      break;
    }
  }
  chunk.End = file.Position;
  chunk.Depth = run.Depth;
  if (chunk.FirstSpecial < 0 || chunk.FirstSpecial > chunk.End) chunk.FirstSpecial = chunk.End;
}

// Before its first stop a skim stays at or above its floor, so the stop
// that ends it in the chunk is a "}" at the floor or below, or a "{" of
// the kind it stops at on the floor; no such brace stands above the
// chunk's low, nor a "{" at the depth below it unless the summary says so.
bool PassesWhole(const TChunkSkim &chunk, const TSkimRun &run) {
  std::int64_t lowest = chunk.Low;
  if ((run.OpenStop == TOpenStop::Every && chunk.OpenAtLow) || (run.OpenStop == TOpenStop::Table && chunk.TableAtLow)) --lowest;
  return run.Depth + lowest > run.Floor;
}

void StartChunkPass(TChunkPass &pass, const TByteFile &file, std::int64_t chunkBytes, int threads, std::int64_t tail) {
  pass.File = &file;
  pass.ChunkBytes = chunkBytes;
  pass.Threads = threads;
  pass.StopAt = file.Size - tail;
  pass.NextWindow = static_cast<std::size_t>(threads) < MostInWindow ? static_cast<std::size_t>(threads) : MostInWindow;
  pass.Window.clear();
  pass.Readers.clear();
  pass.Failed.clear();
}

void SkimByChunks(TByteFile &file, TSkimRun &run, TChunkPass &pass, TNumbers &numbers) {
  // A window is skimmed once the skim has come into a chunk over its start
  // and has no summary of it: a skim that stops soon after it started,
  // as many do, waits for no thread.
  bool arrived = false;
  while (file.Position < pass.StopAt) {
    std::int64_t k = file.Position / pass.ChunkBytes;
    if (arrived && SkimOf(pass, k) == nullptr) SkimWindow(pass, k);
    const TChunkSkim *chunk = SkimOf(pass, k);
    if (chunk != nullptr && file.Position <= chunk->FirstSpecial && PassesWhole(*chunk, run)) {
      file.Position = chunk->End;
      run.Depth += chunk->Depth;
      AddNumbers(numbers, chunk->Numbers);
      if (chunk->Halted) return;  // where the skim stops
      arrived = true;
      continue;
    }
    std::int64_t end = (k + 1) * pass.ChunkBytes < pass.StopAt ? (k + 1) * pass.ChunkBytes : pass.StopAt;
    SkimTo(file, run, end);
    if (file.Position < end) return;  // it stopped
    arrived = true;
  }
}

}  // namespace vandrix
