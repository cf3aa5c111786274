#!/usr/bin/env python3
"""Tests of `diadim --explain`: one case per reason that the explanation
gives, each a change of one base run (a work file, a table and a command
line), run in a scratch directory.

Each case names the lines that the explanation must hold, written out by
hand from the case's numbers; the base case and one Japanese case are
compared whole. Every case also checks what --explain must never do: change
a file, or leave one behind. A failing run's explanation is the run's own
report line and exit status, followed by what the message box would say,
in the language of the code page.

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
Value: 40. Point P1 (work file item 7) lies at y = 0 and P2 (item 8) at y = 40; the difference \
of these decimals as the CAD wrote them is 40. It is rounded to 0 decimal places, as parameter 10 \
(decimals) is "0", an exact half to the even neighbour.
Value text: "40", digits half-width, estimated length W = 4, with no diameter symbol, as \
parameter 11 (diameterSymbol) is "N".
Tolerance: in the table "tol.txt" (parameter 15), the first row of the class key "H7" \
(parameter 14) whose size limit is not below the value 40 is row 3, "H7/50/+0.025/0" (size \
limit 50).
Tolerance class "H7", upper deviation "+0.025", lower deviation "0"; estimated length of the \
class and the deviations Wt = 13.5 (the class 3.5).
Fit test: the texts' length W + Wt = 17.5 is below the room between the extension lines, \
D - 10 x S = 30 (the diameter D = 40): the texts fit between them.
Text position: P4 at y = 20 lies between the extension lines (y = 0 and y = 40): the texts are \
centred on the dimension line.
Arrowheads: inside, pointing out to the extension lines: D = 40 is not below 6 x S = 6.
Work file: layer group 1 (item 4), layer 5 (item 5), scale S = 1 (item 6).
The work file gives every value that the run uses.
"""

# The φ30 of points picked at 4.2 and 34.2, in Japanese under code page 932.
JAPANESE_EXPLANATION = """\
diadim --explain: このパラメータで実行したときに描く寸法と、その理由です。ファイルは変更しません。
寸法数値：30。指示点 P1（項目 7）の y 座標 4.2 と P2（項目 8）の y 座標 34.2 の差は、CAD が書いた\
十進数のまま計算して 30 です（2 進数の計算では 30.000000000000004。線と矢印の位置はこの値で計算します）。\
これを小数点以下 2 桁（パラメータ 10「小数点以下の桁数」の値「2」）に、JIS Z 8401 の規則 A\
（ちょうど中央なら偶数側）で丸めます。丸めた値 30.00 の末尾の 0 は書きません。
寸法数値の文字：「30」。数字は半角で書き、文字の長さの見積もりは W = 4 です。直径記号はありません\
（パラメータ 11「直径記号」の値が「N」）。
公差：公差表「tol.txt」（パラメータ 15）で、クラスキー「H7」（パラメータ 14）の行のうち、区分の\
上限が 30（寸法数値）以上である最初の行は 2 行目「H7/30/+0.021/0」です（区分の上限 30）。
公差クラス「H7」と、上の許容差「+0.021」、下の許容差「0」を書きます。公差クラスと許容差の文字の\
長さの見積もりは Wt = 13.5（うち公差クラス 3.5）です。
収まりの判定：文字の長さ W + Wt = 17.5 が、寸法補助線の間の余裕 D － 10 × S = 20.000000000000004\
（直径 D = 30.000000000000004）より小さいので、文字は寸法補助線の間に収まります。
文字の位置：指示点 P4（y = 19.2）は 2 本の寸法補助線（y = 4.2 と y = 34.2）の間にあるので、文字は\
寸法補助線の間の中央に置きます。
端末記号（矢印）：D = 30.000000000000004 が 6 × S = 6 以上なので、寸法補助線の内側に置きます。
作業ファイル：レイヤグループ 1（項目 4）、レイヤ 5（項目 5）、尺度 S = 1（項目 6）。
作業ファイルには、実行に使う値がすべてあります。
"""


def case(name, work=None, args=None, table=None, locale="C.UTF-8", lines=(), whole=None,
         error=None, drop=(), before=(), in_order=False, absent=()):
    """A change of the base run: work file records replaced (work) or left
    out (drop), items put in front (before), the argument text replaced
    (a function of the base one), another table. With in_order, the lines
    must follow one another as listed; no line may hold a text of absent."""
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
        "in_order": in_order,
        "absent": absent,
    }


def cp932_argument(text):
    """A command-line text of code page 932 as the run's argv gets it."""
    return text.encode("cp932").decode("utf-8", "surrogateescape")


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
         lines=["Value: 30. Point P1 (work file item 7) lies at y = 4.2 and P2 (item 8) at y = "
                "34.2; the difference of these decimals as the CAD wrote them is 30 (in binary "
                "arithmetic 30.000000000000004, which places the lines and arrowheads). It is "
                "rounded to 2 decimal places, as parameter 10 (decimals) is \"2\", an exact half "
                "to the even neighbour. The trailing zeros of 30.00 are not written.",
                "Tolerance: in the table \"tol.txt\" (parameter 15), the first row of the class "
                "key \"H7\" (parameter 14) whose size limit is not below the value 30 is row 2, "
                "\"H7/30/+0.021/0\" (size limit 30)."]),
    case("no row: the key differs in case", args=key("h7"),
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"h7\" "
                "(parameter 14): no row begins with \"h7\", but 2 rows begin with \"H7\" (upper "
                "case is a hole's tolerance class, lower case a shaft's; upper and lower case "
                "differ). A run draws the dimension without a tolerance class or deviations and "
                "reports nothing."]),
    case("no row: a key of three characters", args=key("H11"),
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"H11\" "
                "(parameter 14): the class key \"H11\" has 3 characters, and class keys have two: "
                "a tolerance class of a two-digit grade (IT10 and above) cannot come from a "
                "tolerance table. To write the deviations, set parameter 14 to 1 and give them "
                "with /D and /U; the tolerance class (H11) is then not written. A run draws the "
                "dimension without a tolerance class or deviations and reports nothing."]),
    case("no row: a key of three characters that names no grade", args=key("H7x"),
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"H7x\" "
                "(parameter 14): the class key \"H7x\" has 3 characters, and class keys have two: "
                "it matches no row. A run draws the dimension without a tolerance class or "
                "deviations and reports nothing."]),
    case("no row: the size is beyond the last limit", work={"hp2": "hp2   5 60"},
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"H7\" "
                "(parameter 14): the value 60 is above the size limit of every row of the key (2 "
                "rows; the largest is 50). A run draws the dimension without a tolerance class "
                "or deviations and reports nothing."]),
    case("no row: the size is beyond the limit of the key's only row",
         table=["class/size/upper/lower", "H7/30/+0.021/0"], work={"hp2": "hp2   5 60"},
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"H7\" "
                "(parameter 14): the value 60 is above the size limit 30 of the key's only row. A "
                "run draws the dimension without a tolerance class or deviations and reports "
                "nothing."]),
    case("no row: the limit of the key's only row, in Japanese", locale="ja_JP.WINDOWS-31J",
         table=["class/size/upper/lower", "H7/30/+0.021/0"], work={"hp2": "hp2   5 60"},
         lines=["公差：書きません。公差表「tol.txt」（パラメータ 15）、クラスキー「H7」（パラメータ "
                "14）：寸法数値 60 は、このクラスキーのただ 1 つの行の区分の上限 30 より大きい値です。"
                "実行すると、公差クラスも許容差もない寸法を描き、何も報告しません。"]),
    case("no row starts with the key", args=key("Q7"),
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"Q7\" "
                "(parameter 14): no row begins with \"Q7\". The table's class keys: H7. A run "
                "draws the dimension without a tolerance class or deviations and reports "
                "nothing."]),
    case("no row: an empty key", args=key(""),
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"\" "
                "(parameter 14): the class key is empty, so it matches no row. The table's class "
                "keys: H7. A run draws the dimension without a tolerance class or deviations and "
                "reports nothing."]),
    case("no row: a key of one character", args=key("H"),
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"H\" "
                "(parameter 14): the class key \"H\" has one character; rows are compared by "
                "their first two characters, so only a row that is the key alone, without a \"/\", would match. The "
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
         lines=["The value text's direction is (0, y of the upper extension line + 1000) = (0, "
                "-500): its y part is not positive, so the value does not run upward along the "
                "dimension line."]),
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
                "the switches: lower \"0.1\" alone, in one line since /U is not given; no "
                "tolerance class. Estimated length of the deviations Wt = 5.",
                "The switch \"/D\" stands in parameter 18, \"/D0.1\": the lower deviation is "
                "parameter 18 from its third character, \"0.1\"."]),
    case("a one-line row", table=["class", "6j/50/ /" + "\u00b1" + "0.008"], args=key("6j"),
         lines=["Tolerance class \"js6\" and the deviation \"\u00b10.008\" in one line, since the "
                "table's upper deviation field is one blank; estimated length of the class and "
                "the deviations Wt = 15.5 (the class 5.5)."]),
    case("texts moved above", work={"hp2": "hp2   5 4", "hp4": "hp4   0 3"},
         lines=["Fit test: the texts' length W + Wt = 15.5 is not below the room between the "
                "extension lines, D - 10 x S = -6 (the diameter D = 4): the texts do not fit "
                "between them.",
                "Text position: the texts do not fit and P4 at y = 3 is nearer the upper "
                "extension line (y = 4) than the lower one (y = 0): they begin at y = 9, "
                "parameter 12 (outsideTextGap) x S beyond the upper extension line, and run "
                "upward, and the dimension line runs up to where they end.",
                "Arrowheads: outside, pointing in: D = 4 is below 6 x S = 6. On the far side "
                "from the texts the dimension line runs on 4 beyond the extension line "
                "(parameter 13 (outsideArrowTail) x S)."]),
    case("texts moved below", work={"hp2": "hp2   5 20", "hp4": "hp4   0 2"},
         lines=["Text position: the texts do not fit and P4 at y = 2 is nearer the lower "
                "extension line (y = 0) than the upper one (y = 20): they end at y = -5, "
                "parameter 12 (outsideTextGap) x S beyond the lower extension line, and the "
                "dimension line runs down to where they begin."]),
    case("a text that does not fit stays halfway", work={"hp2": "hp2   5 20", "hp4": "hp4   0 10"},
         lines=["Text position: the texts do not fit, but P4 at y = 10 lies halfway between the "
                "extension lines (y = 0 and y = 20), so they stay there and run over the "
                "extension lines. Pick P4 again outside the extension lines."]),
    # Where P4 leaves the texts across or on an extension line, the drafter
    # is told to pick it again.
    case("halfway, in Japanese", locale="ja_JP.WINDOWS-31J",
         work={"hp2": "hp2   5 20", "hp4": "hp4   0 10"},
         lines=["文字の位置：文字は収まりませんが、指示点 P4（y = 10）が 2 本の寸法補助線（y = 0 と "
                "y = 20）のちょうど中央にあるので、文字をそこに置きます。文字は寸法補助線にかかります。"
                "P4 を寸法補助線の外側に指示し直してください。"]),
    case("on an extension line, in Japanese", locale="ja_JP.WINDOWS-31J",
         work={"hp4": "hp4   0 0"},
         lines=["文字の位置：指示点 P4（y = 0）が下側の寸法補助線とちょうど同じ高さにあるので、寸法"
                "数値も公差クラス・許容差も書きません。P4 を寸法補助線から離して指示し直して"
                "ください。"]),
    case("texts above as picked", work={"hp4": "hp4   0 50"},
         lines=["Text position: P4 at y = 50 lies above the upper extension line (y = 40): the "
                "texts begin there and run upward, and the dimension line runs up to where they "
                "end."]),
    case("texts below as picked", work={"hp4": "hp4   0 -8"},
         lines=["Text position: P4 at y = -8 lies below the lower extension line (y = 0): the "
                "texts end there, and the dimension line runs down to where they begin."]),
    case("no text on an extension line", work={"hp4": "hp4   0 40"},
         lines=["Text position: P4 at y = 40 lies on the upper extension line: neither the value "
                "nor the tolerance is written. Pick P4 again away from the extension lines."]),
    case("moved onto an extension line", work={"hp2": "hp2   5 4", "hp4": "hp4   0 3"},
         args=lambda a: a.replace(" N 5 4 ", " N 0 4 "),
         lines=["Text position: the texts do not fit and P4 at y = 3 moves to y = 4, which is on "
                "an extension line since parameter 12 (outsideTextGap) x S is 0: neither the "
                "value nor the tolerance is written. Set parameter 12 (outsideTextGap) to a value "
                "greater than 0."]),
    # Nothing that the drafter picks helps there: the advice is for the
    # reader of --explain, who keeps the command's settings.
    case("moved onto an extension line, in Japanese", locale="ja_JP.WINDOWS-31J",
         work={"hp2": "hp2   5 4", "hp4": "hp4   0 3"}, args=lambda a: a.replace(" N 5 4 ", " N 0 4 "),
         lines=["文字の位置：文字が収まらないため、文字を指示点 P4（y = 3）から y = 4 に移しますが、"
                "パラメータ 12「外側の文字の離れ」× S が 0 なので、そこは寸法補助線と同じ高さです。"
                "寸法数値も公差クラス・許容差も書きません。パラメータ 12「外側の文字の離れ」を 0 "
                "より大きい値にしてください。"]),
    # 4.2 - 5 is -0.7999999999999998 in binary; the records write -0.8, and
    # so does the explanation. A character width of 12 makes the texts
    # longer than the room of 20 between the extension lines.
    case("texts moved below a computed y, in Japanese", locale="ja_JP.WINDOWS-31J",
         work={"hcw": "hcw 12 2.5", "hp1": "hp1   0 4.2", "hp2": "hp2   5 34.2",
               "hp4": "hp4   0 10"},
         args=lambda a: a.replace(" 15 0 N", " 15 2 N"),
         lines=["文字の位置：文字が収まらず、指示点 P4（y = 10）は上側の寸法補助線（y = 34.2）より"
                "下側の寸法補助線（y = 4.2）に近いので、文字を下側の寸法補助線からパラメータ 12"
                "「外側の文字の離れ」× S だけ離した y = -0.8 で終わるように書き、寸法線を文字の"
                "始まる位置まで下へ延長します。"]),
    # 19.2 is halfway between 4.2 and 34.2 as written, but in binary 19.2 - 4.2
    # is 15 and 34.2 - 19.2 is 15.000000000000004: the texts go below, and
    # the sentence says why.
    case("halfway as written, nearer the lower line in binary, in Japanese",
         locale="ja_JP.WINDOWS-31J",
         work={"hcw": "hcw 12 2.5", "hp1": "hp1   0 4.2", "hp2": "hp2   5 34.2",
               "hp4": "hp4   0 19.2"},
         args=lambda a: a.replace(" 15 0 N", " 15 2 N"),
         lines=["文字の位置：文字が収まらず、指示点 P4（y = 19.2）は 2 本の寸法補助線（y = 4.2 と "
                "y = 34.2）のちょうど中央ですが、2 進数の計算ではわずかに下側の寸法補助線に近いので、"
                "文字を下側の寸法補助線からパラメータ 12「外側の文字の離れ」× S だけ離した y = -0.8 "
                "で終わるように書き、寸法線を文字の始まる位置まで下へ延長します。P4 を寸法補助線の"
                "外側に指示し直してください。"]),
    case("halfway as written, nearer the lower line in binary",
         work={"hcw": "hcw 12 2.5", "hp1": "hp1   0 4.2", "hp2": "hp2   5 34.2",
               "hp4": "hp4   0 19.2"},
         args=lambda a: a.replace(" 15 0 N", " 15 2 N"),
         lines=["Text position: the texts do not fit and P4 at y = 19.2 lies halfway between the "
                "extension lines (y = 4.2 and y = 34.2) as written, but binary arithmetic finds "
                "it slightly nearer the lower one: they end at y = -0.8, parameter 12 "
                "(outsideTextGap) x S beyond the lower extension line, and the dimension line "
                "runs down to where they begin. Pick P4 again outside the extension lines."]),
    # 0.4 - 0.1 is 0.30000000000000004 and 0.7 - 0.4 is 0.29999999999999993.
    case("halfway as written, nearer the upper line in binary",
         work={"hp1": "hp1   0 0.1", "hp2": "hp2   5 0.7", "hp4": "hp4   0 0.4"},
         args=lambda a: a.replace(" 15 0 N", " 15 1 N"),
         lines=["Text position: the texts do not fit and P4 at y = 0.4 lies halfway between the "
                "extension lines (y = 0.1 and y = 0.7) as written, but binary arithmetic finds it "
                "slightly nearer the upper one: they begin at y = 5.7, parameter 12 "
                "(outsideTextGap) x S beyond the upper extension line, and run upward, and the "
                "dimension line runs up to where they end. Pick P4 again outside the extension "
                "lines."]),
    case("texts above as picked, in Japanese", locale="ja_JP.WINDOWS-31J",
         work={"hp4": "hp4   0 50"},
         lines=["文字の位置：指示点 P4（y = 50）は上側の寸法補助線（y = 40）より上にあるので、文字は "
                "P4 から上へ書き、寸法線を文字の終わる位置まで上へ延長します。"]),
    case("full-width digits and a symbol after",
         args=lambda a: a.replace("work.txt 3 1 0 0 ", "work.txt 3 1 1 1 ").replace(" N 5", " D 5"),
         lines=["Value text: \"\uff14\uff10\uff24\", digits full-width, estimated length W = 13.5, "
                "with the symbol \"\uff24\" (made full-width) after the number."]),
    # Full-width digits turn a half-width symbol full-width too, and the
    # sentence names it as written; a symbol that is full-width already is
    # named as it stands.
    case("full-width digits and a half-width symbol before, in Japanese", locale="ja_JP.WINDOWS-31J",
         args=lambda a: a.replace("work.txt 3 1 0 0 ", "work.txt 3 1 1 0 ").replace(" N 5", " D 5"),
         lines=["寸法数値の文字：「Ｄ４０」。数字は全角で書き、文字の長さの見積もりは W = 13.5 です。"
                "直径記号「Ｄ」（全角にしたもの）を数値の前に付けます。"]),
    case("full-width digits and a full-width symbol, in Japanese", locale="ja_JP.WINDOWS-31J",
         args=lambda a: a.replace("work.txt 3 1 0 0 ", "work.txt 3 1 1 0 ").replace(
             " N 5", " " + cp932_argument("φ") + " 5"),
         lines=["寸法数値の文字：「φ４０」。数字は全角で書き、文字の長さの見積もりは W = 13.5 です。"
                "直径記号「φ」を数値の前に付けます。"]),
    case("a digit form neither 0 nor 1", args=lambda a: a.replace("work.txt 3 1 0 ", "work.txt 3 1 2 "),
         lines=["Value text: \"40\", left as it is with no length estimated (W = 0), as "
                "parameter 3 (digitForm) is \"2\", neither 0 nor 1, with no diameter symbol, as "
                "parameter 11 (diameterSymbol) is \"N\"."]),
    case("a digit form neither 0 nor 1, in Japanese", locale="ja_JP.WINDOWS-31J",
         args=lambda a: a.replace("work.txt 3 1 0 ", "work.txt 3 1 2 "),
         lines=["寸法数値の文字：「40」。パラメータ 3「数字の全角・半角」の値「2」が 0 でも 1 でも"
                "ないため、数字は変換せず、文字の長さは見積もりません（W = 0）。直径記号はありません"
                "（パラメータ 11「直径記号」の値が「N」）。"]),
    # A symbol in code page 932 where the code page is UTF-8: its two bytes
    # are no characters there, count as two and are shown escaped.
    case("bytes of another code page", args=lambda a: a.replace(" N 5", " \udc83\udcd3 5"),
         lines=["Value text: \"\\x83\\xD340\", digits half-width, estimated length W = 9.5, with the "
                "symbol \"\\x83\\xD3\" before the number."]),
    case("the switch /1 in the table's name", table=None,
         args=lambda a: a.replace(" N 5", " D 5").replace("tol.txt", "sub/1tab.tbl"),
         lines=["Value text: \"40\", digits half-width, estimated length W = 4, with no "
                "diameter symbol, as the switch /1 is given.",
                "The switch \"/1\" stands in parameter 15, \"sub/1tab.tbl\": no diameter symbol "
                "is written."]),
    case("values that the work file does not give", drop=("hcw", "hs", "lg", "ly"),
         before=["\ufeffhcw 3 2.5"],
         lines=["Work file: layer group 0, layer none (\"ly\" is written alone), scale S = 0.",
                "Values that the work file does not give, and how a run takes them:",
                "  character widths (no \"hcw\" record): 0; the texts' estimated lengths hold "
                "only the character spacings",
                "  the scale S (no \"hs\" record): every size is 0, so the arrowheads have no "
                "length and every text stands at one point",
                "  the layer group (no \"lg\" record): 0",
                "  the layer (no \"ly\" record): \"ly\" is written alone",
                "Items that gave no value (no record tag at their start, or a later record of "
                "the same tag counts): 1 \"\\xEF\\xBB\\xBFhcw 3 2.5\"",
                "Item 1 begins with a byte order mark (the bytes EF BB BF, which some editors "
                "put at the start of a file): the record tag after it is not seen."]),
    case("P1 above P2: each point with its own y", work={"hp1": "hp1   0 60", "hp2": "hp2   5 20",
                                                           "hp4": "hp4   0 40"},
         lines=["Value: 40. Point P1 (work file item 7) lies at y = 60 and P2 (item 8) at y = 20; "
                "the difference of these decimals as the CAD wrote them is 40. It is rounded to 0 "
                "decimal places, as parameter 10 (decimals) is \"0\", an exact half to the even "
                "neighbour.",
                "Text position: P4 at y = 40 lies between the extension lines (y = 20 and y = "
                "60): the texts are centred on the dimension line."]),
    # 30.05 to one place is an exact half: 30.0, written 30.
    case("an exact half that goes down, in Japanese", locale="ja_JP.WINDOWS-31J",
         work={"hp2": "hp2   5 30.05"}, args=lambda a: a.replace(" 15 0 N", " 15 1 N"),
         lines=["寸法数値：30。指示点 P1（項目 7）の y 座標 0 と P2（項目 8）の y 座標 30.05 の差は、"
                "CAD が書いた十進数のまま計算して 30.05 です。これを小数点以下 1 桁（パラメータ 10"
                "「小数点以下の桁数」の値「1」）に、JIS Z 8401 の規則 A（ちょうど中央なら偶数側）で"
                "丸めます。ちょうど中央なので偶数側の 30.0 とし、末尾の 0 は書きません。"]),
    case("rounded to a whole number, in Japanese", locale="ja_JP.WINDOWS-31J",
         lines=["寸法数値：40。指示点 P1（項目 7）の y 座標 0 と P2（項目 8）の y 座標 40 の差は、"
                "CAD が書いた十進数のまま計算して 40 です。これを小数点以下 0 桁（パラメータ 10"
                "「小数点以下の桁数」の値「0」）、つまり整数に、JIS Z 8401 の規則 A（ちょうど中央"
                "なら偶数側）で丸めます。"]),
    case("a number of places that rounds to none, in Japanese", locale="ja_JP.WINDOWS-31J",
         args=lambda a: a.replace(" 15 0 N", " 15 0.5 N"),
         lines=["寸法数値：40。指示点 P1（項目 7）の y 座標 0 と P2（項目 8）の y 座標 40 の差は、"
                "CAD が書いた十進数のまま計算して 40 です。これを小数点以下 0 桁（パラメータ 10"
                "「小数点以下の桁数」の値「0.5」を規則 A で整数に丸めた 0）、つまり整数に、JIS Z 8401 "
                "の規則 A（ちょうど中央なら偶数側）で丸めます。"]),
    case("an exact half that goes up", work={"hp2": "hp2   5 30.15"},
         args=lambda a: a.replace(" 15 0 N", " 15 1 N"),
         lines=["Value: 30.2. Point P1 (work file item 7) lies at y = 0 and P2 (item 8) at y = "
                "30.15; the difference of these decimals as the CAD wrote them is 30.15. It is "
                "rounded to 1 decimal place, as parameter 10 (decimals) is \"1\", an exact half "
                "to the even neighbour. It is an exact half, so it goes to the even neighbour "
                "30.2."]),
    # Key 1 without either switch: Wt = S x k x w2 / 2 = 1 x 1 x 2.5 / 2.
    case("deviations of the switches, neither given, in Japanese", locale="ja_JP.WINDOWS-31J",
         args=lambda a: a.replace("H7 tol.txt", "1 tol.txt"),
         lines=["公差：コマンドラインで指定した許容差（パラメータ 14「公差の指定」が「1」）。/D も "
                "/U もないため、許容差の文字は空です。公差クラスは書きません。許容差の文字の長さの"
                "見積もりは Wt = 1.25 です（許容差の文字がなくても、許容差の文字種の文字幅の半分 "
                "× S を見込みます）。"]),
    case("a key of three characters, in Japanese", locale="ja_JP.WINDOWS-31J", args=key("H11"),
         lines=["公差：書きません。公差表「tol.txt」（パラメータ 15）、クラスキー「H11」（パラメータ "
                "14）：クラスキー「H11」は 3 文字です。クラスキーは 2 文字なので、公差等級が 2 桁"
                "（IT10 以上）の公差クラスは公差表から引けません。許容差を書くには、パラメータ 14 を "
                "1 にして /D・/U で直接指定してください。この場合、公差クラス（H11）は書かれません。"
                "実行すると、公差クラスも許容差もない寸法を描き、何も報告しません。"]),
    case("items that gave no value, in Japanese", locale="ja_JP.WINDOWS-31J",
         before=["hcx 1", "hs 2 2"],
         lines=["使わなかった項目（レコードのタグで始まらない項目か、後の同じタグのレコードに置き"
                "換わった項目）：1「hcx 1」、2「hs 2 2」"]),
    # A number of places that is not whole is rounded half to even first:
    # 2.5 gives 2 places, 0.5 gives none.
    case("a number of places that is not whole, in Japanese", locale="ja_JP.WINDOWS-31J",
         args=lambda a: a.replace(" 15 0 N", " 15 2.5 N"),
         lines=["寸法数値：40。指示点 P1（項目 7）の y 座標 0 と P2（項目 8）の y 座標 40 の差は、"
                "CAD が書いた十進数のまま計算して 40 です。これを小数点以下 2 桁（パラメータ 10"
                "「小数点以下の桁数」の値「2.5」を規則 A で整数に丸めた 2）に、JIS Z 8401 の規則 A"
                "（ちょうど中央なら偶数側）で丸めます。丸めた値 40.00 の末尾の 0 は書きません。"]),
    case("a number of places that rounds to none", args=lambda a: a.replace(" 15 0 N", " 15 0.5 N"),
         lines=["Value: 40. Point P1 (work file item 7) lies at y = 0 and P2 (item 8) at y = 40; "
                "the difference of these decimals as the CAD wrote them is 40. It is rounded to 0 "
                "decimal places, as parameter 10 (decimals) is \"0.5\", which the same rule "
                "rounds to the whole number 0, an exact half to the even neighbour."]),
    # /U alone: the lower deviation's record is written with an empty text.
    # Wt = S x (k x w2 / 2 + M x w2 / 2) = 1.25 + 6 x 1.25; the switch's line
    # stands under the tolerance that it gives.
    case("an upper deviation alone, in Japanese", locale="ja_JP.WINDOWS-31J",
         args=lambda a: a.replace("H7 tol.txt 2", "1 tol.txt 2 x x /U+0.005"),
         lines=["公差：コマンドラインで指定した許容差（パラメータ 14「公差の指定」が「1」）。上の"
                "許容差「+0.005」を書きます。/D がないため、下の段には何も書きません。公差"
                "クラスは書きません。許容差の文字の長さの見積もりは Wt = 8.75 です。",
                "パラメータ 19 の値「/U+0.005」にスイッチ「/U」があるので、3 文字目以降「+0.005」を"
                "上の許容差にします。",
                "収まりの判定：文字の長さ W + Wt = 12.75 が、寸法補助線の間の余裕 D － 10 × S = 30"
                "（直径 D = 40）より小さいので、文字は寸法補助線の間に収まります。"],
         in_order=True),
    # A switch that stands in another parameter too: each says where the
    # deviation's text comes from.
    case("a lower deviation switch in two parameters, in Japanese", locale="ja_JP.WINDOWS-31J",
         args=lambda a: a.replace("H7 tol.txt 2", "1 tol.txt 2 /D /D-0.012"),
         lines=["パラメータ 17 の値「/D」にスイッチ「/D」があるので、パラメータ 18 の 3 文字目以降"
                "「-0.012」を下の許容差にします。",
                "パラメータ 18 の値「/D-0.012」にスイッチ「/D」があるので、3 文字目以降「-0.012」を"
                "下の許容差にします。"],
         in_order=True),
    case("a /U without its text",
         args=lambda a: a.replace("H7 tol.txt 2", "1 tol.txt 2 x /D-0.01 /U"),
         lines=["Tolerance: parameter 14 (toleranceKey) is \"1\", so the deviations are those of "
                "the switches: lower \"-0.01\" alone, in one line since the upper deviation is "
                "empty; no tolerance class. Estimated length of the deviations Wt = 7.5."]),
    case("a /D without its text", args=lambda a: a.replace("H7 tol.txt 2", "1 tol.txt 2 x /D"),
         lines=["Tolerance: parameter 14 (toleranceKey) is \"1\", so the deviations are those of "
                "the switches: none, as /U is not given and the lower deviation is empty; no "
                "tolerance class. "
                "Estimated length of the deviations Wt = 1.25 (half the character width of the "
                "tolerance's text kind, times S, which the estimate holds even without "
                "deviations)."]),
    # js7 as a drafter writes it: the table's key is named only where the
    # table holds it.
    case("js7 for the key 7j, in Japanese", locale="ja_JP.WINDOWS-31J", args=key("js7"),
         table=["class", "7j/50/ /\u00b10.0125", "7J/50/ /\u00b10.0125"],
         lines=["公差：書きません。公差表「tol.txt」（パラメータ 15）、クラスキー「js7」（パラメータ "
                "14）：クラスキー「js7」は 3 文字です。クラスキーは 2 文字なので、どの行にも一致"
                "しません。js7 は、クラスキー「7j」で指定します（JS7 なら「7J」）。実行すると、公差"
                "クラスも許容差もない寸法を描き、何も報告しません。"]),
    case("JS7 for the key 7J", args=key("JS7"), table=["class", "7J/50/ /\u00b10.0125"],
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"JS7\" "
                "(parameter 14): the class key \"JS7\" has 3 characters, and class keys have two: "
                "it matches no row. The class JS7 has the key \"7J\". A run draws the dimension "
                "without a tolerance class or deviations and reports nothing."]),
    case("JS7 where the table has no such key", args=key("JS7"),
         lines=["Tolerance: none drawn. Table \"tol.txt\" (parameter 15), class key \"JS7\" "
                "(parameter 14): the class key \"JS7\" has 3 characters, and class keys have two: "
                "it matches no row. A run draws the dimension without a tolerance class or "
                "deviations and reports nothing."]),
    case("no row: the size is beyond the last limit, in Japanese", locale="ja_JP.WINDOWS-31J",
         work={"hp2": "hp2   5 60"},
         lines=["公差：書きません。公差表「tol.txt」（パラメータ 15）、クラスキー「H7」（パラメータ "
                "14）：寸法数値 60 は、このクラスキーの 2 行のどの区分の上限（最大 50）も超えて"
                "います。実行すると、公差クラスも許容差もない寸法を描き、何も報告しません。"]),
    # The character height places the upper deviation and a deviation in one
    # line; where none is written, its absence changes nothing drawn, and a
    # text on an extension line leaves out the value alone.
    case("no character heights with a tolerance, in Japanese", locale="ja_JP.WINDOWS-31J",
         drop=("hch",),
         lines=["作業ファイルにない値（次のように扱います）：",
                "  文字高さ（hch のレコードがない）：0 とします。上の許容差と、1 段で書く許容差は、"
                "文字高さで位置を決めるため、正しい位置に書かれません。"],
         in_order=True),
    case("no character heights and no tolerance, in Japanese", locale="ja_JP.WINDOWS-31J",
         args=key("z", "nothing.tbl"), drop=("hch",), work={"hp4": "hp4   0 0"},
         lines=["文字の位置：指示点 P4（y = 0）が下側の寸法補助線とちょうど同じ高さにあるので、寸法"
                "数値を書きません。P4 を寸法補助線から離して指示し直してください。",
                "作業ファイルにない値（次のように扱います）：",
                "  文字高さ（hch のレコードがない）：0 とします。"]),
    case("no character heights and no row", args=key("Q7"), drop=("hch",),
         work={"hp4": "hp4   0 40"},
         lines=["Text position: P4 at y = 40 lies on the upper extension line: the value is not "
                "written. Pick P4 again away from the extension lines.",
                "  character heights (no \"hch\" record): 0"]),
    case("a failure is the run's own", drop=("hp3",),
         error=(1, ["diadim: out of range: the work file has no \"hp3\" record",
                    "The message box says:",
                    "The work file has no record of point P3 (hp3, where the dimension line goes).",
                    "Pick the four points again and run the command again. If that does not help, "
                    "tell your CAD administrator."])),
    # The name keeps its bytes of code page 932 in the Japanese sentences;
    # the reason is in the program's own words.
    case("a failure in Japanese", locale="ja_JP.WINDOWS-31J",
         args=lambda a: a.replace("work.txt", cp932_argument("図面.tmp")),
         error=(4, ["diadim: file error: cannot open \"{folder}/図面.tmp\": No such file or "
                    "directory",
                    "メッセージボックスの表示：",
                    "作業ファイル「図面.tmp」を開けません。指定されたファイルが見つかりません。",
                    "作業フォルダの設定とパラメータ 0「作業ファイル名」の確認を、CAD 管理者に依頼してください。"])),
    case("a work file without layer, in Japanese", locale="ja_JP.WINDOWS-31J", drop=("ly", "hcd"),
         lines=["作業ファイル：レイヤグループ 1（項目 3）、レイヤ：なし（ly だけを書きます）、"
                "尺度 S = 1（項目 4）。",
                "作業ファイルにない値（次のように扱います）：",
                "  文字間隔（hcd のレコードがない）：0 とします。",
                "  レイヤ（ly のレコードがない）：ly だけを書きます。"]),
    # Without widths the estimates are 0 only where there are no spacings
    # either; the scale's line in the same pattern.
    case("no widths, spacings nor scale, in Japanese", locale="ja_JP.WINDOWS-31J",
         drop=("hcw", "hcd", "hs"),
         lines=["作業ファイルにない値（次のように扱います）：",
                "  文字幅（hcw のレコードがない）：0 とします。寸法数値と公差クラス・許容差の文字の"
                "長さの見積もりは 0 になります。",
                "  文字間隔（hcd のレコードがない）：0 とします。",
                "  尺度 S（hs のレコードがない）：0 とします。大きさがすべて 0 になり、矢印の長さも 0、"
                "文字はすべて 1 点に重なります。"],
         in_order=True),
    case("no widths but spacings, in Japanese", locale="ja_JP.WINDOWS-31J", drop=("hcw",),
         lines=["寸法数値の文字：「40」。数字は半角で書き、文字の長さの見積もりは W = 1 です。直径記号は"
                "ありません（パラメータ 11「直径記号」の値が「N」）。",
                "  文字幅（hcw のレコードがない）：0 とします。寸法数値と公差クラス・許容差の文字の"
                "長さの見積もりは、文字間隔の分だけになります。"]),
    case("a key of one character, in Japanese", locale="ja_JP.WINDOWS-31J", args=key("H"),
         lines=["公差：書きません。公差表「tol.txt」（パラメータ 15）、クラスキー「H」（パラメータ "
                "14）：クラスキー「H」は 1 文字です。行は先頭 2 文字で比べるので、一致するのはクラス"
                "キーだけの行（「/」のない行）に限られます。この公差表のクラスキー：H7。実行すると、"
                "公差クラスも許容差もない寸法を描き、何も報告しません。"]),
    # A number in full-width digits: the same two sentences as the box,
    # from a parameter and from a table.
    case("a parameter in full-width digits, in Japanese", locale="ja_JP.WINDOWS-31J",
         args=lambda a: a.replace("work.txt 3 1 0 0 1 ", "work.txt 3 1 0 0 " + cp932_argument("１．５") + " "),
         error=(2, ["diadim: type mismatch: parameter 5 (extensionGap): \"１．５\" is not a number",
                    "メッセージボックスの表示：",
                    "パラメータ 5「寸法補助線のすき間」の値「１．５」に全角文字が含まれています。"
                    "数値は半角で書く必要があります。",
                    "このコマンドの設定の修正を、CAD 管理者に依頼してください。"])),
    case("a size limit in full-width digits, in Japanese", locale="ja_JP.WINDOWS-31J",
         table=["class/size/upper/lower", "H7/３０/+0.021/0", "H7/50/+0.025/0"],
         error=(2, ["diadim: type mismatch: tolerance table row 2 \"H7/３０/+0.021/0\", size limit: "
                    "\"３０\" is not a number",
                    "メッセージボックスの表示：",
                    "公差表の 2 行目（H7 の行）で、図示サイズの区分の上限「３０」に全角文字が含まれて"
                    "います。数値は半角で書く必要があります。",
                    "公差表に誤りがあります。公差クラスを変えてエラーを避けたりせず、公差表の"
                    "修正を CAD 管理者に依頼してください。"])),
]


# Key 1 with each of /D and /U absent, given without a text, or given with
# one: what the tolerance line says of the deviations, what the switch's
# own line says, and no line about a switch that is not there. The
# estimate is Wt = S x (k x w2 / 2 + M x w2 / 2) with w2 = 2.5: 1.25 for
# no deviation text, 7.5 for a text of five characters.
SWITCH_TEXTS = {
    "/D": {None: ("x", None),
           "": ("/D", "パラメータ 18 の値「/D」にスイッチ「/D」がありますが、3 文字目以降がないので、"
                      "下の許容差は空です。"),
           "-0.01": ("/D-0.01", "パラメータ 18 の値「/D-0.01」にスイッチ「/D」があるので、3 文字目"
                                "以降「-0.01」を下の許容差にします。")},
    "/U": {None: ("x", None),
           "": ("/U", "パラメータ 19 の値「/U」にスイッチ「/U」がありますが、3 文字目以降がないので、"
                      "上の許容差は空です。"),
           "+0.02": ("/U+0.02", "パラメータ 19 の値「/U+0.02」にスイッチ「/U」があるので、3 文字目"
                                "以降「+0.02」を上の許容差にします。")},
}
SWITCH_DEVIATIONS = [  # (/D's text, /U's text, what the tolerance line says)
    (None, None, "/D も /U もないため、許容差の文字は空です。"),
    ("", None, "/U がなく、下の許容差も空なので、許容差の文字は空です。"),
    (None, "", "/D がなく、上の許容差も空なので、許容差の文字は空です。"),
    ("", "", "上の許容差も下の許容差も空なので、許容差の文字は空です。"),
    ("-0.01", None, "/U がないため、下の許容差「-0.01」だけを 1 段で書きます。"),
    ("-0.01", "", "上の許容差は空なので、下の許容差「-0.01」だけを 1 段で書きます。"),
    (None, "+0.02", "上の許容差「+0.02」を書きます。/D がないため、下の段には何も書きません。"),
    ("", "+0.02", "上の許容差「+0.02」を書きます。下の許容差は空なので、下の段には何も書きません。"),
    ("-0.01", "+0.02", "上の許容差「+0.02」、下の許容差「-0.01」を書きます。"),
]
for lower, upper, said in SWITCH_DEVIATIONS:
    d_arg, d_line = SWITCH_TEXTS["/D"][lower]
    u_arg, u_line = SWITCH_TEXTS["/U"][upper]
    empty = not lower and not upper
    width = ("1.25 です（許容差の文字がなくても、許容差の文字種の文字幅の半分 × S を見込みます）。"
             if empty else "7.5 です。")
    CASES.append(case(
        f"key 1 with /D {lower!r} and /U {upper!r}, in Japanese", locale="ja_JP.WINDOWS-31J",
        args=lambda a, d=d_arg, u=u_arg: a.replace("H7 tol.txt 2", f"1 tol.txt 2 x {d} {u}"),
        lines=["公差：コマンドラインで指定した許容差（パラメータ 14「公差の指定」が「1」）。" + said +
               "公差クラスは書きません。許容差の文字の長さの見積もりは Wt = " + width]
        + [line for line in (d_line, u_line) if line],
        absent=[f"スイッチ「{name}」" for name, line in (("/D", d_line), ("/U", u_line)) if not line]))
# With a key of the table, the switches' texts are not written.
CASES.append(case(
    "a deviation switch that the key does not use, in Japanese", locale="ja_JP.WINDOWS-31J",
    args=lambda a: a.replace("H7 tol.txt 2", "H7 tol.txt 2 x /D-0.01"),
    lines=["公差クラス「H7」と、上の許容差「+0.025」、下の許容差「0」を書きます。公差クラスと許容差の"
           "文字の長さの見積もりは Wt = 13.5（うち公差クラス 3.5）です。",
           "パラメータ 18 の値「/D-0.01」にスイッチ「/D」がありますが、パラメータ 14「公差の指定」が"
           "「1」ではないので、使いません。"]))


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
        report = [line.replace("{folder}", folder) for line in report]
        err = done.stderr.decode(encoding, errors="replace").splitlines()
        if done.returncode != status:
            problems.append(f"exit status {done.returncode}, expected {status}")
        if err != report:
            problems.append(f"report {err}, expected {report}")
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
    for text in c["absent"]:
        if text in out:
            problems.append(f"{text!r} in:\n{out}")
    if c["in_order"] and not problems:
        first = got.index(c["lines"][0])
        if got[first:first + len(c["lines"])] != list(c["lines"]):
            problems.append(f"the lines are not in the order listed in:\n{out}")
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
