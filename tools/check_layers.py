#!/usr/bin/env python3
"""Layers link only downward: fails on an include that reaches a layer above, or beside, the
including file's own.

Each layer is a set of folders and the layers it may use (its links in the build); a file
belongs to the layer of its longest matching folder. Includes are resolved the way the build
resolves them, by their prefix ("renderer/interpreter/state.h", "game/kit/guest_call.h"), or
beside the including file. Tests, benchmarks, fuzz targets and tools stand above every layer
and are not checked.

    check_layers.py [--root DIR]
"""
import argparse
import os
import re
import sys

# The game's areas above the engine, one folder each.
GAME_AREAS = ["vehicle", "race", "tracks", "ai", "car", "effects", "world", "front_end", "battle", "dev_tools"]

# name: (folders, layers it may include directly)
LAYERS = {
    "platform": (["platform"], []),
    "trelic_base": (["lib/Ulmar/libtrelic/base"], ["platform"]),
    "pallix": (["lib/Ulmar/pallix"], ["trelic_base", "platform"]),
    # The mod code translator beside the runtime, which uses it to load code mods; its MIPS
    # decoder below it stands on nothing.
    "trelic_gen_decoder": (["lib/Ulmar/TrelicGen/decoder"], []),
    "trelic_gen": (["lib/Ulmar/TrelicGen"], ["trelic_gen_decoder", "trelic_base", "platform"]),
    "trelic": (["lib/Ulmar/libtrelic"], ["trelic_gen", "pallix", "trelic_base", "platform"]),
    "rsp": (["rsp"], ["trelic"]),
    "gfxapi": (["gfxapi"], ["platform"]),
    "gfxapi_vulkan": (["gfxapi/vulkan"], ["gfxapi"]),
    "gfxapi_d3d12": (["gfxapi/d3d12"], ["gfxapi"]),
    "console_graphics": (["renderer/common/console_graphics.h"], []),
    "renderer_common": (["renderer/common"], ["console_graphics", "gfxapi", "platform"]),
    "renderer_shaders": (["renderer/shaders"], ["renderer_common"]),
    "renderer_textures": (["renderer/textures"], ["renderer_shaders"]),
    "renderer_workloads": (["renderer/workloads"], ["renderer_textures", "renderer_shaders"]),
    "renderer_interpreter": (["renderer/interpreter"], ["renderer_workloads"]),
    "renderer_app": (["renderer/app"], ["renderer_interpreter"]),
    "renderer_inspector": (["renderer/inspector"], ["renderer_app"]),
    # The UI's document engine knows nothing of the renderer: the UI library draws it.
    "uidoc": (["lib/TrelicFrontend/uidoc"], ["platform"]),
    # The input library knows nothing of the port (it times on the console's clock and keeps
    # its profiles file through the runtime's JSON file helpers): the port and the UI library
    # both use it.
    "trelicinput": (["lib/TrelicFrontend/trelicinput"], ["trelic", "pallix"]),
    "trelicui": (["lib/TrelicFrontend/trelicui"], ["uidoc", "trelicinput", "renderer_inspector", "trelic", "pallix"]),
    "guest_map": (["guest_map"], []),
    "qev_interface": (["src/include"], ["trelic", "pallix"]),
    "qev": (["src"], ["qev_interface", "trelic", "pallix", "rsp", "guest_map", "renderer_app", "trelicinput", "trelicui"]),
    # The game's own layers: the kit every module copies, the resident main segment, the
    # engine's modules, the game's modules (which name each other's export slots through
    # their owners' headers, so their areas share one layer), and the module list.
    "game_kit": (["game/kit"], ["qev_interface", "trelic", "pallix", "guest_map", "console_graphics"]),
    "game_main_segment": (["game/main_segment"], ["game_kit"]),
    "game_engine": (["game/engine"], ["game_main_segment"]),
    "game_modules": ([f"game/{area}" for area in GAME_AREAS], ["game_engine"]),
    "game_sections": (["game/sections"], ["game_modules"]),
    "game_binding": (["game/binding"], ["game_sections", "qev"]),
    "program": (["src/main.cpp"], ["game_binding"]),
}

# The main segment's state loop drives the game module, CONT and GMGR through their export
# tables and names their slots only through the owners' headers (which need only the kit).
EXPORT_CONTRACTS = {
    "game/main_segment/game_state.cpp": ("game/race/game_flow.h", "game/engine/ui/controller.h",
                                         "game/engine/render_core/graphics_manager.h"),
}

UNCHECKED = ("tests/", "bench/", "fuzz/", "tools/")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def prefix_folders(root):
    """Include prefix -> folder it names, as the build's include roots and public folders give them."""
    roots = [
        ("platform", "platform/include/platform"),
        ("trelic", "lib/Ulmar/libtrelic/base/include/trelic"),
        ("trelic", "lib/Ulmar/libtrelic/include/trelic"),
        ("pallix", "lib/Ulmar/pallix/include/pallix"),
        ("trelicgen/decoder", "lib/Ulmar/TrelicGen/decoder/include/trelicgen/decoder"),
        ("trelicgen", "lib/Ulmar/TrelicGen/include/trelicgen"),
        ("rsp", "rsp/include/rsp"),
        ("gfxapi/vulkan", "gfxapi/vulkan"),
        ("gfxapi/d3d12", "gfxapi/d3d12"),
        ("gfxapi", "gfxapi/include/gfxapi"),
        ("trelicui", "lib/TrelicFrontend/trelicui/include/trelicui"),
        ("uidoc", "lib/TrelicFrontend/uidoc/include/uidoc"),
        ("trelicinput", "lib/TrelicFrontend/trelicinput/include/trelicinput"),
        ("guest_map", "guest_map/include/guest_map"),
        ("qev", "src/include/qev"),
    ]
    for parent, prefix in (("renderer", "renderer"), ("game", "game"), ("src", "qev")):
        folder = os.path.join(root, parent)
        for entry in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if entry != "include" and (os.path.isdir(os.path.join(folder, entry)) or entry.endswith(".h")):
                roots.insert(0, (f"{prefix}/{entry}", f"{parent}/{entry}"))
    return roots


def resolve(root, roots, including, name):
    """The file an include names, relative to root, or None when it is outside the tree."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    for prefix, folder in roots:
        if name == prefix or name.startswith(prefix + "/"):
            candidate = os.path.normpath(folder + name[len(prefix):])
            if os.path.isfile(os.path.join(root, candidate)):
                return candidate
    return None


def layer_of(path):
    best, best_len = None, -1
    for name, (folders, _) in LAYERS.items():
        for folder in folders:
            if (path == folder or path.startswith(folder + "/")) and len(folder) > best_len:
                best, best_len = name, len(folder)
    return best


def reachable(name, seen=None):
    seen = set() if seen is None else seen
    for lower in LAYERS[name][1]:
        if lower not in seen:
            seen.add(lower)
            reachable(lower, seen)
    return seen


def check(root):
    roots = prefix_folders(root)
    below = {name: reachable(name) for name in LAYERS}
    # The layers themselves must form no circle, or "below" would mean nothing.
    problems = [f"layer {name} reaches itself through the layers it uses" for name in LAYERS if name in below[name]]
    for top, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        for file in sorted(files):
            if not file.endswith((".h", ".cpp", ".hpp", ".inc")):
                continue
            path = os.path.relpath(os.path.join(top, file), root)
            if path.startswith(UNCHECKED):
                continue
            layer = layer_of(path)
            if layer is None:
                continue
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
                text = source.read()
            for match in INCLUDE.finditer(text):
                target = resolve(root, roots, path, match.group(1))
                target_layer = layer_of(target) if target else None
                if target_layer is None or target_layer == layer or target_layer in below[layer]:
                    continue
                if target in EXPORT_CONTRACTS.get(path, ()):
                    continue
                line = text.count("\n", 0, match.start()) + 1
                problems.append(f"{path}:{line}: {layer} includes \"{match.group(1)}\" of {target_layer}, "
                                f"which is not below it")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    problems = check(args.root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) reach a layer that is not below the including file's")
        return 1
    print("every include reaches its own layer or one below it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
