#!/usr/bin/env python3
"""What a successful run of diadim.exe costs a GUI host, against a GUI
program that does nothing, under Wine on an X server of its own (Xvfb).

bench_host.exe (bench_host.cc beside this file) starts both programs the way
the host starts diadim.exe, in alternating blocks (diadim.exe, then the
do-nothing program), writes the work file before every run and times each
from CreateProcess to its end. The run is the end-to-end case
typical-with-tolerance-class. Prints, for each program, the median, the mean
and the range, and the ratio of the medians, overall and per block.

    python3 tests/windows/bench_startup.py --binary build/windows/diadim.exe \\
        --bench-host build/windows/tests/windows/bench_host.exe \\
        --do-nothing build/windows/tests/windows/do_nothing.exe --display :92
"""

import argparse
import os
import shutil
import signal
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_host_tests import CASES, ROOT, Failure, Session, windows_path  # noqa: E402

CASE = "typical-with-tolerance-class"


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="diadim.exe")
    parser.add_argument("--bench-host", required=True, help="bench_host.exe")
    parser.add_argument("--do-nothing", required=True, help="do_nothing.exe")
    parser.add_argument("--wine-prefix", help="the Wine prefix (default: wine-prefix beside diadim.exe)")
    parser.add_argument("--display", default=":92", help="the X display for Xvfb (default :92)")
    parser.add_argument("--blocks", type=int, default=5)
    parser.add_argument("--runs", type=int, default=10, help="runs per block and program")
    parser.add_argument("--arguments", help="diadim's argument text instead of the case's")
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(124))
    binary = os.path.abspath(args.binary)
    prefix = args.wine_prefix or os.path.join(os.path.dirname(binary), "wine-prefix")
    case_dir = os.path.join(CASES, CASE)
    arguments = open(os.path.join(case_dir, "args"), "rb").read().decode("ascii").rstrip("\r\n")
    work_name = arguments.split(" ")[0]

    with Session(prefix, args.display) as session:
        folder = os.path.join(session.prefix, "drive_c", "bench", "図面")
        shutil.rmtree(os.path.dirname(folder), ignore_errors=True)
        os.makedirs(folder)
        for name in os.listdir(os.path.join(case_dir, "in")):
            if name != work_name:
                shutil.copyfile(os.path.join(case_dir, "in", name), os.path.join(folder, name))
        result = os.path.join(os.path.dirname(folder), "result.txt")
        job = os.path.join(os.path.dirname(folder), "job.txt")
        with open(job, "w", encoding="utf-8") as f:
            f.write(f"program_a={windows_path(binary)}\n"
                    f"arguments_a={args.arguments or arguments}\n"
                    f"program_b={windows_path(os.path.abspath(args.do_nothing))}\n"
                    f"arguments_b={arguments}\n"
                    "directory=C:\\bench\\図面\n"
                    f"workfile={work_name}\n"
                    f"input={windows_path(os.path.join(case_dir, 'in', work_name))}\n"
                    f"blocks={args.blocks}\nruns={args.runs}\n"
                    "result=C:\\bench\\result.txt\n")
        done = session.run("wine", os.path.abspath(args.bench_host), "C:\\bench\\job.txt",
                           timeout=60 + args.blocks * args.runs * 10)
        if done.returncode != 0:
            raise Failure(f"bench_host failed with status {done.returncode}")
        runs = [line.split() for line in open(result).read().splitlines()]
        shutil.rmtree(os.path.dirname(folder), ignore_errors=True)

    if any(exit != "0" for _, _, exit in runs):
        raise Failure("a run did not end with exit status 0")
    times = {"a": [], "b": []}
    for which, us, _ in runs:
        times[which].append(int(us) / 1000)
    per_block = args.runs
    block_ratios = []
    for block in range(args.blocks):
        a = times["a"][block * per_block:(block + 1) * per_block]
        b = times["b"][block * per_block:(block + 1) * per_block]
        block_ratios.append(statistics.median(a) / statistics.median(b))
    for which, name in (("a", "diadim.exe (success)"), ("b", "do-nothing GUI program")):
        t = times[which]
        quartile = statistics.quantiles(t, n=4)[0]
        print(f"{name:24} median {statistics.median(t):6.1f} ms  lower quartile {quartile:6.1f} ms  "
              f"range {min(t):6.1f} .. {max(t):6.1f} ms  ({len(t)} runs)")
    ratio = statistics.median(times["a"]) / statistics.median(times["b"])
    low = statistics.quantiles(times["a"], n=4)[0] / statistics.quantiles(times["b"], n=4)[0]
    fastest = min(times["a"]) / min(times["b"])
    print(f"ratio of the medians {ratio:.2f}, of the lower quartiles {low:.2f}, of the fastest runs "
          f"{fastest:.2f}; of the medians per block " + ", ".join(f"{r:.2f}" for r in block_ratios))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print(f"bench: {failure}")
        sys.exit(1)
