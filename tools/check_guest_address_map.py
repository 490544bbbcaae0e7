#!/usr/bin/env python3
"""The guest address map check: every guest address is named once, by its owner.

Owners are the game (game/ and its address map, guest_map/) and the runtime libraries (lib/); they name the cells
and routines they own as `constexpr` integer constants, and a record as a namespace
holding `record` (its address) beside its fields (offsets from it). Everything else
(the port in src/, tests/, bench/, fuzz/ and the synthetic image builder in tools/)
uses those names and defines none of its own for an owned address.

Reported, each as one line, and the exit status is 1 when there is any:
  - an address that owners name twice (also a record field whose address is named
    elsewhere),
  - an owner's name that stands for two addresses,
  - a definition outside the owners that names an owned address (unless allowed,
    as below),
  - a definition outside the owners that takes an owner's name for another address,
  - an owned address written as a number outside the owners, not by its name, unless
    the allow-list (tools/guest_address_allow_list.txt) names the file, the address
    or a pattern over the owner's names, and the reason: a test whose numbers are
    its oracle,
  - an allow-list entry without a reason, or one that allows nothing (gone stale).

Code below the game (the runtime, the platform layer, the audio microcode, the
renderer and their tests) cannot see the game's names; there only the runtime's
addresses count.
"""
import argparse
import bisect
import fnmatch
import os
import re
import sys
from collections import defaultdict

SCANNED = ["src", "game", "guest_map", "lib", "tests", "bench", "fuzz", "tools"]
OWNERS = ["game", "guest_map", "lib"]
# Code that reaches owned addresses by name only, never by number.
BY_NAME_ONLY = ["src", "tests", "bench", "fuzz", "tools"]
# Numbers that stay numbers, each with its reason (relative to the root).
ALLOW_LIST = os.path.join("tools", "guest_address_allow_list.txt")
# Folder names whose code sits below the game in the layer order (the renderer and
# the graphics API too: they see no game names, not even the map's). The tests' shared
# support/ folders are not among them: their helpers include the game's headers.
BELOW_GAME = {"lib", "platform", "rsp", "runtime", "trelic", "libtrelic", "pallix", "renderer", "gfxapi",
              "trelicui"}

# The console's RAM and the runtime's cells right above it (KSEG0); the segment
# base itself is also a mask and a size, so it names nothing.
ADDRESS_FIRST = 0x80000001
ADDRESS_END = 0x81000000
# Offsets of record fields.
OFFSET_END = 0x10000
# A file holds a guest address only if its text has one of these somewhere (an address
# in hexadecimal, 0x80xxxxxx, or in decimal, 214xxxxxxx to 216xxxxxxx): most files have
# none, and reading them no further is most of the check's speed.
MAY_HOLD_ADDRESS = re.compile(r"0[xX]0*80[0-9A-Fa-f]{6}|21[4-6]\d{7}")

DEFINITION = re.compile(
    r"^(?:(?:inline|static|extern)\s+)*(?:constexpr|const)\s+(?:inline\s+)?(?:std::)?"
    r"(?:uint32_t|int32_t|uint64_t|int64_t|gpr|unsigned|int)\s+(\w+)\s*=\s*"
    r"(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*$")
# An entry of a routine list (`routine(function, place)`): a fixed routine's place is
# its guest address, named `function_address` in the namespace that lists the table.
ROUTINE_ENTRY = re.compile(r"\broutine\(\s*(\w+)\s*,\s*(0[xX][0-9A-Fa-f]+)[uUlL]*\s*\)")
FIRST_NAMESPACE = re.compile(r"\bnamespace\s+([\w:]+)\s*\{")
LITERAL = re.compile(r"\b0[xX]([0-9A-Fa-f]{8})[uUlL]*\b")
NAMESPACE = re.compile(r"(?:^|\s)namespace(?:\s+([\w:]+))?\s*$")
CLASS = re.compile(r"(?:^|\s)(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)[^;]*$")


# What the stripper meets, in the order it tries them at a place: line comments,
# block comments, raw strings, digit separators (kept), then string and character
# literals, which end at their quote, at the end of their line or of the file.
STRIPPED = re.compile(
    r"(?P<line>//[^\n]*)"
    r"|(?P<block>/\*.*?(?:\*/|\Z))"
    r"|(?P<raw>R\"(?P<delimiter>[^(]*)\()"
    r"|(?P<separator>(?<=\d)'(?=[^\W_]))"
    r"|(?P<literal>(?P<quote>[\"'])(?:\\(?:.|\Z)|(?!(?P=quote))[^\\\n])*(?:(?P<closed>(?P=quote)|\n)|\Z))",
    re.DOTALL)


def blank(text):
    """Spaces in place of every character but the newlines."""
    return re.sub(r"[^\n]", " ", text)


def strip_comments_and_strings(text):
    """Blanks comments and literals out, keeping every newline (for line numbers)."""
    out = []
    kept_from = 0
    position = 0
    while match := STRIPPED.search(text, position):
        start, stop = match.span()
        position = stop
        if match.group("separator"):
            continue
        out.append(text[kept_from:start])
        if match.group("block"):
            out.append(blank(match.group("block")))
        elif match.group("raw"):
            # The R and both quotes stay; everything between the quotes is blanked.
            delimiter = match.group("delimiter")
            end = text.find(")" + delimiter + '"', start + 1)
            stop = position = len(text) if end < 0 else end + len(delimiter) + 2
            out.append('R"' + blank(text[start + 2:stop - 1]) + '"')
        elif match.group("literal"):
            # A literal cut short by its line's end takes that newline with it.
            quote = match.group("quote")
            out.append(quote + " " * (stop - start - 2) + quote if match.group("closed")
                       else quote + " " * (stop - start - 1))
        kept_from = stop
    out.append(text[kept_from:])
    return "".join(out)


class Definition:
    def __init__(self, path, line, scope, name, value):
        self.path, self.line, self.scope, self.name, self.value = path, line, scope, name, value

    @property
    def qualified(self):
        return "::".join(self.scope + [self.name])

    def where(self):
        return f"{self.path}:{self.line}"


# Statements end at these; so does a line that is a macro call alone (a routine table's
# `KIT_FIXED_ROUTINES(...)`), or the definition after it would be read as its tail.
STATEMENT_END = re.compile(r"[{};]|^[ \t]*[A-Z][A-Z0-9_]*\([^;{}\n]*\)[ \t]*$", re.MULTILINE)
NOT_SPACE = re.compile(r"\S")


def definitions_in(path, text):
    """Integer constants with the namespace and class scope they sit in, from text
    already stripped of comments and literals. Each carries the id of the brace block
    it sits in, so a record's fields can be found."""
    newlines = [newline.start() for newline in re.finditer("\n", text)]
    found = []
    scope = []  # (kind, name, block id)
    statement_start = 0
    block_ids = [0]
    next_block = 1
    for end in STATEMENT_END.finditer(text):
        i = end.start()
        c = text[i]
        if c not in "{};":
            statement_start = end.end()
            continue
        statement = " ".join(text[statement_start:i].split())
        if c == ";":
            match = DEFINITION.match(statement)
            if match:
                # A definition's line is that of its first character.
                first = NOT_SPACE.search(text, statement_start, i).start()
                statement_line = bisect.bisect_left(newlines, first) + 1
                number = match.group(2)
                value = int(number, 16) if number[:2] in ("0x", "0X") else int(number, 10)
                names = [name if kind != "block" else "{}" for kind, name, _ in scope]
                found.append((Definition(path, statement_line, names, match.group(1), value), block_ids[-1]))
        elif c == "{":
            ns = NAMESPACE.search(statement)
            cls = CLASS.search(statement)
            if ns:
                scope.append(("namespace", ns.group(1) or "(anonymous)", next_block))
            elif cls and "(" not in statement and "=" not in statement:
                scope.append(("class", cls.group(1), next_block))
            else:
                scope.append(("block", None, next_block))
            block_ids.append(next_block)
            next_block += 1
        elif scope:
            scope.pop()
            block_ids.pop()
        statement_start = i + 1
    return found


def addresses_in(path, stripped):
    """The guest addresses a file names (its text stripped of comments and literals):
    plain address constants, and the fields of every record block (record + offset)."""
    named = []
    by_block = defaultdict(list)
    for definition, block in definitions_in(path, stripped):
        by_block[block].append(definition)
    first_namespace = FIRST_NAMESPACE.search(stripped)
    routine_scope = first_namespace.group(1).split("::") if first_namespace else []
    for match in ROUTINE_ENTRY.finditer(stripped):
        value = int(match.group(2), 16)
        if ADDRESS_FIRST <= value < ADDRESS_END:
            line = stripped.count("\n", 0, match.start()) + 1
            named.append(Definition(path, line, routine_scope, match.group(1) + "_address", value))
    for block, definitions in by_block.items():
        bases = [d for d in definitions if d.name == "record" and ADDRESS_FIRST <= d.value < ADDRESS_END]
        for d in definitions:
            if ADDRESS_FIRST <= d.value < ADDRESS_END:
                named.append(d)
            elif bases and d.value < OFFSET_END:
                base = bases[0]
                named.append(Definition(d.path, d.line, d.scope, d.name, base.value + d.value))
    return named


def layer_of(path):
    parts = path.split(os.sep)
    return "below" if BELOW_GAME & set(parts[:-1]) else "above"


def literals_in(stripped):
    """(line, value) of every 8-digit hexadecimal number in the code (text stripped
    of comments and literals)."""
    for number, line in enumerate(stripped.split("\n"), 1):
        for match in LITERAL.finditer(line):
            yield number, int(match.group(1), 16)


def scan(root):
    owned, used, literals = [], [], []
    for top in SCANNED:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                if not file.endswith((".h", ".cpp", ".hpp", ".inc")):
                    continue
                full = os.path.join(folder, file)
                with open(full, encoding="utf-8", errors="replace") as source:
                    text = source.read()
                if not MAY_HOLD_ADDRESS.search(text):
                    continue
                path = os.path.relpath(full, root)
                stripped = strip_comments_and_strings(text)
                named = addresses_in(path, stripped)
                (owned if top in OWNERS else used).extend(named)
                if top in BY_NAME_ONLY:
                    defined = {d.line for d in named}
                    literals += [(path, line, value) for line, value in literals_in(stripped) if line not in defined]
    return owned, used, literals


ALLOWED = re.compile(r"^(\S+)\s+(\S+)(?:\s+(.*\S))?\s*$")


class AllowEntry:
    """One line of the allow-list: a file, an address (0x80025CF0) or a pattern over
    the owner's names (`*_address`, fnmatch style), and the reason the numbers stay."""

    def __init__(self, where, path, pattern):
        self.where, self.path, self.pattern, self.used = where, path, pattern, False
        self.address = int(pattern, 16) if re.fullmatch(r"0[xX][0-9A-Fa-f]{8}", pattern) else None

    def allows(self, path, value, owners):
        if path != self.path:
            return False
        if self.address is not None:
            return value == self.address
        return any(fnmatch.fnmatchcase(o.qualified, self.pattern) for o in owners)


def read_allow_list(path):
    """The allow-list's entries, and the problems of the list itself. A line is
    `file address-or-pattern reason`; `#` starts a comment."""
    entries, problems = [], []
    if not os.path.exists(path):
        return entries, problems
    name = os.path.basename(path)
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            match = ALLOWED.match(line)
            if not match:
                problems.append(f"{name}:{number}: not `file address-or-pattern reason`: {line}")
            elif not match.group(3):
                problems.append(f"{name}:{number}: {match.group(1)} {match.group(2)} gives no reason")
            else:
                entries.append(AllowEntry(f"{name}:{number}", match.group(1), match.group(2)))
    return entries, problems


def visible_owners(by_address, value, path):
    """The owners' names for an address that code at `path` can see."""
    return [o for o in by_address.get(value, []) if o.path.startswith("lib" + os.sep) or layer_of(path) == "above"]


def check(owned, used, literals=(), allowed=()):
    problems = []

    def allow(path, value, owners):
        """Whether an allow-list entry keeps this number; the entry counts as used."""
        entry = next((e for e in allowed if e.allows(path, value, owners)), None)
        if entry:
            entry.used = True
        return entry is not None

    by_address = defaultdict(list)
    by_name = defaultdict(list)
    for d in owned:
        by_address[d.value].append(d)
        by_name[d.qualified].append(d)

    for address, names in sorted(by_address.items()):
        if len(names) > 1:
            listed = ", ".join(f"{d.qualified} ({d.where()})" for d in names)
            problems.append(f"0x{address:08X} has {len(names)} names: {listed}")
    for name, definitions in sorted(by_name.items()):
        values = sorted({d.value for d in definitions})
        if len(values) > 1:
            listed = ", ".join(f"0x{d.value:08X} ({d.where()})" for d in definitions)
            problems.append(f"{name} names {len(values)} addresses: {listed}")

    owners_by_leaf = defaultdict(list)
    for d in owned:
        owners_by_leaf[d.name].append(d)
    for d in used:
        visible = visible_owners(by_address, d.value, d.path)
        if not visible or allow(d.path, d.value, visible):
            continue
        listed = ", ".join(f"{o.qualified} ({o.where()})" for o in visible)
        problem = f"0x{d.value:08X} is named {d.qualified} at {d.where()}; its owner names it {listed}"
        # The same name given to another address by its owner: two cells swapped.
        for o in owners_by_leaf.get(d.name, []):
            if o.value != d.value:
                problem += f"; and {o.qualified} ({o.where()}) is 0x{o.value:08X}"
        problems.append(problem)

    for path, line, value in literals:
        owners = visible_owners(by_address, value, path)
        if not owners or allow(path, value, owners):
            continue
        for o in owners:
            problems.append(f"0x{value:08X} is written as a number at {path}:{line}; its owner names it "
                            f"{o.qualified} ({o.where()})")
    for entry in allowed:
        if not entry.used:
            problems.append(f"{entry.where}: {entry.path} {entry.pattern} allows nothing: no owned address is "
                            f"written there as a number")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
    parser.add_argument("--list", action="store_true", help="print every owned name and its address")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    owned, used, literals = scan(root)
    if args.list:
        for d in sorted(owned, key=lambda d: (d.value, d.qualified)):
            print(f"0x{d.value:08X}  {d.qualified}  {d.where()}")
    allowed, problems = read_allow_list(os.path.join(root, ALLOW_LIST))
    problems += check(owned, used, literals, allowed)
    for problem in problems:
        print(problem)
    print(f"guest address map: {len(owned)} owned names, {len(used)} other definitions, "
          f"{len(problems)} problem(s)", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
