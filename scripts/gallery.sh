#!/bin/sh
# Builds the release executable and draws the gallery: runs it on the bundled
# example and on every run in docs/gallery/, and writes a picture of each
# result to docs/figures/ (tools/gallery.py, tools/preview.py).
set -eu
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
python3 tools/gallery.py --binary build/release/diadim --out docs/figures
echo "Figures written to docs/figures/"
