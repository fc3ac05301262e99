#!/usr/bin/env python3
"""The exports as include/vandrix.h declares them, read by scripts/make-bindings
(its --table), for the tests that need the list:

    exports.py scenarios tests/scenarios/scenarios.h
        fails unless the struct vandrix_api holds one member for each export
        (in any order), with the header's result and argument types;
    exports.py windows OUT.h
        writes VANDRIX_EXPORTS(X), one X(name, ordinal, slots, bytes,
        result_bits, named) for each ordinal, in the order of the ordinals,
        for the Windows hosts: `bytes` is what the arguments take on 32-bit
        Windows, `named` whether the DLL exports it by that name (a second
        ordinal has none, and the name NameOrdinalN of src/vandrix.def);
    exports.py count
        prints the number of ordinals.
"""
import importlib.machinery
import importlib.util
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent


def read():
    """The header's exports (make-bindings' Export rows), checked against src/vandrix.def."""
    loader = importlib.machinery.SourceFileLoader("make_bindings", str(ROOT / "scripts" / "make-bindings"))
    found = importlib.util.spec_from_loader("make_bindings", loader)
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    exports, _ = module.read_header()
    module.check_against_def(exports)
    return exports


def result_bits(result):
    return {"void": 0, "uint16_t": 16, "int32_t": 32, "uint32_t": 32}[result]


def scenarios(path):
    text = re.sub(r"/\*.*?\*/", " ", pathlib.Path(path).read_text(), flags=re.S)
    body = re.search(r"typedef struct vandrix_api \{(.*?)\} vandrix_api;", text, re.S)
    if not body:
        sys.exit(f"exports: no struct vandrix_api in {path}")
    members = [(" ".join(result.split()), name, [" ".join(a.replace("*", " *").split()) for a in args.split(",")])
               for result, name, args in
               re.findall(r"([\w ]+?)\s*\(\s*VANDRIX_CALL\s*\*\s*(\w+)\s*\)\s*\(([^)]*)\)\s*;", body.group(1))]
    wanted = [(e.result, e.name, [t for t, _ in e.arguments] or ["void"]) for e in read()]
    if sorted(members, key=lambda m: m[1]) != sorted(wanted, key=lambda w: w[1]):
        have = {m[1]: m for m in members}
        lines = [f"  {w[1]}: " + ("missing" if w[1] not in have else f"{have[w[1]]}, the header {w}")
                 for w in wanted if have.get(w[1]) != w]
        lines += [f"  {m[1]}: not an export" for m in members if m[1] not in {w[1] for w in wanted}]
        if not lines:
            lines = ["  a member is there twice"]
        sys.exit(f"exports: {path}'s vandrix_api is not the header's exports:\n" + "\n".join(lines))
    print(f"{path}: vandrix_api holds the {len(wanted)} exports of the header")


def rows():
    found = []
    for e in read():
        for i, ordinal in enumerate(e.ordinals):
            name = e.name if i == 0 else f"{e.name}Ordinal{ordinal}"
            slots = len(e.arguments)
            found.append((ordinal, f"X({name}, {ordinal}, {slots}, {4 * slots}, {result_bits(e.result)}, {int(i == 0)})"))
    return [row for _, row in sorted(found)]


def windows(out):
    text = ("/* Written by tests/support/exports.py from include/vandrix.h: every export\n"
            " * by ordinal, X(name, ordinal, slots, bytes, result_bits, named). */\n"
            "#ifndef VANDRIX_WINDOWS_EXPORT_TABLE_H\n#define VANDRIX_WINDOWS_EXPORT_TABLE_H\n\n"
            "#define VANDRIX_EXPORTS(X) \\\n  " + " \\\n  ".join(rows()) + "\n\n#endif\n")
    path = pathlib.Path(out)
    if not path.exists() or path.read_text() != text:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def main(argv):
    if len(argv) == 3 and argv[1] == "scenarios":
        scenarios(argv[2])
    elif len(argv) == 3 and argv[1] == "windows":
        windows(argv[2])
    elif len(argv) == 2 and argv[1] == "count":
        print(len(rows()))
    else:
        sys.exit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
