#!/usr/bin/env python3
"""Cases of the documentation link check, each on a small tree of its own."""
import os
import unittest

from check_tree_case import run_check_on_tree

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_doc_links.py")

README = """\
    # A program

    See [docs/A.md](docs/A.md), [the second page](docs/B.md#its-own-question-part-2) and
    [a section over
    two lines](#where-the-rest-is). ![A picture](docs/shot.png) <https://example.org/>
    [off site](https://example.org/page#anchor)

    ## Where the rest is

    [The tools](tools/)
    """


class CheckTree(unittest.TestCase):
    def run_check(self, files):
        status, lines = run_check_on_tree(CHECK, files)
        return status, lines[:-1]

    def good_tree(self):
        return {
            "README.md": README,
            "docs/A.md": """\
                # Page A

                Back to the [README](../README.md#a-program); [B's set-up](B.md#set-up-the-1st).
                """,
            "docs/B.md": """\
                # Its own question (part 2)

                ## Set-up: the `1st`

                ## Set-up: the `1st`

                [The second set-up](#set-up-the-1st-1)
                """,
            "docs/shot.png": "",
            "tools/run.sh": "",
        }

    def test_links_to_files_folders_headings_and_other_sites_pass(self):
        self.assertEqual(self.run_check(self.good_tree()), (0, []))

    def test_a_missing_file_picture_or_heading_is_found_with_its_line(self):
        files = self.good_tree()
        files["docs/A.md"] = """\
            # Page A

            [Gone](GONE.md), ![no picture](screenshots/none.png),
            [no such heading](B.md#set-up-the-2nd), [none here](#page-b),
            [an anchor into a picture](shot.png#top), [outside](../../etc/passwd)
            [a definition]: C.md
            """
        status, lines = self.run_check(files)
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "docs/A.md:3: link GONE.md: no file docs/GONE.md",
            "docs/A.md:3: link screenshots/none.png: no file docs/screenshots/none.png",
            "docs/A.md:4: link B.md#set-up-the-2nd: docs/B.md has no heading #set-up-the-2nd",
            "docs/A.md:4: link #page-b: docs/A.md has no heading #page-b",
            "docs/A.md:5: link shot.png#top: an anchor into docs/shot.png, which is no page",
            "docs/A.md:5: link ../../etc/passwd leaves the tree",
            "docs/A.md:6: link C.md: no file docs/C.md",
        ])

    def test_links_in_code_are_not_read(self):
        files = self.good_tree()
        files["docs/A.md"] = """\
            # Page A

            `[not a link](GONE.md)` and ``[nor this](GONE.md)``

            ```
            [in a fence](GONE.md)
            ```

                [indented code](GONE.md)
            """
        self.assertEqual(self.run_check(files), (0, []))

    def test_a_page_of_docs_the_readme_does_not_link_is_found(self):
        files = self.good_tree()
        files["docs/C.md"] = "# Page C\n\n[Back](../README.md)\n"
        files["docs/screenshots/NOTES.md"] = "# Notes\n"
        status, lines = self.run_check(files)
        self.assertEqual(status, 1)
        self.assertEqual(lines, ["README.md: docs/C.md is not linked from the README"])

    def test_a_line_of_prose_over_the_width_is_found_and_code_and_tables_may_be_wider(self):
        files = self.good_tree()
        wide = "word " * 25
        files["docs/A.md"] = (f"# Page A\n\n{'x' * 120}\n{wide}\n\n| {wide} |\n\n"
                              f"```\n{wide}\n```\n\n    {wide}\n")
        status, lines = self.run_check(files)
        self.assertEqual(status, 1)
        self.assertEqual(lines, ["docs/A.md:4: a line of prose of 125 characters, more than 120"])


if __name__ == "__main__":
    unittest.main()
