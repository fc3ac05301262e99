#!/usr/bin/env python3
"""Builds and installs the Python package as a user would, and runs it.

    python_package.py WORK-DIR LIBRARY

In WORK-DIR: a wheel that carries LIBRARY (python3 -m build --wheel
--no-isolation, with the library copied beside the package), installed
with pip into a fresh venv, runs every shared scenario with no
VANDRIX_LIBRARY and no LD_LIBRARY_PATH, and must say that it loaded its own
copy; the package installed from its sources (pip install, no library
inside) must load the one that VANDRIX_LIBRARY names. No package index is
used.
"""
import glob
import os
import pathlib
import shutil
import subprocess
import sys
import zipfile

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
PACKAGE = ROOT / "bindings" / "python"
PYTHON = sys.executable


def run(command, **options):
    done = subprocess.run([str(c) for c in command], capture_output=True, text=True, **options)
    if done.returncode != 0:
        sys.exit(f"FAILED: {' '.join(map(str, command))}\n{done.stdout}{done.stderr}")
    return done.stdout


def fresh_copy(target):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(PACKAGE, target, ignore=shutil.ignore_patterns("__pycache__", "build", "*.egg-info", "dist"))


def venv(target, *options):
    shutil.rmtree(target, ignore_errors=True)
    run([PYTHON, "-m", "venv", *options, target])
    return target / "bin" / "python"


def main(argv):
    work = pathlib.Path(argv[1]).resolve()
    library = pathlib.Path(argv[2]).resolve()
    plain = {k: v for k, v in os.environ.items() if k not in ("VANDRIX_LIBRARY", "LD_LIBRARY_PATH", "PYTHONPATH")}

    # The wheel, with the library inside.
    shutil.rmtree(work / "dist", ignore_errors=True)
    source = work / "wheel-source"
    fresh_copy(source)
    shutil.copy(library, source / "vandrix" / "libvandrix.so.1")
    run([PYTHON, "-m", "build", "--wheel", "--no-isolation", "--outdir", work / "dist", source], env=plain)
    wheels = glob.glob(str(work / "dist" / "vandrix-*-py3-none-*.whl"))
    if len(wheels) != 1:
        sys.exit(f"FAILED: expected one platform wheel, found {os.listdir(work / 'dist')}")
    if "vandrix/libvandrix.so.1" not in zipfile.ZipFile(wheels[0]).namelist():
        sys.exit(f"FAILED: {wheels[0]} does not carry the library")
    python = venv(work / "venv-wheel")
    run([python, "-m", "pip", "install", "--no-index", "--quiet", wheels[0]], env=plain)
    said = run([python, "-c", "import vandrix; print(vandrix.library_source, vandrix.library_path)"],
               env=plain, cwd=work).split()
    if said[0] != "package" or not said[1].startswith(str(work / "venv-wheel")):
        sys.exit(f"FAILED: the wheel's package loaded {said}, not its own library")
    print(f"{os.path.basename(wheels[0])}: loads {said[1]}")
    scenarios = subprocess.run([PYTHON, ROOT / "tests" / "bindings" / "run_scenarios.py", work / "scenarios",
                                python, ROOT / "tests" / "bindings" / "runner.py"], env=plain)
    if scenarios.returncode != 0:
        return 1

    # pip install from the sources: the package alone, the library named.
    source = work / "plain-source"
    fresh_copy(source)
    python = venv(work / "venv-source", "--system-site-packages")
    run([python, "-m", "pip", "install", "--no-index", "--no-build-isolation", "--quiet", source], env=plain)
    named = dict(plain, VANDRIX_LIBRARY=str(library))
    said = run([python, "-c", "import vandrix; print(vandrix.library_source, vandrix.library_path, vandrix.__file__)"],
               env=named, cwd=work).split()
    if said[:2] != ["environment", str(library)] or not said[2].startswith(str(work / "venv-source")):
        sys.exit(f"FAILED: the installed sources loaded {said}")
    print(f"pip install {PACKAGE.relative_to(ROOT)}: loads {said[1]} through VANDRIX_LIBRARY")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
