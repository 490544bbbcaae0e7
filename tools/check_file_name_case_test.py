#!/usr/bin/env python3
"""Cases of the file name case check, each on a small tree of its own."""
import os
import unittest

from check_tree_case import run_check_on_tree

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_file_name_case.py")


class CheckTree(unittest.TestCase):
    def run_check(self, files):
        status, lines = run_check_on_tree(CHECK, files)
        return status, lines[:-1]

    def test_names_alike_in_different_folders_or_spelled_apart_pass(self):
        status, lines = self.run_check({
            "tools/modules/intersection.s": "",
            "tools/modules/collision_queries.s": "",
            "game/intersection.s": "",
            "docs/Readme.md": "",
            "docs/other/readme.md": "",
        })
        self.assertEqual((status, lines), (0, []))

    def test_files_and_folders_differing_only_by_case_are_found(self):
        status, lines = self.run_check({
            "tools/modules/ISCT.s": "",
            "tools/modules/isct.s": "",
            "tools/modules/Isct.s": "",
            "game/Docs/a.md": "",
            "game/docs/b.md": "",
            "game/docs/LGHT.s": "",
            "game/docs/lght.s": "",
        })
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "names differing only by case: game/Docs, game/docs",
            "names differing only by case: game/docs/LGHT.s, game/docs/lght.s",
            "names differing only by case: tools/modules/ISCT.s, tools/modules/Isct.s, tools/modules/isct.s",
        ])

    def test_git_and_build_folders_are_not_looked_at(self):
        status, lines = self.run_check({
            ".git/objects/AB": "",
            ".git/objects/ab": "",
            "build/gen/X.o": "",
            "build/gen/x.o": "",
            "build-asan/gen/X.o": "",
            "build-asan/gen/x.o": "",
            "out/CMakeCache.txt": "",
            "out/gen/X.o": "",
            "out/gen/x.o": "",
        })
        self.assertEqual((status, lines), (0, []))


if __name__ == "__main__":
    unittest.main()
