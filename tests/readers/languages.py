"""What LibreOffice and AbiWord show of text that a host writes in UTF-8
mode: the table of string x reader x document x format.

The host `vandrix_languages` holds a table of strings (Greek, Chinese,
Japanese, emoji, French, German and more, RTF's special characters, a tab,
a font named in Chinese) and writes them in UTF-8 mode, each in a text box
on the first page and again on the second, after a page break: in a new
document and in a letter that LibreOffice wrote, opened and added to; in
both formats. Each string has documents of its own (AbiWord reads no more
than two text boxes of a document, see below), and one document holds them
all. LibreOffice and AbiWord turn each document into PDF, and poppler
reads it back.

A string counts as shown on a page when pdftotext finds it there as the
host wrote it and every word that pdftotext finds on the page has ink in
its box on pdftoppm's picture of the page (a glyph that a reader exports
as nothing is not shown, whatever text the PDF carries). Both sides are
compared with compatibility forms folded and white space made one space (a
tab is white space); for right-to-left scripts, pdftotext puts each line
between U+202B and U+202C (or a reader before it adds U+200E), which are
dropped, and a string that comes out backwards counts as "reversed". A
cell says "yes" (both pages show the string), "reversed", "page 1" or
"page 2" (one page shows it), or "no"; where it is not "yes" the stage
prints what the reader shows instead.

Beside the strings, the table has three rows: whether the reader read the
name of the font named in Chinese (its own document, converted to ODF by
LibreOffice and to abw by AbiWord, names the font; and LibreOffice's PDF
has the font that fontconfig gives for that name, see readers.FONTS_CONF),
how many of the boxes of the document of all strings the reader shows, and
whether no document of one string shows the format's words as text.

What each reader must show is the table EXPECTED below; the stage prints
the table it measured and fails where the two differ. The pages' pictures
are left in WORK/png.
"""

import os
import re
import shutil
import time

from elements import FORMAT_WORDS
from readers import (CHINESE_FONT, CHINESE_FONT_STANDS_FOR, Failure, Page, abiword, end_table, letter, normal, pdf_fonts,
                     pdf_pages, pdf_text, pdf_words, run)

FORMATS = {0: "classic", 1: "standard"}
READERS = ("LibreOffice", "AbiWord")
KINDS = ("new", "opened")
COLUMNS = [(f, r, k) for f in FORMATS.values() for r in READERS for k in KINDS]

FONT_ROW, ALL_ROW, WORDS_ROW = "font name read", "all strings, boxes shown", "no format words as text"

# Bidirectional controls that readers and pdftotext add around or before
# right-to-left text.
BIDI = re.compile("[\u200e\u200f\u202a-\u202e\u2066-\u2069]")

# The letter that the opened documents begin as.
LETTER = [
    ("Liberation Serif", "Dear committee, this serif paragraph opens the letter."),
    ("Liberation Serif", "Yours sincerely, the treasurer."),
]


# The strings that LibreOffice and AbiWord show alike in each case below.
LATIN_AND_OTHERS = ["Greek", "emoji", "déjà vu", "Cyrillic", "French", "German", "Polish", "Turkish"]
ASCII_STRINGS = ["special characters", "tab", "font named in Chinese"]


def expected(names):
    """The table: for each column, each row's value ("yes" unless said
    otherwise below). `names` are the rows of the strings, in the host's
    order."""
    table = {column: {row: "yes" for row in names + [FONT_ROW, ALL_ROW, WORDS_ROW]} for column in COLUMNS}
    # LibreOffice shows every string of a new document. Of the classic
    # format's opened letter, whose section has \sbknone, it moves the
    # paragraph that holds the boxes written before the page break, and its
    # \page, to the next page, boxes and all: page 2 shows both copies (and
    # of the document of all strings, the two sets of boxes overlap there).
    # The standard format ends the boxes' paragraph before the break's.
    table[("classic", "LibreOffice", "opened")].update({name: "page 2" for name in names})
    table[("classic", "LibreOffice", "opened")][ALL_ROW] = "0 of 30"
    # AbiWord reads no more than two text boxes of a document: nothing
    # after the second one's text shows. A box's UTF-8 text with characters
    # beyond ASCII is written whole as \uN after one \uc0, the form it shows
    # inside a shape; of the document of all strings it shows the first two
    # boxes.
    for kind in KINDS:
        table[("standard", "AbiWord", kind)][ALL_ROW] = "2 of 30"
    # Of the classic format AbiWord shows the first shape only, after the
    # font table's names and "fline0" as text, and does not take the font
    # name written in Chinese.
    for kind in KINDS:
        cells = table[("classic", "AbiWord", kind)]
        cells.update({name: "page 1" for name in LATIN_AND_OTHERS + ["Chinese", "Japanese", "Hebrew", "Arabic"] + ASCII_STRINGS})
        cells.update({FONT_ROW: "no", ALL_ROW: "0 of 30", WORDS_ROW: "no"})
    table[("classic", "AbiWord", "opened")][ALL_ROW] = "1 of 30"
    return table


def strings(host):
    """The host's table: (name, font, text)."""
    table = []
    for line in run([host, "list"]).decode("utf-8").splitlines():
        name, font, hexed = line.split("\t")
        table.append((name, font, bytes.fromhex(hexed).decode("utf-8")))
    return table


def compared(text):
    return normal(BIDI.sub("", text))


def blank_words(pdf, page, picture):
    """The words that pdftotext finds on the page but pdftoppm draws nothing
    of: (word, where)."""
    blank = []
    for word, x0, y0, x1, y1 in pdf_words(pdf, page):
        if not picture.inked(int(x0), int(y0), int(x1 + 0.999), int(y1 + 0.999)):
            blank.append((word, f"{x0:.0f},{y0:.0f}"))
    return blank


class Shown:
    """What one PDF shows, page by page: its text as compared, and the
    words of the page that have no ink."""

    def __init__(self, pdf, pngs, label):
        self.pdf, self.count = pdf, pdf_pages(pdf)
        self.text, self.blank = {}, {}
        for page in range(1, self.count + 1):
            picture = Page(pdf, page, 72, os.path.join(pngs, f"{label}-{page}"))
            self.text[page] = compared(pdf_text(pdf, page))
            self.blank[page] = blank_words(pdf, page, picture)

    def on(self, page, text):
        """"yes", "reversed" or None: how the page shows the text."""
        if page > self.count or self.blank[page]:
            return None
        want = compared(text)
        if want in self.text[page]:
            return "yes"
        if want[::-1] in self.text[page]:
            return "reversed"
        return None

    def cell(self, text):
        first, second = self.on(1, text), self.on(2, text)
        if first and first == second:
            return first
        return "page 1" if first else "page 2" if second else "no"

    def seen(self, drop=(), limit=70):
        """What the pages show, for the notes, without the texts `drop`."""
        parts = []
        for page in range(1, min(self.count, 2) + 1):
            text = self.text[page]
            for old in drop:
                text = normal(text.replace(old, " "))
            if self.blank[page]:
                text += f" [no ink: {' '.join(w for w, _ in self.blank[page][:6])}]"
            parts.append(f"page {page}: {text[:limit]!r}")
        return "; ".join(parts) or "no page"


def format_words_in(shown, table):
    """Whether the pages show words of the format as text, besides the
    host's strings (one of which has a backslash and letters)."""
    text = " ".join(shown.text.values())
    for _, _, string in table:
        text = text.replace(compared(string), " ")
    return FORMAT_WORDS.search(text) is not None


def font_name_read(office, reader, rtf, out, pdf):
    """Whether the reader took the font name written in Chinese: its own
    document names the font (and LibreOffice's PDF has the font that
    fontconfig gives for the name)."""
    os.makedirs(out, exist_ok=True)
    if reader == "LibreOffice":
        (converted,) = office.convert([rtf], "fodt", out)
        with open(converted, encoding="utf-8") as f:
            named = f'style:font-name="{CHINESE_FONT}"' in f.read()
        stands = any(name.startswith(CHINESE_FONT_STANDS_FOR.replace(" ", "")) for name in pdf_fonts(pdf))
        return named and stands
    (converted,) = abiword([rtf], out, "abw")
    with open(converted, encoding="utf-8", errors="replace") as f:
        return f"font-family:{CHINESE_FONT}" in f.read()


def check(checks, office, build, work, record=False):
    """Measures every cell with the host in BUILD, WORK made anew, prints
    the table, and makes one check of it: that it is EXPECTED (with
    `record`, the table is only printed)."""
    started = time.monotonic()
    host = os.path.join(build, "vandrix_languages")
    table = strings(host)
    names = [name for name, _, _ in table]
    if len(set(names)) != len(names) or any(n in (FONT_ROW, ALL_ROW, WORDS_ROW) for n in names):
        raise Failure("the host's strings need names of their own")
    font_index = next(i for i, (_, font, _) in enumerate(table) if font == CHINESE_FONT)
    pngs = os.path.join(work, "png")
    os.makedirs(pngs)
    letter_rtf = letter(office, os.path.join(work, "letter"), LETTER)
    letter_text = [compared(text) for _, text in LETTER]

    measured, notes = {}, []
    for number, form in FORMATS.items():
        d = os.path.join(work, form)
        os.makedirs(d)
        documents = {}  # (kind, index or None) -> rtf
        for kind in KINDS:
            for index in list(range(len(table))) + [None]:
                rtf = os.path.join(d, f"{kind}-{'all' if index is None else f'{index:02d}'}.rtf")
                if kind == "opened":
                    shutil.copyfile(letter_rtf, rtf)
                run([host, kind, str(number), rtf] + ([] if index is None else [str(index)]))
                documents[(kind, index)] = rtf
        rtfs = list(documents.values())
        for reader in READERS:
            out = os.path.join(d, reader)
            os.makedirs(out)
            pdfs = dict(zip(rtfs, office.convert(rtfs, "pdf", out) if reader == "LibreOffice" else abiword(rtfs, out)))
            for kind in KINDS:
                column = (form, reader, kind)
                cells = measured[column] = {}
                format_words = []
                for index, (name, font, text) in enumerate(table):
                    rtf = documents[(kind, index)]
                    shown = Shown(pdfs[rtf], pngs, f"{form}-{reader}-{os.path.basename(rtf)[:-4]}")
                    cells[name] = shown.cell(text)
                    if cells[name] != "yes":
                        notes.append(f"{' '.join(column)}: {name}: {shown.seen(letter_text if kind == 'opened' else ())}")
                    if format_words_in(shown, table):
                        format_words.append(name)
                rtf = documents[(kind, font_index)]
                cells[FONT_ROW] = "yes" if font_name_read(office, reader, rtf, os.path.join(out, "font"), pdfs[rtf]) else "no"
                everything = Shown(pdfs[documents[(kind, None)]], pngs, f"{form}-{reader}-{kind}-all")
                boxes = sum(everything.on(page, text) is not None for page in (1, 2) for _, _, text in table)
                cells[ALL_ROW] = "yes" if boxes == 2 * len(table) else f"{boxes} of {2 * len(table)}"
                cells[WORDS_ROW] = "yes" if not format_words else "no"
                if format_words:
                    notes.append(f"{' '.join(column)}: the format's words as text in {', '.join(format_words)}")

    want = expected(names)
    rows = names + [FONT_ROW, ALL_ROW, WORDS_ROW]
    width = max(len(r) for r in rows)
    heads = [f"{f[:4]} {'LO' if r == 'LibreOffice' else 'Abi'} {k}" for f, r, k in COLUMNS]
    print(f"{'':{width}}  " + "  ".join(heads))
    differences = []
    for row in rows:
        cells = []
        for column, head in zip(COLUMNS, heads):
            got, wanted = measured[column][row], want[column][row]
            mark = got + ("" if got == wanted else " (!)")
            cells.append(f"{mark:{len(head)}}")
            if got != wanted:
                differences.append(f"{' '.join(column)}: {row}: {got}, the table says {wanted}")
        print(f"{row:{width}}  " + "  ".join(cells))
    print("(columns: format, reader, new document or opened one)")
    for note in notes:
        print(note)
    print(f"language checks took {time.monotonic() - started:.1f} s; pages in {pngs}")
    end_table(checks, "the language table", len(rows) * len(COLUMNS), differences, record)
