#!/bin/sh
# Times a whole run of the release executable on the bundled example against
# starting and ending a static process that does nothing (built here from
# an empty main), in the code page 932 locale. Both commands get the same
# preparation (a fresh copy of the work file), so the difference is diadim's
# own work. It runs twice: in a directory on the disk, where the durable
# replacement of the work file (sync, then rename) costs what the disk asks,
# and in memory (/dev/shm), where only the program's own work counts; each
# ends with the ratio of diadim to the empty process, by medians and by
# minimums. Needs hyperfine (Debian package `hyperfine`). RUNS sets the
# number of runs (2000); BINARY another executable to time.
set -eu
cd "$(dirname "$0")/.."
root=$PWD

cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
binary=${BINARY:-$root/build/release/diadim}
nothing=$root/build/release/do-nothing
echo 'int main() { return 0; }' | "${CXX:-c++}" -O2 -static -x c++ - -o "$nothing"
# hyperfine takes only UTF-8 arguments: the code page 932 diameter symbol of
# the example is replaced by U+30FC, whose UTF-8 bytes E3 83 BC are, in code
# page 932, a double-byte character and a half-width katakana. So the run
# still decodes code page 932, as it does for the example; an ASCII symbol
# would never reach the decoder.
args=$(LC_ALL=C sed "s/$(printf '\203\323')/$(printf '\343\203\274')/" examples/args)

for base in "${TMPDIR:-/tmp}" /dev/shm; do
  [ -d "$base" ] || continue
  scratch=$(mktemp -d "$base/diadim-bench-XXXXXX")
  cp examples/tolerance.tbl examples/dim.tmp "$scratch/"
  cp examples/dim.tmp "$scratch/host.tmp"
  echo "== work file in $base"
  (cd "$scratch" && LC_ALL=ja_JP.WINDOWS-31J hyperfine -N --warmup 50 --runs "${RUNS:-2000}" \
    --prepare "cp $scratch/host.tmp $scratch/dim.tmp" --export-json "$scratch/times.json" \
    -n do-nothing "$nothing" \
    -n diadim "$binary $args")
  python3 - "$scratch/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
nothing, diadim = results["do-nothing"], results["diadim"]
for figure in ("median", "min"):
    print(f"  {figure:6}: do-nothing {nothing[figure] * 1e6:7.1f} us, diadim {diadim[figure] * 1e6:7.1f} us,"
          f" ratio {diadim[figure] / nothing[figure]:.3f}")
PY
  rm -rf "$scratch"
done
