// The whole audio road: notes started through the voice API, alAudioFrame's command
// lists run as audio tasks by the runtime's RSP task runner with the port's
// microcode chooser, and the buffers handed to osAiSetNextBuffer collected as PCM.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game/main_segment/audio_library/physical_voices.h"
#include "game/main_segment/audio_library/resampler.h"
#include "game/main_segment/audio_library/envelope_mixer.h"
#include "missing_tool.h"
#include "audio_road_sox.h"
#include "audio_road_world.h"

namespace audio_road_test {
namespace {

namespace fs = std::filesystem;
namespace ag = audio_golden;
namespace ar = audio_road;
namespace al = game::audio_library;

constexpr int32_t frame_samples = 184;

/// The sine voice: pitch 0.75 is not 1.0, so every task starts mid-way between input samples.
constexpr float sine_pitch = 0.75f;
constexpr uint32_t sine_pitch_word = 0x6000; // 0.75 in 1/32768
constexpr uint8_t centre_pan = 64;

/// Renders `frames` frames of `samples` each, one task each, from a fresh synthesizer.
std::vector<ar::StereoFrame> render(int frames, int32_t samples) {
    test::EmulatedRam ram;
    ar::World world(ram);
    world.create_synthesizer(4);
    world.start_note(0, {ar::sine_wave, sine_pitch, 0x7FFF, centre_pan, 0, 5});
    for (int f = 0; f < frames; ++f) {
        EXPECT_TRUE(world.play_frame(samples).ran);
    }
    return ar::delivered_pcm();
}

int max_step(const std::vector<ar::StereoFrame>& pcm, size_t from, size_t to) {
    int step = 0;
    for (size_t k = from; k + 1 < to; ++k) {
        step = std::max({step, std::abs(pcm[k + 1].left - pcm[k].left), std::abs(pcm[k + 1].right - pcm[k].right)});
    }
    return step;
}

TEST(AudioRoad, MultiTaskSineThroughResampleAndEnvelopeMixHasNoSeamsAtTaskBoundaries) {
    constexpr int frames = 40;
    const std::vector<ar::StereoFrame> joined = render(frames, frame_samples);
    ASSERT_EQ(joined.size(), static_cast<size_t>(frames * frame_samples));

    // One task for the whole stretch: the library slices it differently (160-sample
    // sub-frames throughout) and the microcode never starts over, yet every sample agrees.
    const std::vector<ar::StereoFrame> reference = render(1, frames * frame_samples);
    ASSERT_EQ(reference.size(), joined.size());
    for (size_t k = 0; k < joined.size(); ++k) {
        ASSERT_EQ(joined[k].left, reference[k].left) << "sample " << k << " (frame " << k / frame_samples << ")";
        ASSERT_EQ(joined[k].right, reference[k].right) << "sample " << k;
    }

    // No step at a join is larger than the steps inside the frames. The sine's own
    // largest step is about A x 2 pi x pitch / period, A the louder side's level; the
    // interpolation table's 64 rows add a little.
    const int inside = max_step(joined, 0, frame_samples);
    int at_joins = 0;
    for (int f = 1; f < frames; ++f) {
        const size_t join = static_cast<size_t>(f * frame_samples);
        at_joins = std::max(at_joins, max_step(joined, join - 1, join + 1));
    }
    int inside_all = 0;
    for (int f = 0; f < frames; ++f) {
        inside_all = std::max(inside_all, max_step(joined, static_cast<size_t>(f * frame_samples),
                                                   static_cast<size_t>((f + 1) * frame_samples)));
    }
    EXPECT_GT(inside, 1000) << "the sine is sounding";
    EXPECT_LE(at_joins, inside_all);
    const double level = ar::sine_amplitude * ar::World::pan_gain(centre_pan - 1) / 32767.0;
    const double sine_step = level * 2 * std::numbers::pi * sine_pitch / ar::sine_period;
    EXPECT_LE(inside_all, sine_step * 1.2);

    // Against the analytic sine: after the resampler's latency the output follows
    // level x sin(2 pi x pitch x (k - latency) / period) to within the interpolation
    // table's 64 steps and the Q15 gains.
    const double left_level = ar::sine_amplitude * ar::World::pan_gain(centre_pan) / 32767.0;
    double best_latency = 0, best_error = 1e9;
    for (double latency = 0; latency <= 4; latency += 0.125) {
        double error = 0;
        for (size_t k = 16; k < 400; ++k) {
            const double want = left_level * std::sin(2 * std::numbers::pi * sine_pitch * (k - latency) / ar::sine_period);
            error = std::max(error, std::abs(joined[k].left - want));
        }
        if (error < best_error) {
            best_error = error;
            best_latency = latency;
        }
    }
    double worst = 0;
    for (size_t k = 16; k < joined.size(); ++k) {
        const double want = left_level * std::sin(2 * std::numbers::pi * sine_pitch * (k - best_latency) / ar::sine_period);
        worst = std::max(worst, std::abs(joined[k].left - want));
    }
    // A fraction off by 1/64 of a sample moves the sine by at most level x 2 pi x 0.75 / 50 / 64.
    EXPECT_LT(worst, left_level * 2 * std::numbers::pi * sine_pitch / ar::sine_period / 64 + 40)
        << "latency " << best_latency;
}

TEST(AudioRoad, ResamplerAndEnvelopeStatesCarryExactlyFromTaskToTask) {
    test::EmulatedRam ram;
    ar::World world(ram);
    world.create_synthesizer(4);
    world.start_note(0, {ar::sine_wave, sine_pitch, 0x7FFF, centre_pan, 0, 5});
    world.play_frame(frame_samples);
    const uint32_t pvoice = ram.read_u32(ag::client_voices + 0x08);
    ASSERT_NE(pvoice, 0u);
    const uint32_t resampler_state = ram.read_u32(pvoice + al::pvoice::resampler + al::resampler::state) | 0x80000000u;
    const uint32_t mixer_state = ram.read_u32(pvoice + al::pvoice::envmixer + al::env_mixer::state) | 0x80000000u;

    std::vector<uint8_t> settled_mixer;
    for (int f = 1; f <= 30; ++f) {
        world.play_frame(frame_samples);
        // The microcode's position advances 2 x pitch per output sample in 1/65536 of a sample.
        const uint32_t position = 2 * sine_pitch_word * static_cast<uint32_t>((f + 1) * frame_samples);
        EXPECT_EQ(ram.read_u16(resampler_state + 8), position & 0xFFFF) << "fraction after task " << f;
        // Its four history samples are the wave's four samples before the next position
        // (which counts from four samples ahead of the input: the history itself).
        const uint32_t integer = position >> 16;
        for (uint32_t i = 0; i < 4; ++i) {
            const int64_t n = static_cast<int64_t>(integer) + i - 4;
            EXPECT_EQ(static_cast<int16_t>(ram.read_u16(resampler_state + 2 * i)), ar::World::sine_sample(n))
                << "history " << i << " after task " << f;
        }
        // The volume ramps reached their targets in the first task and stay there.
        const std::vector<uint8_t> mixer = ram.read_bytes(mixer_state, 80);
        if (settled_mixer.empty()) {
            settled_mixer = mixer;
        }
        EXPECT_EQ(mixer, settled_mixer) << "envelope state after task " << f;
    }
}

// ---- the whole road checked by sox ----

TEST(AudioRoad, SoxHearsTheNotesFrequencyAndLevelInTheFinishedPcm) {
    if (!ar::sox_installed()) {
        SKIP_OR_FAIL_WITHOUT("sox is not installed (tools/install-deps.sh)");
    }
    const fs::path folder =
        fs::temp_directory_path() / ("audio_road_" + std::to_string(std::random_device{}()) + "_" + std::to_string(getpid()));
    fs::create_directories(folder);

    // Pan hard left at volume 0x5A00: the right channel stays silent.
    constexpr int16_t volume = 0x5A00;
    test::EmulatedRam ram;
    ar::World world(ram);
    world.create_synthesizer(4);
    world.start_note(0, {ar::sine_wave, sine_pitch, volume, 0, 0, 5});
    for (int f = 0; f < 120; ++f) { // 1 s
        ASSERT_TRUE(world.play_frame(frame_samples).ran);
    }
    const fs::path wav = folder / "road.wav";
    ar::write_wav(wav, ar::delivered_pcm(), ag::output_rate);

    // Frequency: output rate x pitch / samples per cycle of the wave.
    const double frequency = ag::output_rate * sine_pitch / ar::sine_period;
    // Level: the voice's volume squared (>> 15) times the pan gain, times the wave's amplitude.
    const double gain = (static_cast<double>(volume) * volume / 32768.0) / 32768.0 * ar::World::pan_gain(0) / 32767.0;
    const double peak = ar::sine_amplitude * gain / 32768.0;

    const std::string left = ar::sox_stat(wav, 1);
    EXPECT_NEAR(ar::sox_stat_value(left, "Rough\\s+frequency"), frequency, frequency * 0.02) << left;
    EXPECT_NEAR(ar::sox_stat_value(left, "Maximum amplitude"), peak, peak * 0.02) << left;
    EXPECT_NEAR(ar::sox_stat_value(left, "RMS\\s+amplitude"), peak / std::sqrt(2.0), peak * 0.02) << left;
    const std::string right = ar::sox_stat(wav, 2);
    EXPECT_LT(ar::sox_stat_value(right, "Maximum amplitude"), 0.001) << right;

    fs::remove_all(folder);
}

} // namespace
} // namespace audio_road_test
