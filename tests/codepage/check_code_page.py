#!/usr/bin/env python3
"""Checks how diadim's text functions treat code page 932 against the
reference, code_page_932.txt beside this script.

print_code_page prints the number of characters and the full-width form of
every single byte and every pair of bytes, and the bytes of the characters
the run encodes (the format is described in print_code_page.cc). The
reference is that output taken from both builds before diadim decoded code
page 932 itself: the Windows build under Wine (MultiByteToWideChar and
WideCharToMultiByte of code page 932) and the Linux build under glibc's
WINDOWS-31J gave the same lines. Run natively in the ja_JP.WINDOWS-31J
locale, or with --runner wine for print_code_page.exe under code page 932.
"""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import run_cases  # noqa: E402

LOCALE = "ja_JP.WINDOWS-31J"


def run_native(program):
    env = dict(os.environ, LC_ALL=LOCALE)
    return subprocess.run([program], env=env, capture_output=True, check=True, timeout=120).stdout


def run_wine(program, prefix):
    runner = run_cases.WineRunner(program, prefix)
    problem = runner.check()
    if problem:
        raise SystemExit(f"check_code_page.py: {problem}")
    with runner:
        done = runner.wine(run_cases.windows_path(program), timeout=300)
    if done.returncode != 0:
        raise SystemExit(f"check_code_page.py: {program} failed: {done.stderr.decode(errors='replace')}")
    return done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="print_code_page (or .exe for --runner wine)")
    parser.add_argument("--runner", choices=("native", "wine"), default="native")
    parser.add_argument("--wine-prefix", default=None,
                        help="the Wine prefix (default: wine-prefix beside the program)")
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    if args.runner == "wine":
        prefix = args.wine_prefix or os.path.join(os.path.dirname(program), "wine-prefix")
        got = run_wine(program, prefix)
    else:
        probe = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
        if not any(name.lower().replace("-", "") == LOCALE.lower().replace("-", "") for name in probe):
            raise SystemExit(f"check_code_page.py: locale {LOCALE} is missing: run scripts/setup-locales.sh")
        got = run_native(program)

    with open(os.path.join(HERE, "code_page_932.txt"), "rb") as reference:
        expected = reference.read().decode("ascii").splitlines()
    lines = got.decode("ascii").splitlines()
    if lines == expected:
        print(f"code page 932: {len(lines)} lines as the reference")
        return 0
    differences = 0
    for line in sorted(set(expected) ^ set(lines)):
        where = "reference" if line in set(expected) else "program"
        if line.startswith("p "):
            # Name the pairs that differ rather than print 256 letters.
            other = next((l for l in (lines if where == "reference" else expected) if l[:4] == line[:4]), "")
            pairs = [f"{line[2:4]}{i:02X}" for i in range(256) if len(other) < 5 + 256 or other[5 + i] != line[5 + i]]
            print(f"{where}: {line[:4]} differs at {' '.join(pairs[:40])}")
        else:
            print(f"{where}: {line}")
        differences += 1
    print(f"code page 932: {differences} lines differ from the reference", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
