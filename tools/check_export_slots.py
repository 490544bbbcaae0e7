#!/usr/bin/env python3
"""One export contract per module: fails on a hand-written numeric slot list and on a module
without its export list.

A module's slots are written once, in its header, as the list that the kit's
KIT_MODULE_EXPORTS (or KIT_MODULE_EXPORTS_WITH_CELLS) turns into its `namespace slot` and
its export table; a module not translated yet writes the slots its callers know with
KIT_UNTRANSLATED_MODULE_SLOTS. Everyone else names a slot through the owner's header, or a
namespace alias of the owner's `slot`. So the check fails on:
- a namespace named `slot` or `<anything>_slot` that holds numeric constants, anywhere in
  the game, its tests, benchmarks, fuzz targets and the synthetic image builder (the kit
  itself, whose macros make the only such namespaces, is not read);
- a module header (`extern const kit::GuestModule module;`) without an export list;
- a hand-written export table (`exports[] = {...}`) in the game;
- a module entry (the routine that calls `module.register_exports`) or a module's definition
  (`const kit::GuestModule module(...)`) in a game file not named `<module>_module.cpp`.

    check_export_slots.py [--root DIR]
"""
import argparse
import os
import re
import sys

READ = ("game/", "tests/", "bench/", "fuzz/", "tools/synthetic_rom/")
KIT = "game/kit/"
# Namespaces whose name says slot but that number no module's exports.
NOT_EXPORT_SLOTS = {
    # The chunk-file reader's open-file table: its slots are records in the main segment.
    "file_slot",
}

SLOT_NAMESPACE = re.compile(r"\bnamespace\s+(slot|\w+_slot)\s*\{")
NUMERIC_CONSTANT = re.compile(r"\bconstexpr\s+[\w:]+\s+(\w+)\s*=\s*(0[xX][0-9a-fA-F]+|\d+)[uU]?\s*;")
MODULE_HEADER = re.compile(r"\bextern\s+const\s+(?:game::)?kit::GuestModule\s+module\s*;")
EXPORT_LIST = re.compile(r"^\s*KIT_MODULE_EXPORTS(?:_WITH_CELLS)?\(\s*\w+\s*\)", re.M)
HAND_TABLE = re.compile(r"\bconstexpr\s+uint32_t\s+exports\s*\[[^\]]*\]\s*=")
MODULE_ENTRY = re.compile(r"\bmodule\s*\.\s*register_exports\s*\(")
MODULE_DEFINITION = re.compile(r"\bconst\s+(?:game::)?kit::GuestModule\s+module\s*\(")


def strip_comments(text):
    """The text with its comments blanked (kept line for line) and strings kept."""
    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0)) if match.group(0).startswith("/") else match.group(0)
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', blank, text, flags=re.S)


def namespace_body(text, open_brace):
    """The text between the brace at open_brace and its match."""
    depth = 0
    for index in range(open_brace, len(text)):
        if text[index] == "{":
            depth += 1
        elif text[index] == "}":
            depth -= 1
            if depth == 0:
                return text[open_brace + 1:index]
    return text[open_brace + 1:]


def check_file(path, text):
    problems = []
    code = strip_comments(text)
    for match in SLOT_NAMESPACE.finditer(code):
        name = match.group(1)
        if name in NOT_EXPORT_SLOTS:
            continue
        constants = NUMERIC_CONSTANT.findall(namespace_body(code, match.end() - 1))
        if constants:
            line = code.count("\n", 0, match.start()) + 1
            listed = ", ".join(f"{constant} = {value}" for constant, value in constants[:3])
            problems.append(f"{path}:{line}: namespace {name} numbers export slots by hand ({listed}"
                            f"{', ...' if len(constants) > 3 else ''}); name them through the owner's header")
    if path.startswith("game/"):
        if MODULE_HEADER.search(code) and not EXPORT_LIST.search(code):
            problems.append(f"{path}: declares a module but no export list (KIT_MODULE_EXPORTS)")
        for match in HAND_TABLE.finditer(code):
            line = code.count("\n", 0, match.start()) + 1
            problems.append(f"{path}:{line}: a hand-written export table; the module's export list makes it")
        if not path.endswith("_module.cpp"):
            for pattern, what in ((MODULE_DEFINITION, "the module's definition"), (MODULE_ENTRY, "the module's entry")):
                for match in pattern.finditer(code):
                    line = code.count("\n", 0, match.start()) + 1
                    problems.append(f"{path}:{line}: {what} outside <module>_module.cpp")
    return problems


def check(root):
    problems = []
    for top, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")))
        for file in sorted(files):
            if not file.endswith((".h", ".cpp", ".hpp", ".inc")):
                continue
            path = os.path.relpath(os.path.join(top, file), root).replace(os.sep, "/")
            if not path.startswith(READ) or path.startswith(KIT):
                continue
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                problems += check_file(path, source.read())
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    problems = check(args.root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} slot list(s) or export table(s) written outside a module's export list")
        return 1
    print("every module's slots come from its export list, and others name them through its header")
    return 0


if __name__ == "__main__":
    sys.exit(main())
