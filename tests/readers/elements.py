"""What six readers show of the elements that vandrix writes, in both
output formats: the table of format x reader x element.

For each format the host `vandrix_placed_elements` writes a page of nine
elements (a filled text box with blue text, a filled and outlined
rectangle, a horizontal and a vertical line, a picture, a text in code page
1251) and two pages parted by a page break; it also adds a box, a line and
a picture to a letter that LibreOffice writes from HTML. Beside each
document it writes where each element stands and in which colour.

LibreOffice and AbiWord turn each document into PDF, and poppler reads it
back: pdftotext for the texts, and pdftoppm's picture of the page for the
colour of each fill, outline, line and picture in the element's place.
pandoc, unrtf, rtf.js (in headless Chromium) and Calligra Words show it as
HTML or as an ODF text, which views.py reads: the texts with their colours,
the pictures, fills and strokes, on the pages that the reader marks and,
where it gives them, in their places. Each document also must show none of
the format's words as text, and have its pages.

A cell says "yes" (shown: for the PDFs, in its place; for the others, on its
page and, where the reader gives places, within a point of its place),
"moved" (shown, but on another page or away from its place: only the
readers of views.py tell it) or "no". What each reader must show of each
format is the table EXPECTED below, which the reader tables of
docs/readers.md repeat (checked too, also alone: `elements.py
docs/readers.md`, CTest's Docs.ReaderTables); the stage prints the tables it measured and fails
where they differ. The pages it looked at are left in WORK/png, what the
other readers wrote in WORK/FORMAT/READER.

Two checks of views.py itself: it must find in the ODT that LibreOffice
writes of the standard documents what LibreOffice's PDF shows, and in what
the other readers make of fallbacks.rtf what FALLBACKS says.
"""

import os
import re
import shutil
import time

import views
from readers import (Checks, Failure, Page, abiword, check_doc_tables, doc_tables, end_table, letter, normal, pdf_pages,
                     pdf_text, print_measured, run)

DPI = 72

FORMATS = {0: "classic", 1: "standard"}
PDF_READERS = ("LibreOffice", "AbiWord")
READERS = PDF_READERS + ("pandoc", "unrtf", "rtf.js", "Calligra Words")

# The rows of the table: every element of the documents, and what every
# document must show besides.
ROWS = [
    ("elements", "text"), ("elements", "text colour"), ("elements", "text box fill"),
    ("elements", "rectangle fill"), ("elements", "rectangle outline"), ("elements", "horizontal line"),
    ("elements", "vertical line"), ("elements", "picture"), ("elements", "1251 text"),
    ("elements", "no format words as text"),
    ("pages", "2 pages"), ("pages", "page one"), ("pages", "page two"), ("pages", "text box fill"),
    ("opened", "old text kept"), ("opened", "added text"), ("opened", "text box fill"), ("opened", "horizontal line"),
    ("opened", "picture"), ("opened", "no format words as text"),
]
ELEMENT_ROWS = ROWS[:9]
VALUES = ("no", "moved", "yes")  # worst first

ALL = set(ROWS)


def cells(yes=(), moved=()):
    """A column of the table: the rows `yes` and `moved` say so, the others
    "no"."""
    column = {row: "no" for row in ROWS}
    column.update({row: "moved" for row in moved})
    column.update({row: "yes" for row in yes})
    return column


# What each reader shows: LibreOffice everything of the standard format;
# AbiWord its text boxes with their fills and text colours, its pictures
# and the 1251 text, which holds no RTF of its own and so is written whole
# as \uN after one \uc0 (the form AbiWord shows inside a shape). It draws
# no rectangles or lines. Of the classic format, what was measured.
EXPECTED = {
    ("standard", "LibreOffice"): cells(yes=ALL),
    ("standard", "AbiWord"): cells(yes=ALL - {
        ("elements", "rectangle fill"), ("elements", "rectangle outline"), ("elements", "horizontal line"),
        ("elements", "vertical line"), ("opened", "horizontal line")}),
    ("classic", "LibreOffice"): cells(yes={
        ("elements", "text"), ("elements", "text colour"), ("elements", "1251 text"), ("elements", "no format words as text"),
        ("pages", "2 pages"), ("pages", "page one"), ("pages", "page two"),
        ("opened", "old text kept"), ("opened", "added text"), ("opened", "no format words as text")}),
    # AbiWord shows the first shape of a classic document, with the font
    # table's names and the shape properties as text before its text.
    ("classic", "AbiWord"): cells(yes={
        ("elements", "text"), ("elements", "text colour"), ("pages", "page one"),
        ("opened", "old text kept"), ("opened", "added text")}),
}

# pandoc, unrtf and rtf.js pass over every shape, \*\shpinst a destination
# they do not know, but show a text box's result (\shprslt), which the
# standard format writes: its text, and unrtf and rtf.js its colour (\cf),
# not where it stands (\posx, \posy): rtf.js lays it out in the page's
# flow, where only the first box stands in its place, and pandoc and
# rtf.js mark no page breaks. The result's characters beyond ASCII are
# \uN with a byte after each (\uc1), which unrtf passes over whatever \uc
# says (the shape's own text, \uc0 and no byte, it garbles); rtf.js takes \uN wherever it stands, so the 1251 text shows twice, from
# the shape's text too. All three show the old text of the opened letter.
# Calligra Words shows no shape's text nor its result, but every picture,
# in the text's flow (as a character, a place that the ODT does not give),
# and marks no page breaks.
UNSHAPED = {("elements", "no format words as text"), ("opened", "old text kept"),
            ("opened", "no format words as text")}
RESULTS = {("elements", "text"), ("pages", "page one"), ("opened", "added text")}
COLOURS = {("elements", "text colour")}
PICTURES = {("elements", "picture"), ("opened", "picture")}
for form in FORMATS.values():
    EXPECTED[(form, "Calligra Words")] = cells(yes=UNSHAPED | PICTURES)
EXPECTED[("classic", "pandoc")] = cells(yes=UNSHAPED)
EXPECTED[("classic", "unrtf")] = cells(yes=UNSHAPED | {("pages", "2 pages")})
EXPECTED[("classic", "rtf.js")] = cells(yes=UNSHAPED)
EXPECTED[("standard", "pandoc")] = cells(yes=UNSHAPED | RESULTS | {("elements", "1251 text")},
                                         moved={("pages", "page two")})
EXPECTED[("standard", "unrtf")] = cells(yes=UNSHAPED | RESULTS | COLOURS | {("elements", "1251 text"), ("pages", "2 pages"),
                                                                          ("pages", "page two")})
EXPECTED[("standard", "rtf.js")] = cells(yes=UNSHAPED | {("elements", "text"), ("pages", "page one")} | COLOURS,
                                         moved={("elements", "1251 text"), ("pages", "page two"), ("opened", "added text")})

FORMAT_WORDS = re.compile(r"fillColor|fline|fLine|lineColor|lineWidth|fillType|fillBlip|shapeType|shptxt|shpinst|"
                          r"fcharset|fnil|pngblip|\\[a-z]+")


def manifest(rtf):
    elements = []
    with open(os.path.splitext(rtf)[0] + ".txt", encoding="utf-8") as f:
        for line in f.read().splitlines():
            name, page, kind, left, top, right, bottom, r, g, b, text = line.split("\t")
            elements.append(dict(name=name, page=int(page), kind=kind, box=tuple(map(int, (left, top, right, bottom))),
                                 rgb=(int(r), int(g), int(b)), text=text))
    return elements


def margins(rtf):
    """The left and top margins that the document's text starts from: its
    last section's, else its document's, else RTF's defaults."""
    data = open(rtf, "rb").read()
    def last(word, default):
        found = re.findall(rb"\\" + word + rb"(-?\d+)", data)
        return int(found[-1]) if found else default
    return last(b"marglsxn", last(b"margl", 1800)), last(b"margtsxn", last(b"margt", 1440))


def shown(element, pdf, page, origin):
    """Whether the element is where it must be on the page."""
    kind = element["kind"]
    if kind == "text":
        return normal(element["text"]) in normal(pdf_text(pdf, element["page"]))
    px = lambda twips, base: round((base + twips) * DPI / 1440)
    left, top, right, bottom = element["box"]
    x0, y0, x1, y1 = px(left, origin[0]), px(top, origin[1]), px(right, origin[0]), px(bottom, origin[1])
    rgb = element["rgb"]
    if kind == "fill":
        dx, dy = max(1, (x1 - x0) // 5), max(1, (y1 - y0) // 5)
        return page.share(x0 + dx, y0 + dy, x1 - dx, y1 - dy, rgb) >= 0.3
    if kind == "ink":
        return page.count(x0, y0, x1, y1, rgb, 70) >= 4
    if kind == "line":
        dx, dy = (x1 - x0) // 10, (y1 - y0) // 10
        return page.along(x0 + dx, y0 + dy, x1 - dx, y1 - dy, rgb) >= 0.8
    if kind == "outline":
        dx, dy = (x1 - x0) // 10, (y1 - y0) // 10
        return all(page.along(*edge, rgb) >= 0.8 for edge in (
            (x0 + dx, y0, x1 - dx, y0), (x0 + dx, y1, x1 - dx, y1), (x0, y0 + dy, x0, y1 - dy), (x1, y0 + dy, x1, y1 - dy)))
    raise Failure(f"unknown kind {kind}")


def lowered(elements, pdf, page, origin):
    """How many twips lower than the margins say the reader put the added
    shapes of an opened document, found by the picture (or else the first
    fill), where it covers most of its box: LibreOffice 7.4 measures \\shpbymargin from the
    paragraph that the shapes stand in, not from the page's top margin.
    None when the fill is nowhere below."""
    fills = [e for e in elements if e["kind"] == "fill"]
    fill = next((e for e in fills if e["name"] == "picture"), fills[0] if fills else None)
    if fill is None:
        return None
    step = 1440 // DPI
    best, best_share = None, 0.0
    for dy in range(0, page.height * step, step):
        left, top, right, bottom = fill["box"]
        px = lambda twips, base: round((base + twips) * DPI / 1440)
        x0, y0, x1, y1 = px(left, origin[0]), px(top, origin[1] + dy), px(right, origin[0]), px(bottom, origin[1] + dy)
        share = page.share(x0, y0, x1 - 1, y1 - 1, fill["rgb"])  # the whole box: at its place, the share peaks
        if share > best_share:
            best, best_share = dy, share
        elif best is not None and share < best_share / 2:
            break  # past the fill
    return best if best_share >= 0.3 else None


def measure(rtf, pdf, document, label, pngs, old_lines=None, notes=None):
    """The rows of the table that the document shows."""
    seen = set()
    pages = {}
    count = pdf_pages(pdf)
    origin = margins(rtf)
    elements = manifest(rtf)
    if old_lines is not None:
        page = Page(pdf, 1, DPI)
        dy = lowered(elements, pdf, page, origin)
        if dy:
            notes.append(f"{label}: the added shapes stand {dy} twips lower than the top margin says")
            origin = (origin[0], origin[1] + dy)
    for e in elements:
        if e["page"] > count:
            continue
        if e["page"] not in pages:
            pages[e["page"]] = Page(pdf, e["page"], DPI, os.path.join(pngs, f"{label}-{document}-{e['page']}"))
        if shown(e, pdf, pages[e["page"]], origin):
            seen.add((document, e["name"]))
    text = pdf_text(pdf)
    if not FORMAT_WORDS.search(text):
        seen.add((document, "no format words as text"))
    if document == "pages" and count == 2:
        seen.add((document, "2 pages"))
    if document == "pages":
        # The fill counts when both pages show theirs.
        fills = [e for e in elements if e["name"] == "text box fill"]
        seen.discard((document, "text box fill"))
        if all(e["page"] <= count and shown(e, pdf, pages[e["page"]], origin) for e in fills):
            seen.add((document, "text box fill"))
    if old_lines is not None and all(line in normal(text) for line in old_lines):
        seen.add((document, "old text kept"))
    return {row for row in seen if row in ALL}


def measure_view(view, rtf, document, old_lines=None):
    """The rows of the table that the document shows in a reader of
    views.py, each with its value; where a row has more than one element
    (the fills of both pages), the worst of theirs."""
    values = {}
    elements = manifest(rtf)
    for e in elements:
        row = (document, e["name"])
        if row in ALL:
            value = view.shows(e, elements)
            values[row] = min(values.get(row, "yes"), value, key=VALUES.index)
    text = view.text
    if not FORMAT_WORDS.search(text):
        values[(document, "no format words as text")] = "yes"
    if document == "pages" and view.pages == 2:
        values[(document, "2 pages")] = "yes"
    if old_lines is not None and all(line in normal(text) for line in old_lines):
        values[(document, "old text kept")] = "yes"
    return {row: value for row, value in values.items() if row in ALL and value != "no"}


# What the readers of views.py show of fallbacks.rtf, beside this file: the
# forms that readers which pass over drawing shapes may take instead, each
# element in fallbacks.txt (as the host writes its manifests): a text box's
# {\shprslt} with a positioned paragraph of its text (colour \cf, fill
# \cbpat), a picture's {\shprslt} with the picture, a positioned paragraph
# of its own, a highlighted word and a text after a page break. It shows
# that each reader's driver finds what the reader shows: texts, colours,
# fills, pictures, places and pages.
FALLBACKS = {
    "pandoc": {"result": "yes", "picture": "yes", "paragraph": "yes", "page two": "moved"},
    "unrtf": {"result": "yes", "result colour": "yes", "picture": "yes", "paragraph": "yes",
              "paragraph colour": "yes", "highlight": "yes", "page two": "yes"},
    # In the page's flow: the first paragraph alone stands in its place.
    "rtf.js": {"result": "yes", "result colour": "yes", "picture": "moved", "paragraph": "moved",
               "paragraph colour": "moved", "highlight": "moved", "page two": "moved"},
    # No {\shprslt} text, but every picture; a positioned paragraph as a
    # paragraph of the text, with its colours.
    "Calligra Words": {"picture": "yes", "paragraph": "yes", "paragraph colour": "yes", "paragraph fill": "yes",
                       "page two": "moved"},
}


def check_fallbacks(checks, viewers, work, record):
    """Each reader of views.py shows fallbacks.rtf as FALLBACKS says."""
    rtf = os.path.join(work, "fallbacks.rtf")
    shutil.copyfile(os.path.join(os.path.dirname(os.path.abspath(__file__)), "fallbacks.rtf"), rtf)
    shutil.copyfile(os.path.join(os.path.dirname(os.path.abspath(__file__)), "fallbacks.txt"),
                    os.path.join(work, "fallbacks.txt"))
    elements = manifest(rtf)
    names = list(dict.fromkeys(e["name"] for e in elements))
    width = max(len(n) for n in names)
    print(f"{'fallbacks.rtf:':{width}}  " + "  ".join(f"{r:9}" for r in viewers.of))
    got = {reader: {} for reader in viewers.of}
    for reader, view_of in viewers.of.items():
        view = view_of(rtf, os.path.join(work, reader))
        for e in elements:
            got[reader][e["name"]] = view.shows(e, elements)
    differences = []
    for name in names:
        marks = []
        for reader in viewers.of:
            value, want = got[reader][name], FALLBACKS[reader].get(name, "no")
            marks.append(f"{value + ('' if value == want else ' (!)'):{max(9, len(reader))}}")
            if value != want:
                differences.append(f"{reader}: {name}: {value}, the table says {want}")
        print(f"{name:{width}}  " + "  ".join(marks))
    end_table(checks, "fallbacks.rtf", len(names) * len(viewers.of), differences, record)


def check_odt(checks, office, rtfs, work, record):
    """views.py's reading of ODT, on the ODT that LibreOffice writes of the
    standard format's documents, whose frames and shapes have their places:
    it finds there what LibreOffice's PDF shows (but the old text, which
    only the PDF's lines tell)."""
    odts = office.convert(rtfs, "odt", work)
    seen = {}
    for rtf, odt in zip(rtfs, odts):
        document = os.path.splitext(os.path.basename(rtf))[0]
        seen.update(measure_view(views.OdtView(odt, margins(rtf)).view, rtf, document))
    want = EXPECTED[("standard", "LibreOffice")]
    differences = [f"{row[0]}: {row[1]}: {seen.get(row, 'no')}, LibreOffice's PDF {want[row]}" for row in ROWS
                   if row != ("opened", "old text kept") and seen.get(row, "no") != want[row]]
    end_table(checks, "LibreOffice's ODT of the standard documents, as views.py reads it",
              len(ROWS) - 1, differences, record, "its PDF shows")


def check_doc(checks, path, record):
    """That the reader tables of docs/readers.md are EXPECTED, cell by cell."""
    tables = doc_tables(path, lambda head: head if head in FORMATS.values() else None, READERS)
    check_doc_tables(checks, path, tables, EXPECTED, ROWS, record, "reader", "elements.py")


class Viewers:
    """The readers of views.py, each a function of a document and the
    folder for what it writes."""

    def __init__(self, node_modules, work):
        rtfjs = views.RtfJs(os.path.join(node_modules, "rtf.js", "dist"), work)
        self.of = {
            "pandoc": views.pandoc,
            "unrtf": views.unrtf,
            "rtf.js": rtfjs.view,
            "Calligra Words": lambda rtf, out: views.calligra(rtf, out, margins(rtf)),
        }


# The letter that the opened documents begin as: two serif paragraphs.
LETTER = [
    ("Liberation Serif", "Dear committee, this serif paragraph opens the letter."),
    ("Liberation Serif", "Yours sincerely, the treasurer."),
]


def check(checks, office, build, root, work, node_modules, record=False):
    """Measures every cell of the table with the host in BUILD, WORK made
    anew and rtf.js in NODE_MODULES, prints the table, and makes one check
    of it: that it is EXPECTED (with `record`, the table is only printed);
    and one of docs/readers.md in ROOT: that its tables are EXPECTED."""
    check_doc(checks, os.path.join(root, "docs", "readers.md"), record)
    started = time.monotonic()
    host = os.path.join(build, "tests", "vandrix_placed_elements")
    pngs = os.path.join(work, "png")
    os.makedirs(pngs)
    viewers = Viewers(node_modules, work)
    letter_rtf = letter(office, os.path.join(work, "letter"), LETTER)
    (letter_pdf,) = office.convert([letter_rtf], "pdf", os.path.join(work, "letter"))
    old_lines = [normal(line) for line in pdf_text(letter_pdf).splitlines() if line.strip()]

    measured, notes, took = {}, [], {}
    for number, name in FORMATS.items():
        d = os.path.join(work, name)
        os.makedirs(d)
        run([host, "write", str(number), d])
        opened = os.path.join(d, "opened.rtf")
        shutil.copyfile(letter_rtf, opened)
        run([host, "append", str(number), opened])
        rtfs = [os.path.join(d, f"{doc}.rtf") for doc in ("elements", "pages", "opened")]
        for reader in READERS:
            reader_started = time.monotonic()
            out = os.path.join(d, reader)
            os.makedirs(out)
            seen = {}
            if reader in PDF_READERS:
                pdfs = office.convert(rtfs, "pdf", out) if reader == "LibreOffice" else abiword(rtfs, out)
                for rtf, pdf in zip(rtfs, pdfs):
                    document = os.path.splitext(os.path.basename(rtf))[0]
                    seen.update((row, "yes") for row in measure(rtf, pdf, document, f"{name}-{reader}", pngs,
                                                                old_lines if document == "opened" else None, notes))
            else:
                for rtf in rtfs:
                    document = os.path.splitext(os.path.basename(rtf))[0]
                    seen.update(measure_view(viewers.of[reader](rtf, out), rtf, document,
                                             old_lines if document == "opened" else None))
            measured[(name, reader)] = {row: seen.get(row, "no") for row in ROWS}
            took[reader] = took.get(reader, 0.0) + time.monotonic() - reader_started

    wide = {reader: max(len(reader), len("moved (!)")) for reader in READERS}
    differences = print_measured(measured, EXPECTED, FORMATS.values(), READERS, ROWS, lambda form: form + ":", wide)
    for form in FORMATS.values():
        print(f"{form}: elements shown (yes) of 9: " + ", ".join(
            f"{reader} {sum(measured[(form, reader)][row] == 'yes' for row in ELEMENT_ROWS)}" for reader in READERS))
    for note in notes:
        print(note)
    check_odt(checks, office, [os.path.join(work, "standard", f"{doc}.rtf") for doc in ("elements", "pages", "opened")],
              os.path.join(work, "odt"), record)
    os.makedirs(os.path.join(work, "fallbacks"))
    check_fallbacks(checks, viewers, os.path.join(work, "fallbacks"), record)
    print("reader times: " + ", ".join(f"{reader} {seconds:.1f} s" for reader, seconds in took.items()))
    print(f"reader checks took {time.monotonic() - started:.1f} s; pages in {pngs}")
    end_table(checks, "the element table", len(ROWS) * len(FORMATS) * len(READERS), differences, record,
              "docs/readers.md says")


if __name__ == "__main__":
    # The table check alone, with no reader: elements.py DOC checks that the
    # reader tables of DOC (docs/readers.md) are EXPECTED.
    import sys
    alone = Checks()
    check_doc(alone, sys.argv[1], False)
    sys.exit(1 if alone.failed else 0)
