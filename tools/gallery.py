#!/usr/bin/env python3
"""Runs diadim on the gallery's example runs and draws each result.

    tools/gallery.py --binary build/release/diadim --out docs/figures
    tools/gallery.py --binary build/release/diadim --check docs/figures

The runs are the bundled example (examples/, drawn with its picked points
and the row of every record) and every folder of docs/gallery/ (drawn with
the picked points). A run folder holds `args`, the argument text as the host
passes it (code page 932, one line), and the files of the current directory:
the work file that the first parameter names and the tolerance table.

Each run is carried out in a scratch directory under code page 932, as the
host starts diadim; its picture (tools/preview.py) is written to
<name>.svg. --check writes the pictures into a scratch folder instead and
compares them with the given folder: it fails when a picture differs, is
missing or is left over, so the committed figures always show what the
program draws today.
"""

import argparse
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import preview  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOCALE = "ja_JP.WINDOWS-31J"


def runs():
    """(figure name, run folder, preview options) of every gallery run."""
    yield "example", os.path.join(ROOT, "examples"), {"show_points": True, "show_labels": True}
    gallery = os.path.join(ROOT, "docs", "gallery")
    for name in sorted(os.listdir(gallery)):
        yield name, os.path.join(gallery, name), {"show_points": True}


def run_diadim(binary, folder, scratch):
    """Runs diadim on the run in `folder`; gives the work file before and after."""
    with open(os.path.join(folder, "args"), "rb") as f:
        lines = f.read().splitlines()
    argument_text = lines[0] if lines else b""
    parameters = argument_text.split(b" ")
    for name in os.listdir(folder):
        if name != "args":
            shutil.copy(os.path.join(folder, name), scratch)
    work_file = os.path.join(os.fsencode(scratch), parameters[0])
    with open(work_file, "rb") as f:
        before = f.read()
    env = {key: value for key, value in os.environ.items() if not key.startswith(("LC_", "LANG"))}
    env["LC_ALL"] = LOCALE
    done = subprocess.run([binary] + parameters, cwd=scratch, env=env, capture_output=True, timeout=60)
    if done.returncode != 0:
        report = done.stderr.decode("cp932", "replace").strip()
        raise RuntimeError(f"{folder}: diadim ended with status {done.returncode}: {report}")
    with open(work_file, "rb") as f:
        after = f.read()
    return before, after


def draw_all(binary, out):
    for name, folder, options in runs():
        with tempfile.TemporaryDirectory(prefix="diadim-gallery-") as scratch:
            before, after = run_diadim(binary, folder, scratch)
        svg = preview.preview_svg(before, after, **options)
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(svg)


def compare(drawn, committed):
    """The differences between two folders of pictures, as lines of text."""
    problems = []
    names = sorted(set(os.listdir(drawn)) | {n for n in os.listdir(committed) if n.endswith(".svg")})
    for name in names:
        new, old = os.path.join(drawn, name), os.path.join(committed, name)
        if not os.path.exists(old):
            problems.append(f"{name}: not in {committed}")
        elif not os.path.exists(new):
            problems.append(f"{name}: no gallery run draws it any more")
        else:
            with open(new, encoding="utf-8") as f:
                new_lines = f.read().splitlines()
            with open(old, encoding="utf-8") as f:
                old_lines = f.read().splitlines()
            if new_lines != old_lines:
                diff = difflib.unified_diff(old_lines, new_lines, "committed/" + name, "drawn/" + name, lineterm="", n=1)
                problems.append("\n".join(list(diff)[:40]))
    return problems


def main():
    parser = argparse.ArgumentParser(description="Draws the gallery of diadim runs.")
    parser.add_argument("--binary", required=True, help="the diadim executable")
    target = parser.add_mutually_exclusive_group(required=True)
    target.add_argument("--out", help="the folder to write the pictures to")
    target.add_argument("--check", help="the folder of committed pictures to compare with")
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)
    try:
        if options.out:
            os.makedirs(options.out, exist_ok=True)
            draw_all(binary, options.out)
            return 0
        with tempfile.TemporaryDirectory(prefix="diadim-gallery-check-") as drawn:
            draw_all(binary, drawn)
            problems = compare(drawn, options.check)
    except (OSError, RuntimeError, preview.PreviewError) as error:
        print(f"gallery: {error}", file=sys.stderr)
        return 1
    if problems:
        print("\n".join(problems), file=sys.stderr)
        print("gallery: the figures are not current: run scripts/gallery.sh", file=sys.stderr)
        return 1
    print(f"gallery: {len(os.listdir(options.check))} figures are current")
    return 0


if __name__ == "__main__":
    sys.exit(main())
