#!/usr/bin/env python3
"""The message box names a parameter by the words of README.ja.md's table of
parameters: a drafter who reads 「パラメータ 5「寸法補助線のすき間」」 in the box
finds the same words in the manual. This check fails when the two lists of
names drift apart."""
import argparse
import re
import sys


def box_names(source):
    text = open(source, encoding="utf-8").read()
    block = re.search(r"kJapaneseParameterNames\[\]\s*=\s*\{(.*?)\};", text, re.S)
    if block is None:
        sys.exit(f"{source}: no kJapaneseParameterNames")
    return re.findall(r'"([^"]*)"', block.group(1))


def manual_names(readme):
    names = {}
    in_table = False
    for line in open(readme, encoding="utf-8"):
        if line.startswith("| 位置 | 名前 | コード上の名前"):
            in_table = True
            continue
        if in_table:
            if not line.startswith("|"):
                break
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if cells[0].isdigit():
                names[int(cells[0])] = cells[1]
    if not names:
        sys.exit(f"{readme}: no table of parameters")
    return [names.get(position) for position in range(max(names) + 1)]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True, help="src/base/failure_text.cc")
    parser.add_argument("--readme", required=True, help="README.ja.md")
    args = parser.parse_args()
    box = box_names(args.source)
    manual = manual_names(args.readme)
    problems = []
    for position in range(max(len(box), len(manual))):
        in_box = box[position] if position < len(box) else None
        in_manual = manual[position] if position < len(manual) else None
        if in_box != in_manual:
            problems.append(f"parameter {position}: the box says {in_box!r}, README.ja.md {in_manual!r}")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"the box and README.ja.md name all {len(box)} parameters alike")
    return 0


if __name__ == "__main__":
    sys.exit(main())
