#!/usr/bin/env python3
"""The file name case check: no two files or folders of one folder differ only by case.

On a case-insensitive file system (the default on macOS and Windows) two such names are
one file, so a checkout there loses one of them or mixes them up. Names are compared
case-folded within each folder; the .git folder and the build folders (build/, build-*/
and any folder holding a CMakeCache.txt) are not looked at.

Reported, one line for each set of colliding names, and the exit status is 1 when there is any.
"""
import argparse
import os
import sys
from collections import defaultdict


def is_build_folder(path, name):
    return name == "build" or name.startswith("build-") or os.path.exists(os.path.join(path, "CMakeCache.txt"))


def collisions(root):
    """(folder relative to root, sorted colliding names) for each set of names alike but for case."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders
                               if d != ".git" and not is_build_folder(os.path.join(folder, d), d))
        names = defaultdict(list)
        for name in subfolders + files:
            names[name.casefold()].append(name)
        shown = os.path.relpath(folder, root)
        for alike in sorted(names.values()):
            if len(alike) > 1:
                found.append((shown, sorted(alike)))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    problems = collisions(args.root)
    for folder, alike in problems:
        paths = ", ".join(os.path.normpath(os.path.join(folder, name)) for name in alike)
        print(f"names differing only by case: {paths}")
    print(f"{len(problems)} sets of names differing only by case")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
