// The attract intro's demos through the whole program, as a player on a fresh save sees it
// after the Controller Pak menu: the synthetic image booted with the program's own modules
// under a private Xvfb, with the Vulkan validation layer on lavapipe and a scripted pad in
// port 0. The pad takes the new-save page on to the Controller Pak menu, saves the game's note
// and lets go; the intro sequence that follows starts an attract run, which enters the attract
// intro's state on the run's own track, 27, then once more for each of its later demos on the
// tracks its table names. Every demo must show the course's ground in the shots taken while it
// runs, not the bare clear colour, and not the ground in one frame and something else in the
// next. No step waits a fixed time: each waits for the files the run leaves and for a shot.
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
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace intro_demo_through_program_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace boot_e2e::selection_pages;
using nlohmann::json;

TEST(IntroDemoThroughProgramEndToEnd, TheAttractRunsIntroShowsTheCoursesGroundInEveryShotOfEachDemo) {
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
    // menu (the pad lets go of the menu's A at once, which would skip the intro), then once
    // for each later demo; after the last the game goes back to its start state.
    constexpr int intro_state = 2;
    constexpr int start_state = 14;
    constexpr int demos = 6;
    // The run's own track, then the later demos' from the intro's track table.
    const std::vector<int> demo_tracks = {27, 3, 11, 5, 14, 2};
    // The start state's entries before the intro, counted at the intro's first shot: the
    // next one ends the last demo.
    int start_entries = -1;
    const auto entered = [&](int state, int entry) {
        std::error_code ignored;
        return fs::exists(boot_e2e::state_entered_file(folder, state, entry), ignored);
    };
    const auto demo_over = [&](int demo) {
        if (demo + 1 < demos) {
            return entered(intro_state, demo + 2);
        }
        return entered(start_state, start_entries + 1);
    };

    // Each demo's first shot waits for the ground to show; every later shot of it is held to
    // it, so a frame that loses the ground between two that show it is the fault looked for. A
    // shot once the demo has ended may be of the next one and is not judged.
    constexpr int first_demo_shots = 5, later_demo_shots = 2;
    std::vector<bool> ground_seen(demos, false);
    std::string lost;
    const auto demo_shot = [&](int demo, int k) {
        return [&, demo, k](const Shot& shot) {
            if (start_entries < 0) {
                start_entries = 0;
                while (entered(start_state, start_entries + 1)) {
                    ++start_entries;
                }
            }
            if (demo_over(demo)) {
                return std::string();
            }
            const std::string differences = intro_ground_differences(shot);
            if (k == 0) {
                ground_seen[static_cast<size_t>(demo)] = differences.empty();
                return differences;
            }
            if (!differences.empty() && ground_seen[static_cast<size_t>(demo)]) {
                lost += "\n demo " + std::to_string(demo) + ", shot " + std::to_string(k) + ":" + differences;
            }
            return std::string();
        };
    };
    std::vector<Step> steps = {{"new_save", new_save_page, "A"},
                               {"pak_menu", pak_menu_page, ""},
                               {"pak_menu_released", pak_menu_page, "A"},
                               {"pak_menu_let_go", nullptr, ""}};
    for (int demo = 0; demo < demos; ++demo) {
        const fs::path demo_entered = boot_e2e::state_entered_file(folder, intro_state, demo + 1);
        for (int k = 0; k < (demo == 0 ? first_demo_shots : later_demo_shots); ++k) {
            steps.push_back({k == 0 ? "intro_demo" : "intro_demo_later", demo_shot(demo, k), "", {demo_entered}});
        }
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
    for (int demo = 0; demo < demos; ++demo) {
        EXPECT_TRUE(ground_seen[static_cast<size_t>(demo)])
            << "demo " << demo << " (track " << demo_tracks[static_cast<size_t>(demo)]
            << ") ended before a shot of it showed the course's floor";
    }

    // The shots were of the intro's demos on their tracks.
    const json trace = test::read_json(folder / boot_e2e::trace_file_name);
    ASSERT_TRUE(trace.is_object()) << result.describe();
    std::vector<int> intro_tracks;
    for (const json& entry : boot_e2e::events_named(trace, "state_entered")) {
        if (entry["state"] == intro_state) {
            intro_tracks.push_back(entry["current_track"].get<int>());
        }
    }
    EXPECT_EQ(intro_tracks, demo_tracks) << trace.dump();
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
    EXPECT_EQ((result.out + result.err).find("walked out of RDRAM"), std::string::npos) << result.describe();
}

} // namespace
} // namespace intro_demo_through_program_e2e_test
