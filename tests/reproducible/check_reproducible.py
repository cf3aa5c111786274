#!/usr/bin/env python3
"""Builds one source twice, in two folders, and compares the bytes.

Copies the source (the files git knows of, and new ones it does not ignore)
into two temporary folders of different names and depths, builds in each the
Windows package (diadim.exe, the zip, SHA256SUMS) and the Linux release
executable, one after the other, and fails unless each file is the same in
both. A path of the checkout or a build time that reaches a file shows here.
Only the needed targets are built, two jobs at a time.

    check_reproducible.py [--source DIR] [--keep]
"""

import argparse
import filecmp
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# (preset, target, files under build/<preset>/)
BUILDS = [
    ("windows", "package", ["diadim.exe", "diadim-{version}-windows.zip", "SHA256SUMS"]),
    ("release", "diadim", ["diadim"]),
]


def source_files(source):
    try:
        listed = subprocess.run(
            ["git", "-C", str(source), "ls-files", "-z", "--cached", "--others",
             "--exclude-standard"], check=True, capture_output=True).stdout
        return [Path(os.fsdecode(name)) for name in listed.split(b"\0") if name]
    except (OSError, subprocess.CalledProcessError):
        return [p.relative_to(source) for p in source.rglob("*")
                if p.is_file() and p.relative_to(source).parts[0] not in ("build", ".git")]


def copy_source(source, files, destination):
    for name in files:
        if not (source / name).is_file():
            continue  # deleted in the working tree
        (destination / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(source / name, destination / name, follow_symlinks=False)


def build(folder):
    for preset, target, _ in BUILDS:
        for command in (["cmake", "--preset", preset],
                        ["cmake", "--build", "--preset", preset, "--target", target, "-j2"]):
            subprocess.run(command, cwd=folder, check=True, stdout=subprocess.DEVNULL)


def project_version(source):
    for line in (source / "CMakeLists.txt").read_text().splitlines():
        if line.startswith("project(") and " VERSION " in line:
            return line.split(" VERSION ")[1].split()[0]
    sys.exit("no project version in CMakeLists.txt")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", type=Path, default=Path(__file__).resolve().parents[2])
    parser.add_argument("--keep", action="store_true", help="keep the two folders")
    args = parser.parse_args()
    source = args.source.resolve()
    version = project_version(source)
    files = source_files(source)

    scratch = Path(tempfile.mkdtemp(prefix="diadim-reproducible-"))
    try:
        folders = [scratch / "one" / "diadim", scratch / "two" / "a-longer-folder" / "checkout"]
        for folder in folders:
            folder.mkdir(parents=True)
            copy_source(source, files, folder)
            build(folder)
        failures = 0
        for preset, _, names in BUILDS:
            for name in names:
                name = name.format(version=version)
                first, second = (folder / "build" / preset / name for folder in folders)
                digest = hashlib.sha256(first.read_bytes()).hexdigest()
                if filecmp.cmp(first, second, shallow=False):
                    print(f"same bytes  {digest}  {preset}/{name}")
                else:
                    print(f"DIFFERENT   {preset}/{name}: {first} and {second}")
                    failures += 1
        if failures:
            print(f"check_reproducible.py: {failures} file(s) differ between the two builds")
            return 1
        return 0
    finally:
        if args.keep:
            print(f"the two builds are in {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
