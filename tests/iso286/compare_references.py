#!/usr/bin/env python3
"""Compares the shipped ISO 286 tables with two independent sources.

Every cell that a table shares with a source (a class and a size range that
both give) must agree, except the known errors of that source, listed below
by name; each of those must still show, so that the list stays true.

    python3 tests/iso286/compare_references.py [--tables DIR]
"""

import argparse
import csv
import glob
import os
import re
import sys
from decimal import Decimal

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCE = os.path.join(HERE, "reference")

# Known errors of each source: (class, over, up to); the class is a letter
# for every grade of it, or a letter and grade for one class.
ISOFITS_KNOWN_ERRORS = {
    ("E7", 315, 400): "upper deviation reads +185; ISO 286: +182",
    ("K6", 6, 10): "lower deviation reads -6; ISO 286: -7",
    ("f6", 120, 180): "lower deviation reads -48; ISO 286: -68",
}
RF_TOLERANCE_KNOWN_ERRORS = {
    ("G", 3, 6): "fundamental deviation reads +2; ISO 286: +4",
    ("K", 30, 40): "delta value missing",
    ("N", 24, 30): "delta value missing",
    ("X", 3, 6): "delta value missing",
    ("M6", 250, 315): "special case of M6 missing: ES -9, not -11",
}

# The finest size ranges up to 500 mm, by upper limit.
STEPS = [3, 6, 10, 14, 18, 24, 30, 40, 50, 65, 80, 100, 120, 140, 160, 180, 200, 225, 250,
         280, 315, 355, 400, 450, 500]


def micrometres_of(text):
    """A table deviation ("+0.021", "0", "±0.0065") in micrometres."""
    return Decimal(text.replace("\u00b1", "")) * 1000


def read_tables(folder):
    """{class label: [(size limit, (upper, lower) or None)]} in file order.

    Rows are read as a run reads them: items end at a line end, the first
    line is a heading, fields are separated by "/". A row of three fields is
    a note that the class has no value up to its size limit.
    """
    classes = {}
    for path in sorted(glob.glob(os.path.join(folder, "iso286-grade*.tbl"))):
        with open(path, "rb") as table:
            lines = table.read().decode("cp932").split("\r\n")
        assert lines[-1] == "", path
        for row in lines[1:-1]:
            fields = row.split("/")
            key = fields[0]
            label = "js" + key[0] if key[1] == "j" else "JS" + key[0] if key[1] == "J" else key
            if len(fields) == 3:
                value = None
            elif fields[2] == " ":
                half = micrometres_of(fields[3])
                assert fields[3].startswith("\u00b1"), row
                value = (half, -half)
            else:
                value = (micrometres_of(fields[2]), micrometres_of(fields[3]))
            classes.setdefault(label, []).append((Decimal(fields[1]), value))
    return classes


def look_up(rows, size):
    """What a run gives for a diameter: the first row whose limit is not below it."""
    for limit, value in rows:
        if size <= limit:
            return value
    return None


def sizes_in(over, up_to):
    """Sizes that reach every row of a range: each finest step's upper limit."""
    return [Decimal(step) for step in STEPS if over < step <= up_to]


def isofits_cells():
    """{(class, over, up to): (upper, lower)} in micrometres."""
    cells = {}
    for name in ("iso_holes.csv", "iso_shafts.csv"):
        with open(os.path.join(REFERENCE, "isofits", name), newline="") as source:
            rows = list(csv.reader(source))
        overs = [int(value) for value in rows[1][1:]]
        up_tos = [int(value) for value in rows[2][1:]]
        for row in rows[3:]:
            previous = None
            for over, up_to, cell in zip(overs, up_tos, row[1:]):
                # An empty cell is merged with the one before it in the chart.
                cell = cell or previous
                previous = cell
                upper, lower = (Decimal(part.strip()) for part in cell.split("\n"))
                cells[(row[0], over, up_to)] = (upper + 0, lower + 0)  # -0 is 0
    return cells


def rf_tolerance_cells():
    """{(class, over, up to): (upper, lower)} in micrometres, derived from the
    source's tolerance grades, fundamental deviations and delta values by the
    rules of ISO 286-1, for grades 1 to 9 up to 500 mm."""

    def read(name):
        with open(os.path.join(REFERENCE, "rf-tolerance", name)) as source:
            return source.read()

    grades = {}  # (over, up to) -> {grade: IT}
    for block in re.finditer(r"'minimum': (\d+),\s*'maximum': (\d+),\s*'data': new Map\(\[(.*?)\]\)",
                             read("DIN286ValueData.js"), re.S):
        grades[(int(block[1]), int(block[2]))] = {
            int(grade): Decimal(value)
            for grade, value in re.findall(r"\[(\d+), ([\d.]+)\]", block[3])}
    deltas = {}
    for block in re.finditer(r"'minimum': (\d+),\s*'maximum': (\d+),\s*'data': new Map\(\[(.*?)\]\)",
                             read("DIN286DeltaData.js"), re.S):
        deltas[(int(block[1]), int(block[2]))] = {
            int(grade): Decimal(value)
            for grade, value in re.findall(r"\[(\d+), ([\d.]+)\]", block[3])}

    cells = {}
    letter = None
    text = read("DIN286TypeData.js")
    token = re.compile(r"\['(\w+)', \[|'minValue': (\d+),\s*'maxValue': (\d+)|"
                       r"'minimum': (\d+),\s*'maximum': (\d+),\s*'deviation': ('[^']*'|-?[\d.]+)"
                       r"(,\s*'hasDelta': (true|false))?")
    for match in token.finditer(text):
        if match[1]:
            letter = match[1]
            continue
        if match[2]:
            first_grade, last_grade = int(match[2]), int(match[3])
            continue
        over, up_to = int(match[4]), int(match[5])
        if up_to > 500 or len(letter) > 2 or (len(letter) == 2 and letter.lower() != "js"):
            continue
        for grade in range(max(first_grade, 1), min(last_grade, 9) + 1):
            it = grades[(over, up_to)][grade] if (over, up_to) in grades else next(
                values[grade] for (low, high), values in grades.items() if low <= over and up_to <= high)
            if letter.lower() == "js":
                cells[(letter + str(grade), over, up_to)] = (it / 2, -it / 2)
                continue
            deviation = Decimal(match[6])
            if match[8] == "true":
                deviation += next(values.get(grade, Decimal(0)) for (low, high), values in deltas.items()
                                  if low <= over and up_to <= high)
            if letter.islower():
                upper, lower = (deviation, deviation - it) if letter <= "h" else (deviation + it, deviation)
            else:
                upper, lower = (deviation + it, deviation) if letter <= "H" else (deviation, deviation - it)
            cells[(letter + str(grade), over, up_to)] = (upper, lower)
    return cells


def known(errors, name, over, up_to):
    letter = name.rstrip("0123456789")
    for (label, low, high) in errors:
        if label in (name, letter) and low <= over and up_to <= high:
            return (label, low, high)
    return None


def compare(classes, cells, errors, source):
    """The number of cells compared; prints every disagreement."""
    compared = 0
    faults = []
    seen_errors = set()
    for (name, over, up_to), expected in sorted(cells.items()):
        if name not in classes:
            continue
        values = {look_up(classes[name], size) for size in sizes_in(over, up_to)}
        if values == {None}:
            continue  # the table gives no value here (the source may)
        compared += 1
        if values != {expected}:
            error = known(errors, name, over, up_to)
            if error:
                seen_errors.add(error)
            else:
                faults.append("{}: {} over {} up to {}: table {}, source {}".format(
                    source, name, over, up_to, ", ".join(map(str, values)), expected))
    for error in sorted(set(errors) - seen_errors):
        faults.append("{}: known error {} no longer shows".format(source, error))
    for fault in faults:
        print(fault)
    return compared, not faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tables", default=os.path.join(HERE, "..", "..", "tables"))
    arguments = parser.parse_args()
    classes = read_tables(arguments.tables)
    ok = True
    for source, cells, errors in (("isofits", isofits_cells(), ISOFITS_KNOWN_ERRORS),
                                  ("rf-tolerance", rf_tolerance_cells(), RF_TOLERANCE_KNOWN_ERRORS)):
        compared, agreed = compare(classes, cells, errors, source)
        print("{}: {} cells compared".format(source, compared))
        ok = ok and agreed
    print("{} classes, {} rows".format(len(classes), sum(len(rows) for rows in classes.values())))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
