// Engine sound out of the program: the synthetic image booted through the port's whole
// program, its stand-in game module taking the sound stack and the car audio and driving one
// scripted car through its gears (the car motion step is not part of this program yet: a
// stand-in of the records the car audio reads carries the engine speed). The car's high
// engine voice runs through the sound manager, the emitters, the audio manager's guest thread,
// the audio library's sound player and synthesizer, the audio microcode and the audio output
// (SDL's dummy driver), whose capture switch writes the samples to a file. Each engine speed
// reaches the emitter as the pitch the car audio maps it to (linear between the car's two
// pitches, held at them outside 0..8000) and the capture holds the sound; the capture's
// tone, over the bank sound's own frequency at pitch 1, is to follow that pitch within 2%.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "boot_e2e_program.h"
#include "child_process.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "program_capture.h"
#include "synthetic_rom/music_asset_builder.h"
#include "temp_folder.h"

namespace engine_sound_e2e_test {
namespace {

namespace fs = std::filesystem;
using program_capture::output_rate;
using program_capture::peak_frequency;
using program_capture::trace_events;
constexpr size_t window = 2048;
constexpr size_t step = 512;

/// Both channels summed, frame by frame (the capture's 32-bit words hold right, left).
std::vector<double> read_mono(const fs::path& capture) {
    std::ifstream in(capture, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto sample = [&](size_t i) {
        return static_cast<double>(
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    };
    std::vector<double> mono;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        mono.push_back(sample(i) + sample(i + 2));
    }
    return mono;
}

/// The pitch the car audio gives the high voice at engine speed s.
double mapped_pitch(float s) {
    const float lo = boot_e2e::engine_sound_pitch_min, hi = boot_e2e::engine_sound_pitch_max;
    return std::clamp(lo + (hi - lo) * (s / 8000.0f), lo, hi);
}

/// One run of the program with the scenario: its trace and its capture.
struct ProgramRunResult {
    test::TempFolder temp{"engine-sound-e2e-"};
    fs::path trace;
    std::vector<double> mono;
};

void run_program(ProgramRunResult& r) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    const fs::path folder = r.temp.path();
    const fs::path capture = folder / "engine.raw";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.simulated_controllers = 0x1;
    run.scenario.engine_sound = true;
    const test::ChildResult result =
        boot_e2e::run_program_in_child(run, test::ChildOptions().set("QEV_AUDIO_CAPTURE", capture.string()));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    r.trace = folder / boot_e2e::trace_file_name;
    const auto started = trace_events(r.trace, "engine_sound_started");
    ASSERT_EQ(started.size(), 1u) << result.describe();
    EXPECT_NE(started[0]["high_voice"].get<int>(), 255) << "the car has its high voice";
    EXPECT_EQ(started[0]["low_voice"].get<int>(), 255) << "two players: no low voice";
    ASSERT_EQ(trace_events(r.trace, "engine_sound_finished").size(), 1u) << result.describe();
    r.mono = read_mono(capture);
}

TEST(EngineSoundEndToEnd, EachEngineSpeedReachesTheVoiceAsItsMappedPitchAndIsHeard) {
    ProgramRunResult r;
    run_program(r);
    if (testing::Test::HasFatalFailure() || testing::Test::IsSkipped()) {
        return;
    }
    const auto steps = trace_events(r.trace, "engine_sound_step");
    ASSERT_EQ(steps.size(), std::size(boot_e2e::engine_sound_speeds));
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "engine speed " << boot_e2e::engine_sound_speeds[k]);
        EXPECT_FLOAT_EQ(steps[k]["final_pitch"].template get<float>(), static_cast<float>(mapped_pitch(boot_e2e::engine_sound_speeds[k])));
        EXPECT_GT(steps[k]["final_volume"].template get<int>(), 0);
    }
    double energy = 0;
    for (const double v : r.mono) {
        energy += v * v;
    }
    ASSERT_FALSE(r.mono.empty());
    EXPECT_GT(std::sqrt(energy / static_cast<double>(r.mono.size())), 200.0) << "the engine is heard";
}

// The tone heard over the run: one steady pitch per engine speed, within 2% of the pitch
// the speed maps to. Audio frames lost on the way (a task the microcode abandons, say)
// show as silences and jumps of phase that break the steady runs.
TEST(EngineSoundEndToEnd, AnEngineThroughItsGearsSoundsAtThePitchItsSpeedMapsTo) {
    ProgramRunResult r;
    run_program(r);
    if (testing::Test::HasFatalFailure() || testing::Test::IsSkipped()) {
        return;
    }
    const std::vector<double>& mono = r.mono;
    const double nominal = output_rate / synthetic_rom::music::bank_instruments().at(boot_e2e::engine_sound_id).period;
    std::vector<double> expected;
    for (const float s : boot_e2e::engine_sound_speeds) {
        expected.push_back(mapped_pitch(s));
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    // The tone holds still while a speed is held and jumps by more than 4% at each change:
    // runs of windows whose pitch stays within 1% of the run's first are the speeds heard, in
    // order; the short runs over a change are left out.
    std::vector<double> plateaus;
    std::vector<double> run_pitches;
    const auto close_run = [&] {
        if (run_pitches.size() >= 3) {
            // The later half: the first windows can still carry the last speed's tone.
            plateaus.push_back(median({run_pitches.begin() + static_cast<long>(run_pitches.size() / 2), run_pitches.end()}));
        }
        run_pitches.clear();
    };
    for (size_t first = 0; first + window <= mono.size(); first += step) {
        double energy = 0;
        for (size_t n = first; n < first + window; ++n) {
            energy += mono[n] * mono[n];
        }
        if (std::sqrt(energy / window) < 200.0) {
            close_run();
            continue;
        }
        const double pitch = peak_frequency(mono, first, window, nominal * 0.4, nominal * 2.2) / nominal;
        if (!run_pitches.empty() && std::abs(pitch / run_pitches.front() - 1.0) > 0.01) {
            close_run();
        }
        run_pitches.push_back(pitch);
    }
    close_run();
    std::string heard;
    for (const double p : plateaus) {
        heard += " " + std::to_string(p);
    }
    ASSERT_EQ(plateaus.size(), expected.size()) << "one steady tone per engine speed:" << heard;
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "engine speed " << boot_e2e::engine_sound_speeds[k]);
        EXPECT_NEAR(plateaus[k], expected[k], 0.02 * expected[k]);
    }
}

} // namespace
} // namespace engine_sound_e2e_test
