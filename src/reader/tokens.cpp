#include "reader/tokens.h"

#include "reader/masks.h"

namespace vandrix {
namespace {

// The file's bytes from its position on, through its buffer, however far.
struct TFileBytes {
  TByteFile &File;
  int Peek(std::size_t k) const { return PeekAt(File, k); }
  void Take() { ++File.Position; }
};

// The control word or symbol whose backslash is at the position, and the
// data of a "\binN" after it.
void ReadControlAt(TByteFile &file, TToken &token) {
  std::string_view bytes = Window(file, ControlRoom);
  bool fileEnds = file.Position + static_cast<std::int64_t>(bytes.size()) >= file.Size;
  TSpanBytes span{bytes.data(), bytes.size(), fileEnds, 1};
  if (ParseControl(span, token)) {
    file.Position += static_cast<std::int64_t>(span.At);
  } else {  // one that runs past the buffer, read byte by byte
    ++file.Position;
    TFileBytes in{file};
    ParseControl(in, token);
  }
  token.End = file.Position;
  std::int64_t data = BinaryDataOf(token.Meaning, token.Number), left = file.Size - file.Position;
  file.Position += data < left ? data : left;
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
      token.Meaning = TWord::Other;
      token.End = ++file.Position;
      return true;
    case '\\':
      ReadControlAt(file, token);
      return true;
    default: {
      std::size_t n = FindSpecial(bytes.data(), bytes.size());
      token.Kind = TTokenKind::Text;
      token.Meaning = TWord::Other;
      token.Text = bytes.substr(0, n);
      token.End = file.Position += static_cast<std::int64_t>(n);
      return true;
    }
  }
}

}  // namespace vandrix
