#!/bin/sh
# What a successful run of diadim.exe costs a GUI host under Wine, against a
# GUI program that does nothing (tests/windows/bench_startup.py): five
# alternating blocks of ten runs each, on an X server of its own (display
# DIADIM_BENCH_DISPLAY, default :92). BENCH_BLOCKS and BENCH_RUNS change
# the numbers. Needs the Windows tools (scripts/setup-windows-tools.sh).
set -eu
cd "$(dirname "$0")/.."

cmake --preset windows >/dev/null
cmake --build --preset windows --target diadim bench_host do_nothing
python3 tests/windows/bench_startup.py --binary build/windows/diadim.exe \
  --bench-host build/windows/tests/windows/bench_host.exe \
  --do-nothing build/windows/tests/windows/do_nothing.exe \
  --display "${DIADIM_BENCH_DISPLAY:-:92}" \
  --blocks "${BENCH_BLOCKS:-5}" --runs "${BENCH_RUNS:-10}"
