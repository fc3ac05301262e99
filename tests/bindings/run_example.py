#!/usr/bin/env python3
"""Runs a binding's hello example beside the C host of the README and
compares the two documents.

    run_example.py WORK-DIR REFERENCE EXAMPLE [ARGUMENT...]

REFERENCE (tests/bindings/hello.c, built) and the example each run in a
directory of their own under WORK-DIR, with bindings/logo.png copied in;
each must exit 0 and write hello.rtf, and the example's must equal the
reference's byte for byte.
"""
import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent


def run(directory, command):
    shutil.rmtree(directory, ignore_errors=True)
    directory.mkdir(parents=True)
    shutil.copy(ROOT / "bindings" / "logo.png", directory / "logo.png")
    done = subprocess.run(command, cwd=directory, capture_output=True, timeout=120)
    if done.returncode != 0 or done.stderr:
        sys.exit(f"{' '.join(command)}: exit code {done.returncode}, standard error {done.stderr!r}")
    document = directory / "hello.rtf"
    if not document.is_file():
        sys.exit(f"{' '.join(command)} wrote no hello.rtf")
    return document.read_bytes()


def main(argv):
    work = pathlib.Path(argv[1]).resolve()
    reference = run(work / "reference", [argv[2]])
    written = run(work / "example", argv[3:])
    if written != reference:
        print(f"FAILED: the example's hello.rtf ({len(written)} bytes) differs from the C host's ({len(reference)} bytes)")
        return 1
    if b"\\pngblip" not in reference:
        print("FAILED: the C host's hello.rtf holds no PNG picture")
        return 1
    print(f"the same {len(written)} bytes as the C host's")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
