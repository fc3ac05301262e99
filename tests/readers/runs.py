"""What LibreOffice, AbiWord and pandoc show of a text box's runs and of a
link in it: the table of format x reader x row.

The host `vandrix_runs` writes one text box of runs in UTF-8 mode (RUNS
below, in its order: each with its own bold, italic, underline, size,
colour and font, one with a character beyond ASCII, and a link whose
target holds a quote, a backslash, braces, a space and a character beyond
ASCII), in a new document and added to a letter that LibreOffice wrote, in
both formats. One box a document: AbiWord shows at most two.

Each reader's output is read back for every run:
- LibreOffice: the ODT that it writes, each text span's automatic style
  over the default paragraph style (weight, style, underline, size, colour,
  the Latin font), and the link's xlink:href;
- AbiWord: its PDF through pdftohtml (bold, italic, size, colour, font of
  each piece of text), and its HTML export for underline and the link (its
  HTML marks every span of these documents bold, whatever the RTF says: the
  PDF shows them right);
- pandoc: its HTML (strong, em, u, and the link's href); it carries no
  size, colour or font.
A row says "yes" when every run shows that attribute as the host asked
(the link: its target, percent-encoded as the library writes it, or as the
reader decodes it for display), else "no". What each reader must show is
EXPECTED, which the tables of docs/runs-and-links.md repeat (checked too,
cell by cell).
"""

import html
import html.parser
import os
import re
import shutil
import urllib.parse
import xml.etree.ElementTree as ET
import zipfile

from readers import Checks, abiword, check_doc_tables, doc_tables, end_table, letter, print_measured, q, run

FORMATS = {0: "classic", 1: "standard"}
READERS = ("LibreOffice", "AbiWord", "pandoc")
KINDS = ("new", "opened")
ATTRIBUTES = ("bold", "italic", "underline", "size", "colour", "font")
ROWS = [(kind, what) for kind in KINDS for what in ATTRIBUTES + ("link",)]

# The host's runs: text, bold, italic, underline, points, colour, font.
BLACK, BLUE, RED = "#000000", "#0000ff", "#ff0000"
RUNS = [
    ("Plain", False, False, False, 12, BLACK, "Liberation Sans"),
    ("Bold", True, False, False, 12, BLACK, "Liberation Sans"),
    ("Italic", False, True, False, 10, BLUE, "Liberation Mono"),
    ("Under", False, False, True, 14, RED, "Liberation Serif"),
    ("Mixed café", True, True, True, 18, RED, "Liberation Sans"),
    ("Paynow", False, False, True, 12, BLUE, "Liberation Sans"),
    ("Tail", False, False, False, 12, BLACK, "Liberation Sans"),
]
LINK_TEXT = "Paynow"
TARGET = "https://example.com/pay?id=7&q=%22a%5Cb%7Bc%7Dd%22%20%C3%A9"


def cells(yes=()):
    column = {row: "no" for row in ROWS}
    column.update({row: "yes" for row in yes})
    return column


EVERY = {(kind, what) for kind in KINDS for what in ATTRIBUTES + ("link",)}
# LibreOffice and AbiWord show every run and the link in both formats, but
# AbiWord no font of the classic format (it reads the classic font table's
# names, which end in no ";", as text, and sets every run in its default
# font); pandoc shows nothing of a classic box (it reads only a shape's result,
# which the classic format does not write), and of the standard format's
# result bold, italic, underline and the link, but no size, colour or font
# (its HTML carries none).
EXPECTED = {}
for form in FORMATS.values():
    EXPECTED[(form, "LibreOffice")] = cells(EVERY)
    EXPECTED[(form, "AbiWord")] = cells(EVERY - ({(kind, "font") for kind in KINDS} if form == "classic" else set()))
EXPECTED[("classic", "pandoc")] = cells()
EXPECTED[("standard", "pandoc")] = cells({(kind, what) for kind in KINDS for what in ("bold", "italic", "underline", "link")})


class Piece:
    """A piece of text as a reader shows it, with what it carries (None
    for what the reader does not carry)."""

    def __init__(self, text, **attributes):
        self.text = text
        self.attributes = attributes


def pieces_for(run_text, pieces):
    """The pieces that show a run's words."""
    words = run_text.split()
    return [p for p in pieces if any(w in p.text for w in words)]


def shows(pieces, attribute):
    """Whether every run's pieces show the attribute as the host asked."""
    index = 1 + ATTRIBUTES.index(attribute)
    for r in RUNS:
        found = pieces_for(r[0], pieces)
        if not found:
            return False
        for p in found:
            got = p.attributes.get(attribute)
            want = r[index]
            if attribute == "font" and got is not None:
                got, want = got.replace(" ", "").lower(), want.replace(" ", "").lower()
            if got is None or got != want:
                return False
    return True


# --- LibreOffice's ODT ---------------------------------------------------------


def odt_view(odt):
    """The spans of the ODT's text, each with its style's attributes, and
    the links' targets."""
    with zipfile.ZipFile(odt) as z:
        content = ET.fromstring(z.read("content.xml"))
        defaults = ET.fromstring(z.read("styles.xml"))
    base = {}  # the text properties of the default paragraph style, which a span without a size has
    for d in defaults.iter(q("style:default-style")):
        props = d.find(q("style:text-properties"))
        if d.get(q("style:family")) == "paragraph" and props is not None:
            base = dict(props.attrib)
    faces = {f.get(q("style:name")): f.get(q("svg:font-family"), "").strip("'")
             for f in content.iter(q("style:font-face"))}
    styles = {}
    for s in content.iter(q("style:style")):
        props = s.find(q("style:text-properties"))
        styles[s.get(q("style:name"))] = props.attrib if props is not None else {}
    pieces, links = [], []

    def attributes(props):
        font = props.get(q("style:font-name"))
        size = props.get(q("fo:font-size"), "")
        return dict(
            bold=props.get(q("fo:font-weight"), "normal") == "bold",
            italic=props.get(q("fo:font-style"), "normal") == "italic",
            underline=props.get(q("style:text-underline-style"), "none") not in ("none", ""),
            size=float(size[:-2]) if size.endswith("pt") else None,
            colour=props.get(q("fo:color"), BLACK).lower(),
            font=faces.get(font, font))

    def walk(element, props, href):
        style = element.get(q("text:style-name"))
        if style in styles:
            props = {**props, **styles[style]}
        if element.tag == q("text:a"):
            href = element.get(q("xlink:href"))
        if element.text:
            pieces.append(Piece(element.text, **attributes(props)))
            if href:
                links.append((element.text, href))
        for child in element:
            walk(child, props, href)
            if child.tail:
                pieces.append(Piece(child.tail, **attributes(props)))
                if href:
                    links.append((child.tail, href))

    for p in content.iter(q("text:p")):
        walk(p, {k: v for k, v in base.items() if k in (q("fo:font-size"), q("style:font-name"))}, None)
    return pieces, links


# --- AbiWord's PDF and HTML ------------------------------------------------------

def pdf_view(pdf):
    """The PDF's pieces of text (pdftohtml -xml, zoom 1.5): bold and italic
    by its tags, the size, colour and font of its fontspec."""
    xml = run(["pdftohtml", "-xml", "-i", "-q", "-stdout", pdf]).decode("utf-8", errors="replace")
    fonts = {}
    for font in re.finditer(r'<fontspec id="(\d+)" size="(\d+)" family="([^"]*)" color="(#[0-9a-fA-F]{6})"', xml):
        family = re.sub(r"^[A-Z]{6}\+", "", font.group(3))
        family = re.sub(r"-(Bold|Italic|BoldItalic|Oblique)$", "", family)
        fonts[font.group(1)] = (int(font.group(2)) / 1.5, family, font.group(4).lower())
    pieces = []
    for m in re.finditer(r'<text [^>]*font="(\d+)"[^>]*>(.*?)</text>', xml):
        size, family, colour = fonts[m.group(1)]
        body = m.group(2)
        text = html.unescape(re.sub(r"<[^>]+>", "", body))
        pieces.append(Piece(text, bold="<b>" in body, italic="<i>" in body, size=round(size),
                            colour=colour, font=family))
    return pieces


class AbiHtml(html.parser.HTMLParser):
    """AbiWord's HTML: each span's underline, and the links' targets."""

    def __init__(self, path):
        super().__init__()
        self.pieces, self.links, self._style, self._href = [], [], [], None
        with open(path, encoding="utf-8", errors="replace") as f:
            self.feed(f.read())

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "a":
            self._href = a.get("href")
        if tag == "span":
            self._style.append(a.get("style", ""))

    def handle_endtag(self, tag):
        if tag == "a":
            self._href = None
        if tag == "span" and self._style:
            self._style.pop()

    def handle_data(self, data):
        if not data.strip() or not self._style:
            return
        style = self._style[-1]
        self.pieces.append(Piece(data, underline="text-decoration:underline" in style))
        if self._href:
            self.links.append((data, self._href))


# --- pandoc's HTML -------------------------------------------------------------

class PandocHtml(html.parser.HTMLParser):
    """pandoc's HTML: strong, em and u around each piece, the links'
    targets."""

    def __init__(self, text):
        super().__init__()
        self.pieces, self.links, self._open, self._href = [], [], [], None
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        if tag == "a":
            self._href = dict(attrs).get("href")
        self._open.append(tag)

    def handle_endtag(self, tag):
        if tag in self._open:
            del self._open[len(self._open) - 1 - self._open[::-1].index(tag)]
        if tag == "a":
            self._href = None

    def handle_data(self, data):
        if not data.strip():
            return
        self.pieces.append(Piece(data, bold="strong" in self._open, italic="em" in self._open,
                                 underline="u" in self._open))
        if self._href:
            self.links.append((data, self._href))


def link_shown(links):
    """The link's text links to the target, as written or as decoded for
    display."""
    decoded = urllib.parse.unquote(TARGET)
    return any(LINK_TEXT in text and href in (TARGET, decoded) for text, href in links) and \
        all(href in (TARGET, decoded) for _, href in links)


def measure(office, reader, rtf, out):
    """The rows (kind omitted) that the reader shows of the document."""
    shown = set()
    if reader == "LibreOffice":
        (odt,) = office.convert([rtf], "odt", out)
        pieces, links = odt_view(odt)
        shown = {a for a in ATTRIBUTES if shows(pieces, a)}
    elif reader == "AbiWord":
        (pdf,) = abiword([rtf], out)
        (page,) = abiword([rtf], out, "html")
        pieces = pdf_view(pdf)
        view = AbiHtml(page)
        shown = {a for a in ATTRIBUTES if a != "underline" and shows(pieces, a)}
        if shows(view.pieces, "underline"):
            shown.add("underline")
        links = view.links
    else:
        view = PandocHtml(run(["pandoc", "-f", "rtf", "-t", "html", rtf]).decode("utf-8", errors="replace"))
        pieces, links = view.pieces, view.links
        shown = {a for a in ATTRIBUTES if shows(pieces, a)}
    if link_shown(links):
        shown.add("link")
    return shown


README_HEADER = "runs and links"


def check_doc(checks, path, record):
    """That the runs tables of PATH (docs/runs-and-links.md) are EXPECTED,
    cell by cell."""
    prefix = README_HEADER + ": "
    tables = doc_tables(path, lambda head: head[len(prefix):] if head.startswith(prefix) else None, READERS)
    check_doc_tables(checks, path, tables, EXPECTED, ROWS, record, "runs", "runs.py")


def check(checks, office, build, root, work, record=False):
    """Measures every cell with the host in BUILD, WORK made anew, prints the
    table and checks it against EXPECTED, and the tables of
    docs/runs-and-links.md in ROOT against EXPECTED."""
    check_doc(checks, os.path.join(root, "docs", "runs-and-links.md"), record)

    host = os.path.join(build, "tests", "vandrix_runs")
    letter_rtf = letter(office, os.path.join(work, "letter"),
                        [("Liberation Serif", "Dear committee, this serif paragraph opens the letter.")])
    measured = {}
    for number, form in FORMATS.items():
        d = os.path.join(work, form)
        os.makedirs(d)
        documents = {"new": os.path.join(d, "new.rtf"), "opened": os.path.join(d, "opened.rtf")}
        run([host, "write", str(number), documents["new"]])
        shutil.copyfile(letter_rtf, documents["opened"])
        run([host, "append", str(number), documents["opened"]])
        for reader in READERS:
            out = os.path.join(d, reader)
            os.makedirs(out)
            column = {}
            for kind, rtf in documents.items():
                shown = measure(office, reader, rtf, out)
                column.update({(kind, what): "yes" if what in shown else "no" for what in ATTRIBUTES + ("link",)})
            measured[(form, reader)] = column

    differences = print_measured(measured, EXPECTED, FORMATS.values(), READERS, ROWS,
                                 lambda form: README_HEADER + ": " + form, dict.fromkeys(READERS, 11))
    end_table(checks, "the runs table", len(ROWS) * len(EXPECTED), differences, record, "docs/runs-and-links.md says")


if __name__ == "__main__":
    # The table check alone, with no reader: runs.py DOC checks that the
    # runs tables of DOC (docs/runs-and-links.md) are EXPECTED.
    import sys
    alone = Checks()
    check_doc(alone, sys.argv[1], False)
    sys.exit(1 if alone.failed else 0)
