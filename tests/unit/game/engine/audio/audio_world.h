#pragma once
// A world for the audio manager and the music module: the engine world with AMGR and
// MIDI from the synthetic image (with their unusual constants), the image's music bank
// and song table as assets, and the neighbours the manager's thread talks to standing
// in at their guest addresses: the scheduler (osScAddClient notes the client, and
// osScGetCmdQ hands out a queue the test reads the audio tasks from), profiling, the
// performance log and timer 106 (on the host's steady clock). alAudioFrame stands in
// too: it writes as many commands as the test asks, or runs the real synthesizer on the
// audio library's data of the synthetic image.
//
// The manager runs guest thread 3, so every scenario runs in a child process (the
// runtime's threads are process-wide) on a guest game thread of priority 10, which
// plays the scheduler in lock step: a message sent to the frame queue is handled at
// once by the higher-priority manager thread, up to its wait for the task's reply.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "engine_world.h"
#include "child_process.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/music_player.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/event_log.h"
#include "game/main_segment/profiling.h"
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "pallix/audio.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "pallix/threads.h"
#include "scenario_game.h"
#include "synthetic_rom/audio_library_data.h"
#include "synthetic_rom/music_asset_builder.h"
#include "trelic/overlays.h"
#include "trelic/runtime_start.h"

namespace engine_test::audio_world {

namespace amgr = game::engine::audio_manager;
namespace midi = game::engine::music_player;
namespace ms = game::main_segment;

/// What the stand-ins saw, and what they answer.
struct Neighbours {
    std::vector<uint32_t> perf_events;       // qzPerfLogEvent's values
    std::vector<uint32_t> profiling_pauses;  // qzProfPauseAll's arguments
    std::vector<std::array<uint32_t, 3>> added_clients; // scheduler, client, queue
    uint32_t command_queue = 0;              // what osScGetCmdQ answers
    int32_t commands_to_write = 2;           // by the stand-in alAudioFrame; -1: the real one
    struct Frame {
        uint32_t list;
        uint32_t output;
        int32_t samples;
    };
    std::vector<Frame> frames;
    uint32_t frames_remaining = 0;           // the output's queue, in stereo frames
    std::vector<std::pair<uint32_t, uint32_t>> queued_buffers; // osAiSetNextBuffer: bytes, first word
    std::vector<uint32_t> rates;             // set on the output
    std::chrono::steady_clock::time_point timer_106_start = std::chrono::steady_clock::now();
    int timer_106_resets = 0;
};
inline Neighbours& neighbours() {
    static Neighbours n;
    return n;
}

inline void add_client(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    neighbours().added_clients.push_back({args.word(0), args.word(1), args.word(2)});
}
inline void get_command_queue(uint8_t*, trelic_context* ctx) {
    game::kit::return_unsigned(ctx, neighbours().command_queue);
}
inline void pause_profiling(uint8_t* rdram, trelic_context* ctx) {
    neighbours().profiling_pauses.push_back(game::kit::Arguments(rdram, ctx).word(0));
}
inline void log_event(uint8_t* rdram, trelic_context* ctx) {
    neighbours().perf_events.push_back(game::kit::Arguments(rdram, ctx).word(1));
}
inline void timer_reset(uint8_t* rdram, trelic_context* ctx) {
    if (game::kit::Arguments(rdram, ctx).signed_word(0) == midi::stop_timer) {
        neighbours().timer_106_start = std::chrono::steady_clock::now();
        ++neighbours().timer_106_resets;
    }
}
inline void timer_elapsed(uint8_t* rdram, trelic_context* ctx) {
    const bool ours = game::kit::Arguments(rdram, ctx).signed_word(0) == midi::stop_timer;
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - neighbours().timer_106_start;
    game::kit::return_double(ctx, ours ? since.count() : 0.0);
}
inline void audio_frame(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    Neighbours& n = neighbours();
    n.frames.push_back({args.word(0), args.word(2), args.signed_word(3)});
    if (n.commands_to_write < 0) {
        alAudioFrame(rdram, ctx);
        return;
    }
    for (int32_t k = 0; k < n.commands_to_write; ++k) {
        game::kit::guest_word(rdram, args.word(0) + 8 * static_cast<uint32_t>(k)) = 0x0A000000u + k;
        game::kit::guest_word(rdram, args.word(0) + 8 * static_cast<uint32_t>(k) + 4) = 0;
    }
    game::kit::guest_word(rdram, args.word(1)) = static_cast<uint32_t>(n.commands_to_write);
    game::kit::return_unsigned(ctx, args.word(0) + 8 * static_cast<uint32_t>(n.commands_to_write));
}

inline void output_samples(const int16_t* samples, size_t count) {
    neighbours().queued_buffers.push_back(
        {static_cast<uint32_t>(count * 2), count >= 2 ? static_cast<uint32_t>(static_cast<uint16_t>(samples[1])) : 0});
}
inline uint32_t output_frames_remaining() {
    return neighbours().frames_remaining;
}
inline void output_rate(uint32_t rate) {
    neighbours().rates.push_back(rate);
}

/// The guest game thread's body; it runs the scenario once and signals the host.
inline std::function<void()>& scenario_body() {
    static std::function<void()> body;
    return body;
}
inline std::atomic<bool>& scenario_done() {
    static std::atomic<bool> done{false};
    return done;
}
inline void game_thread_entry(uint8_t*, trelic_context*) {
    scenario_body()();
    scenario_done() = true;
    // Keeps the processor until the child ends: no guest thread runs after the scenario.
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

/// A free guest address for the game thread's entry, outside every module and the heap's use here.
constexpr uint32_t game_thread_entry_address = 0x807FFF00u;
constexpr int32_t game_thread_priority = 10;
constexpr uint32_t game_thread_stack_bytes = 0x8000;

class AudioWorld : public EngineWorld {
protected:
    explicit AudioWorld(std::set<uint32_t> spied = {}) : EngineWorld(std::move(spied)) {
        namespace al = game::audio_library;
        main_segment_stand_ins_ = {{ms::osScAddClient_address, add_client, true},
                                   {ms::osScGetCmdQ_address, get_command_queue, true},
                                   {ms::qzProfPauseAll_address, pause_profiling, true},
                                   {ms::qzPerfLogEvent_address, log_event, true},
                                   {ms::qzTimerReset_address, timer_reset, true},
                                   {ms::qzTimerElapsed_address, timer_elapsed, true},
                                   {al::alAudioFrame_address, audio_frame, true}};
    }

    std::vector<module_test::AssetFiles> asset_types() const override {
        namespace music = synthetic_rom::music;
        return {{music::bank_asset_type, {music::bank_file()}}, {music::song_asset_type, {music::song_table_file()}}};
    }

    void SetUp() override {
        neighbours() = Neighbours{};
        EngineWorld::SetUp();
        ram.write_u32(trelic::boot_tv_type_address, 1);
        for (const synthetic_rom::init_data::InitialisedBytes& item : synthetic_rom::init_data::audio_library_data()) {
            ram.write_bytes(item.guest_address, item.bytes);
        }
        scheduler_ = alloc(0x40);
        ram.write_u32(ms::scheduler::record_pointer, scheduler_);
        const uint32_t commands = alloc(0x18 + 4 * 16);
        pallix::create_message_queue(rdram(), commands, commands + 0x18, 16);
        neighbours().command_queue = commands;
        thread_record_ = alloc(0x1B0);
        stack_top_ = alloc(game_thread_stack_bytes) + game_thread_stack_bytes - 16;
        message_records_ = alloc(8 * (amgr::message::quit + 1));
        for (const int16_t type : {amgr::message::retrace, amgr::message::pre_nmi, amgr::message::quit}) {
            ram.write_u16(message_record(type), static_cast<uint16_t>(type));
        }
        received_ = alloc(8);
        scratch_ = alloc(0x40);
    }

    /// Runs `body` on a guest game thread in a child process; the test fails when the
    /// child fails an expectation or does not finish.
    void run_scenario(std::function<void()> body) {
        const auto child = [this, &body] {
            setenv("QEV_AUDIO_BUFFER", "0", 1); // no latency margin: the output's queue is what it says
            pallix::set_audio_callbacks({output_samples, output_frames_remaining, output_rate});
            scenario_body() = std::move(body);
            trelic::overlays::add_loaded_function(game_thread_entry_address, game_thread_entry);
            test::select_scenario_game("audio-manager-scenario", "Audio manager scenario");
            pallix::set_is_game_thread();
            pallix::create_thread(rdram(), thread_record_, 1, game_thread_entry_address, 0, stack_top_,
                                  game_thread_priority);
            pallix::start_thread(rdram(), thread_record_);
            while (!scenario_done()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        EXPECT_TRUE(test::exited_with(test::run_in_child(child, test::ChildOptions().time_limit(std::chrono::seconds(60))), 0));
    }

    // ---- On the game thread -------------------------------------------------------------
    uint32_t manager_image() const { return image_of(four_cc("AMGR"), manager_); }
    uint32_t manager_cell(uint32_t offset) const { return manager_image() + offset; }

    void load_manager() {
        manager_ = acquire(four_cc("AMGR"));
        ASSERT_NE(manager_, 0u);
    }

    uint32_t message_record(int16_t type) const { return message_records_ + 8u * static_cast<uint32_t>(type); }

    /// Sends a message of `type` to the manager's frame queue and plays the scheduler for
    /// the audio task the frame sends, if any: takes it from the command queue and posts
    /// its reply. The task record (QzAudioInfo + 8), or 0.
    uint32_t send_to_manager(int16_t type) {
        game::kit::GuestCall(rdram(), &ctx_)
            .word(manager_cell(amgr::state::frame_queue))
            .word(message_record(type))
            .signed_word(pallix::OS_MESG_BLOCK)
            .call(osSendMesg_trelic);
        const bool got = game::kit::GuestCall(rdram(), &ctx_)
                             .word(neighbours().command_queue)
                             .word(received_)
                             .signed_word(pallix::OS_MESG_NOBLOCK)
                             .call(osRecvMesg_trelic)
                             .v0 == 0;
        if (!got) {
            return 0;
        }
        const uint32_t task = ram.read_u32(received_);
        const uint32_t info = task - amgr::info::task;
        game::kit::GuestCall(rdram(), &ctx_)
            .word(ram.read_u32(info + amgr::task::reply_queue))
            .word(ram.read_u32(info + amgr::task::reply_message))
            .signed_word(pallix::OS_MESG_BLOCK)
            .call(osSendMesg_trelic);
        return task;
    }

    uint32_t scheduler_ = 0;
    uint32_t manager_ = 0;
    uint32_t thread_record_ = 0;
    uint32_t stack_top_ = 0;
    uint32_t message_records_ = 0;
    uint32_t received_ = 0;
    uint32_t scratch_ = 0; // words a test's calls write their results to
};

} // namespace engine_test::audio_world
