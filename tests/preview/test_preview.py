#!/usr/bin/env python3
"""Tests of tools/preview.py.

The pictures of the bundled example and of two layouts are compared with
expected SVG files in expected/, which were looked at once when they were
made: a change in the drawing shows up as a difference of the SVG text. The
runs are end-to-end cases, so the work files after the run are the cases'
hand-made expected files, not what the program printed.

    python3 tests/preview/test_preview.py [--update]

--update rewrites the expected files; look at every picture it changes.
"""

import os
import sys
import unittest
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CASES = os.path.join(ROOT, "tests", "e2e", "cases")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import preview  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"

# expected picture -> (end-to-end case, preview options)
GOLDEN = {
    "bundled-example.svg": ("bundled-example", {"show_points": True, "show_labels": True}),
    "text-moved-above-arrowheads-outside.svg": ("text-moved-above-arrowheads-outside", {}),
    "tolerance-two-lines-below-scale-2.svg": ("tolerance-two-lines-below-scale-2", {"show_labels": True}),
    # Picked at y = 4.2 and 34.2: φ30 with the deviations of the range up to 30 mm.
    "iso286-h7-at-30-from-decimal-points.svg": ("iso286-h7-at-30-from-decimal-points", {"show_points": True}),
}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def case_run(case):
    """The work file of an end-to-end case before and after its run."""
    folder = os.fsencode(os.path.join(CASES, case))
    work_file = work_file_name(case)
    return read(os.path.join(folder, b"in", work_file)), read(os.path.join(folder, b"out", work_file))


def work_file_name(case):
    return read(os.path.join(CASES, case, "args")).split(b" ")[0]


def drawn_elements(svg):
    """id -> element of every drawn record of a picture."""
    root = ElementTree.fromstring(svg)
    return {element.get("id"): element for element in root.iter() if (element.get("id") or "").startswith("row-")}


def characters(element):
    return "".join(text.text or "" for text in element.iter(SVG + "text"))


def crlf(*records):
    return "".join(record + "\r\n" for record in records + ("",)).encode("cp932")


WORK_FILE = crlf("hcw 3 2.5", "hcd 0.5 0.3", "hch 3.5 2.5", "lg1", "hs 1 2",
                 "hp1   0 0", "hp2   5 40", "hp3   30 0", "hp4   0 20")


class ExpectedPictures(unittest.TestCase):
    def test_pictures_match_the_ones_looked_at(self):
        for name, (case, options) in GOLDEN.items():
            with self.subTest(name):
                svg = preview.preview_svg(*case_run(case), **options)
                expected = os.path.join(HERE, "expected", name)
                if "--update" in sys.argv:
                    with open(expected, "w", encoding="utf-8", newline="\n") as f:
                        f.write(svg)
                with open(expected, encoding="utf-8") as f:
                    self.assertEqual(f.read(), svg, f"{name} differs from the picture that was looked at")


class EveryCase(unittest.TestCase):
    def test_every_successful_case_draws_each_record_it_writes(self):
        """Whatever a run writes (empty records, 16 or 20 rows, control and
        undecodable bytes, no scale): the picture is well-formed XML with one
        drawn element per line or text record, identified by its row."""
        for case in sorted(os.listdir(CASES)):
            if not os.path.exists(os.path.join(os.fsencode(os.path.join(CASES, case, "out")), work_file_name(case))):
                continue  # a failing run, or one that writes nothing
            with self.subTest(case):
                before, after = case_run(case)
                rows = after.split(b"\r\n")
                expected = {f"row-{number}" for number, record in enumerate(rows, start=1)
                            if record[:1].isdigit() or record[:1] == b"-" or record[:3] in (b"cs ", b"ch ")}
                svg = preview.preview_svg(before, after, show_points=True, show_labels=True)
                self.assertEqual(set(drawn_elements(svg)), expected)


class Records(unittest.TestCase):
    def test_rows_are_line_numbers_of_the_file_also_without_tolerance(self):
        svg = preview.preview_svg(*case_run("typical-without-tolerance"))
        self.assertEqual(sorted(drawn_elements(svg), key=lambda id: int(id[4:])),
                         ["row-5", "row-6", "row-7", "row-8", "row-9", "row-10", "row-15", "row-16"])

    def test_text_kind_height_scale_and_code_page(self):
        # Deviation texts in the tolerance kind (cn2), the value text in the
        # value kind (cn1); heights times S = 2; code page 932 decoded.
        after = crlf("lg1", "ly", "cn2", "lt1", "lc3", "0 0 10 0", "", "", "", "", "", "", "",
                     'ch 26 18 0 13.5 "\uff0b\uff10', 'ch 29 18 0 13.5 "0', "cn1", 'ch 29 15 0 1040 "H7',
                     "msg", "30 0 30 40", 'cs 29 11 0 1040 "\u03c640')
        elements = drawn_elements(preview.preview_svg(WORK_FILE, after))
        self.assertEqual(characters(elements["row-14"]), "\uff0b\uff10")
        self.assertEqual(characters(elements["row-20"]), "\u03c640")
        sizes = {row: float(elements[row].get("font-size")) for row in ("row-14", "row-15", "row-17", "row-20")}
        self.assertAlmostEqual(sizes["row-14"], sizes["row-15"])
        self.assertAlmostEqual(sizes["row-17"] / sizes["row-14"], 3.5 / 2.5)
        self.assertAlmostEqual(sizes["row-20"], sizes["row-17"])

    def test_direction_turns_the_text(self):
        cases = [("0 1040", "rotate(-90)"), ("0 -500", "rotate(90)"), ("1 0", "rotate(0)"), ("0 0", "rotate(0)")]
        for direction, rotation in cases:
            with self.subTest(direction):
                after = crlf("cn1", f'cs 29 11 {direction} "40')
                element = drawn_elements(preview.preview_svg(WORK_FILE, after))["row-2"]
                self.assertTrue(element.get("transform").endswith(rotation), element.get("transform"))

    def test_a_file_that_is_no_record_stream_is_refused(self):
        for after in (b"1 2 3\r\n\r\n", b"cs 1 2 x 4 \"a\r\n\r\n", b"1 2 3 4\n5 6 7 8\r\n\r\n"):
            with self.subTest(after):
                with self.assertRaises(preview.PreviewError):
                    preview.preview_svg(WORK_FILE, after)


if __name__ == "__main__":
    unittest.main(argv=[arg for arg in sys.argv if arg != "--update"])
