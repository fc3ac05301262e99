#!/usr/bin/env python3
"""Fails unless every relative link of README.md and docs/*.md names a file
or folder of the tree, and every #anchor a heading of the file it points
into (headings made anchors as GitHub makes them: lower case, punctuation
dropped, blanks as '-', a repeated one numbered)."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
LINK = re.compile(r'\]\(([^)\s]+)\)|src="([^"]+)"')


def anchors(path):
    """The anchors of a markdown file's headings, outside fenced code."""
    seen, found, fenced = {}, set(), False
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced and re.match(r"#{1,6} ", line):
            slug = re.sub(r"[^\w\- ]", "", line.lstrip("#").strip().lower()).replace(" ", "-")
            n = seen.get(slug, 0)
            seen[slug] = n + 1
            found.add(slug if n == 0 else f"{slug}-{n}")
    return found


def links(path):
    """(line number, target) of each link outside fenced code."""
    fenced = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced:
            for m in LINK.finditer(line):
                yield number, m.group(1) or m.group(2)


problems, count = [], 0
for doc in [ROOT / "README.md", *sorted((ROOT / "docs").glob("*.md"))]:
    for number, target in links(doc):
        if re.match(r"[a-z]+:", target):
            continue
        count += 1
        name, _, anchor = target.partition("#")
        place = (doc.parent / name).resolve() if name else doc
        where = f"{doc.relative_to(ROOT)}:{number}: {target}"
        if not place.exists():
            problems.append(f"{where}: no such file")
        elif anchor and (place.suffix != ".md" or anchor not in anchors(place)):
            problems.append(f"{where}: no heading #{anchor} there")
for p in problems:
    print(p)
print(f"{count - len(problems)} of {count} links resolve")
sys.exit(1 if problems else 0)
