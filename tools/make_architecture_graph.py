#!/usr/bin/env python3
"""Draws the program's layers and their links from the build's own target graph.

CMake configures the tree into a temporary folder with --graphviz; of its targets the
picture keeps the program (VantorTrelic) and the libraries whose CMakeLists.txt lies outside
tests/, bench/, fuzz/ and tools/, less the *_internals interfaces that only open a library's
private folders to its tests. Outside libraries are left out. Each arrow is a link that a
target_link_libraries line declares (public, private or interface), from the user to the used.

Writes OUT/architecture.dot and, through Graphviz's `dot`, OUT/architecture.svg (OUT is docs/
unless --out-dir says otherwise).

With --check it writes both into a temporary folder instead and compares the targets and links
with the committed docs/architecture.dot and docs/architecture.svg; each difference is one line
and the exit status is 1. Without `dot` the check is skipped (status 77), but under CI=true it
fails.
"""
import argparse
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SKIPPED = 77
NOT_LAYERS = ("tests", "bench", "fuzz", "tools")
PROGRAM = "VantorTrelic"
LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY"}

# The boxes the targets are drawn in, by the folder their CMakeLists.txt lies in.
GROUPS = [
    ("platform", "the OS layer"),
    ("lib/Ulmar", "runtime, console library and mod code translator"),
    ("lib/TrelicFrontend", "UI, document engine and input"),
    ("rsp", "audio microcode"),
    ("gfxapi", "graphics API layer"),
    ("renderer", "display-list renderer"),
    ("guest_map", "guest address map"),
    ("src", "the port (qev)"),
    ("game", "the translated game"),
]

NODE = re.compile(r'^\s*"(node\d+)" \[ label = "([^"]*)"')
EDGE = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')


# Run at the end of the top folder's configuration, when every target exists: one line per
# target of the tree, "<type> <name> <folder of its CMakeLists.txt>".
LIST_TARGETS = """
include_guard(GLOBAL)
function(architecture_graph_list folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${folder})
    file(APPEND ${ARCHITECTURE_GRAPH_TARGETS} "${type} ${target} ${relative}\\n")
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    architecture_graph_list(${subfolder})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL architecture_graph_list ${CMAKE_SOURCE_DIR})
"""


def configure(source, work, cmake):
    """Configures source into work/build; returns (graphviz file, target list file)."""
    build = work / "build"
    build.mkdir()
    # One graph file: no per-target or dependers files beside it.
    (build / "CMakeGraphVizOptions.cmake").write_text(
        "set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
    lister = work / "list_targets.cmake"
    lister.write_text(LIST_TARGETS)
    targets = work / "targets.txt"
    graph = work / "targets.dot"
    command = [cmake, "-S", str(source), "-B", str(build), f"--graphviz={graph}",
               f"-DCMAKE_PROJECT_INCLUDE={lister}", f"-DARCHITECTURE_GRAPH_TARGETS={targets}"]
    if shutil.which("ninja"):
        command += ["-G", "Ninja"]
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        sys.exit(f"cmake failed:\n{done.stdout}")
    return graph, targets


def layer_targets(target_list):
    """{target name: folder of its CMakeLists.txt} for the targets the picture shows."""
    shown = {}
    for line in target_list.read_text().splitlines():
        kind, name, folder = (line.split(" ", 2) + [""])[:3]
        if folder.split("/")[0] in NOT_LAYERS or name.endswith("_internals"):
            continue
        if kind in LIBRARY_TYPES or name == PROGRAM:
            shown[name] = folder
    return shown


def graph_links(graph, shown):
    """The sorted (user, used) links between shown targets in CMake's graph file."""
    names = {}
    links = set()
    for line in graph.read_text().splitlines():
        if m := NODE.match(line):
            names[m.group(1)] = m.group(2)
        elif m := EDGE.match(line):
            user, used = names.get(m.group(1)), names.get(m.group(2))
            if user in shown and used in shown and user != used:
                links.add((user, used))
    return sorted(links)


def group_of(folder):
    for prefix, _ in GROUPS:
        if folder == prefix or folder.startswith(prefix + "/"):
            return prefix
    return ""


def dot_text(shown, links):
    lines = [
        "// Made by tools/make_architecture_graph.py from the build's target graph; do not edit.",
        'digraph "layers" {',
        '  graph [rankdir = BT, fontname = "DejaVu Sans", fontsize = 11, nodesep = 0.25, ranksep = 0.45];',
        '  node [shape = box, style = "rounded,filled", fillcolor = "#f4f4f4", fontname = "DejaVu Sans",'
        " fontsize = 10];",
        '  edge [color = "#606060", arrowsize = 0.6];',
    ]
    for index, (prefix, label) in enumerate(GROUPS):
        members = sorted(name for name, folder in shown.items() if group_of(folder) == prefix)
        if not members:
            continue
        lines.append(f'  subgraph "cluster_{index}" {{')
        lines.append(f'    label = "{prefix}/: {label}"; style = rounded; color = "#9090c0";')
        lines += [f'    "{name}";' for name in members]
        lines.append("  }")
    lines += [f'  "{name}";' for name in sorted(n for n, f in shown.items() if not group_of(f))]
    lines += [f'  "{user}" -> "{used}";' for user, used in links]
    lines.append("}")
    return "\n".join(lines) + "\n"


def generate(source, out, cmake="cmake"):
    """Writes out/architecture.dot and out/architecture.svg; False when `dot` is missing."""
    with tempfile.TemporaryDirectory(prefix="architecture-graph-") as work:
        graph, target_list = configure(source, Path(work), cmake)
        shown = layer_targets(target_list)
        links = graph_links(graph, shown)
    out.mkdir(parents=True, exist_ok=True)
    (out / "architecture.dot").write_text(dot_text(shown, links))
    if not shutil.which("dot"):
        return False
    subprocess.run(["dot", "-Tsvg", "-o", str(out / "architecture.svg"), str(out / "architecture.dot")], check=True)
    return True


DOT_NODE = re.compile(r'^\s*"([^"]+)";$')
DOT_EDGE = re.compile(r'^\s*"([^"]+)" -> "([^"]+)";$')
SVG_TITLE = re.compile(r'<g id="(node|edge)\d+" class="(?:node|edge)">\s*<title>([^<]*)</title>')


def dot_contents(text):
    """(targets, links) of a picture's .dot text."""
    nodes = {m.group(1) for line in text.splitlines() if (m := DOT_NODE.match(line))}
    links = {(m.group(1), m.group(2)) for line in text.splitlines() if (m := DOT_EDGE.match(line))}
    return nodes, links


def svg_contents(text):
    """(targets, links) drawn in a picture's .svg text, read from the titles Graphviz writes."""
    nodes, links = set(), set()
    for kind, title in SVG_TITLE.findall(text):
        title = html.unescape(title)
        if kind == "node":
            nodes.add(title)
        else:
            user, used = title.split("->")
            links.add((user, used))
    return nodes, links


def differences(what, expected, found):
    """One line per target or link of expected missing from found, and found but not expected."""
    nodes_expected, links_expected = expected
    nodes_found, links_found = found
    lines = [f"{what}: target {n} missing" for n in sorted(nodes_expected - nodes_found)]
    lines += [f"{what}: target {n} not in the build" for n in sorted(nodes_found - nodes_expected)]
    lines += [f"{what}: link {u} -> {v} missing" for u, v in sorted(links_expected - links_found)]
    lines += [f"{what}: link {u} -> {v} not in the build" for u, v in sorted(links_found - links_expected)]
    return lines


def check(source, committed, cmake):
    with tempfile.TemporaryDirectory(prefix="architecture-check-") as fresh:
        fresh = Path(fresh)
        if not generate(source, fresh, cmake):
            if os.environ.get("CI") == "true":
                print("Graphviz's dot is missing (package graphviz; under CI=true a missing tool fails the check)")
                return 1
            print("Graphviz's dot is missing (package graphviz): check skipped")
            return SKIPPED
        built = dot_contents((fresh / "architecture.dot").read_text())
        if svg_contents((fresh / "architecture.svg").read_text()) != built:
            print("the fresh picture does not show the fresh graph: the SVG titles are not read right")
            return 1
    lines = []
    for name, read in (("architecture.dot", dot_contents), ("architecture.svg", svg_contents)):
        path = committed / name
        if not path.exists():
            lines.append(f"{path} is missing")
            continue
        lines += differences(f"docs/{name}", built, read(path.read_text()))
    for line in lines:
        print(line)
    if lines:
        print("Run python3 tools/make_architecture_graph.py to draw the picture again.")
        return 1
    print(f"docs/architecture.dot and .svg show the build's {len(built[0])} targets and {len(built[1])} links")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", type=Path, default=ROOT, help="the source tree (this repository)")
    parser.add_argument("--out-dir", type=Path, help="where the picture goes (docs/ of the source tree)")
    parser.add_argument("--check", action="store_true", help="compare a fresh picture with the committed one")
    parser.add_argument("--cmake", default="cmake", help="the CMake that configures the tree")
    args = parser.parse_args()
    docs = args.source.resolve() / "docs"
    if args.check:
        return check(args.source.resolve(), args.out_dir or docs, args.cmake)
    out = args.out_dir or docs
    if not generate(args.source.resolve(), out, args.cmake):
        sys.exit("Graphviz's dot is missing (package graphviz; tools/install-deps.sh installs it)")
    print(f"wrote {out / 'architecture.dot'} and {out / 'architecture.svg'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
