#!/bin/sh
# Writes cmake/function-order.txt: the functions that a run of the release
# executable on the bundled example executes, in the order it first enters
# them. The release build hands the list to the linker, which lays those
# functions out side by side at the front of the program, so that a run
# touches a few pages of code, read in sequence, instead of pieces spread
# over the whole executable. The order changes no byte that a run writes; a
# name that no longer exists is passed over, so a stale list only costs
# speed. Run this after changing which functions a run goes through
# (renamed, added or removed ones), then scripts/bench.sh to see the
# effect. Needs valgrind (Debian package `valgrind`) and the code page 932
# locale (scripts/setup-locales.sh).
set -eu
cd "$(dirname "$0")/.."
root=$PWD

cmake --preset release >/dev/null
cmake --build --preset release --target diadim >/dev/null
binary=$root/build/release/diadim

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp examples/dim.tmp examples/tolerance.tbl "$scratch/"
args=$(cat examples/args)
# Every block of code the run executes, in order, by address.
# shellcheck disable=SC2086
(cd "$scratch" && LC_ALL=ja_JP.WINDOWS-31J valgrind --tool=lackey --trace-superblocks=yes \
  --log-file="$scratch/blocks.log" "$binary" $args)
nm -n --defined-only "$binary" >"$scratch/symbols.txt"

python3 - "$scratch/blocks.log" "$scratch/symbols.txt" >cmake/function-order.txt <<'PY'
import bisect, sys

blocks_log, symbols_file = sys.argv[1], sys.argv[2]
# Code symbols by address; names that share an address are all listed, so
# that whichever one the linker knows the function by is there.
starts, names = [], []
for line in open(symbols_file):
    fields = line.split()
    if len(fields) != 3 or fields[1] not in "tTwWi":
        continue
    # The linker's own markers of empty arrays are not functions.
    if fields[2].endswith(("_array_start", "_array_end", "_iplt_start", "_iplt_end")):
        continue
    address = int(fields[0], 16)
    if starts and starts[-1] == address:
        names[-1].append(fields[2])
    else:
        starts.append(address)
        names.append([fields[2]])

print("# Functions that a run of the bundled example executes, in the order it first")
print("# enters them; written by scripts/function-order.sh.")
seen = set()
for line in open(blocks_log):
    if not line.startswith("SB "):
        continue
    index = bisect.bisect_right(starts, int(line.split()[1], 16)) - 1
    if index < 0 or index in seen:
        continue
    seen.add(index)
    for name in names[index]:
        print(name)
PY
echo "cmake/function-order.txt: $(grep -vc '^#' cmake/function-order.txt) names"
