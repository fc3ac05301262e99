#include "reader/structure.h"

#include "platform/platform.h"
#include "reader/places.h"
#include "reader/skim.h"
#include "reader/skim_chunks.h"
#include "reader/tokens.h"

namespace vandrix {
namespace {

// What a group is to the tables. The font tables are the header's group
// that opens with "\fonttbl" and, in a "{\upr" group of the header, the
// plain one and the one inside its "{\*\ud" group; a font entry is a group
// of a font table that has had its "\fN".
enum class TKind : std::uint8_t { Plain, FontTable, UprFontTable, UdFontTable, FontEntry, ColorTable, Upr, Ud };

bool IsFontTable(TKind kind) { return kind == TKind::FontTable || kind == TKind::UprFontTable || kind == TKind::UdFontTable; }

// How much of a group's opening has been read. Its first control word
// names it only with nothing but blanks before it ("{\fonttbl",
// "{ \colortbl"); after "\*" the word that follows does ("{\*\ud"), and
// after "\*" and text the word that follows is spent on nothing.
enum class TOpening : std::uint8_t {
  Blank,         // nothing but blanks yet
  Star,          // "\*" first, then nothing but blanks
  StarThenText,  // "\*" first, then text or a group
  Read,          // no word can name the group any more
};

// What text or a group does to an opening.
TOpening AfterText(TOpening opening) {
  switch (opening) {
    case TOpening::Blank: return TOpening::Read;
    case TOpening::Star: return TOpening::StarThenText;
    default: return opening;
  }
}

struct TGroup {
  TKind Kind = TKind::Plain;
  TOpening Opening = TOpening::Blank;
};

// Groups deeper than this are counted but not followed: the tables, their
// entries and the groups around them stand within the first five levels.
constexpr std::size_t FollowedDepth = 8;

struct TReader {
  std::vector<TGroup> Groups;  // the followed groups, outermost first
  std::int64_t Depth = 0;
  bool HeaderFontTableSeen = false;
  bool ColorTableSeen = false;
  bool InfoSeen = false;  // an "{\info" group of the document's own level
  // The "{\upr" group now open has its plain table, its "{\*\ud" group;
  // the "{\*\ud" group now open has its table.
  bool UprHasTable = false, UprHasUd = false, UdHasTable = false;
  // The code page that the header names with \ansicpgN, 0 while none; the
  // one its character set word gives.
  std::uint16_t NamedCodePage = 0, CharacterSetCodePage = 1252;
  std::int64_t DefaultFont = -1;  // the header's first \deffN, -1 while none
  TFontTables Fonts;
  TColorReader Colors;
  TPlaces Places;
  TNumbers Numbers;
  TChunkPass *Chunks = nullptr;  // the chunks that threads skim, for a pass that is shared
};

TGroup *Innermost(TReader &r) {
  return r.Depth >= 1 && static_cast<std::size_t>(r.Depth) <= r.Groups.size() ? &r.Groups.back() : nullptr;
}
TGroup *Parent(TReader &r) { return Innermost(r) != nullptr && r.Groups.size() >= 2 ? &r.Groups[r.Groups.size() - 2] : nullptr; }

void OnGroupStart(TReader &r, const TToken &t) {
  PlaceGroupStart(r.Places, r.Depth, t.Start);
  if (InColorTable(r.Colors, r.Depth)) SeeColorBrace(r.Colors, '{');
  TGroup *outer = Innermost(r);
  if (outer != nullptr) outer->Opening = AfterText(outer->Opening);
  bool followed = static_cast<std::size_t>(r.Depth) == r.Groups.size() && r.Groups.size() < FollowedDepth;
  ++r.Depth;
  if (!followed) return;
  bool entry = outer != nullptr && IsFontTable(outer->Kind);
  r.Groups.push_back(TGroup{});
  if (entry) StartGroupEntry(r.Fonts, r.Depth);
}

// A followed group has closed at `close`: a table that it was closes.
void CloseGroup(TReader &r, const TGroup &g, std::int64_t close) {
  if (IsFontTable(g.Kind)) {
    bool first = r.Fonts.Tables.empty();
    CloseFontTable(r.Fonts, close);
    PlaceFontTable(r.Places, g.Kind == TKind::FontTable, first);
  } else if (g.Kind == TKind::ColorTable) {
    CloseColorTable(r.Colors, close);
  }
}

void OnGroupEnd(TReader &r, const TToken &t) {
  if (r.Depth == 0) return;  // a brace after the document closed
  if (AtEntryLevel(r.Fonts, r.Depth)) EndFontEntry(r.Fonts);
  bool followed = static_cast<std::size_t>(r.Depth) == r.Groups.size();
  --r.Depth;
  if (followed) {
    TGroup g = r.Groups.back();
    r.Groups.pop_back();
    CloseGroup(r, g, t.Start);
  }
  if (InColorTable(r.Colors, r.Depth)) SeeColorBrace(r.Colors, '}');
  PlaceGroupEnd(r.Places, r.Depth, t.Start);
}

void OnText(TReader &r, const TToken &t) {
  PlaceText(r.Places, t);
  TGroup *g = Innermost(r);
  if (g == nullptr) return;
  if (g->Opening != TOpening::Read && !IsBlankText(t.Text)) g->Opening = AfterText(g->Opening);
  if (AtEntryLevel(r.Fonts, r.Depth)) AddToName(r.Fonts, t.Text);
  if (InColorTable(r.Colors, r.Depth)) SeeColorText(r.Colors, r.Depth, t.Text);
}

// A font table's name word, the first of group `g`: which table it makes
// of the group, if any.
void NameFontTable(TReader &r, TGroup &g) {
  TGroup *parent = Parent(r);
  TKind around = parent != nullptr ? parent->Kind : TKind::Plain;
  if (r.Depth == 2 && !r.HeaderFontTableSeen) {
    g.Kind = TKind::FontTable;
    r.HeaderFontTableSeen = true;
  } else if (around == TKind::Upr && !r.UprHasTable) {
    g.Kind = TKind::UprFontTable;
    r.UprHasTable = true;
  } else if (around == TKind::Ud && !r.UdHasTable) {
    g.Kind = TKind::UdFontTable;
    r.UdHasTable = true;
  } else {
    return;
  }
  OpenFontTable(r.Fonts);
}

// The first word of group `g`, with only blanks before it, may make the
// group a table; true when the word is then spent.
bool Name(TReader &r, TGroup &g, TWord word) {
  switch (word) {
    case TWord::FontTable: NameFontTable(r, g); return true;
    case TWord::ColorTable:
      if (r.Depth == 2 && !r.ColorTableSeen) {
        g.Kind = TKind::ColorTable;
        r.ColorTableSeen = true;
        OpenColorTable(r.Colors, r.Depth);
      }
      return true;
    case TWord::Info:
      if (r.Depth == 2) r.InfoSeen = true;
      return true;
    case TWord::Upr:
      if (r.Depth != 2) return false;
      g.Kind = TKind::Upr;
      r.UprHasTable = r.UprHasUd = false;
      return true;
    default: return false;
  }
}

// The word after "\*" names a "{\*\ud" group of a "{\upr" group.
void NameAfterStar(TReader &r, TGroup &g, const TToken &t) {
  TGroup *parent = Parent(r);
  if (t.Meaning == TWord::Ud && parent != nullptr && parent->Kind == TKind::Upr && !r.UprHasUd) {
    g.Kind = TKind::Ud;
    r.UprHasUd = true;
    r.UdHasTable = false;
  }
}

// The group's opening, read on at a control word or symbol; true when the
// token is spent on it.
bool ReadOpening(TReader &r, TGroup &g, const TToken &t) {
  switch (g.Opening) {
    case TOpening::Blank:
      g.Opening = t.Kind == TTokenKind::Symbol && t.Symbol == '*' ? TOpening::Star : TOpening::Read;
      return t.Kind == TTokenKind::Word && Name(r, g, t.Meaning);
    case TOpening::Star:
      g.Opening = TOpening::Read;
      NameAfterStar(r, g, t);
      return true;
    case TOpening::StarThenText: g.Opening = TOpening::Read; return true;
    case TOpening::Read: break;
  }
  return false;
}

// A "\fN" in group `g`: a bare entry in a font table ("\f0\fswiss
// Helvetica;"), or the number of an entry that is a group of one.
void OnFontNumber(TReader &r, TGroup &g, std::int64_t number) {
  TGroup *parent = Parent(r);
  if (IsFontTable(g.Kind)) {
    StartBareEntry(r.Fonts, r.Depth, number);
  } else if (parent != nullptr && IsFontTable(parent->Kind) && g.Kind != TKind::FontEntry) {
    g.Kind = TKind::FontEntry;
    NumberGroupEntry(r.Fonts, r.Depth, number);
  }
}

// A word of the header, before its font table: the code page of the text,
// which the font names that follow are read in.
void OnHeaderWord(TReader &r, const TToken &t) {
  if (t.Meaning == TWord::DefaultFont) {
    if (r.DefaultFont < 0 && t.Number >= 0 && t.Number <= 65535) r.DefaultFont = t.Number;
    return;
  }
  switch (t.Meaning) {
    case TWord::CodePage:
      if (t.Number > 0 && t.Number < 65536) r.NamedCodePage = static_cast<std::uint16_t>(t.Number);
      break;
    case TWord::Ansi: r.CharacterSetCodePage = 1252; break;
    case TWord::Mac: r.CharacterSetCodePage = 10000; break;
    case TWord::Pc: r.CharacterSetCodePage = 437; break;
    case TWord::Pca: r.CharacterSetCodePage = 850; break;
    default: return;
  }
  r.Fonts.CodePage = r.NamedCodePage != 0 ? r.NamedCodePage : r.CharacterSetCodePage;
}

void OnControl(TReader &r, const TToken &t) {
  PlaceControl(r.Places, t);
  if (InColorTable(r.Colors, r.Depth)) SeeColorControl(r.Colors, r.Depth, t);
  TGroup *g = Innermost(r);
  if (g == nullptr || ReadOpening(r, *g, t)) return;
  if (t.Kind == TTokenKind::Symbol) {
    if (AtEntryLevel(r.Fonts, r.Depth)) AddSymbolToName(r.Fonts, t.Symbol);
  } else if (t.Meaning == TWord::Font) {
    OnFontNumber(r, *g, t.Number);
  } else if (AtEntryLevel(r.Fonts, r.Depth) && t.Meaning == TWord::Unicode) {
    AddUnicodeToName(r.Fonts, t.Number);
  } else if (AtEntryLevel(r.Fonts, r.Depth) && t.Meaning == TWord::UnicodeSkip) {
    SetUnicodeSkip(r.Fonts, t.Number);
  } else if (AtEntryLevel(r.Fonts, r.Depth) && t.Meaning == TWord::FontCharset) {
    SetFontCharset(r.Fonts, t.Number);
  } else if (r.Depth == 1 && !r.HeaderFontTableSeen) {
    OnHeaderWord(r, t);
  }
}

void OnToken(TReader &r, const TToken &t) {
  switch (t.Kind) {
    case TTokenKind::GroupStart: OnGroupStart(r, t); break;
    case TTokenKind::GroupEnd: OnGroupEnd(r, t); break;
    case TTokenKind::Text: OnText(r, t); break;
    default: OnControl(r, t); break;
  }
}

// Whether the tokens up to the end of the innermost group can only change
// the depth and the numbers: no table, entry or first place is open to
// them any more.
bool OnlyNumbersLeft(const TReader &r) {
  if (r.Places.Close >= 0 || r.Depth < 1 || static_cast<std::size_t>(r.Depth) < r.Groups.size()) return false;
  if (r.Colors.Depth != 0 || r.Fonts.Entry.Active || r.Places.FirstLineEnd < 0) return false;
  for (const TGroup &g : r.Groups) {
    if (g.Kind != TKind::Plain) return false;
  }
  return static_cast<std::size_t>(r.Depth) > r.Groups.size() || r.Groups.back().Opening == TOpening::Read;
}

void SeeNumber(void *numbers, const TToken &t) { CountNumber(*static_cast<TNumbers *>(numbers), t); }

// The last bytes of a file are always read token by token: what its last
// token leaves unfinished is found there.
constexpr std::int64_t SkimTail = 8;

// Most of a document is text where only the depth and the numbers matter:
// it is passed over without tokens. A group that opens at the document's
// own level and may be a table is read token by token. Returns whether it
// passed over any.
bool SkimWhatOnlyCounts(TByteFile &file, TReader &r) {
  if (file.Size - file.Position <= SkimTail || !OnlyNumbersLeft(r)) return false;
  TOpenStop stop = r.Depth != 1 ? TOpenStop::None : FirstPlacesFound(r.Places) ? TOpenStop::Table : TOpenStop::Every;
  TSkimRun run{r.Depth, r.Depth, stop, {SeeNumber, &r.Numbers}};
  std::int64_t from = file.Position;
  if (r.Chunks != nullptr) {
    SkimByChunks(file, run, *r.Chunks, r.Numbers);
  } else {
    Skim(file, run, SkimTail);
  }
  r.Depth = run.Depth;
  return file.Position != from;
}

// What the file's last token leaves unfinished, followed token by token.
struct TFileEnd {
  std::int64_t HexDigitsLeft = 0;  // after "\'", the digits still to come
  bool LoneBackslash = false;
  std::int64_t MissingData = 0;
};

void SeeForTheEnd(TFileEnd &end, const TToken &t, std::int64_t size) {
  if (t.Kind == TTokenKind::Text) {
    end.HexDigitsLeft -= static_cast<std::int64_t>(t.Text.size());
  } else {
    end.HexDigitsLeft = t.Kind == TTokenKind::Symbol && t.Symbol == '\'' ? 2 : 0;
  }
  if (t.Kind == TTokenKind::Symbol && t.Symbol < 0) end.LoneBackslash = true;
  std::int64_t data = BinaryDataOf(t.Meaning, t.Number), left = size - t.End;
  end.MissingData = data > left ? data - left : 0;
}

// How the file ends, for what goes after its last byte: the bytes that
// finish its last token, and the groups left open. In a file that is not
// RTF only a lone backslash and "\binN" data count.
void FinishTheEnd(const TFileEnd &end, std::int64_t depth, TDocumentStructure &s) {
  if (end.LoneBackslash) s.UnfinishedEnd = "\r\n";  // "\" CR: a paragraph mark
  s.MissingData = end.MissingData;
  if (s.Start < 0) return;
  if (end.HexDigitsLeft > 0) s.UnfinishedEnd.assign(static_cast<std::size_t>(end.HexDigitsLeft), '0');
  if (s.Close < 0) s.OpenAtEnd = depth;
}

// What the readers found, into the structure.
void Gather(TReader &r, TDocumentStructure &s) {
  s.CodePage = r.Fonts.CodePage;
  s.FontNumbers = r.Numbers.Fonts;
  s.HighestShapeId = r.Numbers.HighestShapeId;
  s.HighestShapeZ = r.Numbers.HighestShapeZ;
  if (s.Start < 0) {
    // Not RTF (any more: Open takes none such): whatever is added goes at the end.
    s.NewFontTableAt = s.NewColorTableAt = s.NewInfoAt = s.Size;
    return;
  }
  EndFontEntry(r.Fonts);
  s.Close = r.Places.Close;
  s.FontTables = std::move(r.Fonts.Tables);
  if (s.FontTables.empty()) s.DefaultFont = r.DefaultFont;
  s.Fonts = std::move(r.Fonts.Fonts);
  s.ColorTable = r.Colors.Table;
  s.Colors = std::move(r.Colors.Colors);
  TNewTables at = NewTablePlaces(r.Places, !s.FontTables.empty(), s.Close >= 0 ? s.Close : s.Size, s.Size);
  s.NewFontTableAt = at.FontTableAt;
  s.NewColorTableAt = at.ColorTableAt;
  s.HasInfo = r.InfoSeen;
  // After both tables: the colour table's group, or the header font
  // table's where that comes later; else where a new colour table goes.
  const TAfterTable &fonts = r.Places.AfterHeaderTable;
  s.NewInfoAt = s.ColorTable.Found ? s.ColorTable.Close + 1 : at.ColorTableAt;
  if (s.ColorTable.Found && fonts.Closed && fonts.After > s.NewInfoAt) s.NewInfoAt = fonts.After;
}

}  // namespace

TPassSharing SharingFor(std::int64_t size) {
  if (size < SharedPassFrom) return {};
  int processors = platform::ProcessorCount();
  if (processors < 2) return {};
  return {processors < MostPassThreads ? processors : MostPassThreads, SharedChunkBytes};
}

TDocumentStructure ReadDocumentStructure(TByteFile &file) { return ReadDocumentStructure(file, SharingFor(file.Size)); }

TDocumentStructure ReadDocumentStructure(TByteFile &file, const TPassSharing &sharing) {
  TDocumentStructure s;
  s.Size = file.Size;
  s.Start = FindDocumentStart(file);
  SeekTo(file, s.Start < 0 ? 0 : s.Start);
  TReader r;
  TChunkPass chunks;
  if (sharing.ChunkBytes > 0 && file.Size > SkimTail) {
    StartChunkPass(chunks, file, sharing.ChunkBytes, sharing.Threads < 1 ? 1 : sharing.Threads, SkimTail);
    r.Chunks = &chunks;
  }
  TFileEnd end;
  TToken t;
  while (NextToken(file, t)) {
    CountNumber(r.Numbers, t);
    SeeForTheEnd(end, t, s.Size);
    if (s.Start < 0 || r.Places.Close >= 0) continue;
    OnToken(r, t);
    if (SkimWhatOnlyCounts(file, r)) end.HexDigitsLeft = 0;  // a "\'" before is finished
  }
  Gather(r, s);
  FinishTheEnd(end, r.Depth, s);
  return s;
}

TOldMargins ReadMargins(TByteFile &file, std::int64_t start) {
  constexpr std::int64_t Reach = std::int64_t{1} << 20;
  TOldMargins margins;
  SeekTo(file, start);
  TToken t;
  std::int64_t depth = 0;
  while (t.End - start < Reach && NextToken(file, t)) {
    if (t.Kind == TTokenKind::GroupStart) ++depth;
    if (t.Kind == TTokenKind::GroupEnd && --depth <= 0) break;
    if (depth != 1) continue;
    if (t.Kind == TTokenKind::Text && !IsBlankText(t.Text)) break;
    if (t.Meaning == TWord::MarginLeft && t.Number >= 0) margins.Left = t.Number;
    if (t.Meaning == TWord::MarginTop && t.Number >= 0) margins.Top = t.Number;
  }
  return margins;
}

}  // namespace vandrix
