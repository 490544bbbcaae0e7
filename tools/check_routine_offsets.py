#!/usr/bin/env python3
"""The routine offset check: every routine of a module's table stands at the offset the game has it at.

A module's routine table (a list macro of `routine(function, place)` entries handed to
KIT_MODULE_ROUTINES) places each routine at an offset from the module's image start.
With the real game image those offsets are what the game's data and the port's patches
point at, so each must be the game's own. The game names its routines
`func_<module word>_<linked address>`: the linked address is 0x00400000 plus the
routine's offset in its module, in eight upper-case hexadecimal digits; the module word
is the module's tag (`func_GMGR_00401BD4`) or the word some modules have of their own
(`func_qzgfxstate_rom_004029B8` for STAT).

An entry tells its game address in one of three ways, each checked:
  - its function's name is the game's name: `routine(func_qzgfxstate_rom_004029B8, 0x29B8u)`;
  - a comment on the entry's line gives the game's name of a routine that the port calls
    by another: `routine(qzStateSetFlags, 0x1314u) /* func_STAT_00401314 */`;
  - a comment on the entry's line says `chosen`: no address of the routine is known, so
    the port chose the offset: `routine(qzStateInit, 0x0000u) /* chosen */`.
An entry whose place is a named constant may carry its comment on that constant's line
or on the comment lines just above it instead. An entry with none of the three fails.

A comment may also give a routine's address in an image loaded at some unknown address,
`loaded 0x80915E24` (the port's replacements are known that way): the routines of one
module so marked must all lie at the same distance from their offsets. A constant named
`<routine>_image_offset` in a module's namespace is checked as a place of that module
when it carries such a comment, also when the table does not list the routine (a routine
the port provides in the game's place).

Also reported: two routines at one offset, an offset at or past the end of the module's
code, an offset not a multiple of 4, and a table or module the check cannot read.

Reported one line each; the exit status is 1 when there is any.
"""
import argparse
import bisect
import os
import re
import sys
from collections import defaultdict

SCANNED = ["game", "guest_map"]
SOURCE_SUFFIXES = (".h", ".cpp", ".hpp", ".inc")

LINK_BASE = 0x00400000
GAME_NAME = re.compile(r"\bfunc_(\w+?)_([0-9A-F]{8})\b")
CHOSEN = re.compile(r"\bchosen\b")
LOADED = re.compile(r"\bloaded\s+0[xX]([0-9A-Fa-f]{1,8})\b")
# Module words that are not the module's tag.
MODULE_WORDS = {
    "qzgfxstate_rom": "STAT",
    "qzisect_rom": "isct",
    "motion": "motn",
    "filmroll": "frol",
    "pause": "paus",
    "results": "resu",
    "selection": "slct",
    "ted": "tedt",
}

# Comments are blanked (so nothing in them is read as code); strings are kept in one
# copy of the text (module tags are string literals) and blanked in another (so their
# braces and semicolons do not count). Both keep every character's position.
LEXEMES = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.DOTALL)
BRACES = re.compile(r"[{};]")
NAMESPACE = re.compile(r"\bnamespace(?:\s+([\w:]+))?\s*$")
CONSTANT = re.compile(r"\b(?:constexpr|const)\s+(?:inline\s+)?(?:std::)?(?:u?int(?:8|16|32|64)_t|unsigned|int)\s+"
                      r"(\w+)\s*=\s*([^;{}]+?)\s*;")
# A tag is made from its four characters (four_cc, make_module_tag, or the like).
TAG = re.compile(r'^(?:[\w:]*::)?\w+\(\s*"(.{4})"\s*\)$')
ALIAS = re.compile(r"\bnamespace\s+(\w+)\s*=\s*([\w:]+)\s*;")
MODULE_TABLE = re.compile(r"\bKIT_MODULE_ROUTINES\(\s*(\w+)\s*,\s*(\w+)\s*\)")
MODULE = re.compile(r"\bGuestModule\s+(\w+)\s*[({]\s*([^,]+?)\s*,\s*([\w:]+)\s*\(\s*\)\s*,\s*([^,]+?)\s*,")
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)\(\s*(\w+)\s*\)")
NUMBER = re.compile(r"^(0[xX][0-9A-Fa-f]+|\d+)[uUlL]*$")
PREPROCESSOR = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.MULTILINE)
COMMENT_LINE = re.compile(r"^\s*(//|/\*|\*)")


def blanked(text):
    """The text with comments blanked, and with comments and string contents blanked."""
    code, bare = [], []
    kept = 0
    for match in LEXEMES.finditer(text):
        start, stop = match.span()
        code.append(text[kept:start])
        bare.append(text[kept:start])
        lexeme = match.group()
        if lexeme.startswith("/"):
            spaces = re.sub(r"[^\n]", " ", lexeme)
            code.append(spaces)
            bare.append(spaces)
        else:
            code.append(lexeme)
            bare.append(lexeme[0] + " " * (len(lexeme) - 2) + lexeme[-1])
        kept = stop
    code.append(text[kept:])
    bare.append(text[kept:])
    return "".join(code), "".join(bare)


class Source:
    """One file: its lines, its comments by line, and the namespace at each place."""

    def __init__(self, path, text):
        self.path = path
        self.text = text
        self.lines = text.split("\n")
        code, bare = blanked(text)
        self.code_lines = code.split("\n")
        # Directives are blanked too: a macro's body declares nothing where it stands.
        self.code, self.bare = code, bare
        for match in PREPROCESSOR.finditer(bare):
            start, stop = match.span()
            spaces = re.sub(r"[^\n]", " ", match.group())
            self.code = self.code[:start] + spaces + self.code[stop:]
            self.bare = self.bare[:start] + spaces + self.bare[stop:]
        self.newlines = [m.start() for m in re.finditer("\n", text)]
        self.comments = defaultdict(list)  # line -> comment texts
        for match in LEXEMES.finditer(text):
            if match.group().startswith("/"):
                self.comments[self.line_of(match.start())].append(match.group())
        self._scopes()

    def line_of(self, position):
        return bisect.bisect_left(self.newlines, position) + 1

    def _scopes(self):
        # After each brace, the stack of scopes: a namespace's names, or None for any
        # other block (a function, class or initialiser).
        self.changes, self.stacks = [0], [()]
        stack = []
        statement_start = 0
        for match in BRACES.finditer(self.bare):
            c = match.group()
            if c == "{":
                namespace = NAMESPACE.search(self.bare[statement_start:match.start()])
                if namespace:
                    stack.append(tuple(namespace.group(1).split("::")) if namespace.group(1) else ())
                else:
                    stack.append(None)
            elif c == "}" and stack:
                stack.pop()
            statement_start = match.end()
            if c != ";":
                self.changes.append(match.end())
                self.stacks.append(tuple(stack))

    def scope_at(self, position):
        """The namespace at `position`, or None inside any other block."""
        stack = self.stacks[bisect.bisect_right(self.changes, position) - 1]
        if any(entry is None for entry in stack):
            return None
        return tuple(name for entry in stack for name in entry)

    def notes_for_line(self, line):
        """The comments on a line and on the comment lines just above it."""
        notes = list(self.comments.get(line, []))
        above = line - 1
        while above >= 1 and COMMENT_LINE.match(self.lines[above - 1]):
            notes.extend(self.comments.get(above, []))
            above -= 1
        return notes


class Place:
    """A routine's place in a module: from a table entry or a marked constant."""

    def __init__(self, function, offset, where, notes, from_table=True):
        self.function, self.offset, self.where, self.notes = function, offset, where, notes
        self.from_table = from_table

    @property
    def game_names(self):
        names = [(m.group(1), int(m.group(2), 16)) for m in GAME_NAME.finditer(self.function)]
        for note in self.notes:
            names += [(m.group(1), int(m.group(2), 16)) for m in GAME_NAME.finditer(note)]
        return names

    @property
    def chosen(self):
        return any(CHOSEN.search(note) for note in self.notes)

    @property
    def loaded(self):
        for note in self.notes:
            match = LOADED.search(note)
            if match:
                return int(match.group(1), 16)
        return None


class Tree:
    def __init__(self):
        self.constants = {}  # qualified name tuple -> (expression, source, position)
        self.aliases = {}  # qualified alias tuple -> (the namespace it names, the scope it is named in)
        self.tables = {}  # qualified table name -> (list macro, source, position)
        self.lists = {}  # list macro -> (parameter, source, first line, last line)
        self.modules = []  # (tag expression, table reference, size expression, source, position, scope)
        self.problems = []

    def read(self, path, text):
        source = Source(path, text)
        for match in CONSTANT.finditer(source.code):
            scope = source.scope_at(match.start())
            if scope is not None:
                self.constants[scope + (match.group(1),)] = (match.group(2), source, match.start())
        for match in ALIAS.finditer(source.code):
            scope = source.scope_at(match.start())
            if scope is not None:
                self.aliases[scope + (match.group(1),)] = (match.group(2), scope)
        for match in MODULE_TABLE.finditer(source.code):
            scope = source.scope_at(match.start())
            if scope is not None:
                self.tables[scope + (match.group(1),)] = (match.group(2), source, match.start())
        for match in MODULE.finditer(source.code):
            scope = source.scope_at(match.start())
            if scope is not None:
                self.modules.append((match.group(2), match.group(3), match.group(4), source, match.start(), scope))
        for number, line in enumerate(source.code_lines, 1):
            define = DEFINE.match(line)
            if define:
                last = number
                while source.code_lines[last - 1].rstrip().endswith("\\") and last < len(source.lines):
                    last += 1
                self.lists[define.group(1)] = (define.group(2), source, number, last)

    def lookup(self, table, scope, reference):
        """What a name stands for in `scope`, by the language's lookup outward."""
        parts = tuple(reference.split("::"))
        if parts[0] == "":
            return table.get(parts[1:])
        for depth in range(len(scope), -1, -1):
            found = table.get(scope[:depth] + parts)
            if found is not None:
                return found
            alias = self.aliases.get(scope[:depth] + parts[:1])
            if alias is not None and len(parts) > 1:
                target, alias_scope = alias
                return self.lookup(table, alias_scope, "::".join((target,) + parts[1:]))
        return None

    def value(self, expression, scope, seen=()):
        """An integer or a module tag (a string) for a constant expression: a number, a
        name, a tag literal, or names and numbers added and subtracted."""
        expression = expression.strip()
        if expression.startswith("(") and expression.endswith(")"):
            expression = expression[1:-1].strip()
        tag = TAG.match(expression)
        if tag:
            return tag.group(1)
        terms = re.split(r"\s*([+-])\s*", expression)
        if len(terms) > 1 and terms[0]:
            total = self.value(terms[0], scope, seen)
            for sign, term in zip(terms[1::2], terms[2::2]):
                operand = self.value(term, scope, seen)
                if not isinstance(total, int) or not isinstance(operand, int):
                    return None
                total = total + operand if sign == "+" else total - operand
            return total
        number = NUMBER.match(expression)
        if number:
            return int(number.group(1), 0)
        if not re.fullmatch(r"(::)?\w+(::\w+)*", expression) or expression in seen:
            return None
        found = self.lookup(self.constants, scope, expression)
        if found is None:
            return None
        text, source, position = found
        return self.value(text, source.scope_at(position) or (), seen + (expression,))

    def constant_notes(self, expression, scope):
        if not re.fullmatch(r"(::)?\w+(::\w+)*", expression.strip()):
            return []
        found = self.lookup(self.constants, scope, expression.strip())
        if found is None:
            return []
        _, source, position = found
        return source.notes_for_line(source.line_of(position))

    def entries(self, list_name, scope):
        """The places of a list macro's entries, with the comments of each."""
        parameter, source, first, last = self.lists[list_name]
        entry = re.compile(r"\b" + re.escape(parameter) + r"\(")
        places = []
        for number in range(first, last + 1):
            raw = source.lines[number - 1]
            code = source.code_lines[number - 1]
            for match in entry.finditer(code):
                depth, end = 1, match.end()
                while end < len(code) and depth:
                    depth += {"(": 1, ")": -1}.get(code[end], 0)
                    end += 1
                arguments = code[match.end():end - 1]
                function, _, place = arguments.partition(",")
                where = f"{source.path}:{number}"
                if not place.strip():
                    self.problems.append(f"{where}: cannot read the entry {raw.strip()!r}")
                    continue
                notes = [c for c in source.comments.get(number, []) if raw.find(c) >= end]
                notes += self.constant_notes(place, scope)
                offset = self.value(place, scope)
                if not isinstance(offset, int):
                    self.problems.append(f"{where}: cannot tell the offset {place.strip()} of {function.strip()}")
                    continue
                places.append(Place(function.strip(), offset, where, notes))
        return places


def module_name_of(word, tag):
    return MODULE_WORDS.get(word, word) == tag


def check_module(tag, places, code_size, where):
    problems = []
    by_offset = defaultdict(list)
    loaded = []
    for place in places:
        by_offset[place.offset].append(place)
        names = place.game_names
        for word, linked in names:
            if not module_name_of(word, tag):
                problems.append(f"{place.where}: {place.function} carries func_{word}_{linked:08X}, a name of "
                                f"another module than {tag}")
            elif linked - LINK_BASE != place.offset:
                problems.append(f"{place.where}: {tag} {place.function} is at 0x{place.offset:04X}; the game has "
                                f"func_{word}_{linked:08X} at 0x{linked - LINK_BASE:04X}")
        if names and place.chosen:
            problems.append(f"{place.where}: {tag} {place.function} is marked chosen but its game name gives its "
                            f"offset")
        if not names and not place.chosen and place.from_table:
            problems.append(f"{place.where}: {tag} {place.function} at 0x{place.offset:04X}: no game name gives "
                            f"its offset and the table does not mark it chosen")
        if place.offset % 4:
            problems.append(f"{place.where}: {tag} {place.function} at 0x{place.offset:04X} is not at a whole "
                            f"instruction")
        if code_size is not None and place.offset >= code_size:
            problems.append(f"{place.where}: {tag} {place.function} at 0x{place.offset:04X} lies past the "
                            f"module's code (0x{code_size:04X} bytes)")
        if place.loaded is not None:
            loaded.append(place)
    for offset, sharing in sorted(by_offset.items()):
        if len(sharing) > 1:
            listed = ", ".join(f"{p.function} ({p.where})" for p in sharing)
            problems.append(f"{where}: {tag} has {len(sharing)} routines at 0x{offset:04X}: {listed}")
    if loaded:
        first = loaded[0]
        for other in loaded[1:]:
            if other.loaded - other.offset != first.loaded - first.offset:
                problems.append(
                    f"{other.where}: {tag} {first.function} (0x{first.offset:04X}) and {other.function} "
                    f"(0x{other.offset:04X}) are 0x{abs(other.offset - first.offset):X} apart; loaded at "
                    f"0x{first.loaded:08X} and 0x{other.loaded:08X} the game has them "
                    f"0x{abs(other.loaded - first.loaded):X} apart")
    return problems


def scan(root):
    tree = Tree()
    for top in SCANNED:
        for folder, _, files in sorted(os.walk(os.path.join(root, top))):
            for file in sorted(files):
                if file.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(folder, file)
                    with open(full, encoding="utf-8", errors="replace") as source:
                        tree.read(os.path.relpath(full, root), source.read())
    return tree


def modules_of(tree):
    """Each module the tree defines: (tag, places, code size, where), and the problems of reading them."""
    found = []
    used_tables = set()
    for tag_expression, table_reference, size_expression, source, position, scope in tree.modules:
        where = f"{source.path}:{source.line_of(position)}"
        tag = tree.value(tag_expression, scope)
        if not isinstance(tag, str):
            tree.problems.append(f"{where}: cannot tell the tag {tag_expression} of a module")
            continue
        table_scope = None
        for depth in range(len(scope), -1, -1):
            if scope[:depth] + tuple(table_reference.split("::")) in tree.tables:
                table_scope = scope[:depth] + tuple(table_reference.split("::"))
                break
        if table_scope is None:
            tree.problems.append(f"{where}: cannot find the routine table {table_reference} of {tag}")
            continue
        used_tables.add(table_scope)
        list_name, table_source, table_position = tree.tables[table_scope]
        if list_name not in tree.lists:
            tree.problems.append(f"{table_source.path}:{table_source.line_of(table_position)}: cannot find the "
                                 f"list {list_name} of {tag}'s routine table")
            continue
        namespace = table_scope[:-1]
        places = tree.entries(list_name, namespace)
        listed = {p.function for p in places}
        # Marked constants of places the table takes from elsewhere or does not list.
        for name, (_, constant_source, constant_position) in sorted(tree.constants.items()):
            if name[:-1] != namespace or not name[-1].endswith("_image_offset"):
                continue
            function = name[-1][: -len("_image_offset")]
            line = constant_source.line_of(constant_position)
            notes = constant_source.notes_for_line(line)
            if function in listed or not any(GAME_NAME.search(n) or LOADED.search(n) for n in notes):
                continue
            offset = tree.value("::".join(name), ())
            if isinstance(offset, int):
                places.append(Place(function, offset, f"{constant_source.path}:{line}", notes, from_table=False))
        size = tree.value(size_expression, scope)
        found.append((tag, places, size if isinstance(size, int) else None, where))
    if not tree.tables and not tree.modules:
        tree.problems.append("found no module routine table (KIT_MODULE_ROUTINES) and no GuestModule under "
                             + ", ".join(SCANNED))
    for name, (_, source, position) in sorted(tree.tables.items()):
        if name not in used_tables:
            tree.problems.append(f"{source.path}:{source.line_of(position)}: the routine table {'::'.join(name)} "
                                 f"belongs to no module the check can find")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
    parser.add_argument("--list", action="store_true", help="print every module's routines and how each is placed")
    args = parser.parse_args()
    tree = scan(os.path.abspath(args.root))
    modules = modules_of(tree)
    problems = list(tree.problems)
    for tag, places, size, where in sorted(modules, key=lambda m: m[0]):
        if args.list:
            for place in sorted(places, key=lambda p: p.offset):
                how = ", ".join(f"func_{w}_{a:08X}" for w, a in place.game_names) or (
                    "chosen" if place.chosen else "unmarked")
                print(f"{tag}  0x{place.offset:04X}  {place.function}  {how}  {place.where}")
        problems += check_module(tag, places, size, where)
    for problem in problems:
        print(problem)
    routines = sum(len(places) for _, places, _, _ in modules)
    print(f"routine offsets: {len(modules)} modules, {routines} routines, {len(problems)} problem(s)",
          file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
