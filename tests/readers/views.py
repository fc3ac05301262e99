"""The readers that show a document as HTML or as an ODF text rather than
as pages of a PDF, and what each shows of it: a View.

- pandoc: RTF to HTML (`pandoc -f rtf -t html --extract-media`);
- unrtf: RTF to HTML (`unrtf --html`), in a folder of its own, where it
  writes each picture as a file;
- rtf.js: rendered in headless Chromium on the page rtfjs.html, which
  writes the layout of what it shows into the page, read back with
  `--dump-dom`;
- Calligra Words: RTF to ODT (`calligraconverter --batch`), whose
  content.xml is read.

A View holds the paragraphs with their text runs (each with its colour and
the background behind it), the pictures (with the colour of their pixels),
the fills and the strokes that the reader shows, each on its page and, where
the reader gives it one, with its box in twips from the top left margin
corner. Pages are what the reader marks: 1 and one more for each page break
it writes (unrtf's <hr>, an ODT paragraph's fo:break-before or
fo:break-after="page"). Places are what rtf.js's layout gives (every element
has its box) and what an ODT frame gives with svg:x and svg:y; pandoc's and
unrtf's HTML, and what an ODT has in the text's flow, have none.

`View.shows(element, manifest)` says how the reader shows one element of a
host's manifest (elements.py): "yes" (shown, on its page and, where the
reader gives places, within a point of its place), "moved" (shown, but on
another page or away from its place) or "no".
"""

import base64
import html.parser
import json
import os
import re
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ET
import zipfile
import zlib

from readers import NS, Failure, normal, q, run

POINT = 20  # twips: how far a box may be from its place
PX = 15  # twips in a CSS pixel


# --- what a reader shows -------------------------------------------------------

class Run:
    def __init__(self, text, colour=None, background=None, box=None):
        self.text, self.colour, self.background, self.box = text, colour, background, box


class Paragraph:
    def __init__(self, page, box=None):
        self.page, self.box, self.runs = page, box, []

    @property
    def text(self):
        return "".join(r.text for r in self.runs)


class Item:
    """A picture, fill or stroke: its colour (for a picture, that of most of
    its pixels; None when the picture could not be read), page and box."""

    def __init__(self, colour, page, box=None):
        self.colour, self.page, self.box = colour, page, box


class View:
    def __init__(self):
        self.pages = 1
        self.paragraphs, self.pictures, self.fills, self.strokes = [], [], [], []

    @property
    def text(self):
        return "\n".join(p.text for p in self.paragraphs)

    def shows(self, element, manifest):
        kind, want = element["kind"], element["box"]
        if kind == "text":
            return self._text(element, want)
        if kind == "ink":
            return self._ink(element, manifest)
        if kind == "fill" and element["name"] == "picture":
            return placed(element, [p for p in self.pictures if same(p.colour, element["rgb"])], matches)
        if kind == "fill":
            return placed(element, [f for f in self.fills if same(f.colour, element["rgb"])], matches)
        if kind in ("line", "outline"):
            return placed(element, [s for s in self.strokes if same(s.colour, element["rgb"])], matches)
        raise Failure(f"unknown kind {kind}")

    def _holding(self, text):
        """The paragraphs that show the text, each with the box of the runs
        that hold it (or the paragraph's own box)."""
        want = normal(text)
        found = []
        for p in self.paragraphs:
            if want and want in normal(p.text):
                boxes = [r.box for r in p.runs if r.box and normal(r.text) and normal(r.text) in want]
                found.append((p, union(boxes) if boxes else p.box))
        return found

    def _text(self, element, want):
        found = [Item(None, p.page, box) for p, box in self._holding(element["text"])]
        return placed(element, found, inside)

    def _ink(self, element, manifest):
        """The text of the element's box, shown in the element's colour."""
        text = next((e["text"] for e in manifest if e["kind"] == "text" and e["box"] == element["box"]), None)
        if text is None:
            raise Failure(f"no text in the box of {element['name']}")
        found = []
        for p, _ in self._holding(text):
            found += [Item(None, p.page, r.box or p.box) for r in p.runs
                      if r.text.strip() and same(r.colour, element["rgb"])]
        return placed(element, found, inside)


def same(colour, rgb, tolerance=2):
    return colour is not None and all(abs(a - b) <= tolerance for a, b in zip(colour, rgb))


def union(boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def inside(box, want):
    return (box[0] >= want[0] - POINT and box[1] >= want[1] - POINT and
            box[2] <= want[2] + POINT and box[3] <= want[3] + POINT)


def matches(box, want):
    return all(abs(a - b) <= POINT for a, b in zip(box, want))


def placed(element, found, fits):
    """"yes" when one of the things found stands on the element's page and
    in its place (or has no place), "moved" when they stand elsewhere, "no"
    when nothing was found."""
    if not found:
        return "no"
    for f in found:
        if f.page == element["page"] and (f.box is None or fits(f.box, element["box"])):
            return "yes"
    return "moved"


# --- pictures ------------------------------------------------------------------

def png_colour(data):
    """The colour of most pixels of a PNG (8 bits a sample: grey, RGB,
    palette, with or without alpha; not interlaced), or None when the data
    is no such PNG."""
    if not data or data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, chunks = 8, {}
    idat = b""
    while pos + 8 <= len(data):
        length, kind = int.from_bytes(data[pos:pos + 4], "big"), data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks.setdefault(kind, body)
        pos += 12 + length
    header = chunks.get(b"IHDR")
    if not header or len(header) < 13:
        return None
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, colour_type, interlace = header[8], header[9], header[12]
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour_type)
    if depth != 8 or channels is None or interlace or not width or not height:
        return None
    try:
        raw = zlib.decompress(idat)
    except zlib.error:
        return None
    stride = width * channels
    if len(raw) < height * (stride + 1):
        return None
    previous, counts = bytearray(stride), {}
    palette = chunks.get(b"PLTE", b"")
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        for x in range(width):
            sample = line[x * channels:(x + 1) * channels]
            if colour_type == 3:
                rgb = tuple(palette[3 * sample[0]:3 * sample[0] + 3])
            elif colour_type in (0, 4):
                rgb = (sample[0],) * 3
            else:
                rgb = tuple(sample[:3])
            counts[rgb] = counts.get(rgb, 0) + 1
        previous = line
    return max(counts, key=counts.get)


def picture_colour(src, folder):
    """The colour of a picture that an HTML page shows: a data: URL, or a
    file (absolute, or relative to the page's folder)."""
    if src.startswith("data:"):
        head, _, body = src.partition(",")
        return png_colour(base64.b64decode(body) if head.endswith(";base64") else urllib.parse.unquote_to_bytes(body))
    path = urllib.request.url2pathname(urllib.parse.urlparse(src).path) if src.startswith("file:") else src
    path = path if os.path.isabs(path) else os.path.join(folder, path)
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        return png_colour(f.read())


# --- HTML: pandoc and unrtf ----------------------------------------------------

def css_colour(value):
    value = value.strip().lower()
    m = re.fullmatch(r"#([0-9a-f]{6})", value)
    if m:
        return tuple(int(m.group(1)[i:i + 2], 16) for i in (0, 2, 4))
    m = re.fullmatch(r"#([0-9a-f]{3})", value)
    if m:
        return tuple(int(c * 2, 16) for c in m.group(1))
    m = re.fullmatch(r"rgb\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\)", value)
    if m:
        return tuple(int(g) for g in m.groups())
    return {"black": (0, 0, 0), "white": (255, 255, 255), "red": (255, 0, 0), "blue": (0, 0, 255)}.get(value)


class HtmlView(html.parser.HTMLParser):
    """A View of an HTML file as a converter writes it: a paragraph ends at
    every block and <br>; a colour is a <font color> or a CSS color, a
    background a CSS background(-color) or bgcolor, each kept in its
    element; `page_break` is the tag that the converter writes for a page
    break, if any."""

    BLOCKS = {"p", "div", "br", "h1", "h2", "h3", "h4", "h5", "h6", "li", "tr", "td", "th", "hr", "table",
              "blockquote", "pre", "body", "ul", "ol"}
    VOID = {"br", "hr", "img", "meta", "link", "input", "col", "area", "base", "wbr"}
    SKIP = {"head", "title", "style", "script"}

    def __init__(self, path, page_break=None):
        super().__init__(convert_charrefs=True)
        self.folder, self.page_break = os.path.dirname(path), page_break
        self.view, self.stack, self.skipping = View(), [], 0
        self.paragraph = None
        with open(path, encoding="utf-8", errors="replace") as f:
            self.feed(f.read())
        self.close()

    def _state(self, key):
        for entry in reversed(self.stack):
            if entry[1].get(key) is not None:
                return entry[1][key]
        return None

    def _end_paragraph(self):
        self.paragraph = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag in self.SKIP:
            self.skipping += 1
        if tag in self.BLOCKS:
            self._end_paragraph()
        if tag == self.page_break:
            self.view.pages += 1
        if tag == "img" and attrs.get("src"):
            self.view.pictures.append(Item(picture_colour(attrs["src"], self.folder), self.view.pages))
        state = {}
        style = dict(part.split(":", 1) for part in (attrs.get("style") or "").split(";") if ":" in part)
        style = {k.strip().lower(): v for k, v in style.items()}
        colour = attrs.get("color") if tag == "font" else style.get("color")
        if colour and css_colour(colour):
            state["colour"] = css_colour(colour)
        background = style.get("background-color") or style.get("background") or attrs.get("bgcolor")
        if background and css_colour(background.split()[0]):
            state["background"] = css_colour(background.split()[0])
            self.view.fills.append(Item(state["background"], self.view.pages))
        if tag not in self.VOID:
            self.stack.append((tag, state))

    def handle_endtag(self, tag):
        if tag in self.SKIP:
            self.skipping = max(0, self.skipping - 1)
        if tag in self.BLOCKS:
            self._end_paragraph()
        for i in range(len(self.stack) - 1, -1, -1):
            if self.stack[i][0] == tag:
                del self.stack[i:]
                break

    def handle_data(self, data):
        if self.skipping or not data.strip() and self.paragraph is None:
            return
        if self.paragraph is None:
            self.paragraph = Paragraph(self.view.pages)
            self.view.paragraphs.append(self.paragraph)
        self.paragraph.runs.append(Run(data, self._state("colour"), self._state("background")))


def pandoc(rtf, out):
    """pandoc's HTML of the document, its pictures extracted beside it."""
    os.makedirs(out, exist_ok=True)
    page = os.path.join(out, os.path.splitext(os.path.basename(rtf))[0] + ".html")
    run(["pandoc", "-f", "rtf", "-t", "html", "--extract-media", os.path.join(out, "media"), "-o", page, rtf])
    return HtmlView(page).view


def unrtf(rtf, out):
    """unrtf's HTML of the document, written in a folder of its own with the
    picture files that unrtf writes into the current directory."""
    folder = os.path.join(out, os.path.splitext(os.path.basename(rtf))[0])
    os.makedirs(folder, exist_ok=True)
    page = os.path.join(folder, "page.html")
    with open(page, "wb") as f:
        f.write(run(["unrtf", "--html", os.path.abspath(rtf)], cwd=folder))
    return HtmlView(page, page_break="hr").view


# --- rtf.js in headless Chromium -----------------------------------------------

def text_width(rtf):
    """The width of the document's text in twips: the paper's (RTF's
    default 12240 when it names none) less the margins, the last section's
    where it has its own."""
    with open(rtf, "rb") as f:
        data = f.read()

    def last(words, default):
        for word in words:
            found = re.findall(rb"\\" + word + rb"(-?\d+)", data)
            if found:
                return int(found[-1])
        return default
    return last((b"pgwsxn", b"paperw"), 12240) - last((b"marglsxn", b"margl"), 1800) - last((b"margrsxn", b"margr"), 1800)


class RtfJs:
    """rtf.js's bundles in MODULES (node_modules/rtf.js/dist), rendered by
    headless Chromium with a profile of its own in WORK."""

    PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "rtfjs.html")

    def __init__(self, modules, work):
        self.modules, self.profile = os.path.abspath(modules), os.path.join(work, "chromium")
        if not os.path.isfile(os.path.join(self.modules, "RTFJS.bundle.js")):
            raise Failure(f"no rtf.js bundle in {self.modules}")

    def view(self, rtf, out):
        os.makedirs(out, exist_ok=True)
        with open(rtf, "rb") as f:
            query = urllib.parse.urlencode({
                "modules": "file://" + urllib.request.pathname2url(self.modules),
                "width": f"{text_width(rtf) / PX:.3f}",
                "rtf": base64.b64encode(f.read()).decode("ascii")})
        url = "file://" + urllib.request.pathname2url(self.PAGE) + "?" + query
        dom = run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                   f"--user-data-dir={self.profile}", "--allow-file-access-from-files",
                   "--virtual-time-budget=20000", "--dump-dom", url]).decode("utf-8", errors="replace")
        name = os.path.splitext(os.path.basename(rtf))[0]
        with open(os.path.join(out, name + ".html"), "w", encoding="utf-8") as f:
            f.write(dom)
        m = re.search(r'<pre id="layout">(.*?)</pre>', dom, re.S)
        if not m or not m.group(1).strip():
            raise Failure(f"rtf.js wrote no layout of {rtf}")
        layout = json.loads(html.unescape(m.group(1)))
        if "error" in layout:
            raise Failure(f"rtf.js could not show {rtf}: {layout['error']}")
        return rtfjs_view(layout)


def rtfjs_view(layout):
    """The View of what rtfjs.html wrote: every element on the one page, its
    box turned from CSS pixels into twips."""
    twips = lambda box: tuple(round(v * PX) for v in box)
    view = View()
    view.paragraphs = [Paragraph(1, twips(p["box"])) for p in layout["paragraphs"]]
    for t in layout["texts"]:
        view.paragraphs[t["paragraph"]].runs.append(Run(t["text"], tuple(t["colour"]) if t["colour"] else None,
                               tuple(t["background"]) if t["background"] else None, twips(t["box"])))
    view.pictures = [Item(picture_colour(p["src"], ""), 1, twips(p["box"])) for p in layout["pictures"]]
    view.fills = [Item(tuple(f["colour"]), 1, twips(f["box"])) for f in layout["fills"]]
    view.strokes = [Item(tuple(s["colour"]), 1, twips(s["box"])) for s in layout["strokes"]]
    return view


# --- ODT: Calligra Words -------------------------------------------------------

UNITS = {"in": 1440, "pt": 20, "cm": 1440 / 2.54, "mm": 144 / 2.54, "pc": 240, "px": PX, "twip": 1}


def length(value):
    """An ODF length in twips, or None."""
    m = re.fullmatch(r"\s*(-?[\d.]+)\s*([a-z]+)\s*", value or "")
    if not m or m.group(2) not in UNITS:
        return None
    return round(float(m.group(1)) * UNITS[m.group(2)])


class OdtView:
    """A View of an ODF text. Frames and shapes with svg:x and svg:y have a
    box: from the page's edge when their style measures from the page (the
    margins subtracted), from the margins when it measures from the page's
    content, or from their paragraph when that paragraph begins a page;
    otherwise, and when anchored as a character, none. `margins` (left, top,
    in twips) are the document's, for an ODT without a page layout."""

    PROPERTIES = ("text-properties", "paragraph-properties", "graphic-properties")

    def __init__(self, odt, margins):
        self.view, self.margins = View(), margins
        with zipfile.ZipFile(odt) as z:
            self.zip = z
            self.styles = {}
            roots = [ET.fromstring(z.read("content.xml"))]
            if "styles.xml" in z.namelist():
                roots.insert(0, ET.fromstring(z.read("styles.xml")))
                self._page_margins(roots[0])
            for root in roots:
                for style in root.iter(q("style:style")):
                    self.styles[(style.get(q("style:family")), style.get(q("style:name")))] = style
            body = roots[-1].find("office:body/office:text", NS)
            if body is None:
                raise Failure(f"{odt} has no text")
            self.first_on_page = True
            for child in body:
                self._block(child, None)

    def _page_margins(self, styles):
        layout = styles.find(".//style:page-layout/style:page-layout-properties", NS)
        if layout is not None:
            left, top = length(layout.get(q("fo:margin-left"))), length(layout.get(q("fo:margin-top")))
            if left is not None and top is not None:
                self.margins = (left, top)

    def prop(self, family, name, kind, attribute):
        """A property of a style, or of the styles it is based on."""
        seen = set()
        while name and (family, name) not in seen:
            seen.add((family, name))
            style = self.styles.get((family, name))
            if style is None:
                return None
            props = style.find(f"style:{kind}", NS)
            if props is not None and props.get(q(attribute)) is not None:
                return props.get(q(attribute))
            name = style.get(q("style:parent-style-name"))
        return None

    def _block(self, element, frame_box):
        tag = element.tag
        if tag in (q("text:p"), q("text:h")):
            self._paragraph(element, frame_box)
        elif tag == q("text:soft-page-break"):
            pass
        else:
            for child in element:
                self._block(child, frame_box)

    def _paragraph(self, element, frame_box):
        style = element.get(q("text:style-name"))
        if self.prop("paragraph", style, "paragraph-properties", "fo:break-before") == "page":
            self.view.pages += 1
            self.first_on_page = True
        begins_page, self.first_on_page = self.first_on_page, False
        paragraph = Paragraph(self.view.pages, frame_box)
        self.view.paragraphs.append(paragraph)
        background = css_colour(self.prop("paragraph", style, "paragraph-properties", "fo:background-color") or "")
        if background:
            self.view.fills.append(Item(background, self.view.pages, frame_box))
        self._inline(element, paragraph, None, background, begins_page and frame_box is None)
        if self.prop("paragraph", style, "paragraph-properties", "fo:break-after") == "page":
            self.view.pages += 1
            self.first_on_page = True

    def _inline(self, element, paragraph, colour, background, begins_page):
        if element.text:
            paragraph.runs.append(Run(element.text, colour, background, paragraph.box))
        for child in element:
            tag = child.tag
            if tag == q("text:span"):
                style = child.get(q("text:style-name"))
                c = css_colour(self.prop("text", style, "text-properties", "fo:color") or "") or colour
                b = css_colour(self.prop("text", style, "text-properties", "fo:background-color") or "") or background
                self._inline(child, paragraph, c, b, begins_page)
            elif tag in (q("text:s"), q("text:tab"), q("text:line-break")):
                paragraph.runs.append(Run(" ", colour, background, paragraph.box))
            elif tag.startswith(f"{{{NS['draw']}}}"):
                self._drawing(child, begins_page)
            elif tag not in (q("text:note"), q("office:annotation")):
                self._inline(child, paragraph, colour, background, begins_page)
            if child.tail:
                paragraph.runs.append(Run(child.tail, colour, background, paragraph.box))

    def _box(self, element, begins_page):
        """Where the frame or shape stands, in twips from the margins, or
        None."""
        anchor = element.get(q("text:anchor-type"))
        if anchor == "as-char":
            return None
        if element.tag == q("draw:line"):
            x1, y1, x2, y2 = (length(element.get(q(f"svg:{a}"))) for a in ("x1", "y1", "x2", "y2"))
            if None in (x1, y1, x2, y2):
                return None
            x, y, w, h = min(x1, x2), min(y1, y2), abs(x2 - x1), abs(y2 - y1)
        else:
            x, y, w, h = (length(element.get(q(f"svg:{a}"))) for a in ("x", "y", "width", "height"))
            if None in (x, y, w, h):
                return None
        style = element.get(q("draw:style-name"))
        horizontal = self.prop("graphic", style, "graphic-properties", "style:horizontal-rel") or "paragraph"
        vertical = self.prop("graphic", style, "graphic-properties", "style:vertical-rel") or "paragraph"
        if anchor == "page" or horizontal == "page":
            x -= self.margins[0]
        if anchor == "page" or vertical == "page":
            y -= self.margins[1]
        elif vertical.startswith("paragraph") and not begins_page:
            return None  # from a paragraph whose place the ODT does not give
        return (x, y, x + w, y + h)

    def _drawing(self, element, begins_page):
        box = self._box(element, begins_page)
        page = self.view.pages
        style = element.get(q("draw:style-name"))
        graphic = lambda attribute: self.prop("graphic", style, "graphic-properties", attribute)
        if element.tag == q("draw:frame"):
            for image in element.findall("draw:image", NS):
                href = image.get(q("xlink:href")) or ""
                data = self.zip.read(href) if href in self.zip.namelist() else None
                self.view.pictures.append(Item(png_colour(data), page, box))
            fill = graphic("draw:fill")
            colour = css_colour(graphic("fo:background-color") or "") or (
                css_colour(graphic("draw:fill-color") or "") if fill == "solid" else None)
            if colour and graphic("style:background-transparency") != "100%":
                self.view.fills.append(Item(colour, page, box))
            for text_box in element.findall("draw:text-box", NS):
                for child in text_box:
                    self._block(child, box)
            return
        if element.tag in (q("draw:custom-shape"), q("draw:rect"), q("draw:ellipse"), q("draw:polygon"),
                           q("draw:path"), q("draw:line"), q("draw:polyline")):
            if element.tag != q("draw:line") and graphic("draw:fill") != "none":
                colour = css_colour(graphic("draw:fill-color") or "")
                if colour:
                    self.view.fills.append(Item(colour, page, box))
            if graphic("draw:stroke") != "none":
                colour = css_colour(graphic("svg:stroke-color") or "")
                if colour:
                    self.view.strokes.append(Item(colour, page, box))
        for child in element:
            if child.tag in (q("text:p"), q("text:h")):
                self._block(child, box)


def calligra(rtf, out, margins):
    """Calligra Words' ODT of the document."""
    os.makedirs(out, exist_ok=True)
    odt = os.path.join(out, os.path.splitext(os.path.basename(rtf))[0] + ".odt")
    if os.path.exists(odt):
        os.remove(odt)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    env.setdefault("XDG_RUNTIME_DIR", os.path.join(out, "runtime"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    run(["calligraconverter", "--batch", rtf, odt], env=env)
    if not os.path.isfile(odt) or not zipfile.is_zipfile(odt):
        raise Failure(f"Calligra Words did not convert {os.path.basename(rtf)}")
    return OdtView(odt, margins).view

