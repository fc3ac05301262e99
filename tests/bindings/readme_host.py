#!/usr/bin/env python3
"""Fails unless tests/bindings/hello.c, the host whose document the bindings'
examples must write, is the README's host (section "A host") to the byte."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
readme = (ROOT / "README.md").read_text()
block = re.search(r"^## A host\n\n```c\n(.*?)```\n", readme, re.M | re.S)
host = (ROOT / "tests" / "bindings" / "hello.c").read_text()
if not block:
    sys.exit("README.md: no C block under \"## A host\"")
if not host.endswith("\n" + block.group(1)):
    sys.exit("tests/bindings/hello.c does not end with the README's host (section \"A host\")")
print("tests/bindings/hello.c is the README's host")
