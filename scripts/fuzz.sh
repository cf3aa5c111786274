#!/bin/sh
# Fuzzes the whole run: builds the fuzz preset (clang 14, libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer), replays the inputs that once
# failed (fuzz/regressions/), then runs the fuzz target for FUZZ_SECONDS
# (120 by default) from the corpus kept in fuzz/corpus/ and from seeds made
# of the end-to-end cases. Any input that fails is kept in fuzz/regressions/
# and printed, and the script fails.
#
# A bounded run forgets what it finds. To grow the corpus, run longer by hand
# with --grow: what the run found is merged into fuzz/corpus/ (-merge=1, so
# only inputs that add edges beyond the seeds are kept). Do so whenever
# the target or the code it runs changes, and commit the corpus:
#
#   FUZZ_SECONDS=1200 scripts/fuzz.sh --grow
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
grow=false
case "${1:-}" in
  --grow) grow=true ;;
  "") ;;
  *) echo "usage: [FUZZ_SECONDS=N] [FUZZ_SEED=N] scripts/fuzz.sh [--grow]" >&2; exit 2 ;;
esac
seconds=${FUZZ_SECONDS:-120}
# CI starts from a fixed seed, so that a run there explores the same way each
# time; by hand the seed is random (0) unless FUZZ_SEED is given.
if [ -n "${CI:-}" ]; then seed=${FUZZ_SEED:-1}; else seed=${FUZZ_SEED:-0}; fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

fuzzer=$root/build/fuzz/fuzz/run_fuzzer
corpus=$root/fuzz/corpus
work=$(mktemp -d "${TMPDIR:-/tmp}/diadim-fuzz-run-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds" "$work/found" "$corpus" "$root/fuzz/regressions"
python3 scripts/fuzz-seeds.py "$work/seeds" tests/e2e/cases

# Inputs that failed once must pass now.
ctest --preset fuzz

# Paths are absolute: the target enters its scratch directory for each run.
# Code page 932, the code page of the host's users. New inputs go to
# $work/found (the first directory); the corpus and the seeds are only read.
options="-timeout=10 -max_len=65536 -rss_limit_mb=2048"
status=0
# shellcheck disable=SC2086
LC_ALL=ja_JP.WINDOWS-31J "$fuzzer" -max_total_time="$seconds" -seed="$seed" $options \
  -dict="$root/fuzz/diadim.dict" -artifact_prefix="$root/fuzz/regressions/" \
  -print_final_stats=1 "$work/found" "$corpus" "$work/seeds" >"$work/log" 2>&1 || status=$?

grep -E '^INFO: Loaded .*counters|^#[0-9]+[[:space:]]+(INITED|DONE)' "$work/log" || true
executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
last=$(grep -E '^#[0-9]+[[:space:]]' "$work/log" | tail -n 1)
coverage=$(echo "$last" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
features=$(echo "$last" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')
inputs=$(echo "$last" | sed -n 's/.*corp: \([0-9]*\).*/\1/p')
echo "fuzz: ${seconds} s, ${executions:-?} executions, coverage ${coverage:-?} edges," \
  "${features:-?} features, corpus ${inputs:-?} inputs"

if [ "$status" -ne 0 ]; then
  tail -n 60 "$work/log"
  for input in "$root"/fuzz/regressions/crash-* "$root"/fuzz/regressions/timeout-* \
    "$root"/fuzz/regressions/oom-* "$root"/fuzz/regressions/leak-*; do
    [ -e "$input" ] || continue
    echo "fuzz: failing input kept as ${input#"$root"/} (base64):"
    base64 "$input"
  done
  echo "fuzz: the fuzz target failed (status $status)" >&2
  exit 1
fi

if [ "$grow" = true ]; then
  # The seeds go first, so that what they cover counts as covered; they are
  # made afresh on every run and are not kept. Inputs are kept for the edges
  # they add, not for hit counts (-use_counters=0): that keeps a corpus of
  # about a hundred small files instead of many hundreds, and a bounded run
  # finds the hit counts again within its first seconds.
  mkdir "$work/merged"
  cp "$work/seeds"/* "$work/merged/"
  # shellcheck disable=SC2086
  LC_ALL=ja_JP.WINDOWS-31J "$fuzzer" -merge=1 -use_counters=0 $options "$work/merged" "$corpus" "$work/found" \
    >"$work/merge-log" 2>&1 || { tail -n 30 "$work/merge-log"; exit 1; }
  for seed in "$work/seeds"/*; do rm -f "$work/merged/$(basename "$seed")"; done
  # The corpus is replaced only by a merge that kept something: an empty
  # merge means the merge went wrong, not that nothing is worth keeping.
  if [ -z "$(ls -A "$work/merged")" ]; then
    echo "fuzz: the merge kept no input; fuzz/corpus/ is left as it was" >&2
    exit 1
  fi
  rm -f "$corpus"/*
  cp "$work/merged"/* "$corpus/"
  echo "fuzz: corpus of $(ls "$corpus" | wc -l) inputs," \
    "$(du -sk "$corpus" | cut -f1) KiB in fuzz/corpus/; commit it"
fi
