#!/usr/bin/env python3
"""Runs one shared scenario through the Python binding.

    runner.py SCRIPT NAME

Makes the calls of scenario NAME of SCRIPT (tests/scenarios/scenarios.txt,
whose head says the format) in the current directory, through the package
vandrix, strings as bytes. Exits 1, saying which, when a result is not the
expected one or when a fatal scenario runs to its end.
"""
import re
import sys

import vandrix

TOKEN = re.compile(rb'\s*("(?:[^"\\]|\\.)*"|\S+)')
ESCAPE = re.compile(rb'\\(x[0-9a-fA-F]{2}|.)')
SIMPLE = {b"\\": b"\\", b'"': b'"', b"r": b"\r", b"n": b"\n"}


def value(token):
    if token == b"null":
        return None
    if token.startswith(b'"'):
        return ESCAPE.sub(lambda m: bytes([int(m[1][1:], 16)]) if m[1][:1] == b"x" else SIMPLE[m[1]], token[1:-1])
    return int(token)


def scenario_lines(lines, name):
    """The lines of scenario NAME, each `calls` replaced by those it names."""
    start = next(i for i, line in enumerate(lines) if line.split()[:2] == [b"scenario", name.encode()])
    body = []
    for line in lines[start + 1:]:
        if line.startswith(b"scenario "):
            break
        if line.startswith(b"calls "):
            body += scenario_lines(lines, line.split()[1].decode())
        elif line.strip() and not line.startswith(b"#"):
            body.append(line)
    return body


def main(script, name):
    lines = open(script, "rb").read().splitlines()
    head = next(line for line in lines if line.split()[:2] == [b"scenario", name.encode()])
    for line in scenario_lines(lines, name):
        tokens = TOKEN.findall(line)
        if tokens[0] == b"file":
            with open(value(tokens[1]), "wb") as f:
                f.write(value(tokens[2]))
            continue
        expected = None
        if len(tokens) > 2 and tokens[-2] == b"=":
            expected = int(tokens[-1])
            tokens = tokens[:-2]
        result = getattr(vandrix, tokens[0].decode())(*map(value, tokens[1:]))
        if expected is not None and result != expected:
            print(f"failed: {line.decode('latin-1')} returned {result}")
            return 1
    if int(head.split()[3]) != 0:
        print("failed: the scenario ran to its end")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
