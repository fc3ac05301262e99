// A picture's data line: the picture file's bytes as hexadecimal digits,
// read in blocks and encoded straight into the document's writer.
#include "writer/picture_data.h"

#include <cstdint>
#include <memory>

#include "model/failure.h"
#include "text/hex_digits.h"

namespace vandrix {
namespace {

// Pictures are read in blocks of 1 MiB, each encoded straight into the
// writer's buffer in two halves of 1 MiB of digits.
constexpr std::size_t ReadBlock = std::size_t{1} << 20;

}  // namespace

void WritePictureData(TWriter &out, const std::string &path, bool utf8) {
  platform::FileHandle file = platform::NoFile;
  Check(platform::OpenExisting(path, false, file, utf8));
  std::unique_ptr<unsigned char[]> block(new unsigned char[ReadBlock]);
  for (;;) {
    std::size_t got = 0;
    Check(platform::Read(file, block.get(), ReadBlock, got));
    if (got == 0) break;
    const unsigned char *bytes = block.get();
    while (got > 0) {
      std::size_t n = got < TWriter::Capacity / 2 ? got : TWriter::Capacity / 2;
      char *digits = Reserve(out, 2 * n);
      ToHex(bytes, n, digits);
      Commit(out, 2 * n);
      bytes += n;
      got -= n;
    }
  }
  Check(platform::Close(file));
  PutLine(out, "}}}}}");
}

}  // namespace vandrix
