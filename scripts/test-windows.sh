#!/bin/sh
# Builds the Windows executable diadim.exe with MinGW-w64 and runs every
# end-to-end case against it under Wine with code page 932: the common cases
# (the same expected bytes as on Linux) and the Windows-only ones; then checks
# how it counts and converts every one- and two-byte text of code page 932
# (tests/codepage/check_code_page.py); then runs
# it the way a GUI host does, under Xvfb (tests/windows/run_host_tests.py);
# then runs 2,000 generated runs through both builds and compares them
# (tests/crossbuild/compare.py). Checks the zip's contents, and that two
# builds of the source in two folders give the same bytes.
#
# Installs the tools first when they are missing (scripts/setup-windows-tools.sh).
# Outside CI, a machine where they are missing and cannot be installed
# (neither root nor sudo) skips the suite with a note; in CI that is a failure.
set -eu
cd "$(dirname "$0")/.."

if ! scripts/setup-windows-tools.sh; then
  if [ -n "${CI:-}" ]; then
    echo "test-windows.sh: the Windows tools could not be installed" >&2
    exit 1
  fi
  echo "test-windows.sh: skipped: MinGW-w64, Wine, Xvfb or the ja_JP.UTF-8 locale is missing" >&2
  exit 0
fi

cmake --preset windows >/dev/null
cmake --build --preset windows
# The zip of diadim.exe, the READMEs with their pictures, the changelog,
# the examples and the tables, and SHA256SUMS beside it.
cmake --build --preset windows --target package
exe=build/windows/diadim.exe
version=$(sed -n 's/^project(diadim VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
python3 tests/package/check_zip.py --zip "build/windows/diadim-$version-windows.zip" --source .

# The same commit built in two other folders, one after the other, gives
# the same diadim.exe, zip, SHA256SUMS and Linux release diadim.
start=$(date +%s)
python3 tests/reproducible/check_reproducible.py
echo "Reproducible builds: $(($(date +%s) - start)) s"

# One file and nothing beside it: the executable may import system DLLs
# only, never a runtime DLL of the compiler; and of the system, only the
# kernel and the C runtime, so that a run that succeeds loads no more.
# USER32, for the message box, is loaded only when a run fails.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
for dll in $imports; do
  case $(echo "$dll" | tr '[:upper:]' '[:lower:]') in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll | api-ms-win-core-*.dll) ;;
    *)
      echo "test-windows.sh: $exe imports $dll; only KERNEL32 and the C runtime may be" >&2
      exit 1
      ;;
  esac
done
echo "diadim.exe imports only KERNEL32 and the C runtime: $(echo "$imports" | tr '\n' ' ')"

start=$(date +%s)
# The whole Wine part stays within 10 minutes.
timeout 600 python3 tests/e2e/run_cases.py --runner wine --binary "$exe" \
  --cases tests/e2e/cases --cases tests/e2e/windows-cases
echo "Wine suite: $(($(date +%s) - start)) s"

# Code page 932 as the Windows build counts and converts it: every single
# byte and pair of bytes against the reference that the Linux build is
# checked against too.
cmake --build --preset windows --target print_code_page
timeout 300 python3 tests/codepage/check_code_page.py --runner wine \
  --program build/windows/tests/codepage/print_code_page.exe --wine-prefix build/windows/wine-prefix

# diadim.exe started as a GUI host starts it, on an X server of its own
# (display DIADIM_TEST_DISPLAY, default :91): no window on success, one
# message box on a failure, a busy work file replaced once it is let go.
# The screenshots of the message box land in build/windows/screenshots.
# Some of it again with diadim.exe as on a drive without hard links, and
# runs killed at random moments.
cmake --build --preset windows --target diadim_host diadim_without_hard_links
start=$(date +%s)
timeout -k 30 400 python3 tests/windows/run_host_tests.py --binary "$exe" \
  --host build/windows/tests/windows/diadim_host.exe --display "${DIADIM_TEST_DISPLAY:-:91}" \
  --binary-without-hard-links build/windows/tests/windows/diadim_without_hard_links.exe \
  --screenshots build/windows/screenshots
echo "Host simulation: $(($(date +%s) - start)) s"

# Generated runs through the Linux release build and through diadim.exe:
# the same bytes, exit status and kind of error from both, nothing left
# behind. CROSSBUILD_RUNS and CROSSBUILD_SEED run more or other runs by hand.
cmake --preset release >/dev/null
cmake --build --preset release --target diadim
cmake --build --preset windows --target run_list
start=$(date +%s)
timeout -k 30 $((600 + ${CROSSBUILD_RUNS:-2000} / 4)) \
  python3 tests/crossbuild/compare.py --linux build/release/diadim --windows "$exe" \
  --driver build/windows/tests/crossbuild/run_list.exe \
  ${CROSSBUILD_RUNS:+--runs "$CROSSBUILD_RUNS"} ${CROSSBUILD_SEED:+--seed "$CROSSBUILD_SEED"}
echo "Cross-build comparison: $(($(date +%s) - start)) s"
