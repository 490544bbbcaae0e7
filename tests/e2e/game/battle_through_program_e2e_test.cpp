// A battle round through the whole program: the synthetic image booted with the program's own
// modules under a private Xvfb, with the Vulkan validation layer on lavapipe and a scripted pad
// in port 0, and an idle second pad in port 1 for the second player. The new-save page leads
// to the Controller Pak menu, whose SAVE makes the game's note before the intro sequence and
// the title page. From the title page A on "ONE PLAYER" opens the mode page; up takes its cursor round to "BATTLE", whose A opens the
// multiplayer page with two players; the image leads that page's way back on to the arena
// selection page. There down takes the page's menu from the arena grid to the battle's time
// limit, right sets it to one minute and A requests the battle state on the first arena; A is
// let go of at the request, as A held in the battle is the first car's throttle. The
// battle runs for the minute; the letters appear where the cars start, the first player takes
// them, and when the time is up the round ends with that player the winner and the result
// panel shown. The trace holds the request, the battle's first frame and the
// change to the result; each page is checked in a screenshot before its press, the pages
// from the multiplayer page on and the result panel also by their texts' glyphs, and the
// round in a shot of its own views.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_program.h"
#include "boot_e2e_trace.h"
#include "child_process.h"
#include "game/battle/battle.h"
#include "json_file.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "selection_pages_shots.h"
#include "synthetic_rom/car_model_files.h"
#include "synthetic_rom/terrain_files.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"
#include "walkthrough_battle_pages.h"
#include "walkthrough_pages.h"

namespace battle_through_program_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace boot_e2e::selection_pages;
using nlohmann::json;

/// The mode page with BATTLE under the cursor and RACE at rest: the locked item between them
/// takes no line, so BATTLE stands on the third.
std::string mode_page_on_battle(const Shot& shot) {
    return frame_differences(shot) +
           menu_differences(shot, {{mode_top, at_rest, 20}, {mode_top + 2 * row_step, highlighted, 20}},
                            {mode_top, mode_top + row_step});
}

/// The multiplayer page: the screen frame and banner, and the mode page gone.
std::string multiplayer_page(const Shot& shot) {
    return mode_page_on_battle(shot).empty() ? "\n  still the mode page" : frame_differences(shot);
}

/// The title page with a second pad in port 1: ONE PLAYER highlighted and the multi-pad items
/// at rest like the others.
std::string title_page_two_pads(const Shot& shot) {
    return frame_differences(shot) + menu_differences(shot,
                                                      {{title_top, highlighted, 60},
                                                       {title_top + row_step, at_rest, 60},
                                                       {title_top + 2 * row_step, at_rest, 60},
                                                       {title_top + 3 * row_step, at_rest, 40},
                                                       {title_top + 4 * row_step, at_rest, 40}},
                                                      {title_top + 5 * row_step});
}

/// The arena selection page: the screen frame without a banner, and the name of the arena under
/// the cursor, the grid's first one (top left), in the highlight's gold.
std::string arena_page(const Shot& shot) {
    std::string differences = frame_piece_differences(shot) +
                              probe_differences(shot, {{"no banner", 80, 25, rgb(assets::frame_long_edges.colour())}});
    if (const int found = shot.count(50, 78, 115, 100, highlighted); found < 10) {
        differences += "\n  the first arena's name has " + std::to_string(found) + " gold pixels";
    }
    return differences;
}

/// The battle's result panel with two players: the winner's labels in gold at the first
/// panel (x 72, 178 up from the bottom), the other player's in light blue at the second (62 up),
/// their glyphs' edges blending with the panel they stand on.
constexpr Rgb light_blue{30, 227, 255};
std::string result_panel(const Shot& shot) {
    std::string differences;
    if (const int found = shot.count_over(70, 80, 130, 100, highlighted, shot.at(72, 70)); found < 15) {
        differences += "\n  the first panel's labels have " + std::to_string(found) + " gold pixels";
    }
    if (const int found = shot.count_over(70, 196, 130, 216, light_blue, shot.at(72, 186)); found < 15) {
        differences += "\n  the second panel's labels have " + std::to_string(found) + " light blue pixels";
    }
    return differences;
}

namespace pages = walkthrough_pages;

/// Pixels, every other one each way, of the rows `top` to `bottom` that `matches`.
template <typename Matches>
int counted(const Shot& shot, int top, int bottom, Matches matches) {
    int count = 0;
    for (int y = top; y < bottom; y += 2) {
        for (int x = 0; x < screen_width; x += 2) {
            count += matches(shot.at(x, y)) ? 1 : 0;
        }
    }
    return count;
}

/// A car body's own colour: one of the image's bodies, lit by the car's light in full.
bool car_body(Rgb got) {
    namespace car_models = synthetic_rom::car_models;
    const auto near = [got](car_models::Colour c) { return Shot::near(got, {c.r, c.g, c.b}); };
    return near(car_models::plain_blue) || near(car_models::body_red) ||
           std::any_of(car_models::further_body_colours.begin(), car_models::further_body_colours.end(), near);
}

/// Each player's view (the two-player layout's halves, the top one the first player's) shows
/// the arena's floor and a car's body: the world drawn, not a view left with nothing in it.
std::string views_show_the_arena(const Shot& shot) {
    constexpr uint32_t c = synthetic_rom::terrain::floor_colour;
    constexpr Rgb floor{int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF)};
    constexpr int enough = 200; // of the 160 x 58 pixels counted in a view
    constexpr int half = screen_height / 2;
    std::string differences;
    for (const auto& [top, bottom, which] :
         {std::tuple{0, half - 4, "first"}, std::tuple{half + 4, screen_height, "second"}}) {
        const int floor_seen = counted(shot, top, bottom, [&](Rgb got) { return Shot::near(got, floor); });
        const int car_seen = counted(shot, top, bottom, car_body);
        if (floor_seen < enough) {
            differences += std::string("\n  the ") + which + " view shows " + std::to_string(floor_seen) +
                           " pixels of the arena's floor";
        }
        if (car_seen < enough) {
            differences +=
                std::string("\n  the ") + which + " view shows " + std::to_string(car_seen) + " pixels of a car's body";
        }
    }
    return differences;
}

/// The battle round: the game's own views, not the arena page nor the black between.
std::string battle_round(const Shot& shot) {
    return pages::own_picture_differences(shot) + views_show_the_arena(shot);
}

/// A step's check of a front-end page that also waits for the page's texts by the font's own
/// glyphs, and nothing of the page before: the title page's items change colour the frame the
/// second pad is noticed, so the first shot that passes the page's own check can still differ.
PageCheck showing(PageCheck check, pages::Page page) {
    return [check = std::move(check), page = std::move(page)](const Shot& shot) {
        return check(shot) + pages::shown_differences(shot, page);
    };
}

TEST(BattleThroughProgramEndToEnd, ARoundInTheChosenArenaEndsAtItsTimeLimitWithTheLetterHolderTheWinner) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("battle-through-program-e2e-");
    const fs::path folder = temp.path();
    const fs::path validation_log = folder / "validation.log";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.whole_program = true;
    run.selection_pad = true;
    run.second_pad = true;
    // The round's minute after the front end outlasts a page run's time limits on a loaded
    // machine: the run takes a race run's, which goes on past the game's request as this does.
    run.race_runs = true;

    Settled multiplayer(mode_page_on_battle);
    ScriptedRun script(folder, joined({{{"new_save", showing(new_save_page, pages::new_save_page()), "A"},
                                        {"pak_menu", showing(pak_menu_page, pages::pak_menu_page()), ""},
                                        {"pak_menu_released", pak_menu_page, "A"},
                                        {"title", showing(title_page_two_pads, pages::title_page_two_pads()), ""},
                                        {"title_released", title_page_two_pads, "A"},
                                        {"mode", showing(mode_page, pages::mode_page()), ""},
                                        {"mode_released", mode_page, "Up"},
                                        {"mode_battle", showing(mode_page_on_battle, pages::mode_page_on_battle()), ""},
                                        {"mode_battle_released", mode_page_on_battle, "A"},
                                        {"multiplayer", showing(std::ref(multiplayer), pages::multiplayer_page()), ""},
                                        {"multiplayer_released", multiplayer_page, "B"},
                                        {"arena", showing(arena_page, pages::arena_page()), ""},
                                        {"arena_released", arena_page, "Down"},
                                        {"time_limit", arena_page, ""},
                                        {"time_limit_released", arena_page, "Right"},
                                        {"time_limit_stepped", arena_page, ""},
                                        {"time_limit_stepped_released", arena_page, "A"},
                                        {"battle", {}, "", {boot_e2e::battle_requested_file(folder)}},
                                        {"battle_round", showing(battle_round, pages::battle_round_page()), ""},
                                        {"result", showing(result_panel, pages::battle_result_page()), ""}}}));
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, script.add_to(options));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    ASSERT_EQ(script.steps_done(), 20u) << "the last shot: " << script.last_differences() << "\n" << result.describe();
    EXPECT_EQ(result_panel(Shot(script.kept("result"))), "");
    // The front end's pages on the way: their texts drawn with the font's own glyphs where their
    // data puts them, and nothing of the page before.
    EXPECT_EQ(pages::differences(script.kept("new_save"), pages::new_save_page()) +
                  pages::differences(script.kept("pak_menu"), pages::pak_menu_page()) +
                  pages::differences(script.kept("title"), pages::title_page_two_pads()) +
                  pages::differences(script.kept("mode"), pages::mode_page()) +
                  pages::differences(script.kept("mode_battle"), pages::mode_page_on_battle()) +
                  pages::differences(script.kept("multiplayer"), pages::multiplayer_page()) +
                  pages::differences(script.kept("arena"), pages::arena_page()),
              "");
    // The round's views without the arena page's name, and the result panel's labels and
    // numbers where the battle module's data puts them.
    EXPECT_EQ(pages::differences(script.kept("battle_round"), pages::battle_round_page()) +
                  pages::differences(script.kept("result"), pages::battle_result_page()),
              "");
    // Each player's view is cleared to the arena's sky: no heap's fill where nothing draws.
    EXPECT_EQ(heap_fill_differences(script.kept("battle_round")) + heap_fill_differences(script.kept("result")), "");

    const json trace = test::read_json(folder / boot_e2e::trace_file_name);
    ASSERT_TRUE(trace.is_object()) << result.describe();
    // The arena page's right stepped the time limit from none to one minute; its A asked for
    // the battle state with the two players the multiplayer page set, on the first arena.
    const std::vector<json> requested = boot_e2e::events_named(trace, "battle_requested");
    ASSERT_EQ(requested.size(), 1u) << trace.dump();
    EXPECT_EQ(requested[0]["requested_game_state"], game::battle::battle::battle_game_state);
    EXPECT_EQ(requested[0]["players"], 2);
    EXPECT_EQ(requested[0]["current_track"], game::battle::battle::first_arena);
    EXPECT_EQ(requested[0]["time_limit"], 1);
    // The arena's placement file gave the battle its three letter points.
    const std::vector<json> running = boot_e2e::events_named(trace, "battle_running");
    ASSERT_EQ(running.size(), 1u) << trace.dump();
    EXPECT_EQ(running[0]["phase"], game::battle::battle::phase::running);
    EXPECT_EQ(running[0]["players"], 2);
    EXPECT_EQ(running[0]["letter_spawns"], 3);
    // The round ran its minute without a pause and ended by time: the first player, whose
    // pick-up check comes first where the letters appear, holds the most and wins; the win
    // statistics count it.
    EXPECT_TRUE(boot_e2e::events_named(trace, "battle_frozen").empty()) << trace.dump();
    const std::vector<json> phases = boot_e2e::events_named(trace, "battle_phase");
    ASSERT_GE(phases.size(), 1u) << trace.dump();
    const json& ended = phases[0];
    EXPECT_EQ(ended["phase"], game::battle::battle::phase::result) << ended.dump();
    EXPECT_EQ(ended["winner"], 0) << ended.dump();
    EXPECT_GT(ended["elapsed"].get<double>(), 60.0) << ended.dump();
    EXPECT_GT(ended["scores"][0].get<int>(), ended["scores"][1].get<int>()) << ended.dump();
    EXPECT_EQ(ended["battle_wins"], json::array({1, 0})) << ended.dump();
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}

} // namespace
} // namespace battle_through_program_e2e_test
