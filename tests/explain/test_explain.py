#!/usr/bin/env python3
"""Tests of `diadim --explain`: one case per reason that the explanation
gives, each a change of one base run (a work file, a table and a command
line), run in a scratch directory.

Each case names the lines that the explanation must hold, written out by
hand from the case's numbers; the base case and one Japanese case are
compared whole. Every case also checks what --explain must never do: change
a file, or leave one behind. A failing run's explanation is the run's own
report and exit status.

    python3 tests/explain/test_explain.py --binary build/debug/diadim
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

BASE_WORK = {
    "hcw": "hcw 3 2.5",
    "hcd": "hcd 0.5 0.3",
    "hch": "hch 3.5 2.5",
    "lg": "lg1",
    "ly": "ly5",
    "hs": "hs 1 1",
    "hp1": "hp1   0 0",
    "hp2": "hp2   5 40",
    "hp3": "hp3   30 0",
    "hp4": "hp4   0 20",
}
BASE_ARGS = "work.txt 3 1 0 0 1 2 1 3 15 0 N 5 4 H7 tol.txt 2"
BASE_TABLE = ["class/size/upper/lower", "H7/30/+0.021/0", "H7/50/+0.025/0"]

BASE_EXPLANATION = """\
diadim --explain: what a run with these parameters would draw, and why. No file is changed.
Value: 40. The picked points P1 and P2 lie at y = 0 and y = 40 (work file items 7 and 8); the \
difference of these decimals as the CAD wrote them is 40. It is rounded to 0 decimal places, as \
parameter 10 (decimals) is "0", an exact half to the even neighbour.
Value text: "40", half-width, estimated length W = 4, with no diameter symbol, as parameter 11 \
(diameterSymbol) is "N".
Tolerance: in the table "tol.txt" (parameter 15), the first row of the class key "H7" \
(parameter 14) whose size limit is not below the value 40 is row 3, "H7/50/+0.025/0" (size \
limit 50).
Tolerance class "H7", upper deviation "+0.025", lower deviation "0"; estimated length of the \
class and the deviations Wt = 13.5 (the class 3.5).
Fit test: W + Wt = 17.5 is below D - 10 x S = 30: the texts fit between the extension lines.
Text position: P4 at y = 20 lies between y1 = 0 and y2 = 40: the texts are centred on the \
dimension line.
Arrowheads: inside, pointing out to the extension lines: D = 40 is not below 6 x S = 6.
Work file: layer group 1 (item 4), layer 5 (item 5), scale S = 1 (item 6).
The work file gives every value that the run uses.
"""

# The φ30 of points picked at 4.2 and 34.2, in Japanese under code page 932.
JAPANESE_EXPLANATION = """\
diadim --explain: このパラメータで実行したときに描く寸法と、その理由です。ファイルは変更しません。
寸法数値：30。指示点 P1・P2 の y 座標 4.2 と 34.2（作業ファイルの項目 7・8）の差は、CAD が書いた\
十進数のままで 30 です（2 進数の計算では 30.000000000000004。線と矢印の位置はこの値で計算します）。\
これを小数点以下 2 桁（パラメータ 10「小数点以下の桁数」の値「2」）に、JIS Z 8401 の規則 A\
（ちょうど中央なら偶数側）で丸めています。
寸法数値の文字：「30」。半角で書き、文字の長さの見積もりは W = 4 です。直径記号はありません\
（パラメータ 11「直径記号」の値が「N」）。
公差：公差表「tol.txt」（パラメータ 15）で、クラスキー「H7」（パラメータ 14）の行のうち、区分の\
上限が寸法数値 30 以上の最初の行は 2 行目「H7/30/+0.021/0」です（区分の上限 30）。
公差クラス「H7」、上の許容差「+0.021」、下の許容差「0」。公差クラスと許容差の文字の長さの見積もり \
Wt = 13.5（うち公差クラス 3.5）。
収まりの判定：W + Wt = 17.5 が D - 10 × S = 20.000000000000004 より小さいので、文字は寸法補助線\
の間に収まります。
文字の位置：指示点 P4 の y 座標 19.2 は y1 = 4.2 と y2 = 34.2 の間にあるので、文字は寸法線の中央\
に置きます。
端末記号（矢印）：D = 30.000000000000004 が 6 × S = 6 以上なので、寸法補助線の内側に置きます。
作業ファイル：レイヤグループ 1（項目 4）、レイヤ 5（項目 5）、尺度 S = 1（項目 6）。
作業ファイルには、実行に使う値がすべてあります。
"""


def case(name, work=None, args=None, table=None, locale="C.UTF-8", lines=(), whole=None,
         error=None, drop=(), before=()):
    """A change of the base run: work file records replaced (work) or left
    out (drop), items put in front (before), the argument text replaced
    (a function of the base one), another table."""
    records = dict(BASE_WORK)
    records.update(work or {})
    for tag in drop:
        del records[tag]
    return {
        "name": name,
        "work": list(before) + list(records.values()),
        "args": args(BASE_ARGS) if args else BASE_ARGS,
        "table": BASE_TABLE if table is None else table,
        "locale": locale,
        "lines": lines,
        "whole": whole,
        "error": error,
    }


def key(new_key, table_name="tol.txt"):
    return lambda args: args.replace("H7 tol.txt", f"{new_key} {table_name}")


CASES = [
    case("a fitting row", whole=BASE_EXPLANATION),
    case("in Japanese under code page 932, from decimal points", locale="ja_JP.WINDOWS-31J",
         work={"hp1": "hp1   0 4.2", "hp2": "hp2   5 34.2", "hp4": "hp4   0 19.2"},
         args=lambda a: a.replace(" 15 0 N", " 15 2 N"), whole=JAPANESE_EXPLANATION),
    case("the written size, not the binary difference, picks the row",
         work={"hp1": "hp1   0 4.2", "hp2": "hp2   5 34.2"},
         args=lambda a: a.replace(" 15 0 N", " 15 2 N"),
         lines=["Value: 30. The picked points P1 and P2 lie at y = 4.2 and y = 34.2 (work file "
                "items 7 and 8); the difference of these decimals as the CAD wrote them is 30 (in "
                "binary arithmetic 30.000000000000004, which places the lines and arrowheads). It "
                "is rounded to 2 decimal places, as parameter 10 (decimals) is \"2\", an exact "
                "half to the even neighbour.",
                "Tolerance: in the table \"tol.txt\" (parameter 15), the first row of the class "
                "key \"H7\" (parameter 14) whose size limit is not below the value 30 is row 2, "
                "\"H7/30/+0.021/0\" (size limit 30)."]),
    case("no row: the key differs in case", args=key("h7"),
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"h7\" "
                "(parameter 14): no row begins with \"h7\", but 2 rows begin with \"H7\" (upper "
                "and lower case differ). A run draws the dimension without a tolerance class or "
                "deviations and reports nothing."]),
    case("no row: a key of three characters", args=key("H11"),
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"H11\" "
                "(parameter 14): the key has three or more characters; rows are compared by "
                "their first two characters, so none matches. A run draws the dimension without "
                "a tolerance class or deviations and reports nothing."]),
    case("no row: the size is beyond the last limit", work={"hp2": "hp2   5 60"},
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"H7\" "
                "(parameter 14): the value 60 is above the size limit of every row of the key (2 "
                "rows; the largest is 50). A run draws the dimension without a tolerance class "
                "or deviations and reports nothing."]),
    case("no row starts with the key", args=key("Q7"),
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"Q7\" "
                "(parameter 14): no row begins with \"Q7\". The table's class keys: H7. A run "
                "draws the dimension without a tolerance class or deviations and reports "
                "nothing."]),
    case("no row: a key of one character", args=key("H"),
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"H\" "
                "(parameter 14): the key has one character; rows are compared by their first two "
                "characters, so only a row that is the key alone, without a \"/\", would match. The "
                "table's class keys: H7. A run draws the dimension without a tolerance class or "
                "deviations and reports nothing."]),
    case("no row: the table of another grade", table=["class", "g6/30/-0.007/-0.020", "h6/30/0/-0.013",
                                                       "G6/30/+0.020/+0.007"],
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"H7\" "
                "(parameter 14): no row begins with \"H7\". The table's class keys: g6, h6, G6. A "
                "run draws the dimension without a tolerance class or deviations and reports "
                "nothing."]),
    case("a value text that does not run upward", work={"hp1": "hp1   0 -1540", "hp2": "hp2   5 -1500",
                                                         "hp4": "hp4   0 -1520"},
         lines=["The value text's direction is (0, y2 + 1000) = (0, -500): its y part is not "
                "positive, so the value does not run upward along the dimension line."]),
    case("no row below the heading", table=["H7/50/+0.025/0"],
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"H7\" "
                "(parameter 14): the table has no row below its first line, the heading. A run "
                "draws the dimension without a tolerance class or deviations and reports "
                "nothing."]),
    case("no tolerance", args=key("z", "nothing.tbl"),
         lines=["Tolerance: none, as parameter 14 (toleranceKey) is \"z\"."]),
    case("deviations of the switches, one line",
         args=lambda a: a.replace("H7 tol.txt 2", "1 tol.txt 2 x /D0.1"),
         lines=["Tolerance: parameter 14 (toleranceKey) is \"1\", so the deviations are those of "
                "the switches: upper \"\", lower \"0.1\", in one line since /U is not given; no "
                "tolerance class. Estimated length of the deviations Wt = 5.",
                "The switch \"/D\" stands in parameter 18, \"/D0.1\": the lower deviation is "
                "parameter 18 from its third character."]),
    case("a one-line row", table=["class", "6j/50/ /" + "\u00b1" + "0.008"], args=key("6j"),
         lines=["Tolerance class \"js6\", upper deviation \" \", lower deviation \"\u00b10.008\", "
                "in one line since the upper deviation field is one blank; estimated length of "
                "the class and the deviations Wt = 15.5 (the class 5.5)."]),
    case("texts moved above", work={"hp2": "hp2   5 4", "hp4": "hp4   0 3"},
         lines=["Fit test: W + Wt = 15.5 is not below D - 10 x S = -6: the texts do not fit "
                "between the extension lines.",
                "Text position: the texts do not fit and P4 at y = 3 is nearer y2 = 4 than y1 = "
                "0: they move above, to y = 9 (y2 + parameter 12 (outsideTextGap) x S), and the "
                "dimension line runs out to their end.",
                "Arrowheads: outside, pointing in: D = 4 is below 6 x S = 6. Beyond the "
                "arrowhead on the far side from the texts the dimension line runs on by 4 "
                "(parameter 13 (outsideArrowTail) x S)."]),
    case("texts moved below", work={"hp2": "hp2   5 20", "hp4": "hp4   0 2"},
         lines=["Text position: the texts do not fit and P4 at y = 2 is nearer y1 = 0 than y2 = "
                "20: they move below, to y = -5 (y1 - parameter 12 (outsideTextGap) x S), and "
                "the dimension line runs out to their start."]),
    case("a text that does not fit stays halfway", work={"hp2": "hp2   5 20", "hp4": "hp4   0 10"},
         lines=["Text position: the texts do not fit, but P4 at y = 10 lies halfway between y1 = "
                "0 and y2 = 20, so they stay there."]),
    case("texts above as picked", work={"hp4": "hp4   0 50"},
         lines=["Text position: P4 at y = 50 lies above y2 = 40: the texts begin there and the "
                "dimension line runs out to their end."]),
    case("texts below as picked", work={"hp4": "hp4   0 -8"},
         lines=["Text position: P4 at y = -8 lies below y1 = 0: the texts end there and the "
                "dimension line runs out to their start."]),
    case("no text on an extension line", work={"hp4": "hp4   0 40"},
         lines=["Text position: P4 at y = 40 lies on an extension line (y1 = 0, y2 = 40): "
                "neither the value nor the tolerance is written."]),
    case("moved onto an extension line", work={"hp2": "hp2   5 4", "hp4": "hp4   0 3"},
         args=lambda a: a.replace(" N 5 4 ", " N 0 4 "),
         lines=["Text position: the texts do not fit and P4 at y = 3 moves to y = 4, which is on "
                "an extension line since parameter 12 (outsideTextGap) x S is 0: neither the "
                "value nor the tolerance is written."]),
    case("full-width digits and a symbol after",
         args=lambda a: a.replace("work.txt 3 1 0 0 ", "work.txt 3 1 1 1 ").replace(" N 5", " D 5"),
         lines=["Value text: \"\uff14\uff10\uff24\", full-width, estimated length W = 13.5, "
                "with the symbol \"D\" after the number."]),
    case("a digit form neither 0 nor 1", args=lambda a: a.replace("work.txt 3 1 0 ", "work.txt 3 1 2 "),
         lines=["Value text: \"40\", left as it is with no length estimated (W = 0), as "
                "parameter 3 (digitForm) is 2, neither 0 nor 1, with no diameter symbol, as "
                "parameter 11 (diameterSymbol) is \"N\"."]),
    # A symbol in code page 932 where the code page is UTF-8: its two bytes
    # are no characters there, count as two and are shown escaped.
    case("bytes of another code page", args=lambda a: a.replace(" N 5", " \udc83\udcd3 5"),
         lines=["Value text: \"\\x83\\xD340\", half-width, estimated length W = 9.5, with the "
                "symbol \"\\x83\\xD3\" before the number."]),
    case("the switch /1 in the table's name", table=None,
         args=lambda a: a.replace(" N 5", " D 5").replace("tol.txt", "sub/1tab.tbl"),
         lines=["Value text: \"40\", half-width, estimated length W = 4, with no diameter "
                "symbol, as the switch /1 is given.",
                "The switch \"/1\" stands in parameter 15, \"sub/1tab.tbl\": no diameter symbol "
                "is written."]),
    case("values that the work file does not give", drop=("hcw", "hs", "lg", "ly"),
         before=["\ufeffhcw 3 2.5"],
         lines=["Work file: layer group 0, layer none (\"ly\" is written alone), scale S = 0.",
                "Values that the work file does not give, each counted as 0:",
                "  character widths (no \"hcw\" record): the texts' estimated lengths are 0",
                "  the scale S (no \"hs\" record): every size is 0, so the arrowheads have no "
                "length and every text stands at one point",
                "  the layer group (no \"lg\" record): 0",
                "  the layer (no \"ly\" record): \"ly\" is written alone",
                "Items that gave no value (no record tag at their start, or a later record of "
                "the same tag counts): 1 \"\\xEF\\xBB\\xBFhcw 3 2.5\"",
                "Item 1 begins with a byte order mark (the bytes EF BB BF, which some editors "
                "put at the start of a file): the record tag after it is not seen."]),
    case("a failure is the run's own", drop=("hp3",), error=(1, "diadim: out of range: the work "
                                                              "file has no \"hp3\" record")),
]


def write_case(folder, c):
    with open(os.path.join(folder, "work.txt"), "wb") as f:
        f.write("".join(item + "\r\n" for item in c["work"]).encode("cp932" if "WINDOWS-31J" in c["locale"] else "utf-8"))
    table_name = c["args"].split(" ")[15]
    if c["table"] is not None and table_name.endswith((".txt", ".tbl")):
        path = os.path.join(folder, table_name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        encoding = "cp932" if "WINDOWS-31J" in c["locale"] else "utf-8"
        with open(path, "wb") as f:
            f.write("".join(row + "\r\n" for row in c["table"]).encode(encoding))


def snapshot(folder):
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def run_case(binary, c, scratch):
    folder = os.path.join(scratch, "case")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    write_case(folder, c)
    before = snapshot(folder)
    env = dict(os.environ, LC_ALL=c["locale"])
    done = subprocess.run([binary, "--explain"] + c["args"].split(" "), cwd=folder, env=env,
                          capture_output=True, timeout=60)
    problems = []
    if snapshot(folder) != before:
        problems.append("the files changed")
    encoding = "cp932" if "WINDOWS-31J" in c["locale"] else "utf-8"
    out = done.stdout.decode(encoding, errors="replace")
    if c["error"]:
        status, report = c["error"]
        err = done.stderr.decode(encoding, errors="replace").splitlines()
        if done.returncode != status:
            problems.append(f"exit status {done.returncode}, expected {status}")
        if not err or err[0] != report:
            problems.append(f"report {err[:1]}, expected {report!r}")
        if out:
            problems.append(f"printed {out!r}")
        return problems
    if done.returncode != 0:
        problems.append(f"exit status {done.returncode}: {done.stderr.decode(errors='replace')}")
    if c["whole"] is not None and out != c["whole"]:
        problems.append("the explanation differs:\n" + out)
    got = out.splitlines()
    for line in c["lines"]:
        if line not in got:
            problems.append(f"missing line {line!r} in:\n{out}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        for c in CASES:
            problems = run_case(binary, c, scratch)
            if problems:
                failed += 1
                print(f"FAIL {c['name']}")
                for problem in problems:
                    print("  " + problem.replace("\n", "\n  "))
    print(f"explain: {len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
