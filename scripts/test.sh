#!/bin/sh
# Builds diadim and runs every test: the unit tests and the end-to-end cases
# on the sanitizer build (debug preset) and on the static release build, then
# the Windows build under Wine (which skips itself outside CI where its tools
# cannot be installed).
set -eu
cd "$(dirname "$0")/.."

scripts/install-deps.sh

for preset in debug release; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

# The whole run under libFuzzer for a bounded time (FUZZ_SECONDS, default 120).
scripts/fuzz.sh

scripts/test-windows.sh
