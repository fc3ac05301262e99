"""Open with NewPage starts exactly one new page, in LibreOffice and
AbiWord where AbiWord breaks, in the standard format, whether or not the
old last page is full. AbiWord ignores the break (\\pagebb): there the box
may stand on the old last page, and everything else is checked the same.

The old documents are letters of one serif paragraph a line, on A4 with
margins of 2 cm, long enough to leave room on their last page, to fill
it in LibreOffice, and to fill it in AbiWord (which fits two lines more on
a page); one of the same lines parted by \\line in a single paragraph
that never ends, as some writers of program listings make them; and one
of nine such lines followed by a footnote whose own paragraph ends, which
is none of the body's; and one whose body ends in a table row, with room
left (where a break in a paragraph of its own was lost in LibreOffice); and
one of a line, a picture that fills the page (alone, and as the result of
an embedded object) and a link's paragraph; and one whose paragraphs end
in \\ and a line end, the last ones empty. The host
`vandrix_placed_elements newpage` opens a copy of each with NewPage and adds
one box. Each reader must show the copy with one page more than it shows
the old document (AbiWord: as many or one more), the box on that last page
only, and every old line, each at a height of its own (an old paragraph
that took the break's one-twip line height would show its lines on top of
each other), read word by word.
"""

import os
import shutil
import struct
import time
import zlib
from collections import Counter

from readers import abiword, pdf_pages, pdf_words, run

BOX = "Added on a new page"
HEADER = ("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
          "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\r\n")


def line(i):
    return f"Line {i} of the old letter, a serif paragraph."


def paragraphs(count):
    return HEADER + "".join(f"\\pard\\plain\\f0\\fs24 {line(i)}\\par\r\n" for i in range(count)) + "}\r\n"


def listing(count):
    return HEADER + "\\pard\\plain\\f0\\fs24 " + "".join(f"{line(i)}\\line\r\n" for i in range(count)) + "}\r\n"


def footnoted(count):
    return (HEADER + "\\pard\\plain\\f0\\fs24 " + "\\line\r\n".join(line(i) for i in range(count)) +
            "{\\super\\chftn}{\\footnote \\pard\\plain\\f0\\fs20 {\\super\\chftn} A note on the old letter.\\par}}\r\n")


def line_ended(count):
    """`count` lines, each ended by \\ and a line end, as some writers end
    their paragraphs, and two empty ones after them."""
    return HEADER + "\\pard\\plain\\f0\\fs24 " + "".join(f"{line(i)}\\\n" for i in range(count)) + "\\\n" * 2 + "}\n"


def tabled(count):
    """`count` lines, then one more in a bordered table row that ends the body."""
    return (HEADER + "".join(f"\\pard\\plain\\f0\\fs24 {line(i)}\\par\r\n" for i in range(count)) +
            "\\trowd\\trbrdrt\\brdrs\\brdrw10\\trbrdrb\\brdrs\\brdrw10\\cellx9000\r\n"
            f"\\pard\\plain\\intbl\\f0\\fs24 {line(count)}\\cell\\row\r\n}}\r\n")


def png():
    """A 4 x 4 red PNG."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + bytes([200, 60, 60]) * 4 for _ in range(4))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def pictured(height, embedded=False):
    """A line, a picture `height` twips tall (`embedded`: as the result of an
    embedded object), then a paragraph of a link."""
    picture = f"{{\\pict\\pngblip\\picwgoal4000\\pichgoal{height}\r\n{png().hex()}}}"
    if embedded:
        picture = f"{{\\object\\objemb\\objw4000\\objh{height}{{\\*\\objclass Paint.Picture}}{{\\result {picture}}}}}"
    return (HEADER + f"\\pard\\plain\\f0\\fs24 {line(0)}\\par\r\n"
            f"\\pard\\plain\\f0\\fs24 {picture}\\par\r\n"
            "\\pard\\plain\\f0\\fs24 {\\field{\\*\\fldinst HYPERLINK \"https://example.com/\"}"
            f"{{\\fldrslt {line(1)}}}}}\\par\r\n}}\r\n")


# name: (document, lines). 52 lines fill LibreOffice 7.4's page, 54
# AbiWord 3.0's.
LETTERS = {
    "room left": (paragraphs(10), 10),
    "full in LibreOffice": (paragraphs(52), 52),
    "full in AbiWord": (paragraphs(54), 54),
    "an unended paragraph": (listing(52), 52),
    "an unended paragraph, then a footnote": (footnoted(9), 9),
    "a table at the end, room left": (tabled(10), 11),
    # 14020 twips make two pages in LibreOffice (with the stage's fonts),
    # as a picture and as an object's result.
    "a page-tall picture, then a link, full in LibreOffice": (pictured(14015), 2),
    "a page-tall embedded object, then a link, full in LibreOffice": (pictured(14015, True), 2),
    # 50 such lines and the two empty ones fill the page, 51 make two.
    "line ends as paragraph ends, full in LibreOffice": (line_ended(50), 50),
}


def line_heights(pdf, pages):
    """The page and height of the top of each "Line" that starts an old line."""
    return [(p, round(y0)) for p in range(1, pages + 1) for text, _, y0, _, _ in pdf_words(pdf, p) if text == "Line"]


def check(checks, office, build, work):
    started = time.monotonic()
    host = os.path.join(build, "tests", "vandrix_placed_elements")
    olds, news = [], []
    for i, (name, (text, _)) in enumerate(LETTERS.items()):
        old = os.path.join(work, f"old-{i}.rtf")
        with open(old, "w", encoding="ascii", newline="") as f:
            f.write(text)
        new = os.path.join(work, f"new-{i}.rtf")
        shutil.copyfile(old, new)
        run([host, "newpage", "1", new])
        olds.append(old)
        news.append(new)
    for reader in ("LibreOffice", "AbiWord"):
        out = os.path.join(work, reader)
        os.makedirs(out)
        convert = (lambda files: office.convert(files, "pdf", out)) if reader == "LibreOffice" else (
            lambda files: abiword(files, out))
        old_pdfs, new_pdfs = convert(olds), convert(news)
        for (name, (_, lines)), old_pdf, new_pdf in zip(LETTERS.items(), old_pdfs, new_pdfs):
            problems = []
            before, after = pdf_pages(old_pdf), pdf_pages(new_pdf)
            # AbiWord ignores \\pagebb: there the content stands on the old
            # last page where it has room (docs/existing-documents.md), and
            # on one more where it has not.
            pages = (before, before + 1) if reader == "AbiWord" else (before + 1,)
            if after not in pages:
                problems.append(f"{after} pages, the old document {before}")
            # Word by word: where the box stands over old text, pdftotext
            # interleaves the two in its text, not in its words.
            words = {p: [w[0] for w in pdf_words(new_pdf, p)] for p in range(1, after + 1)}
            pages_with_box = [p for p in words if not Counter(BOX.split()) - Counter(words[p])]
            if pages_with_box != [after]:
                problems.append(f"the box on pages {pages_with_box}, not on the last one alone")
            shown = {(a, b) for page in words.values() for a, b in zip(page, page[1:])}
            lost = [i for i in range(lines) if ("Line", str(i)) not in shown]
            if lost:
                problems.append(f"old lines not shown: {lost[:5]}")
            heights = line_heights(new_pdf, after)
            if len(set(heights)) != lines:
                problems.append(f"the old lines at {len(set(heights))} heights of their own, not {lines}")
            checks.case(f"new page, standard, {reader}, {name}: {before} + {after - before} pages", problems)
    print(f"new-page checks took {time.monotonic() - started:.1f} s")
