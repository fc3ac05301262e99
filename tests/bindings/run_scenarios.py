#!/usr/bin/env python3
"""Runs every shared scenario of tests/scenarios/scenarios.txt through one runner.

    run_scenarios.py WORK-DIR RUNNER [ARGUMENT...]

Each scenario runs as its own child process, `RUNNER ARGUMENT... SCRIPT
NAME`, in the fresh directory WORK-DIR/NAME; the runner makes the
scenario's calls and checks their results. Then this checks what is left:
the exit code (0, or the scenario's fatal code), what the child wrote on
standard error (nothing, or the library's one line), the document, byte for
byte against tests/expected/NAME.rtf, and that no scratch file of a save
remains. It ends with "N passed, N failed".
"""
import pathlib
import re
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
SCRIPT = ROOT / "tests" / "scenarios" / "scenarios.txt"
EXPECTED = ROOT / "tests" / "expected"


def scenarios():
    """(name, document, exit code) of each scenario, in the file's order."""
    found = []
    for line in SCRIPT.read_text(encoding="latin-1").splitlines():
        if line.startswith("scenario "):
            _, name, document, code = line.split()
            found.append((name, document, int(code)))
    return found


def check(work, runner, name, document, code):
    directory = work / name
    shutil.rmtree(directory, ignore_errors=True)
    directory.mkdir(parents=True)
    try:
        done = subprocess.run(runner + [str(SCRIPT), name], cwd=directory, capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        return "did not end within 120 s"
    problems = []
    if done.returncode != code:
        problems.append(f"exit code {done.returncode}, expected {code}; output {done.stdout!r}")
    if code == 0:
        if done.stderr:
            problems.append(f"standard error {done.stderr!r}")
    elif not re.fullmatch(rb"Error: Runtime error +%d at [0-9A-F]{8}\n" % code, done.stderr):
        problems.append(f"standard error {done.stderr!r}, not the library's line for error {code}")
    written = directory / document
    expected = (EXPECTED / f"{name}.rtf").read_bytes()
    if not written.is_file():
        problems.append(f"no {document}")
    elif written.read_bytes() != expected:
        problems.append(f"{document} differs from tests/expected/{name}.rtf "
                        f"({written.stat().st_size} bytes, expected {len(expected)})")
    scratch = sorted(p.name for p in directory.iterdir() if p.name.startswith(".vandrix-"))
    if scratch:
        problems.append(f"scratch files left: {' '.join(scratch)}")
    return "; ".join(problems)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    work = pathlib.Path(argv[1]).resolve()
    runner = argv[2:]
    passed = failed = 0
    for name, document, code in scenarios():
        problem = check(work, runner, name, document, code)
        if problem:
            failed += 1
            print(f"FAILED {name}: {problem}")
        else:
            passed += 1
            print(f"ok {name}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
