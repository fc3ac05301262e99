"""What LibreOffice makes of documents that vandrix writes in the classic
format, and what vandrix makes of documents that other programs wrote.

Every document is converted to PDF by LibreOffice headless and read back
with poppler:

- the demo document and the set that `vandrix_every_item write` makes:
  each opens, has one page more than it has page breaks, and every text
  box's text is found by pdftotext on the page its page breaks put it on;
  scripts/preview renders the demo to one PNG per page;
- a letter that LibreOffice writes as RTF from HTML, with two fonts and a
  coloured word, then opened, added to and saved by vandrix, once on the
  same page and once on a new page: each still opens, has the pages it
  should, keeps every line of its old text, the fonts pdffonts lists and the
  coloured word, and shows the new text box in its font;
- the documents of tests/fixtures, as other writers make them, opened,
  added to and saved: each keeps its pages, every word, the fonts pdffonts
  lists and the colour of every coloured word, and shows the new box.
"""

import os
import re
import shutil

from readers import Page, coloured_words, letter, normal, pdf_fonts, pdf_pages, pdf_text, run


# --- what a document written by vandrix says it holds ------------------------

BOX = re.compile(
    rb"^\{\\shp\{\\\*\\shpinst\\shpleft-?\d+\\shptop-?\d+\\shpright-?\d+\\shpbottom-?\d+"
    rb"\{\\shptxt(?:\{\\sp\{\\sn fillColor\}\{\\sv -?\d+\}\})?\{\\sp\{\\sn fline\}\{\\sv 0\}\}"
    rb"(?:\\[a-z]+-?\d*)* (.*) \\par\}\}\}$")
CONTROL = re.compile(rb"\\([a-z]+)(-?\d+)? ?")


def visible(rtf_text):
    """What a reader shows of a box's text: escaped characters as
    themselves, \\'hh as its byte, line and paragraph breaks as spaces, other
    control words and group braces as nothing; bytes in code page 1251."""
    out = bytearray()
    i = 0
    while i < len(rtf_text):
        c = rtf_text[i:i + 1]
        if c == b"\\":
            after = rtf_text[i + 1:i + 2]
            if after in (b"\\", b"{", b"}"):
                out += after
                i += 2
            elif after == b"'":
                out.append(int(rtf_text[i + 2:i + 4], 16))
                i += 4
            else:
                m = CONTROL.match(rtf_text, i)
                if m:
                    if m.group(1) in (b"line", b"par", b"tab"):
                        out += b" "
                    i = m.end()
                else:
                    i += 2
        elif c in (b"{", b"}"):
            i += 1
        else:
            out += c
            i += 1
    return out.decode("cp1251")


def contents(path):
    """The page count that the page breaks make, each text box's text with
    the page it stands on, and the lines that look like a text box but are
    none of the form above."""
    page, boxes, unread = 1, [], []
    with open(path, "rb") as f:
        for line in f.read().split(b"\r\n"):
            m = BOX.match(line)
            if line == b"\\page":
                page += 1
            elif m:
                boxes.append((page, visible(m.group(1))))
            elif line.startswith(b"{\\shp") and line.endswith(b"\\par}}}"):
                unread.append(line.decode("cp1251"))
    return page, boxes, unread


# --- the checks --------------------------------------------------------------

def check_written(checks, pdf_of):
    """Documents vandrix wrote: pages and the text of every box."""
    for rtf, pdf in pdf_of.items():
        want, boxes, unread = contents(rtf)
        problems = [f"a text box of an unknown form: {line}" for line in unread]
        got = pdf_pages(pdf)
        if got != want:
            problems.append(f"{got} pages, where its page breaks make {want}")
        if not boxes:
            problems.append("no text box found in the document")
        texts = {}
        for page, text in boxes:
            if page not in texts:
                texts[page] = normal(pdf_text(pdf, page, raw=True)) if page <= got else ""
            if normal(text) not in texts[page]:
                problems.append(f"page {page} does not show {text!r}")
        checks.case(f"{os.path.basename(rtf)}: opens, {want} pages, {len(boxes)} text boxes", problems)


# Two fonts and a coloured word.
LETTER = [
    ("Liberation Serif", "Dear committee, this serif paragraph opens the letter."),
    ("Liberation Mono", 'Figures 42 and 17 follow in a monospaced face, with one <span style="color: #c00000">crimson</span> word.'),
    ("Liberation Serif", "Yours sincerely, the treasurer."),
]


def check_letter(checks, office, documents, work):
    """A document LibreOffice wrote, opened, added to and saved by vandrix."""
    d = os.path.join(work, "letter")
    letter_rtf = letter(office, d, LETTER)

    font, added = "DejaVu Serif", {}
    for new_page in (0, 1):
        copy = os.path.join(d, f"letter-added-{'new-page' if new_page else 'same-page'}.rtf")
        shutil.copyfile(letter_rtf, copy)
        text = f"Added by vandrix on the {'new' if new_page else 'same'} page"
        run([documents, "append", copy, str(new_page), font, text])
        added[copy] = (new_page, text)

    pdfs = office.convert([letter_rtf] + list(added), "pdf", d)
    original_pdf, pdf_of = pdfs[0], dict(zip(added, pdfs[1:]))

    old_pages = pdf_pages(original_pdf)
    old_lines = [normal(line) for line in pdf_text(original_pdf, raw=True).splitlines() if line.strip()]
    old_fonts = pdf_fonts(original_pdf)
    old_red = Page(original_pdf, 1, 50).red_pixels()
    families = {re.sub(r"-.*", "", name) for name in old_fonts}
    checks.case("LibreOffice's letter: two fonts and a coloured word, as the test wrote it", [
        p for p in [
            None if len(families) >= 2 else f"pdffonts lists {sorted(old_fonts)}",
            None if old_red > 0 else "no red pixels on its page",
            None if any("crimson" in line for line in old_lines) else "the coloured word is missing",
        ] if p])

    for path, (new_page, text) in added.items():
        pdf, problems = pdf_of[path], []
        got = pdf_pages(pdf)
        if got != old_pages + new_page:
            problems.append(f"{got} pages, not {old_pages + new_page}")
        new_text = normal(pdf_text(pdf, raw=True))
        problems += [f"lost the old line {line!r}" for line in old_lines if line not in new_text]
        fonts = pdf_fonts(pdf)
        problems += [f"pdffonts no longer lists {name}" for name in sorted(old_fonts - fonts)]
        if not any(name.startswith(font.replace(" ", "")) for name in fonts):
            problems.append(f"the new box's font {font} is not in {sorted(fonts)}")
        if normal(text) not in normal(pdf_text(pdf, got, raw=True)):
            problems.append(f"its last page does not show {text!r}")
        if new_page and normal(text) in normal(pdf_text(pdf, 1, raw=True)):
            problems.append("the new box is on the first page, before the page break")
        red = Page(pdf, 1, 50).red_pixels()
        if red < old_red * 0.9:
            problems.append(f"the coloured word shows {red} red pixels, not about {old_red}")
        checks.case(f"{os.path.basename(path)}: opens, old text, fonts and colour kept, new box shown",
                    problems)


def check_existing(checks, office, documents, root, work):
    """Documents as other writers make them, opened, added to and saved."""
    d = os.path.join(work, "existing")
    os.makedirs(d)
    fixtures = os.path.join(root, "tests", "fixtures")
    originals, added = [], []
    for name in sorted(os.listdir(fixtures)):
        with open(os.path.join(fixtures, name), "rb") as f:
            if not f.read(16).lstrip().startswith(b"{\\rtf"):
                continue  # not RTF: never opened
        original = os.path.join(d, name)
        shutil.copyfile(os.path.join(fixtures, name), original)
        copy = os.path.join(d, "added-" + name)
        shutil.copyfile(original, copy)
        run([documents, "append", copy, "0", "DejaVu Serif", "Added by vandrix"])
        originals.append(original)
        added.append(copy)
    old_pdfs = office.convert(originals, "pdf", d, unread_ok=True)
    new_pdfs = office.convert(added, "pdf", d)
    for original, old_pdf, new_pdf in zip(originals, old_pdfs, new_pdfs):
        problems = []
        if old_pdf is None:  # LibreOffice reads nothing of it; what vandrix saved it reads
            if "Added by vandrix" not in normal(pdf_text(new_pdf, raw=True)):
                problems.append("the new box is not shown")
            checks.case(f"{os.path.basename(original)}: unread as it was, shows the new box once saved", problems)
            continue
        if pdf_pages(new_pdf) != pdf_pages(old_pdf):
            problems.append(f"{pdf_pages(new_pdf)} pages, not {pdf_pages(old_pdf)}")
        old_text, new_text = normal(pdf_text(old_pdf, raw=True)), normal(pdf_text(new_pdf, raw=True))
        problems += [f"lost the word {w!r}" for w in sorted(set(old_text.split()) - set(new_text.split()))]
        problems += [f"pdffonts no longer lists {f}" for f in sorted(pdf_fonts(old_pdf) - pdf_fonts(new_pdf))]
        problems += [f"the word {w!r} is no longer {c}" for w, c in sorted(coloured_words(old_pdf) - coloured_words(new_pdf))]
        if "Added by vandrix" not in new_text:
            problems.append("the new box is not shown")
        checks.case(f"{os.path.basename(original)}: pages, words, fonts and colours kept, new box shown", problems)


def check_preview(checks, root, rtf, work):
    """scripts/preview: one PNG per page."""
    out = os.path.join(work, "preview")
    run([os.path.join(root, "scripts", "preview"), rtf, out])
    want = contents(rtf)[0]
    pngs = sorted(f for f in os.listdir(out) if f.endswith(".png"))
    problems = [] if len(pngs) == want else [f"{len(pngs)} pictures for {want} pages: {pngs}"]
    for png in pngs:
        with open(os.path.join(out, png), "rb") as f:
            if f.read(8) != b"\x89PNG\r\n\x1a\n":
                problems.append(f"{png} is not a PNG file")
    checks.case(f"scripts/preview {os.path.basename(rtf)}: one PNG per page", problems)


def check(checks, office, build, root, work):
    """All of the above, with the hosts in BUILD and WORK made anew."""
    documents = os.path.join(build, "tests", "vandrix_every_item")
    demo_dir, written = os.path.join(work, "demo"), os.path.join(work, "written")
    os.makedirs(demo_dir)
    os.makedirs(written)
    run([os.path.join(build, "report"), "report.rtf", "report-picture.png"], cwd=demo_dir)
    run([documents, "write", written])
    rtfs = [os.path.join(demo_dir, "report.rtf")] + sorted(
        os.path.join(written, f) for f in os.listdir(written) if f.endswith(".rtf"))
    pdf_dir = os.path.join(work, "pdf")
    os.makedirs(pdf_dir)
    check_written(checks, dict(zip(rtfs, office.convert(rtfs, "pdf", pdf_dir))))
    check_letter(checks, office, documents, work)
    check_existing(checks, office, documents, root, work)
    check_preview(checks, root, rtfs[0], work)
