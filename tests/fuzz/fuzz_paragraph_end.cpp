// Whether an opened document's body ends its last paragraph, read from
// places of the document's own level that stand any distance apart, comes
// out as the tokens read from the start alone say, over any bytes: the
// places then fall inside control words, after backslashes, beside
// "\binN" data, in groups of every kind and at every depth.
//
// Input: the bytes, then one more: the places' spacing less 1 (1 to 256
// bytes). So the seed corpus's documents, but for their last byte, are
// documents here too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "reader/paragraph_end.h"
#include "reader/structure.h"
#include "workspace.h"

using namespace vandrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1) return 0;
  static const std::string path = fuzz::PathOf("document.rtf");
  fuzz::WriteBytes(path, std::string(reinterpret_cast<const char *>(data), size - 1));
  TByteFile file;
  if (OpenByteFile(file, path, false) != 0) std::abort();
  TDocumentStructure s = ReadDocumentStructure(file);
  bool once = EndsItsLastParagraph(file, s.Start, s.Close, 0);
  if (EndsItsLastParagraph(file, s.Start, s.Close, std::int64_t{1} + data[size - 1]) != once ||
      EndsItsLastParagraph(file, s.Start, s.Close) != once) {
    std::fprintf(stderr, "paragraph end: read from places, not as from the start alone (%d)\n", once);
    std::abort();
  }
  CloseByteFile(file);
  return 0;
}
