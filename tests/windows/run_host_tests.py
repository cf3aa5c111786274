#!/usr/bin/env python3
"""Runs diadim.exe under Wine the way the CAD host starts it, and watches the
screen while it runs.

The host is diadim_host.exe (host.cc beside this file): a GUI-subsystem
program without a console or standard handles that writes the work file,
starts diadim.exe with CreateProcess, waits and reads the work file back.
Everything runs on an X server of its own (Xvfb), whose top-level windows are
recorded as they are mapped (xev on the root window), so that a window that
flashes up for a moment is seen too. The cases:

  success          the expected bytes, exit 0, no window mapped at all
  failure box      no standard error: one message box titled "diadim" that
                   says, in the UI language (Japanese, or English), that
                   nothing was drawn, what went wrong and what to do, with
                   the report line under "Details:"; for a missing table
                   (Japanese and English), a table row without its lower
                   deviation, an ISO 286 note row (t6 at 20 mm), a parameter
                   that is not a number or in full-width digits, a missing
                   hp3 record, a point record without its y, a table held
                   by another program and a read-only work file. The test
                   reads the box's text back through the host, presses
                   Enter on it, then checks the exit status and that the
                   folder holds what the host wrote
  failure stderr   standard error a pipe: the report line there, no window
  console          the host has a console, as cmd does: the report line and
                   --version's line on it, no window of diadim's
  busy briefly     the host holds the work file open (no FILE_SHARE_DELETE)
                   for 300 ms: the replace waits and succeeds
  busy too long    held for 4 s: file error after about 2 s, the work file
                   as the host wrote it, no new file left
  held files       the work file or the table held by another program with
                   write access, exclusively or sharing everything, for
                   300 ms or 4 s: waited for about 2 s at most, then "in use
                   by another program"; a file that others may read is read
                   at once
  long paths       a work file whose full path is 300 characters, below
                   ASCII and Japanese folders: replaced; a failure there
                   names the file
  lost report      standard error a pipe whose reader has gone, or a handle
                   without write access: the message box, as for a host
                   that passed nothing
  attributes       a hidden and system work file keeps both
  device names     COM1, AUX, CON and NUL as the work file: refused at once

and, on the executable itself: the PE subsystem is 2 (GUI), the version
resource holds the project's version, the manifest asks for asInvoker,
sets no activeCodePage and takes paths beyond 260 characters (longPathAware).

Every process that this script starts is ended when it stops, whatever
happened: the host by its own time-out and by ours, Xvfb and xev by their
process ids, the Wine processes by `wineserver -k` of the prefix.
"""

import argparse
import fcntl
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CASES = os.path.join(ROOT, "tests", "e2e", "cases")

# Cases of the end-to-end suite whose files the host writes.
SUCCESS_CASE = "typical-with-tolerance-class"
FAILURE_CASE = "error-table-file-missing"

STEP_TIMEOUT = 60


class Failure(Exception):
    pass


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(diadim VERSION ([0-9.]+)", f.read()).group(1)


def check_executable(binary):
    """The PE header and the resources of diadim.exe."""
    data = open(binary, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise Failure("not a PE file")
    # The optional header follows the 20-byte file header; its Subsystem
    # field is at offset 68.
    subsystem = struct.unpack_from("<H", data, pe + 24 + 68)[0]
    if subsystem != 2:
        raise Failure(f"PE subsystem {subsystem}, expected 2 (Windows GUI)")
    version = project_version()
    for key in ("FileVersion", "ProductVersion"):
        entry = (key + "\0").encode("utf-16-le")
        at = data.find(entry)
        if at < 0:
            raise Failure(f"no {key} in the version resource")
        value_at = at + len(entry)
        value_at += (4 - value_at % 4) % 4  # values are aligned to 32 bits
        if not data[value_at:].startswith((version + "\0").encode("utf-16-le")):
            raise Failure(f"{key} is not {version}")
    if b'level="asInvoker"' not in data:
        raise Failure("no manifest with asInvoker")
    if b"<activeCodePage" in data:
        raise Failure("the manifest sets an activeCodePage")
    if not re.search(rb"<longPathAware[^>]*>true</longPathAware>", data):
        raise Failure("the manifest does not declare longPathAware")


def windows_path(unix_path):
    return "Z:" + unix_path.replace("/", "\\")


class Session:
    """An X server, a recorder of its mapped windows, and a Wine prefix whose
    server lives as long as the session."""

    def __init__(self, prefix, display):
        self.prefix = os.path.abspath(prefix)
        self.display = display
        self.processes = []
        self.lock = None
        self.events = None
        env = dict(os.environ)
        for name in list(env):
            if name.startswith("LC_") or name in ("LANG", "LANGUAGE", "WAYLAND_DISPLAY"):
                env.pop(name)
        env.update(LANG="ja_JP.UTF-8", WINEPREFIX=self.prefix, WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY=display)
        self.env = env

    def start(self, *argv, **kwargs):
        process = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def run(self, *argv, env=None, timeout=STEP_TIMEOUT):
        # Output goes to files, not pipes: a Wine server or system process
        # started along the way inherits the handles and outlives the call.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run(argv, env=env or self.env, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=err, timeout=timeout)
            out.seek(0)
            err.seek(0)
            return subprocess.CompletedProcess(argv, done.returncode, out.read(), err.read())

    def __enter__(self):
        os.makedirs(os.path.dirname(self.prefix), exist_ok=True)
        # The same lock as the end-to-end suite's: one user of the prefix at a time.
        self.lock = open(self.prefix + ".lock", "w")
        fcntl.flock(self.lock, fcntl.LOCK_EX)
        try:
            if self.run("xdpyinfo").returncode == 0:
                raise Failure(f"display {self.display} is taken: choose another with --display")
            self.start("Xvfb", self.display, "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.time() + 20
            while self.run("xdpyinfo").returncode != 0:
                if time.time() > deadline:
                    raise Failure("Xvfb did not start")
                time.sleep(0.2)
            self.events = tempfile.NamedTemporaryFile(prefix="diadim-xev-", delete=False)
            self.start("stdbuf", "-oL", "xev", "-root", "-event", "substructure",
                       stdout=self.events, stderr=subprocess.DEVNULL)
            if not os.path.exists(os.path.join(self.prefix, "system.reg")):
                self.run("wine", "wineboot", "--init", timeout=600)
                self.run("wineserver", "-w", timeout=120)
            self.run("wineserver", "-p")
            # Wine draws the frame and title of its windows itself, as there
            # is no window manager: the screenshots show the title.
            self.run("wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed",
                     "/d", "N", "/f")
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *_):
        try:
            subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=60)
        except subprocess.TimeoutExpired:
            pass
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.events:
            self.events.close()
            os.unlink(self.events.name)
            self.events = None
        if self.lock:
            self.lock.close()
            self.lock = None
        return False

    def mapped_since(self, offset):
        """The windows mapped on the root window after `offset` of the log."""
        time.sleep(0.5)  # let the X server's last events reach the log
        with open(self.events.name, "rb") as f:
            f.seek(offset)
            log = f.read().decode("latin-1")
        return re.findall(r"^MapNotify event.*\n\s+event \S+ window (\S+),", log, re.M)

    def log_offset(self):
        return os.path.getsize(self.events.name)

    def find_window(self, name, timeout):
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.run("xdotool", "search", "--name", f"^{name}$").stdout.split()
            if found:
                return found[0].decode()
            time.sleep(0.2)
        return None


class HostRun:
    """One run of diadim.exe through the host, in a folder of the prefix's
    drive C: with a Japanese name, so that the report shows a path as a
    drafter's would (C:\\tests\\<name>\\図面\\...)."""

    def __init__(self, session, binary, host, name, case, stderr="none", hold=0, ui="ja",
                 console=False, arguments=None, work_folder="", work_name=None, attributes="",
                 dacl="", hold_file="", hold_access="read", hold_share="", names=None, decoys=None, job_extra=None):
        self.session = session
        self.case_dir = os.path.join(CASES, case)
        args = open(os.path.join(self.case_dir, "args"), "rb").read().decode("ascii").rstrip("\r\n")
        self.work_name = work_name or args.split(" ")[0]
        self.arguments = arguments or args
        # The case's files under other names (a parameter that names one is
        # renamed with it), and files of the run's own beside them, which
        # must stay as they are.
        self.names = names or {}
        self.decoys = decoys or {}
        if self.names:
            self.arguments = " ".join(self.run_name(p) for p in self.arguments.split(" "))
        self.root = os.path.join(session.prefix, "drive_c", "tests", name)
        shutil.rmtree(self.root, ignore_errors=True)
        self.folder = os.path.join(self.root, "図面")
        os.makedirs(self.folder)
        # The work file in a folder below the current one ("/" between its
        # names), named by its path from there.
        self.work_folder = os.path.join(self.folder, work_folder)
        os.makedirs(self.work_folder, exist_ok=True)
        work_file = self.run_name(self.work_name)
        if work_folder:
            work_file = work_folder.replace("/", "\\") + "\\" + self.work_name
            self.arguments = " ".join([work_file] + self.arguments.split(" ")[1:])
        # A work file that the case does not have (a device name) is neither
        # written nor read back by the host.
        work_input = os.path.join(self.case_dir, "in", self.work_name)
        has_work_file = os.path.exists(work_input)
        # The host writes the work file itself; the other files (the
        # tolerance table) are there already.
        for name in os.listdir(os.path.join(self.case_dir, "in")):
            if name != self.work_name:
                shutil.copyfile(os.path.join(self.case_dir, "in", name),
                                os.path.join(self.folder, self.run_name(name)))
        for path, content in self.decoys.items():
            os.makedirs(os.path.dirname(os.path.join(self.folder, path)), exist_ok=True)
            with open(os.path.join(self.folder, path), "wb") as f:
                f.write(content)
        # Tables of the repository that the case names.
        self.tables = []
        tables = os.path.join(self.case_dir, "tables")
        if os.path.exists(tables):
            for line in open(tables).read().split():
                shutil.copyfile(os.path.join(ROOT, line), os.path.join(self.folder, os.path.basename(line)))
                self.tables.append(os.path.basename(line))
        self.written = open(work_input, "rb").read() if has_work_file else None
        job = {
            "program": windows_path(binary),
            "arguments": self.arguments,
            "directory": self.windows(self.folder),
            "workfile": work_file,
            "input": windows_path(work_input) if has_work_file else "",
            "attributes": attributes,
            "dacl": dacl,
            "stderr": stderr,
            "hold": str(hold),
            "holdfile": hold_file,
            "holdaccess": hold_access,
            "holdshare": hold_share,
            "console": {False: "0", True: "1"}.get(console, console),
            "result": self.windows(os.path.join(self.root, "result.txt")),
            "output": self.windows(os.path.join(self.root, "output.bin")),
        }
        job.update(job_extra or {})
        self.job = os.path.join(self.root, "job.txt")
        with open(self.job, "w", encoding="utf-8") as f:
            f.writelines(f"{key}={value}\n" for key, value in job.items())
        self.host = host
        self.env = dict(session.env)
        # The UI language follows LC_MESSAGES; the ANSI code page stays 932.
        self.env["LC_MESSAGES"] = "ja_JP.UTF-8" if ui == "ja" else "C"
        self.process = None

    def run_name(self, name):
        return self.names.get(name, name)

    def expect_files(self, result, case_files):
        """The folder holds the case's files (by their names in this run),
        the tables and the decoys, and each decoy is as it was written."""
        expected = sorted([self.run_name(n) for n in case_files] + self.tables +
                          list({path.split("/")[0] for path in self.decoys}))
        if result["files"] != expected:
            raise Failure(f"files {result['files']}, expected {expected}")
        for path, content in self.decoys.items():
            if result["decoys"][path] != content:
                raise Failure(f"the file {path} beside the run has changed")

    def windows(self, unix_path):
        relative = os.path.relpath(unix_path, os.path.join(self.session.prefix, "drive_c"))
        return "C:\\" + relative.replace("/", "\\")

    def start(self):
        self.process = subprocess.Popen(["wine", self.host, self.windows(self.job)], env=self.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.session.processes.append(self.process)

    def finish(self):
        """The host's result, once it has ended."""
        try:
            self.process.wait(timeout=STEP_TIMEOUT + 30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure("the host did not end")
        if self.process.returncode != 0:
            raise Failure(f"the host failed with status {self.process.returncode}")
        result = {}
        with open(os.path.join(self.root, "result.txt"), encoding="utf-8") as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition("=")
                result[key] = value
        output = os.path.join(self.root, "output.bin")
        result["output"] = open(output, "rb").read() if os.path.exists(output) else b""
        result["files"] = sorted(os.listdir(self.folder))
        result["work_folder_files"] = sorted(os.listdir(self.work_folder))
        result["decoys"] = {}
        for path in self.decoys:
            full = os.path.join(self.folder, path)
            result["decoys"][path] = open(full, "rb").read() if os.path.exists(full) else None
        if result.get("console", "0") != "0":
            raise Failure("the host had a console")
        return result

    def cleanup(self):
        if self.process and self.process.poll() is None:
            # A test that failed half way: its host and diadim.exe (a box
            # nobody closed) go with the Wine server, so that the next test
            # starts on an empty screen.
            self.session.run("wineserver", "-k")
            self.process.kill()
            self.process.wait()
            self.session.run("wineserver", "-p")
        shutil.rmtree(self.root, ignore_errors=True)

    def expect_untouched(self, result):
        self.expect_files(result, os.listdir(os.path.join(self.case_dir, "in")))
        if result["output"] != self.written:
            raise Failure("the work file is not as the host wrote it")

    def expect_success(self, result):
        if result["exit"] != "0":
            raise Failure(f"exit {result['exit']}, expected 0 ({result['stderr']})")
        expected = open(os.path.join(self.case_dir, "out", self.work_name), "rb").read()
        if result["output"] != expected:
            raise Failure(f"work file {result['output']!r}, expected {expected!r}")
        self.expect_files(result, os.listdir(os.path.join(self.case_dir, "out")))


def quiet_run(session, binary, host, name, case, **options):
    """A run that must map no window; returns the host's result."""
    run = HostRun(session, binary, host, name, case, **options)
    try:
        offset = session.log_offset()
        run.start()
        result = run.finish()
        mapped = session.mapped_since(offset)
        if mapped or result["windows"] != "0":
            raise Failure(f"windows were mapped: {mapped} (the host saw {result['windows']})")
        return run, result
    finally:
        run.cleanup()


def test_success(session, binary, host, _screenshots):
    run, result = quiet_run(session, binary, host, "success", SUCCESS_CASE)
    run.expect_success(result)
    return f"no window, {result['elapsed_ms']} ms"


def test_failure_stderr(session, binary, host, _screenshots):
    run, result = quiet_run(session, binary, host, "failure-stderr", FAILURE_CASE, stderr="pipe")
    if result["exit"] != "4":
        raise Failure(f"exit {result['exit']}, expected 4")
    if not re.fullmatch(r'diadim: file error: cannot open "C:\\tests\\failure-stderr\\図面\\missing\.tbl": '
                        r"No such file or directory ~", result["stderr"]):
        raise Failure(f"standard error {result['stderr']!r}")
    run.expect_untouched(result)
    return "no window, the report on standard error"


def flattened(text):
    """A box text without its line breaks and blanks, so that a sentence
    is found wherever the box wrapped it."""
    return re.sub("[~ \u00a0]", "", text)


def failure_box(case, ui, screenshot, exit, sentences, stderr="none", console=False, **options):
    """A failing run started by a GUI host: one message box titled diadim,
    with the sentences `sentences` (each a function of the run's folder in
    Windows form, C:\\tests\\<name>\\図面). `stderr`: none, or a standard
    error that cannot take the report ("gone", "readonly"). `options` go to
    HostRun: a file held, attributes, other arguments."""
    def test(session, binary, host, screenshots):
        name = screenshot
        run = HostRun(session, binary, host, name, case, ui=ui, stderr=stderr, console=console,
                      **options)
        try:
            offset = session.log_offset()
            run.start()
            window = session.find_window("diadim", STEP_TIMEOUT)
            if window is None:
                raise Failure("no window titled diadim appeared")
            time.sleep(0.5)  # drawn completely
            if screenshots:
                os.makedirs(screenshots, exist_ok=True)
                session.run("import", "-window", window,
                            os.path.join(screenshots, f"failure-{screenshot}.png"))
            # Enter presses the box's one button; tried again should the
            # focus not have reached the box yet.
            for _ in range(10):
                try:
                    session.run("xdotool", "windowfocus", "--sync", window, "key", "Return", timeout=10)
                except subprocess.TimeoutExpired:
                    pass
                try:
                    run.process.wait(timeout=3)
                    break
                except subprocess.TimeoutExpired:
                    pass
            result = run.finish()
            mapped = session.mapped_since(offset)
            # A console of the host's own is mapped too, before it hides it.
            if console:
                mapped = [w for w in mapped if w == hex(int(window))]
                if "diadim:" in result["screen"]:
                    raise Failure(f"the report went to the hidden console: {result['screen']!r}")
            if mapped != [hex(int(window))] or result["windows"] != "1":
                raise Failure(f"windows mapped: {mapped}, expected just the box {hex(int(window))}")
            if result["exit"] != exit:
                raise Failure(f"exit {result['exit']}, expected {exit}")
            box = result["box"]
            if not box.startswith("diadim|OK|"):
                raise Failure(f"box text {box!r}")
            text = box[len("diadim|OK|"):]
            lines = text.split("~")
            if len(lines) > 14:
                raise Failure(f"{len(lines)} lines in the box: {text!r}")
            folder = run.windows(run.folder)
            for sentence in sentences:
                expected = sentence(folder)
                if flattened(expected) not in flattened(text):
                    raise Failure(f"box text {text!r} lacks {expected!r}")
            run.expect_untouched(result)
            return f"one window, {len(lines)} lines: {text!r}"
        finally:
            run.cleanup()
    return test


JA_OUTCOME = "エラーのため、寸法を記入できませんでした。図面は変更されていません。"
EN_OUTCOME = "The dimension could not be drawn because of an error. The drawing is unchanged."
JA_PICK_AGAIN = "4 点を指示し直して、もう一度実行してください。解決しない場合は、CAD 管理者に連絡してください。"
# A broken table goes to the administrator; the drafter keeps the class.
JA_TABLE_TO_ADMINISTRATOR = ("公差表に誤りがあります。公差クラスを変えてエラーを避けたりせず、"
                             "公差表の修正を CAD 管理者に依頼してください。")
JA_SETTINGS_TO_ADMINISTRATOR = "このコマンドの設定の修正を、CAD 管理者に依頼してください。"


def full_width_extension_gap():
    """The success case's arguments with parameter 5 in full-width digits."""
    with open(os.path.join(CASES, SUCCESS_CASE, "args"), "rb") as f:
        parameters = f.read().decode("ascii").rstrip("\r\n").split(" ")
    parameters[5] = "１．５"
    return " ".join(parameters)


def fixed(text):
    return lambda _folder: text


def missing_table_report(folder):
    return f'diadim: file error: cannot open "{folder}\\missing.tbl": No such file or directory'


def test_console(session, binary, host, _screenshots):
    """Started from a console (cmd has one): the report line and the version
    appear on it, and no message box."""
    for arguments, exit, shown in ((None, "4", r'diadim: file error: cannot open "C:\\tests\\console'
                                    r'\\図面\\missing\.tbl": No such file or directory'),
                                   ("--version", "0", "diadim " + re.escape(project_version()))):
        run = HostRun(session, binary, host, "console", FAILURE_CASE, console=True,
                      arguments=arguments)
        try:
            run.start()
            result = run.finish()
        finally:
            run.cleanup()
        if result["exit"] != exit or result["windows"] != "0":
            raise Failure(f"exit {result['exit']}, windows {result['windows']}; expected exit {exit}, "
                          "no window of diadim's")
        if not re.search(f"(^|~){shown}~", result["screen"]):
            raise Failure(f"console {result['screen']!r}, expected a line {shown!r}")
        run.expect_untouched(result)
    return "the report line and the version on the console, no window of diadim's"


def test_busy_briefly(session, binary, host, _screenshots):
    run, result = quiet_run(session, binary, host, "busy-briefly", SUCCESS_CASE, stderr="pipe",
                            hold=300)
    run.expect_success(result)
    return f"replaced after the holder let go, {result['elapsed_ms']} ms"


def test_busy_too_long(session, binary, host, _screenshots):
    run, result = quiet_run(session, binary, host, "busy-too-long", SUCCESS_CASE, stderr="pipe",
                            hold=4000)
    if result["exit"] != "4" or not result["stderr"].startswith("diadim: file error: cannot write "):
        raise Failure(f"exit {result['exit']}, standard error {result['stderr']!r}")
    run.expect_untouched(result)
    elapsed = int(result["elapsed_ms"])
    if not 1800 <= elapsed < 4000:
        raise Failure(f"gave up after {elapsed} ms, expected about 2000")
    return f"file error after {elapsed} ms"


# Runs ended by the host at a random moment, as a host ends a program at its
# own time-out: 0 to 40 ms after the start (a run lasts about 30 ms under
# Wine, and the new file only the last millisecond or so of it), and 0 to
# 2 ms after the new file shows up in the folder, so that most kills meet
# it. None may leave a new file behind, or the work file other than as the
# host wrote it or as a finished run leaves it.
KILLS = [
    # name, runs, when the clock starts, the latest kill (ms), kills that
    # must have met a new file
    ("from-the-start", 300, "start", 40, 1),
    ("after-the-new-file", 300, "newfile", 2, 50),
]


def random_kills(name, runs, after, kill_max, met_at_least, may_leave=False):
    """`may_leave`: a build for drives without hard links, whose new file a
    kill in one of two short moments leaves behind; counted, not failed."""
    def test(session, binary, host, _screenshots):
        expected = os.path.join(CASES, SUCCESS_CASE, "out", "work.txt")
        run = HostRun(session, binary, host, f"kills-{name}", SUCCESS_CASE,
                      job_extra={"kills": str(runs), "killafter": after,
                                 "killmax": str(kill_max), "seed": "23",
                                 "expected": windows_path(expected)})
        try:
            run.start()
            result = run.finish()
        finally:
            run.cleanup()
        counts = {key: int(result[key]) for key in ("runs", "finished", "killed",
                                                    "killed_with_new_file", "left_behind",
                                                    "damaged")}
        if counts["runs"] != runs or (counts["left_behind"] and not may_leave) or counts["damaged"]:
            raise Failure(f"{counts}")
        # The kills must have met the new file often enough to mean something.
        if counts["killed_with_new_file"] < met_at_least:
            raise Failure(f"only {counts['killed_with_new_file']} kills met a new file: {counts}")
        return (f"{counts['runs']} runs, {counts['killed']} killed, "
                f"{counts['killed_with_new_file']} of them while the new file existed; "
                f"{counts['left_behind']} new files left, {counts['damaged']} work files damaged"
                + (f"; {result['start_retries']} start(s) tried again"
                   if int(result.get("start_retries", "0")) else ""))
    return test


def test_kill_during_wait(session, binary, host, _screenshots):
    """The host holds the work file (no FILE_SHARE_DELETE) for 4 s and
    ends diadim after 1 s, while it waits with the new file written."""
    run, result = quiet_run(session, binary, host, "kill-during-wait", SUCCESS_CASE, hold=4000,
                            job_extra={"kill": "1000"})
    if result["killed"] != "1" or result["new_file_at_kill"] != "1":
        raise Failure(f"killed {result['killed']}, a new file at the kill: "
                      f"{result['new_file_at_kill']}")
    run.expect_untouched(result)
    return "killed while it waited with its new file, nothing left, the work file as written"


def test_new_file_held(session, binary, host, _screenshots):
    """A scanner or a sync tool opens the new file as soon as it shows up,
    without delete sharing, and keeps it for 3 s: the run succeeds, or fails
    naming the new file; either way no new file stays."""
    run, result = quiet_run(session, binary, host, "new-file-held", SUCCESS_CASE, stderr="pipe",
                            hold=3000, hold_file="new", hold_share="rw")
    if result["exit"] == "0":
        run.expect_success(result)
        how = "replaced"
    else:
        pattern = (r'diadim: file error: cannot write the new file "C:\tests\new-file-held\図面'
                   r'\\.dd[0-9a-z]{4}": in use by another program ~')
        if result["exit"] != "4" or not re.fullmatch(pattern, result["stderr"]):
            raise Failure(f"exit {result['exit']}, standard error {result['stderr']!r}")
        run.expect_untouched(result)
        how = "refused naming the new file"
    held = "got hold of it" if result["new_file_held"] == "1" else "could not open it"
    return f"{how}; the holder {held}; nothing left"


def case_arguments(case):
    with open(os.path.join(CASES, case, "args"), "rb") as f:
        return f.read().decode("ascii").rstrip("\r\n")


# The work file or the table held by another program while diadim runs:
# the test's name, the file held, the holder's access and sharing ("-":
# none), for how long, and what the run gives: the work file replaced (at
# once: long before the holder lets go), or the file error of the step that
# gave up ("cannot open", "cannot write").
HELD_FILES = [
    # The host that wrote the file and has not closed it yet, shutting out
    # every other reader: the read waits about two seconds at most.
    ("work-held-briefly", "work.txt", "write", "-", 300, "replaced"),
    ("work-held-too-long", "work.txt", "write", "-", 4000, "cannot open"),
    ("table-held-briefly", "tol.txt", "write", "-", 300, "replaced"),
    ("table-held-too-long", "tol.txt", "write", "-", 4000, "cannot open"),
    # An editor with the table open for writing, which lets others read it:
    # read at once, long before the holder lets go.
    ("table-open-for-writing", "tol.txt", "write", "rwd", 4000, "at once"),
    # The host keeps the work file open for writing, sharing everything:
    # read at once, and the replace waits for the holder; Windows refuses
    # to replace a file that is open, which is reported as what it is.
    ("work-open-for-writing", "work.txt", "write", "rwd", 300, "replaced"),
    ("work-open-for-writing-too-long", "work.txt", "write", "rwd", 4000, "cannot write"),
]


def held_file(name, held, access, share, hold_ms, outcome):
    def test(session, binary, host, _screenshots):
        run, result = quiet_run(session, binary, host, name, SUCCESS_CASE, stderr="pipe",
                                hold=hold_ms, hold_file=held, hold_access=access, hold_share=share)
        elapsed = int(result["elapsed_ms"])
        if outcome.startswith("cannot "):
            expected = (r'diadim: file error: ' + outcome + r' "C:\\tests\\' + name + r'\\図面\\' +
                        re.escape(held) + r'": in use by another program ~')
            if result["exit"] != "4" or not re.fullmatch(expected, result["stderr"]):
                raise Failure(f"exit {result['exit']}, standard error {result['stderr']!r}")
            run.expect_untouched(result)
            if not 1800 <= elapsed < hold_ms:
                raise Failure(f"gave up after {elapsed} ms, expected about 2000")
            return f"file error after {elapsed} ms"
        run.expect_success(result)
        if outcome == "at once" and elapsed >= hold_ms:
            raise Failure(f"waited {elapsed} ms for a file that may be read")
        return f"replaced after {elapsed} ms"
    return test


# Names and texts that code page 932 cannot hold, passed by a host that
# starts diadim.exe with a Unicode command line, each with a decoy beside it:
# the file that the system's look-alike would have opened, with content
# that a run would accept. The test's name, the case's files under other
# names, the decoys, and the parameter refused (position and name) with
# the character; None: the run succeeds.
def decoy_of(case_file):
    with open(os.path.join(CASES, SUCCESS_CASE, "in", case_file), "rb") as f:
        return f.read()


CODE_PAGE_NAMES = [
    ("work-file-u-umlaut", {"work.txt": "dimü.tmp"}, {"dimu.tmp": decoy_of("work.txt")},
     "parameter 0 (workFileName)", "U+00FC"),
    ("table-e-acute", {"tol.txt": "tolérance.tbl"}, {"tolerance.tbl": decoy_of("tol.txt")},
     "parameter 15 (toleranceTableName)", "U+00E9"),
    # Code page 932's look-alike of the yen sign is "\": a folder.
    ("table-yen-sign", {"tol.txt": "公差¥H7.tbl"}, {"公差/H7.tbl": decoy_of("tol.txt")},
     "parameter 15 (toleranceTableName)", "U+00A5"),
    # The wave dash that other systems write; code page 932 has the
    # full-width tilde U+FF5E in its place.
    ("table-wave-dash", {"tol.txt": "公差〜.tbl"}, {"公差～.tbl": decoy_of("tol.txt")},
     "parameter 15 (toleranceTableName)", "U+301C"),
    # A text that the records carry: "O" would be drawn for it.
    ("symbol-o-stroke", {"N": "Ø"}, {}, "parameter 11 (diameterSymbol)", "U+00D8"),
    ("japanese-names", {"work.txt": "寸法.tmp", "tol.txt": "公差表.tbl"},
     {}, None, None),
]


def code_page_name(name, names, decoys, parameter, character):
    def test(session, binary, host, _screenshots):
        run, result = quiet_run(session, binary, host, name, SUCCESS_CASE, stderr="pipe",
                                names=names, decoys=decoys)
        if parameter is None:
            run.expect_success(result)
            return f"replaced, {len(decoys)} file(s) beside it untouched"
        expected = (f"diadim: invalid argument: {parameter} holds {character}, which code page 932 "
                    "cannot hold ~")
        if result["exit"] != "3" or result["stderr"] != expected:
            raise Failure(f"exit {result['exit']}, standard error {result['stderr']!r}")
        run.expect_untouched(result)
        return f"refused, {len(decoys)} decoy(s) untouched: {result['stderr']!r}"
    return test


def folder_of_length(top, segment, length):
    """A folder below `top` (a Windows path) of segments made of `segment`,
    such that the work file work.txt in it has a full path of exactly
    `length` characters; "/" between its segments."""
    room = length - len(top + "\\work.txt")  # each segment takes its size and a separator
    parts = []
    while room > 0:
        size = min(room - 1, 60)
        if room - (size + 1) == 1:  # no room for a segment after its separator
            size -= 1
        parts.append((segment * 60)[:size])
        room -= size + 1
    return "/".join(parts)


def long_path(name, segment, failure=False):
    """The work file in folders below the current one, named by its path from
    there (a Windows current directory is limited to 260 characters), so
    that its full path is 300 characters. A failure there (a read-only work
    file) names the file: the report keeps the end of the path."""
    def test(session, binary, host, _screenshots):
        top = f"C:\\tests\\{name}\\図面"
        work_folder = folder_of_length(top, segment, 300)
        run, result = quiet_run(session, binary, host, name, SUCCESS_CASE, stderr="pipe",
                                work_folder=work_folder, attributes="r" if failure else "")
        work_path = top + "\\" + work_folder.replace("/", "\\") + "\\work.txt"
        if len(work_path) != 300:
            raise Failure(f"the work file's path has {len(work_path)} characters, not 300")
        if result["work_folder_files"] != ["work.txt"]:
            raise Failure(f"files beside the work file: {result['work_folder_files']}")
        if not failure:
            expected = open(os.path.join(run.case_dir, "out", "work.txt"), "rb").read()
            if result["exit"] != "0" or result["output"] != expected:
                raise Failure(f"exit {result['exit']} ({result['stderr']}), work file "
                              f"{result['output']!r}")
            return f"replaced, a path of {len(work_path)} characters"
        report = result["stderr"]
        if (result["exit"] != "4" or result["output"] != run.written
                or not report.startswith('diadim: file error: cannot write "C:\\tests\\')
                or not report.endswith(r'\work.txt": Permission denied ~')):
            raise Failure(f"exit {result['exit']}, standard error {report!r}")
        return f"the report: {report!r}"
    return test


def test_attributes(session, binary, host, _screenshots):
    hidden_system = 0x2 | 0x4
    notes = []
    for attributes in ("hs", ""):
        run, result = quiet_run(session, binary, host, f"attributes-{attributes or 'none'}",
                                SUCCESS_CASE, stderr="pipe", attributes=attributes)
        run.expect_success(result)
        kept = int(result["attributes"], 16) & hidden_system
        if kept != (hidden_system if attributes else 0):
            raise Failure(f"set {attributes!r}, the replaced work file has attributes "
                          f"{result['attributes']}")
        notes.append(f"{attributes or 'none'}: {result['attributes']}")
    return "attributes after the replace: " + ", ".join(notes)


def test_access_rights(session, binary, host, _screenshots):
    """Access rights that the host gave the work file (everyone may do
    anything) are the replaced file's, as the system keeps them (Wine keeps
    permission bits); they differ from those of a file made anew."""
    _, plain = quiet_run(session, binary, host, "access-rights-none", SUCCESS_CASE, stderr="pipe")
    run, result = quiet_run(session, binary, host, "access-rights-set", SUCCESS_CASE, stderr="pipe",
                            dacl="D:P(A;;FA;;;WD)")
    run.expect_success(result)
    if result["dacl_before"] == plain["dacl"]:
        raise Failure(f"the access rights given are those of any new file: {plain['dacl']!r}")
    if result["dacl"] != result["dacl_before"]:
        raise Failure(f"access rights {result['dacl']!r} after the replace, "
                      f"{result['dacl_before']!r} before")
    return f"kept: {result['dacl']!r}; a new file's: {plain['dacl']!r}"


def test_device_names(session, binary, host, _screenshots):
    arguments = case_arguments(SUCCESS_CASE).split(" ")
    notes = []
    for device in ("COM1", "AUX", "CON", "NUL"):
        name = f"device-{device.lower()}"
        run, result = quiet_run(session, binary, host, name, SUCCESS_CASE, stderr="pipe",
                                work_name=device, arguments=" ".join([device] + arguments[1:]))
        expected = (r'diadim: file error: cannot open "C:\\tests\\' + name + r'\\図面\\' + device +
                    r'": a device, not a file on a disk ~')
        if result["exit"] != "4" or not re.fullmatch(expected, result["stderr"]):
            raise Failure(f"{device}: exit {result['exit']}, standard error {result['stderr']!r}")
        if result["files"] != sorted(os.listdir(os.path.join(CASES, SUCCESS_CASE, "in"))):
            raise Failure(f"{device}: files {result['files']}")
        # No wait at all: nothing was opened, let alone read.
        if int(result["elapsed_ms"]) >= 1800:
            raise Failure(f"{device}: refused after {result['elapsed_ms']} ms")
        notes.append(f"{device} {result['elapsed_ms']} ms")
    return "refused: " + ", ".join(notes)


TESTS = [
    ("success", test_success),
    ("failure-box-ja-table-file-missing", failure_box(FAILURE_CASE, "ja", "ja-table-file-missing", "4", [
        fixed(JA_OUTCOME),
        # The system's own words follow: "指定されたファイルが見つかりません。" on
        # Windows, "ファイルが見つかりません。" under Wine.
        fixed("公差表ファイル「missing.tbl」を開けません。"),
        fixed("ファイルが見つかりません。"),
        fixed("公差表ファイルの置き場所とパラメータ 15「公差表ファイル名」の確認を、CAD 管理者に依頼してください。"),
        lambda folder: "詳細：~" + missing_table_report(folder)])),
    ("failure-box-en-table-file-missing", failure_box(FAILURE_CASE, "en", "en-table-file-missing", "4", [
        fixed(EN_OUTCOME),
        fixed('Cannot open the tolerance table file "missing.tbl": '),
        fixed("Ask your CAD administrator to check the table file's folder and parameter 15 "
              "(toleranceTableName)."),
        lambda folder: "Details:~" + missing_table_report(folder)])),
    ("failure-box-ja-row-without-lower-deviation", failure_box(
        "error-table-row-missing-lower-deviation", "ja", "ja-row-without-lower-deviation", "1", [
            fixed(JA_OUTCOME),
            fixed("公差表の 3 行目（図示サイズ 40 mm に当てはまる H7 の行）に、下の許容差がありません。"),
            fixed(JA_TABLE_TO_ADMINISTRATOR),
            fixed('詳細：~diadim: out of range: tolerance table row 3 "H7/50/+0.025" fits the diameter '
                  "but has no lower deviation")])),
    # A note row: the row has no deviations, and the drafter checks the
    # picked points and the class.
    ("failure-box-ja-iso286-note-row", failure_box(
        "error-iso286-t6-below-its-first-range", "ja", "ja-iso286-note-row", "1", [
            fixed(JA_OUTCOME),
            fixed("公差表の 513 行目（図示サイズ 20 mm に当てはまる t6 の行）には、許容差の代わりに"
                  "注記が書かれています。"),
            fixed("指示点 P1・P2 を確かめ、正しければ公差クラスを設計者に確認してください。"),
            fixed('詳細：~diadim: out of range: tolerance table row 513 "t6/24/no ISO 286 value up to 24 mm" '
                  "fits the diameter but is a note row, without deviations")])),
    ("failure-box-ja-parameter-not-a-number", failure_box(
        "error-text-kind-not-a-number", "ja", "ja-parameter-not-a-number", "2", [
            fixed(JA_OUTCOME),
            fixed("パラメータ 2「寸法数値の文字種」の値「a」は数値ではありません。"),
            fixed(JA_SETTINGS_TO_ADMINISTRATOR),
            fixed('詳細：~diadim: type mismatch: parameter 2 (valueTextKind): "a" is not a number')])),
    # Full-width digits read as a number to a Japanese eye: the box says
    # that half-width ones are needed.
    ("failure-box-ja-parameter-full-width", failure_box(
        SUCCESS_CASE, "ja", "ja-parameter-full-width", "2", [
            fixed(JA_OUTCOME),
            fixed("パラメータ 5「寸法補助線のすき間」の値「１．５」に全角文字が含まれています。"
                  "数値は半角で書く必要があります。"),
            fixed(JA_SETTINGS_TO_ADMINISTRATOR),
            fixed('詳細：~diadim: type mismatch: parameter 5 (extensionGap): "１．５" is not a number')],
        arguments=full_width_extension_gap())),
    ("failure-box-ja-point-hp3-missing", failure_box(
        "error-point-record-hp3-missing", "ja", "ja-point-hp3-missing", "1", [
            fixed(JA_OUTCOME),
            fixed("作業ファイルに、指示点 P3（寸法線を引く位置、hp3）がありません。"),
            fixed(JA_PICK_AGAIN),
            fixed('詳細：~diadim: out of range: the work file has no "hp3" record')])),
    # A point record that the CAD wrote wrongly: picking again cannot mend it.
    ("failure-box-ja-point-without-y", failure_box(
        "error-point-without-y", "ja", "ja-point-without-y", "1", [
            fixed(JA_OUTCOME),
            fixed("、y 座標がありません。"),
            fixed("作業ファイルは CAD が書き出すもので、点を指示し直しても直りません。CAD 管理者に"
                  "連絡し、下の詳細を伝えてください。")])),
    # A scale that the CAD wrote as no number: the drawing's scales are
    # fine, the CAD's writing is not.
    ("failure-box-ja-scale-not-a-number", failure_box(
        "error-scale-not-a-number", "ja", "ja-scale-not-a-number", "2", [
            fixed(JA_OUTCOME),
            fixed("作業ファイルの項目 6「hs 1 x」（尺度）で、レイヤグループ 1 の尺度「x」が数値では"
                  "ありません。"),
            fixed("CAD が書き出した作業ファイルは、diadim の読める形式になっていません。CAD 管理者に"
                  "連絡し、下の詳細を伝えてください。"),
            fixed('詳細：~diadim: type mismatch: work file item 6 "hs 1 x" position 2: "x" is not a '
                  "number")])),
    # A table that a spreadsheet holds: wait, close it, run again.
    ("failure-box-ja-table-in-use", failure_box(
        SUCCESS_CASE, "ja", "ja-table-in-use", "4", [
            fixed(JA_OUTCOME),
            fixed("公差表ファイル「tol.txt」を開けません。"),
            fixed("表計算ソフトなどで公差表ファイルを開いている場合は閉じて、しばらく待ってから、"
                  "もう一度実行してください。解決しない場合は、CAD 管理者に連絡してください。"),
            lambda folder: f'詳細：~diadim: file error: cannot open "{folder}\\tol.txt": in use by '
                           "another program"],
        hold=4000, hold_file="tol.txt", hold_access="write", hold_share="-")),
    # A read-only work file: the box names it so, and who finds the cause.
    ("failure-box-ja-work-file-read-only", failure_box(
        SUCCESS_CASE, "ja", "ja-work-file-read-only", "4", [
            fixed(JA_OUTCOME),
            fixed("作業ファイル「work.txt」に書き込めません。ファイルが読み取り専用になっています。"),
            fixed("読み取り専用になっている原因の確認を、CAD 管理者に依頼してください。"),
            lambda folder: f'詳細：~diadim: file error: cannot write "{folder}\\work.txt": '
                           "Permission denied"],
        attributes="r")),
    ("failure-box-ja-character-outside-code-page", failure_box(
        SUCCESS_CASE, "ja", "ja-character-outside-code-page", "3", [
            fixed(JA_OUTCOME),
            fixed("パラメータ 0「作業ファイル名」に、システムの文字コードで表せない文字「ü」（U+00FC）"
                  "があります。"),
            fixed("この文字を使わないよう、コマンドの設定の修正を CAD 管理者に依頼してください。"),
            fixed("詳細：~diadim: invalid argument: parameter 0 (workFileName) holds U+00FC, which "
                  "code page 932 cannot hold")],
        names={"work.txt": "dimü.tmp"}, decoys={"dimu.tmp": decoy_of("work.txt")})),
    ("failure-stderr", test_failure_stderr),
    ("console", test_console),
    ("busy-briefly", test_busy_briefly),
    ("busy-too-long", test_busy_too_long),
] + [(row[0], held_file(*row)) for row in HELD_FILES] + [
] + [(f"kills-{row[0]}", random_kills(*row)) for row in KILLS] + [
    ("kill-during-wait", test_kill_during_wait),
    ("new-file-held", test_new_file_held),
    ("long-path-ascii", long_path("long-path-ascii", "abcdefghij")),
    ("long-path-japanese", long_path("long-path-japanese", "寸法図面")),
    ("long-path-failure", long_path("long-path-failure", "寸法図面", failure=True)),
    ("stderr-reader-gone", failure_box(FAILURE_CASE, "en", "box-stderr-gone", "4", [
        fixed(EN_OUTCOME), fixed('Cannot open the tolerance table file "missing.tbl": ')],
        stderr="gone")),
    ("stderr-read-only", failure_box(FAILURE_CASE, "en", "box-stderr-readonly", "4", [
        fixed(EN_OUTCOME), fixed('Cannot open the tolerance table file "missing.tbl": ')],
        stderr="readonly")),
    # Channels that reach no one: standard error given as NUL, and a console
    # of the host's whose window it hid. The box shows instead.
    ("stderr-nul", failure_box(FAILURE_CASE, "ja", "ja-stderr-nul", "4", [
        fixed(JA_OUTCOME), fixed("公差表ファイル「missing.tbl」を開けません。")],
        stderr="nul")),
    ("console-hidden", failure_box(FAILURE_CASE, "ja", "ja-console-hidden", "4", [
        fixed(JA_OUTCOME), fixed("公差表ファイル「missing.tbl」を開けません。")],
        console="hidden")),
    ("attributes", test_attributes),
    ("access-rights", test_access_rights),
    ("device-names", test_device_names),
] + [(f"code-page-{row[0]}", code_page_name(*row)) for row in CODE_PAGE_NAMES]


# The tests that diadim_without_hard_links.exe, diadim.exe as on a drive
# without hard links, runs too: its new file is renamed over the work file.
WITHOUT_HARD_LINKS = ["success", "busy-briefly", "busy-too-long", "work-open-for-writing-too-long",
                      "attributes", "access-rights", "kill-during-wait", "new-file-held"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="diadim.exe")
    parser.add_argument("--host", required=True, help="diadim_host.exe")
    parser.add_argument("--wine-prefix", default=None,
                        help="the Wine prefix (default: wine-prefix beside diadim.exe)")
    parser.add_argument("--display", default=":91", help="the X display for Xvfb (default :91)")
    parser.add_argument("--screenshots", help="a folder for the screenshots of the message box")
    parser.add_argument("--only", help="run only the tests whose name contains this text")
    parser.add_argument("--binary-without-hard-links",
                        help="diadim_without_hard_links.exe, to run some tests with too")
    args = parser.parse_args()
    # Stopped from outside (a time-out): the Session still ends what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(124))
    binary = os.path.abspath(args.binary)
    host = os.path.abspath(args.host)
    prefix = args.wine_prefix or os.path.join(os.path.dirname(binary), "wine-prefix")

    passed = failed = 0
    try:
        check_executable(binary)
        passed += 1
        print("ok executable: PE subsystem 2, version resource, manifest")
    except Failure as failure:
        failed += 1
        print(f"FAIL executable: {failure}")
    runs = [(name, test, binary) for name, test in TESTS]
    if args.binary_without_hard_links:
        other = os.path.abspath(args.binary_without_hard_links)
        runs += [(f"without-hard-links-{name}", test, other) for name, test in TESTS
                 if name in WITHOUT_HARD_LINKS]
        runs += [(f"without-hard-links-kills-{row[0]}", random_kills(*row, may_leave=True), other)
                 for row in KILLS]
    try:
        with Session(prefix, args.display) as session:
            for name, test, tested in runs:
                if args.only and args.only not in name:
                    continue
                started = time.time()
                try:
                    note = test(session, tested, host, args.screenshots)
                    passed += 1
                    print(f"ok {name}: {note} ({time.time() - started:.1f} s)")
                except (Failure, subprocess.TimeoutExpired) as failure:
                    failed += 1
                    print(f"FAIL {name}: {failure}")
                sys.stdout.flush()
    except (Failure, subprocess.TimeoutExpired) as failure:
        failed += 1
        print(f"FAIL setting up Xvfb and Wine: {failure}")
    print(f"host: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
