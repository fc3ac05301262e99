"""What the readers stage's checks share: the word processors that turn a
document into PDF (LibreOffice headless with a profile of its own, and
AbiWord), poppler's tools that read the PDF back (pdfinfo, pdftotext,
pdffonts, pdftohtml, pdftoppm), the letter that LibreOffice writes as RTF
from HTML, and the tally of the checks."""

import os
import re
import subprocess
import unicodedata

TIMEOUT = 300  # seconds for one run of a tool, however many files it converts


class Failure(Exception):
    """A tool that did not do its part: the checks cannot go on."""


def run(cmd, **kwargs):
    """The standard output of a command that must succeed in time."""
    try:
        done = subprocess.run(cmd, capture_output=True, timeout=TIMEOUT, **kwargs)
    except subprocess.TimeoutExpired:
        raise Failure(f"{cmd[0]} did not finish in {TIMEOUT} s")
    if done.returncode != 0:
        raise Failure(f"{' '.join(map(str, cmd))} exited with {done.returncode}:\n"
                      f"{done.stdout.decode(errors='replace')}{done.stderr.decode(errors='replace')}")
    return done.stdout


def normal(text):
    """Text as compared: compatibility forms folded (ligatures become
    letters), every run of white space one space."""
    return " ".join(unicodedata.normalize("NFKC", text).split())


# --- the readers --------------------------------------------------------------

# What fontconfig gives the readers besides the system's fonts: a Chinese
# family name that stands for DejaVu Sans Mono, so that a page shows
# whether a reader read a font name written in Chinese; and no Noto Color
# Emoji, whose glyphs LibreOffice 7.4 leaves out of the PDF it exports
# (pdftotext still finds the characters, the page shows nothing), so that
# emoji come from Symbola.
CHINESE_FONT, CHINESE_FONT_STANDS_FOR = "中文黑体", "DejaVu Sans Mono"
FONTS_CONF = f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><glob>*/NotoColorEmoji*</glob></rejectfont></selectfont>
  <alias binding="same"><family>{CHINESE_FONT}</family><prefer><family>{CHINESE_FONT_STANDS_FOR}</family></prefer></alias>
</fontconfig>
"""


def use_fonts(work):
    """Makes every reader started from now on use the fontconfig file above."""
    path = os.path.join(work, "fonts.conf")
    with open(path, "w", encoding="utf-8") as f:
        f.write(FONTS_CONF)
    os.environ["FONTCONFIG_FILE"] = path


class Office:
    """LibreOffice headless with a profile of its own, so that it neither
    reads nor disturbs the user's, nor waits for another running instance."""

    def __init__(self, work):
        self.profile = os.path.join(work, "profile")

    def convert(self, files, target, outdir, infilter=None, unread_ok=False):
        """The converted files, in the order given; with `unread_ok`, None
        for a file that LibreOffice made nothing of."""
        cmd = ["soffice", f"-env:UserInstallation=file://{os.path.abspath(self.profile)}",
               "--headless", "--norestore", "--nolockcheck", "--convert-to", target,
               "--outdir", outdir]
        if infilter:
            cmd.append(f"--infilter={infilter}")
        run(cmd + list(files))
        extension = target.split(":")[0]
        outputs = []
        for f in files:
            out = os.path.join(outdir, os.path.splitext(os.path.basename(f))[0] + "." + extension)
            if not os.path.exists(out) or os.path.getsize(out) == 0:
                if unread_ok:
                    out = None
                else:
                    raise Failure(f"LibreOffice did not convert {os.path.basename(f)} to {extension}")
            outputs.append(out)
        return outputs


def abiword(files, outdir, target="pdf"):
    """Each file converted by AbiWord to PDF (or to its own format, abw)."""
    outs = []
    for f in files:
        out = os.path.join(outdir, os.path.splitext(os.path.basename(f))[0] + "." + target)
        run(["abiword", f"--to={target}", "-o", out, f])
        if not os.path.exists(out) or os.path.getsize(out) == 0:
            raise Failure(f"AbiWord did not convert {os.path.basename(f)}")
        outs.append(out)
    return outs


def letter(office, directory, paragraphs):
    """An RTF letter that LibreOffice writes from HTML: each paragraph is
    (font, HTML text). Returns its path."""
    os.makedirs(directory, exist_ok=True)
    html = os.path.join(directory, "letter.html")
    body = "\n".join(f"<p style=\"font-family: '{font}'\">{text}</p>" for font, text in paragraphs)
    with open(html, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Letter</title></head>\n'
                f"<body>\n{body}\n</body></html>\n")
    (rtf,) = office.convert([html], "rtf", directory, infilter="HTML (StarWriter)")
    return rtf


# --- poppler -------------------------------------------------------------------

def pdf_pages(pdf):
    info = run(["pdfinfo", pdf]).decode(errors="replace")
    m = re.search(r"^Pages:\s+(\d+)", info, re.M)
    if not m:
        raise Failure(f"pdfinfo finds no page count in {pdf}")
    return int(m.group(1))


def pdf_text(pdf, page=None, raw=False):
    """The text of the document, or of one page; `raw` keeps the order of
    the content stream instead of the reading order that pdftotext lays out."""
    cmd = ["pdftotext", "-enc", "UTF-8"] + (["-raw"] if raw else [])
    if page:
        cmd += ["-f", str(page), "-l", str(page)]
    return run(cmd + [pdf, "-"]).decode("utf-8", errors="replace")


def pdf_words(pdf, page):
    """The words that pdftotext finds on a page, each with its box in
    points from the page's top left corner: (text, x0, y0, x1, y1)."""
    html = run(["pdftotext", "-enc", "UTF-8", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"]).decode(
        "utf-8", errors="replace")
    return [(html_text(text), float(x0), float(y0), float(x1), float(y1)) for x0, y0, x1, y1, text in re.findall(
        r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">(.*?)</word>', html)]


def html_text(text):
    return text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"').replace("&#39;", "'").replace(
        "&amp;", "&")


def pdf_fonts(pdf):
    """Font names that pdffonts lists, without the subset tag (ABCDEF+)."""
    lines = run(["pdffonts", pdf]).decode(errors="replace").splitlines()[2:]
    return {re.sub(r"^[A-Z]{6}\+", "", line.split()[0]) for line in lines if line.strip()}


def coloured_words(pdf):
    """The words that pdftohtml finds in a colour other than black, each
    with its colour."""
    xml = run(["pdftohtml", "-xml", "-i", "-q", "-stdout", pdf]).decode("utf-8", errors="replace")
    colours = dict(re.findall(r'<fontspec id="(\d+)"[^>]*color="(#[0-9a-fA-F]{6})"', xml))
    words = set()
    for font, text in re.findall(r'<text [^>]*font="(\d+)"[^>]*>(.*?)</text>', xml):
        colour = colours.get(font, "#000000").lower()
        if colour != "#000000":
            words |= {(word, colour) for word in re.sub(r"<[^>]+>", "", text).split()}
    return words


class Page:
    """A page as pdftoppm renders it: width, height and RGB bytes; with
    `png_as`, also left as a PNG file of that name (".png" added)."""

    def __init__(self, pdf, page, dpi, png_as=None):
        data = run(["pdftoppm", "-r", str(dpi), "-f", str(page), "-l", str(page), pdf])
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        if not m:
            raise Failure(f"pdftoppm gave no picture of page {page} of {pdf}")
        self.width, self.height, self.pixels = int(m.group(1)), int(m.group(2)), data[m.end():]
        if png_as:
            run(["pdftoppm", "-png", "-r", str(dpi), "-f", str(page), "-l", str(page), "-singlefile", pdf, png_as])

    def red_pixels(self):
        """The pixels of a strong red."""
        p = self.pixels
        return sum(1 for i in range(0, len(p) - 2, 3) if p[i] > 140 and p[i + 1] < 90 and p[i + 2] < 90)

    def matches(self, x, y, rgb, tolerance):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return False
        i = 3 * (y * self.width + x)
        return all(abs(self.pixels[i + k] - rgb[k]) <= tolerance for k in range(3))

    def share(self, x0, y0, x1, y1, rgb, tolerance=40):
        """The share of the pixels of a rectangle that have the colour."""
        points = [(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]
        return sum(self.matches(x, y, rgb, tolerance) for x, y in points) / max(1, len(points))

    def inked(self, x0, y0, x1, y1):
        """Whether any pixel of the rectangle is darker than a light grey:
        whether anything is drawn there."""
        for y in range(max(0, y0), min(self.height, y1 + 1)):
            row = 3 * y * self.width
            for x in range(max(0, x0), min(self.width, x1 + 1)):
                if min(self.pixels[row + 3 * x:row + 3 * x + 3]) < 200:
                    return True
        return False

    def count(self, x0, y0, x1, y1, rgb, tolerance):
        return sum(self.matches(x, y, rgb, tolerance) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1))

    def along(self, x0, y0, x1, y1, rgb, band=4):
        """The share of the steps along a horizontal or vertical segment
        that find the colour within `band` pixels of it."""
        steps, found = 0, 0
        if y0 == y1:
            for x in range(x0, x1 + 1):
                steps += 1
                found += any(self.matches(x, y, rgb, 40) for y in range(y0 - band, y0 + band + 1))
        else:
            for y in range(y0, y1 + 1):
                steps += 1
                found += any(self.matches(x, y, rgb, 40) for x in range(x0 - band, x0 + band + 1))
        return found / max(1, steps)


# --- the tally -------------------------------------------------------------------

class Checks:
    """Each check printed as it ends, "ok" or "FAIL" with its problems."""

    def __init__(self):
        self.passed, self.failed = 0, []

    def case(self, name, problems):
        if problems:
            self.failed.append(name)
            print(f"FAIL {name}")
            for p in problems:
                print(f"     {p}")
        else:
            self.passed += 1
            print(f"ok   {name}")


def end_table(checks, name, cells, differences, record, source="expected"):
    """The table's one check: `name`, with how many of `cells` are as its
    `source` has them; with `record`, the differences are printed instead,
    so that the table can be written down."""
    if record:
        for d in differences:
            print(f"differs: {d}")
        return
    checks.case(f"{name}: {cells - len(differences)} of {cells} cells as {source}", differences)


def doc_tables(path, form_of, readers):
    """The tables of a page of docs/: (format, reader) -> row -> value. A
    table begins with a line | HEAD | READER VERSION | ... whose HEAD names
    a format, form_of(HEAD) (None for a line that begins no table); each row
    after it is | KIND: WHAT | value | ...."""
    tables, form, columns = {}, None, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("|"):
                form = None
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if form_of(cells[0]):
                form = form_of(cells[0])
                columns = [next((r for r in readers if c.startswith(r + " ")), c) for c in cells[1:]]
            elif form and ": " in cells[0]:
                row = tuple(cells[0].split(": ", 1))
                for reader, value in zip(columns, cells[1:]):
                    tables.setdefault((form, reader), {})[row] = value
    return tables


def check_doc_tables(checks, path, tables, expected, rows, record, what, script, every_column=True):
    """The one check that the `what` tables of PATH, read as `tables`, are
    `expected` cell by cell, as `script` has them; with `every_column`, the
    page has no column that `script` has not."""
    page = "docs/" + os.path.basename(path)
    differences = []
    for (form, reader), column in expected.items():
        for row, want in column.items():
            got = tables.get((form, reader), {}).get(row)
            if got != want:
                differences.append(f"{form} {reader}: {row[0]}: {row[1]}: {page} says {got or 'nothing'}, {script} {want}")
    if every_column:
        differences += [f"{page} has a column {form} {reader} that {script} has not"
                        for form, reader in sorted(set(tables) - set(expected))]
    end_table(checks, f"the {what} tables of {page}", len(rows) * len(expected), differences, record, f"{script} has them")


def print_measured(measured, expected, forms, readers, rows, head, widths):
    """Prints the table measured, a format at a time (its first line
    head(format), then the readers), a line a row, each cell that is not as
    `expected` marked (!), the column of a reader widths[reader] wide; returns
    those differences."""
    width = max(len(head(form)) for form in forms)
    width = max([width] + [len(f"{kind}: {what}") for kind, what in rows])
    differences = []
    for form in forms:
        print(f"{head(form):{width}}  " + "  ".join(f"{reader:{widths[reader]}}" for reader in readers))
        for row in rows:
            marks = []
            for reader in readers:
                got, want = measured[(form, reader)][row], expected[(form, reader)][row]
                marks.append(f"{got + ('' if got == want else ' (!)'):{widths[reader]}}")
                if got != want:
                    differences.append(f"{form} {reader}: {row[0]}: {row[1]}: {got}, the table says {want}")
            print(f"{row[0] + ': ' + row[1]:{width}}  " + "  ".join(marks))
    return differences


# The namespaces of the ODT files that the readers write, and an element's
# or attribute's name in them: q("text:p").
NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "xlink": "http://www.w3.org/1999/xlink",
}


def q(name):
    prefix, local = name.split(":")
    return f"{{{NS[prefix]}}}{local}"
