"""Random runs of diadim: a command line and the files of the current
directory, each either valid (the run should succeed) or aimed at one
failure of the run with a known kind of error.

Every run comes from its own random source, seeded by the suite's seed and
the run's index, so one run can be made again alone (`make_run(seed, i)`).

Texts are code page 932 bytes, as the host writes them. Command-line texts
are always code page 932 text that Windows carries unchanged (a command line
passes through Unicode there), never begin with a blank (Windows counts such
a blank as part of the gap after the executable's name) and hold no NUL.
File contents may be any bytes. File names are valid and distinct on both
systems: no letter case tricks, no trailing dot or blank, short enough for
the Windows path limit.
"""

import random
import re
from decimal import ROUND_HALF_EVEN, Decimal, localcontext
from dataclasses import dataclass, field

# The kinds of error, as the error report names them.
OUT_OF_RANGE = "out of range"
TYPE_MISMATCH = "type mismatch"
INVALID_ARGUMENT = "invalid argument"
FILE_ERROR = "file error"
# A run whose outcome the generator does not predict (either outcome is
# allowed, as long as both builds agree).
ANY = "any"

PHI = "φ".encode("cp932")  # the diameter symbol the host uses

# A file of the run that is a directory instead of a file.
DIRECTORY = None


@dataclass
class Run:
    index: int
    category: str  # "valid/..." or "fault/..."
    args: bytes  # the argument text, as the host passes it
    files: dict = field(default_factory=dict)  # name (bytes) -> content (bytes) or DIRECTORY
    kind: str = None  # None: success; else the expected kind, or ANY


def cp932(text):
    return text.encode("cp932")


# ----------------------------------------------------------------------------
# Numbers


def decimal_text(value, places):
    """`value` with at most `places` decimals, trailing zeros dropped."""
    text = f"{value:.{places}f}"
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    if text in ("-0", ""):
        text = "0"
    return text


PLAIN_DECIMAL = re.compile(r"-?[0-9]+(\.[0-9]+)?")


def spell(rng, text):
    """Another spelling of the plain decimal `text` with the same value:
    a plus sign, an exponent, a leading or trailing point, padding zeros."""
    choice = rng.random()
    # Only plain decimals are spelled otherwise: a text that is meant not
    # to be a number stays as it is.
    if choice < 0.55 or not PLAIN_DECIMAL.fullmatch(text):
        return text
    negative = text.startswith("-")
    digits = text.lstrip("-")
    sign = "-" if negative else ""
    if choice < 0.62 and not negative:
        return "+" + digits
    if choice < 0.70 and "." not in digits:
        return sign + digits + "."
    if choice < 0.78 and digits.startswith("0."):
        return sign + digits[1:]
    if choice < 0.86:
        return sign + "0" * rng.randint(1, 3) + digits + ("0" * rng.randint(1, 3) if "." in digits else "")
    # Exponent form: move the point by k places.
    whole, _, fraction = digits.partition(".")
    k = rng.randint(1, 4)
    mantissa_digits = whole + fraction
    point = len(whole) + k
    mantissa_digits = mantissa_digits + "0" * max(0, point - len(mantissa_digits))
    mantissa = mantissa_digits[:point] + "." + mantissa_digits[point:]
    return sign + mantissa.rstrip(".") + rng.choice(["e", "E"]) + rng.choice(["-", "-0"]) + str(k)


def number(rng, low, high, places=None):
    if places is None:
        places = rng.choice([0, 0, 1, 2, 3, 4, 6, 9, 12])
    return decimal_text(rng.uniform(low, high), places)


def size(rng, low=0.0, high=10.0):
    """A size parameter or metric: mostly plain, sometimes with many digits
    or a digit pattern that rounds awkwardly."""
    r = rng.random()
    if r < 0.1:
        return "0"
    if r < 0.2:
        return number(rng, low, high, places=rng.choice([15, 17]))
    return number(rng, low, high)


# Texts that are not numbers anywhere a number is read.
# (No blank and no comma: a blank would split a parameter in two, a comma
# an item.)
NOT_NUMBERS = [
    "abc", "1.2.3", "nan", "NaN", "inf", "-inf", "infinity", "0x10", "1d3", "1e", "e5", ".", "+", "-",
    "+-1", "1e+", "1..0", "\t1", "1\t", "１", "1e400", "-1e400", "1e99999", "9" * 400, "1_000",
]


def not_a_number(rng):
    return cp932(rng.choice(NOT_NUMBERS))


# ----------------------------------------------------------------------------
# Texts

# Diameter symbols: the host's phi, letters, full-width and half-width
# characters (half-width katakana with voiced and semi-voiced marks, which
# full-width digits combine), a character whose trail byte is a backslash,
# and the texts that mean "no symbol".
SYMBOLS = [
    "φ", "φ", "φ", "Φ", "D", "NN", "N", "n", "Ø", "ｶﾞ", "ﾊﾟ", "ｱ", "ﾞ", "ｳﾞ", "ﾟ", "~", "\\", "表",
    "ソ", "ＡＢ", "Ａ", "#", "\"", "%", "(φ)", "∅", "㎜", "①", "ｰ", "･", "―", "－", "～", "¥", "'",
    "-", "|", "`", "^", "_", "{", "a'b", "ﾞﾟ", "ﾜﾞ", "ｦﾞ", "ﾊﾟﾟ", "\ue000", "ⅰ", "￢", "∵",
]


def carried_by_windows(text):
    """Whether Windows hands the code page 932 bytes of `text` to a program
    unchanged. It carries a command line as Unicode: every character must
    come back to the same bytes, and a character that code page 932 has
    twice comes back in the form that Windows writes, which for the NEC
    selection of IBM extensions (lead bytes 0xED and 0xEE) is the IBM
    extension (lead bytes 0xFA to 0xFC), not the form these bytes have."""
    try:
        raw = cp932(text)
    except UnicodeEncodeError:
        return False
    return raw.decode("cp932") == text and not any(cp932(c)[0] in (0xED, 0xEE) for c in text)


def symbol(rng):
    while True:
        text = rng.choice(SYMBOLS)
        if carried_by_windows(text):
            return cp932(text)


def short_ascii(rng, low=1, high=4, alphabet="0123456789abcdefXYZ.-+_#"):
    return "".join(rng.choice(alphabet) for _ in range(rng.randint(low, high))).encode()


# Deviation texts: signs, full-width signs, the blank of a single-line row.
DEVIATIONS = ["+0.025", "0", "-0.010", "+0.1", "-0.25", "+0.0045", "0.005", "±0.1", "－0.02",
              "+12", "-1.5", "+0.002", "ｰ0.1", "+0.01mm", "+φ", "表"]


def deviation(rng):
    return cp932(rng.choice(DEVIATIONS))


# Bytes that are no code page 932 character of their own or are lead bytes
# without a trail: they may stand in files, where every byte passes through.
ODD_BYTES = [b"\x80", b"\xa0", b"\xfd", b"\xfe", b"\xff", b"\x81", b"\x9f", b"\xe0\x20", b"\x00",
             b"\x81\x7f", b"\xfc\xfd", b"\xf0\x40", b"\xee\xfa", b"\x87\x90"]


def odd_text(rng):
    return rng.choice([b"x", b"+0.1", b"a"]) + rng.choice(ODD_BYTES) + rng.choice([b"", b"1", b"\x40"])


# ----------------------------------------------------------------------------
# Files


def item_bytes(rng, item):
    """One item as it stands in the file: blanks in front now and then, in
    double quotes now and then (which may then hold commas)."""
    lead = rng.choice([b"", b"", b"", b"", b" ", b"\t", b"  "])
    if b'"' not in item and rng.random() < 0.1:
        return lead + b'"' + item + b'"' + rng.choice([b"", b"", b"junk"])
    return lead + item


def file_of_items(rng, items, allow_commas=True):
    """Items as a file: each on its own line, or several on a line between
    commas; line ends CR LF, LF, CR or a mix; the last line end optional."""
    ends = rng.choice([[b"\r\n"], [b"\r\n"], [b"\r\n"], [b"\n"], [b"\r"], [b"\r\n", b"\n", b"\r"]])
    out = []
    for i, item in enumerate(items):
        raw = item_bytes(rng, item)
        out.append(raw)
        end = rng.choice(ends)
        if raw == b"" and out[-2:-1] == [b"\r"] and end.startswith(b"\n"):
            # A CR and then an LF are one line end: the empty item between
            # them would be lost.
            end = b"\r"
        if i == len(items) - 1:
            # The last line end adds no item: an empty last item needs it.
            if item == b"" or rng.random() < 0.85:
                out.append(end)
            break
        # A comma ends an item too, unless the next item is empty (a comma
        # then a line end is one item, not two).
        if allow_commas and items[i + 1] != b"" and b'"' not in raw and rng.random() < 0.15:
            out.append(b",")
        else:
            out.append(end)
    return b"".join(out)


WORK_FILE_NAMES = ["dim.tmp", "DIM.TMP", "work.dat", "a", "図面.tmp", "表.tmp", "ソ", "x-1_2.tmp",
                   "dim file.tmp", "データ"]
TABLE_NAMES = ["tolerance.tbl", "tol.txt", "公差.tbl", "表", "t"]


def name_without_blank(rng, names):
    while True:
        name = rng.choice(names)
        if " " not in name:
            return cp932(name)


# ----------------------------------------------------------------------------
# The drawing


class Drawing:
    """The choices of one valid run, turned into files and a command line by
    `parameters`, `work_items` and `table_items`."""

    def __init__(self, rng):
        self.rng = rng
        r = rng
        self.kinds = r.randint(1, 4)  # text kinds in the metric records
        self.value_kind = r.randint(1, self.kinds)
        self.tolerance_kind = r.randint(1, self.kinds)
        self.metrics = {tag: [size(r, 0.5, 5) for _ in range(self.kinds)] for tag in ("hcw", "hcd", "hch")}
        self.metric_present = {tag: r.random() < 0.9 for tag in self.metrics}
        self.groups = r.randint(1, 4)
        self.layer_group = r.randrange(self.groups)
        self.scales = [r.choice(["1", "1", "2", "0.5", "10", size(r, 0.1, 5)]) for _ in range(self.groups)]
        self.scale_present = r.random() < 0.93
        self.layer_group_present = r.random() < 0.85
        self.layer = r.choice([None, str(r.randint(0, 9))])
        # Exactly the most items a work file may hold, now and then.
        self.fill_to_limit = r.random() < 0.04
        # Arrowheads whose strokes show the sine and cosine themselves: unit
        # length and scale, the dimension line at x = 0 from y = 0, so that
        # every digit of the two reaches the records.
        self.bare_arrowheads = r.random() < 0.15
        if self.bare_arrowheads:
            self.scale_present = True
            self.scales[self.layer_group] = "1"
            if self.layer_group != 0:
                self.layer_group_present = True
        scale = float(self.scales[self.layer_group]) if self.scale_present else 0.0
        self.geometry(scale)

    def geometry(self, scale):
        r = self.rng
        # The diameter: large enough to fit every text, small enough to fit
        # none, small enough for outside arrowheads, zero, or anything.
        unit = scale if scale > 0 else 1.0
        regime = r.choice(["fits", "fits", "tight", "small", "small", "tiny", "zero", "any"])
        if regime == "fits":
            d = r.uniform(170, 800) * unit
        elif regime == "tight":
            d = r.uniform(10, 170) * unit
        elif regime == "small":
            d = r.uniform(0.5, 10) * unit
        elif regime == "tiny":
            d = r.uniform(0.001, 6) * unit
        elif regime == "zero":
            d = 0.0
        else:
            d = r.uniform(0, 1000)
        places = r.choice([0, 1, 2, 3, 4, 7])
        y1 = float(decimal_text(r.uniform(-500, 500), places))
        y2 = float(decimal_text(y1 + d, places))
        if regime == "zero":
            y2 = y1
        self.y_low, self.y_high = decimal_text(y1, places), decimal_text(y2, places)
        # Where the text is wanted.
        where = r.choice(["inside", "inside", "half", "at-low", "at-high", "above", "below"])
        if where == "inside":
            y4 = decimal_text(r.uniform(y1, y2), r.choice([0, 2, 5]))
        elif where == "half":
            # Exactly halfway only when the halves are exact: whole numbers
            # of the same parity give an exact midpoint.
            a = r.randint(-400, 400)
            b = a + 2 * r.randint(0, 300)
            self.y_low, self.y_high = str(a), str(b)
            y4 = str((a + b) // 2)
        elif where == "at-low":
            y4 = self.y_low
        elif where == "at-high":
            y4 = self.y_high
        elif where == "above":
            y4 = decimal_text(y2 + r.uniform(0.001, 300), r.choice([0, 2, 5]))
        else:
            y4 = decimal_text(y1 - r.uniform(0.001, 300), r.choice([0, 2, 5]))
        self.y4 = y4
        x3 = number(r, -500, 500)
        if self.bare_arrowheads:
            x3 = "0"
            if where not in ("half", "at-low", "at-high"):
                shift = -float(y1)
                self.y_low = decimal_text(float(self.y_low) + shift, places)
                self.y_high = decimal_text(float(self.y_high) + shift, places)
                self.y4 = y4 = decimal_text(float(y4) + shift, 5)
        x1 = r.choice([number(r, -800, 800), x3])
        self.points = {
            "hp1": [x1, self.y_low],
            "hp2": [number(r, -800, 800), self.y_high],
            "hp3": [x3, number(r, -800, 800)],
            "hp4": [number(r, -800, 800), y4],
        }
        if r.random() < 0.4:  # P2 picked below P1
            self.points["hp1"][1], self.points["hp2"][1] = self.points["hp2"][1], self.points["hp1"][1]

    def metric_item(self, tag):
        return (tag + "".join(" " + spell(self.rng, v) for v in self.metrics[tag])).encode()

    def point_item(self, tag, coordinates=None):
        x, y = coordinates or self.points[tag]
        text = spell(self.rng, x) + " " + spell(self.rng, y)
        if self.rng.random() < 0.1:  # further pieces are ignored
            text += " " + self.rng.choice(["0", "z", "", "1 2"])
        if self.rng.random() < 0.05:  # so is what follows three more spaces
            text += "   rest"
        return (tag + "   " + text).encode()

    def work_items(self):
        r = self.rng
        items = []
        for tag in ("hcw", "hcd", "hch"):
            if self.metric_present[tag]:
                items.append(self.metric_item(tag))
        if self.layer_group_present:
            items.append(r.choice(["lg{}", "lg{}", "lg {}", "lg1{}", "lgA{}"]).format(self.layer_group).encode())
        if self.layer is not None:
            items.append(r.choice(["ly{}", "ly {}", "ly2{}"]).format(self.layer).encode())
        if self.scale_present:
            items.append(("hs" + "".join(" " + spell(r, s) for s in self.scales)).encode())
        for tag in ("hp1", "hp2", "hp3", "hp4"):
            items.append(self.point_item(tag))
        r.shuffle(items)
        for tag in ("hp1", "hp2", "hp3", "hp4"):
            if r.random() < 0.08:
                # An earlier record of the same tag with bad numbers: only
                # the last one of a tag counts.
                last = max(i for i, item in enumerate(items) if item.startswith(tag.encode()))
                items.insert(r.randint(0, last), (tag + "   " + r.choice(["a b", "1", "", "x 2"])).encode())
        # Items that are no record: skipped, but counted toward the 50.
        for _ in range(r.choice([0, 0, 0, 1, 2, 5])):
            items.insert(r.randint(0, len(items)), r.choice(
                [b"", b"", b"HCW 1 2", b"msg", b"cs 1 2 0 3 \"x", b"xyz", b"Hp1   1 2", b"h",
                 b"\x83\xd3", b"a\x00b", odd_text(r)]))
        if self.fill_to_limit:
            while len(items) < 50:
                items.insert(r.randint(0, len(items)), b"x")
        return items

    def written_size(self, decimals):
        """The size that the value text writes, which the lookup compares
        with each row's limit: the exact decimal difference of the picked y
        values, rounded to the number of places that `decimals` gives (half
        to even, as the places themselves)."""
        with localcontext() as context:
            context.prec = 60
            exact = abs(Decimal(self.y_high) - Decimal(self.y_low))
            places = int(Decimal(decimals).to_integral_value(rounding=ROUND_HALF_EVEN))
            if places < 0:
                return exact
            return exact.quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_EVEN)

    def table_items(self, key, how, decimals):
        """A tolerance table for `key`; `how` says whether a row should
        match ("two", "single") or none ("none"). Rows are meant to fit or
        not by the size that the value text writes, with `decimals`."""
        r = self.rng
        d = abs(float(self.y_high) - float(self.y_low))
        written = self.written_size(decimals)
        rows = [r.choice([b"class/size/upper/lower", key + b"/1e9/+1/-1", b""])]
        distractors = [b"H7", b"h7", b"6j", b"JS", b"g6", key[:1] + b"x", b"\x83\xd3\x83\xd3"]
        for _ in range(r.randint(0, 4)):
            other = r.choice(distractors)
            # Only rows of other keys: a row of the key with a bad size
            # limit would end the run.
            if not other.startswith(key[:1]):
                rows.append(other + b"/" + r.choice([b"10", b"50", b"junk", b""]) + b"/+1/-1")
        limits_below = sorted({decimal_text(r.uniform(0, d), 2) for _ in range(r.randint(0, 3))})
        for limit in limits_below:
            if Decimal(limit) < written:
                rows.append(key + b"/" + spell(r, limit).encode() + b"/" + deviation(r) + b"/" + deviation(r))
        if how != "none":
            limit = r.choice([self.y_high == self.y_low and "0" or None, None, None])
            if limit is None:
                limit = decimal_text(d + r.uniform(0, 50), 3)
                if Decimal(limit) < written:
                    limit = decimal_text(float(written) + 1, 3)
                if r.random() < 0.15:
                    # The limit equal to the written size itself.
                    limit = f"{written:f}"
            head = key
            if r.random() < 0.2 and len(key) == 2:
                head = key + r.choice([b"x", b"6", b"\x83\xd3"])  # kept whole as the label
            upper = b" " if how == "single" else r.choice([deviation(r), deviation(r), b"  ", odd_text(r)])
            lower = r.choice([deviation(r), deviation(r), b"", odd_text(r)])
            row = head + b"/" + spell(r, limit).encode() + b"/" + upper + b"/" + lower
            if r.random() < 0.15:
                row += b"/ignored/" + deviation(r)
            rows.append(row)
            # Rows after the match are never looked at.
            for _ in range(r.randint(0, 2)):
                rows.append(r.choice([key, key + b"/x", key + b"/0/+1/-1", b"\xff\xfe"]))
        elif r.random() < 0.5 and len(key) == 2 and written > 0:
            rows.append(key + b"/" + decimal_text(max(0.0, float(written) - 0.5), 2).encode() + b"/+1/-1")
        for _ in range(r.choice([0, 0, 1, 3])):
            rows.insert(r.randint(1, len(rows)), r.choice([b"", b"# note", b"zz/1/2/3", b"\x81"]))
        if r.random() < 0.02:
            # Exactly the most items a table may hold, the match last.
            while len(rows) < 1001:
                rows.insert(1, b"q")
        return rows


ARGUMENT_NAMES = [
    "workFileName", "lineColor", "valueTextKind", "digitForm", "symbolPosition", "extensionGap",
    "extensionOvershoot", "textOffset", "arrowLength", "arrowAngle", "decimals", "diameterSymbol",
    "outsideTextGap", "outsideArrowTail", "toleranceKey", "toleranceTableName", "toleranceTextKind",
    "placeholder", "lowerDeviationArg", "upperDeviationArg",
]


def kind_text(rng, kind):
    """A text kind as the command line may spell it: its whole-number value
    picks the metrics, the text itself goes into the record."""
    return rng.choice([str(kind)] * 4 + [f"{kind}.0", f"0{kind}", f"{kind}e0", f"+{kind}", f"{kind}.9"]).encode()


def arrow_angle(rng):
    r = rng.random()
    if r < 0.6:
        return decimal_text(rng.uniform(0, 90), 3)
    if r < 0.7:
        return rng.choice(["0", "90", "45", "30", "15", "60", "180", "-30", "360"])
    if r < 0.85:
        return decimal_text(rng.uniform(-720, 720), rng.choice([0, 2, 6]))
    if r < 0.95:
        return decimal_text(rng.uniform(0, 90), 15)
    # Far from zero: the reduction of a large argument.
    return rng.choice(["1e6", "123456.789", "1e15", "-3e10", "1e22", "5e307"])


# Angles of the 0.001-degree grid at which the C library's sine or cosine
# is one bit off the correctly rounded value and the difference reaches the
# 15 digits of a stroke of unit length (9.682: 0.16817970053629 against
# 0.168179700536291).
LAST_BIT_ANGLES = [
    "9.682", "10.103", "13.178", "24.812", "27.802", "30.74", "37.773", "38.726", "40.069", "49.878",
    "51.409", "53.824", "55.286", "59.865", "64.418", "65.598", "66.444", "68.823", "76.577", "78.637",
    "81.724",
]


def decimals_text(rng):
    return rng.choice(["0", "1", "2", "2", "3", "4", "6", "2.5", "3.5", "1.4", "-0.5", "0.4", "15", "20"])


@dataclass
class Plan:
    """A valid run's command line, position by position, and its files."""

    parameters: list
    work_name: bytes
    table_name: bytes
    files: dict


def valid_plan(rng):
    d = Drawing(rng)
    r = rng
    work_name = name_without_blank(r, WORK_FILE_NAMES)
    table_name = name_without_blank(r, TABLE_NAMES)
    while table_name == work_name:
        table_name = name_without_blank(r, TABLE_NAMES)
    # A file in a folder below the current one ("/" is a separator on both
    # systems; "\\" only on Windows).
    # (Not before a D, U or 1: "/D", "/U" and "/1" are switches wherever
    # they stand.)
    if r.random() < 0.05 and not work_name.startswith((b"D", b"U", b"1")):
        work_name = r.choice([b"sub/", cp932("図面/"), cp932("表示/")]) + work_name
    if r.random() < 0.05:
        table_name = r.choice([b"tables/", cp932("公差/")]) + table_name

    way = r.choice(["none", "explicit", "explicit", "table", "table", "table"])
    key_present_in_table = "two"
    switches = {}
    if way == "none":
        key = r.choice([b"z", b"Z"])
    elif way == "explicit":
        key = b"1"
        which = r.choice(["both", "both", "lower", "upper", "neither"])
        if which in ("both", "lower"):
            switches["D"] = deviation(r)
        if which in ("both", "upper"):
            switches["U"] = deviation(r)
    else:
        key = r.choice([b"H7", b"h7", b"6j", b"9J", b"5j", b"g6", b"JS", b"\x83\xd3\x83\xd3", b"H", b"H7x"])
        key_present_in_table = r.choice(["two", "two", "single", "none"]) if len(key) == 2 else "none"
        if key == b"\x83\xd3\x83\xd3":  # two characters of four bytes
            key_present_in_table = r.choice(["two", "single"])
        if r.random() < 0.3:
            switches["D"] = deviation(r)
        if r.random() < 0.2:
            switches["U"] = deviation(r)

    p = [b""] * 20
    p[0] = work_name
    p[1] = r.choice([b"1", b"2", b"07", b"15", short_ascii(r)])
    p[2] = kind_text(r, d.value_kind)
    p[3] = r.choice([b"0", b"0", b"1", b"1", b"1.9", b"2", b"-0.5", b"0.3"])
    p[4] = r.choice([b"0", b"0", b"1", b"7", b"-3", b"0.5"])
    p[5] = spell(r, size(r, 0, 5)).encode()
    p[6] = spell(r, size(r, 0, 5)).encode()
    p[7] = spell(r, size(r, -2, 5)).encode()
    p[8] = spell(r, size(r, 0, 8)).encode()
    p[9] = spell(r, arrow_angle(r)).encode()
    if d.bare_arrowheads:
        p[8] = spell(r, "1").encode()
        angle = decimal_text(r.randint(0, 90000) / 1000, 3)
        if r.random() < 0.4:
            angle = r.choice(LAST_BIT_ANGLES)
        p[9] = spell(r, angle).encode()
    p[10] = decimals_text(r).encode()
    p[11] = symbol(r)
    p[12] = spell(r, size(r, 0, 10)).encode()
    p[13] = spell(r, size(r, 0, 10)).encode()
    p[14] = key
    p[15] = table_name
    p[16] = kind_text(r, d.tolerance_kind)
    p[17] = r.choice([b"0", b"0", b"x", b"/1", b"-"])
    # The switch texts are their positions without the first two
    # characters, whatever those are (PHI is one character of two bytes).
    p[18] = r.choice([b"/D", b"xy", PHI + b"a"]) + switches["D"] if "D" in switches else r.choice([b"0", b"/d", b"x"])
    p[19] = r.choice([b"/U", b"xy", PHI + b"a"]) + switches["U"] if "U" in switches else r.choice([b"0", b"/u", b"y"])
    if "D" in switches and not p[18].startswith(b"/D"):
        p[17] = b"/D"  # the switch may stand anywhere
    if "U" in switches and not p[19].startswith(b"/U"):
        p[17] = b"/U" if p[17] != b"/D" else b"/D/U"
    if "D" in switches and r.random() < 0.1:
        p[18] = b"/D"  # an empty lower deviation
    if r.random() < 0.05:
        p[11] = p[11] + b"/1"  # "/1" anywhere: no symbol

    # Positions after the last one that is read are left off now and then.
    count = 20
    if "U" not in switches and r.random() < 0.3:
        count = 19 if "D" in switches else r.choice([17, 18, 19])
    elif r.random() < 0.1:
        count = 20 + r.randint(1, 3)
        p += [short_ascii(r) for _ in range(count - 20)]
    p = p[:count]

    files = {work_name: file_of_items(r, d.work_items())}
    if way == "table":
        files[table_name] = file_of_items(r, d.table_items(key, key_present_in_table, p[10].decode()))
    elif r.random() < 0.3:
        files[table_name] = b"class/size/upper/lower\r\nH7/1/2\r\n"
    plan = Plan(p, work_name, table_name, files)
    plan.drawing = d
    plan.way = way
    plan.key = key
    plan.how = key_present_in_table
    return plan


def argument_text(parameters):
    text = b" ".join(parameters)
    assert not text.startswith((b" ", b"\t")) and b"\0" not in text, text
    assert text or parameters == [b""]
    assert carried_by_windows(text.decode("cp932")), text
    return text


# ----------------------------------------------------------------------------
# Faults: each takes a valid plan and breaks it in one place, and returns
# the kind of error that the run must end with.


def replace_item(plan, predicate, make):
    """Replaces every work-file item for which `predicate` holds by what
    `make` gives. The file is rebuilt from the drawing's items."""
    items = [make(item) if predicate(item) else item for item in plan.drawing.work_items()]
    return items


def rebuild_work_file(rng, plan, items):
    plan.files[plan.work_name] = file_of_items(rng, items)


def fault_parameter_missing(rng, plan):
    keep = rng.randint(1, 16)
    plan.parameters = plan.parameters[:keep]
    return OUT_OF_RANGE


def fault_switch_position_missing(rng, plan):
    p = plan.parameters + [b"0"] * max(0, 18 - len(plan.parameters))
    if rng.random() < 0.5:
        p = p[:18]
        p[17] = b"/D"
    else:
        p = (p + [b"/Dx"])[:19]
        p[17] = b"/U"
    plan.parameters = p
    return OUT_OF_RANGE


NUMERIC_POSITIONS = [3, 4, 5, 6, 7, 8, 9, 10, 12, 13]


def fault_parameter_not_a_number(rng, plan):
    position = rng.choice(NUMERIC_POSITIONS)
    choice = rng.random()
    if choice < 0.15:
        # A double space: an empty parameter, every later one moved up.
        plan.parameters.insert(position, b"")
    elif choice < 0.25:
        plan.parameters[position] = b""
    else:
        plan.parameters[position] = not_a_number(rng)
    return TYPE_MISMATCH


def fault_switch_text_too_short(rng, plan):
    p = plan.parameters + [b"0"] * max(0, 20 - len(plan.parameters))
    short = rng.choice([b"", b"/", b"x", PHI, cp932("ｶ"), b"D"])
    if rng.random() < 0.5:
        p[18] = short
        p[17] = b"/D"
    else:
        p[19] = short
        p[17] = b"/U"
        p[18] = b"/D0" if rng.random() < 0.5 else b"0"
    plan.parameters = p
    return INVALID_ARGUMENT


def fault_negative_decimals(rng, plan):
    plan.parameters[10] = rng.choice([b"-1", b"-0.6", b"-1.5", b"-2.5", b"-1e9", b"-7"])
    if plan.way == "table":
        # The lookup comes first and takes the unrounded size: the table is
        # made again for it, so that the run gets as far as the value text.
        plan.files[plan.table_name] = file_of_items(
            rng, plan.drawing.table_items(plan.key, plan.how, plan.parameters[10].decode()))
    return INVALID_ARGUMENT


def fault_work_file_missing(rng, plan):
    choice = rng.random()
    if choice < 0.05:
        # No argument at all: the work file's name is empty.
        plan.parameters = [b""]
    elif choice < 0.4:
        del plan.files[plan.work_name]
    elif choice < 0.7:
        plan.files[plan.work_name] = DIRECTORY
    else:
        plan.parameters[0] = plan.work_name + b"x"
    return FILE_ERROR


def fault_table_missing(rng, plan):
    plan.parameters = plan.parameters + [b"0"] * max(0, 17 - len(plan.parameters))
    if plan.parameters[14] in (b"z", b"Z", b"1"):
        plan.parameters[14] = rng.choice([b"H7", b"6j", b"zz"])
    plan.parameters[15] = plan.table_name
    if rng.random() < 0.5:
        plan.files.pop(plan.table_name, None)
    else:
        plan.files[plan.table_name] = DIRECTORY
    return FILE_ERROR


def fault_work_file_too_long(rng, plan):
    items = plan.drawing.work_items()
    while len(items) <= 50:
        items.insert(rng.randint(0, len(items)), rng.choice([b"", b"x", b"noise"]))
    rebuild_work_file(rng, plan, items)
    return OUT_OF_RANGE


def fault_table_too_long(rng, plan):
    plan.parameters[14] = plan.key if plan.way == "table" else b"H7"
    rows = [b"class"] + [b"q"] * 1001
    plan.files[plan.table_name] = file_of_items(rng, rows)
    plan.parameters[15] = plan.table_name
    return OUT_OF_RANGE


def fault_metric(rng, plan):
    d = plan.drawing
    tag = rng.choice(["hcw", "hcd", "hch"])
    d.metric_present[tag] = True
    choice = rng.random()
    position = rng.choice([2, 16])
    if choice < 0.3:
        plan.parameters[position] = str(rng.choice([d.kinds + 1, d.kinds + 7, -1, 1e20])).encode()
        kind = OUT_OF_RANGE
    elif choice < 0.5:
        plan.parameters[position] = rng.choice([b"0", b"0.5", b"-0.5e-9"])  # whole number 0 or -1
        kind = TYPE_MISMATCH if plan.parameters[position] != b"-0.5e-9" else OUT_OF_RANGE
    elif choice < 0.7:
        plan.parameters[position] = not_a_number(rng)
        kind = TYPE_MISMATCH
    else:
        values = d.metrics[tag]
        kind_number = d.value_kind if position == 2 else d.tolerance_kind
        values[kind_number - 1] = not_a_number(rng).decode("cp932")
        kind = TYPE_MISMATCH
    rebuild_work_file(rng, plan, d.work_items())
    return kind


def fault_layer_not_a_digit(rng, plan):
    tag = rng.choice([b"lg", b"ly"])
    items = plan.drawing.work_items()
    items.insert(rng.randint(0, len(items)), tag + rng.choice([b"A", b"", b"1 ", b"3x", b"\x83\xd3", b"9."]))
    rebuild_work_file(rng, plan, items)
    return TYPE_MISMATCH


def fault_scale(rng, plan):
    d = plan.drawing
    d.scale_present = True
    d.layer_group_present = True
    if rng.random() < 0.5:
        # No scale for the layer group.
        d.layer_group = rng.randint(len(d.scales), 9)
        kind = OUT_OF_RANGE
    else:
        d.scales[d.layer_group] = not_a_number(rng).decode("cp932")
        kind = TYPE_MISMATCH
    rebuild_work_file(rng, plan, d.work_items())
    return kind


def fault_point(rng, plan):
    tag = rng.choice([b"hp1", b"hp2", b"hp3", b"hp4"])
    items = plan.drawing.work_items()
    choice = rng.choice(["missing", "no-three-spaces", "x-alone", "not-a-number", "two-spaces", "four-spaces",
                         "one-piece-not-a-number"])
    if choice == "missing":
        items = [i for i in items if not i.startswith(tag)]
        kind = OUT_OF_RANGE
    elif choice == "no-three-spaces":
        # A record without three spaces ends the run when it is met, even
        # before a sound one.
        items.insert(rng.randint(0, len(items)), tag + rng.choice([b"", b"  1 2", b" 1 2", b"\t1 2"]))
        kind = OUT_OF_RANGE
    else:
        x, y = plan.drawing.points[tag.decode()]
        text = {
            "x-alone": x,
            "not-a-number": rng.choice([f"{x} a", f"a {y}", f"{x} ", f" {y}", f"{x} 1e400", f"0x1 {y}"]),
            "two-spaces": f"{x}  {y}",
            "four-spaces": f" {x} {y}",
            "one-piece-not-a-number": rng.choice(["a", "", "1e400"]),
        }[choice]
        kind = {"x-alone": OUT_OF_RANGE, "one-piece-not-a-number": ANY}.get(choice, TYPE_MISMATCH)
        items = [i for i in items if not i.startswith(tag)]
        items.insert(rng.randint(0, len(items)), tag + b"   " + text.encode())
    rebuild_work_file(rng, plan, items)
    return kind


def fault_table_row(rng, plan):
    d = plan.drawing
    key = rng.choice([b"H7", b"6j", b"\x83\xd3\x83\xd3"])
    plan.parameters[14] = key
    plan.parameters[15] = plan.table_name
    diameter = abs(float(d.y_high) - float(d.y_low))
    fits = decimal_text(diameter + 1, 2).encode()
    choice = rng.choice(["no-size-limit", "size-limit-empty", "size-limit-not-a-number", "too-few-fields"])
    rows = [b"class/size/upper/lower"]
    if rng.random() < 0.5:
        rows.append(b"zz/1/2/3")
    if choice == "no-size-limit":
        rows.append(key + rng.choice([b"", b"x", b" 30 +1 -1"]))
        kind = OUT_OF_RANGE
    elif choice == "size-limit-empty":
        rows.append(key + b"//+1/-1")
        kind = TYPE_MISMATCH
    elif choice == "size-limit-not-a-number":
        rows.append(key + b"/" + not_a_number(rng) + b"/+1/-1")
        kind = TYPE_MISMATCH
    else:
        rows.append(key + b"/" + fits + rng.choice([b"", b"/+1"]))
        kind = OUT_OF_RANGE
    rows.append(key + b"/" + fits + b"/+1/-1")
    plan.files[plan.table_name] = file_of_items(rng, rows)
    return kind


def fault_line_end_in_record(rng, plan):
    end = rng.choice([b"\n", b"\r", b"\r\n"])
    if rng.random() < 0.5:
        # The line colour is written into a record of every run.
        plan.parameters[1] = rng.choice([b"1", b""]) + end + rng.choice([b"x", b""])
        return OUT_OF_RANGE
    # A quoted table row that runs across a line end, so that its upper
    # deviation holds one. The text stands above the dimension line (a
    # picked position outside is never moved), so the deviation is placed.
    d = plan.drawing
    d.points["hp4"][1] = decimal_text(max(float(d.y_low), float(d.y_high)) + 5, 3)
    rebuild_work_file(rng, plan, d.work_items())
    plan.parameters[14] = b"H7"
    plan.parameters[15] = plan.table_name
    diameter = abs(float(d.y_high) - float(d.y_low))
    limit = decimal_text(diameter + 1, 2).encode()
    plan.files[plan.table_name] = b"class\r\n\"H7/" + limit + b"/+0.1" + end + b"/-0.1\"\r\n"
    return OUT_OF_RANGE


def fault_not_finite(rng, plan):
    # A size times the scale overflows in a line record that every run
    # writes: the extension lines and the arrowhead strokes.
    d = plan.drawing
    d.scale_present = True
    d.layer_group_present = True
    d.scales[d.layer_group] = "10"
    plan.parameters[rng.choice([5, 6, 8])] = rng.choice([b"1e308", b"1.7e308", b"-1e308"])
    rebuild_work_file(rng, plan, d.work_items())
    return OUT_OF_RANGE


def fault_unterminated_quote(rng, plan):
    # A quote that no other closes swallows the rest of the file, points
    # and all.
    rest = file_of_items(rng, plan.drawing.work_items()).replace(b'"', b"")
    plan.files[plan.work_name] = rng.choice([b"", b" "]) + b'"note' + rng.choice([b"\r\n", b","]) + rest
    return OUT_OF_RANGE


FAULTS = [
    ("parameter-missing", fault_parameter_missing),
    ("switch-position-missing", fault_switch_position_missing),
    ("parameter-not-a-number", fault_parameter_not_a_number),
    ("switch-text-too-short", fault_switch_text_too_short),
    ("negative-decimals", fault_negative_decimals),
    ("work-file-unreadable", fault_work_file_missing),
    ("table-unreadable", fault_table_missing),
    ("work-file-over-50-items", fault_work_file_too_long),
    ("table-over-1001-items", fault_table_too_long),
    ("metric-record", fault_metric),
    ("layer-not-a-digit", fault_layer_not_a_digit),
    ("scale-record", fault_scale),
    ("point-record", fault_point),
    ("table-row", fault_table_row),
    ("line-end-in-record", fault_line_end_in_record),
    ("not-finite", fault_not_finite),
    ("unterminated-quote", fault_unterminated_quote),
]


def make_run(seed, index):
    """Run `index` of the suite with `seed`. Two of three runs are valid,
    the third is aimed at one failure, each failure in turn."""
    rng = random.Random(f"{seed}/{index}")
    plan = valid_plan(rng)
    if index % 3 == 2:
        name, fault = FAULTS[(index // 3) % len(FAULTS)]
        # Faults name every position they change, so pad a short command
        # line to its full length first.
        plan.parameters += [b"0"] * max(0, 20 - len(plan.parameters))
        # Faults that add items need room for them.
        plan.drawing.fill_to_limit = False
        kind = fault(rng, plan)
        category = "fault/" + name
    else:
        kind = None
        category = f"valid/{plan.way}"
    return Run(index, category, argument_text(plan.parameters), plan.files, kind)
