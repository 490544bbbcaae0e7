// The attract run through the whole program: the synthetic image booted with the program's own
// modules under a private Xvfb, with the Vulkan validation layer on lavapipe and a scripted pad
// in port 0. The pad takes the new-save page on to the Controller Pak menu, saves the game's
// note there (the intro sequence that follows runs an attract run of its own on the way to the
// title page) and then lets go; left idle there, the title page starts the attract run after
// its idle time: at full black the run start
// requests the attract state (the attract intro's, as a fresh save has the intro sequence on),
// whose module runs its frames and shows its own picture in place of the front end's. No step
// waits a fixed time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_program.h"
#include "boot_e2e_trace.h"
#include "child_process.h"
#include "json_file.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "selection_pages_shots.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace attract_demo_through_program_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace boot_e2e::selection_pages;
using nlohmann::json;

/// The picture sampled every fourth pixel, down to the line where the attract run's prompt may stand.
std::vector<Rgb> picture_samples(const Shot& shot) {
    std::vector<Rgb> samples;
    for (int y = 0; y < screen_height - 40; y += 4) {
        for (int x = 0; x < screen_width; x += 4) {
            samples.push_back(shot.at(x, y));
        }
    }
    return samples;
}

/// The attract state's own picture, not a page of the front end or the roll between them: no
/// piece of the screen frame shows even in part, and most of the picture is not black.
std::string attract_picture(const Shot& shot) {
    for (const Probe& probe : frame_probes()) {
        const bool frame_piece = std::string(probe.what).find("banner") == std::string::npos &&
                                 probe.colour.r + probe.colour.g + probe.colour.b > 0;
        if (!frame_piece) {
            continue;
        }
        if (Shot::tinted(shot.at(probe.x, probe.y), probe.colour)) {
            return std::string("\n  the screen frame's ") + probe.what + " shows";
        }
    }
    const std::vector<Rgb> samples = picture_samples(shot);
    const auto black = std::count_if(samples.begin(), samples.end(), [](Rgb c) { return Shot::near(c, {0, 0, 0}); });
    if (black * 2 > static_cast<long>(samples.size())) {
        return "\n  " + std::to_string(black) + " of " + std::to_string(samples.size()) + " samples are black";
    }
    return "";
}

TEST(AttractRunThroughProgramEndToEnd, TheTitlePageLeftIdleStartsTheAttractRunAndItsStateRuns) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("attract-run-through-program-e2e-");
    const fs::path folder = temp.path();
    const fs::path validation_log = folder / "validation.log";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.whole_program = true;
    run.selection_pad = true;

    ScriptedRun script(folder, {{"new_save", new_save_page, "A"},
                                {"pak_menu", pak_menu_page, ""},
                                {"pak_menu_released", pak_menu_page, "A"},
                                {"title", title_page, ""},
                                {"attract", attract_picture, ""}});
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, script.add_to(options));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    ASSERT_EQ(script.steps_done(), 5u) << "the last shot: " << script.last_differences() << "\n" << result.describe();
    EXPECT_EQ(attract_picture(Shot(script.kept("attract"))), "");

    const json trace = test::read_json(folder / boot_e2e::trace_file_name);
    ASSERT_TRUE(trace.is_object()) << result.describe();
    // Nothing but the presses up to the pak menu's SAVE and their releases came from the pad
    // before the run started.
    EXPECT_EQ(boot_e2e::events_named(trace, "pad_step").size(), 5u);
    // The intro sequence's own run starts before the title shows; the title page's is the one
    // after the pad's step on the title page.
    std::vector<json> started;
    size_t steps = 0;
    for (const json& event : trace["events"]) {
        steps += event["event"] == "pad_step" ? 1 : 0;
        if (steps == 4 && event["event"] == "run_start_requested") {
            started.push_back(event);
        }
    }
    ASSERT_EQ(started.size(), 1u) << trace.dump();
    constexpr int attract_intro_state = 2;
    EXPECT_EQ(started[0]["intro_sequence"], 1) << started[0].dump();
    EXPECT_EQ(started[0]["requested_game_state"], attract_intro_state) << started[0].dump();
    // The attract intro's module ran (the observer notes its first frame once a program).
    const std::vector<json> intro = boot_e2e::events_named(trace, "attract_intro_running");
    ASSERT_GE(intro.size(), 1u) << trace.dump();
    EXPECT_EQ(intro[0]["frames"], 1) << intro[0].dump();
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}

} // namespace
} // namespace attract_demo_through_program_e2e_test
