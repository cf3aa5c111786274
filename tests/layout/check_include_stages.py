#!/usr/bin/env python3
"""Checks that no folder of src/ includes a header from a stage above it.

The folders follow the run: base/ and platform/ beneath everything, then
input/ (what the host hands over), compose/, output/, report/ (the words
of a failure for a person), and run/ (the sequence) on top. A folder may
include its own headers and those of the folders below it.

    check_include_stages.py --src src
"""

import argparse
import re
import sys
from pathlib import Path

STAGES = ["base", "platform", "input", "compose", "output", "report", "run"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.MULTILINE)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", type=Path, required=True)
    args = parser.parse_args()
    problems = []
    for path in sorted(args.src.glob("*/*")):
        if path.suffix not in (".h", ".cc") or path.name.endswith("_test.cc"):
            continue
        folder = path.parent.name
        if folder not in STAGES:
            problems.append(f"{path}: the folder {folder}/ is no stage of the run")
            continue
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if included not in STAGES:
                problems.append(f"{path}: includes from {included}/, which is no stage of the run")
            elif STAGES.index(included) > STAGES.index(folder):
                problems.append(f"{path}: includes from {included}/, a stage above {folder}/")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
