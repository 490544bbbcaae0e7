// The whole program heard: the synthetic image booted with the program's own modules, as the
// race through the program runs it (a private Xvfb, the Vulkan validation layer on lavapipe,
// a scripted pad in port 0), with the audio output's capture on. The front end starts its
// scene's song as it comes up; the pad takes the new save page on to the Controller Pak menu,
// where the run counts two seconds of what the audio manager hands the output. Over that stretch of the
// capture the level is well above silence and the strongest frequency is the note the song
// holds, at its instrument's frequency for its key.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_program.h"
#include "boot_e2e_trace.h"
#include "child_process.h"
#include "json_file.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "program_capture.h"
#include "selection_pages_shots.h"
#include "synthetic_rom/music_asset_builder.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace program_heard_e2e_test {
namespace {

namespace fs = std::filesystem;
namespace music = synthetic_rom::music;
using namespace boot_e2e::selection_pages;
using nlohmann::json;

using program_capture::heard_level;
using program_capture::spectrum_window;

TEST(ProgramHeardEndToEnd, TheFrontEndSoundsTheNoteOfItsSong) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("program-heard-e2e-");
    const fs::path folder = temp.path();
    const fs::path capture = folder / "program.raw";
    const fs::path validation_log = folder / "validation.log";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.whole_program = true;
    run.selection_pad = true;
    run.listen = true;

    const auto heard = [&] {
        std::error_code ignored;
        return fs::exists(boot_e2e::heard_file(folder), ignored) ? "" : "\n  two seconds not heard yet";
    };
    ScriptedRun script(folder, {{"new_save", new_save_page, "A"},
                                {"pak_menu",
                                 [&](const Shot& shot) {
                                     const std::string differences = pak_menu_page(shot);
                                     if (differences.empty()) {
                                         std::ofstream{boot_e2e::listen_file(folder)};
                                     }
                                     return differences;
                                 },
                                 ""},
                                {"heard", [&](const Shot& shot) { return pak_menu_page(shot) + heard(); }, ""}});
    test::ChildOptions options;
    options.set("QEV_AUDIO_CAPTURE", capture.string());
    for (const auto& [name, value] : test::vulkan_validation_environment(validation_log)) {
        options.set(name, value);
    }
    const test::ChildResult result = boot_e2e::run_program_in_child(run, script.add_to(options));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    ASSERT_EQ(script.steps_done(), 3u) << "the last shot: " << script.last_differences() << "\n" << result.describe();
    EXPECT_EQ(test::read_vulkan_validation_log(validation_log), "");

    const json trace = test::read_json(folder / boot_e2e::trace_file_name);
    ASSERT_TRUE(trace.is_object()) << result.describe();
    // The song playing while the pak menu was listened to.
    const std::optional<size_t> heard_song = boot_e2e::song_heard(trace);
    ASSERT_TRUE(heard_song.has_value()) << "the front end chose a song and started it";
    std::string why;
    const std::optional<program_capture::CountedStretch> stretch = program_capture::counted_stretch(trace, capture, why);
    ASSERT_TRUE(stretch.has_value()) << why;
    const auto& [first, samples, audio_frame, mono] = *stretch;
    const double level = program_capture::level(mono, first, samples);
    EXPECT_GT(level, heard_level) << "the pak menu's stretch is silent";

    const size_t index = *heard_song;
    ASSERT_LT(index, music::songs().size()) << "the image holds the song the front end chose";
    const music::Song song = music::songs()[index];
    ASSERT_EQ(song.notes.size(), 1u) << "a scene's song holds one note";
    const double expected = program_capture::scene_song_frequency(song);
    const double measured =
        program_capture::peak_frequency(mono, first + (samples - spectrum_window) / 2, spectrum_window,
                                        program_capture::lowest_tone, program_capture::highest_tone);
    EXPECT_NEAR(measured, expected, 0.01 * expected) << "song " << index << ", level " << level;
    testing::Test::RecordProperty("front_end_level", static_cast<int>(std::lround(level)));
    testing::Test::RecordProperty("front_end_frequency_centi_hz", static_cast<int>(std::lround(100 * measured)));
}

} // namespace
} // namespace program_heard_e2e_test
