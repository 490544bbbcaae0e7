// Music out of the program: the synthetic image booted through the port's whole
// program, its stand-in game module starting the audio manager and the music module
// and playing the image's song 0 through the music exports. The song runs through the
// manager's guest thread, the audio library, the audio microcode on the runtime's RSP
// task path and the audio output (SDL's dummy driver), whose capture switch writes the
// samples to a file. In that capture each note of the song sounds at its pitch (the
// peak of a Hann-windowed spectrum, within 1%) and starts where the sequence puts it
// against the first note (within one audio frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "boot_e2e_program.h"
#include "child_process.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "program_capture.h"
#include "synthetic_rom/music_asset_builder.h"
#include "temp_folder.h"

namespace music_e2e_test {
namespace {

namespace fs = std::filesystem;
namespace music = synthetic_rom::music;
using nlohmann::json;

using program_capture::output_rate;
using program_capture::peak_frequency;
using program_capture::trace_events;
constexpr double frame_samples = 368.0; // its nominal frame at 60 retraces a second

std::vector<double> left_channel(const fs::path& capture) {
    std::ifstream in(capture, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> left;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const auto lo = static_cast<uint8_t>(bytes[i]);
        const auto hi = static_cast<uint8_t>(bytes[i + 1]);
        left.push_back(static_cast<int16_t>(lo | hi << 8));
    }
    return left;
}

/// Where the level first rises above `threshold` after at least `quiet` samples below it.
std::vector<size_t> onsets(const std::vector<double>& pcm, double threshold, size_t quiet) {
    std::vector<size_t> found;
    size_t below = quiet;
    for (size_t i = 0; i < pcm.size(); ++i) {
        if (std::abs(pcm[i]) > threshold) {
            if (below >= quiet) {
                found.push_back(i);
            }
            below = 0;
        } else {
            ++below;
        }
    }
    return found;
}

TEST(MusicEndToEnd, TheImagesSongPlaysThroughTheProgramAtItsPitchesAndTimes) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("music-e2e-");
    const fs::path folder = temp.path();
    const fs::path capture = folder / "music.raw";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.simulated_controllers = 0x1;
    run.scenario.music = true;
    const test::ChildResult result =
        boot_e2e::run_program_in_child(run, test::ChildOptions().set("QEV_AUDIO_CAPTURE", capture.string()));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    const fs::path trace = folder / boot_e2e::trace_file_name;
    ASSERT_EQ(trace_events(trace, "music_started").size(), 1u) << result.describe();
    ASSERT_EQ(trace_events(trace, "music_playing").size(), 1u) << result.describe();
    const std::vector<json> finished = trace_events(trace, "music_finished");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0]["player_state"], 0) << "the song came to its end and the player stopped";

    const std::vector<double> pcm = left_channel(capture);
    ASSERT_FALSE(pcm.empty()) << "the capture holds no samples";
    const music::Song song = music::songs().at(0);
    const std::vector<music::Instrument> instruments = music::bank_instruments();
    const double us_per_tick = static_cast<double>(song.tempo_us) / song.division;
    // Notes start from silence: the level passes a quarter of the loudest sample after a
    // quiet stretch shorter than the song's gaps and longer than a wave's period.
    const double loudest = *std::max_element(pcm.begin(), pcm.end(), [](double a, double b) {
        return std::abs(a) < std::abs(b);
    });
    ASSERT_GT(std::abs(loudest), 1000.0) << "the capture holds " << pcm.size() << " samples and no music";
    const std::vector<size_t> starts = onsets(pcm, std::abs(loudest) / 4, 400);
    ASSERT_EQ(starts.size(), song.notes.size()) << "one onset per note";

    for (size_t k = 0; k < song.notes.size(); ++k) {
        const music::Note& note = song.notes[k];
        SCOPED_TRACE(testing::Message() << "note " << k << " key " << int{note.key});
        const double expected_offset =
            static_cast<double>(note.start_tick - song.notes[0].start_tick) * us_per_tick * output_rate / 1e6;
        EXPECT_NEAR(static_cast<double>(starts[k] - starts[0]), expected_offset, frame_samples);

        const music::Instrument& in = instruments.at(note.program);
        const double pitch = output_rate / in.period * std::exp2((note.key - in.key_base) / 12.0);
        const size_t length = static_cast<size_t>(note.ticks * us_per_tick * output_rate / 1e6);
        // The middle of the note, past the attack.
        const size_t window = length / 2;
        const double measured = peak_frequency(pcm, starts[k] + length / 4, window, pitch * 0.8, pitch * 1.2);
        EXPECT_NEAR(measured, pitch, pitch * 0.01);
    }
}

} // namespace
} // namespace music_e2e_test
