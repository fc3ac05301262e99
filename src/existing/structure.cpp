#include "existing/structure.h"

#include <bitset>
#include <string>

#include "existing/scanner.h"
#include "tables/fonts.h"

namespace vandrix {
namespace {

// What a group is to the tables. The font tables are the header's group
// that opens with "\fonttbl" and, in a "{\upr" group of the header, the
// plain one and the one inside its "{\*\ud" group.
enum class TRole : std::uint8_t { None, FontTable, UprFontTable, UdFontTable, ColorTable, Upr, Ud };

bool IsFontTable(TRole role) {
  return role == TRole::FontTable || role == TRole::UprFontTable || role == TRole::UdFontTable;
}

// Groups deeper than this are counted but not followed: the tables, their
// entries and the groups around them stand within the first five levels.
constexpr std::size_t FollowedDepth = 8;

struct TGroup {
  std::int64_t Start = 0;
  TRole Role = TRole::None;
  // The group's first control word or symbol counts only with nothing but
  // blanks before it ("{\fonttbl", "{ \colortbl", "{\*\ud").
  bool FirstSeen = false;
  bool Dirty = false;        // text or a group came before the first token
  bool StarFirst = false;    // that token was "\*"
  bool StarNextSeen = false;
  bool DirtyAfterStar = false;
  // A "{\upr" group has its plain table and its "{\*\ud" group; the latter its table.
  bool HasPlainTable = false;
  bool HasUd = false;
  bool HasTable = false;
  // A font table's entries, and whether its last one is bare.
  bool HasEntries = false;
  bool LastEntryBare = false;
  bool IsEntry = false;  // a group inside a font table whose "\fN" has come
  // A group of the header: whether it holds the header's font table, or the
  // first font table to close (the new colour table's place follows them).
  bool HoldsHeaderFontTable = false;
  bool HoldsFirstFontTable = false;
};

// A font entry being read: its name is the text that it writes at its own
// level, without control words, nested groups and line ends, up to ";",
// kept to the part that lookups compare (MatchedNameBytes): a longer name
// is read to its end and the rest not kept.
struct TFontEntry {
  bool Active = false;
  std::size_t Depth = 0;
  bool Numbered = false;
  std::int64_t Number = 0;
  std::string Name;
  bool Ended = false;  // its ";" has come
  int HexDigits = 0;   // after "\'": digits read of the byte it writes
  int HexValue = 0;
};

// A colour entry being read: the components of its own "\red", "\green"
// and "\blue" words.
struct TColorEntry {
  bool Named = false;
  std::int64_t Red = 0, Green = 0, Blue = 0;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct TReader {
  explicit TReader(TDocumentStructure &s) : S(s) {}
  TDocumentStructure &S;
  std::vector<TGroup> Groups;  // the followed groups, outermost first
  std::int64_t Depth = 0;
  bool Closed = false;
  bool HeaderFontTableSeen = false;
  bool ColorTableSeen = false;
  std::size_t ColorDepth = 0;  // the colour table's depth while it is open
  std::int64_t FirstGroupStart = -1;  // the first group that opens inside the document
  // The document's first control word is its "\rtfN" (only blanks stand
  // between it and the "{"); a line end counts for a new font table only
  // after it, so that nothing goes between the "{" and "\rtf".
  bool RtfSeen = false;
  std::int64_t FirstLineEnd = -1;
  // The first group after the header's font table, and after the first
  // font table to close, each with the group of the header that holds it.
  std::int64_t AfterHeaderTable = -1, GroupAfterHeaderTable = -1;
  std::int64_t AfterFirstTable = -1, GroupAfterFirstTable = -1;
  bool HeaderTableClosed = false, FirstTableClosed = false;
  TFontEntry Entry;
  // The numbers that the kept font entries have: of entries that share a
  // number, in one table or in two, the first in the file is kept, so that
  // at most 65536 are kept whatever the tables' length.
  std::bitset<65536> KeptNumbers;
  TColorEntry Color;
  std::int64_t Semicolons = 0;  // at the colour table's own level
  bool Holds = false;           // the colour table holds more than blanks and ";"
  bool EndsWithSemicolon = false;

  TGroup *Innermost() { return Depth >= 1 && static_cast<std::size_t>(Depth) <= Groups.size() ? &Groups.back() : nullptr; }
  TGroup *Parent() { return Innermost() != nullptr && Groups.size() >= 2 ? &Groups[Groups.size() - 2] : nullptr; }
  bool InColorTable() const { return ColorDepth != 0 && static_cast<std::size_t>(Depth) >= ColorDepth; }
  bool AtEntryLevel() const { return Entry.Active && static_cast<std::size_t>(Depth) == Entry.Depth; }

  // Entries numbered past 65535 are not kept: a lookup's result is 16-bit
  // and never names them. Their numbers count all the same (Numbers).
  void EndFontEntry() {
    if (Entry.Active && Entry.Numbered && Entry.Number >= 0 && Entry.Number <= 65535 &&
        !KeptNumbers.test(static_cast<std::size_t>(Entry.Number))) {
      KeptNumbers.set(static_cast<std::size_t>(Entry.Number));
      // A copy, which takes no more room than the name: the name grew a
      // byte at a time.
      S.Fonts.push_back(T_Font{static_cast<std::uint16_t>(Entry.Number), std::string(Entry.Name)});
    }
    Entry = {};
  }
  void AddNameByte(char c) {
    if (Entry.Name.size() < MatchedNameBytes) Entry.Name += c;
  }
  void StartFontEntry(bool numbered, std::int64_t number) {
    EndFontEntry();
    Entry.Active = true;
    Entry.Depth = static_cast<std::size_t>(Depth);
    Entry.Numbered = numbered;
    Entry.Number = number;
  }
  void AddToName(char c) {
    if (Entry.Ended) return;
    if (Entry.HexDigits > 0) {
      int digit = HexDigit(c);
      if (digit >= 0) {
        Entry.HexValue = Entry.HexValue * 16 + digit;
        if (--Entry.HexDigits == 0) AddNameByte(static_cast<char>(Entry.HexValue));
        return;
      }
      Entry.HexDigits = 0;
    }
    if (c == ';') {
      Entry.Ended = true;
    } else if (c != '\r' && c != '\n') {
      AddNameByte(c);
    }
  }

  // A colour entry ends with its ";"; its index is its place in the table.
  void EndColorEntry() {
    auto fits = [](std::int64_t v) { return v >= 0 && v <= 65535; };
    if (Color.Named && Semicolons >= 1 && Semicolons <= 65535 && fits(Color.Red) && fits(Color.Green) && fits(Color.Blue)) {
      S.Colors.push_back(T_Color{static_cast<std::uint16_t>(Semicolons), static_cast<std::uint16_t>(Color.Red),
                                 static_cast<std::uint16_t>(Color.Green), static_cast<std::uint16_t>(Color.Blue)});
    }
    Color = {};
  }
  // Bytes of the colour table's text at any level, for what it holds and
  // how it ends.
  void SeeInColorTable(char c) {
    if (IsBlank(c)) return;
    EndsWithSemicolon = c == ';';
    if (c != ';') Holds = true;
  }

  void GroupStart(const TToken &t) {
    if (Depth == 1) {
      if (FirstGroupStart < 0) FirstGroupStart = t.Start;
      if (HeaderTableClosed && GroupAfterHeaderTable < 0) GroupAfterHeaderTable = t.Start;
      if (FirstTableClosed && GroupAfterFirstTable < 0) GroupAfterFirstTable = t.Start;
    }
    if (InColorTable()) SeeInColorTable('{');
    if (TGroup *g = Innermost()) {
      if (!g->FirstSeen) g->Dirty = true;
      if (g->StarFirst && !g->StarNextSeen) g->DirtyAfterStar = true;
    }
    bool followed = static_cast<std::size_t>(Depth) == Groups.size() && Groups.size() < FollowedDepth;
    ++Depth;
    if (!followed) return;
    Groups.push_back(TGroup{});
    Groups.back().Start = t.Start;
    TGroup *parent = Parent();
    if (parent != nullptr && IsFontTable(parent->Role)) StartFontEntry(false, 0);
  }

  void GroupEnd(const TToken &t) {
    if (Depth == 0) return;  // a brace after the document closed
    bool followed = static_cast<std::size_t>(Depth) == Groups.size();
    if (AtEntryLevel()) EndFontEntry();
    if (!followed) {
      --Depth;
      if (InColorTable()) SeeInColorTable('}');
      return;
    }
    TGroup g = Groups.back();
    Groups.pop_back();
    --Depth;
    if (IsFontTable(g.Role)) {
      S.FontTables.push_back(TFontTable{t.Start, g.HasEntries && g.LastEntryBare});
      if (!Groups.empty() && Groups.size() >= 2) {
        TGroup &top = Groups[1];
        if (g.Role == TRole::FontTable) top.HoldsHeaderFontTable = true;
        if (S.FontTables.size() == 1) top.HoldsFirstFontTable = true;
      }
      if (Groups.size() == 1) {  // the header's table is a group of the header itself
        if (g.Role == TRole::FontTable) g.HoldsHeaderFontTable = true;
        if (S.FontTables.size() == 1) g.HoldsFirstFontTable = true;
      }
    } else if (g.Role == TRole::ColorTable) {
      TColorTable &c = S.ColorTable;
      c.Found = true;
      c.Close = t.Start;
      c.NeedsSemicolon = (Holds && !EndsWithSemicolon) || (!Holds && Semicolons == 0);
      if (c.NeedsSemicolon && Holds) EndColorEntry();  // a last entry without its ";"
      c.Count = Semicolons + (c.NeedsSemicolon ? 1 : 0);
      ColorDepth = 0;
    }
    if (InColorTable()) SeeInColorTable('}');
    if (Depth == 1) {
      if (g.HoldsHeaderFontTable) {
        HeaderTableClosed = true;
        AfterHeaderTable = t.Start + 1;
      }
      if (g.HoldsFirstFontTable) {
        FirstTableClosed = true;
        AfterFirstTable = t.Start + 1;
      }
    }
    if (Depth == 0) {
      S.Close = t.Start;
      Closed = true;
    }
  }

  void Text(const TToken &t) {
    if (FirstLineEnd < 0 && RtfSeen) {
      std::size_t lf = t.Text.find('\n');
      if (lf != std::string_view::npos) FirstLineEnd = t.Start + static_cast<std::int64_t>(lf);
    }
    TGroup *g = Innermost();
    if (g == nullptr) return;
    bool blank = true;
    for (char c : t.Text) blank = blank && IsBlank(c);
    if (!blank && !g->FirstSeen) g->Dirty = true;
    if (!blank && g->StarFirst && !g->StarNextSeen) g->DirtyAfterStar = true;
    if (AtEntryLevel()) {
      for (char c : t.Text) AddToName(c);
    }
    if (InColorTable()) {
      bool own = static_cast<std::size_t>(Depth) == ColorDepth;
      for (char c : t.Text) {
        SeeInColorTable(c);
        if (own && c == ';') {
          EndColorEntry();
          ++Semicolons;
        }
      }
    }
  }

  // The first token of a group, with only blanks before it, may make the
  // group a table; true when the token is then spent.
  bool GivesRole(TGroup &g, TGroup *parent, const TToken &t) {
    if (t.Is("fonttbl")) {
      if (Depth == 2 && !HeaderFontTableSeen) {
        g.Role = TRole::FontTable;
        HeaderFontTableSeen = true;
      } else if (parent != nullptr && parent->Role == TRole::Upr && !parent->HasPlainTable) {
        g.Role = TRole::UprFontTable;
        parent->HasPlainTable = true;
      } else if (parent != nullptr && parent->Role == TRole::Ud && !parent->HasTable) {
        g.Role = TRole::UdFontTable;
        parent->HasTable = true;
      }
      return true;
    }
    if (t.Is("colortbl")) {
      if (Depth == 2 && !ColorTableSeen) {
        g.Role = TRole::ColorTable;
        ColorTableSeen = true;
        ColorDepth = static_cast<std::size_t>(Depth);
      }
      return true;
    }
    if (t.Is("upr") && Depth == 2) {
      g.Role = TRole::Upr;
      return true;
    }
    return false;
  }

  void Control(const TToken &t) {
    if (t.Kind == TTokenKind::Symbol && t.Symbol == '\n' && FirstLineEnd < 0 && RtfSeen) FirstLineEnd = t.Start + 1;
    if (t.Kind == TTokenKind::Word) RtfSeen = true;
    if (InColorTable()) {
      if (t.Kind == TTokenKind::Word) {
        SeeInColorTable('\\');
      } else {
        SeeInColorTable('\\');
        if (t.Symbol >= 0) SeeInColorTable(static_cast<char>(t.Symbol));
      }
    }
    TGroup *g = Innermost();
    if (g == nullptr) return;
    TGroup *parent = Parent();
    if (!g->FirstSeen) {
      g->FirstSeen = true;
      if (!g->Dirty) {
        if (t.Kind == TTokenKind::Symbol && t.Symbol == '*') g->StarFirst = true;
        if (t.Kind == TTokenKind::Word && GivesRole(*g, parent, t)) return;
      }
    } else if (g->StarFirst && !g->StarNextSeen) {
      g->StarNextSeen = true;
      if (t.Is("ud") && !g->DirtyAfterStar && parent != nullptr && parent->Role == TRole::Upr && !parent->HasUd) {
        g->Role = TRole::Ud;
        parent->HasUd = true;
      }
      return;
    }
    if (t.Kind == TTokenKind::Symbol) {
      if (AtEntryLevel()) {
        if (t.Symbol == '\'') {
          Entry.HexDigits = 2;
          Entry.HexValue = 0;
        } else if (t.Symbol == '\\' || t.Symbol == '{' || t.Symbol == '}') {
          AddToName(static_cast<char>(t.Symbol));
        }
      }
      return;
    }
    if (static_cast<std::size_t>(Depth) == ColorDepth) {
      if (t.Is("red")) Color.Red = t.Number;
      if (t.Is("green")) Color.Green = t.Number;
      if (t.Is("blue")) Color.Blue = t.Number;
      if (t.Is("red") || t.Is("green") || t.Is("blue")) Color.Named = true;
    }
    if (!t.Is("f") || !t.HasNumber) return;
    if (IsFontTable(g->Role)) {  // a bare entry: "\f0\fswiss Helvetica;"
      g->HasEntries = true;
      g->LastEntryBare = true;
      StartFontEntry(true, t.Number);
    } else if (parent != nullptr && IsFontTable(parent->Role) && !g->IsEntry) {
      g->IsEntry = true;
      parent->HasEntries = true;
      parent->LastEntryBare = false;
      if (AtEntryLevel()) {
        Entry.Numbered = true;
        Entry.Number = t.Number;
      }
    }
  }

  // Whether the tokens up to the end of the innermost group can only change
  // the depth and the numbers: no table, entry or first place is open to
  // them any more.
  bool OnlyNumbersLeft() const {
    if (Closed || Depth < 1 || static_cast<std::size_t>(Depth) < Groups.size()) return false;
    if (ColorDepth != 0 || Entry.Active || FirstLineEnd < 0) return false;
    for (const TGroup &g : Groups) {
      if (g.Role != TRole::None) return false;
    }
    if (static_cast<std::size_t>(Depth) == Groups.size()) {
      const TGroup &g = Groups.back();
      if (!g.FirstSeen || (g.StarFirst && !g.StarNextSeen)) return false;
    }
    return true;
  }

  // Whether the first groups after the document's start and after the
  // font tables that have closed are known: a later group of the document's
  // own level matters then only if it may be a table.
  bool FirstPlacesFound() const {
    return FirstGroupStart >= 0 && (!HeaderTableClosed || GroupAfterHeaderTable >= 0) &&
           (!FirstTableClosed || GroupAfterFirstTable >= 0);
  }

  // Font and shape numbers count wherever they stand, after the closing
  // brace too.
  void Numbers(const TToken &t) {
    if (t.Kind != TTokenKind::Word || !t.HasNumber) return;
    if (t.Is("f") || t.Is("deff")) {
      TFontNumbers &n = S.FontNumbers;
      if (t.Number >= 0 && t.Number <= 65535) n.Used.set(static_cast<std::size_t>(t.Number));
      if (t.Number > n.Highest) n.Highest = t.Number;
    } else if (t.Is("shplid")) {
      if (t.Number > S.HighestShapeId) S.HighestShapeId = t.Number;
    } else if (t.Is("shpz")) {
      if (t.Number > S.HighestShapeZ) S.HighestShapeZ = t.Number;
    }
  }
};

void SeeNumber(void *reader, const TToken &t) { static_cast<TReader *>(reader)->Numbers(t); }

// The last bytes of a file are always read token by token: what its last
// token leaves unfinished is found there.
constexpr std::int64_t SkimTail = 8;

}  // namespace

TDocumentStructure ReadDocumentStructure(TByteFile &file) {
  TDocumentStructure s;
  s.Size = file.Size;
  s.Start = FindDocumentStart(file);
  SeekTo(file, s.Start < 0 ? 0 : s.Start);
  TReader r(s);
  TToken t;
  std::int64_t hexDigitsLeft = 0;  // after "\'", the digits still to come
  while (NextToken(file, t)) {
    r.Numbers(t);
    if (t.Kind == TTokenKind::Text) {
      hexDigitsLeft -= static_cast<std::int64_t>(t.Text.size());
    } else {
      hexDigitsLeft = t.Kind == TTokenKind::Symbol && t.Symbol == '\'' ? 2 : 0;
    }
    if (t.Kind == TTokenKind::Symbol && t.Symbol < 0) s.UnfinishedEnd = "\r\n";  // "\" CR: a paragraph mark
    if (t.Kind == TTokenKind::Word && t.HasNumber && t.Number > 0 && t.Is("bin")) {
      std::int64_t left = s.Size - t.End;
      s.MissingData = t.Number > left ? t.Number - left : 0;
    } else {
      s.MissingData = 0;
    }
    if (r.Closed || s.Start < 0) continue;
    switch (t.Kind) {
      case TTokenKind::GroupStart: r.GroupStart(t); break;
      case TTokenKind::GroupEnd: r.GroupEnd(t); break;
      case TTokenKind::Text: r.Text(t); break;
      default: r.Control(t); break;
    }
    // Most of a document is text where only the depth and the numbers
    // matter: it is passed over without tokens. A group that opens at the
    // document's own level and may be a table is read token by token.
    if (file.Size - file.Position > SkimTail && r.OnlyNumbersLeft()) {
      std::int64_t from = file.Position;
      Skim(file, r.Depth, r.Depth, r.Depth != 1 ? TOpenStop::None : r.FirstPlacesFound() ? TOpenStop::Table : TOpenStop::Every,
           SkimTail, SeeNumber, &r);
      if (file.Position != from) hexDigitsLeft = 0;  // a "\'" before is finished
    }
  }
  if (s.Start < 0) {
    // Not RTF (any more: Open takes none such): whatever is added goes at the end.
    s.NewFontTableAt = s.NewColorTableAt = s.Size;
    return s;
  }
  r.EndFontEntry();
  if (s.Close < 0) s.OpenAtEnd = r.Depth;
  if (hexDigitsLeft > 0) s.UnfinishedEnd.assign(static_cast<std::size_t>(hexDigitsLeft), '0');
  std::int64_t end = s.Close >= 0 ? s.Close : s.Size;
  // An absent font table goes before the first group inside the document,
  // or after the first line end that follows "\rtfN", or at its end.
  if (r.FirstGroupStart >= 0) {
    s.NewFontTableAt = r.FirstGroupStart;
  } else if (r.FirstLineEnd >= 0) {
    s.NewFontTableAt = r.FirstLineEnd + 1;
  } else {
    s.NewFontTableAt = end;
  }
  // An absent colour table goes beside a new font table, or before the
  // first group after the font table's group, or just after that group.
  if (s.FontTables.empty()) {
    s.NewColorTableAt = s.NewFontTableAt;
  } else if (r.HeaderTableClosed || r.FirstTableClosed) {
    bool header = r.HeaderTableClosed;
    std::int64_t group = header ? r.GroupAfterHeaderTable : r.GroupAfterFirstTable;
    s.NewColorTableAt = group >= 0 ? group : header ? r.AfterHeaderTable : r.AfterFirstTable;
  } else {
    s.NewColorTableAt = s.Size;  // the group that holds the table never closes
  }
  return s;
}

}  // namespace vandrix
