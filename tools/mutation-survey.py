#!/usr/bin/env python3
"""Draws mutants of the program at random and runs the tests on each: how many they kill.

    tools/mutation-survey.py BUILD_DIR [--count 60] [--seed 19] [--list]

Every line of the program's own C++ (the folders below, web files aside, which the native
build does not compile) is a place for each change below that applies to it: a
comparison or a logic operator turned round, an arithmetic sign flipped, a number made
one larger, a call or assignment on a line of its own taken out. `--count` of all
those (file, line, change) candidates are drawn with Python's random.Random(seed), so the
same seed on the same sources draws the same mutants. Each is applied to the sources
BUILD_DIR was configured from, built, tested with ctest (the web page and package
tests left out), and put back. A mutant that does not compile is not counted.
Run it on a copy of the tree: it edits the sources while it runs.
"""
import argparse
import os
import random
import re
import subprocess
import sys

FOLDERS = ["core", "screen", "platform", "items", "flow", "data"]
CHANGES = [
    ("==", "!="), ("!=", "=="), ("<=", "<"), (">=", ">"), (" < ", " <= "), (" > ", " >= "),
    ("&&", "||"), ("||", "&&"), (" + ", " - "), (" - ", " + "), ("true", "false"),
    ("false", "true"),
]
NUMBER = re.compile(r"(?<![\w.])(\d+)(?![\w.])")
STATEMENT = re.compile(r"^\s+[A-Za-z_][\w:.\[\]>-]*(\(.*\)|\s*[-+*/|&]?=\s*.*);\s*$")


def candidates(root):
    found = []
    for folder in FOLDERS:
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith(".cpp") or name.startswith("web_"):
                continue
            rel = os.path.join(folder, name)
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
    parser.add_argument("--count", type=int, default=60)
    parser.add_argument("--seed", type=int, default=19)
    parser.add_argument("--list", action="store_true", help="only list the mutants drawn")
    args = parser.parse_args()
    cache = open(os.path.join(args.build, "CMakeCache.txt")).read()
    root = re.search(r"^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$", cache, re.M).group(1)
    pool = candidates(root)
    drawn = random.Random(args.seed).sample(pool, min(args.count, len(pool)))
    print(f"{len(pool)} candidates, {len(drawn)} drawn with seed {args.seed}", flush=True)
    tally = {"killed": 0, "survived": 0, "did not compile": 0}
    by_folder = {}
    for mutant in drawn:
        rel, number = mutant[0], mutant[1]
        original, what = apply(root, mutant)
        try:
            if args.list:
                outcome = "listed"
            elif subprocess.run(["cmake", "--build", args.build, "-j6"], capture_output=True).returncode:
                outcome = "did not compile"
            else:
                tests = subprocess.run(["ctest", "--test-dir", args.build, "-j6", "-LE", "web|package",
                                        "--stop-on-failure", "--timeout", "600"], capture_output=True)
                outcome = "killed" if tests.returncode else "survived"
        finally:
            restore(root, rel, number, original)
        if outcome in tally:
            tally[outcome] += 1
            folder = rel.split("/")[0]
            counts = by_folder.setdefault(folder, {"killed": 0, "survived": 0})
            if outcome != "did not compile":
                counts[outcome] += 1
        print(f"{outcome:16} {rel}:{number}: {what}", flush=True)
    if args.list:
        return 0
    subprocess.run(["cmake", "--build", args.build, "-j6"], capture_output=True)
    ran = tally["killed"] + tally["survived"]
    print(f"killed {tally['killed']} of {ran} that compiled"
          + (f" ({100 * tally['killed'] / ran:.0f} %)" if ran else "")
          + f"; {tally['did not compile']} did not compile")
    for folder, counts in sorted(by_folder.items()):
        total = counts["killed"] + counts["survived"]
        if total:
            print(f"  {folder}: {counts['killed']} of {total}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
