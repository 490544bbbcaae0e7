// The attract run through the whole program: the synthetic image booted with the program's own
// modules under a private Xvfb, with the Vulkan validation layer on lavapipe and a scripted pad
// in port 0. The pad takes the new-save page on to the Controller Pak menu, saves the game's
// note there (the intro sequence that follows runs an attract run of its own on the way to the
// title page) and then lets go; left idle there, the title page starts the attract run after
// its idle time, at full black the run start requesting the attract state. With a fresh save
// the intro sequence is still on: that state is the attract intro's, whose module runs its
// frames and shows its own picture in place of the front end's. Once the front end has shown
// its intro sequence (the run clears the byte the main menu's front scene clears) it is the
// attract demo's: the computer's cars race the course by themselves behind the demo's camera
// until its time limit, and the game goes back to the title page. No step waits a fixed time:
// each waits for a shot of what it checks and for the files the run leaves as the game goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_attract_observers.h"
#include "boot_e2e_course.h"
#include "boot_e2e_program.h"
#include "boot_e2e_trace.h"
#include "child_process.h"
#include "json_file.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "quit_trigger.h"
#include "selection_pages_shots.h"
#include "synthetic_rom/track_files.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"
#include "walkthrough_battle_pages.h"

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

/// Empty unless a piece of the screen frame shows, even in part: the front end's pages and the
/// roll between them show it, an attract state's own picture does not.
std::string frame_piece_shown(const Shot& shot) {
    for (const Probe& probe : frame_probes()) {
        const bool frame_piece = std::string(probe.what).find("banner") == std::string::npos &&
                                 probe.colour.r + probe.colour.g + probe.colour.b > 0;
        if (frame_piece && Shot::tinted(shot.at(probe.x, probe.y), probe.colour)) {
            return std::string("\n  the screen frame's ") + probe.what + " shows";
        }
    }
    return "";
}

/// The attract state's own picture, not a page of the front end or the roll between them: no
/// piece of the screen frame shows, and most of the picture is not black.
std::string attract_picture(const Shot& shot) {
    if (const std::string shown = frame_piece_shown(shot); !shown.empty()) {
        return shown;
    }
    const std::vector<Rgb> samples = picture_samples(shot);
    const auto black = std::count_if(samples.begin(), samples.end(), [](Rgb c) { return Shot::near(c, {0, 0, 0}); });
    if (black * 2 > static_cast<long>(samples.size())) {
        return "\n  " + std::to_string(black) + " of " + std::to_string(samples.size()) + " samples are black";
    }
    return "";
}

/// The attract intro's own picture as its camera draws it: no screen frame, not mostly black,
/// the course's ground in its view and no guest heap's fill where nothing was drawn.
std::string intro_picture(const Shot& shot) {
    return attract_picture(shot) + intro_ground_differences(shot) + heap_fill_differences(shot, "the shot") +
           walkthrough_pages::shown_differences(shot, walkthrough_pages::attract_intro_page());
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

    // The intro's picture is waited for whole once the idle title's run has entered the
    // intro's state (its second entry, after the intro sequence's run on the way to the
    // title): the course drawn by the intro's camera, nothing of the title page's texts left
    // on it. Until the state's first frame is swapped in, a shot shows the guest heap's fill
    // alone, which is neither black nor framed: the heap's reset at the state change fills the
    // framebuffer the VI shows, and the graphics manager draws the first frame into the other.
    constexpr int attract_intro_state = 2;
    ScriptedRun script(
        folder,
        joined({steps_to_title(),
                {{"attract", intro_picture, "", {boot_e2e::state_entered_file(folder, attract_intro_state, 2)}}}}));
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, script.add_to(options));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    ASSERT_EQ(script.steps_done(), 5u) << "the last shot: " << script.last_differences() << "\n" << result.describe();
    EXPECT_EQ(intro_picture(Shot(script.kept("attract"))), "");
    EXPECT_EQ(walkthrough_pages::differences(script.kept("attract"), walkthrough_pages::attract_intro_page()), "");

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
    EXPECT_EQ(started[0]["intro_sequence"], 1) << started[0].dump();
    EXPECT_EQ(started[0]["requested_game_state"], attract_intro_state) << started[0].dump();
    // The attract intro's module ran (the observer notes its first frame once a program).
    const std::vector<json> intro = boot_e2e::events_named(trace, "attract_intro_running");
    ASSERT_GE(intro.size(), 1u) << trace.dump();
    EXPECT_EQ(intro[0]["frames"], 1) << intro[0].dump();
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
    // Every frame the game was told was done had been drawn: none of its lists was freed or
    // written over at the state changes while the renderer still had it to walk.
    EXPECT_EQ((result.out + result.err).find("walked out of RDRAM"), std::string::npos) << result.describe();
}

/// The demo's view, as the race's one-view layout (screen layout 1's first viewport) leaves it:
/// the game's viewports count rows from the bottom of the screen.
constexpr int view_top = screen_height - 236, view_bottom = screen_height - 123;
constexpr int view_left = 3, view_right = 317;

/// The attract demo's own picture: no piece of the screen frame shows, and the course's floor
/// (lit or in a car's shadow) shows around the leading car, whose body the demo's camera rides
/// just above and behind (looking down the course ahead of it, the horizon above the view's
/// top), and which with the cars it passes takes the rest. A camera left at the world's origin
/// (a demo with no leader) shows no floor there.
std::string demo_picture(const Shot& shot) {
    if (const std::string shown = frame_piece_shown(shot); !shown.empty()) {
        return shown;
    }
    const double share = floor_share(shot, view_top, view_bottom, view_left, view_right, 4);
    return share >= 0.2
               ? ""
               : "\n  only " + std::to_string(static_cast<int>(share * 100)) + "% of the view shows the course's floor";
}

/// Empty once the run has left `file`.
std::string left(const fs::path& file, const char* what) {
    return fs::exists(file) ? "" : std::string("\n  ") + what;
}


double distance(const json& a, const json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[1].get<double>() - b[1].get<double>());
}

TEST(AttractRunThroughProgramEndToEnd,
     AfterTheIntroSequenceTheIdleTitlePageStartsTheDemoRaceOnTheCourseUntilItsTimeLimit) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("attract-demo-through-program-e2e-");
    const fs::path folder = temp.path();
    const fs::path validation_log = folder / "validation.log";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.whole_program = true;
    run.selection_pad = true;
    run.intro_sequence_seen = true;

    // The two shots of the race are a second and ten seconds into the demo's clock, well
    // before its time limit; after the last step the run asks the program to quit.
    constexpr int first_second = 1, later_second = 10;
    constexpr int demo_state = 3, start_state = 14;
    ScriptedRun script(folder,
                       joined({steps_to_title(),
                               {{"demo",
                                 [&](const Shot& shot) {
                                     // The prompt blinks: the shot waits for its glyphs.
                                     return demo_picture(shot) +
                                            left(boot_e2e::demo_clock_file(folder, first_second),
                                                 "the clock is short of a second") +
                                            walkthrough_pages::shown_differences(shot,
                                                                                 walkthrough_pages::attract_demo_page());
                                 },
                                 ""},
                                {"demo_later",
                                 [&](const Shot& shot) {
                                     return demo_picture(shot) + left(boot_e2e::demo_clock_file(folder, later_second),
                                                                      "the clock is short of ten seconds");
                                 },
                                 ""},
                                {"title_again",
                                 [&](const Shot& shot) {
                                     return title_page(shot) +
                                            left(boot_e2e::demo_ended_file(folder), "the demo has not ended") +
                                            left(boot_e2e::state_entered_file(folder, start_state, 2),
                                                 "the start state was not entered again");
                                 },
                                 ""}}}));
    test::ChildOptions options;
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, script.add_to(options));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    ASSERT_EQ(script.steps_done(), 7u) << "the last shot: " << script.last_differences() << "\n" << result.describe();
    EXPECT_NE(result.err.find(test::quit_trigger_line), std::string::npos) << result.describe();

    const json trace = test::read_json(folder / boot_e2e::trace_file_name);
    ASSERT_TRUE(trace.is_object()) << result.describe();
    // The title page's first frame found the intro sequence on and cleared it; its idle time
    // then started the run, which asked for the attract demo's state.
    const std::vector<json> cleared = boot_e2e::events_named(trace, "intro_sequence_cleared");
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0]["was"], 1);
    EXPECT_EQ(boot_e2e::events_named(trace, "pad_step").size(), 7u);
    // The intro sequence after the pak menu's save runs an attract intro of its own on the way
    // to the title page; the title page's own run is the one after the pad's step there.
    std::vector<json> started;
    size_t steps = 0;
    for (const json& event : trace["events"]) {
        steps += event["event"] == "pad_step" ? 1 : 0;
        if (steps >= 4 && event["event"] == "run_start_requested") {
            started.push_back(event);
        }
    }
    ASSERT_GE(started.size(), 1u) << trace.dump();
    EXPECT_EQ(started[0]["intro_sequence"], 0) << started[0].dump();
    EXPECT_EQ(started[0]["requested_game_state"], demo_state) << started[0].dump();

    // The states in their order from the demo on: the demo on the first track of the attract
    // rotation (the image's course, the first of the track list), then the front end again.
    constexpr int course_track = 7;
    std::vector<std::pair<int, int>> states;
    for (const json& entered : boot_e2e::events_named(trace, "state_entered")) {
        states.emplace_back(entered["state"].get<int>(), entered["current_track"].get<int>());
    }
    const auto demo = std::find(states.begin(), states.end(), std::pair{demo_state, course_track});
    ASSERT_NE(demo, states.end()) << trace.dump();
    ASSERT_NE(demo, states.begin());
    EXPECT_EQ((demo - 1)->first, start_state);
    ASSERT_NE(demo + 1, states.end()) << trace.dump();
    EXPECT_EQ((demo + 1)->first, start_state);

    // The demo's clock: a noted frame for each second it passed, in its state and on the
    // course, with the image's time limit; the computer's seven cars raced, as the demo asks
    // on any track but the narrow one.
    std::vector<json> clock;
    for (const json& noted : boot_e2e::events_named(trace, "demo_clock")) {
        if (noted["entry"] == 1) {
            clock.push_back(noted);
        }
    }
    constexpr double time_limit = 37.25;
    ASSERT_GE(clock.size(), static_cast<size_t>(time_limit) + 1) << trace.dump();
    for (size_t k = 0; k < clock.size(); ++k) {
        const json& noted = clock[k];
        EXPECT_EQ(noted["seconds"], static_cast<int>(k)) << noted.dump();
        EXPECT_GE(noted["elapsed"].get<double>(), static_cast<double>(k)) << noted.dump();
        EXPECT_EQ(noted["current_game_state"], demo_state) << noted.dump();
        EXPECT_EQ(noted["current_track"], course_track) << noted.dump();
        EXPECT_EQ(noted["time_limit"].get<double>(), time_limit) << noted.dump();
        EXPECT_EQ(noted["drivers_loaded"], true) << noted.dump();
        EXPECT_EQ(noted["opponent_count"], 7) << noted.dump();
        EXPECT_EQ(noted["cars"].size(), 7u) << noted.dump();
        EXPECT_EQ(noted["next_game_state"], -1) << noted.dump();
        if (k > 0) {
            EXPECT_GT(noted["frames"].get<int>(), clock[k - 1]["frames"].get<int>()) << noted.dump();
        }
    }

    // Between the two shots every car has driven on along the course, keeping to it, and the
    // demo's camera has travelled with the leader.
    const json& first = clock[first_second];
    const json& later = clock[later_second];
    const double half_width = synthetic_rom::track::synthetic_course().width / 2.0;
    for (size_t car = 0; car < 7; ++car) {
        EXPECT_GT(distance(first["cars"][car], later["cars"][car]), 40.0) << first.dump() << "\n" << later.dump();
        for (const json* noted : {&first, &later}) {
            const json& at = (*noted)["cars"][car];
            EXPECT_LT(boot_e2e::off_centre_line(at[0].get<double>(), at[1].get<double>()), half_width) << at.dump();
        }
    }
    EXPECT_GT(distance(first["camera"]["at"], later["camera"]["at"]), 40.0) << first.dump() << "\n" << later.dump();
    for (const json* noted : {&first, &later}) {
        const json& camera = (*noted)["camera"];
        EXPECT_LT(distance(camera["at"], camera["target_at"]), 10.0) << camera.dump();
    }

    // The demo ended itself on the first frame its clock had passed the time limit, asking
    // for the start state, and nothing but that time limit ended it: the pad held nothing.
    const std::vector<json> ended = boot_e2e::events_named(trace, "demo_ended");
    ASSERT_GE(ended.size(), 1u) << trace.dump();
    EXPECT_EQ(ended[0]["entry"], 1);
    EXPECT_EQ(ended[0]["next_game_state"], start_state);
    const double before_frame = ended[0]["elapsed"].get<double>() - ended[0]["frame_time"].get<double>();
    EXPECT_GT(before_frame, time_limit) << ended[0].dump();
    EXPECT_LE(before_frame - ended[0]["frame_time"].get<double>(), time_limit) << ended[0].dump();

    // The demo's picture is not the title page's, and the title page comes back after it.
    EXPECT_NE(title_page(Shot(script.kept("demo"))), "");
    // The demo's prompt drawn with font 1's own glyphs where the demo's routine puts it, and
    // nothing of the title page's texts on the view.
    EXPECT_EQ(walkthrough_pages::differences(script.kept("demo"), walkthrough_pages::attract_demo_page()), "");
    EXPECT_EQ(heap_fill_differences(script.kept("demo")), "");
    EXPECT_EQ(title_page(Shot(script.kept("title_again"))), "");
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");
}

} // namespace
} // namespace attract_demo_through_program_e2e_test
