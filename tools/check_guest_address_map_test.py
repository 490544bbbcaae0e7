#!/usr/bin/env python3
"""Cases of the guest address map check, each on a small source tree of its own."""
import os
import unittest

from check_tree_case import run_check_on_tree

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_guest_address_map.py")

GAME_GLOBALS = """
    namespace game::main_segment {
    namespace game_globals {
    constexpr uint32_t record = 0x80025CF0u;
    constexpr uint32_t replay = 0x086; // s16
    constexpr uint32_t paused = 0x09C; // s16
    constexpr uint32_t current_game_state = 0x0A4;
    } // namespace game_globals
    } // namespace game::main_segment
    """


class CheckTree(unittest.TestCase):
    def run_check(self, files):
        return run_check_on_tree(CHECK, files)

    def test_swapped_record_fields_are_found_by_address_and_by_name(self):
        # The game's record has the two s16 cells the other way round from the port's names.
        status, lines = self.run_check({
            "game/main_segment/game_globals.h": GAME_GLOBALS,
            "src/input/globals.h": """
                namespace qev::si_globals {
                inline constexpr uint32_t paused = 0x80025D76; // s16
                inline constexpr uint32_t replay = 0x80025D8C; // s16
                }
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(len(lines), 2, lines)
        self.assertIn("0x80025D76 is named qev::si_globals::paused at src/input/globals.h:3; its owner names it "
                      "game::main_segment::game_globals::replay", lines[0])
        self.assertIn("and game::main_segment::game_globals::paused (game/main_segment/game_globals.h:6) is "
                      "0x80025D8C", lines[0])
        self.assertIn("0x80025D8C is named qev::si_globals::replay", lines[1])

    def test_names_taken_from_the_owner_pass(self):
        status, lines = self.run_check({
            "game/main_segment/game_globals.h": GAME_GLOBALS,
            "src/input/poll.cpp": """
                namespace globals = game::main_segment::game_globals;
                // The cell at 0x80025D94 is read by its name.
                constexpr uint32_t state = globals::record + globals::current_game_state;
                """,
            "tests/unit/port/poll_test.cpp": """
                constexpr uint32_t block = 0x80100000u; // scratch the map does not own
                void f() { write(globals::record + globals::current_game_state, 5); }
                """,
        })
        self.assertEqual((status, lines), (0, []))

    def test_tests_benchmarks_fuzzers_and_the_image_builder_use_names_not_numbers(self):
        status, lines = self.run_check({
            "game/main_segment/game_globals.h": GAME_GLOBALS,
            "tests/unit/port/poll_test.cpp": "void f() { write(0x80025D94u, 5); }\n",
            "bench/poll_bench.cpp": "uint32_t cell() { return 0x80025D94u; }\n",
            "fuzz/poll_fuzz.cpp": "uint32_t cell() { return 0x80025CF0u + 0xA4; }\n",
            "tools/synthetic_rom/initialised_data.h": """
                namespace synthetic_rom::init_data {
                constexpr uint32_t state_address = 0x80025D94u;
                }
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(len(lines), 4, lines)
        self.assertIn("0x80025D94 is named synthetic_rom::init_data::state_address at "
                      "tools/synthetic_rom/initialised_data.h:3", lines[0])
        self.assertIn("0x80025D94 is written as a number at tests/unit/port/poll_test.cpp:1", lines[1])
        self.assertIn("0x80025D94 is written as a number at bench/poll_bench.cpp:1", lines[2])
        self.assertIn("0x80025CF0 is written as a number at fuzz/poll_fuzz.cpp:1; its owner names it "
                      "game::main_segment::game_globals::record", lines[3])

    def test_the_allow_list_keeps_an_oracles_numbers_for_a_reason(self):
        files = {
            "game/main_segment/game_globals.h": GAME_GLOBALS,
            "game/main_segment/boot.h": """
                #define BOOT_ROUTINES(routine) routine(qzMain, 0x80000450u) routine(qzBoot, 0x80004C20u)
                namespace game::main_segment {
                KIT_FIXED_ROUTINES(boot_functions, BOOT_ROUTINES)
                }
                """,
            "tests/unit/game/boot_test.cpp": """
                const Entry spot_checks[] = {{0x80000450u, qzMain}, {0x80004C20u, qzBoot}};
                void f() { write(0x80025D94u, 5); }
                """,
            "tests/support/other_game.h": "constexpr uint32_t entry_address = 0x80000450u;\n",
        }
        allow = "tools/guest_address_allow_list.txt"
        # A pattern over the owners' names, and an address.
        status, lines = self.run_check({**files, allow: """
            # file  address-or-pattern  reason
            tests/unit/game/boot_test.cpp  *_address   routine places against the game's addresses
            tests/unit/game/boot_test.cpp  0x80025D94  the state by the game's number
            tests/support/other_game.h     0x80000450  another game's entry
            """})
        self.assertEqual((status, lines), (0, []))
        # An entry allows only its file and its addresses; one without a reason, one that
        # allows nothing, and a line that is no entry are faults of the list.
        status, lines = self.run_check({**files, allow: """
            tests/unit/game/boot_test.cpp  game::main_segment::qzMain_address  the entry alone
            tests/unit/game/other_test.cpp  0x80025D94  another file
            tests/unit/game/boot_test.cpp  0x80025CF0
            tests/unit/game/boot_test.cpp
            """})
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "guest_address_allow_list.txt:4: tests/unit/game/boot_test.cpp 0x80025CF0 gives no reason",
            "guest_address_allow_list.txt:5: not `file address-or-pattern reason`: tests/unit/game/boot_test.cpp",
            "0x80000450 is named entry_address at tests/support/other_game.h:1; its owner names it "
            "game::main_segment::qzMain_address (game/main_segment/boot.h:2)",
            "0x80004C20 is written as a number at tests/unit/game/boot_test.cpp:2; its owner names it "
            "game::main_segment::qzBoot_address (game/main_segment/boot.h:2)",
            "0x80025D94 is written as a number at tests/unit/game/boot_test.cpp:3; its owner names it "
            "game::main_segment::game_globals::current_game_state (game/main_segment/game_globals.h:7)",
            "guest_address_allow_list.txt:3: tests/unit/game/other_test.cpp 0x80025D94 allows nothing: no owned "
            "address is written there as a number",
        ])

    def test_two_owners_naming_one_address(self):
        status, lines = self.run_check({
            "game/main_segment/scheduler_state.h": """
                namespace game::main_segment::scheduler {
                constexpr uint32_t frameDivider = 0x8001F7C0u;
                }
                """,
            "game/main_segment/attract.h": """
                namespace game::main_segment {
                inline constexpr uint32_t frame_divider = 0x8001F7C0u;
                }
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("0x8001F7C0 has 2 names:", lines[0])

    def test_one_owner_name_for_two_addresses(self):
        status, lines = self.run_check({
            "game/main_segment/controller_pak/pak_results.h": """
                namespace game::controller_pak::link_globals {
                inline constexpr uint32_t max_controllers = 0x80032231u;
                }
                """,
            "game/main_segment/controller_pak/pak_link.h": """
                namespace game::controller_pak::link_globals {
                inline constexpr uint32_t max_controllers = 0x80032232u;
                }
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "game::controller_pak::link_globals::max_controllers names 2 addresses: "
            "0x80032232 (game/main_segment/controller_pak/pak_link.h:3), 0x80032231 (game/main_segment/controller_pak/pak_results.h:3)"])

    def test_the_port_writes_no_owned_address_as_a_number(self):
        status, lines = self.run_check({
            "game/main_segment/module_directory.h": """
                namespace game::main_segment {
                constexpr uint32_t qzDoModuleRelocs_address = 0x80003790u;
                }
                """,
            "src/hooks/replacement_table.cpp": """
                // Comments may say 0x80003790.
                constexpr Replacement replacements[] = {
                    {0x80003790u, do_module_relocs_hook},
                };
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "0x80003790 is written as a number at src/hooks/replacement_table.cpp:4; its owner names it "
            "game::main_segment::qzDoModuleRelocs_address (game/main_segment/module_directory.h:3)"])

    def test_code_below_the_game_answers_only_to_the_runtimes_names(self):
        # The runtime's tests cannot see the game's names, so a game address there is
        # the test's own; the runtime's addresses count everywhere.
        status, lines = self.run_check({
            "game/main_segment/boot.h": """
                namespace game::main_segment {
                constexpr uint32_t qzEntryPoint_address = 0x80000400u;
                }
                """,
            "lib/Ulmar/libtrelic/include/trelic/pi.h": """
                namespace trelic {
                constexpr uint32_t cart_pi_handle_address = 0x80800000u;
                }
                """,
            "tests/unit/runtime/start_scenario.h": """
                constexpr uint32_t entry_address = 0x80000400u;
                constexpr uint32_t handle = 0x80800000u;
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("0x80800000 is named handle at tests/unit/runtime/start_scenario.h:3", lines[0])

    def test_a_definition_right_after_a_macro_line_is_read(self):
        # A routine table's macro call ends without a semicolon; the cell after it is
        # still the owner's, and its number in a test is found.
        status, lines = self.run_check({
            "game/main_segment/audio_library/voice_states.h": """
                namespace game::audio_library {
                KIT_FIXED_ROUTINES(voice_states_functions, VOICE_STATES_ROUTINES)

                inline constexpr uint32_t cent_ratio_up_address = 0x80021700u;
                }
                """,
            "tests/support/audio_world.h": "void f() { write_f32(0x80021700u, 1.0f); }\n",
        })
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "0x80021700 is written as a number at tests/support/audio_world.h:1; its owner names it "
            "game::audio_library::cent_ratio_up_address (game/main_segment/audio_library/voice_states.h:5)"])

    def test_the_renderer_sees_no_game_names(self):
        # The renderer's tests lie below the game (and its map): a game address there is
        # the test's own RAM; the runtime's cells still count.
        status, lines = self.run_check({
            "game/main_segment/game_globals.h": GAME_GLOBALS,
            "lib/Ulmar/libtrelic/include/trelic/pi.h": """
                namespace trelic {
                constexpr uint32_t cart_pi_handle_address = 0x80800000u;
                }
                """,
            "tests/unit/renderer/interpreter/rdram_access_test.cpp": """
                void f() { read(0x80025D94u); read(0x80800000u); }
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("0x80800000 is written as a number at tests/unit/renderer/interpreter/rdram_access_test.cpp:2",
                      lines[0])

    def test_locals_comments_and_strings(self):
        status, lines = self.run_check({
            "game/main_segment/game_globals.h": GAME_GLOBALS,
            "tests/unit/game/heap_test.cpp": """
                /* constexpr uint32_t old = 0x80025D76u; */
                const char* text = "constexpr uint32_t quoted = 0x80025D76u;";
                void count() {
                    constexpr int32_t wait_us = 1'000; // a digit separator, not a character
                    constexpr uint32_t heap_start = 0x80025D8Cu;
                }
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("0x80025D8C is named {}::heap_start at tests/unit/game/heap_test.cpp:6", lines[0])


if __name__ == "__main__":
    unittest.main()
