#!/usr/bin/env python3
"""Runs diadim against faults of the disk and against hostile inputs that a
case folder cannot hold (run_cases.py runs the folders).

Every check starts from the case typical-with-tolerance-class (its args, its
in/ files and its expected out/work.txt), changes one thing, runs the binary
natively in a scratch directory under code page 932 and checks:

- a failing run: the exit status and the kind of its one-line report, the
  place that the report names where it matters, and every file of the
  directory byte for byte as before the run (so a file left behind fails);
- a successful run: the files of the directory as the case expects them.

Faults:
- the work file's directory is not writable, or the work file is read-only;
- the write fails part way: a small file size limit (ulimit -f), the program
  started with SIGXFSZ at its default action, so that a program that does
  not ignore it is killed;
- memory runs out (ulimit -v): a work file or table with an item larger than
  the memory allowed is a file error naming it; one with more items than
  allowed, followed by more than the memory allowed, is refused at the item
  too many without reading the rest. Not for a sanitizer build
  (--no-memory-limit), which reserves terabytes of address space at start;
- the work file or the table is a directory, or cannot be read;
- the work file or the table is not a plain file: a device (/dev/zero, which
  never ends, and /dev/tty) or a FIFO (whose open would wait for a writer):
  refused at once;
- the replace keeps the work file's owner, group (as root: any) and mode;
- the work file in folders of ASCII and of Japanese names, named by its path
  from the current directory, 300 characters in all: replaced; read-only
  there, the report names it.
(A missing work file or table are the cases error-work-file-missing and
error-table-file-missing.)

Permissions do not bind root, so a run that needs them is started as the
user nobody when the harness runs as root; the binary is copied to a place
that user can reach.

Hostile inputs generated here: 1e400 in every numeric position, one at a
time (type mismatch, at that position), and an item of 10 MB on one line
(as a skipped work-file item, a table heading and a point coordinate), and
numbers of a million digits on either side of the range of a double.

    python3 tests/e2e/run_faults.py --binary build/debug/diadim --cases tests/e2e/cases
"""

import argparse
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

EXIT_STATUS = {"out of range": 1, "type mismatch": 2, "invalid argument": 3, "file error": 4}
LOCALE = "ja_JP.WINDOWS-31J"
BASE_CASE = "typical-with-tolerance-class"
NOBODY = 65534
# A 10 MB item must not make the run slow; the bound is wide enough for the
# sanitizer build on a busy machine.
BIG_ITEM_SECONDS = 60


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class Base:
    """The case that every check starts from."""

    def __init__(self, cases_dir):
        case = os.path.join(cases_dir, BASE_CASE)
        self.args = read_bytes(os.path.join(case, "args")).rstrip(b"\r\n")
        self.work = read_bytes(os.path.join(case, "in", "work.txt"))
        self.table = read_bytes(os.path.join(case, "in", "tol.txt"))
        self.result = read_bytes(os.path.join(case, "out", "work.txt"))

    def files(self, work=None, table=None):
        return {b"work.txt": self.work if work is None else work,
                b"tol.txt": self.table if table is None else table}


def snapshot(directory):
    """Relative path -> bytes of every file, and a trailing-slash entry for
    every directory, below `directory`. A symbolic link and a FIFO stand for
    themselves, never read."""
    found = {}
    root = os.fsencode(directory)
    for parent, dirs, names in os.walk(root):
        for name in dirs:
            found[os.path.relpath(os.path.join(parent, name), root) + b"/"] = None
        for name in names:
            path = os.path.join(parent, name)
            mode = os.lstat(path).st_mode
            if stat.S_ISLNK(mode):
                found[os.path.relpath(path, root)] = b"link to " + os.readlink(path)
            elif stat.S_ISFIFO(mode):
                found[os.path.relpath(path, root)] = b"fifo"
            else:
                found[os.path.relpath(path, root)] = read_bytes(path)
    return found


def describe_difference(expected, actual):
    lines = []
    for name in sorted(set(expected) | set(actual)):
        shown = name.decode("cp932", "backslashreplace")
        if len(shown) > 60:
            shown = shown[:60] + "..."
        if name not in actual:
            lines.append(f"  missing {shown}")
        elif name not in expected:
            lines.append(f"  unexpected {shown}")
        elif expected[name] != actual[name]:
            lines.append(f"  {shown} differs: expected {expected[name][:200]!r}, "
                         f"actual {actual[name][:200]!r}")
    return "\n".join(lines)


class Runner:
    def __init__(self, binary):
        # A copy that the user nobody can reach and run.
        self.home = tempfile.mkdtemp(prefix="diadim-faults-")
        os.chmod(self.home, 0o755)
        self.binary = os.path.join(self.home, "diadim")
        shutil.copy2(binary, self.binary)
        os.chmod(self.binary, 0o755)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("LANG", "LANGUAGE") and not k.startswith("LC_")}
        self.env["LC_ALL"] = LOCALE
        self.as_root = os.geteuid() == 0

    def close(self):
        shutil.rmtree(self.home, ignore_errors=True)

    def run(self, directory, args, unprivileged=False, file_size=None, memory=None, timeout=300):
        def prepare():
            # As a shell starts it: a write past the file size limit kills
            # a program that does not ignore SIGXFSZ itself.
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            if file_size is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))
            if memory is not None:
                resource.setrlimit(resource.RLIMIT_AS, (memory, memory))
            if unprivileged and self.as_root:
                os.setgroups([])
                os.setgid(NOBODY)
                os.setuid(NOBODY)

        argv = [self.binary] + (args.split(b" ") if args else [])
        started = time.monotonic()
        result = subprocess.run(argv, cwd=directory, env=self.env, capture_output=True,
                                preexec_fn=prepare, timeout=timeout)
        result.seconds = time.monotonic() - started
        return result


class Check:
    """One run: the files before it, how it is started, what it must give."""

    def __init__(self, name, files, args, kind=None, detail=None, expected=None,
                 unprivileged=False, file_size=None, memory=None, setup=None, max_seconds=None,
                 verify=None):
        self.name = name
        self.files = files
        self.args = args
        self.kind = kind
        self.detail = detail
        self.expected = expected
        self.unprivileged = unprivileged
        self.file_size = file_size
        self.memory = memory
        self.setup = setup
        self.max_seconds = max_seconds
        self.verify = verify  # verify(scratch): problems of what the bytes do not show

    def carry_out(self, runner):
        scratch = tempfile.mkdtemp(prefix="diadim-fault-")
        try:
            for name, content in self.files.items():
                os.makedirs(os.path.dirname(os.path.join(os.fsencode(scratch), name)), exist_ok=True)
                with open(os.path.join(os.fsencode(scratch), name), "wb") as f:
                    f.write(content)
                os.chmod(os.path.join(os.fsencode(scratch), name), 0o644)
            os.chmod(scratch, 0o777)
            if self.setup:
                self.setup(scratch)
            before = snapshot(scratch)
            try:
                result = runner.run(scratch, self.args, self.unprivileged, self.file_size,
                                    self.memory, timeout=self.max_seconds * 2 if self.max_seconds else 300)
            except subprocess.TimeoutExpired:
                return [f"  still running after {self.max_seconds * 2 if self.max_seconds else 300} s"]
            after = snapshot(scratch)
            verified = self.verify(scratch) if self.verify else []
        finally:
            os.chmod(scratch, 0o700)
            shutil.rmtree(scratch, ignore_errors=True)
        return self.judge(result, before, after) + verified

    def judge(self, result, before, after):
        problems = []
        report = result.stderr.decode("latin-1")
        if result.returncode < 0:
            problems.append(f"  killed by signal {-result.returncode}")
        if self.kind:
            want = EXIT_STATUS[self.kind]
            if result.returncode != want:
                problems.append(f"  exit status {result.returncode}, expected {want}")
            lines = report.splitlines()
            if len(lines) != 1 or not lines[0].startswith(f"diadim: {self.kind}: "):
                problems.append(f"  report {report[:300]!r}, expected one line of kind {self.kind!r}")
            elif self.detail and self.detail not in lines[0]:
                problems.append(f"  report {lines[0][:300]!r} does not name {self.detail!r}")
            expected = before
        else:
            if result.returncode != 0 or report:
                problems.append(f"  exit status {result.returncode}, report {report[:300]!r}")
            expected = dict(before)
            expected.update(self.expected)
        difference = describe_difference(expected, after)
        if difference:
            problems.append(difference)
        if self.max_seconds is not None and result.seconds > self.max_seconds:
            problems.append(f"  took {result.seconds:.1f} s, more than {self.max_seconds} s")
        return problems


def with_item(content, old, new):
    """`content` with the work-file or table item `old` replaced by `new`."""
    lines = content.split(b"\r\n")
    assert old in lines, old
    return b"\r\n".join(new if line == old else line for line in lines)


def make_directory(name):
    def setup(scratch):
        path = os.path.join(scratch, name)
        os.remove(path)
        os.mkdir(path)
        with open(os.path.join(path, "inside.txt"), "wb") as f:
            f.write(b"hp1   0 0\r\n")
    return setup


def replace_with(name, make):
    """Setup: the file `name` replaced by what make(path) puts there."""
    def setup(scratch):
        path = os.path.join(scratch, name)
        os.remove(path)
        make(path)
    return setup


def set_mode(name, mode):
    def setup(scratch):
        os.chmod(os.path.join(scratch, name), mode)
    return setup


def keeps_owner_and_mode(mode, owner):
    """Setup and verify: the work file with `mode` and, where the harness may
    give it (root), the owner and group `owner`; the replaced work file must
    have them still."""
    def setup(scratch):
        path = os.path.join(scratch, "work.txt")
        if os.geteuid() == 0:
            os.chown(path, *owner)
        os.chmod(path, mode)

    def verify(scratch):
        status = os.stat(os.path.join(scratch, "work.txt"))
        want_owner = owner if os.geteuid() == 0 else (os.geteuid(), os.getegid())
        problems = []
        if stat.S_IMODE(status.st_mode) != mode:
            problems.append(f"  mode {stat.S_IMODE(status.st_mode):o} after the replace, "
                            f"expected {mode:o}")
        if (status.st_uid, status.st_gid) != want_owner:
            problems.append(f"  owner and group {status.st_uid}:{status.st_gid} after the "
                            f"replace, expected {want_owner[0]}:{want_owner[1]}")
        return problems
    return dict(setup=setup, verify=verify)


def fault_checks(base):
    args = base.args
    files = base.files()
    file_error = dict(kind="file error")
    return [
        Check("directory not writable", files, args, **file_error, detail="work.txt",
              unprivileged=True, setup=lambda scratch: os.chmod(scratch, 0o555)),
        Check("work file read-only", files, args, **file_error, unprivileged=True,
              setup=set_mode("work.txt", 0o444)),
        Check("write fails at once", files, args, **file_error, file_size=0),
        Check("write fails part way", files, args, **file_error, file_size=100),
        Check("write fails one byte short", files, args, **file_error,
              file_size=len(base.result) - 1),
        Check("work file is a directory", files, args, **file_error,
              setup=make_directory("work.txt")),
        Check("table is a directory", files, args, **file_error, detail="tol.txt",
              setup=make_directory("tol.txt")),
        Check("work file unreadable", files, args, **file_error, detail="work.txt",
              unprivileged=True, setup=set_mode("work.txt", 0o200)),
        Check("table unreadable", files, args, **file_error, detail="tol.txt",
              unprivileged=True, setup=set_mode("tol.txt", 0o200)),
        # Not a plain file: refused before any read, which would never end
        # (/dev/zero) or wait for ever (a terminal, a FIFO without a writer).
        Check("work file is /dev/zero", files, args, **file_error,
              detail='work.txt": a device, not a file on a disk', max_seconds=5,
              setup=replace_with("work.txt", lambda path: os.symlink("/dev/zero", path))),
        Check("work file is a FIFO", files, args, **file_error,
              detail='work.txt": a pipe, not a file on a disk', max_seconds=5,
              setup=replace_with("work.txt", os.mkfifo)),
        Check("table is a FIFO", files, args, **file_error,
              detail='tol.txt": a pipe, not a file on a disk', max_seconds=5,
              setup=replace_with("tol.txt", os.mkfifo)),
        # The replace gives the new file the work file's owner, group and
        # mode (as root: any owner), not those of a file made anew.
        Check("replace keeps owner, group and mode", files, args,
              expected={b"work.txt": base.result},
              **keeps_owner_and_mode(0o640, (1234, 5678))),
        # The new file is made beside the work file; a long name must not
        # make its name too long.
        Check("work file with a 255-byte name",
              {b"w" * 255: base.work, b"tol.txt": base.table},
              b"w" * 255 + args[len(b"work.txt"):], expected={b"w" * 255: base.result}),
    ] + device_checks(files, args) + long_path_checks(base)


def device_checks(files, args):
    """A terminal as the work file, where the machine has one to name."""
    if not os.path.exists("/dev/tty"):
        return []
    return [Check("work file is /dev/tty", files, args, kind="file error",
                  detail='work.txt": a device, not a file on a disk', max_seconds=5,
                  setup=replace_with("work.txt", lambda path: os.symlink("/dev/tty", path)))]


def folders_of_length(length, piece):
    """Folders of names made of `piece` ("/" between them) whose path, after
    the scratch directory's and a separator, has `length` characters."""
    parts = []
    room = length
    while room > 0:
        size = min(room, 60) if not parts else min(room - 1, 60)
        if room - size - (1 if parts else 0) == 1:  # no room for a name after its separator
            size -= 1
        parts.append((piece * 60)[:size])
        room -= size + (1 if len(parts) > 1 else 0)
    return "/".join(parts)


def long_path_checks(base):
    """The work file below folders, named by its path from the current
    directory, so that its full path has 300 characters; in code page 932 a
    Japanese folder name takes two bytes a character."""
    # The scratch directory's path, as mkdtemp makes it, and a separator.
    prefix = len(os.path.join(tempfile.gettempdir(), "diadim-fault-" + "x" * 8)) + 1
    checks = []
    for label, piece in (("ASCII", "abcdefghij"), ("Japanese", "寸法図面")):
        name = (folders_of_length(300 - prefix - len("/work.txt"), piece) + "/work.txt").encode("cp932")
        files = {name: base.work, b"tol.txt": base.table}
        args = name + base.args[len(b"work.txt"):]
        checks.append(Check(f"work file with a path of 300 characters, {label} folders", files,
                            args, expected={name: base.result}))
        # The report keeps the end of the path, where the file's name is.
        checks.append(Check(f"read-only work file with a path of 300 characters, {label} folders",
                            files, args, kind="file error", detail='/work.txt": Permission denied',
                            unprivileged=True, setup=read_only(name)))
    # The new file is named from its folder, so its path is never too long
    # where the work file's is not: a work file "w" whose path is one byte
    # short of the limit (4,096 bytes with the closing zero).
    name = (folders_of_length(4095 - prefix - len("/w"), "d") + "/w").encode()
    checks.append(Check("work file with a path of 4,095 bytes", {name: base.work, b"tol.txt": base.table},
                        name + base.args[len(b"work.txt"):], expected={name: base.result}))
    return checks


def read_only(name):
    def setup(scratch):
        os.chmod(os.path.join(os.fsencode(scratch), name), 0o444)
    return setup


# The numeric positions of the command line (taken as numbers) and of the
# text kinds (whole numbers when a metric record is present).
NUMERIC_PARAMETERS = [3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 2, 16]

# Each numeric value of the work file and the table: the item, the item
# with 1e400 in place of one value, and the text the report must hold.
NUMERIC_ITEMS = [
    ("work", b"hcw 3 2.5", b"hcw 1e400 2.5", "item 1"),
    ("work", b"hcw 3 2.5", b"hcw 3 1e400", "item 1"),
    ("work", b"hcd 0.5 0.3", b"hcd 1e400 0.3", "item 2"),
    ("work", b"hcd 0.5 0.3", b"hcd 0.5 1e400", "item 2"),
    ("work", b"hch 3.5 2.5", b"hch 1e400 2.5", "item 3"),
    ("work", b"hch 3.5 2.5", b"hch 3.5 1e400", "item 3"),
    ("work", b"hs 1 1", b"hs 1 1e400", "item 6"),
    ("work", b"hp1   0 0", b"hp1   1e400 0", "hp1"),
    ("work", b"hp1   0 0", b"hp1   0 1e400", "hp1"),
    ("work", b"hp2   5 40", b"hp2   1e400 40", "hp2"),
    ("work", b"hp2   5 40", b"hp2   5 1e400", "hp2"),
    ("work", b"hp3   30 0", b"hp3   1e400 0", "hp3"),
    ("work", b"hp3   30 0", b"hp3   30 1e400", "hp3"),
    ("work", b"hp4   0 20", b"hp4   1e400 20", "hp4"),
    ("work", b"hp4   0 20", b"hp4   0 1e400", "hp4"),
    ("table", b"H7/30/+0.021/0", b"H7/1e400/+0.021/0", "row 2"),
]


def overflow_checks(base):
    checks = []
    for position in NUMERIC_PARAMETERS:
        parameters = base.args.split(b" ")
        parameters[position] = b"1e400"
        checks.append(Check(f"1e400 at parameter {position}", base.files(), b" ".join(parameters),
                            kind="type mismatch", detail=f"parameter {position} "))
    for file, old, new, place in NUMERIC_ITEMS:
        if file == "work":
            files = base.files(work=with_item(base.work, old, new))
        else:
            files = base.files(table=with_item(base.table, old, new))
        checks.append(Check(f"1e400 in {new.decode()}", files, base.args, kind="type mismatch",
                            detail=place))
    return checks


def big_item_checks(base):
    big = 10 * 1024 * 1024
    # The run must not care how long an item is: a skipped item and a
    # heading change nothing, and a coordinate of ten million zeros is 0.
    skipped = base.work + b"x" * big + b"\r\n"
    heading = with_item(base.table, b"class/size/upper/lower", b"h" * big)
    zeros = with_item(base.work, b"hp4   0 20", b"hp4   " + b"0" * big + b" 20")
    long_row = with_item(base.table, b"H7/50/+0.025/0", b"H7/50/+0.025/0/" + b"9" * big)
    return [
        Check("10 MB skipped work-file item", base.files(work=skipped), base.args,
              expected={b"work.txt": base.result}, max_seconds=BIG_ITEM_SECONDS),
        Check("10 MB table heading", base.files(table=heading), base.args,
              expected={b"work.txt": base.result}, max_seconds=BIG_ITEM_SECONDS),
        Check("10 MB matching table row", base.files(table=long_row), base.args,
              expected={b"work.txt": base.result}, max_seconds=BIG_ITEM_SECONDS),
        Check("10 MB coordinate", base.files(work=zeros), base.args,
              expected={b"work.txt": base.result}, max_seconds=BIG_ITEM_SECONDS),
        # Ten million pieces, the first of them empty.
        Check("10 MB of blanks in a metric record",
              base.files(work=with_item(base.work, b"hcw 3 2.5", b"hcw" + b" " * big)),
              base.args, kind="type mismatch", detail="item 1", max_seconds=BIG_ITEM_SECONDS),
        Check("10 MB number in a metric record",
              base.files(work=with_item(base.work, b"hcw 3 2.5", b"hcw 3 2" + b"5" * big)),
              base.args, kind="type mismatch", max_seconds=BIG_ITEM_SECONDS),
    ]


def long_number_checks(base):
    # Whether a number is beyond the range of a double or below the smallest
    # magnitude is decided by its value, however many digits spell it.
    million = b"0" * 1000000
    beyond = b"1" + million + b"0" * 399 + b"e-1000000"  # 1e400
    below = b"0." + million * 2 + b"1e1000001"  # 1e-1000000
    return [
        Check("1e400 in 1,000,400 digits", base.files(
            work=with_item(base.work, b"hp4   0 20", b"hp4   0 " + beyond)),
              base.args, kind="type mismatch", detail="hp4", max_seconds=BIG_ITEM_SECONDS),
        Check("1e-1000000 after two million zeros", base.files(
            work=with_item(base.work, b"hp4   0 20", b"hp4   " + below + b" 20")),
              base.args, expected={b"work.txt": base.result}, max_seconds=BIG_ITEM_SECONDS),
    ]


# Address space for a run under a memory limit: a typical run needs less
# than 4 MB of it; an item of BIG_MEMORY_ITEM bytes does not fit.
MEMORY_LIMIT = 24 * 1024 * 1024
BIG_MEMORY_ITEM = 32 * 1024 * 1024


def memory_checks(base):
    big = b"x" * BIG_MEMORY_ITEM
    limited = dict(memory=MEMORY_LIMIT, max_seconds=BIG_ITEM_SECONDS)
    fifty = b"".join(b"x%d\r\n" % i for i in range(50 - 10))
    heading_and_rows = b"".join(b"row%d\r\n" % i for i in range(1001 - 3))
    return [
        # The limit leaves room for an ordinary run.
        Check("typical run under the memory limit", base.files(), base.args,
              expected={b"work.txt": base.result}, **limited),
        Check("work-file item beyond the memory limit", base.files(work=base.work + big),
              base.args, kind="file error", detail="work.txt", **limited),
        Check("table item beyond the memory limit", base.files(table=base.table + big),
              base.args, kind="file error", detail="tol.txt", **limited),
        # 10 items of the case, 40 more, then the 51st, which would not fit.
        Check("51st work-file item beyond the memory limit",
              base.files(work=base.work + fifty + big), base.args, kind="out of range",
              detail="work file", **limited),
        Check("1,002nd table item beyond the memory limit",
              base.files(table=base.table + heading_and_rows + big), base.args,
              kind="out of range", detail="tolerance table", **limited),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the diadim executable")
    parser.add_argument("--cases", required=True, help="the folder of the end-to-end cases")
    parser.add_argument("--only", help="run only the checks whose name contains this text")
    parser.add_argument("--no-memory-limit", action="store_true",
                        help="leave out the checks under a memory limit (sanitizer builds)")
    args = parser.parse_args()

    base = Base(args.cases)
    checks = (fault_checks(base) + overflow_checks(base) + big_item_checks(base) +
              long_number_checks(base))
    if not args.no_memory_limit:
        checks += memory_checks(base)
    if args.only:
        checks = [check for check in checks if args.only in check.name]
    runner = Runner(os.path.abspath(args.binary))
    passed = failed = 0
    try:
        for check in checks:
            problems = check.carry_out(runner)
            if problems:
                failed += 1
                print(f"FAIL {check.name}\n" + "\n".join(problems))
            else:
                passed += 1
    finally:
        runner.close()
    print(f"faults: {passed} passed, {failed} failed")
    return 1 if failed or not checks else 0


if __name__ == "__main__":
    sys.exit(main())
