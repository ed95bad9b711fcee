#!/usr/bin/env python3
"""Draws mutants of the program at random and runs the tests on each: how many they kill.

    tools/mutation-survey.py BUILD_DIR [--folders F ...] [--count 60] [--seed 19]
                             [--jobs 4] [--minutes M] [--list]

Every line of the program's own C++ in the folders named (by default all of the
program's: the table tool and every platform layer included), in the files BUILD_DIR
itself compiles (read from its build.ninja, so a native build never counts the Windows
or the web layer's files and a Windows build never the Unix layer's), is a place for each
change below that applies to it: a comparison or a logic operator turned round, an
arithmetic sign flipped, a number made one larger, a call or assignment on a line of its
own taken out. `--count` of all those (file, line, change) candidates are drawn with
Python's random.Random(seed), so the same seed on the same sources draws the same mutants.
Each is applied to the sources BUILD_DIR was configured from, built, tested with ctest
(the web page and package tests left out, and any test that fails before a mutant is
applied, named) and put back. A mutant that does not compile
is not counted. The Windows build (cmake --preset windows) runs its tests under wine, so

    tools/mutation-survey.py build/windows --folders platform/windows

surveys the Windows layer with the Windows tests. `--minutes` stops drawing new mutants
once that long has gone, and reports what ran. Run it on a copy of the tree: it edits the
sources while it runs.
"""
import argparse
import os
import random
import re
import subprocess
import sys
import time

FOLDERS = ["core", "data", "screen", "items", "flow", "cli", "app", "tablefile", "tabletool", "platform"]
CHANGES = [
    ("==", "!="), ("!=", "=="), ("<=", "<"), (">=", ">"), (" < ", " <= "), (" > ", " >= "),
    ("&&", "||"), ("||", "&&"), (" + ", " - "), (" - ", " + "), ("true", "false"),
    ("false", "true"),
]
NUMBER = re.compile(r"(?<![\w.])(\d+)(?![\w.])")
STATEMENT = re.compile(r"^\s+[A-Za-z_][\w:.\[\]>-]*(\(.*\)|\s*[-+*/|&]?=\s*.*);\s*$")
# A source the build compiles, as Ninja names it: "build OBJECT: CXX_COMPILER__... SOURCE".
COMPILED = re.compile(r"^build [^:]+: CXX_COMPILER__\S+ (\S+\.cpp)", re.M)


def compiled_sources(build, root):
    """The program's sources below `root` that the build in `build` compiles, relative."""
    with open(os.path.join(build, "build.ninja"), encoding="utf-8") as f:
        sources = COMPILED.findall(f.read())
    prefix = os.path.realpath(root) + os.sep
    found = set()
    for source in sources:
        path = os.path.realpath(source if os.path.isabs(source) else os.path.join(build, source))
        if path.startswith(prefix):
            found.add(path[len(prefix):])
    return found


def folder_of(rel):
    """Where a mutant is counted: the top folder, or the platform layer's own folder."""
    parts = rel.split("/")
    return "/".join(parts[:2]) if parts[0] == "platform" and len(parts) > 2 else parts[0]


def candidates(root, folders, compiled):
    found = []
    for rel in sorted(compiled):
        if not any(rel == f or rel.startswith(f.rstrip("/") + "/") for f in folders):
            continue
        with open(os.path.join(root, rel), encoding="latin-1") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            code = line.split("//")[0]
            if not code.strip() or code.lstrip().startswith(("#", "*")) or '"' in code:
                continue
            for old, new in CHANGES:
                if old in code:
                    found.append((rel, number, "replace", old, new))
            if NUMBER.search(code):
                found.append((rel, number, "number", None, None))
            if STATEMENT.match(code) and not code.lstrip().startswith(("return", "case")):
                found.append((rel, number, "delete", None, None))
    return found


def apply(root, mutant):
    rel, number, kind, old, new = mutant
    path = os.path.join(root, rel)
    with open(path, encoding="latin-1") as f:
        lines = f.readlines()
    original = lines[number - 1]
    if kind == "replace":
        changed = original.replace(old, new, 1)
        what = f"{old.strip()} -> {new.strip()}"
    elif kind == "number":
        match = NUMBER.search(original)
        changed = original[:match.start()] + str(int(match.group(1)) + 1) + original[match.end():]
        what = f"{match.group(1)} -> {int(match.group(1)) + 1}"
    else:
        changed = "\n"
        what = "statement removed"
    lines[number - 1] = changed
    with open(path, "w", encoding="latin-1") as f:
        f.writelines(lines)
    return original, what


def restore(root, rel, number, original):
    path = os.path.join(root, rel)
    with open(path, encoding="latin-1") as f:
        lines = f.readlines()
    lines[number - 1] = original
    with open(path, "w", encoding="latin-1") as f:
        f.writelines(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--folders", nargs="+", default=FOLDERS,
                        help="folders or files of the program to draw from (default: all of them)")
    parser.add_argument("--count", type=int, default=60)
    parser.add_argument("--seed", type=int, default=19)
    parser.add_argument("--jobs", type=int, default=4, help="parallel jobs of the build and of ctest")
    parser.add_argument("--minutes", type=float, default=0, help="draw no new mutant after this long (0: no limit)")
    parser.add_argument("--list", action="store_true", help="only list the mutants drawn")
    args = parser.parse_args()
    cache = open(os.path.join(args.build, "CMakeCache.txt")).read()
    root = re.search(r"^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$", cache, re.M).group(1)
    compiled = compiled_sources(args.build, root)
    pool = candidates(root, args.folders, compiled)
    drawn = random.Random(args.seed).sample(pool, min(args.count, len(pool)))
    print(f"{len(pool)} candidates in {len({c[0] for c in pool})} files {args.build} compiles, "
          f"{len(drawn)} drawn with seed {args.seed}", flush=True)
    # As the test presets run them: no table folder or data folder from the shell.
    environment = dict(os.environ, XDG_DATA_HOME="/nonexistent/magicitems-tests",
                       XDG_DATA_DIRS="/nonexistent/magicitems-tests")
    environment.pop("MAGICITEMS_TABLES", None)
    jobs = f"-j{args.jobs}"
    started = time.monotonic()
    test_command = ["ctest", "--test-dir", args.build, jobs, "-LE", "web|package", "--timeout", "600"]
    if not args.list:
        # A test that fails with no mutant in the sources kills nothing: it is left out,
        # and named, rather than counted as a kill of every mutant.
        if subprocess.run(["cmake", "--build", args.build, jobs], capture_output=True).returncode:
            print("the sources as they are do not build", flush=True)
            return 1
        baseline = subprocess.run(test_command, capture_output=True, text=True, env=environment)
        failing = re.findall(r"^\s*\d+ - (\S+) \(", baseline.stdout, re.M)
        if failing:
            print("left out, failing with no mutant: " + ", ".join(failing), flush=True)
            test_command += ["-E", "^(" + "|".join(re.escape(name) for name in failing) + ")$"]
    tally = {"killed": 0, "survived": 0, "did not compile": 0}
    by_folder = {}
    survivors = []
    for mutant in drawn:
        if args.minutes and time.monotonic() - started > args.minutes * 60:
            print(f"stopped after {args.minutes:g} minutes", flush=True)
            break
        rel, number = mutant[0], mutant[1]
        original, what = apply(root, mutant)
        try:
            if args.list:
                outcome = "listed"
            elif subprocess.run(["cmake", "--build", args.build, jobs], capture_output=True).returncode:
                outcome = "did not compile"
            else:
                tests = subprocess.run(test_command + ["--stop-on-failure"], capture_output=True, env=environment)
                outcome = "killed" if tests.returncode else "survived"
        finally:
            restore(root, rel, number, original)
        if outcome in tally:
            tally[outcome] += 1
            counts = by_folder.setdefault(folder_of(rel), {"killed": 0, "survived": 0})
            if outcome != "did not compile":
                counts[outcome] += 1
            if outcome == "survived":
                survivors.append(f"{rel}:{number}: {what}: {original.strip()}")
        print(f"{outcome:16} {rel}:{number}: {what}", flush=True)
    if args.list:
        return 0
    subprocess.run(["cmake", "--build", args.build, jobs], capture_output=True)
    ran = tally["killed"] + tally["survived"]
    print(f"killed {tally['killed']} of {ran} that compiled"
          + (f" ({100 * tally['killed'] / ran:.0f} %)" if ran else "")
          + f"; {tally['did not compile']} did not compile; {time.monotonic() - started:.0f} s")
    for folder, counts in sorted(by_folder.items()):
        total = counts["killed"] + counts["survived"]
        if total:
            print(f"  {folder}: {counts['killed']} of {total}")
    if survivors:
        print("survivors:")
        for line in survivors:
            print(f"  {line}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
