#!/usr/bin/env python3
"""The test file namespace check: a test file keeps its names inside a namespace named after it.

A test program compiles all its files as one translation unit, so whatever a file
declares at file scope (helpers, fixtures, constants, tests, using-directives and
namespace aliases, anonymous namespaces) is seen by, and can clash with, the files
compiled after it. Each test source (`*.cpp` under tests/unit and tests/e2e) therefore
holds, at file scope, only preprocessor lines and namespaces named after the file:
`namespace dma_test {` for dma_test.cpp (`namespace dma_test::detail {` too). A macro it
defines it undefines again before its end.

Reported, each as one line, and the exit status is 1 when there is any:
  - a file-scope declaration outside the file's namespace,
  - a macro the file defines and does not undefine.
"""
import argparse
import os
import re
import sys

SCANNED = ["tests/unit", "tests/e2e"]
# Shared helpers of the test folders, compiled once into their own libraries.
SKIPPED_FOLDERS = {"support"}

RAW_STRING = re.compile(r'R"([^ ()\\\t\n]{0,16})\(')
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")


def blank_keeping_lines(text):
    """The text with spaces for its characters, newlines kept, so line numbers stay."""
    return re.sub(r"[^\n]", " ", text)


def strip_code(source):
    """Comments, string and character literals and preprocessor lines blanked out.

    Returns the blanked code and the preprocessor lines as (line number, text).
    """
    out = []
    directives = []
    i = 0
    n = len(source)
    line = 1
    at_line_start = True
    while i < n:
        c = source[i]
        if c == "\n":
            out.append(c)
            line += 1
            at_line_start = True
            i += 1
            continue
        if at_line_start and c == "#":
            # A directive runs to the end of its line and its continuations.
            start = i
            while i < n and source[i] != "\n":
                if source[i] == "\\" and i + 1 < n and source[i + 1] == "\n":
                    i += 2
                    continue
                if source.startswith("/*", i):
                    end = source.find("*/", i + 2)
                    i = n if end < 0 else end + 2
                    continue
                if source.startswith("//", i):
                    while i < n and source[i] != "\n":
                        i += 1
                    break
                i += 1
            text = source[start:i]
            directives.append((line, re.sub(r"\\\n", " ", text)))
            out.append(blank_keeping_lines(text))
            line += text.count("\n")
            continue
        if not c.isspace():
            at_line_start = False
        if source.startswith("//", i):
            while i < n and source[i] != "\n":
                i += 1
            continue
        if source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(blank_keeping_lines(source[i:end]))
            line += source.count("\n", i, end)
            i = end
            continue
        raw = RAW_STRING.match(source, i)
        if raw and (i == 0 or not (source[i - 1].isalnum() or source[i - 1] == "_")):
            closing = ")" + raw.group(1) + '"'
            end = source.find(closing, raw.end())
            end = n if end < 0 else end + len(closing)
            out.append('""' + blank_keeping_lines(source[i + 2:end]))
            line += source.count("\n", i, end)
            i = end
            continue
        if c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and source[i - 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and source[j] != c and source[j] != "\n":
                j += 2 if source[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out), directives


def line_of(code, offset):
    return code.count("\n", 0, offset) + 1


def items(code, start, end):
    """The declarations between start and end: (offset, end offset, header text, body or None).

    A declaration runs to its `;`, or past the closing brace of its body (and a `;` right
    after it); the body is the (start, end) of what its outermost braces hold.
    """
    i = start
    while i < end:
        if code[i].isspace():
            i += 1
            continue
        first = i
        depth = 0
        body = None
        while i < end:
            c = code[i]
            if c in "({[":
                if c == "{" and depth == 0 and body is None:
                    body = [i + 1, None]
                depth += 1
            elif c in ")}]":
                depth -= 1
                if depth == 0 and c == "}":
                    body[1] = i
                    k = i + 1
                    while k < end and code[k].isspace():
                        k += 1
                    i = k + 1 if k < end and code[k] == ";" else i + 1
                    break
            elif c == ";" and depth == 0:
                i += 1
                break
            i += 1
        header = code[first:body[0] - 1] if body else code[first:i]
        yield first, i, " ".join(header.split()), tuple(body) if body else None


NAMESPACE = re.compile(r"(inline\s+)?namespace\s*([\w:\s]*)$")
# Names that only the file sees: an anonymous namespace's, internal ones, and the names
# a using-directive, using-declaration or namespace alias brings in.
FILE_LOCAL = re.compile(r"(namespace\s*$|static\b|using\b|namespace\s+\w+\s*=)")
# Declarations that must stay global: the replaceable allocation functions, and C names
# of the system (`extern char** environ;`).
GLOBAL = re.compile(r"(\S+\s+)*(\*\s*)?operator\s+(new|delete)\b|extern\s+[^\"{]*;$")


def namespace_name(header):
    match = NAMESPACE.match(header)
    if not match:
        return None
    return [part.strip() for part in match.group(2).split("::") if part.strip()]


def scope_violations(code, start, end, stem, test_file):
    """(offset, text) of the declarations between start and end that break the rule.

    In a test file every declaration sits in the file's namespace, or in a namespace that
    holds nothing but it (`namespace pravik { namespace vulkan_device_test {`). A test
    program's other sources define the names their headers share, in those headers'
    namespaces; only their file-local names must sit in the file's namespace.
    """
    found = []
    for first, last, header, body in items(code, start, end):
        name = namespace_name(header) if body else None
        if name and stem in name:
            continue
        if name:
            found.extend(scope_violations(code, body[0], body[1], stem, test_file))
        elif GLOBAL.match(header):
            continue
        elif test_file or FILE_LOCAL.match(header):
            found.append((first, header + " {" if body else header))
    return found


def file_scope_violations(code, stem):
    """(line, text) of each file-scope declaration that is not in the file's namespace."""
    violations = []
    for offset, text in scope_violations(code, 0, len(code), stem, stem.endswith("_test")):
        if len(text) > 70:
            text = text[:67] + "..."
        violations.append((line_of(code, offset), text))
    return violations


def macro_violations(directives):
    defined = {}
    for line, text in directives:
        match = re.match(r"#\s*define\s+([A-Za-z_]\w*)", text)
        if match:
            defined.setdefault(match.group(1), line)
            continue
        match = re.match(r"#\s*undef\s+([A-Za-z_]\w*)", text)
        if match:
            defined.pop(match.group(1), None)
    return sorted((line, name) for name, line in defined.items())


def check_file(path, shown):
    with open(path, encoding="utf-8") as source:
        code, directives = strip_code(source.read())
    stem = os.path.splitext(os.path.basename(path))[0]
    problems = []
    for line, text in file_scope_violations(code, stem):
        problems.append(f"{shown}:{line}: outside namespace {stem}: {text}")
    for line, name in macro_violations(directives):
        problems.append(f"{shown}:{line}: macro {name} is not undefined at the file's end")
    return problems


def test_sources(root):
    for top in SCANNED:
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders[:] = sorted(d for d in subfolders if d not in SKIPPED_FOLDERS)
            for name in sorted(files):
                if name.endswith(".cpp"):
                    yield os.path.join(folder, name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("files", nargs="*", help="test sources to check (all under --root otherwise)")
    args = parser.parse_args()
    files = args.files or list(test_sources(args.root))
    problems = []
    for path in files:
        problems.extend(check_file(path, os.path.relpath(path, args.root)))
    for problem in problems:
        print(problem)
    print(f"{len(files)} test files checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
