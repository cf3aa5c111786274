#!/bin/sh
# Times a whole run of the release executable on the bundled example against
# starting and ending a static process that does nothing (built here from
# an empty main), in the code page 932 locale. A third static program,
# replace-only, reads the work file and the table and replaces the work file
# as a run does (a new file, sync, rename) and does nothing else: the floor
# of any safe replace. All get the same preparation (a fresh copy of the
# work file), so the differences are the programs' own work. It runs twice:
# in a directory on the disk, where the durable replacement of the work
# file costs what the disk asks, and in memory (/dev/shm), where only the
# programs' own work counts; each ends with the ratios to the empty process,
# by medians and by minimums over all runs.
#
# A shared machine drifts: its speed in one minute is not its speed in the
# next. So the runs are made in BLOCKS blocks (20) of RUNS / BLOCKS runs of
# each command, the order of the commands reversed from block to block,
# and the ratio of each block is printed too. Needs hyperfine (Debian
# package `hyperfine`, installed here when it is missing). RUNS sets the number of runs of each command (2000);
# BINARY another executable to time.
set -eu
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-packages.sh hyperfine
cmake --preset release >/dev/null
cmake --build --preset release --target diadim >/dev/null
binary=${BINARY:-$root/build/release/diadim}
nothing=$root/build/release/do-nothing
echo 'int main() { return 0; }' | "${CXX:-c++}" -O2 -static -x c++ - -o "$nothing"
floor=$root/build/release/replace-only
"${CXX:-c++}" -O2 -static -x c++ - -o "$floor" <<'CC'
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
static char content[65536];
static ssize_t Read(const char* name) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0) return -1;
  const ssize_t got = read(fd, content, sizeof content);
  close(fd);
  return got;
}
int main() {
  if (Read("tolerance.tbl") < 0) return 1;
  const ssize_t size = Read("dim.tmp");
  const int fd = open(".ddfloor", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (size < 0 || fd < 0 || write(fd, content, size) != size || fsync(fd) != 0) return 1;
  return close(fd) != 0 || rename(".ddfloor", "dim.tmp") != 0;
}
CC
# hyperfine takes only UTF-8 arguments: the code page 932 diameter symbol of
# the example is replaced by U+30FC, whose UTF-8 bytes E3 83 BC are, in code
# page 932, a double-byte character and a half-width katakana. So the run
# still decodes code page 932, as it does for the example; an ASCII symbol
# would never reach the decoder.
args=$(LC_ALL=C sed "s/$(printf '\203\323')/$(printf '\343\203\274')/" examples/args)
runs=${RUNS:-2000}
blocks=${BLOCKS:-20}
per_block=$(((runs + blocks - 1) / blocks))

for base in "${TMPDIR:-/tmp}" /dev/shm; do
  [ -d "$base" ] || continue
  scratch=$(mktemp -d "$base/diadim-bench-XXXXXX")
  cp examples/tolerance.tbl examples/dim.tmp "$scratch/"
  cp examples/dim.tmp "$scratch/host.tmp"
  echo "== work file in $base: $blocks blocks of $per_block runs of each command"
  block=1
  while [ "$block" -le "$blocks" ]; do
    if [ $((block % 2)) -eq 1 ]; then
      set -- -n do-nothing "$nothing" -n replace-only "$floor" -n diadim "$binary $args"
    else
      set -- -n diadim "$binary $args" -n replace-only "$floor" -n do-nothing "$nothing"
    fi
    # hyperfine warns of outliers in every block on a busy machine; its
    # words are shown only if it fails.
    if ! (cd "$scratch" && LC_ALL=ja_JP.WINDOWS-31J hyperfine -N --style none --warmup 20 \
      --runs "$per_block" --prepare "cp $scratch/host.tmp $scratch/dim.tmp" \
      --export-json "$scratch/block-$block.json" "$@" >"$scratch/hyperfine.log" 2>&1); then
      cat "$scratch/hyperfine.log" >&2
      exit 1
    fi
    block=$((block + 1))
  done
  python3 - "$scratch" "$blocks" <<'PY'
import json, statistics, sys
scratch, blocks = sys.argv[1], int(sys.argv[2])
times = {"do-nothing": [], "replace-only": [], "diadim": []}
per_block = []
for block in range(1, blocks + 1):
    results = {r["command"]: r["times"] for r in json.load(open(f"{scratch}/block-{block}.json"))["results"]}
    for command in times:
        times[command] += results[command]
    per_block.append(statistics.median(results["diadim"]) / statistics.median(results["do-nothing"]))
print("  diadim / do-nothing in each block (medians):", " ".join(f"{r:.3f}" for r in per_block))
print(f"  median of the block ratios: {statistics.median(per_block):.3f}")
for name, figure in (("median", statistics.median), ("min", min)):
    nothing = figure(times["do-nothing"])
    floor, diadim = figure(times["replace-only"]), figure(times["diadim"])
    print(f"  {name:6}: do-nothing {nothing * 1e6:7.1f} us,"
          f" replace-only {floor * 1e6:7.1f} us (ratio {floor / nothing:.3f}),"
          f" diadim {diadim * 1e6:7.1f} us (ratio {diadim / nothing:.3f})")
PY
  rm -rf "$scratch"
done
