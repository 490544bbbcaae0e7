#!/usr/bin/env python3
"""Cases of the layer check, each on a small source tree of its own."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

# A header in each layer the cases include.
HEADERS = [
    "platform/include/platform/log.h",
    "lib/Ulmar/libtrelic/base/include/trelic/abi.h",
    "lib/Ulmar/libtrelic/include/trelic/mods/mod_loader.h",
    "lib/Ulmar/pallix/include/pallix/threads.h",
    "lib/Ulmar/TrelicGen/include/trelicgen/translator.h",
    "lib/Ulmar/TrelicGen/decoder/include/trelicgen/decoder/instruction.h",
    "lib/TrelicFrontend/uidoc/include/uidoc/document.h",
    "lib/TrelicFrontend/trelicui/include/trelicui/ui_context.h",
    "gfxapi/include/gfxapi/render_interface.h",
    "gfxapi/vulkan/vulkan_device.h",
    "renderer/common/draw_call.h",
    "renderer/common/console_graphics.h",
    "renderer/interpreter/state.h",
    "renderer/app/application.h",
    "src/include/qev/translated_function.h",
    "src/app/window.h",
    "game/kit/guest_call.h",
    "game/main_segment/boot.h",
    "game/engine/render_core/graphics_manager.h",
    "game/vehicle/car_motion.h",
    "game/race/race.h",
    "game/sections/program_modules.h",
    "game/binding/port_games.h",
    "guest_map/include/guest_map/main_segment/routines.h",
]


class CheckTree(unittest.TestCase):
    def run_check(self, path, include):
        with tempfile.TemporaryDirectory() as root:
            for header in HEADERS:
                os.makedirs(os.path.join(root, os.path.dirname(header)), exist_ok=True)
                open(os.path.join(root, header), "w").close()
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(f'#pragma once\n#include <vector>\n#include "{include}"\n')
            result = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return result.returncode, result.stdout

    def test_includes_that_reach_up_or_aside_fail_and_name_the_file_and_line(self):
        cases = [
            ("game/engine/render_core/apply.cpp", "renderer/interpreter/state.h", "game_engine", "renderer_interpreter"),
            ("game/kit/guest_call.cpp", "qev/app/window.h", "game_kit", "qev"),
            ("game/kit/display_list.h", "renderer/common/draw_call.h", "game_kit", "renderer_common"),
            # Inside the game: kit, main segment, engine, the game's areas, the module list.
            ("game/kit/guest_call.cpp", "game/main_segment/boot.h", "game_kit", "game_main_segment"),
            ("game/main_segment/boot.cpp", "game/engine/render_core/graphics_manager.h", "game_main_segment",
             "game_engine"),
            ("game/engine/render_core/apply.cpp", "game/vehicle/car_motion.h", "game_engine", "game_modules"),
            ("game/race/race.cpp", "game/sections/program_modules.h", "game_modules", "game_sections"),
            ("game/engine/math/vectors.cpp", "game/binding/port_games.h", "game_engine", "game_binding"),
            # The address map lies below the port and the game and includes neither.
            ("guest_map/include/guest_map/main_segment/boot.h", "qev/translated_function.h", "guest_map",
             "qev_interface"),
            ("guest_map/include/guest_map/main_segment/boot.h", "game/kit/guest_call.h", "guest_map", "game_kit"),
            ("src/app/window.cpp", "gfxapi/vulkan/vulkan_device.h", "qev", "gfxapi_vulkan"),
            ("renderer/interpreter/rdp.cpp", "renderer/app/application.h", "renderer_interpreter", "renderer_app"),
            ("renderer/common/tile.h", "renderer/interpreter/state.h", "renderer_common", "renderer_interpreter"),
            ("gfxapi/src/render_format.cpp", "gfxapi/vulkan/vulkan_device.h", "gfxapi", "gfxapi_vulkan"),
            ("platform/posix/clock.cpp", "gfxapi/render_interface.h", "platform", "gfxapi"),
            ("src/app/port_main.cpp", "game/binding/port_games.h", "qev", "game_binding"),
            # A relative path reaches the same file, and the same layer.
            ("renderer/interpreter/rdp.cpp", "../app/application.h", "renderer_interpreter", "renderer_app"),
            # The UI's document engine lies below the UI library and above the platform only.
            ("lib/TrelicFrontend/uidoc/src/document.cpp", "trelicui/ui_context.h", "uidoc", "trelicui"),
            ("lib/TrelicFrontend/uidoc/src/document.cpp", "gfxapi/render_interface.h", "uidoc", "gfxapi"),
            ("platform/posix/clock.cpp", "uidoc/document.h", "platform", "uidoc"),
            # The mod code translator lies below the runtime, its decoder below it.
            ("lib/Ulmar/TrelicGen/src/translator.cpp", "trelic/mods/mod_loader.h", "trelic_gen", "trelic"),
            ("lib/Ulmar/TrelicGen/src/translator.cpp", "pallix/threads.h", "trelic_gen", "pallix"),
            ("lib/Ulmar/TrelicGen/decoder/src/instruction.cpp", "trelicgen/translator.h", "trelic_gen_decoder",
             "trelic_gen"),
            ("lib/Ulmar/TrelicGen/decoder/src/instruction.cpp", "platform/log.h", "trelic_gen_decoder", "platform"),
            ("lib/Ulmar/libtrelic/base/src/abi.cpp", "trelicgen/translator.h", "trelic_base", "trelic_gen"),
        ]
        for path, include, layer, target in cases:
            with self.subTest(path=path, include=include):
                status, out = self.run_check(path, include)
                self.assertEqual(status, 1, out)
                self.assertIn(f'{path}:3: {layer} includes "{include}" of {target}', out)

    def test_includes_of_the_own_layer_or_below_pass(self):
        cases = [
            ("game/engine/render_core/apply.cpp", "game/kit/guest_call.h"),
            ("game/engine/render_core/apply.cpp", "renderer/common/console_graphics.h"),
            ("game/engine/render_core/apply.cpp", "qev/translated_function.h"),
            ("renderer/app/application.cpp", "renderer/interpreter/state.h"),
            ("renderer/app/application.cpp", "gfxapi/render_interface.h"),
            ("src/app/port_main.cpp", "renderer/app/application.h"),
            ("src/main.cpp", "game/binding/port_games.h"),
            ("src/hooks/replacements.cpp", "guest_map/main_segment/routines.h"),
            ("game/engine/render_core/apply.cpp", "game/main_segment/boot.h"),
            ("game/race/race.cpp", "game/vehicle/car_motion.h"),
            ("game/vehicle/car_motion.cpp", "game/race/race.h"),
            ("game/sections/program_modules.cpp", "game/race/race.h"),
            ("gfxapi/vulkan/vulkan_buffer.cpp", "gfxapi/vulkan/vulkan_device.h"),
            ("renderer/interpreter/rdp.cpp", "state.h"),
            ("lib/TrelicFrontend/trelicui/src/core/ui_context.cpp", "uidoc/document.h"),
            ("lib/TrelicFrontend/uidoc/src/document.cpp", "platform/log.h"),
            ("lib/Ulmar/libtrelic/src/mods/mod_loader.cpp", "trelicgen/translator.h"),
            ("lib/Ulmar/libtrelic/src/mods/mod_loader.cpp", "trelicgen/decoder/instruction.h"),
            ("lib/Ulmar/TrelicGen/src/translator.cpp", "trelicgen/decoder/instruction.h"),
            ("lib/Ulmar/TrelicGen/src/translator.cpp", "trelic/abi.h"),
            ("lib/Ulmar/TrelicGen/src/translator.cpp", "platform/log.h"),
            # Tests stand above every layer.
            ("tests/unit/game/kit_test.cpp", "renderer/app/application.h"),
            # Outside the tree: a system or generated header.
            ("renderer/app/application.cpp", "renderer_spirv.h"),
        ]
        for path, include in cases:
            with self.subTest(path=path, include=include):
                status, out = self.run_check(path, include)
                self.assertEqual(status, 0, out)


if __name__ == "__main__":
    unittest.main()
