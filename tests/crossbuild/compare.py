#!/usr/bin/env python3
"""Runs generated runs through the Linux build and through diadim.exe under
Wine and demands the same outcome from both.

For every run (see generate.py) the same files are laid out twice, once for
each build. The Linux build runs directly under the code page 932 locale;
all Windows runs go through one start of Wine: run_list.exe (built with the
Windows preset) starts diadim.exe for each run with CreateProcess. Then, run
by run:

- the exit status is the same, and so is the kind of error that the first
  line of standard error names (`diadim: <kind>: ...`); for every kind but
  "file error", whose reason comes from the system, the whole line is the
  same;
- every file of the directory afterwards is the same, byte for byte;
- nothing is left behind: a failed run leaves the directory exactly as it
  was, a successful one changes the work file and nothing else;
- the outcome is the one that the generator aimed at (success for a valid
  run, the kind of error for a fault), so that the runs keep covering what
  they are meant to.

A failing run is saved to the failures folder with what is needed to run it
again: its argument text, its files, both directories afterwards and both
error reports. `--seed S --only I` runs it alone.

    python3 tests/crossbuild/compare.py --linux build/release/diadim \\
        --windows build/windows/diadim.exe \\
        --driver build/windows/tests/crossbuild/run_list.exe [--runs N] [--seed S]
"""

import argparse
import collections
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import generate  # noqa: E402
import run_cases  # noqa: E402

DEFAULT_SEED = 9
DEFAULT_RUNS = 2000
RUN_TIMEOUT = 30  # seconds, for one run on either side

FILE_MARK = b"file:"
DIRECTORY_MARK = b"directory"


class Outcome:
    def __init__(self, status, stderr, files):
        self.status = status  # exit status, or a text such as "timeout"
        self.report = run_cases.first_line(stderr) if stderr else b""
        self.stderr = stderr
        self.files = files  # name (code page 932 bytes) -> bytes, or DIRECTORY_MARK

    @property
    def kind(self):
        """The kind of error that the report names; None for no report."""
        prefix = b"diadim: "
        if not self.report.startswith(prefix):
            return None if not self.report else "(no kind)"
        return self.report[len(prefix):].split(b":", 1)[0].decode("latin-1")


def lay_out(directory, files, disk_name):
    """Makes the files of a run ("/" between the names of a path) below
    `directory`, each name on disk as `disk_name` gives it."""
    os.makedirs(directory)
    for name, content in files.items():
        path = os.path.join(os.fsencode(directory), *(disk_name(part) for part in name.split(b"/")))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if content is generate.DIRECTORY:
            os.mkdir(path)
        else:
            with open(path, "wb") as f:
                f.write(content)


def snapshot(directory, case_name):
    """Every file and directory below `directory`: relative name (code page
    932, "/" between names) -> bytes, or DIRECTORY_MARK for a directory."""
    found = {}
    top = os.fsencode(directory)
    for root, dirs, names in os.walk(top):
        relative = os.path.relpath(root, top)
        prefix = b"" if relative == b"." else b"/".join(case_name(p) for p in relative.split(b"/")) + b"/"
        for name in dirs:
            found[prefix + case_name(name)] = DIRECTORY_MARK
        for name in names:
            with open(os.path.join(root, name), "rb") as f:
                found[prefix + case_name(name)] = f.read()
    return found


def expected_files(run):
    """The run's files as `snapshot` finds them before the run."""
    found = {}
    for name, content in run.files.items():
        parts = name.split(b"/")
        for depth in range(1, len(parts)):
            found[b"/".join(parts[:depth])] = DIRECTORY_MARK
        found[name] = DIRECTORY_MARK if content is generate.DIRECTORY else content
    return found


def run_linux(binary, runs, root):
    env = dict(os.environ)
    for name in list(env):
        if name.startswith("LC_") or name in ("LANG", "LANGUAGE"):
            env.pop(name)
    env["LC_ALL"] = run_cases.LOCALE
    outcomes = {}
    for run in runs:
        directory = os.path.join(root, str(run.index), "linux")
        # An empty argument stands for a double space; no argument at all
        # for an empty argument text.
        argv = [binary] + (run.args.split(b" ") if run.args else [])
        try:
            done = subprocess.run(argv, cwd=directory, env=env, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=RUN_TIMEOUT)
            status, stderr = done.returncode, done.stderr
        except subprocess.TimeoutExpired as expired:
            status, stderr = "timeout", expired.stderr or b""
        outcomes[run.index] = Outcome(status, stderr, snapshot(directory, lambda name: name))
    return outcomes


def run_windows(runner, exe, driver, runs, root):
    """Every Windows run in one start of Wine, by run_list.exe."""
    entries = []
    for run in runs:
        base = os.path.join(root, str(run.index))
        entries += [run_cases.windows_path(os.path.join(base, "windows")).encode("cp932"),
                    run.args,
                    run_cases.windows_path(os.path.join(base, "windows.stderr")).encode("cp932")]
    list_path = os.path.join(root, "runs.list")
    results_path = os.path.join(root, "runs.results")
    with open(list_path, "wb") as f:
        f.write(b"".join(entry + b"\0" for entry in entries))
    # Generous: a run takes 15 to 80 ms under Wine, by the load of the
    # machine, and each has its own limit inside the driver as well.
    limit = 60 + len(runs) // 5
    try:
        done = runner.wine(run_cases.windows_path(driver), run_cases.windows_path(exe),
                           run_cases.windows_path(list_path), run_cases.windows_path(results_path),
                           timeout=limit)
    except subprocess.TimeoutExpired:
        # The runs that ended are compared; the others fail as not run.
        done = subprocess.CompletedProcess([], f"a time-out after {limit} s", b"", b"")
    statuses = {}
    if os.path.exists(results_path):
        with open(results_path) as f:
            for line in f:
                position, result = line.split(" ", 1)
                result = result.strip()
                statuses[runs[int(position)].index] = int(result) if result.isdigit() else result
    if done.returncode != 0 or len(statuses) != len(runs):
        print(f"crossbuild: run_list.exe ended with {done.returncode} after {len(statuses)} of "
              f"{len(runs)} runs", file=sys.stderr)
    # Its notes: starts that failed and were tried again.
    if done.stderr:
        print(done.stderr.decode(errors="replace").rstrip(), file=sys.stderr)
    outcomes = {}
    for run in runs:
        base = os.path.join(root, str(run.index))
        stderr_path = os.path.join(base, "windows.stderr")
        stderr = b""
        if os.path.exists(stderr_path):
            with open(stderr_path, "rb") as f:
                stderr = f.read()
        files = snapshot(os.path.join(base, "windows"), runner.name_in_case)
        outcomes[run.index] = Outcome(statuses.get(run.index, "not run"), stderr, files)
    return outcomes


def shown(value):
    if isinstance(value, bytes):
        return repr(value)[2:-1] if len(value) <= 300 else repr(value[:300])[2:-1] + f"... ({len(value)} bytes)"
    return str(value)


def difference(linux, windows):
    """Where two versions of a file differ: the lines (CR LF) that differ,
    or the whole of a side that has no file or a directory there."""
    if not isinstance(linux, bytes) or not isinstance(windows, bytes):
        return f"    Linux   {shown(linux)}\n    Windows {shown(windows)}"
    a, b = linux.split(b"\r\n"), windows.split(b"\r\n")
    out = []
    for number in range(max(len(a), len(b))):
        left = a[number] if number < len(a) else None
        right = b[number] if number < len(b) else None
        if left != right:
            out.append(f"    line {number + 1}:\n      Linux   {shown(left)}\n      Windows {shown(right)}")
    return "\n".join(out[:5] + ([f"    and {len(out) - 5} more lines"] if len(out) > 5 else []))


def compare(run, linux, windows):
    """The problems of one run, as lines of text."""
    problems = []
    if linux.status != windows.status:
        problems.append(f"exit status: Linux {linux.status}, Windows {windows.status}")
    if linux.kind != windows.kind:
        problems.append(f"error kind: Linux {linux.kind!r}, Windows {windows.kind!r}")
    elif linux.kind not in (None, generate.FILE_ERROR) and linux.report != windows.report:
        problems.append(f"error report:\n    Linux   {shown(linux.report)}\n    Windows {shown(windows.report)}")
    for name in sorted(set(linux.files) | set(windows.files)):
        a, b = linux.files.get(name), windows.files.get(name)
        if a != b:
            problems.append(f"{shown(name)} differs:\n" + difference(a, b))

    before = expected_files(run)
    for side, outcome in (("Linux", linux), ("Windows", windows)):
        if outcome.status == 0:
            if outcome.stderr:
                problems.append(f"{side}: a report on success: {shown(outcome.report)}")
            work_name = run.args.split(b" ")[0]
            changed = {n for n in set(before) | set(outcome.files) if before.get(n) != outcome.files.get(n)}
            if changed - {work_name}:
                problems.append(f"{side}: files changed beside the work file: "
                                f"{', '.join(shown(n) for n in sorted(changed - {work_name}))}")
        elif outcome.files != before:
            changed = {n for n in set(before) | set(outcome.files) if before.get(n) != outcome.files.get(n)}
            problems.append(f"{side}: a failed run changed {', '.join(shown(n) for n in sorted(changed))}")

    # The aim of the generator, judged on the Linux build (the two agree or
    # are reported above).
    if run.kind != generate.ANY:
        got = None if linux.status == 0 else linux.kind
        if got != run.kind:
            meant = "success" if run.kind is None else run.kind
            problems.append(f"the run was meant to end in {meant}, the Linux build gave "
                            f"{'success' if got is None else got} ({shown(linux.report)})")
    return problems


def layout_of(outcome, run):
    """The layout that a successful run drew, read from the records it
    wrote, for the coverage table."""
    content = outcome.files.get(run.args.split(b" ")[0], b"")
    records = content.split(b"\r\n")
    tolerance = len(records) == 22  # 20 records, the empty last line, and the split's tail
    if tolerance:
        rows = {n: records[n - 1] for n in range(1, 21)}
    else:
        present = [1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 18, 19, 20]
        rows = {n: records[i] for i, n in enumerate(present)}
    if not rows[20]:
        position = "none"
    elif rows[13]:
        dimension = rows[19].split(b" ")
        position = "above" if rows[13].split(b" ")[1] == dimension[1] else "below"
    else:
        position = "between"
    # The first stroke runs from the upper tip away from the dimension
    # (outside) or into it; which way y goes depends on the cosine's sign.
    stroke = rows[8].split(b" ")
    cosine = math.cos(float(run.args.split(b" ")[9]) * 3.1415926 / 180)
    outward = (float(stroke[3]) - float(stroke[1])) * cosine
    arrows = "outside" if outward > 0 else "inside" if outward < 0 else "of no length"
    if not tolerance:
        lines = "no tolerance"
    elif rows[14]:
        lines = "two lines"
    elif rows[15]:
        lines = "one line"
    else:
        lines = "no deviation placed"
    return position, arrows, lines, "tail" if rows[12] else "no tail"


def save_failure(folder, seed, run, root, linux, windows, problems):
    target = os.path.join(folder, f"seed-{seed}-run-{run.index}")
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(target)
    with open(os.path.join(target, "args"), "wb") as f:
        f.write(run.args + b"\n")
    lay_out(os.path.join(target, "in"), run.files, lambda name: name)
    shutil.copytree(os.path.join(root, str(run.index), "linux"), os.path.join(target, "linux"))
    shutil.copytree(os.path.join(root, str(run.index), "windows"), os.path.join(target, "windows"))
    for side, outcome in (("linux", linux), ("windows", windows)):
        with open(os.path.join(target, f"{side}.stderr"), "wb") as f:
            f.write(outcome.stderr)
    with open(os.path.join(target, "problems"), "w") as f:
        f.write(f"seed {seed}, run {run.index}, {run.category}\n"
                f"exit status: Linux {linux.status}, Windows {windows.status}\n" + "\n".join(problems) + "\n")
    return target


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--linux", required=True, help="the Linux diadim (the release build)")
    parser.add_argument("--windows", required=True, help="diadim.exe")
    parser.add_argument("--driver", required=True, help="run_list.exe")
    parser.add_argument("--runs", type=int, default=DEFAULT_RUNS, help=f"how many runs (default {DEFAULT_RUNS})")
    parser.add_argument("--seed", default=str(DEFAULT_SEED), help=f"the seed of the runs (default {DEFAULT_SEED})")
    parser.add_argument("--only", type=int, action="append", help="run only this run (may be given again)")
    parser.add_argument("--failures", default=None,
                        help="where failing runs are saved (default: crossbuild-failures beside diadim.exe)")
    parser.add_argument("--wine-prefix", default=None,
                        help="the Wine prefix (default: wine-prefix beside diadim.exe, as the e2e suite)")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder of the runs")
    args = parser.parse_args()

    linux_binary = os.path.abspath(args.linux)
    exe = os.path.abspath(args.windows)
    driver = os.path.abspath(args.driver)
    failures = os.path.abspath(args.failures or os.path.join(os.path.dirname(exe), "crossbuild-failures"))
    runner = run_cases.WineRunner(exe, args.wine_prefix or os.path.join(os.path.dirname(exe), "wine-prefix"))
    trouble = runner.check() or run_cases.NativeRunner(linux_binary).check()
    if trouble:
        print(f"crossbuild: {trouble}", file=sys.stderr)
        return 2

    indices = args.only or range(args.runs)
    runs = [generate.make_run(args.seed, i) for i in indices]
    # A short path: the Windows path limit counts the directory too.
    root = tempfile.mkdtemp(prefix="diadim-cross-")
    try:
        for run in runs:
            base = os.path.join(root, str(run.index))
            lay_out(os.path.join(base, "linux"), run.files, lambda name: name)
            lay_out(os.path.join(base, "windows"), run.files, run_cases.unix_name)

        start = time.monotonic()
        linux = run_linux(linux_binary, runs, root)
        linux_seconds = time.monotonic() - start
        start = time.monotonic()
        with runner:
            windows = run_windows(runner, exe, driver, runs, root)
        windows_seconds = time.monotonic() - start

        failed = []
        coverage = collections.Counter()
        outcomes = collections.Counter()
        for run in runs:
            problems = compare(run, linux[run.index], windows[run.index])
            outcome = linux[run.index]
            outcomes[(run.category, "success" if outcome.status == 0 else outcome.kind)] += 1
            if not problems and outcome.status == 0:
                for feature in layout_of(outcome, run):
                    coverage[feature] += 1
                position, arrows, _, tail = layout_of(outcome, run)
                coverage[f"{position}, arrowheads {arrows}, {tail}"] += 1
            if problems:
                failed.append(run)
                target = save_failure(failures, args.seed, run, root, linux[run.index], windows[run.index],
                                      problems)
                print(f"FAIL seed {args.seed} run {run.index} ({run.category}), saved in {target}")
                for line in problems:
                    print("  " + line)
                print(f"  argument text: {shown(run.args)}")
    finally:
        if args.keep:
            print(f"crossbuild: the runs are in {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)

    print(f"crossbuild: seed {args.seed}, {len(runs)} runs: Linux {linux_seconds:.1f} s, "
          f"Windows under Wine {windows_seconds:.1f} s")
    print("crossbuild: outcomes by kind of run (on the Linux build):")
    for (category, outcome), count in sorted(outcomes.items(), key=lambda e: (e[0][0], str(e[0][1]))):
        print(f"  {count:5d}  {category}: {outcome}")
    print("crossbuild: layouts of the successful runs that agree:")
    for feature, count in sorted(coverage.items()):
        print(f"  {count:5d}  {feature}")
    missing = []
    if len(runs) >= 1000:
        # A suite of this size covers every layout; one that does not has
        # lost its reach, which would pass unnoticed otherwise.
        wanted = ["between", "above", "below", "none", "outside", "tail", "two lines", "one line",
                  "no tolerance"]
        missing = [feature for feature in wanted if coverage[feature] == 0]
        if missing:
            print(f"crossbuild: FAIL: no successful run drew: {', '.join(missing)}")
    print(f"crossbuild: {len(runs) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed or missing else 0


if __name__ == "__main__":
    sys.exit(main())
