// The attract intro's first demo through the whole program, as a player on a fresh save sees it
// after the Controller Pak menu: the synthetic image booted with the program's own modules
// under a private Xvfb, with the Vulkan validation layer on lavapipe and a scripted pad in
// port 0. The pad takes the new-save page on to the Controller Pak menu, saves the game's note
// and lets go; the intro sequence that follows starts an attract run, which enters the attract
// intro's state on the run's own track, 27. The demo must show the course's ground in every
// shot taken while it runs, not the bare clear colour, and not the ground in one frame and
// something else in the next. No step waits a fixed time: each waits for the files the run
// leaves and for a shot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_attract_observers.h"
#include "boot_e2e_program.h"
#include "boot_e2e_trace.h"
#include "child_process.h"
#include "json_file.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "selection_pages_shots.h"
#include "synthetic_rom/terrain_files.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace intro_demo_through_program_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace boot_e2e::selection_pages;
using nlohmann::json;

/// The intro's view, as its screen layout (6, an inset view boxed by borders) places it: the
/// game's viewports count rows from the bottom of the screen.
constexpr int view_top = screen_height - 209, view_bottom = screen_height - 31;
constexpr int view_left = 41, view_right = 279;

/// The share of the view's samples that show the course's floor (lit, in fog or in a car's
/// shadow).
double floor_share(const Shot& shot) {
    constexpr uint32_t c = synthetic_rom::terrain::floor_colour;
    constexpr Rgb floor{int(c >> 24), int((c >> 16) & 0xFF), int((c >> 8) & 0xFF)};
    int samples = 0, seen = 0;
    for (int y = view_top + 2; y < view_bottom - 2; y += 4) {
        for (int x = view_left + 2; x < view_right - 2; x += 4) {
            ++samples;
            seen += Shot::tinted(shot.at(x, y), floor) ? 1 : 0;
        }
    }
    return static_cast<double>(seen) / samples;
}

/// The demo's picture: the course's ground fills a good part of the view below its horizon.
constexpr double least_floor_share = 0.25;
std::string ground_shown(const Shot& shot) {
    const double share = floor_share(shot);
    return share >= least_floor_share ? ""
                                      : "\n  only " + std::to_string(static_cast<int>(share * 100)) +
                                            "% of the view shows the course's floor";
}

TEST(IntroDemoThroughProgramEndToEnd, TheAttractRunsIntroShowsTheCoursesGroundInEveryShotItRuns) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("intro-demo-through-program-e2e-");
    const fs::path folder = temp.path();
    const fs::path validation_log = folder / "validation.log";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.whole_program = true;
    run.selection_pad = true;

    // The intro's state is entered first by the intro sequence's attract run after the pak
    // menu: the pad lets go of the menu's A at once, which would skip the intro.
    constexpr int intro_state = 2;
    const fs::path first_intro = boot_e2e::state_entered_file(folder, intro_state, 1);
    // Every shot the intro steps see once the ground has first shown is held to it: a frame
    // that loses the ground between two that show it is the fault looked for.
    constexpr int intro_shots = 5;
    int shots_seen = 0;
    std::string lost;
    // A shot once the intro has gone on to its next demo, on another track, is not of the
    // first demo's: the run then says so rather than judge it.
    const fs::path next_demo = boot_e2e::state_entered_file(folder, intro_state, 2);
    bool past_first_demo = false;
    const auto intro_shot = [&](const Shot& shot) {
        if (std::error_code ignored; fs::exists(next_demo, ignored)) {
            past_first_demo = true;
            return std::string();
        }
        const std::string differences = ground_shown(shot);
        if (shots_seen > 0 && !differences.empty()) {
            lost += "\n shot " + std::to_string(shots_seen) + ":" + differences;
        }
        shots_seen += differences.empty() || shots_seen > 0 ? 1 : 0;
        return differences;
    };
    std::vector<Step> steps = {{"new_save", new_save_page, "A"},
                               {"pak_menu", pak_menu_page, ""},
                               {"pak_menu_released", pak_menu_page, "A"},
                               {"pak_menu_let_go", nullptr, ""}};
    for (int k = 0; k < intro_shots; ++k) {
        steps.push_back({k == 0 ? "intro_demo" : "intro_demo_later", intro_shot, "", {first_intro}});
    }
    ScriptedRun script(folder, steps);
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, script.add_to(options));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    ASSERT_EQ(script.steps_done(), steps.size())
        << "the last shot: " << script.last_differences() << "\n"
        << result.describe();
    EXPECT_EQ(lost, "");
    EXPECT_FALSE(past_first_demo) << "the first demo ended before " << intro_shots
                                  << " shots of it showed the course's floor";

    // The shots were of the intro on the run's track, its demo still running.
    const json trace = test::read_json(folder / boot_e2e::trace_file_name);
    ASSERT_TRUE(trace.is_object()) << result.describe();
    constexpr int attract_run_track = 27;
    std::vector<json> intro_entries;
    for (const json& entered : boot_e2e::events_named(trace, "state_entered")) {
        if (entered["state"] == intro_state) {
            intro_entries.push_back(entered);
        }
    }
    ASSERT_GE(intro_entries.size(), 1u) << trace.dump();
    EXPECT_EQ(intro_entries[0]["current_track"], attract_run_track) << intro_entries[0].dump();
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
    EXPECT_EQ((result.out + result.err).find("walked out of RDRAM"), std::string::npos) << result.describe();
}

} // namespace
} // namespace intro_demo_through_program_e2e_test
