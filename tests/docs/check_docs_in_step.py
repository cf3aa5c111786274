#!/usr/bin/env python3
"""The integrator's reference (docs/command-line.md) and the administrator's
manual (README.ja.md) state the same facts of the command line and the files.
Where a fact can be read mechanically from both pages, this check reads it from
each and holds both against its home in the code or in an end-to-end case:

- the parameters, by position: the code names of src/input/parameter_names.h,
  in each page's table of parameters;
- the exit statuses and the words of each kind (src/base/error.h and
  error.cc), in each page's table of exit statuses;
- the limits of 50 work-file items and 1,001 table items (the code's
  constants), written "50 items" / "50 項目" and "1,001 items" / "1,001 項目";
- the twenty records of the written work file, by row: each row's tag and
  whether it is written always or only with a tolerance, in each page's table
  of records, against the expected output of the e2e cases
  typical-with-tolerance-class (20 records) and typical-without-tolerance (16);
- the tags of the work file as read, in each page's table of records read,
  against the records of the bundled example (examples/dim.tmp).

Each table is found by the first cell of its header and the one column named
below; the rest of a page may change freely.

    check_docs_in_step.py --root .
"""
import argparse
import os
import re
import sys

# How each page names its tables: (first header cell, a header cell the table
# must also have, or None).
PAGES = {
    "docs/command-line.md": {
        "parameters": ("pos.", "name"),
        "exit": ("status", "kind"),
        "records": ("#", "present"),
        "read tags": ("tag", None),
        "always": "always",
        "tolerance": "tolerance",
        "items": "{} items",
    },
    "README.ja.md": {
        "parameters": ("位置", "コード上の名前"),
        "exit": ("終了コード", None),
        "records": ("行", "書くとき"),
        "read tags": ("タグ", None),
        "always": "いつも",
        "tolerance": "公差あり",
        "items": "{} 項目",
    },
}
OUTPUT_TAGS = ("lt1", "lg", "ly", "cn", "lc", "msg", "ch", "cs")


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return f.read()


def cells(line):
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def table(text, first, also):
    """The body rows (as cells) and the header of the first table whose header
    begins with `first` and holds `also`."""
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if not line.startswith("|"):
            continue
        header = cells(line)
        if header[0] != first or (also is not None and also not in header):
            continue
        if i > 0 and lines[i - 1].startswith("|"):
            continue  # a body row, not a header
        rows = []
        for body in lines[i + 2:]:
            if not body.startswith("|"):
                break
            rows.append(cells(body))
        return header, rows
    return None, None


def positions(first_cell):
    """Row numbers of a first cell: "6", "6、7", "8〜11", "8 to 11"."""
    numbers = [int(n) for n in re.findall(r"\d+", first_cell)]
    if len(numbers) == 2 and re.search(r"〜|~|to|-|–", first_cell):
        return list(range(numbers[0], numbers[1] + 1))
    return numbers


def code_facts(root):
    names = read(root, "src/input/parameter_names.h")
    block = re.search(r"kParameterNames\[\]\s*=\s*\{(.*?)\n\};", names, re.S).group(1)
    parameters = [("" if code.startswith("(") else code)
                  for code, _ in re.findall(r'\{"([^"]*)",\s*"([^"]*)"\}', block)]
    values = dict(re.findall(r"k(\w+) = (\d+),", read(root, "src/base/error.h")))
    words = dict(re.findall(r'case ErrorKind::k(\w+):\s*return "([^"]+)";',
                            read(root, "src/base/error.cc")))
    exits = {int(values[k]): words[k] for k in words}
    exits[0] = ""
    work_items = int(re.search(r"kMaxWorkFileItems = (\d+);",
                               read(root, "src/input/drawing_context.h")).group(1))
    table_items = int(re.search(r"kMaxToleranceTableItems = (\d+);",
                                read(root, "src/compose/tolerance.h")).group(1))
    return parameters, exits, (work_items, table_items)


def expected_records(root):
    """Row -> (tag or "" for a line record, always?) from the e2e cases."""
    def lines(case):
        folder = os.path.join(root, "tests/e2e/cases", case, "out")
        for name in os.listdir(folder):
            data = open(os.path.join(folder, name), "rb").read()
            if data.startswith(b"lg"):
                return data.decode("latin-1").split("\r\n")[:-2]
        sys.exit(f"{case}: no written work file")

    def tag(record):
        return next((t for t in OUTPUT_TAGS if record.startswith(t)), "")

    with_tolerance = lines("typical-with-tolerance-class")
    without = lines("typical-without-tolerance")
    if len(with_tolerance) != 20 or len(without) != 16:
        sys.exit("the e2e cases no longer hold 20 and 16 records")
    # The records without a tolerance are those written always, in order.
    records, k = {}, 0
    for row, record in enumerate(with_tolerance, start=1):
        always = k < len(without) and tag(without[k]) == tag(record) and (
            tag(record) != "ch")
        if always:
            k += 1
        records[row] = (tag(record), always)
    if k != len(without):
        sys.exit("the e2e cases' records do not line up")
    return records


def check_page(root, path, spec, facts, records):
    problems = []
    text = read(root, path)
    parameters, exits, (work_items, table_items) = facts

    header, rows = table(text, *spec["parameters"])
    if rows is None:
        problems.append("no table of parameters")
    else:
        column = header.index(spec["parameters"][1])
        found = {int(r[0]): r[column].strip("`") for r in rows if r[0].isdigit()}
        for position, code in enumerate(parameters):
            if found.get(position, None) != code:
                problems.append(f"parameter {position}: {found.get(position)!r}, the code says "
                                f"{code!r}")
        if max(found, default=-1) >= len(parameters):
            problems.append(f"parameters beyond {len(parameters) - 1}")

    header, rows = table(text, *spec["exit"])
    if rows is None:
        problems.append("no table of exit statuses")
    else:
        found = {}
        for r in rows:
            if r[0].isdigit():
                words = [c.strip("`") for c in r[1:] if c.strip("`") in exits.values()]
                found[int(r[0])] = words[0] if words else ""
        if found != exits:
            problems.append(f"exit statuses {found}, the code says {exits}")

    for number in (work_items, table_items):
        written = f"{number:,}"
        if not re.search(spec["items"].format(re.escape(written)), text):
            problems.append(f"the limit of {written} items is not stated as "
                            f"{spec['items'].format(written)!r}")

    header, rows = table(text, *spec["records"])
    if rows is None:
        problems.append("no table of the records written")
    else:
        presence = header.index(spec["records"][1])
        found = {}
        for r in rows:
            tags = [t for t in re.findall(r"`([a-z0-9]+)", " ".join(r[1:presence]))
                    if t in OUTPUT_TAGS]
            always = spec["always"] in r[presence]
            tolerance = spec["tolerance"] in r[presence]
            for row in positions(r[0]):
                found[row] = (tags, always, tolerance)
        for row, (tag, always) in records.items():
            if row not in found:
                problems.append(f"record {row} is missing")
                continue
            tags, page_always, page_tolerance = found[row]
            if (tags[:1] or [""]) != [tag] and not (tag == "" and not tags):
                problems.append(f"record {row}: tags {tags}, a run writes {tag or 'a line'!r}")
            if page_always != always or page_tolerance == always:
                problems.append(f"record {row}: written "
                                f"{'always' if page_always else 'with a tolerance'} on the page, "
                                f"{'always' if always else 'with a tolerance'} by a run")
        if set(found) != set(records):
            problems.append(f"records {sorted(set(found) - set(records))} are not written")

    header, rows = table(text, *spec["read tags"])
    read_tags = set()
    if rows is None:
        problems.append("no table of the work file's records")
    else:
        for r in rows:
            for t in re.findall(r"`([a-z]+)(\d?)`", r[0]):
                read_tags.add(t[0] + t[1])
            if re.search(r"`hp1`\s*(〜|to)\s*`hp4`", r[0]):
                read_tags.update({"hp2", "hp3"})
    return problems, read_tags


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the repository's root")
    args = parser.parse_args()
    facts = code_facts(args.root)
    records = expected_records(args.root)
    failures = 0
    tags = {}
    for path, spec in PAGES.items():
        problems, tags[path] = check_page(args.root, path, spec, facts, records)
        for problem in problems:
            print(f"{path}: {problem}")
        failures += len(problems)
    # The bundled example writes every record that a work file may hold.
    want = {re.match(r"hp\d|[a-z]+", item).group(0)
            for item in read(args.root, "examples/dim.tmp").splitlines() if item}
    for path, found in tags.items():
        if found != want:
            print(f"{path}: the work file's tags {sorted(found)}, expected {sorted(want)}")
            failures += 1
    if failures:
        return 1
    print(f"docs/command-line.md and README.ja.md agree on {len(facts[0])} parameters, "
          f"{len(facts[1])} exit statuses, the limits {facts[2][0]} and {facts[2][1]:,}, "
          f"{len(records)} records and {len(want)} work-file tags")
    return 0


if __name__ == "__main__":
    sys.exit(main())
