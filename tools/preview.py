#!/usr/bin/env python3
"""Draws what the host would draw from one diadim run, as an SVG picture.

    tools/preview.py BEFORE AFTER [-o OUT.svg] [--points] [--labels] [--size PX]

BEFORE is the work file as the host wrote it (text metrics, layer group,
scales, picked points); AFTER is the same file after the run (the records).
Both are code page 932 bytes. The picture is in drawing coordinates, y up,
fitted to the picture with a margin:

- every line record is a line;
- every text record is its text, from its insertion point in its direction,
  in the text kind that the "cn" record before it set: each character is as
  high as the kind's character height and as wide as its character width
  (half of it for a half-width character, one byte in code page 932), with
  the kind's spacing between two characters, all times the scale of the
  current layer group;
- empty records and attribute records draw nothing.

--points marks the picked points P1 to P4; --labels labels each drawn record
with its row (line number) in the written work file. Standard library only.
"""

import argparse
import math
import re
import sys
from xml.sax.saxutils import escape

NUMBER = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\Z")
FONT_FAMILY = "'VL Gothic', 'IPAGothic', 'Noto Sans CJK JP', 'MS Gothic', monospace"
LINE_COLOUR = "#000000"
TEXT_COLOUR = "#000000"
POINT_COLOUR = "#d0302a"
LABEL_COLOUR = "#1f5fbf"
LABEL_FONT_PX = 10


class PreviewError(Exception):
    """An input that the preview cannot read; reported on one line."""


def to_number(text):
    """The value of `text` if it is spelled as diadim reads numbers, else None."""
    if text is None or not NUMBER.match(text):
        return None
    value = float(text)
    return value if math.isfinite(value) else None


def work_file_items(data):
    """The items of a work file (bytes): an item ends at a comma or a line end,
    blanks in front are skipped, an item in double quotes may hold commas."""
    items = []
    i, n = 0, len(data)
    while i < n:
        while i < n and data[i] in b" \t":
            i += 1
        if i < n and data[i] == ord('"'):
            end = data.find(b'"', i + 1)
            end = n if end < 0 else end
            items.append(data[i + 1:end])
            i = end + 1
            while i < n and data[i] not in b",\r\n":
                i += 1
        else:
            start = i
            while i < n and data[i] not in b",\r\n":
                i += 1
            items.append(data[start:i])
        if i < n:
            if data[i:i + 2] == b"\r\n":
                i += 2
            else:
                i += 1
    return items


def piece(text, separator, index):
    pieces = text.split(separator)
    return pieces[index] if 0 <= index < len(pieces) else None


class DrawingContext:
    """What the preview takes from the work file as the host wrote it."""

    def __init__(self, data):
        metrics = {"hcw": "", "hcd": "", "hch": ""}
        scales = ""
        self.layer_group = 0
        self.points = {}
        coordinates = {}
        for raw in work_file_items(data):
            item = raw.decode("cp932", "replace")
            for tag in metrics:
                if item.startswith(tag):
                    metrics[tag] = item
            if item.startswith("lg") and item[-1:].isdigit() and item[-1:].isascii():
                self.layer_group = int(item[-1])
            if item.startswith("hs"):
                scales = item
            for name in ("hp1", "hp2", "hp3", "hp4"):
                if item.startswith(name):
                    coordinates[name] = piece(item, "   ", 1)
        self.scale = to_number(piece(scales, " ", self.layer_group + 1)) or 0.0
        self.metrics = metrics
        for name, text in coordinates.items():
            x = to_number(piece(text or "", " ", 0))
            y = to_number(piece(text or "", " ", 1))
            if x is not None and y is not None:
                self.points["P" + name[2]] = (x, y)

    def text_kind(self, kind_text):
        """(height, width, spacing) of a text kind in drawing units; 0 for a
        value that the work file does not give."""
        kind = to_number(kind_text)
        if kind is None or abs(kind) > 1e9:
            return (0.0, 0.0, 0.0)
        kind = math.floor(kind)

        def metric(tag):
            return (to_number(piece(self.metrics[tag], " ", kind)) or 0.0) if kind >= 1 else 0.0

        return tuple(metric(tag) * self.scale for tag in ("hch", "hcw", "hcd"))


def is_full_width(character):
    try:
        return len(character.encode("cp932")) == 2
    except UnicodeEncodeError:
        return False


def shown_character(character):
    """A character as the picture can hold it: control characters, which XML
    may not carry, become their visible control pictures."""
    code = ord(character)
    if code < 0x20:
        return chr(0x2400 + code)
    if code == 0x7F:
        return "\u2421"
    return character


class Line:
    def __init__(self, row, start, end):
        self.row, self.start, self.end = row, start, end


class Text:
    def __init__(self, row, keyword, origin, direction, text, kind):
        self.row, self.keyword, self.origin, self.text = row, keyword, origin, text
        self.height, width, spacing = kind
        angle = math.atan2(direction[1], direction[0])
        self.along = (math.cos(angle), math.sin(angle))
        self.across = (-self.along[1], self.along[0])
        self.angle = math.degrees(angle)
        # Each character: its offset along the text and its width.
        self.cells = []
        offset = 0.0
        for character in text:
            cell = width if is_full_width(character) else width / 2
            self.cells.append((offset, cell))
            offset += cell + spacing
        self.length = max(0.0, offset - spacing) if text else 0.0

    def corners(self):
        (x, y), (ax, ay), (cx, cy) = self.origin, self.along, self.across
        length, height = self.length, self.height
        return [(x, y), (x + ax * length, y + ay * length), (x + cx * height, y + cy * height),
                (x + ax * length + cx * height, y + ay * length + cy * height)]


def read_records(data, context):
    """The drawn records of a written work file, in row order."""
    if data.endswith(b"\r\n"):
        data = data[:-2]
    rows = data.decode("cp932", "replace").split("\r\n") if data else []
    drawn = []
    kind = (0.0, 0.0, 0.0)
    for row, record in enumerate(rows, start=1):
        if "\n" in record or "\r" in record:
            raise PreviewError(f"row {row}: a line end that is not CR LF")
        if record.startswith(("cs ", "ch ")):
            fields = record.split(" ", 5)
            numbers = [to_number(field) for field in fields[1:5]]
            if len(fields) < 5 or None in numbers:
                raise PreviewError(f"row {row}: not a text record: {record!r}")
            field = fields[5] if len(fields) == 6 else ""
            text = field[1:] if field.startswith('"') else field
            drawn.append(Text(row, fields[0], (numbers[0], numbers[1]), (numbers[2], numbers[3]), text, kind))
        elif record.startswith("cn"):
            kind = context.text_kind(record[2:])
        elif record and record[0] in "+-.0123456789":
            numbers = [to_number(field) for field in record.split(" ")]
            if len(numbers) != 4 or None in numbers:
                raise PreviewError(f"row {row}: not a line record: {record!r}")
            drawn.append(Line(row, (numbers[0], numbers[1]), (numbers[2], numbers[3])))
    return drawn


def number(value):
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Picture:
    """Drawing coordinates (y up) fitted into a picture of pixels (y down)."""

    def __init__(self, extent, size, margin):
        extent = [(x, y) for x, y in extent if math.isfinite(x) and math.isfinite(y)]
        xs = [x for x, _ in extent] or [0.0]
        ys = [y for _, y in extent] or [0.0]
        self.left, self.top = min(xs), max(ys)
        width, height = max(xs) - self.left, self.top - min(ys)
        longest = max(width, height)
        self.factor = size / longest if 0 < longest < math.inf else 1.0
        self.margin = margin
        self.width = width * self.factor + 2 * margin
        self.height = height * self.factor + 2 * margin

    def at(self, point):
        return ((point[0] - self.left) * self.factor + self.margin,
                (self.top - point[1]) * self.factor + self.margin)


def box_of(points, pad=0.0):
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)


def boxes_meet(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def segment_meets_box(p, q, box):
    """Whether the segment p-q passes through the box (Liang-Barsky)."""
    t0, t1 = 0.0, 1.0
    dx, dy = q[0] - p[0], q[1] - p[1]
    for edge_p, edge_q in ((-dx, p[0] - box[0]), (dx, box[2] - p[0]), (-dy, p[1] - box[1]), (dy, box[3] - p[1])):
        if edge_p == 0:
            if edge_q < 0:
                return False
        else:
            t = edge_q / edge_p
            if edge_p < 0:
                t0 = max(t0, t)
            else:
                t1 = min(t1, t)
            if t0 > t1:
                return False
    return True


class LabelPlacer:
    """Puts small labels near their anchors where they cover no line, text,
    point or other label, trying ever farther places around the anchor."""

    RADII = (9, 16, 25, 36, 50, 68)
    # Sixteen directions, rounded so that the order of equally good ones does
    # not hang on the last bit of a sine.
    DIRECTIONS = [(round(math.cos(math.radians(a * 22.5)), 6), round(math.sin(math.radians(a * 22.5)), 6))
                  for a in range(16)]

    def __init__(self, picture, segments, boxes):
        self.picture = picture
        self.segments = segments
        self.boxes = list(boxes)

    def place(self, anchor, text, towards=(1.0, 0.0)):
        """The box of a label for `anchor`, tried first in the direction
        `towards` (pixels, y down) and then in directions farther from it."""
        directions = sorted(self.DIRECTIONS, key=lambda u: -round(u[0] * towards[0] + u[1] * towards[1], 6))
        width = 6.2 * len(text) + 6
        height = LABEL_FONT_PX + 4
        fallback = None
        for radius in self.RADII:
            for ux, uy in directions:
                cx, cy = anchor[0] + ux * (radius + width / 2 * abs(ux)), anchor[1] + uy * (radius + height / 2 * abs(uy))
                box = (cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2)
                inside = box[0] >= 1 and box[1] >= 1 and box[2] <= self.picture.width - 1 and \
                    box[3] <= self.picture.height - 1
                if not inside:
                    continue
                fallback = fallback or box
                if any(boxes_meet(box, other) for other in self.boxes):
                    continue
                if any(segment_meets_box(p, q, box) for p, q in self.segments):
                    continue
                self.boxes.append(box)
                return box
        box = fallback or (anchor[0], anchor[1] - height, anchor[0] + width, anchor[1])
        self.boxes.append(box)
        return box


def label_svg(anchor, box, text, colour):
    cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
    # The leader runs from the anchor to the nearest point of the label's box.
    ex = min(max(anchor[0], box[0]), box[2])
    ey = min(max(anchor[1], box[1]), box[3])
    return (f'<line x1="{number(anchor[0])}" y1="{number(anchor[1])}" x2="{number(ex)}" y2="{number(ey)}" '
            f'stroke="{colour}" stroke-width="0.6"/>'
            f'<rect x="{number(box[0])}" y="{number(box[1])}" width="{number(box[2] - box[0])}" '
            f'height="{number(box[3] - box[1])}" rx="3" fill="#ffffff" stroke="{colour}" stroke-width="0.6"/>'
            f'<text x="{number(cx)}" y="{number(cy + LABEL_FONT_PX * 0.35)}" text-anchor="middle" '
            f'fill="{colour}">{escape(text)}</text>')


def text_svg(text, picture):
    x, y = picture.at(text.origin)
    size = max(0.0, text.height * picture.factor)
    head = (f'<g id="row-{text.row}" transform="translate({number(x)} {number(y)}) rotate({number(-text.angle)})" '
            f'font-size="{number(size)}">')
    glyphs = []
    for character, (offset, cell) in zip(text.text, text.cells):
        if character.isspace() or size <= 0:
            continue
        # A font draws a full-width character about one font size wide and a
        # half-width one half of that; the glyph is narrowed or widened to the
        # text kind's character width.
        natural = size if is_full_width(character) else size / 2
        stretch = cell * picture.factor / natural if cell > 0 else 1.0
        glyphs.append(f'<text transform="translate({number(offset * picture.factor)} 0) scale({number(stretch)} 1)">'
                      f"{escape(shown_character(character))}</text>")
    return head + "".join(glyphs) + "</g>"


def preview_svg(before, after, show_points=False, show_labels=False, size=480):
    context = DrawingContext(before)
    records = read_records(after, context)
    extent = []
    for record in records:
        extent += [record.start, record.end] if isinstance(record, Line) else record.corners()
    if show_points:
        extent += list(context.points.values())
    margin = 44 if (show_points or show_labels) else 16
    picture = Picture(extent, size, margin)

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{number(picture.width)}" '
           f'height="{number(picture.height)}" viewBox="0 0 {number(picture.width)} {number(picture.height)}">',
           '<rect width="100%" height="100%" fill="#ffffff"/>',
           f'<g stroke="{LINE_COLOUR}" stroke-width="1.2" stroke-linecap="round">']
    segments, boxes, anchors = [], [], []
    for record in records:
        if isinstance(record, Line):
            p, q = picture.at(record.start), picture.at(record.end)
            out.append(f'<line id="row-{record.row}" x1="{number(p[0])}" y1="{number(p[1])}" '
                       f'x2="{number(q[0])}" y2="{number(q[1])}"/>')
            segments.append((p, q))
            # A line is labelled beyond its end point, where arrowhead strokes
            # and extension lines part from their neighbours.
            length = math.hypot(q[0] - p[0], q[1] - p[1])
            towards = ((q[0] - p[0]) / length, (q[1] - p[1]) / length) if length > 0 else (1.0, 0.0)
            anchors.append((record.row, q, towards))
    out.append("</g>")
    out.append(f'<g fill="{TEXT_COLOUR}" font-family="{FONT_FAMILY}">')
    for record in records:
        if isinstance(record, Text):
            out.append(text_svg(record, picture))
            corners = [picture.at(corner) for corner in record.corners()]
            boxes.append(box_of(corners, 1))
            box = box_of(corners)
            # A text is labelled on the side its characters stand up to.
            anchors.append((record.row, ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2),
                            (record.across[0], -record.across[1])))
    out.append("</g>")

    placer = LabelPlacer(picture, segments, boxes)
    if show_points:
        out.append(f'<g font-family="sans-serif" font-size="{LABEL_FONT_PX}">')
        for name, point in sorted(context.points.items()):
            x, y = picture.at(point)
            placer.boxes.append((x - 3, y - 3, x + 3, y + 3))
        for name, point in sorted(context.points.items()):
            x, y = picture.at(point)
            out.append(f'<circle cx="{number(x)}" cy="{number(y)}" r="2.5" fill="none" '
                       f'stroke="{POINT_COLOUR}" stroke-width="1"/>')
            out.append(label_svg((x, y), placer.place((x, y), name), name, POINT_COLOUR))
        out.append("</g>")
    if show_labels:
        out.append(f'<g font-family="sans-serif" font-size="{LABEL_FONT_PX}">')
        for row, anchor, towards in sorted(anchors):
            out.append(label_svg(anchor, placer.place(anchor, str(row), towards), str(row), LABEL_COLOUR))
        out.append("</g>")
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main(argv=None):
    parser = argparse.ArgumentParser(description="Draws a diadim run as an SVG picture.")
    parser.add_argument("before", help="the work file as the host wrote it")
    parser.add_argument("after", help="the work file after the run")
    parser.add_argument("-o", "--output", help="the SVG file to write (standard output if not given)")
    parser.add_argument("--points", action="store_true", help="mark the picked points P1 to P4")
    parser.add_argument("--labels", action="store_true", help="label each drawn record with its row")
    parser.add_argument("--size", type=int, default=480, help="pixels of the drawing's longer side")
    options = parser.parse_args(argv)
    try:
        with open(options.before, "rb") as f:
            before = f.read()
        with open(options.after, "rb") as f:
            after = f.read()
        svg = preview_svg(before, after, options.points, options.labels, options.size)
    except (OSError, PreviewError) as error:
        print(f"preview: {error}", file=sys.stderr)
        return 1
    if options.output:
        with open(options.output, "w", encoding="utf-8", newline="\n") as f:
            f.write(svg)
    else:
        sys.stdout.write(svg)
    return 0


if __name__ == "__main__":
    sys.exit(main())
