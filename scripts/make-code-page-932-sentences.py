#!/usr/bin/env python3
"""Writes src/base/code_page_932_sentences.inc: the code page 932 forms of
every character beyond ASCII in the program's own Japanese sentences that
go to standard output or standard error, as a table sorted by code point:
the string literals of src/report/explanation.cc (what --explain prints),
and of the message box's words (src/report/wording.cc, box_text.cc and the
parameter names), whose two sentences --explain prints under the report
line of a run that fails. Comments are not read. diadim has no general encoder into code page 932 (a run only ever
writes the forms of its full-width conversion), so the sentences it prints
take their characters from this table.

    scripts/make-code-page-932-sentences.py          # writes the table
    scripts/make-code-page-932-sentences.py --check  # fails when it is stale

The forms are those of Python's cp932 codec, which is Windows' code page 932.
A character that the code page cannot hold fails the script: write such a
sentence with another character.
"""
import argparse
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = ["src/report/explanation.cc", "src/report/wording.cc", "src/report/box_text.cc",
           "src/input/parameter_names.h"]
TABLE = "src/base/code_page_932_sentences.inc"


def string_literals(code):
    """The text of every string and character literal of C++ `code`, with
    its comments left out."""
    literals = []
    i = 0
    while i < len(code):
        if code.startswith("//", i):
            i = code.find("\n", i)
            i = len(code) if i < 0 else i
        elif code.startswith("/*", i):
            i = code.find("*/", i)
            i = len(code) if i < 0 else i + 2
        elif code[i] in "\"'":
            quote, start = code[i], i + 1
            i += 1
            while i < len(code) and code[i] != quote:
                i += 2 if code[i] == "\\" else 1
            literals.append(code[start:i])
            i += 1
        else:
            i += 1
    return literals


def table_text():
    characters = set()
    for source in SOURCES:
        with open(os.path.join(ROOT, source), encoding="utf-8") as f:
            for literal in string_literals(f.read()):
                characters.update(c for c in literal if ord(c) > 0x7F)
    lines = [
        "// Made by scripts/make-code-page-932-sentences.py from the Japanese",
        "// sentences of " + ", ".join(SOURCES) + ": each character beyond ASCII",
        "// and its code page 932 form, sorted by code point. Do not edit.",
    ]
    for c in sorted(characters):
        try:
            code = c.encode("cp932")
        except UnicodeEncodeError:
            sys.exit(f"make-code-page-932-sentences.py: U+{ord(c):04X} {c!r} has no form in code page 932")
        if len(code) != 2:
            sys.exit(f"make-code-page-932-sentences.py: U+{ord(c):04X} {c!r} is not a double-byte character")
        lines.append(f"{{0x{ord(c):04X}, 0x{code[0]:02X}{code[1]:02X}}},  // {c}")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail when the table is not current")
    args = parser.parse_args()
    text = table_text()
    path = os.path.join(ROOT, TABLE)
    if args.check:
        with open(path, encoding="utf-8") as f:
            if f.read() != text:
                print(f"{TABLE} is stale: run scripts/make-code-page-932-sentences.py", file=sys.stderr)
                return 1
        return 0
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
