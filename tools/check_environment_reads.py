#!/usr/bin/env python3
"""The environment check: only the platform layer reads the environment.

The program's switches are described once in platform/include/platform/switch_table.h
and read through platform/switches.h, whose reader lives in platform/posix/. Tests
and benchmarks read their own variables (child-process markers, values put back)
through tests/support/environment_value.h. Any other call of getenv, secure_getenv
or a platform's variant in C or C++ source is reported as "file:line: ..." and the
exit status is 1. Comments and string literals do not count.
"""
import argparse
import os
import re
import sys

from check_guest_address_map import strip_comments_and_strings

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inl", ".ipp")
# Folders (ending in a slash) and files, relative to the root, that may read the environment.
ALLOWED = ("platform/posix/", "tests/support/environment_value.h")
# getenv and its relatives: secure_getenv, SDL_getenv, _wgetenv, _dupenv_s, GetEnvironmentVariableA.
ENVIRONMENT_READ = re.compile(r"\b(\w*getenv|_w?dupenv_s|GetEnvironmentVariable[AW]?)\b")


def allowed(relative):
    return any(relative.startswith(entry) if entry.endswith("/") else relative == entry for entry in ALLOWED)


def source_files(root):
    """Source files under root, relative to it; hidden folders and build trees are left out."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(name for name in subfolders if not name.startswith(".")
                               and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def reads_in(text):
    """(line, name) of each environment read in C or C++ source text."""
    stripped = strip_comments_and_strings(text)
    for match in ENVIRONMENT_READ.finditer(stripped):
        yield stripped.count("\n", 0, match.start()) + 1, match.group(1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree")
    args = parser.parse_args()
    found = 0
    for relative in source_files(args.root):
        if allowed(relative):
            continue
        with open(os.path.join(args.root, relative), encoding="utf-8", errors="replace") as source:
            text = source.read()
        for line, name in reads_in(text):
            print(f"{relative}:{line}: {name} reads the environment outside platform/posix/: describe the switch "
                  "in platform/switch_table.h and read it through platform/switches.h")
            found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
