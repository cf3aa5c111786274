#!/usr/bin/env python3
"""Checks that the static release build runs on its own: it opens no shared
object and none of the C library's code page files at run time, and writes
the same bytes when the C library's code page modules are not there.

  loads --binary B --example DIR
      runs B on the bundled example under strace in the code page 932 and
      UTF-8 locales and fails on any .so or gconv file that it opens.
      Exits 77 (skipped) where strace may not trace.
  without-modules --binary B --cases DIR
      runs the end-to-end case bundled-example (code page 932, a double-byte
      diameter symbol) with an empty folder mounted over the C library's
      code page modules, in a mount namespace of its own (unshare, as root).
      Exits 77 (skipped) where no such namespace may be made.
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LOCALES = ("ja_JP.WINDOWS-31J", "C.UTF-8")
SKIPPED = 77


def opened_files(trace):
    """The paths of the open and openat calls in an strace log."""
    paths = []
    for line in trace.splitlines():
        start = line.find('"')
        end = line.find('"', start + 1)
        if ("open(" in line or "openat(" in line) and start >= 0 and end > start:
            paths.append(line[start + 1:end])
    return paths


def is_library_file(path):
    name = os.path.basename(path)
    return name.endswith(".so") or ".so." in name or "/gconv" in path or name.startswith("gconv-modules")


def check_loads(binary, example):
    strace = shutil.which("strace")
    if strace is None:
        print("check_release_run.py: strace is missing: run scripts/install-deps.sh", file=sys.stderr)
        return 1
    probe = subprocess.run([strace, "-qq", "-e", "trace=none", "true"], capture_output=True)
    if probe.returncode != 0:
        print(f"skipped: strace cannot trace here: {probe.stderr.decode(errors='replace').strip()}")
        return SKIPPED
    with open(os.path.join(example, "args"), "rb") as f:
        args = f.read().split()
    failures = 0
    for locale in LOCALES:
        with tempfile.TemporaryDirectory() as scratch:
            for name in ("dim.tmp", "tolerance.tbl"):
                shutil.copy(os.path.join(example, name), scratch)
            log = os.path.join(scratch, "trace")
            env = dict(os.environ, LC_ALL=locale)
            done = subprocess.run([strace, "-f", "-qq", "-e", "trace=open,openat", "-o", log, binary, *args],
                                  cwd=scratch, env=env, capture_output=True, timeout=60)
            with open(log, encoding="utf-8", errors="replace") as f:
                opened = opened_files(f.read())
        loaded = [path for path in opened if is_library_file(path)]
        if done.returncode != 0 or not opened:
            print(f"{locale}: the run failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
            failures += 1
        elif loaded:
            print(f"{locale}: opened {', '.join(loaded)}")
            failures += 1
        else:
            print(f"{locale}: opened no shared object ({len(opened)} files in all)")
    return 1 if failures else 0


def check_without_modules(binary, cases):
    folders = [path for path in glob.glob("/usr/lib/*/gconv") + glob.glob("/usr/lib*/gconv") if os.path.isdir(path)]
    if not folders:
        print("no code page modules of the C library on this machine: nothing to hide")
        return SKIPPED
    unshare = shutil.which("unshare")
    if unshare is None or os.geteuid() != 0:
        print("skipped: hiding the code page modules needs unshare and root")
        return SKIPPED
    probe = subprocess.run([unshare, "-m", "true"], capture_output=True)
    if probe.returncode != 0:
        print(f"skipped: no mount namespace may be made here: {probe.stderr.decode(errors='replace').strip()}")
        return SKIPPED
    with tempfile.TemporaryDirectory() as empty:
        mounts = " && ".join(f"mount --bind '{empty}' '{folder}'" for folder in sorted(set(folders)))
        # The case runs only when every folder is hidden: the listing must be
        # empty inside the namespace.
        listing = " && ".join(f"[ -z \"$(ls -A '{folder}')\" ]" for folder in sorted(set(folders)))
        runner = os.path.join(HERE, "..", "e2e", "run_cases.py")
        command = (f"{mounts} && {listing} && exec '{sys.executable}' '{runner}' --binary '{binary}'"
                   f" --cases '{cases}' --only bundled-example")
        done = subprocess.run([unshare, "-m", "sh", "-c", command], timeout=120)
    print(f"with {', '.join(folders)} hidden: {'same bytes' if done.returncode == 0 else 'FAILED'}")
    return 0 if done.returncode == 0 else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("check", choices=("loads", "without-modules"))
    parser.add_argument("--binary", required=True)
    parser.add_argument("--example", help="the folder of the bundled example (loads)")
    parser.add_argument("--cases", help="the end-to-end cases (without-modules)")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    if args.check == "loads":
        return check_loads(binary, args.example)
    return check_without_modules(binary, args.cases)


if __name__ == "__main__":
    sys.exit(main())
