#!/usr/bin/env python3
"""Writes the ISO 286 tolerance tables shipped in this folder.

The limit deviations are derived, not typed in: the base values of ISO 286-1
(the standard tolerance grades, the fundamental deviations of the shafts, the
delta values of the hole rule and the listed values of J and j) are data
below, and the rules of ISO 286-1 turn them into the limits of every class of
grade 1 to 9 that ISO 286-2 lists, for nominal sizes up to 500 mm.

One file per grade (iso286-grade1.tbl ... iso286-grade9.tbl): a run reads at
most 1,001 items from a table, and all grades together are several thousand
rows. Each file is code page 932 text with CR LF line ends and a heading line.

    python3 tables/generate_iso286.py            # writes the tables
    python3 tables/generate_iso286.py --check    # exits 1 if a table differs
    python3 tables/generate_iso286.py --out DIR  # writes them into DIR
"""

import argparse
import os
import sys
from decimal import Decimal

# Nominal size ranges in mm, by upper limit. The main steps of ISO 286-1
# Table 1, each split into the intermediate steps of Tables 2 and 3.
MAIN_STEPS = [
    (3, [3]), (6, [6]), (10, [10]), (18, [14, 18]), (30, [24, 30]), (50, [40, 50]),
    (80, [65, 80]), (120, [100, 120]), (180, [140, 160, 180]), (250, [200, 225, 250]),
    (315, [280, 315]), (400, [355, 400]), (500, [450, 500]),
]
STEPS = [limit for _, limits in MAIN_STEPS for limit in limits]  # 25 ranges
MAIN_OF_STEP = [main for main, limits in MAIN_STEPS for _ in limits]
LOWER_OF_STEP = [0] + STEPS[:-1]


def by_main_step(values):
    """Expands one value per main step (13) to one per range (25)."""
    assert len(values) == len(MAIN_STEPS)
    return [value for value, (_, limits) in zip(values, MAIN_STEPS) for _ in limits]


def per_step(values):
    values = list(values)
    assert len(values) == len(STEPS)
    return values


# Standard tolerance grades IT1 to IT9 in micrometres, one value per main
# step: ISO 286-1:2010, Table 1.
IT = {
    1: by_main_step(["0.8", 1, 1, "1.2", "1.5", "1.5", 2, "2.5", "3.5", "4.5", 6, 7, 8]),
    2: by_main_step(["1.2", "1.5", "1.5", 2, "2.5", "2.5", 3, 4, 5, 7, 8, 9, 10]),
    3: by_main_step([2, "2.5", "2.5", 3, 4, 4, 5, 6, 8, 10, 12, 13, 15]),
    4: by_main_step([3, 4, 4, 5, 6, 7, 8, 10, 12, 14, 16, 18, 20]),
    5: by_main_step([4, 5, 6, 8, 9, 11, 13, 15, 18, 20, 23, 25, 27]),
    6: by_main_step([6, 8, 9, 11, 13, 16, 19, 22, 25, 29, 32, 36, 40]),
    7: by_main_step([10, 12, 15, 18, 21, 25, 30, 35, 40, 46, 52, 57, 63]),
    8: by_main_step([14, 18, 22, 27, 33, 39, 46, 54, 63, 72, 81, 89, 97]),
    9: by_main_step([25, 30, 36, 43, 52, 62, 74, 87, 100, 115, 130, 140, 155]),
}

# Fundamental deviations of the shafts in micrometres, one value per range;
# None where ISO 286-1 gives no value. ISO 286-1:2010, Table 2.
# a to h: the upper deviation es (all zero or negative).
UPPER_DEVIATION_OF_SHAFT = {
    "a": per_step([-270, -270, -280, -290, -290, -300, -300, -310, -320, -340, -360, -380,
                   -410, -460, -520, -580, -660, -740, -820, -920, -1050, -1200, -1350,
                   -1500, -1650]),
    "b": per_step([-140, -140, -150, -150, -150, -160, -160, -170, -180, -190, -200, -220,
                   -240, -260, -280, -310, -340, -380, -420, -480, -540, -600, -680, -760,
                   -840]),
    "c": per_step([-60, -70, -80, -95, -95, -110, -110, -120, -130, -140, -150, -170, -180,
                   -200, -210, -230, -240, -260, -280, -300, -330, -360, -400, -440, -480]),
    "d": by_main_step([-20, -30, -40, -50, -65, -80, -100, -120, -145, -170, -190, -210,
                       -230]),
    "e": by_main_step([-14, -20, -25, -32, -40, -50, -60, -72, -85, -100, -110, -125, -135]),
    "f": by_main_step([-6, -10, -13, -16, -20, -25, -30, -36, -43, -50, -56, -62, -68]),
    "g": by_main_step([-2, -4, -5, -6, -7, -9, -10, -12, -14, -15, -17, -18, -20]),
    "h": by_main_step([0] * 13),
}
# k to z: the lower deviation ei (all zero or positive). k is given for
# grades 4 to 7; it is 0 for the other grades.
LOWER_DEVIATION_OF_SHAFT = {
    "k": by_main_step([0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5]),
    "m": by_main_step([2, 4, 6, 7, 8, 9, 11, 13, 15, 17, 20, 21, 23]),
    "n": by_main_step([4, 8, 10, 12, 15, 17, 20, 23, 27, 31, 34, 37, 40]),
    "p": by_main_step([6, 12, 15, 18, 22, 26, 32, 37, 43, 50, 56, 62, 68]),
    "r": per_step([10, 15, 19, 23, 23, 28, 28, 34, 34, 41, 43, 51, 54, 63, 65, 68, 77, 80, 84,
                   94, 98, 108, 114, 126, 132]),
    "s": per_step([14, 19, 23, 28, 28, 35, 35, 43, 43, 53, 59, 71, 79, 92, 100, 108, 122, 130,
                   140, 158, 170, 190, 208, 232, 252]),
    "t": per_step([None, None, None, None, None, None, 41, 48, 54, 66, 75, 91, 104, 122, 134,
                   146, 166, 180, 196, 218, 240, 268, 294, 330, 360]),
    "u": per_step([18, 23, 28, 33, 33, 41, 48, 60, 70, 87, 102, 124, 144, 170, 190, 210, 236,
                   258, 284, 315, 350, 390, 435, 490, 540]),
    "v": per_step([None, None, None, None, 39, 47, 55, 68, 81, 102, 120, 146, 172, 202, 228,
                   252, 284, 310, 340, 385, 425, 475, 530, 595, 660]),
    "x": per_step([20, 28, 34, 40, 45, 54, 64, 80, 97, 122, 146, 178, 210, 248, 280, 310, 350,
                   385, 425, 475, 525, 590, 660, 740, 820]),
    "y": per_step([None, None, None, None, None, 63, 75, 94, 114, 144, 174, 214, 254, 300,
                   340, 380, 425, 470, 520, 580, 650, 730, 820, 920, 1000]),
    "z": per_step([26, 35, 42, 50, 60, 73, 88, 112, 136, 172, 210, 258, 310, 365, 415, 465,
                   520, 575, 640, 710, 790, 900, 1000, 1100, 1250]),
}
# j: the lower deviation ei, listed per grade (j8 only up to 3 mm).
# ISO 286-1:2010, Table 2.
LOWER_DEVIATION_OF_J_SHAFT = {
    5: by_main_step([-2, -2, -2, -3, -4, -5, -7, -9, -11, -13, -16, -18, -20]),
    6: by_main_step([-2, -2, -2, -3, -4, -5, -7, -9, -11, -13, -16, -18, -20]),
    7: by_main_step([-4, -4, -5, -6, -8, -10, -12, -15, -18, -21, -26, -28, -32]),
    8: by_main_step([-6] + [None] * 12),
}
# J: the upper deviation ES, listed per grade. ISO 286-1:2010, Table 3.
UPPER_DEVIATION_OF_J_HOLE = {
    6: by_main_step([2, 5, 5, 6, 8, 10, 13, 16, 18, 22, 25, 29, 33]),
    7: by_main_step([4, 6, 8, 10, 12, 14, 18, 22, 26, 30, 36, 39, 43]),
    8: by_main_step([6, 10, 12, 15, 20, 24, 28, 34, 41, 47, 55, 60, 66]),
}
# The delta of the hole rule for grades 3 to 8, in micrometres, one value
# per main step. ISO 286-1:2010, Table 3.
DELTA = {
    3: by_main_step([0, 1, 1, 1, "1.5", "1.5", 2, 2, 3, 3, 4, 4, 5]),
    4: by_main_step([0, "1.5", "1.5", 2, 2, 3, 3, 4, 4, 4, 4, 5, 5]),
    5: by_main_step([0, 1, 2, 3, 3, 4, 5, 5, 6, 6, 7, 7, 7]),
    6: by_main_step([0, 3, 3, 3, 4, 5, 6, 7, 7, 9, 9, 11, 13]),
    7: by_main_step([0, 4, 6, 7, 8, 9, 11, 13, 15, 17, 20, 21, 23]),
    8: by_main_step([0, 6, 7, 9, 12, 14, 16, 19, 23, 26, 29, 32, 34]),
}

# The classes of grade 1 to 9 that ISO 286-2:2010 lists, by letter.
SHAFT_GRADES = {
    "a": [9], "b": [8, 9], "c": [8, 9], "d": range(5, 10), "e": range(5, 10),
    "f": range(3, 10), "g": range(3, 10), "h": range(1, 10), "js": range(1, 10),
    "j": range(5, 9), "k": range(3, 10), "m": range(3, 10), "n": range(3, 10),
    "p": range(3, 10), "r": range(3, 10), "s": range(3, 10), "t": range(5, 9),
    "u": range(5, 10), "v": range(5, 9), "x": range(5, 10), "y": range(6, 10),
    "z": range(6, 10),
}
HOLE_GRADES = {
    "A": [9], "B": [8, 9], "C": [8, 9], "D": range(6, 10), "E": range(5, 10),
    "F": range(3, 10), "G": range(3, 10), "H": range(1, 10), "JS": range(1, 10),
    "J": range(6, 9), "K": range(3, 10), "M": range(3, 10), "N": range(3, 10),
    "P": range(3, 10), "R": range(3, 10), "S": range(3, 10), "T": range(5, 9),
    "U": range(5, 10), "V": range(5, 9), "X": range(5, 10), "Y": range(6, 10),
    "Z": range(6, 10),
}
# ISO 286-1: a, b, A and B are not used for nominal sizes up to 1 mm, nor is
# N of a grade above 8.
NOT_UP_TO_1_MM = {"a", "b", "A", "B"}


def micrometres(value):
    return None if value is None else Decimal(str(value))


def shaft_limits(letter, grade, step):
    """(upper, lower) in micrometres, or None where the class has no value."""
    it = micrometres(IT[grade][step])
    if letter == "js":
        return it / 2, -it / 2
    if letter in UPPER_DEVIATION_OF_SHAFT:
        es = micrometres(UPPER_DEVIATION_OF_SHAFT[letter][step])
        return es, es - it
    if letter == "j":
        ei = micrometres(LOWER_DEVIATION_OF_J_SHAFT[grade][step])
    elif letter == "k" and not 4 <= grade <= 7:
        ei = Decimal(0)
    else:
        ei = micrometres(LOWER_DEVIATION_OF_SHAFT[letter][step])
    return None if ei is None else (ei + it, ei)


def hole_limits(letter, grade, step):
    """(upper, lower) in micrometres, or None where the class has no value."""
    it = micrometres(IT[grade][step])
    shaft = letter.lower()
    if letter == "JS":
        return it / 2, -it / 2
    if shaft in UPPER_DEVIATION_OF_SHAFT:  # A to H: EI = -es
        ei = -micrometres(UPPER_DEVIATION_OF_SHAFT[shaft][step])
        return ei + it, ei
    if letter == "J":
        es = micrometres(UPPER_DEVIATION_OF_J_HOLE[grade][step])
        return es, es - it
    up_to_3_mm = STEPS[step] <= 3
    if letter == "K" and grade > 8:
        if not up_to_3_mm:
            return None  # ISO 286-1 gives K above grade 8 only up to 3 mm
        es = Decimal(0)
    elif letter == "N" and grade > 8:
        es = Decimal(-4) if up_to_3_mm else Decimal(0)
    else:
        base = shaft_limits(shaft, 6, step)  # ei of k, m, n, p to z at grades 4 to 7
        if base is None:
            return None
        es = -base[1]
        delta_applies = grade <= 8 if letter in ("K", "M", "N") else grade <= 7
        if delta_applies and not up_to_3_mm:
            es += micrometres(DELTA[grade][step])
        if letter == "M" and grade == 6 and MAIN_OF_STEP[step] == 315:
            es = Decimal(-9)  # ISO 286-1, Table 3, special case of M6 over 250 up to 315
    return es, es - it


def millimetres(value):
    """A deviation as a drawing shows it: +0.021, 0, -0.007, -0.0025."""
    if value == 0:
        return "0"
    text = "{:.5f}".format(abs(value) / 1000).rstrip("0")
    if len(text.split(".")[1]) < 3:
        text = "{:.3f}".format(abs(value) / 1000)
    return ("+" if value > 0 else "-") + text


def class_key(letter, grade):
    # js and JS stand under a two-character key: the grade, then j or J.
    if letter in ("js", "JS"):
        return str(grade) + letter[0]
    return letter + str(grade)


def rows_of_class(letter, grade, limits_of):
    """The rows of one class, smallest sizes first."""
    key = class_key(letter, grade)
    limits = [limits_of(letter, grade, step) for step in range(len(STEPS))]
    defined = [step for step, value in enumerate(limits) if value is not None]
    first, last = defined[0], defined[-1]
    assert defined == list(range(first, last + 1)), key
    rows = []
    # A size below the class's first range must not take that range's
    # values: this row ends the run with its note instead.
    if letter in NOT_UP_TO_1_MM or (letter == "N" and grade > 8):
        rows.append("{}/1/no ISO 286 value up to 1 mm".format(key))
    elif first > 0:
        below = LOWER_OF_STEP[first]
        rows.append("{}/{}/no ISO 286 value up to {} mm".format(key, below, below))
    step = first
    while step <= last:
        # A main step is one row unless its intermediate steps differ.
        main = MAIN_OF_STEP[step]
        same_main = [s for s in range(step, last + 1) if MAIN_OF_STEP[s] == main]
        if len({limits[s] for s in same_main}) == 1 and same_main[-1] == STEPS.index(main):
            group = [same_main[-1]]
        else:
            group = same_main
        for s in group:
            upper, lower = limits[s]
            if letter in ("js", "JS"):
                # One line: a blank upper deviation, the symmetric one below.
                rows.append("{}/{}/ /\u00b1{}".format(key, STEPS[s], millimetres(upper)[1:]))
            else:
                rows.append("{}/{}/{}/{}".format(key, STEPS[s], millimetres(upper),
                                                   millimetres(lower)))
        step = same_main[-1] + 1
    if last < len(STEPS) - 1:
        rows.append("{}/500/no ISO 286 value over {} mm".format(key, STEPS[last]))
    return rows


HEADING = "class/size/upper/lower"


def tables():
    """{file name: text} for every grade."""
    result = {}
    for grade in range(1, 10):
        rows = [HEADING]
        for grades, limits_of in ((HOLE_GRADES, hole_limits), (SHAFT_GRADES, shaft_limits)):
            for letter, letter_grades in grades.items():
                if grade in letter_grades:
                    rows += rows_of_class(letter, grade, limits_of)
        result["iso286-grade{}.tbl".format(grade)] = "".join(row + "\r\n" for row in rows)
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--check", action="store_true",
                        help="compare with the files in --out instead of writing them")
    arguments = parser.parse_args()
    differ = []
    for name, text in tables().items():
        data = text.encode("cp932")
        path = os.path.join(arguments.out, name)
        if arguments.check:
            try:
                with open(path, "rb") as existing:
                    if existing.read() != data:
                        differ.append(name)
            except OSError:
                differ.append(name)
        else:
            with open(path, "wb") as table:
                table.write(data)
    if differ:
        print("differs from the generator: " + ", ".join(differ), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
