#!/usr/bin/env python3
"""Checks every binding's declarations against include/vandrix.h.

    check_bindings.py

Reads the header's declarations on its own (not through
scripts/make-bindings), then each binding's text, and fails, saying what,
unless every binding declares every export of the header, and nothing
else, with its arguments' names and types in order, its result type and the
calling convention it needs: the Python package's argtypes and restype, the
C# DllImports (StdCall, strings as byte[]), the Pascal unit's functions
(stdcall on Windows, cdecl elsewhere, PAnsiChar), and the VB module's
Declares in both branches, PtrSafe under VBA7 and not in the other. It
prints "N passed, N failed", one check an export and binding.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent

# What each C type of the header must be in each binding.
PYTHON = {"int32_t": "ctypes.c_int32", "uint16_t": "ctypes.c_uint16", "uint32_t": "ctypes.c_uint32",
          "const char *": "ctypes.c_char_p", "void": "None"}
CSHARP = {"int32_t": "int", "uint16_t": "ushort", "uint32_t": "uint", "const char *": "byte[]", "void": "void"}
PASCAL = {"int32_t": "Int32", "uint16_t": "UInt16", "uint32_t": "UInt32", "const char *": "PAnsiChar"}
VB = {"int32_t": "Long", "uint16_t": "Integer", "uint32_t": "Long", "const char *": "String"}


def header():
    """{name: (result, [(type, name)])} of every VANDRIX_API declaration."""
    text = re.sub(r"/\*.*?\*/", " ", (ROOT / "include" / "vandrix.h").read_text(), flags=re.S)
    exports = {}
    for result, name, arguments in re.findall(r"VANDRIX_API\s+([\w ]+?\*?)\s*VANDRIX_CALL\s+(\w+)\s*\(([^)]*)\)", text):
        parsed = []
        for argument in arguments.split(","):
            argument = " ".join(argument.replace("*", " * ").split())
            if argument == "void":
                continue
            *words, argument_name = argument.split()
            parsed.append((" ".join(words).replace(" *", " *"), argument_name))
        exports[name] = (result.strip(), parsed)
    count = len(re.findall(r"^VANDRIX_API\b", text, re.M))
    if count != len(exports):
        sys.exit(f"check_bindings: {count} VANDRIX_API declarations, {len(exports)} read")
    return exports


def python(exports):
    text = (ROOT / "bindings/python/vandrix/__init__.py").read_text()
    found = {}
    for name, argtypes in re.findall(r"^_dll\.(\w+)\.argtypes = \(([^)]*)\)$", text, re.M):
        restype = re.search(rf"^_dll\.{name}\.restype = (\S+)$", text, re.M)
        wrapper = re.search(rf"^def {name}\(([^)]*)\):$", text, re.M)
        found[name] = ([t.strip() for t in argtypes.split(",") if t.strip()], restype and restype.group(1),
                       wrapper and [a.strip() for a in wrapper.group(1).split(",") if a.strip()])
    problems = {}
    for name, (result, arguments) in exports.items():
        want = ([PYTHON[t] for t, _ in arguments], PYTHON[result], [n for _, n in arguments])
        if found.get(name) != want:
            problems[name] = f"{found.get(name)}, expected {want}"
    return problems, set(found) - set(exports)


def csharp(exports):
    text = (ROOT / "bindings/csharp/Vandrix.cs").read_text()
    found = {}
    pattern = (r'\[DllImport\(Library, EntryPoint = "(\w+)", CallingConvention = CallingConvention\.(\w+), '
               r'ExactSpelling = true\)\]\s*(?:public )?static extern (\S+) \w+\(([^)]*)\);')
    for entry, convention, result, arguments in re.findall(pattern, text):
        found[entry] = (convention, result, [tuple(a.split()) for a in arguments.split(",") if a.strip()])
    problems = {}
    for name, (result, arguments) in exports.items():
        want = ("StdCall", CSHARP[result], [(CSHARP[t], n) for t, n in arguments])
        if found.get(name) != want:
            problems[name] = f"{found.get(name)}, expected {want}"
        if not re.search(rf"public static (?:extern )?{CSHARP[result]} {name}\(", text):
            problems[name] = f"no public method {name}"
    return problems, set(found) - set(exports)


def pascal(exports):
    text = (ROOT / "bindings/pascal/vandrix.pas").read_text()
    found = {}
    pattern = (r"^(function|procedure) (\w+)(?:\(([^)]*)\))?(?:: (\w+))?;\n"
               r"  \{\$IFDEF MSWINDOWS\}stdcall;\{\$ELSE\}cdecl;\{\$ENDIF\} external VandrixLibrary name '(\w+)';$")
    for kind, name, arguments, result, entry in re.findall(pattern, text, re.M):
        parsed = [tuple(p.strip() for p in a.split(":")) for a in arguments.split(";") if a.strip()]
        found[entry] = (name, result if kind == "function" else None, parsed)
    problems = {}
    for name, (result, arguments) in exports.items():
        want = (name, PASCAL.get(result), [(n, PASCAL[t]) for t, n in arguments])
        if found.get(name) != want:
            problems[name] = f"{found.get(name)}, expected {want}"
    return problems, set(found) - set(exports)


def vb(exports):
    text = (ROOT / "bindings/vb/vandrix.bas").read_bytes().decode()
    if "\n" in text.replace("\r\n", ""):
        return {"": "lines do not all end in CR LF, as VB reads them"}, set()
    branches = re.fullmatch(r".*\r\n#If VBA7 Then\r\n(.*)\r\n#Else\r\n(.*)\r\n#End If\r\n", text, re.S)
    if not branches:
        return {"": "no #If VBA7 Then ... #Else ... #End If"}, set()
    problems, extra = {}, set()
    for safe, branch in ((True, branches.group(1)), (False, branches.group(2))):
        found = {}
        pattern = (r'^    Public Declare (PtrSafe )?(Function|Sub) (\w+) Lib "vandrix\.dll"(?: Alias "(\w+)")? '
                   r'\(([^)]*)\)(?: As (\w+))?$')
        lines = branch.split("\r\n")
        for line in lines:
            declared = re.fullmatch(pattern, line)
            if not declared:
                problems["VBA7" if safe else "VB6"] = f"not a Declare of the form expected: {line}"
                continue
            ptr_safe, kind, name, alias, arguments, result = declared.groups()
            parsed = [tuple(a.split()[1::2]) if re.fullmatch(r"ByVal \w+ As \w+", a.strip()) else a
                      for a in (a.strip() for a in arguments.split(",")) if a]
            found[alias or name] = (bool(ptr_safe), kind, name, parsed, result)
        for name, (result, arguments) in exports.items():
            # Open is a statement of VB's own: its export takes another name.
            vb_name = "VandrixOpen" if name == "Open" else name
            want = (safe, "Sub" if result == "void" else "Function", vb_name, [(n, VB[t]) for t, n in arguments],
                    VB.get(result))
            if found.get(name) != want:
                problems[name] = f"{'VBA7' if safe else 'VB6'}: {found.get(name)}, expected {want}"
        extra |= set(found) - set(exports)
    return problems, extra


def main():
    exports = header()
    passed = failed = 0
    for binding, check in (("python", python), ("csharp", csharp), ("pascal", pascal), ("vb", vb)):
        problems, extra = check(exports)
        for name in exports:
            if name in problems:
                failed += 1
                print(f"FAILED {binding} {name}: {problems[name]}")
            else:
                passed += 1
        for name, problem in problems.items():
            if name not in exports:
                failed += 1
                print(f"FAILED {binding} {name}: {problem}")
        for name in sorted(extra):
            failed += 1
            print(f"FAILED {binding} {name}: declared, but not in the header")
    print(f"{len(exports)} exports; {passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
