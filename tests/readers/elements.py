"""What LibreOffice and AbiWord show of the elements that vandrix writes,
in both output formats: the table of format x reader x element.

For each format the host `vandrix_placed_elements` writes a page of nine
elements (a filled text box with blue text, a filled and outlined
rectangle, a horizontal and a vertical line, a picture, a text in code page
1251) and two pages parted by a page break; it also adds a box, a line and
a picture to a letter that LibreOffice writes from HTML. Beside each
document it writes where each element stands and in which colour.
LibreOffice and AbiWord turn each document into PDF, and poppler reads it
back: pdftotext for the texts, and pdftoppm's picture of the page for the
colour of each fill, outline, line and picture in the element's place.
Each document also must show none of the format's words as text, and have
its pages.

What each reader must show of each format is the table EXPECTED below,
which the README's reader table repeats; the stage prints the table it
measured and fails where the two differ. The pages it looked at are left in
WORK/png.
"""

import os
import re
import shutil
import time

from readers import Failure, Page, abiword, end_table, letter, normal, pdf_pages, pdf_text, run

DPI = 72

FORMATS = {0: "classic", 1: "standard"}
READERS = ("LibreOffice", "AbiWord")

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

ALL = set(ROWS)
# What each reader shows: LibreOffice everything of the standard format;
# AbiWord its text boxes with their fills and text colours, its pictures
# and the 1251 text, which holds no RTF of its own and so is written whole
# as \uN after one \uc0 (the form AbiWord shows inside a shape). It draws
# no rectangles or lines. Of the classic format, what was measured.
EXPECTED = {
    ("standard", "LibreOffice"): ALL,
    ("standard", "AbiWord"): ALL - {
        ("elements", "rectangle fill"), ("elements", "rectangle outline"), ("elements", "horizontal line"),
        ("elements", "vertical line"), ("opened", "horizontal line")},
    ("classic", "LibreOffice"): {
        ("elements", "text"), ("elements", "text colour"), ("elements", "1251 text"), ("elements", "no format words as text"),
        ("pages", "2 pages"), ("pages", "page one"), ("pages", "page two"),
        ("opened", "old text kept"), ("opened", "added text"), ("opened", "no format words as text")},
    # AbiWord shows the first shape of a classic document, with the font
    # table's names and the shape properties as text before its text.
    ("classic", "AbiWord"): {
        ("elements", "text"), ("elements", "text colour"), ("pages", "page one"),
        ("opened", "old text kept"), ("opened", "added text")},
}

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


# The letter that the opened documents begin as: two serif paragraphs.
LETTER = [
    ("Liberation Serif", "Dear committee, this serif paragraph opens the letter."),
    ("Liberation Serif", "Yours sincerely, the treasurer."),
]


def check(checks, office, build, work, record=False):
    """Measures every cell of the table with the host in BUILD, WORK made
    anew, prints the table, and makes one check of it: that it is EXPECTED
    (with `record`, the table is only printed)."""
    started = time.monotonic()
    host = os.path.join(build, "tests", "vandrix_placed_elements")
    pngs = os.path.join(work, "png")
    os.makedirs(pngs)
    letter_rtf = letter(office, os.path.join(work, "letter"), LETTER)
    (letter_pdf,) = office.convert([letter_rtf], "pdf", os.path.join(work, "letter"))
    old_lines = [normal(line) for line in pdf_text(letter_pdf).splitlines() if line.strip()]

    measured, notes = {}, []
    for number, name in FORMATS.items():
        d = os.path.join(work, name)
        os.makedirs(d)
        run([host, "write", str(number), d])
        opened = os.path.join(d, "opened.rtf")
        shutil.copyfile(letter_rtf, opened)
        run([host, "append", str(number), opened])
        rtfs = [os.path.join(d, f"{doc}.rtf") for doc in ("elements", "pages", "opened")]
        for reader in READERS:
            out = os.path.join(d, reader)
            os.makedirs(out)
            pdfs = office.convert(rtfs, "pdf", out) if reader == "LibreOffice" else abiword(rtfs, out)
            seen = set()
            for rtf, pdf in zip(rtfs, pdfs):
                document = os.path.splitext(os.path.basename(rtf))[0]
                seen |= measure(rtf, pdf, document, f"{name}-{reader}", pngs,
                                old_lines if document == "opened" else None, notes)
            measured[(name, reader)] = seen

    columns = [(f, r) for f in FORMATS.values() for r in READERS]
    width = max(len(f"{d}: {e}") for d, e in ROWS)
    print(f"{'':{width}}  " + "  ".join(f"{f} {r}" for f, r in columns))
    differences = []
    for row in ROWS:
        cells = []
        for column in columns:
            got, want = row in measured[column], row in EXPECTED[column]
            mark = ("yes" if got else "no") + ("" if got == want else " (!)")
            cells.append(f"{mark:{len(' '.join(column))}}")
            if got != want:
                differences.append(f"{' '.join(column)}: {row[0]}: {row[1]}: "
                                   f"{'shown' if got else 'not shown'}, the table says {'shown' if want else 'not shown'}")
        print(f"{row[0] + ': ' + row[1]:{width}}  " + "  ".join(cells))
    for column in columns:
        print(f"{' '.join(column)}: {len(measured[column] & set(ROWS[:9]))} of 9 elements")
    for note in notes:
        print(note)
    print(f"reader checks took {time.monotonic() - started:.1f} s; pages in {pngs}")
    end_table(checks, "the element table", len(ROWS) * len(columns), differences, record, "the README says")
