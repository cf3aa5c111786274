#!/usr/bin/env python3
"""The parameters' names have one home, the table kParameterNames of
src/input/parameter_names.h: the code name that the report line gives and the
Japanese name that the message box gives. A drafter who reads
「パラメータ 5「寸法補助線のすき間」」 in the box finds the same words in
README.ja.md's table of parameters, and the glossary lists them too. This check
fails when either page names a parameter otherwise than the table.

    check_ja_vocabulary.py --source src/input/parameter_names.h \\
        --readme README.ja.md --glossary docs/ja-glossary.md
"""
import argparse
import re
import sys


def table_names(source):
    """(code, japanese) by position, from the C++ table."""
    text = open(source, encoding="utf-8").read()
    block = re.search(r"kParameterNames\[\]\s*=\s*\{(.*?)\n\};", text, re.S)
    if block is None:
        sys.exit(f"{source}: no kParameterNames")
    names = re.findall(r'\{"([^"]*)",\s*"([^"]*)"\}', block.group(1))
    # A code name in parentheses stands for a position the code has no field for.
    return [("" if code.startswith("(") else code, japanese) for code, japanese in names]


def page_names(page, heading, code_column, japanese_column):
    """(code, japanese) by position, from the Markdown table under `heading`."""
    names = {}
    in_table = False
    for line in open(page, encoding="utf-8"):
        if line.startswith(heading):
            in_table = True
            continue
        if in_table:
            if not line.startswith("|"):
                break
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if cells[0].isdigit():
                code = cells[code_column].strip("`")
                names[int(cells[0])] = ("" if code.startswith("(") else code, cells[japanese_column])
    if not names:
        sys.exit(f"{page}: no table of parameters")
    return [names.get(position) for position in range(max(names) + 1)]


def compare(table, page, label):
    problems = []
    for position in range(max(len(table), len(page))):
        in_table = table[position] if position < len(table) else None
        in_page = page[position] if position < len(page) else None
        if in_table != in_page:
            problems.append(f"parameter {position}: the code's table says {in_table!r}, "
                            f"{label} {in_page!r}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="src/input/parameter_names.h")
    parser.add_argument("--readme", required=True, help="README.ja.md")
    parser.add_argument("--glossary", required=True, help="docs/ja-glossary.md")
    args = parser.parse_args()
    table = table_names(args.source)
    problems = compare(table, page_names(args.readme, "| 位置 | 名前 | コード上の名前", 2, 1),
                       "README.ja.md")
    problems += compare(table, page_names(args.glossary, "| 位置 | コード上の名前 | 日本語名", 1, 2),
                        "the glossary")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"README.ja.md and the glossary name all {len(table)} parameters as the code does")
    return 0


if __name__ == "__main__":
    sys.exit(main())
