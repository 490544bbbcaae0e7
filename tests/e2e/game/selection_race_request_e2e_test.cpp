// The selection pages through the whole program up to the race: the synthetic image booted
// with the program's own modules under a private Xvfb, with the Vulkan validation layer on
// lavapipe and a scripted pad in port 0. From the new-save page A goes on to the Controller
// Pak menu, where A on SAVE makes the game's note and the intro sequence leads to the title
// page; A on "ONE PLAYER" goes to the mode page, A on "RACE" to the race set-up page and A on its item to
// the car selection page. There right steps the one player's car to the next choice, whose
// colour the preview car takes; B, with nobody confirmed, takes the page's way back, which the
// image leads to the track selection page; A on its track starts the run: the game requests
// the race state for one player in the car chosen, on the track shown. The run observes the
// run start and ends the program there, with what the request leaves for the race in its
// trace. Each page is checked in a screenshot before its press; no step waits a fixed time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_program.h"
#include "boot_e2e_trace.h"
#include "child_process.h"
#include "game/front_end/selection.h"
#include "json_file.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "selection_pages_shots.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace selection_race_request_e2e_test {
namespace {

namespace fs = std::filesystem;
using namespace boot_e2e::selection_pages;
using nlohmann::json;

using test::read_json;

TEST(SelectionRaceRequestEndToEnd, APadGoesFromTheTitlePageThroughTheCarAndTrackPagesAndTheGameRequestsThatRace) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("selection-race-request-e2e-");
    const fs::path folder = temp.path();
    const fs::path validation_log = folder / "validation.log";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.whole_program = true;
    run.selection_pad = true;

    // Each press is let go of on the page it opens (or, for right, once the car shows it)
    // before the next one, so that every page sees the release; the last press starts the
    // run, and the run start ends the program.
    const fs::path first_car = folder / "car.png";
    ScriptedRun script(
        folder,
        joined({steps_to_title(),
                steps_title_to_car(),
                {{"car_released", car_page, "Right"},
                 {"car_stepped", [&](const Shot& shot) { return car_page_in_another_colour(shot, first_car); }, ""},
                 {"car_stepped_released", car_page, "B"},
                 {"track", track_page, ""},
                 {"track_released", track_page, "A"}}}),
        false);
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, script.add_to(options));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    ASSERT_EQ(script.steps_done(), 15u) << "the last shot: " << script.last_differences() << "\n" << result.describe();

    // The pictures kept at each step, checked again with what each one shows.
    EXPECT_EQ(mode_page(Shot(script.kept("mode_released"))), "");
    for (const char* page : {"setup", "setup_released"}) {
        EXPECT_EQ(race_setup_page(Shot(script.kept(page))), "") << page;
    }
    for (const char* page : {"car", "car_released", "car_stepped", "car_stepped_released"}) {
        EXPECT_EQ(car_page(Shot(script.kept(page))), "") << page;
    }
    EXPECT_EQ(car_page_in_another_colour(Shot(script.kept("car_stepped_released")), first_car), "");
    for (const char* page : {"track", "track_released"}) {
        EXPECT_EQ(track_page(Shot(script.kept(page))), "") << page;
    }

    const json trace = read_json(folder / boot_e2e::trace_file_name);
    ASSERT_TRUE(trace.is_object()) << result.describe();
    EXPECT_EQ(boot_e2e::events_named(trace, "pad_step").size(), 15u);
    const std::vector<json> requested = boot_e2e::events_named(trace, "race_requested");
    ASSERT_EQ(requested.size(), 1u) << result.describe();
    const json& request = requested[0];
    EXPECT_EQ(request["requested_game_state"], game::front_end::selection::game_state::race);
    EXPECT_EQ(request["players"], 1);
    // The car page starts the one player on car 1 (its default in single play) and the step
    // right chooses car 2, in the variant the image's car variant table gives it (its default
    // variants, tools/synthetic_rom/modules/selection.s: 3 for car 1, 7 for car 2).
    EXPECT_EQ(request["player_entries"][0]["car"], 2) << request.dump();
    EXPECT_EQ(request["player_entries"][0]["variant"], 7) << request.dump();
    // In this run's fresh save the track page opens on entry 0 of the scene module's six
    // tracks, track 7 (tools/synthetic_rom/modules/scene.s); the race start leaves the page,
    // which makes the track shown current.
    constexpr int first_scene_track = 7;
    EXPECT_EQ(request["current_track"], first_scene_track) << request.dump();
    const std::vector<json> returned = boot_e2e::events_named(trace, "program_returned");
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0]["status"], 0);
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}

} // namespace
} // namespace selection_race_request_e2e_test
