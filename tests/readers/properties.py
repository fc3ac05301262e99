"""What LibreOffice and pandoc show of a document's properties, the
`\\info` group that SetDocumentInfo gives it: the table of format x reader
x document x property.

The host `vandrix_properties` sets all eight properties (title, subject,
author, manager, company, category, keywords, comment) and writes one text
box: in a new document, from a UTF-8 host and from a code page 1251 host;
and in an old document that it opens, one without properties and one with
properties of its own, which it keeps (the host's must show nowhere). Both
formats. LibreOffice turns each document into PDF, whose metadata pdfinfo
reads (its document information and its XMP); pandoc turns it into its
JSON with -s, whose metadata carries the properties.

A cell says "yes" (the reader shows the property's text exactly, white
space made one space), "no" (it shows it nowhere) or "differs" (it shows
other text for it; the stage prints what). LibreOffice's PDF has a place
for the title, subject, author and keywords only. What each reader must
show is the table EXPECTED below, which the properties tables of
docs/readers.md repeat (checked too, also alone: `properties.py
docs/readers.md`, CTest's Docs.PropertyTables); the stage prints the table
it measured and fails where they differ.
"""

import json
import os
import re
import time

from readers import Checks, check_doc_tables, doc_tables, end_table, normal, print_measured, run

FORMATS = {0: "classic", 1: "standard"}
READERS = ("LibreOffice", "pandoc")
FIELDS = ("title", "subject", "author", "manager", "company", "category", "keywords", "comment")
# The document kinds: (section of the table, how the host writes it, its
# encoding, the old document it opens).
KINDS = {
    "new, UTF-8": ("new", 65001, None),
    "new, 1251": ("new", 1251, None),
    "opened": ("opened", 65001, "without"),
    "opened, its own": ("opened", 65001, "with"),
}
ROWS = [(kind, field) for kind in KINDS for field in FIELDS]

# The old documents: one without properties, one with its own.
OLD_PROPERTIES = {
    "title": "Old title", "subject": "Old subject", "author": "Old author", "manager": "Old manager",
    "company": "Old company", "category": "Old category", "keywords": "old, words", "comment": "Old comment",
}
RTF_WORDS = {"comment": "doccomm"}
OLD_INFO = "{\\info" + "".join(f"{{\\{RTF_WORDS.get(f, f)} {v}}}" for f, v in OLD_PROPERTIES.items()) + "}\r\n"
OLD_HEAD = ("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\r\n"
            "{\\colortbl;\\red0\\green0\\blue0;}\r\n")
OLD_BODY = "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\r\n\\pard\\plain\\f0\\fs24 An old paragraph.\\par\r\n}\r\n"
OLD = {"without": OLD_HEAD + OLD_BODY, "with": OLD_HEAD + OLD_INFO + OLD_BODY}

# The keys of the PDF's document information that LibreOffice fills.
PDF_KEYS = {"title": "Title", "subject": "Subject", "author": "Author", "keywords": "Keywords"}
# pandoc's metadata keys.
PANDOC_KEYS = {"comment": "doccomm"}


def expected():
    """The table: (format, reader) -> row -> value."""
    table = {}
    for form in FORMATS.values():
        for reader in READERS:
            table[(form, reader)] = {row: "yes" for row in ROWS}
            if reader == "LibreOffice":
                # Its PDF has no place for these: LibreOffice keeps the
                # company and the comment in its own document's metadata,
                # not in the PDF, and drops the manager and category.
                for kind in KINDS:
                    for field in ("manager", "company", "category", "comment"):
                        table[(form, reader)][(kind, field)] = "no"
    return table


EXPECTED = expected()


def values(host):
    """The host's properties: field -> {encoding: text}."""
    table = {}
    for line in run([host, "list"]).decode("ascii").splitlines():
        number, utf8, cp1251 = line.split("\t")
        table[FIELDS[int(number) - 1]] = {65001: bytes.fromhex(utf8).decode("utf-8"),
                                          1251: bytes.fromhex(cp1251).decode("cp1251")}
    return table


def pdf_metadata(pdf):
    """LibreOffice's PDF: its document information (key -> text) and all of
    pdfinfo's output, the XMP included, as one text."""
    info = run(["pdfinfo", "-enc", "UTF-8", pdf]).decode("utf-8", errors="replace")
    meta = run(["pdfinfo", "-meta", pdf]).decode("utf-8", errors="replace")
    keys = {}
    for line in info.splitlines():
        m = re.match(r"^(\w+):\s*(.*)$", line)
        if m:
            keys[m.group(1)] = m.group(2)
    return keys, normal(info + " " + meta)


def inline_text(node):
    """The text of pandoc's metadata value."""
    if isinstance(node, list):
        return "".join(inline_text(n) for n in node)
    if not isinstance(node, dict):
        return str(node)
    kind, content = node.get("t"), node.get("c")
    if kind == "Str":
        return content
    if kind in ("Space", "SoftBreak", "LineBreak"):
        return " "
    if kind == "MetaString":
        return content
    return inline_text(content) if content is not None else ""


def pandoc_metadata(rtf):
    """pandoc's metadata of the document: key -> text."""
    doc = json.loads(run(["pandoc", "-f", "rtf", "-t", "json", "-s", rtf]).decode("utf-8"))
    return {key: normal(inline_text(value)) for key, value in doc.get("meta", {}).items()}


def cell(shown, want, anywhere):
    """"yes", "no" or "differs": what the reader shows for a property whose
    text is `want`, `shown` being the text at its place (None for none)
    and `anywhere` everything that the reader shows."""
    want = normal(want)
    if shown is not None and normal(shown) == want:
        return "yes"
    if shown is None or shown == "":
        return "yes" if want in anywhere else "no"
    return "differs"


def check_doc(checks, path, record):
    """That the properties tables of docs/readers.md are EXPECTED, cell by cell."""
    # The page's element tables have the same heads: only the columns of
    # these readers are the properties'.
    tables = doc_tables(path, lambda head: head if head in FORMATS.values() else None, READERS)
    check_doc_tables(checks, path, tables, EXPECTED, ROWS, record, "properties", "properties.py", every_column=False)


def check(checks, office, build, root, work, record=False):
    """Measures every cell with the host in BUILD, WORK made anew, prints
    the table, and makes one check of it: that it is EXPECTED (with
    `record`, the table is only printed); and one of docs/readers.md in ROOT."""
    check_doc(checks, os.path.join(root, "docs", "readers.md"), record)
    started = time.monotonic()
    host = os.path.join(build, "vandrix_properties")
    table = values(host)
    measured, notes = {}, []
    for number, form in FORMATS.items():
        d = os.path.join(work, form)
        os.makedirs(d)
        documents = {}
        for kind, (how, encoding, old) in KINDS.items():
            rtf = os.path.join(d, re.sub(r"\W+", "-", kind).strip("-") + ".rtf")
            if old:
                with open(rtf, "w", encoding="ascii", newline="") as f:
                    f.write(OLD[old])
            run([host, how, str(number), str(encoding), rtf])
            documents[kind] = rtf
        rtfs = list(documents.values())
        out = os.path.join(d, "LibreOffice")
        os.makedirs(out)
        pdfs = dict(zip(rtfs, office.convert(rtfs, "pdf", out)))
        for reader in READERS:
            cells = measured[(form, reader)] = {}
            for kind, (how, encoding, old) in KINDS.items():
                rtf = documents[kind]
                if reader == "LibreOffice":
                    keys, anywhere = pdf_metadata(pdfs[rtf])
                    at = lambda field: keys.get(PDF_KEYS[field]) if field in PDF_KEYS else None
                else:
                    meta = pandoc_metadata(rtf)
                    anywhere = normal(" ".join(meta.values()))
                    at = lambda field: meta.get(PANDOC_KEYS.get(field, field))
                for field in FIELDS:
                    want = OLD_PROPERTIES[field] if old == "with" else table[field][encoding]
                    got = cell(at(field), want, anywhere)
                    if old == "with" and normal(table[field][encoding]) in anywhere:
                        got = "differs"  # the host's properties went in as well
                    cells[(kind, field)] = got
                    if got != "yes":
                        notes.append(f"{form} {reader}: {kind}: {field}: {got}: shows {at(field)!r}, "
                                     f"the document {want!r}")

    differences = print_measured(measured, EXPECTED, FORMATS.values(), READERS, ROWS, lambda form: form + ":",
                                 dict.fromkeys(READERS, 13))
    for note in notes:
        print(note)
    print(f"properties checks took {time.monotonic() - started:.1f} s")
    end_table(checks, "the properties table", len(ROWS) * len(EXPECTED), differences, record, "docs/readers.md says")


if __name__ == "__main__":
    # The table check alone, with no reader: properties.py DOC checks that
    # the properties tables of DOC (docs/readers.md) are EXPECTED.
    import sys
    alone = Checks()
    check_doc(alone, sys.argv[1], False)
    sys.exit(1 if alone.failed else 0)
