// One audio frame of the synthesizer with many voices sounding: alAudioFrame runs the
// player and pulls every voice through loader, resampler and envelope mixer, the
// effect's delay line and the buses into a command list. A frame must be built in a
// small part of the time it lasts, so each benchmark reports its time per frame and
// "budget_fraction", that time divided by the frame's real-time length.
#include <benchmark/benchmark.h>

#include <string>

#include "audio_golden_frame_world.h"

namespace audio_frame_bench {
namespace {

namespace ag = audio_golden;

/// Output samples per frame: 184 x 4 at 22050 Hz, about 33.4 ms.
constexpr int32_t frame_samples = 184 * 4;
constexpr double frame_seconds = static_cast<double>(frame_samples) / ag::output_rate;

// Loop records so that voices keep sounding for as many frames as the benchmark runs.
constexpr uint32_t raw_loop = 0x80410100u;
constexpr uint32_t adpcm_loop = 0x80410120u;

void loop_waves(test::EmulatedRam& ram) {
    test::RecordWriter(ram, raw_loop).u32(0x00, 400).u32(0x04, 3600).u32(0x08, 0xFFFFFFFFu);
    test::RecordWriter(ram, adpcm_loop).u32(0x00, 160).u32(0x04, 4480).u32(0x08, 0xFFFFFFFFu);
    for (uint32_t i = 0; i < 32; i += 4) {
        ram.write_u32(adpcm_loop + 0x0C + i, 0);
    }
    ram.write_u32(ag::raw_wave + 0x0C, raw_loop);
    ram.write_u32(ag::adpcm_wave + 0x0C, adpcm_loop);
}

void audio_frame(benchmark::State& state, int voices) {
    test::EmulatedRam ram;
    ag::World world(ram);
    loop_waves(ram);
    world.create_synthesizer(voices, 1);
    for (int i = 0; i < voices; ++i) {
        // Every other voice ADPCM; pitches, pans and effect sends spread out.
        const bool adpcm = i % 2 == 1;
        world.start_voice(i, {adpcm ? ag::adpcm_wave : ag::raw_wave, 0.5f + 0.05f * static_cast<float>(i), 0x6000,
                              static_cast<uint8_t>((i * 13) % 128), static_cast<uint8_t>((i * 29) % 128), 5});
    }
    world.audio_frame(frame_samples); // applies the start updates
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.audio_frame(frame_samples));
    }
    state.counters["commands"] = static_cast<double>(ram.read_u32(ag::command_count));
    // Inverted iteration-invariant rate: seconds per frame / seconds the frame lasts.
    state.counters["budget_fraction"] =
        benchmark::Counter(frame_seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
    for (const int voices : {16, 32}) {
        const std::string name = "audio_frame:" + std::to_string(voices) + "_voices_effect";
        benchmark::RegisterBenchmark(name.c_str(), audio_frame, voices)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
} // namespace audio_frame_bench
