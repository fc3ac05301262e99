// open_pass: times the pass that Open makes over an existing document
// (ReadDocumentStructure) on one thread and shared among threads, in
// interleaved rounds: each round reads the file once in every way, in
// turn, and the first round is a warm-up that is not counted. Prints, for
// each way, the median wall time, the median of its ratios to the single
// pass taken round by round, and the process's peak resident set at the
// end. Every way must find the same structure as the single pass.
//
//   open_pass FILE ROUNDS THREADS...
//
// A THREADS of 0 is the single pass on the calling thread, as Open reads a
// document below SharedPassFrom; any other is the shared pass on that many
// threads in chunks of SharedChunkBytes, as Open reads a larger one.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "reader/structure.h"

using namespace vandrix;

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// What the ways must agree on, enough to tell a different pass.
std::string Digest(const TDocumentStructure &s) {
  std::string d = std::to_string(s.Close) + " " + std::to_string(s.FontTables.size()) + " " + std::to_string(s.Fonts.size()) + " " +
                  std::to_string(s.Colors.size()) + " " + std::to_string(s.ColorTable.Close) + " " +
                  std::to_string(s.FontNumbers.Highest) + " " + std::to_string(s.FontNumbers.Used.count()) + " " +
                  std::to_string(s.HighestShapeId) + " " + std::to_string(s.HighestShapeZ) + " " + std::to_string(s.NewColorTableAt);
  return d;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: open_pass FILE ROUNDS THREADS...\n");
    return 2;
  }
  const char *path = argv[1];
  int rounds = std::atoi(argv[2]);
  std::vector<int> ways;
  for (int k = 3; k < argc; ++k) ways.push_back(std::atoi(argv[k]));
  std::vector<std::vector<double>> times(ways.size()), ratios(ways.size());
  std::string expected;
  std::int64_t size = 0;
  for (int round = 0; round <= rounds; ++round) {
    std::vector<double> now(ways.size());
    for (std::size_t w = 0; w < ways.size(); ++w) {
      TByteFile file;
      if (OpenByteFile(file, path, false) != 0) {
        std::perror(path);
        return 1;
      }
      TPassSharing sharing = ways[w] == 0 ? TPassSharing{} : TPassSharing{ways[w], SharedChunkBytes};
      auto started = std::chrono::steady_clock::now();
      TDocumentStructure s = ReadDocumentStructure(file, sharing);
      now[w] = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      size = file.Size;
      CloseByteFile(file);
      std::string digest = Digest(s);
      if (expected.empty()) expected = digest;
      if (digest != expected) {
        std::fprintf(stderr, "open_pass: %d threads found %s, not %s\n", ways[w], digest.c_str(), expected.c_str());
        return 1;
      }
    }
    if (round == 0) continue;
    for (std::size_t w = 0; w < ways.size(); ++w) {
      times[w].push_back(now[w]);
      ratios[w].push_back(now[w] / now[0]);
    }
  }
  std::printf("%s: %.1f MiB, %d rounds after a warm-up\n\n", path, static_cast<double>(size) / (1 << 20), rounds);
  std::printf("| pass | median s | median of the ratios to the first row | speed-up |\n| --- | ---: | ---: | ---: |\n");
  for (std::size_t w = 0; w < ways.size(); ++w) {
    double ratio = Median(ratios[w]);
    std::string name = ways[w] == 0 ? "single pass" : std::to_string(ways[w]) + (ways[w] == 1 ? " thread" : " threads");
    std::printf("| %s | %.4f | %.3f | %.2fx |\n", name.c_str(), Median(times[w]), ratio, 1 / ratio);
  }
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("\npeak resident set %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024);
  return 0;
}
