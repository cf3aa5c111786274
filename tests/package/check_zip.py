#!/usr/bin/env python3
"""Checks the Windows zip: what it holds, the pictures its pages show, SHA256SUMS.

Reads the pages from the zip itself (README.md, README.ja.md, any page in
docs/) and fails for every picture one of them shows (or links to) that the zip lacks,
so a page never shows a broken picture once unpacked. Also checks that the
zip holds diadim.exe, the changelog, the examples and every table of
tables/, byte for byte, and that SHA256SUMS beside it gives the checksums of
the zip and the executable.

    check_zip.py --zip build/windows/diadim-<version>-windows.zip --source .
"""

import argparse
import hashlib
import posixpath
import re
import sys
import zipfile
from pathlib import Path

IMAGE_LINK = re.compile(r"!\[[^\]]*\]\(\s*<?([^)\s>]+)")
IMAGE_TAG = re.compile(r"<img\s[^>]*src=[\"']([^\"']+)[\"']", re.IGNORECASE)
# A link to a picture: opened from the unpacked zip, it must be there too.
PICTURE_LINK = re.compile(r"(?:\]\(|href=[\"'])([^)\"'\s]+\.(?:svg|png|jpe?g|gif|webp))[)\"'#?]",
                          re.IGNORECASE)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zip", type=Path, required=True)
    parser.add_argument("--source", type=Path, required=True)
    args = parser.parse_args()

    problems = []
    with zipfile.ZipFile(args.zip) as archive:
        names = archive.namelist()
        roots = {name.split("/")[0] for name in names}
        if len(roots) != 1:
            sys.exit(f"check_zip.py: the zip should hold one folder, not {sorted(roots)}")
        root = roots.pop()
        members = {name[len(root) + 1:]: name for name in names}

        expected = ["diadim.exe", "README.md", "README.ja.md", "CHANGELOG.md"]
        expected += [p.relative_to(args.source).as_posix()
                     for p in sorted((args.source / "examples").rglob("*")) if p.is_file()]
        expected += [p.relative_to(args.source).as_posix()
                     for p in sorted((args.source / "tables").glob("*.tbl"))]
        for name in expected:
            if name not in members:
                problems.append(f"{name} is missing")
            elif name != "diadim.exe" and archive.read(members[name]) != (args.source / name).read_bytes():
                problems.append(f"{name} differs from the source")

        pages = [n for n in members if n in ("README.md", "README.ja.md")
                 or (n.startswith("docs/") and n.endswith(".md"))]
        shown = 0
        for page in sorted(pages):
            text = archive.read(members[page]).decode("utf-8")
            for link in sorted(set(IMAGE_LINK.findall(text) + IMAGE_TAG.findall(text)
                                   + PICTURE_LINK.findall(text))):
                if re.match(r"^[a-z][a-z0-9+.-]*:", link, re.IGNORECASE):
                    continue  # a picture on the web
                target = link.split("#")[0].split("?")[0]
                picture = posixpath.normpath(posixpath.join(posixpath.dirname(page), target))
                shown += 1
                if picture not in members:
                    problems.append(f"{page} shows {link}, which the zip lacks")

        sums = {}
        for line in (args.zip.parent / "SHA256SUMS").read_text(encoding="ascii").splitlines():
            digest, name = line.split("  ", 1)
            sums[name] = digest
        for name, data in ((args.zip.name, args.zip.read_bytes()),
                           ("diadim.exe", archive.read(members["diadim.exe"]))):
            if sums.get(name) != hashlib.sha256(data).hexdigest():
                problems.append(f"SHA256SUMS has no right checksum for {name}")

    for problem in problems:
        print(f"check_zip.py: {problem}")
    if problems:
        return 1
    print(f"{args.zip.name}: {len(names)} files, {len(pages)} pages showing {shown} pictures, "
          "all in the zip; SHA256SUMS right")
    return 0


if __name__ == "__main__":
    sys.exit(main())
