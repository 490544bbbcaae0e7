#!/usr/bin/env python3
"""Cases of the export slot check, each on a small tree of its own."""
import os
import unittest

from check_tree_case import run_check_on_tree

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_export_slots.py")

OWNER = """
    #pragma once
    #include "game/kit/guest_module.h"
    #define LIGHT_ROUTINES(routine) routine(qzLightShutdown, 0x000u) routine(qzLightApply, 0x040u)
    KIT_DECLARE_ROUTINES(LIGHT_ROUTINES)
    namespace game::engine::lights {
    KIT_MODULE_ROUTINES(routines, LIGHT_ROUTINES)
    extern const kit::GuestModule module;
    /// Export slots: each slot's name and what it holds, in slot order.
    #define LIGHT_EXPORTS(slot) \\
        slot(shutdown, qzLightShutdown) /* namespace slot { constexpr uint32_t x = 1; } */ \\
        slot(apply, qzLightApply)
    KIT_MODULE_EXPORTS(LIGHT_EXPORTS)
    }
    """


class CheckTree(unittest.TestCase):
    def run_check(self, files):
        status, lines = run_check_on_tree(CHECK, files)
        return status, lines[:-1]

    def test_the_owners_list_and_names_through_its_header_pass(self):
        status, lines = self.run_check({
            "game/engine/objects/lights.h": OWNER,
            "game/engine/objects/lights_module.cpp": """
                const kit::GuestModule module(kit::four_cc("LGHT"), routines(), code_bytes, exports);
                """,
            "game/engine/terrain/chunk_asset.h": """
                #include "game/engine/objects/lights.h"
                namespace game::engine::chunk_asset {
                namespace light_slot = lights::slot;
                // namespace old_slot { constexpr uint32_t acquire = 10; }
                }
                """,
            "tests/unit/game/engine/objects/objects_world.h": """
                namespace objects_world {
                constexpr uint32_t acquire = game::engine::lights::slot::apply;
                }
                """,
            # A slot namespace that numbers no module's exports, and the kit's own macros.
            "game/main_segment/file_slots.h": "namespace file_slot {\nconstexpr uint32_t count = 10;\n}\n",
            "game/kit/guest_module.h": "namespace slot { constexpr uint32_t count = 2; }\n",
        })
        self.assertEqual((status, lines), (0, []))

    def test_hand_numbered_slot_lists_fail_wherever_they_are(self):
        status, lines = self.run_check({
            "game/engine/objects/lights.h": OWNER,
            "game/engine/terrain/chunk_asset.h": """
                namespace game::engine::chunk_asset {
                namespace light_slot {
                constexpr uint32_t acquire = 10;
                constexpr uint32_t release = 0xBu;
                } // namespace light_slot
                }
                """,
            "tests/unit/game/engine/engine_world.h": "namespace fmtx_slot { constexpr uint32_t mul = 8; }\n",
            "bench/lights_bench.cpp": "namespace slot {\nconstexpr int32_t apply = 1;\n}\n",
        })
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "bench/lights_bench.cpp:1: namespace slot numbers export slots by hand (apply = 1); "
            "name them through the owner's header",
            "game/engine/terrain/chunk_asset.h:3: namespace light_slot numbers export slots by hand "
            "(acquire = 10, release = 0xB); name them through the owner's header",
            "tests/unit/game/engine/engine_world.h:1: namespace fmtx_slot numbers export slots by hand "
            "(mul = 8); name them through the owner's header",
        ])

    def test_a_module_without_its_export_list_fails(self):
        status, lines = self.run_check({
            "game/engine/math/curves.h": """
                namespace game::engine::curves {
                extern const kit::GuestModule module;
                // KIT_MODULE_EXPORTS(CURVE_EXPORTS) is only mentioned here.
                namespace slot {
                constexpr uint32_t shutdown = 0;
                }
                }
                """,
            "game/engine/math/curves_module.cpp": """
                namespace {
                constexpr uint32_t exports[] = {qzCurveShutdown_offset};
                }
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "game/engine/math/curves.h:5: namespace slot numbers export slots by hand (shutdown = 0); "
            "name them through the owner's header",
            "game/engine/math/curves.h: declares a module but no export list (KIT_MODULE_EXPORTS)",
            "game/engine/math/curves_module.cpp:3: a hand-written export table; the module's export list makes it",
        ])

    def test_a_module_entry_or_definition_outside_its_module_file_fails(self):
        status, lines = self.run_check({
            "game/engine/objects/lights.h": OWNER,
            "game/engine/objects/lights_module.cpp": """
                const kit::GuestModule module(kit::four_cc("LGHT"), routines(), code_bytes, exports);
                TRELIC_FUNC void qzLightInit(uint8_t* rdram, trelic_context* ctx) {
                    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
                }
                """,
            "game/engine/objects/lights_apply.cpp": """
                // module.register_exports(rdram, ctx, block) is only mentioned here.
                const kit::GuestModule module(kit::four_cc("LGHT"), routines(), code_bytes, exports);
                TRELIC_FUNC void qzLightInit(uint8_t* rdram, trelic_context* ctx) {
                    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
                }
                """,
            # A test's own module may stand anywhere.
            "tests/unit/game/kit/kit_module_test.cpp": """
                const game::kit::GuestModule module(kit::four_cc("FONT"), routines(), code_bytes, exports);
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "game/engine/objects/lights_apply.cpp:3: the module's definition outside <module>_module.cpp",
            "game/engine/objects/lights_apply.cpp:5: the module's entry outside <module>_module.cpp",
        ])


if __name__ == "__main__":
    unittest.main()
