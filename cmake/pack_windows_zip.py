#!/usr/bin/env python3
"""Packs the Windows zip the same way every time, and writes SHA256SUMS.

The zip holds, in one folder named for the version:
    diadim.exe
    README.md, README.ja.md, CHANGELOG.md and the pages in docs/
    every picture that these pages show or link to, at the same relative path
    examples/ and tables/*.tbl, byte for byte (code page 932, CR LF)

Two builds of one commit give the same bytes: the entries come in a fixed
order, with one fixed time and one mode, and nothing of the builder (user,
folder, clock) is written. SHA256SUMS, beside the zip, holds the checksums of
the zip and of diadim.exe in the form `sha256sum -c` reads.

    pack_windows_zip.py --source DIR --exe diadim.exe --root NAME --output NAME.zip
"""

import argparse
import hashlib
import re
import sys
import zipfile
from pathlib import Path, PurePosixPath

# The earliest time a zip entry can hold.
ENTRY_TIME = (1980, 1, 1, 0, 0, 0)
FILE_MODE = 0o100644
PAGES = ["README.md", "README.ja.md", "CHANGELOG.md"]

# ![alt](path "title") in Markdown and <img src="path"> in HTML; and a link
# [text](path) or <a href="path"> whose target is a picture.
MARKDOWN_IMAGE = re.compile(r"!\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HTML_IMAGE = re.compile(r"<img\b[^>]*?\bsrc\s*=\s*[\"']([^\"']+)[\"']", re.IGNORECASE)
MARKDOWN_LINK = re.compile(r"\]\(\s*<?([^)\s>]+)")
HTML_LINK = re.compile(r"<a\b[^>]*?\bhref\s*=\s*[\"']([^\"']+)[\"']", re.IGNORECASE)
PICTURE_SUFFIXES = (".svg", ".png", ".jpg", ".jpeg", ".gif", ".webp")


def pictures_shown(page_text):
    """The local picture paths a page shows or links to, as written in it."""
    found = MARKDOWN_IMAGE.findall(page_text) + HTML_IMAGE.findall(page_text)
    found += [link for link in MARKDOWN_LINK.findall(page_text) + HTML_LINK.findall(page_text)
              if link.split("#")[0].split("?")[0].lower().endswith(PICTURE_SUFFIXES)]
    return [p for p in found if not re.match(r"^[a-z][a-z0-9+.-]*:", p, re.IGNORECASE)]


def package_files(source):
    """(archive path, file) pairs in the order they are packed."""
    pages = [Path(p) for p in PAGES] + sorted(
        p.relative_to(source) for p in (source / "docs").glob("*.md"))
    entries = [(p.as_posix(), source / p) for p in pages]
    pictures = set()
    for page in pages:
        for link in pictures_shown((source / page).read_text(encoding="utf-8")):
            path = PurePosixPath(page.parent.as_posix(), link.split("#")[0].split("?")[0])
            parts = []
            for part in path.parts:
                if part == "..":
                    if not parts:
                        sys.exit(f"{page}: the picture {link} lies outside the source folder")
                    parts.pop()
                elif part != ".":
                    parts.append(part)
            picture = "/".join(parts)
            if not (source / picture).is_file():
                sys.exit(f"{page} shows {link}, which is not in the source folder")
            pictures.add(picture)
    entries += [(p, source / p) for p in sorted(pictures)]
    entries += [(p.relative_to(source).as_posix(), p)
                for p in sorted((source / "examples").rglob("*")) if p.is_file()]
    entries += [(p.relative_to(source).as_posix(), p)
                for p in sorted((source / "tables").glob("*.tbl"))]
    return entries


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("--exe", type=Path, required=True)
    parser.add_argument("--root", required=True, help="the folder inside the zip")
    parser.add_argument("--output", type=Path, required=True)
    args = parser.parse_args()

    entries = [("diadim.exe", args.exe)] + package_files(args.source)
    partial = args.output.with_name(args.output.name + ".partial")
    with zipfile.ZipFile(partial, "w") as archive:
        for name, path in entries:
            info = zipfile.ZipInfo(f"{args.root}/{name}", date_time=ENTRY_TIME)
            info.create_system = 3  # the mode below is a Unix mode
            info.external_attr = FILE_MODE << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, path.read_bytes(), compresslevel=9)
    partial.replace(args.output)

    sums = args.output.with_name("SHA256SUMS")
    sums.write_text(f"{sha256(args.output)}  {args.output.name}\n"
                    f"{sha256(args.exe)}  {args.exe.name}\n", encoding="ascii")


if __name__ == "__main__":
    main()
