#!/usr/bin/env python3
"""The documentation link check: every link of README.md and docs/ leads somewhere.

A new reader follows the README to the pages of docs/ and from page to page, so each page of
docs/ must be linked from README.md, and each link and picture of those pages must name a file
or folder of the tree (relative to the page) and, with an anchor, a heading of the page it
names (as the repository host makes the anchor: lower case, punctuation dropped, spaces as
hyphens, a repeated heading numbered -1, -2, ...). Links with a scheme (https:, mailto:) are
not followed; code spans and code blocks are not read. A line of prose keeps to
PROSE_WIDTH characters, so the pages read in a terminal and in a review without
scrolling; code blocks and table rows may be wider.

Reported, one line for each fault, and the exit status is 1 when there is any.
"""
import argparse
import os
import re
import sys

SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
FENCE = re.compile(r"^\s{0,3}(```|~~~)")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
# [text](target) and ![alt](target); the text may hold nested brackets one deep and run over
# lines. The target ends at white space (a title may follow) or at the closing parenthesis.
INLINE_LINK = re.compile(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(\s*<?([^\s)>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_DEFINITION = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
CODE_SPAN = re.compile(r"(`+)(?:.+?)\1", re.S)
PROSE_WIDTH = 120


def prose(text):
    """The page's text less its code blocks (fenced, or indented after a blank line), each line
    kept in place as an empty one so that line numbers still hold."""
    lines = text.split("\n")
    kept = []
    fenced = False
    indented = False
    previous_blank = True
    for line in lines:
        if FENCE.match(line):
            fenced = not fenced
            kept.append("")
            continue
        if fenced:
            kept.append("")
            continue
        blank = not line.strip()
        if not blank and (line.startswith("    ") or line.startswith("\t")) and (previous_blank or indented):
            indented = True
            kept.append("")
            continue
        if not blank:
            indented = False
        kept.append(line)
        previous_blank = blank
    return "\n".join(kept)


def without_code_spans(text):
    """Code spans blanked out, their newlines kept."""
    return CODE_SPAN.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def anchors(text):
    """The anchors the headings of a page make."""
    made = set()
    seen = {}
    for line in prose(text).split("\n"):
        heading = HEADING.match(line)
        if not heading:
            continue
        title = re.sub(r"`([^`]*)`", r"\1", heading.group(2))
        title = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", title)
        slug = re.sub(r"[^\w\- ]", "", title.lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        made.add(slug if count == 0 else f"{slug}-{count}")
    return made


def links(text):
    """(line number, target) for each link and picture of the page's prose."""
    body = without_code_spans(prose(text))
    found = []
    for match in INLINE_LINK.finditer(body):
        line = body.count("\n", 0, match.start(2)) + 1
        found.append((line, match.group(2)))
    for number, line in enumerate(body.split("\n"), start=1):
        definition = REFERENCE_DEFINITION.match(line)
        if definition:
            found.append((number, definition.group(1)))
    return found


def pages(root):
    """README.md and every Markdown page under docs/, as paths relative to root."""
    found = ["README.md"] if os.path.isfile(os.path.join(root, "README.md")) else []
    for folder, subfolders, files in os.walk(os.path.join(root, "docs")):
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(".md"):
                found.append(os.path.relpath(os.path.join(folder, name), root))
    return found


def read(root, page):
    with open(os.path.join(root, page), encoding="utf-8") as source:
        return source.read()


def wide_lines(text):
    """(line number, width) for each line of prose wider than PROSE_WIDTH; table rows are not
    prose."""
    return [(number, len(line)) for number, line in enumerate(prose(text).split("\n"), start=1)
            if len(line) > PROSE_WIDTH and not line.lstrip().startswith("|")]


def faults(root):
    """(page, line, what is wrong) for each broken link, each line of prose that is too wide
    and each page of docs/ the README does not link."""
    found = []
    linked_from_readme = set()
    anchor_cache = {}
    for page in pages(root):
        folder = os.path.dirname(page)
        for line, width in wide_lines(read(root, page)):
            found.append((page, line, f"a line of prose of {width} characters, more than {PROSE_WIDTH}"))
        for line, target in links(read(root, page)):
            if not target or SCHEME.match(target):
                continue
            path, _, anchor = target.partition("#")
            named = os.path.normpath(os.path.join(folder, path)) if path else page
            full = os.path.join(root, named)
            if named.startswith(".."):
                found.append((page, line, f"link {target} leaves the tree"))
                continue
            if not os.path.exists(full):
                found.append((page, line, f"link {target}: no file {named}"))
                continue
            if page == "README.md":
                linked_from_readme.add(named)
            if anchor:
                if not named.endswith(".md") or os.path.isdir(full):
                    found.append((page, line, f"link {target}: an anchor into {named}, which is no page"))
                    continue
                if named not in anchor_cache:
                    anchor_cache[named] = anchors(read(root, named))
                if anchor not in anchor_cache[named]:
                    found.append((page, line, f"link {target}: {named} has no heading #{anchor}"))
    for page in pages(root):
        if page != "README.md" and os.path.dirname(page) == "docs" and page not in linked_from_readme:
            found.append(("README.md", None, f"{page} is not linked from the README"))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    problems = faults(args.root)
    for page, line, what in problems:
        print(f"{page}: {what}" if line is None else f"{page}:{line}: {what}")
    print(f"{len(problems)} faults")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
