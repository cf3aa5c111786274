#!/usr/bin/env python3
"""Runs `diadim --check-table` as a user would: every shipped table and the
example are clean, a faulty table gives its problem lines and exit status 1,
and a missing name or file is reported like any failure.

    python3 tests/iso286/check_tables.py --binary build/debug/diadim [--tables DIR]
"""

import argparse
import glob
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

FAULTY_TABLE = (b"class/size/upper/lower\r\n"
                b"t6/24/no value up to 24 mm\r\n"
                b"t6/24/+0.054/+0.041\r\n"
                b"6j/30/ /\x81\x7d0.0065\r\n"
                b"6j/50/ /0.008\r\n"
                # A limit of exactly 0 is reached by D = 0: no problem.
                b"r6/0/+0.034/+0.023\r\n")
FAULTY_REPORT = (b'row 3 "t6/24/+0.054/+0.041": no diameter reaches it: row 2 of the same key has'
                 b' the size limit "24"\n'
                 b'row 5 "6j/50/ /0.008": lower deviation "0.008" is not a number with a sign\n')

UTF8_REPORT = (b'row 3 "t6/24/+0.054/+0.041": no diameter reaches it: row 2 of the same key has'
               b' the size limit "24"\n'
               b'row 4 "6j/30/ /\\x81}0.0065": lower deviation "\\x81}0.0065" is not a number'
               b' with a sign\n'
               b'row 5 "6j/50/ /0.008": lower deviation "0.008" is not a number with a sign\n'
               b"bytes shown as \\xNN are not characters of this system's code page: check a table"
               b" in the code page of the host's runs (code page 932: on Linux under the locale"
               b" ja_JP.WINDOWS-31J)\n")
HEADLESS_REPORT = (b'row 1 "H7/30/+0.021/0": has the shape of a row, but the first line is the'
                   b' heading and is never a candidate: no run takes it\n')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--tables", default=os.path.join(HERE, "..", "..", "tables"))
    arguments = parser.parse_args()
    env = dict(os.environ, LC_ALL="ja_JP.WINDOWS-31J")
    failures = []

    def check(name, argument, status, stdout=None, stderr_start=None, locale=None):
        run_env = dict(env, LC_ALL=locale) if locale else env
        result = subprocess.run([arguments.binary, "--check-table"] + argument, env=run_env,
                                capture_output=True, timeout=60)
        if result.returncode != status:
            failures.append(f"{name}: exit status {result.returncode}, expected {status}")
        if stdout is not None and result.stdout != stdout:
            failures.append(f"{name}: printed {result.stdout!r}, expected {stdout!r}")
        if stderr_start is not None and not result.stderr.startswith(stderr_start):
            failures.append(f"{name}: reported {result.stderr!r}")

    tables = sorted(glob.glob(os.path.join(arguments.tables, "iso286-grade*.tbl")))
    if len(tables) != 9:
        failures.append(f"expected the tables of 9 grades, found {len(tables)}")
    for table in tables + [os.path.join(HERE, "..", "..", "examples", "tolerance.tbl")]:
        check(os.path.basename(table), [table], 0, b"no problem found\n")
    with tempfile.TemporaryDirectory(prefix="diadim-check-") as scratch:
        faulty = os.path.join(scratch, "faulty table.tbl")
        with open(faulty, "wb") as f:
            f.write(FAULTY_TABLE)
        check("faulty table", [faulty], 1, FAULTY_REPORT)
        # A Windows command line keeps the quotes around a name with blanks:
        # one enclosing pair is dropped, and only one.
        check("quoted name", ['"' + faulty + '"'], 1, FAULTY_REPORT)
        check("name in two pairs of quotes", ['""' + faulty + '""'], 4, b"",
              b"diadim: file error: ")
        # The same table where the code page is UTF-8: the plus-minus sign of
        # code page 932 is no character there and is shown escaped, with a
        # word on why; the run's verdicts follow that code page's reading.
        check("code page 932 table under UTF-8", [faulty], 1, UTF8_REPORT, locale="C.UTF-8")
        headless = os.path.join(scratch, "headless.tbl")
        with open(headless, "wb") as f:
            f.write(b"H7/30/+0.021/0\r\nH7/50/+0.025/0\r\n")
        check("first line a row", [headless], 1, HEADLESS_REPORT)
        check("missing file", [os.path.join(scratch, "none.tbl")], 4, b"",
              b"diadim: file error: ")
    check("no file name", [], 3, b"", b"diadim: invalid argument: ")

    for failure in failures:
        print("FAIL " + failure)
    print(f"check-table: {len(tables)} shipped tables, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
