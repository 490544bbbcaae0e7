#!/usr/bin/env python3
"""Cases of the routine offset check, each on a small source tree of its own."""
import os
import unittest

from check_tree_case import run_check_on_tree

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_routine_offsets.py")

# A module written with module() and code_size, its tag a literal where it is defined.
RENDER_STATE_CPP = """
    #include "render_state/render_state.h"
    namespace game::render_state {
    namespace {
    const char* brace = "{ not a block";
    const kit::GuestModule render_state_module(qev::make_module_tag("STAT"), render_state_routines(), code_size,
                                               exports);
    } // namespace
    const kit::GuestModule& module() { return render_state_module; }
    } // namespace game::render_state
    """


def render_state_h(*entries):
    lines = "".join(f"    {entry} \\\n" for entry in entries)
    return f"""
        #pragma once
        #define RENDER_STATE_ROUTINES(routine) \\
        {lines}
        KIT_DECLARE_ROUTINES(RENDER_STATE_ROUTINES)
        namespace game::render_state {{
        KIT_MODULE_ROUTINES(render_state_routines, RENDER_STATE_ROUTINES)
        constexpr uint32_t code_size = 0x2C00;
        }} // namespace game::render_state
        """


# A module written as an extern object with code_bytes, its tag a constant elsewhere.
ENGINE_EXPORTS_H = """
    namespace game::render_core {
    namespace tag {
    constexpr uint32_t sorter = main_segment::four_cc("SORT");
    constexpr uint32_t graphics = main_segment::four_cc("GMGR");
    } // namespace tag
    } // namespace game::render_core
    """
SORT_LAYERS_H = """
    #define SORT_LAYER_ROUTINES(routine)                              \\
        routine(qzSortInit, 0x000u) /* chosen */                     \\
        /* routine(qzSortOld, 0x480u) */                             \\
        routine(qzSortShutdown, ::game::render_core::sort_layers::shutdown_offset)
    KIT_DECLARE_ROUTINES(SORT_LAYER_ROUTINES)
    namespace game::render_core::sort_layers {
    /// The shutdown's place is chosen.
    constexpr uint32_t shutdown_offset = 0x140u;
    KIT_MODULE_ROUTINES(routines, SORT_LAYER_ROUTINES)
    constexpr uint32_t code_bytes = 0xBE0;
    extern const kit::GuestModule module;
    }
    """
SORT_LAYERS_CPP = """
    namespace game::render_core::sort_layers {
    const kit::GuestModule module(tag::sorter, routines(), code_bytes, exports);
    }
    """
# The tag through a namespace alias.
DRAW_LISTS_H = """
    #define DRAW_LIST_ROUTINES(routine) routine(qzDrawInit, 0x000u) /* chosen */
    namespace game::draw_lists {
    namespace tag = render_core::tag;
    KIT_MODULE_ROUTINES(routines, DRAW_LIST_ROUTINES)
    constexpr uint32_t code_bytes = 0x100;
    extern const kit::GuestModule module;
    const kit::GuestModule module(tag::graphics, routines(), code_bytes, exports);
    }
    """


def graphics_manager_files(setup_viewport):
    return {
        "guest_map/include/guest_map/graphics_manager/routines.h": f"""
            namespace game::engine::graphics_manager {{
            /// qzGfxGetFrameTime: chosen; loaded 0x80915E24 in the replacement table.
            constexpr uint32_t qzGfxGetFrameTime_image_offset = 0x09F0u;
            constexpr uint32_t qzGfxSetupViewport_image_offset = 0x{setup_viewport:04X}u; // chosen, loaded 0x80916814
            }}
            """,
        "game/engine/render_core/graphics_manager.h": """
            #define GRAPHICS_MANAGER_ROUTINES(routine)                                               \\
                routine(qzGfxInit, 0x0000u) /* chosen */                                             \\
                routine(qzGfxGetFrameTime, ::game::engine::graphics_manager::qzGfxGetFrameTime_image_offset) \\
                routine(qzGfxPushViewport, 0x1BD4u) /* func_GMGR_00401BD4 */
            namespace game::engine::graphics_manager {
            KIT_MODULE_ROUTINES(graphics_manager_routines, GRAPHICS_MANAGER_ROUTINES)
            constexpr uint32_t code_size = 0x2260;
            }
            """,
        "game/engine/render_core/graphics_manager_frame.cpp": """
            namespace game::engine::graphics_manager {
            const kit::GuestModule graphics_manager_module(qev::make_module_tag("GMGR"), graphics_manager_routines(),
                                                           code_size, exports);
            }
            """,
    }


class CheckTree(unittest.TestCase):
    def run_check(self, files):
        return run_check_on_tree(CHECK, files)

    def render_state(self, *entries):
        return {
            "game/engine/render_core/render_state.h": render_state_h("routine(qzStateInit, 0x0000u) /* chosen */", *entries),
            "game/engine/render_core/render_state_apply.cpp": RENDER_STATE_CPP,
        }

    def test_tables_of_both_styles_at_the_games_offsets_pass(self):
        files = self.render_state("routine(func_qzgfxstate_rom_004029B8, 0x29B8u)",
                                  "routine(qzStateSetFlags, 0x1314u) /* func_STAT_00401314 */")
        files.update({
            "game/engine/render_core/engine_exports.h": ENGINE_EXPORTS_H,
            "game/engine/render_core/sort_layers.h": SORT_LAYERS_H,
            "game/engine/render_core/sort_layers.cpp": SORT_LAYERS_CPP,
        })
        files.update(graphics_manager_files(0x13E0))
        files["game/draw_lists/draw_lists.h"] = DRAW_LISTS_H
        self.assertEqual(self.run_check(files), (0, []))

    def test_each_kind_of_misplaced_routine(self):
        cases = [
            ("routine(func_qzgfxstate_rom_004029B8, 0x1700u)",
             "render_state.h:5: STAT func_qzgfxstate_rom_004029B8 is at 0x1700; the game has "
             "func_qzgfxstate_rom_004029B8 at 0x29B8"),
            ("routine(qzStateSetFlags, 0x0480u) /* func_STAT_00401314 */",
             "STAT qzStateSetFlags is at 0x0480; the game has func_STAT_00401314 at 0x1314"),
            ("routine(qzStatePush, 0x2218u)",
             "STAT qzStatePush at 0x2218: no game name gives its offset and the table does not mark it chosen"),
            ("routine(qzGfxPushViewport, 0x1BD4u) /* func_GMGR_00401BD4 */",
             "qzGfxPushViewport carries func_GMGR_00401BD4, a name of another module than STAT"),
            ("routine(qzStatePop, 0x2254u) /* chosen; func_STAT_00402254 */",
             "STAT qzStatePop is marked chosen but its game name gives its offset"),
            ("routine(qzStateLookAtHilite, 0x2C00u) /* chosen */",
             "STAT qzStateLookAtHilite at 0x2C00 lies past the module's code (0x2C00 bytes)"),
            ("routine(qzStateSetFog, 0x0F02u) /* chosen */",
             "STAT qzStateSetFog at 0x0F02 is not at a whole instruction"),
            ("routine(qzStateFrameCallback, 0x0000u) /* chosen */",
             "STAT has 2 routines at 0x0000: qzStateInit (game/engine/render_core/render_state.h:4), "
             "qzStateFrameCallback (game/engine/render_core/render_state.h:5)"),
        ]
        for entry, expected in cases:
            with self.subTest(entry=entry):
                status, lines = self.run_check(self.render_state(entry))
                self.assertEqual(status, 1)
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(expected, lines[0])

    def test_routines_known_loaded_keep_the_games_distance(self):
        # The replacement table has the frame time and the viewport set-up 0x9F0 apart.
        self.assertEqual(self.run_check(graphics_manager_files(0x13E0)), (0, []))
        status, lines = self.run_check(graphics_manager_files(0x1920))
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "guest_map/include/guest_map/graphics_manager/routines.h:5: GMGR qzGfxGetFrameTime (0x09F0) and "
            "qzGfxSetupViewport (0x1920) are 0xF30 apart; loaded at 0x80915E24 and 0x80916814 the game has them "
            "0x9F0 apart"])

    def test_tables_the_check_cannot_read_fail(self):
        files = {
            "game/engine/render_core/engine_exports.h": ENGINE_EXPORTS_H,
            "game/engine/render_core/sort_layers.h": SORT_LAYERS_H.replace("shutdown_offset = 0x140u", "other = 0x140u"),
            "game/engine/render_core/sort_layers.cpp": SORT_LAYERS_CPP,
            "game/engine/render_core/segment_text.h": """
                #define SEGMENT_TEXT_ROUTINES(routine) routine(qzUledInit, 0x000u) /* chosen */
                namespace game::render_core::segment_text {
                KIT_MODULE_ROUTINES(routines, SEGMENT_TEXT_ROUTINES)
                }
                """,
            "game/engine/render_core/frame_vertices.cpp": """
                namespace game::render_core::frame_vertices {
                const kit::GuestModule module(tag::vertices, routines(), code_bytes, exports);
                }
                """,
        }
        # A tree the check finds nothing in (its names changed) fails rather than passes.
        self.assertEqual(self.run_check({"game/kit/guest_module.h": "namespace game::kit {}\n"}),
                         (1, ["found no module routine table (KIT_MODULE_ROUTINES) and no GuestModule under game, guest_map"]))
        status, lines = self.run_check(files)
        self.assertEqual(status, 1)
        self.assertEqual(sorted(line.split(": ", 1)[1] for line in lines), [
            "cannot tell the offset ::game::render_core::sort_layers::shutdown_offset of qzSortShutdown",
            "cannot tell the tag tag::vertices of a module",
            "the routine table game::render_core::segment_text::routines belongs to no module the check can find",
        ])


if __name__ == "__main__":
    unittest.main()
