// A whole audio frame with 24 or 32 voices sounding: alAudioFrame builds the command list
// and the audio microcode runs it as the frame's RSP task. Both happen once per
// audio frame on the console's budget, so each benchmark reports its time per frame
// and "budget_fraction", that time divided by the frame's real-time length
// ("frame_budget_us").
#include <benchmark/benchmark.h>

#include <string>

#include "../../tests/e2e/game/audio_road_world.h"

namespace audio_road_bench {
namespace {

namespace ag = audio_golden;
namespace ar = audio_road;

/// Output samples per frame: 184 x 4 at 22050 Hz, about 33.4 ms.
constexpr int32_t frame_samples = 184 * 4;
constexpr double frame_seconds = static_cast<double>(frame_samples) / ag::output_rate;

// The bank's ADPCM wave looped, so that its voices keep sounding as well.
constexpr uint32_t adpcm_loop = 0x80410120u;

void loop_adpcm_wave(test::EmulatedRam& ram) {
    test::RecordWriter(ram, adpcm_loop).u32(0x00, 160).u32(0x04, 4480).u32(0x08, 0xFFFFFFFFu);
    for (uint32_t i = 0; i < 32; i += 4) {
        ram.write_u32(adpcm_loop + 0x0C + i, 0);
    }
    ram.write_u32(ag::adpcm_wave + 0x0C, adpcm_loop);
}

/// `voices` voices, every third one ADPCM, the rest the looped sine; pitches and
/// pans spread out; through the effect bus.
void start_voices(test::EmulatedRam& ram, ar::World& world, int voices) {
    loop_adpcm_wave(ram);
    world.create_synthesizer(voices, 1);
    for (int i = 0; i < voices; ++i) {
        const uint32_t wave = i % 3 == 2 ? ag::adpcm_wave : ar::sine_wave;
        world.start_note(i, {wave, 0.5f + 0.06f * static_cast<float>(i), 0x2000,
                             static_cast<uint8_t>((i * 13) % 128),
                             static_cast<uint8_t>((i * 29) % 128), 5});
    }
    world.play_frame(frame_samples); // applies the start updates
}

void report_budget(benchmark::State& state) {
    state.counters["frame_budget_us"] = frame_seconds * 1e6;
    // Inverted iteration-invariant rate: seconds per frame / seconds the frame lasts.
    state.counters["budget_fraction"] =
        benchmark::Counter(frame_seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// Command list and microcode together: what one audio frame costs.
void whole_frame(benchmark::State& state, int voices) {
    test::EmulatedRam ram;
    ar::World world(ram);
    start_voices(ram, world, voices);
    bool ran = true;
    for (auto _ : state) {
        const uint32_t list_bytes = world.synthesizer().audio_frame(frame_samples) - ag::command_list;
        ran &= world.run_audio_task(list_bytes);
    }
    if (!ran) {
        state.SkipWithError("the audio task failed");
    }
    state.counters["commands"] = static_cast<double>(ram.read_u32(ag::command_count));
    report_budget(state);
}

/// The microcode alone, on one frame's list (the voices' states carry on in RAM).
void microcode_only(benchmark::State& state, int voices) {
    test::EmulatedRam ram;
    ar::World world(ram);
    start_voices(ram, world, voices);
    const uint32_t list_bytes = world.synthesizer().audio_frame(frame_samples) - ag::command_list;
    bool ran = true;
    for (auto _ : state) {
        ran &= world.run_audio_task(list_bytes);
    }
    if (!ran) {
        state.SkipWithError("the audio task failed");
    }
    report_budget(state);
}

const bool registered = [] {
    for (const int voices : {24, 32}) {
        const std::string name = "audio_road:" + std::to_string(voices) + "_voices";
        benchmark::RegisterBenchmark((name + "_frame").c_str(), whole_frame, voices)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "_microcode").c_str(), microcode_only, voices)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
} // namespace audio_road_bench
