#!/usr/bin/env python3
"""Shows word processors and other readers what vandrix writes, and what vandrix makes of LibreOffice's own documents.

    check.py --build BUILD --work WORK --node-modules NODE_MODULES [--record]

BUILD holds the built library, `report` and the hosts
`tests/vandrix_every_item`, `tests/vandrix_placed_elements`,
`vandrix_languages` and `vandrix_properties`; WORK is made anew;
NODE_MODULES holds rtf.js (package.json beside this file names it). Five
sets of checks, each printed
as it runs (readers.py holds what they share):

- written.py: the classic format's documents, the demo's among them, and
  documents of other writers that vandrix added to, as LibreOffice shows
  them (in WORK/documents);
- elements.py: every element of both formats as LibreOffice, AbiWord,
  pandoc, unrtf, rtf.js and Calligra Words show it, printed as the tables
  that docs/readers.md quotes and checked against them (in WORK/elements);
- new_page.py: Open with NewPage on letters whose last page has room, is
  full in either reader, or ends in a paragraph that never ends, alone or
  before a footnote: exactly one page more in LibreOffice and AbiWord, every
  old line at a height of its own (in WORK/new_page);
- languages.py: strings in a dozen scripts that a host writes in UTF-8
  mode, in new and opened documents of both formats, as LibreOffice and
  AbiWord show them, printed as a table and checked against the one it
  holds (in WORK/languages; BUILD/vandrix_languages is its host);
- runs.py: a text box's runs (bold, italic, underline, size, colour, font)
  and a link in it, in new and opened documents of both formats, as
  LibreOffice's ODT, AbiWord's PDF and HTML and pandoc's HTML carry them,
  printed as a table and checked against the one it holds and that of
  docs/runs-and-links.md (in WORK/runs; BUILD/tests/vandrix_runs is its
  host).
- properties.py: the eight properties that a host gives new and opened
  documents of both formats, as LibreOffice's PDF metadata and pandoc's
  show them, printed as the tables that docs/readers.md quotes and checked
  against them (in WORK/properties; BUILD/vandrix_properties is its host).

--record prints the tables and checks nothing of them. Every conversion by
LibreOffice uses one profile of its own, in WORK, and every reader the
fontconfig file of readers.py.
"""

import argparse
import os
import shutil
import sys
import time

import elements
import languages
import new_page
import runs
import properties
import written
from readers import Checks, Failure, Office, use_fonts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--node-modules", required=True)
    parser.add_argument("--record", action="store_true")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    build, work = os.path.abspath(args.build), os.path.abspath(args.work)
    node_modules = os.path.abspath(args.node_modules)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.environ.setdefault("HOME", work)
    use_fonts(work)
    started = time.monotonic()
    office, checks = Office(work), Checks()

    parts = [
        ("the written documents", lambda d: written.check(checks, office, build, root, d), "documents"),
        ("the element table", lambda d: elements.check(checks, office, build, root, d, node_modules, args.record), "elements"),
        ("the new pages", lambda d: new_page.check(checks, office, build, d), "new_page"),
        ("the language table", lambda d: languages.check(checks, office, build, d, args.record), "languages"),
        ("the runs table", lambda d: runs.check(checks, office, build, root, d, args.record), "runs"),
        ("the properties table", lambda d: properties.check(checks, office, build, root, d, args.record), "properties"),
    ]
    for what, part, folder in parts:
        d = os.path.join(work, folder)
        os.makedirs(d)
        try:
            part(d)
        except Failure as e:
            checks.case(f"the checks of {what} could run", [str(e)])

    print(f"readers: the checks took {time.monotonic() - started:.1f} s")
    print(f"readers: {checks.passed} passed, {len(checks.failed)} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
