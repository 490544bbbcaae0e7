#!/usr/bin/env python3
"""The float-cast check: the game converts floats to integers only through the truncation rule.

A C++ conversion of a float whose integer part does not fit the target type is undefined,
and the host's answer (0x80000000 on x86, a saturated value on ARM) is not the console's:
its trunc.w gives 0x7FFFFFFF for NaN and for every value out of range. Translated code
takes trelic::truncate_to_word (trelic/abi_convert.h, through
game/engine/render_core/console_float.h in the game) and converts its word further.

Under --root, every C++ file of game/ is read, comments and literals blanked. An explicit
cast to an integer type (static_cast<int32_t>(...), (int)x, uint16_t(x)) whose operand the
check can type as float or double is reported as "file:line: ..." and the exit status is 1.
The operand is typed by what it is made of: a float literal; a cast or bit_cast to float; a
call of a function declared in game/ (or a standard maths function) returning float or
double; a variable, parameter or member whose nearest declaration before the cast (in the
file, else in every header of game/ alike) is float or double, or auto from a float. One
float operand of arithmetic makes the whole float; a comparison, a bitwise operator or a
call the check cannot type makes it not float, so integer casts raise no alarm.
"""
import argparse
import os
import re
import sys

from check_guest_address_map import strip_comments_and_strings

SOURCE_SUFFIXES = (".cpp", ".h")
SCANNED = "game/"

FLOAT_TYPES = {"float", "double"}
INTEGER_TYPES = {
    "int", "unsigned", "signed", "long", "short", "char", "size_t", "ptrdiff_t", "intptr_t", "uintptr_t",
    *(f"{sign}int{bits}_t" for sign in ("", "u") for bits in (8, 16, 32, 64)),
}
# Functions of the standard library by what they give.
FLOAT_FUNCTIONS = {
    "sqrt", "sqrtf", "floor", "floorf", "ceil", "ceilf", "trunc", "truncf", "round", "roundf", "fabs", "fabsf",
    "fmod", "fmodf", "sin", "sinf", "cos", "cosf", "tan", "tanf", "asin", "acos", "atan", "atan2", "atan2f",
    "exp", "log", "log2", "log10", "pow", "powf", "hypot", "fmin", "fmax", "copysign", "nearbyint", "rint",
    "ldexp", "frexp", "nextafter", "cbrt", "modf", "scalbn",
}
INTEGER_FUNCTIONS = {"lround", "llround", "lrint", "llrint", "ilogb", "size", "sizeof", "count", "popcount"}
# Functions that give the type of their arguments.
ARGUMENT_TYPED_FUNCTIONS = {"abs", "min", "max", "clamp", "exchange"}
NOT_A_TYPE = {
    "return", "case", "goto", "delete", "new", "throw", "else", "do", "typedef", "using", "namespace",
    "co_return", "sizeof", "operator", "template", "typename", "public", "private", "protected", "friend",
}
# Words a C-style cast may follow; after any other name, (int) is a parameter list.
CAST_AFTER = {"return", "case", "co_return", "throw", "else", "do"}
NOT_A_NAME = {"if", "while", "for", "switch", "return", "sizeof", "catch", "const", "noexcept", "override", "final"}

TOKEN = re.compile(r"""
    (?P<number>(?:0[xX][0-9a-fA-F']*\.?[0-9a-fA-F']*(?:[pP][+-]?\d+)?|\d[\d']*\.?[\d']*(?:[eE][+-]?\d+)?
               |\.\d[\d']*(?:[eE][+-]?\d+)?)[a-zA-Z]*)
  | (?P<name>[A-Za-z_]\w*(?:\s*::\s*[A-Za-z_]\w*)*)
  | (?P<operator>->|::|<<=|>>=|<=>|<<|>>|<=|>=|==|!=|&&|\|\||\+\+|--|[-+*/%&|^]=|[-+*/%&|^~!<>=?:.,;()\[\]{}])
""", re.VERBOSE)

DECLARATION = re.compile(r"""
    (?<![\w.>:])(?P<type>(?:std::)?[A-Za-z_]\w*(?:<[^;(){}<>]*(?:<[^;(){}<>]*>[^;(){}<>]*)*>)?)
    (?:\s+const)?\s*[&*]?\s*\b(?P<name>[A-Za-z_]\w*)\s*(?P<after>::|[=;,)\[{:])
""", re.VERBOSE)
MORE_DECLARATORS = re.compile(r"\s*,\s*[&*]?\s*([A-Za-z_]\w*)\s*(?=[=;,\[])")
FUNCTION = re.compile(r"(?<![\w.>:])(?P<type>[A-Za-z_]\w*(?:::\w+)*)\s*[&*]?\s+(?:\w+::)*(?P<name>[A-Za-z_]\w*)\s*\(")
TEMPLATE_CAST = re.compile(r"(?:std::)?(?:static_cast|bit_cast)$")
INTEGER_CAST = re.compile(r"\bstatic_cast\s*<\s*(?P<type>[\w:\s]+?)\s*>\s*\(")


def base_type(type_text):
    """'float', 'int' or None for a type as written (const, std:: and references dropped)."""
    words = [word for word in re.split(r"[\s&*]+", type_text.replace("std::", "")) if word and word != "const"]
    if not words:
        return None
    if all(word in FLOAT_TYPES or word == "long" for word in words) and any(w in FLOAT_TYPES for w in words):
        return "float"
    if all(word in INTEGER_TYPES for word in words):
        return "int"
    return None


def element_type(type_text):
    """'float' for std::array and std::vector of float or double."""
    match = re.match(r"(?:std::)?(?:array|vector)\s*<\s*(float|double)\b", type_text)
    return "float" if match else None


def tokens_of(text):
    return [(match.lastgroup, re.sub(r"\s+", "", match.group()), match.start()) for match in TOKEN.finditer(text)]


def closing(tokens, index, opening="(", closer=")"):
    """Index of the token that closes the bracket at index (or len(tokens))."""
    depth = 0
    for position in range(index, len(tokens)):
        if tokens[position][1] == opening:
            depth += 1
        elif tokens[position][1] == closer:
            depth -= 1
            if depth == 0:
                return position
    return len(tokens)


class Declarations:
    """Names and functions declared in a text, with their types and places."""

    def __init__(self, text):
        self.text = text
        self.variables = {}  # name -> [(offset, type text, initialiser start, declarations)]
        self.functions = {}  # name -> set of 'float' / 'int' / None
        for match in DECLARATION.finditer(text):
            type_text, name = match.group("type"), match.group("name")
            if match.group("after") == "::" or type_text.split("<")[0] in NOT_A_TYPE or name in NOT_A_NAME:
                continue
            self.add_variable(name, match.start("name"), type_text, match.end() if match.group("after") == "=" else None)
            if match.group("after") == ",":
                rest = match.end() - 1
                while more := MORE_DECLARATORS.match(text, rest):
                    self.add_variable(more.group(1), more.start(1), type_text, None)
                    rest = more.end()
        for match in FUNCTION.finditer(text):
            if match.group("type") in NOT_A_TYPE or match.group("name") in NOT_A_NAME:
                continue
            self.functions.setdefault(match.group("name"), set()).add(base_type(match.group("type")))

    def add_variable(self, name, offset, type_text, initialiser):
        self.variables.setdefault(name, []).append((offset, type_text, initialiser, self))


class FloatTyper:
    """Types a cast's operand as 'float' or not, from the file's and game/'s declarations."""

    def __init__(self, file_declarations, header_declarations):
        self.local = file_declarations
        self.headers = header_declarations

    def variable_type(self, name, offset, member, depth):
        """The type of a variable at offset: its nearest declaration before, else every header's alike."""
        earlier = [entry for entry in self.local.variables.get(name, []) if entry[0] < offset]
        if earlier and not member:
            return self.declared(max(earlier), depth)
        found = {self.declared(entry, depth) for entry in self.headers.variables.get(name, [])}
        if earlier:
            found.add(self.declared(max(earlier), depth))
        return found.pop() if len(found) == 1 else None

    def declared(self, entry, depth):
        offset, type_text, initialiser, source = entry
        if type_text == "auto" and initialiser is not None and depth < 4:
            end = source.text.find(";", initialiser)
            tokens = tokens_of(source.text[initialiser:end if end >= 0 else len(source.text)])
            if tokens and tokens[0][1] == "[":  # a lambda: the type of what it returns
                return self.lambda_result(source.text, initialiser, depth)
            return self.expression(tokens, initialiser, depth + 1)
        return base_type(type_text)

    def lambda_result(self, text, start, depth):
        match = re.compile(r"->\s*([\w:]+)|\breturn\b([^;]*);").search(text, start)
        if not match:
            return None
        if match.group(1):
            return base_type(match.group(1))
        return self.expression(tokens_of(match.group(2)), match.start(2), depth + 1)

    def function_type(self, name, arguments, offset, depth):
        short = name.split("::")[-1]
        if short in ARGUMENT_TYPED_FUNCTIONS:
            return "float" if any(self.expression(argument, offset, depth) == "float" for argument in arguments) else None
        if short in FLOAT_FUNCTIONS and (name.startswith("std::") or short.endswith("f") or short == name):
            if short not in self.local.functions and short not in self.headers.functions:
                return "float"
        if short in INTEGER_FUNCTIONS:
            return "int"
        found = set(self.local.functions.get(short) or self.headers.functions.get(short, set()))
        local = self.local.variables.get(short)
        if not found and local:  # a lambda held in a variable
            return self.variable_type(short, offset, False, depth)
        return found.pop() if len(found) == 1 else None

    def expression(self, tokens, offset, depth=0):
        """'float' when the tokens make a float value, 'int' when surely not, else None."""
        if not tokens or depth > 8:
            return None
        # Top level: a conditional takes its branches' type; comparisons and bit operators give integers.
        question = self.top_level(tokens, "?")
        if question is not None:
            rest = tokens[question + 1:]
            colon = self.top_level(rest, ":")
            branches = [rest[:colon], rest[colon + 1:]] if colon is not None else [rest]
            types = [self.expression(branch, offset, depth + 1) for branch in branches]
            return "float" if "float" in types else None
        level = 0
        units = [[]]
        for position, token in enumerate(tokens):
            text = token[1]
            if text in "([{":
                level += 1
            elif text in ")]}":
                level -= 1
            if level == 0:
                if text in {"==", "!=", "<=", ">=", "&&", "||", "<=>", "&", "|", "^", "<<", ">>", "~", "!", "%"}:
                    return "int"
                if text in {"<", ">"} and not self.template_bracket(tokens, position):
                    return "int"
                if text in {"+", "-", "*", "/"}:
                    units.append([])
                    continue
            units[-1].append(token)
        types = [self.unit(unit, offset, depth) for unit in units if unit]
        if "float" in types:
            return "float"
        return "int" if types and all(kind == "int" for kind in types) else None

    @staticmethod
    def top_level(tokens, wanted):
        level = 0
        for position, token in enumerate(tokens):
            if token[1] in "([{":
                level += 1
            elif token[1] in ")]}":
                level -= 1
            elif level == 0 and token[1] == wanted:
                return position
        return None

    @staticmethod
    def template_bracket(tokens, position):
        """Whether the < or > at position belongs to a template argument list."""
        if tokens[position][1] == "<":
            return position > 0 and tokens[position - 1][0] == "name" and TEMPLATE_CAST.search(tokens[position - 1][1]) \
                or position > 0 and tokens[position - 1][1] in {"numeric_limits", "std::numeric_limits", "min", "max"}
        for back in range(position - 1, -1, -1):
            if tokens[back][1] == "<":
                return FloatTyper.template_bracket(tokens, back)
            if tokens[back][1] in {"(", ")", ",", ";"}:
                return False
        return False

    def unit(self, tokens, offset, depth):
        """The type of one operand of arithmetic: a postfix expression after any unary sign."""
        while tokens and tokens[0][1] in {"+", "-", "++", "--"}:
            tokens = tokens[1:]
        if not tokens:
            return None
        kind, text, _ = tokens[0]
        if kind == "number" and len(tokens) == 1:
            hexadecimal = text.lower().startswith("0x")
            if (hexadecimal and "p" in text.lower()) or (not hexadecimal and re.search(r"[.eE]", text)):
                return "float"
            return "int"
        if text == "(":
            end = closing(tokens, 0)
            inner = tokens[1:end]
            inner_type = base_type(" ".join(token[1] for token in inner)) if inner else None
            if inner_type and end + 1 < len(tokens):  # a C-style cast
                return inner_type
            if end + 1 >= len(tokens):
                return self.expression(inner, offset, depth + 1)
            return None
        if kind != "name":
            return None
        if text == "static_cast" or text.endswith("bit_cast") or text.endswith("::static_cast"):
            close = self.top_level(tokens[2:], ">")
            if tokens[1:2] and tokens[1][1] == "<" and close is not None:
                return base_type(" ".join(token[1] for token in tokens[2:2 + close]))
            return None
        if base_type(text) and len(tokens) > 1 and tokens[1][1] == "(":  # a functional cast: T(x)
            return base_type(text)
        return self.postfix(tokens, offset, depth)

    def postfix(self, tokens, offset, depth):
        """a.b(c)[d]->e: the type of the last member, call or element."""
        last_type = None
        position = 0
        name = None
        member = False
        while position < len(tokens):
            kind, text, _ = tokens[position]
            if kind == "name":
                name = text
                last_type = self.variable_type(name.split("::")[-1], offset, member, depth)
                position += 1
            elif text == "<" and name is not None:  # template arguments of a call: skipped
                position = closing(tokens, position, "<", ">") + 1
            elif text == "(":
                end = closing(tokens, position)
                arguments = self.split_arguments(tokens[position + 1:end])
                last_type = self.function_type(name, arguments, offset, depth) if name else None
                name = None
                position = end + 1
            elif text == "[":
                end = closing(tokens, position, "[", "]")
                last_type = self.element(name, offset, member) if name else None
                name = None
                position = end + 1
            elif text in {".", "->"}:
                member = True
                position += 1
            else:
                return None
        return last_type

    def element(self, name, offset, member):
        entries = [entry for entry in self.local.variables.get(name, []) if entry[0] < offset]
        entries = [max(entries)] if entries and not member else entries + self.headers.variables.get(name, [])
        kinds = {element_type(entry[1]) or (base_type(entry[1]) if self.is_array(name, entry) else None)
                 for entry in entries}
        return kinds.pop() if len(kinds) == 1 else None

    @staticmethod
    def is_array(name, entry):
        text = entry[3].text
        return text[entry[0] + len(name):entry[0] + len(name) + 3].lstrip().startswith("[")

    @staticmethod
    def split_arguments(tokens):
        arguments = [[]]
        level = 0
        for token in tokens:
            if token[1] in "([{":
                level += 1
            elif token[1] in ")]}":
                level -= 1
            if level == 0 and token[1] == ",":
                arguments.append([])
            else:
                arguments[-1].append(token)
        return [argument for argument in arguments if argument]


def integer_casts(text):
    """(offset, end, operand text, operand offset) of each explicit cast to an integer type."""
    for match in INTEGER_CAST.finditer(text):
        if base_type(match.group("type")) != "int":
            continue
        end = matching_parenthesis(text, match.end() - 1)
        yield match.start(), end + 1, text[match.end():end], match.end()
    for match in re.finditer(r"\(\s*(?P<type>(?:std::)?(?:unsigned\s+|signed\s+)?[a-z_0-9]+)\s*\)\s*(?=[\w(.])", text):
        before = re.search(r"(\w+|[>\]])\s*$", text[max(0, match.start() - 40):match.start()])
        if base_type(match.group("type")) != "int" or before and before.group(1) not in CAST_AFTER:
            continue  # (int) after a name is a parameter list, not a cast
        operand = unary_operand(text, match.end())
        yield match.start(), match.end() + len(operand), operand, match.end()
    for match in re.finditer(r"(?<![\w:.>])(?P<type>(?:std::)?u?int(?:8|16|32|64)_t|int|unsigned)\s*\(", text):
        if re.search(r"\b(sizeof|alignof|decltype)\s*\($", text[:match.start()]) or text[match.end():].lstrip().startswith("*"):
            continue
        end = matching_parenthesis(text, match.end() - 1)
        yield match.start(), end + 1, text[match.end():end], match.end()


def matching_parenthesis(text, opening):
    depth = 0
    for position in range(opening, len(text)):
        if text[position] == "(":
            depth += 1
        elif text[position] == ")":
            depth -= 1
            if depth == 0:
                return position
    return len(text)


def unary_operand(text, start):
    """The postfix expression that starts at start: names, members, calls and elements."""
    position = start
    while position < len(text):
        character = text[position]
        if character in "([":
            closer = ")" if character == "(" else "]"
            depth = 0
            for scan in range(position, len(text)):
                depth += text[scan] in "(["
                depth -= text[scan] in ")]"
                if depth == 0 and text[scan] == closer:
                    position = scan + 1
                    break
            else:
                return text[start:]
            continue
        match = re.compile(r"\s*(?:[\w:]+|\.|->)").match(text, position)
        if not match or match.end() == position:
            break
        position = match.end()
    return text[start:position]


def source_files(root):
    """C++ files of game/ under root, relative to it."""
    for folder, subfolders, files in os.walk(os.path.join(root, SCANNED)):
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def read(root, relative):
    with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as source:
        return strip_comments_and_strings(source.read())


def findings(root):
    """(file, line, cast) of each cast of a float to an integer type under root's game/."""
    files = {relative: read(root, relative) for relative in source_files(root)}
    headers = Declarations("\n;\n".join(text for relative, text in files.items() if relative.endswith(".h")))
    for relative, text in files.items():
        typer = FloatTyper(Declarations(text), headers)
        for offset, end, operand, operand_offset in sorted(integer_casts(text)):
            if typer.expression(tokens_of(operand), operand_offset) == "float":
                yield relative, text.count("\n", 0, offset) + 1, " ".join(text[offset:end].split())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree")
    args = parser.parse_args()
    found = 0
    for relative, line, cast in findings(args.root):
        print(f"{relative}:{line}: {cast} converts a float outside the truncation rule: use truncate_to_word "
              "(game/engine/render_core/console_float.h) and convert its word")
        found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
