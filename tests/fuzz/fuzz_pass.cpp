// The pass over an existing document shared among threads finds what the
// single pass finds, every field of the structure, over any bytes, cut
// into chunks of any size and skimmed on any number of threads: chunks
// then start everywhere, inside control words, after backslashes, inside
// "\binN" data, in the tables, before the closing brace.
//
// Input: the bytes, then three more that say how they are read: the chunk
// size less 1 (1 to 256 bytes); the threads less 1 in the low two bits
// (1 to 4), and in the high bit whether blanks stand before the bytes, as
// many as make the reader's first buffer end the last byte's value short
// of its capacity into them. So the seed corpus's documents, but for their
// last three bytes, are documents here too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reader/structure.h"
#include "support/structure_print.h"
#include "workspace.h"

using namespace vandrix;

namespace {

[[noreturn]] void Finding(const char *what) {
  std::fprintf(stderr, "shared pass: %s differs from the single pass\n", what);
  std::abort();
}

TDocumentStructure Read(const std::string &path, const TPassSharing &sharing) {
  TByteFile file;
  if (OpenByteFile(file, path, false) != 0) std::abort();
  TDocumentStructure s = ReadDocumentStructure(file, sharing);
  if (file.Position != file.Size) Finding("the position after it");
  CloseByteFile(file);
  return s;
}

void Compare(const TDocumentStructure &a, const TDocumentStructure &b) {
  if (a == b) return;
  std::fprintf(stderr, "single: %s\nshared: %s\n", test::PrintStructure(a, test::PlaceAsOffset, true).c_str(),
               test::PrintStructure(b, test::PlaceAsOffset, true).c_str());
  Finding("the structure");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 3) return 0;
  static const std::string path = fuzz::PathOf("document.rtf");
  const std::uint8_t *how = data + size - 3;
  std::string bytes;
  if ((how[1] & 0x80) != 0) bytes.assign(TByteFile::Capacity - how[2], ' ');
  bytes.append(reinterpret_cast<const char *>(data), size - 3);
  fuzz::WriteBytes(path, bytes);
  TPassSharing shared{1 + (how[1] & 3), std::int64_t{1} + how[0]};
  Compare(Read(path, TPassSharing{}), Read(path, shared));
  return 0;
}
