#!/usr/bin/env python3
"""Writes the switch table of docs/SWITCHES.md from the program's own switch table.

The table is read from platform/include/platform/switch_table.h (the `describe::...` entries
and the enum's group comments) and replaces the part of docs/SWITCHES.md between its two
marker lines; the rest of the page is written by hand.

With --check nothing is written: the page's table is compared with the one the header gives,
each differing row is printed, and the exit status is 1 when there is any.
"""
import argparse
import math
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
HEADER = Path("platform/include/platform/switch_table.h")
PAGE = Path("docs/SWITCHES.md")
BEGIN = "<!-- switch table: made by tools/make_switches_page.py from the switch table; do not edit -->"
END = "<!-- end of the switch table -->"

TOKEN = re.compile(r'\s+|//[^\n]*|"(?:[^"\\]|\\.)*"|[A-Za-z_][\w:]*|-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?|.', re.S)


def tokens(text):
    return [t for t in TOKEN.findall(text) if t.strip() and not t.startswith("//")]


def parse_value(items, at):
    """(value, next index) of one argument: adjacent strings joined, {..} as a list."""
    if items[at] == "{":
        values, at = [], at + 1
        while items[at] != "}":
            value, at = parse_value(items, at)
            values.append(value)
            if items[at] == ",":
                at += 1
        return values, at + 1
    if items[at].startswith('"'):
        text = ""
        while items[at].startswith('"'):
            text += bytes(items[at][1:-1], "utf-8").decode("unicode_escape")
            at += 1
        return text, at
    word = items[at]
    if re.fullmatch(r"-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?", word):
        return float(word), at + 1
    return {"true": True, "false": False, "unbounded": math.inf, "std::nullopt": None}.get(word, word), at + 1


def read_table(header_text):
    """[(group, [(kind, [arguments])])] in the table's order."""
    enum = re.search(r"enum class Switch : uint8_t \{(.*?)\};", header_text, re.S).group(1)
    group_of, group = {}, ""
    for line in enum.splitlines():
        line = line.strip()
        if line.startswith("//"):
            group = line[2:].strip()
        elif line.rstrip(",").isidentifier():
            group_of[line.rstrip(",")] = group
    body = re.search(r"switch_table\[\] = \{(.*?)\n\};", header_text, re.S).group(1)
    items = tokens(body)
    groups, at = [], 0
    while at < len(items):
        if items[at] == ",":
            at += 1
            continue
        kind = items[at].removeprefix("describe::")
        assert items[at + 1] == "(", f"unexpected {items[at:at + 3]}"
        arguments, at = [], at + 2
        while items[at] != ")":
            value, at = parse_value(items, at)
            arguments.append(value)
            if items[at] == ",":
                at += 1
        at += 1
        name = arguments[0].removeprefix("Switch::")
        if not groups or groups[-1][0] != group_of[name]:
            groups.append((group_of[name], []))
        groups[-1][1].append((kind, arguments))
    return groups


def number_text(value):
    """As the program prints a number (%.15g)."""
    return f"{value:.15g}"


def range_text(low, low_included, high, high_included):
    """The range as the program's refusal line words it."""
    if math.isinf(high):
        return f"{number_text(low)} or more" if low_included else f"above {number_text(low)}"
    low_part = ("from " if low_included else "above ") + number_text(low)
    if low_included:
        return low_part + (" to " if high_included else " to below ") + number_text(high)
    return low_part + (" up to " if high_included else " and below ") + number_text(high)


FLAG_RULES = {
    "FlagRule::not_starting_with_zero": ("on when set and not starting with `0` (the empty value is on)", "off"),
    "FlagRule::non_empty_not_starting_with_zero": ("on when set, not empty and not starting with `0`", "off"),
    "FlagRule::exactly_one": ("on when exactly `1`", "off"),
    "FlagRule::unless_exactly_zero": ("off when exactly `0`", "on"),
    "FlagRule::unset_or_not_starting_with_zero": ("off when starting with `0`", "on"),
}
SYNTAXES = {
    "NumberSyntax::leading_integer": "a whole number (its leading digits)",
    "NumberSyntax::whole_integer": "a whole number (digits only)",
    "NumberSyntax::decimal": "a number",
    "NumberSyntax::decimal_float": "a number",
    "NumberSyntax::decimal_or_zero_float": "a number",
}
# What a syntax does with text that holds no number, where it is not the refused value.
NO_NUMBER = {"NumberSyntax::decimal_or_zero_float": "; text that holds no number is read as 0, and reported"}
INT_RANGE = (-2147483648.0, True, 2147483647.0, True)


def cell(text):
    return text.replace("|", "\\|")


def row(kind, arguments):
    """(name, values, unset, effect) of one entry."""
    name, help_text = arguments[1], arguments[-1]
    if kind == "presence":
        values, unset = "any value, the empty one included: on", "off"
    elif kind == "flag":
        values, unset = FLAG_RULES[arguments[2]]
    elif kind == "number":
        syntax, (low, low_included, high, high_included), unset_value, rejected = arguments[2:6]
        bounds = (low, low_included, high, high_included)
        within = "that an int holds" if bounds == INT_RANGE else range_text(*bounds)
        values = f"{SYNTAXES[syntax]} {within}; else {number_text(rejected)}{NO_NUMBER.get(syntax, '')}"
        unset = "its reader's own" if unset_value is None else number_text(unset_value)
    elif kind in ("text", "list"):
        takes, instead = arguments[2:4]
        values = f"{takes}; else {instead}"
        unset = "its reader's own"
    elif kind == "path":
        values, unset = "a path: every text is taken", "none"
    else:
        raise ValueError(f"unknown entry kind describe::{kind}")
    return name, values, unset, help_text


def table_text(groups):
    lines = [BEGIN]
    for group, entries in groups:
        lines += ["", f"### {group[0].upper() + group[1:]}", "",
                  "| switch | takes | unset | what it does |", "|---|---|---|---|"]
        for kind, arguments in entries:
            name, values, unset, effect = row(kind, arguments)
            lines.append(f"| `{name}` | {cell(values)} | {cell(unset)} | {cell(effect)} |")
    lines += ["", END]
    return "\n".join(lines)


def page_with_table(page_text, table):
    start, end = page_text.find(BEGIN), page_text.find(END)
    if start < 0 or end < start:
        raise SystemExit(f"{PAGE} lacks the marker lines:\n{BEGIN}\n{END}")
    return page_text[:start] + table + page_text[end + len(END):]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=ROOT)
    parser.add_argument("--check", action="store_true", help="compare the page with the table; write nothing")
    args = parser.parse_args()
    page_path = args.root / PAGE
    page_text = page_path.read_text()
    wanted = page_with_table(page_text, table_text(read_table((args.root / HEADER).read_text())))
    if not args.check:
        page_path.write_text(wanted)
        print(f"wrote the switch table of {page_path}")
        return 0
    if wanted == page_text:
        print(f"{PAGE} lists every switch of {HEADER} as the table describes it")
        return 0
    have, want = page_text.splitlines(), wanted.splitlines()
    for line in sorted(set(want) - set(have)):
        print(f"missing from {PAGE}: {line}")
    for line in sorted(set(have) - set(want)):
        print(f"not in the switch table: {line}")
    print("Run python3 tools/make_switches_page.py to write the page's table again.")
    return 1


if __name__ == "__main__":
    sys.exit(main())
