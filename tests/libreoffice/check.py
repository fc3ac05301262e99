#!/usr/bin/env python3
"""Shows LibreOffice what vandrix writes, and what vandrix makes of LibreOffice's own documents.

    check.py --build BUILD --work WORK

BUILD holds the built library, `report` and `tests/vandrix_reader_documents`;
WORK is made anew. Every document is converted to PDF by LibreOffice
headless, with a profile of its own under WORK, and read back with poppler:

- the demo document and the set that `documents write` makes: each opens,
  has one page more than it has page breaks, and every text box's text is
  found by pdftotext on the page its page breaks put it on; scripts/preview
  renders the demo to one PNG per page;
- a letter that LibreOffice writes as RTF from HTML, with two fonts and a
  coloured word, then opened, added to and saved by vandrix, once on the
  same page and once on a new page: each still opens, has the pages it
  should, keeps every line of its old text, the fonts pdffonts lists and the
  coloured word, and shows the new text box in its font;
- the documents of tests/existing, as other writers make them, opened,
  added to and saved: each keeps its pages, every word, the fonts pdffonts
  lists and the colour of every coloured word, and shows the new box.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
import unicodedata

TIMEOUT = 300  # seconds for one LibreOffice run, however many files it converts


class Failure(Exception):
    pass


def run(cmd, **kwargs):
    try:
        done = subprocess.run(cmd, capture_output=True, timeout=TIMEOUT, **kwargs)
    except subprocess.TimeoutExpired:
        raise Failure(f"{cmd[0]} did not finish in {TIMEOUT} s")
    if done.returncode != 0:
        raise Failure(f"{' '.join(map(str, cmd))} exited with {done.returncode}:\n"
                      f"{done.stdout.decode(errors='replace')}{done.stderr.decode(errors='replace')}")
    return done.stdout


class Office:
    """LibreOffice headless with a profile of its own, so that it neither
    reads nor disturbs the user's, nor waits for another running instance."""

    def __init__(self, work):
        self.profile = os.path.join(work, "profile")

    def convert(self, files, target, outdir, infilter=None, unread_ok=False):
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


def pages(pdf):
    info = run(["pdfinfo", pdf]).decode(errors="replace")
    m = re.search(r"^Pages:\s+(\d+)", info, re.M)
    if not m:
        raise Failure(f"pdfinfo finds no page count in {pdf}")
    return int(m.group(1))


def normal(text):
    """Text as compared: compatibility forms folded (ligatures become
    letters), every run of white space one space."""
    return " ".join(unicodedata.normalize("NFKC", text).split())


def pdf_text(pdf, page=None):
    cmd = ["pdftotext", "-raw", "-enc", "UTF-8"]
    if page:
        cmd += ["-f", str(page), "-l", str(page)]
    return run(cmd + [pdf, "-"]).decode("utf-8")


def pdf_fonts(pdf):
    """Font names that pdffonts lists, without the subset tag (ABCDEF+)."""
    lines = run(["pdffonts", pdf]).decode(errors="replace").splitlines()[2:]
    return {re.sub(r"^[A-Z]{6}\+", "", line.split()[0]) for line in lines if line.strip()}


def red_pixels(pdf, page=1):
    """Pixels of a strong red on a page rendered at 50 dpi."""
    data = run(["pdftoppm", "-r", "50", "-f", str(page), "-l", str(page), pdf])
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    if not m:
        raise Failure(f"pdftoppm gave no picture of {pdf}")
    pixels = data[m.end():]
    return sum(1 for i in range(0, len(pixels) - 2, 3)
               if pixels[i] > 140 and pixels[i + 1] < 90 and pixels[i + 2] < 90)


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

class Checks:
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


def check_written(checks, pdf_of):
    """Documents vandrix wrote: pages and the text of every box."""
    for rtf, pdf in pdf_of.items():
        want, boxes, unread = contents(rtf)
        problems = [f"a text box of an unknown form: {line}" for line in unread]
        got = pages(pdf)
        if got != want:
            problems.append(f"{got} pages, where its page breaks make {want}")
        if not boxes:
            problems.append("no text box found in the document")
        texts = {}
        for page, text in boxes:
            if page not in texts:
                texts[page] = normal(pdf_text(pdf, page)) if page <= got else ""
            if normal(text) not in texts[page]:
                problems.append(f"page {page} does not show {text!r}")
        checks.case(f"{os.path.basename(rtf)}: opens, {want} pages, {len(boxes)} text boxes", problems)


LETTER = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Letter</title></head>
<body>
<p style="font-family: 'Liberation Serif'">Dear committee, this serif paragraph opens the letter.</p>
<p style="font-family: 'Liberation Mono'">Figures 42 and 17 follow in a monospaced face, with one <span style="color: #c00000">crimson</span> word.</p>
<p style="font-family: 'Liberation Serif'">Yours sincerely, the treasurer.</p>
</body></html>
"""


def check_letter(checks, office, documents, work):
    """A document LibreOffice wrote, opened, added to and saved by vandrix."""
    d = os.path.join(work, "letter")
    os.makedirs(d)
    html = os.path.join(d, "letter.html")
    with open(html, "w", encoding="utf-8") as f:
        f.write(LETTER)
    (letter,) = office.convert([html], "rtf", d, infilter="HTML (StarWriter)")

    font, added = "DejaVu Serif", {}
    for new_page in (0, 1):
        copy = os.path.join(d, f"letter-added-{'new-page' if new_page else 'same-page'}.rtf")
        shutil.copyfile(letter, copy)
        text = f"Added by vandrix on the {'new' if new_page else 'same'} page"
        run([documents, "append", copy, str(new_page), font, text])
        added[copy] = (new_page, text)

    pdfs = office.convert([letter] + list(added), "pdf", d)
    original_pdf, pdf_of = pdfs[0], dict(zip(added, pdfs[1:]))

    old_pages = pages(original_pdf)
    old_lines = [normal(line) for line in pdf_text(original_pdf).splitlines() if line.strip()]
    old_fonts = pdf_fonts(original_pdf)
    old_red = red_pixels(original_pdf)
    families = {re.sub(r"-.*", "", name) for name in old_fonts}
    checks.case("LibreOffice's letter: two fonts and a coloured word, as the test wrote it", [
        p for p in [
            None if len(families) >= 2 else f"pdffonts lists {sorted(old_fonts)}",
            None if old_red > 0 else "no red pixels on its page",
            None if any("crimson" in line for line in old_lines) else "the coloured word is missing",
        ] if p])

    for path, (new_page, text) in added.items():
        pdf, problems = pdf_of[path], []
        got = pages(pdf)
        if got != old_pages + new_page:
            problems.append(f"{got} pages, not {old_pages + new_page}")
        new_text = normal(pdf_text(pdf))
        problems += [f"lost the old line {line!r}" for line in old_lines if line not in new_text]
        fonts = pdf_fonts(pdf)
        problems += [f"pdffonts no longer lists {name}" for name in sorted(old_fonts - fonts)]
        if not any(name.startswith(font.replace(" ", "")) for name in fonts):
            problems.append(f"the new box's font {font} is not in {sorted(fonts)}")
        if normal(text) not in normal(pdf_text(pdf, got)):
            problems.append(f"its last page does not show {text!r}")
        if new_page and normal(text) in normal(pdf_text(pdf, 1)):
            problems.append("the new box is on the first page, before the page break")
        red = red_pixels(pdf)
        if red < old_red * 0.9:
            problems.append(f"the coloured word shows {red} red pixels, not about {old_red}")
        checks.case(f"{os.path.basename(path)}: opens, old text, fonts and colour kept, new box shown",
                    problems)


def check_existing(checks, office, documents, root, work):
    """Documents as other writers make them, opened, added to and saved."""
    d = os.path.join(work, "existing")
    os.makedirs(d)
    fixtures = os.path.join(root, "tests", "existing")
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
            if "Added by vandrix" not in normal(pdf_text(new_pdf)):
                problems.append("the new box is not shown")
            checks.case(f"{os.path.basename(original)}: unread as it was, shows the new box once saved", problems)
            continue
        if pages(new_pdf) != pages(old_pdf):
            problems.append(f"{pages(new_pdf)} pages, not {pages(old_pdf)}")
        old_text, new_text = normal(pdf_text(old_pdf)), normal(pdf_text(new_pdf))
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    build, work = os.path.abspath(args.build), os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.environ.setdefault("HOME", work)
    started = time.monotonic()
    office, checks = Office(work), Checks()
    documents = os.path.join(build, "tests", "vandrix_reader_documents")

    try:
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
    except Failure as e:
        checks.case("the checks could run", [str(e)])

    print(f"LibreOffice checks took {time.monotonic() - started:.1f} s")
    print(f"libreoffice: {checks.passed} passed, {len(checks.failed)} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
