// A moving sound out of the program: the synthetic image booted through the port's
// whole program, its stand-in game module setting one ear through the ears module and
// moving one looping positional emitter with Doppler past it from left to right
// through the emitters' exports, stop after stop. The sound runs through the audio
// manager's guest thread, the audio library's sound player and synthesizer, the audio
// microcode and the audio output (SDL's dummy driver), whose capture switch writes the
// samples to a file. In that capture each stop shows the emitters' pan law through the
// synthesizer's equal-power curve (the right channel's share of the level, within a
// third of a pan step), the attenuation between the near and far distances (each
// channel's level, which goes with the square of the volume, against one common
// scale, within 1%) and the Doppler ratio from the
// emitter's speed (the frequency against one common base, within 0.5%): the left
// channel's level falls and the right's rises, and the pitch is above the base while
// the sound comes and below it once it has passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <span>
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

namespace moving_sound_e2e_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using program_capture::output_rate;
using program_capture::peak_frequency;
using program_capture::trace_events;
constexpr double sound_speed = 330.0;
constexpr size_t window = 2048;
constexpr size_t step = 256;

struct Stereo {
    std::vector<double> left, right;
};

Stereo read_capture(const fs::path& capture) {
    std::ifstream in(capture, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto sample = [&](size_t i) {
        return static_cast<double>(
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    };
    // The bytes as the runtime delivered them: emulated RAM's 32-bit words in host
    // order, so each frame the game wrote as left, right reads right, left.
    Stereo pcm;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        pcm.right.push_back(sample(i));
        pcm.left.push_back(sample(i + 2));
    }
    return pcm;
}

/// What the emitters and the synthesizer make of a stop, in double precision: the pan,
/// the attenuated volume (0..1) and the Doppler ratio, for an ear at the origin whose
/// right is +x and a source at (x, depth, 0) moving along +x.
struct Expected {
    int pan;
    double volume;
    double pitch_ratio;
};

Expected reference(double x) {
    const double dx = -x, dy = -static_cast<double>(boot_e2e::moving_sound_depth);
    const double d2 = dx * dx + dy * dy;
    const double distance = std::sqrt(d2);
    const double near2 = boot_e2e::moving_sound_near * boot_e2e::moving_sound_near;
    const double far2 = boot_e2e::moving_sound_far * boot_e2e::moving_sound_far;
    const double volume = d2 <= near2 ? 1.0 : (far2 - d2) / (far2 - near2);
    const double toward = d2 < near2 ? d2 / near2 * (dx / distance) : dx / distance;
    const int pan = std::min(127, static_cast<int>(std::trunc((1.0 - toward) * 64.0)));
    // The sound's path to the ear at the speed of sound, against the source's velocity.
    const double wx = dx * sound_speed / distance, wy = dy * sound_speed / distance;
    const double relative = std::hypot(wx - boot_e2e::moving_sound_speed, wy);
    return {pan, volume, sound_speed / relative};
}

/// The equal-power curve the synthesizer pans with: cos(pan / 127 x pi / 2) left.
double left_gain(double pan) {
    return std::cos(pan / 127.0 * std::numbers::pi / 2);
}
double right_gain(double pan) {
    return std::cos((127.0 - pan) / 127.0 * std::numbers::pi / 2);
}

/// One steady window of the capture: both channels one wave at fixed gains.
struct Window {
    size_t first;
    double pan;  // from the right channel's share through the equal-power curve
    double left; // RMS
    double right;
};

std::vector<Window> steady_windows(const Stereo& pcm) {
    std::vector<Window> found;
    for (size_t first = 0; first + window <= pcm.left.size(); first += step) {
        double ll = 0, rr = 0, lr = 0;
        for (size_t n = first; n < first + window; ++n) {
            ll += pcm.left[n] * pcm.left[n];
            rr += pcm.right[n] * pcm.right[n];
            lr += pcm.left[n] * pcm.right[n];
        }
        const double rms = std::sqrt((ll + rr) / window);
        // The right channel is the left one scaled while the gains hold still.
        if (rms < 200.0 || lr * lr < 0.9999 * ll * rr) {
            continue;
        }
        const double pan = std::atan2(std::sqrt(rr), std::sqrt(ll)) * 254.0 / std::numbers::pi;
        found.push_back({first, pan, std::sqrt(ll / window), std::sqrt(rr / window)});
    }
    return found;
}

TEST(MovingSoundEndToEnd, AnEmitterPassingTheEarPansAcrossAndShiftsItsPitchThroughTheProgram) {
    if (!test::shared_xvfb().running()) {
        SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
    }
    test::TempFolder temp("moving-sound-e2e-");
    const fs::path folder = temp.path();
    const fs::path capture = folder / "moving.raw";
    boot_e2e::ProgramRun run{folder, test::shared_xvfb().display().c_str(), {}};
    run.scenario.simulated_controllers = 0x1;
    run.scenario.moving_sound = true;
    const test::ChildResult result =
        boot_e2e::run_program_in_child(run, test::ChildOptions().set("QEV_AUDIO_CAPTURE", capture.string()));
    EXPECT_TRUE(test::exited_with(result, 0)) << result.describe();
    const fs::path trace = folder / boot_e2e::trace_file_name;
    ASSERT_EQ(trace_events(trace, "moving_sound_started").size(), 1u) << result.describe();
    ASSERT_EQ(trace_events(trace, "moving_sound_finished").size(), 1u) << result.describe();

    const Stereo pcm = read_capture(capture);
    const std::vector<Window> windows = steady_windows(pcm);
    ASSERT_FALSE(windows.empty()) << "the capture holds " << pcm.left.size() << " frames and no steady sound";

    const std::span<const float> stops = boot_e2e::moving_sound_positions;
    std::vector<Expected> expected;
    for (const float x : stops) {
        expected.push_back(reference(x));
    }
    // Each steady window belongs to the stop whose pan it shows; the stops follow in order.
    std::vector<std::vector<Window>> heard(stops.size());
    size_t last_stop = 0;
    for (const Window& w : windows) {
        for (size_t k = 0; k < stops.size(); ++k) {
            if (std::abs(w.pan - expected[k].pan) < 0.34) {
                EXPECT_GE(k, last_stop) << "a window at sample " << w.first << " goes back to stop " << k;
                last_stop = k;
                heard[k].push_back(w);
            }
        }
    }

    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const synthetic_rom::music::Instrument instrument = synthetic_rom::music::bank_instruments().at(0);
    const double nominal = output_rate / instrument.period;
    std::vector<double> left_scale, right_scale, base;
    for (size_t k = 0; k < stops.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "stop at x = " << stops[k] << ", pan " << expected[k].pan);
        ASSERT_GE(heard[k].size(), 2u) << "the stop is heard steadily";
        const Window& w = heard[k][heard[k].size() / 2];
        // The synthesizer's level goes with the square of the voice's volume.
        const double level = expected[k].volume * expected[k].volume;
        // A stop's level is the median of its later half of windows: the first ones can
        // still carry the voice's start or the last stop's volume ramp, and a loaded machine
        // can leave the stop so few frames that those make half of them.
        std::vector<double> lefts, rights;
        for (size_t n = heard[k].size() / 2; n < heard[k].size(); ++n) {
            lefts.push_back(heard[k][n].left);
            rights.push_back(heard[k][n].right);
        }
        left_scale.push_back(median(lefts) / (level * left_gain(expected[k].pan)));
        right_scale.push_back(median(rights) / (level * right_gain(expected[k].pan)));
        std::vector<double> mono(window);
        for (size_t n = 0; n < window; ++n) {
            mono[n] = pcm.left[w.first + n] + pcm.right[w.first + n];
        }
        base.push_back(peak_frequency(mono, 0, window, nominal / 4, nominal * 4) / expected[k].pitch_ratio);
    }
    const double left_common = median(left_scale), right_common = median(right_scale), base_common = median(base);
    for (size_t k = 0; k < stops.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "stop at x = " << stops[k]);
        // The right channel's tiny share at the far left stops is kept out of the level check.
        if (expected[k].pan < 120) {
            EXPECT_NEAR(left_scale[k], left_common, 0.01 * left_common);
        }
        if (expected[k].pan > 7) {
            EXPECT_NEAR(right_scale[k], right_common, 0.01 * right_common);
        }
        EXPECT_NEAR(base[k], base_common, 0.005 * base_common);
        EXPECT_EQ(base[k] * expected[k].pitch_ratio > base_common, stops[k] < 0.0f)
            << "above the base while coming, below once past";
    }
    EXPECT_GT(heard.front().front().left, 10 * heard.front().front().right);
    EXPECT_GT(heard.back().back().right, 10 * heard.back().back().left);
}

} // namespace
} // namespace moving_sound_e2e_test
