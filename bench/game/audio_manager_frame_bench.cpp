// One audio frame of the game's audio manager (AMGR from the synthetic image) with 24
// voices sounding, the whole road: a retrace message to the manager's frame queue wakes
// its guest thread, which hands the previous buffer to the output (osAiSetNextBuffer),
// sizes the frame, has the audio library build the command list (its sample reads
// served from the cartridge through the manager's DMA cache) and sends the audio task
// to the scheduler's command queue; the benchmark, playing the scheduler, runs the task
// through the runtime's RSP path with the port's microcode chooser and posts the reply
// the thread waits for. The baseline is the frame's work without the manager's road:
// the manager's DMA cache aged, then the audio library's frame and the microcode called
// directly on the manager's synthesizer; the subject's share over it is the thread's
// wake-ups, messages, task and output hand-over.
// Both report their time per frame and "budget_fraction", that time divided by the
// frame's real-time length (368 samples at 22050 Hz, one NTSC retrace).
//
// The manager's thread is a process-wide guest thread, so each run is a scenario in a
// child process on a guest game thread that times its frames and prints the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio_world.h"
#include "game/main_segment/engine_parameters.h"
#include "qev/audio/task_dispatch.h"
#include "trelic/rsp.h"

namespace audio_manager_frame_bench {
namespace {

using namespace engine_test::audio_world;
namespace al = game::audio_library;

constexpr int voice_count = 24;
/// Each voice plays its own wave, so the cache holds two buffers a voice, as a game
/// playing 24 different sounds would set in its parameter block.
constexpr uint16_t dma_buffer_count = 2 * voice_count;
constexpr int warm_up_frames = 8;
constexpr int timed_frames = 120;
/// What the output still holds when a frame is sized: the manager's target, so that
/// every frame is the nominal one.
constexpr uint32_t queued_at_target = 272;
constexpr int32_t nominal_samples = 368;
constexpr double rate_hz = 22050.0;
constexpr double frame_seconds = nominal_samples / rate_hz;

// A raw 16-bit sine in the cartridge, looped from sample 400 to 3600 for ever.
constexpr int32_t wave_samples = 4000;
constexpr int32_t wave_period = 50;
constexpr uint32_t loop_start = 400;
constexpr uint32_t loop_end = 3600;

constexpr uint32_t voice_bytes = 28;        // ALVoice
constexpr uint32_t voice_config_bytes = 8;  // ALVoiceConfig
constexpr uint32_t os_task_offset = 0x10;   // the OSTask within the scheduler's task record

// The synthesizer builds frames only for a client: a player standing in for the music
// and sound players, whose handler queues nothing and asks to run again in 33 ms.
constexpr uint32_t player_handler_address = 0x807FFF40u; // a free code address, beside the game thread's
constexpr int32_t player_interval_us = 33333;

void player_handler(uint8_t*, trelic_context* ctx) {
    game::kit::return_signed(ctx, player_interval_us);
}

enum class Road { manager, library_only };

class ManagerFrameWorld : public AudioWorld {
public:
    void TestBody() override {}

    /// Runs `road` in this (child) process and prints the mean microseconds of a frame,
    /// or "failed <why>".
    void run(Road road) {
        SetUp();
        setenv("QEV_AUDIO_BUFFER", "0", 1);
        pallix::set_audio_callbacks({output_samples, output_frames_remaining, output_rate});
        trelic::set_rsp_microcode_callback(qev::get_rsp_microcode);
        scenario_body() = [this, road] { scenario(road); };
        trelic::overlays::add_loaded_function(game_thread_entry_address, game_thread_entry);
        trelic::overlays::add_loaded_function(player_handler_address, player_handler);
        test::select_scenario_game("audio-manager-frame-bench", "Audio manager frame benchmark");
        pallix::set_is_game_thread();
        pallix::create_thread(rdram(), thread_record_, 1, game_thread_entry_address, 0, stack_top_,
                              game_thread_priority);
        pallix::start_thread(rdram(), thread_record_);
        while (!scenario_done()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::fflush(stdout);
        _exit(0);
    }

private:
    void scenario(Road road) {
        neighbours().commands_to_write = -1; // the real synthesizer
        neighbours().frames_remaining = queued_at_target;
        const uint32_t block = alloc(0x20);
        ram.fill(block, 0x20, 0);
        ram.write_u16(block + amgr::params::voices, voice_count);
        ram.write_u16(block + amgr::params::dma_buffer_count, dma_buffer_count);
        ram.write_u32(ms::engine_parameter_word(amgr::params::key), block);
        manager_ = acquire(game::kit::four_cc("AMGR"));
        if (manager_ == 0) {
            std::printf("failed the manager did not load\n");
            return;
        }
        start_voices();
        std::vector<double> times;
        for (int frame = 0; frame < warm_up_frames + timed_frames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            const bool ran = road == Road::manager ? manager_frame() : library_frame();
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            if (!ran) {
                std::printf("failed frame %d sent no audio task or the task failed\n", frame);
                return;
            }
            if (frame >= warm_up_frames) {
                times.push_back(took.count());
            }
        }
        const Neighbours& n = neighbours();
        if (n.frames.empty() || n.frames.back().samples != nominal_samples) {
            std::printf("failed the frames are not the nominal length\n");
            return;
        }
        if (road == Road::manager && n.queued_buffers.size() + 1 < static_cast<size_t>(warm_up_frames + timed_frames)) {
            std::printf("failed the buffers did not reach the output\n");
            return;
        }
        if (!sounding(road)) {
            std::printf("failed the last frame's samples are silent\n");
            return;
        }
        double sum = 0;
        for (const double t : times) {
            sum += t;
        }
        std::printf("%f %u\n", sum / static_cast<double>(times.size()),
                    ram.read_u32(manager_cell(amgr::state::dma_requests)));
    }

    /// A sine in the cartridge for each voice, its wave table and loop in RAM, the client player, and 24
    /// voices started on the manager's synthesizer: pitches, pans and effect sends spread out.
    void start_voices() {
        std::vector<uint8_t> samples(2 * wave_samples);
        for (int32_t i = 0; i < wave_samples; ++i) {
            const auto s = static_cast<int16_t>(
                std::lround(20000.0 * std::sin(2 * std::numbers::pi * i / wave_period)));
            samples[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
            samples[2 * i + 1] = static_cast<uint8_t>(s & 0xFF);
        }
        std::vector<uint32_t> waves;
        for (int i = 0; i < voice_count; ++i) {
            const uint32_t wave = alloc(0x20);
            const uint32_t loop = alloc(0x10);
            test::RecordWriter(ram, loop).u32(0x00, loop_start).u32(0x04, loop_end).u32(0x08, 0xFFFFFFFFu);
            test::RecordWriter(ram, wave)
                .u32(0x00, place_in_rom(samples))
                .u32(0x04, 2 * wave_samples)
                .u8(0x08, 1) // raw 16-bit
                .u32(0x0C, loop)
                .u32(0x10, 0);
            waves.push_back(wave);
        }
        const uint32_t driver = manager_cell(amgr::state::driver);
        const uint32_t player = alloc(0x14);
        test::RecordWriter(ram, player).u32(0x00, 0).u32(0x04, player).u32(0x08, player_handler_address).u32(0x0C, 0).u32(0x10, 0);
        caller().word(driver).word(player).call(al::alSynAddPlayer_address);
        const uint32_t config = alloc(voice_config_bytes);
        voices_ = alloc(voice_bytes * voice_count);
        for (int i = 0; i < voice_count; ++i) {
            const uint32_t voice = voices_ + voice_bytes * static_cast<uint32_t>(i);
            test::RecordWriter(ram, config).u16(0, 5).u16(2, 0).u8(4, 0);
            caller().word(driver).word(voice).word(config).call(al::alSynAllocVoice_address);
            const float pitch = 0.5f + 0.05f * static_cast<float>(i);
            uint32_t pitch_bits;
            std::memcpy(&pitch_bits, &pitch, sizeof(pitch_bits));
            caller()
                .word(driver)
                .word(voice)
                .word(waves[static_cast<size_t>(i)])
                .word(pitch_bits)
                .signed_word(0x6000)
                .word(static_cast<uint32_t>((i * 13) % 128))
                .word(static_cast<uint32_t>((i * 29) % 128))
                .word(0)
                .call(al::alSynStartVoiceParams_address);
        }
    }

    /// One retrace through the manager's thread, with the scheduler's part played here.
    bool manager_frame() {
        caller()
            .word(manager_cell(amgr::state::frame_queue))
            .word(message_record(amgr::message::retrace))
            .signed_word(pallix::OS_MESG_BLOCK)
            .call(osSendMesg_trelic);
        const bool got = caller()
                             .word(neighbours().command_queue)
                             .word(received_)
                             .signed_word(pallix::OS_MESG_NOBLOCK)
                             .call(osRecvMesg_trelic)
                             .v0 == 0;
        if (!got) {
            return false;
        }
        const uint32_t task = ram.read_u32(received_);
        const bool ran = run_task(task + os_task_offset);
        const uint32_t info = task - amgr::info::task;
        caller()
            .word(ram.read_u32(info + amgr::task::reply_queue))
            .word(ram.read_u32(info + amgr::task::reply_message))
            .signed_word(pallix::OS_MESG_BLOCK)
            .call(osSendMesg_trelic);
        return ran;
    }

    /// The library's frame and the microcode on the manager's synthesizer and buffers, its
    /// DMA cache aged each frame as the manager's frame does, without the rest of the road.
    bool library_frame() {
        if (library_task_ == 0) {
            library_task_ = alloc(0x40);
            library_count_ = alloc(4);
        }
        const uint32_t info = ram.read_u32(manager_cell(amgr::state::output_records));
        const uint32_t list = ram.read_u32(manager_cell(amgr::state::command_lists));
        const uint32_t output = ram.read_u32(info + amgr::info::samples) & 0x1FFFFFFFu;
        caller().call(manager_cell(amgr::qzAudioMgrClearDma_offset));
        const uint32_t end = caller()
                                 .word(list)
                                 .word(library_count_)
                                 .word(output)
                                 .signed_word(nominal_samples)
                                 .call(al::alAudioFrame_address)
                                 .v0;
        ram.fill(library_task_, 0x40, 0);
        test::RecordWriter(ram, library_task_)
            .u32(0x00, amgr::task::audio_type)
            .u32(0x18, amgr::task::microcode_data_address & 0x1FFFFFFFu)
            .u32(0x1C, amgr::task::microcode_data_bytes)
            .u32(0x30, list & 0x1FFFFFFFu)
            .u32(0x34, (end - list) & ~7u);
        return run_task(library_task_);
    }

    /// Whether the buffer of the last frame holds sound.
    bool sounding(Road road) {
        const uint32_t counter = ram.read_u32(manager_cell(amgr::state::frame_counter));
        const uint32_t record = road == Road::manager ? (counter + 2) % 3 : 0;
        const uint32_t info = ram.read_u32(manager_cell(amgr::state::output_records + 4 * record));
        const uint32_t samples = ram.read_u32(info + amgr::info::samples);
        int loudest = 0;
        for (int32_t k = 0; k < 2 * nominal_samples; ++k) {
            loudest = std::max(loudest, std::abs(static_cast<int>(static_cast<int16_t>(
                                            ram.read_u16(samples + 2 * static_cast<uint32_t>(k))))));
        }
        return loudest > 1000;
    }

    bool run_task(uint32_t os_task) {
        return trelic::run_rsp_microcode(rdram(), reinterpret_cast<const OSTask*>(rdram() + (os_task & 0x1FFFFFFFu)));
    }

    uint32_t voices_ = 0;
    uint32_t library_task_ = 0;
    uint32_t library_count_ = 0;
};

void measure(benchmark::State& state, Road road) {
    double frame_us = 0;
    double sum_us = 0;
    unsigned dma_requests = 0;
    for (auto _ : state) {
        const test::ChildResult child = test::run_in_child([road] { ManagerFrameWorld().run(road); },
                                                           test::ChildOptions().time_limit(std::chrono::seconds(120)));
        std::istringstream out(child.out);
        if (!child.exited_with(0) || !(out >> frame_us >> dma_requests)) {
            state.SkipWithError(("the scenario failed: " + child.describe() + child.out).c_str());
            return;
        }
        state.SetIterationTime(frame_us / 1e6);
        sum_us += frame_us;
    }
    const double mean_us = sum_us / static_cast<double>(state.iterations());
    state.counters["voices"] = voice_count;
    state.counters["frame_us"] = mean_us;
    state.counters["frame_budget_us"] = frame_seconds * 1e6;
    state.counters["budget_fraction"] = mean_us / 1e6 / frame_seconds;
    state.counters["dma_requests"] = dma_requests; // the last frame's cartridge reads
}

const bool registered = [] {
    benchmark::RegisterBenchmark("audio_manager_frame:baseline", measure, Road::library_only)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("audio_manager_frame:24_voices_whole_road", measure, Road::manager)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
} // namespace audio_manager_frame_bench
