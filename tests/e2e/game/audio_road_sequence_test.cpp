// The whole audio road with the game's own audio path: a compact sequence played
// by the compact sequence player with a bank built on the sine wave, alAudioFrame
// building each frame, and the game's audio manager's way of running it: the task
// handed to the scheduler's command queue, started by the scheduler at a retrace
// (osScStartAudioTask), run by the runtime's SP Task thread through the port's
// microcode chooser, and reported done to the manager, which then queues the
// buffer with osAiSetNextBuffer.
//
// The runtime's threads and its SP task queue are process-wide, so the scheduled run
// is a child process of its own; it leaves the PCM as a WAV in a folder it shares
// with the test, which checks it against the same frames run directly and with sox.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scenario_game.h"
#include "threads_scenario.h"
#include "missing_tool.h"
#include "audio_road_sox.h"
#include "audio_road_world.h"
#include "counting_renderer_context.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "pallix/event_threads.h"
#include "pallix/events.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "pallix/scheduling.h"
#include "trelic/current_game.h"
#include "trelic/game_registry.h"
#include "trelic/game_status.h"
#include "trelic/overlays.h"
#include "trelic/rsp.h"
#include "temp_folder.h"
#include "trelic/thread_entry.h"

namespace audio_road_sequence_test {
namespace {

using game::kit::guest_word;

namespace fs = std::filesystem;
namespace ag = audio_golden;
namespace ar = audio_road;
namespace ms = game::main_segment;
namespace sc = game::main_segment::scheduler;
using game::kit::GuestCall;

constexpr int32_t frame_samples = 184;
constexpr int frames = 80; // 0.67 s: the whole sequence and some silence after it
constexpr const char* wav_name = "sequence.wav";

/// A time of the sequence (microseconds from its start) as an output sample index.
constexpr size_t sample_at(int64_t us) { return static_cast<size_t>(us * ag::output_rate / 1'000'000); }

// ---- The scheduled run (child process) ------------------------------------------------------

// The test game's code and memory.
constexpr uint32_t idle_entry_address = 0x80700100u;
constexpr uint32_t manager_entry_address = 0x80700200u;
constexpr uint32_t idle_thread = 0x80630000u;
constexpr uint32_t manager_thread = 0x80630200u;
constexpr uint32_t idle_stack_top = 0x80760000u;
constexpr uint32_t manager_stack_top = 0x80770000u;
constexpr uint32_t audio_task = 0x80631000u; // the scheduler's task record; its OSTask at +0x10
constexpr uint32_t done_queue = 0x80631100u;
constexpr uint32_t done_messages = 0x80631120u;
constexpr uint32_t done_message = 0xA0D1u;
constexpr uint32_t received = 0x80631140u;
constexpr uint32_t never_queue = 0x80631200u;
constexpr uint32_t never_messages = 0x80631220u;

ar::World* scheduled_world = nullptr;

/// The game's audio manager: each frame's task goes to the scheduler, and its buffer
/// to the output once the scheduler says the task is done.
void audio_manager(uint8_t* rdram, trelic_context* ctx) {
    GuestCall(rdram, ctx).call(ms::qzSchedInit_address);
    const uint32_t command_queue = GuestCall(rdram, ctx).word(sc::record_address).call(ms::osScGetCmdQ_address).v0;
    GuestCall(rdram, ctx).word(done_queue).word(done_messages).signed_word(1).call(osCreateMesgQueue_trelic);

    ar::World& world = *scheduled_world;
    world.create_synthesizer(4);
    world.start_sequence();
    for (int f = 0; f < frames; ++f) {
        const uint32_t list_bytes = world.build_frame(frame_samples);
        world.write_audio_task(audio_task + sc::task::list, list_bytes);
        guest_word(rdram, audio_task + sc::task::framebuffer) = 0;
        guest_word(rdram, audio_task + sc::task::msgQ) = done_queue;
        guest_word(rdram, audio_task + sc::task::msg) = done_message;
        GuestCall(rdram, ctx).word(command_queue).word(audio_task).signed_word(pallix::OS_MESG_BLOCK).call(osSendMesg_trelic);
        guest_word(rdram, received) = 0;
        GuestCall(rdram, ctx).word(done_queue).word(received).signed_word(pallix::OS_MESG_BLOCK).call(osRecvMesg_trelic);
        SCENARIO_CHECK_EQ(guest_word(rdram, received), done_message);
        world.deliver(frame_samples);
    }
    threads_test::signal_done();
    // Stays parked: nothing is ever sent here.
    GuestCall(rdram, ctx).word(never_queue).word(received).signed_word(pallix::OS_MESG_BLOCK).call(osRecvMesg_trelic);
}

void idle_entry(uint8_t* rdram, trelic_context* ctx) {
    GuestCall(rdram, ctx)
        .word(manager_thread)
        .signed_word(6)
        .word(manager_entry_address)
        .word(0)
        .word(manager_stack_top)
        .signed_word(10)
        .call(osCreateThread_trelic);
    GuestCall(rdram, ctx).word(manager_thread).call(osStartThread_trelic);
    GuestCall(rdram, ctx).word(0).word(0).call(osSetThreadPri_trelic); // the manager takes over
    pause_self(rdram); // the idle thread: runnable whenever every other thread waits
}

void no_rsp_setup() {}

/// Boots the test game with the runtime's event threads (VI retraces, Gfx, SP Task)
/// and the port's RSP runner, lets the audio manager play every frame and writes
/// what reached the output to `folder`.
[[noreturn]] void scheduled_run(const fs::path& folder) {
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(60));
        std::fprintf(stderr, "audio road scenario timed out\n");
        std::fflush(stderr);
        _exit(3);
    }).detach();
    auto* ram = new test::EmulatedRam(); // both live until the process ends
    scheduled_world = new ar::World(*ram);
    uint8_t* rdram = ram->rdram();
    trelic::overlays::add_loaded_function(idle_entry_address, idle_entry);
    trelic::overlays::add_loaded_function(manager_entry_address, audio_manager);

    test::select_scenario_game("audio-road-scenario", "Audio road scenario");
    pallix::set_is_game_thread();
    pallix::create_message_queue(rdram, never_queue, never_messages, 1);
    guest_word(rdram, sc::tv_type) = 1;
    guest_word(rdram, sc::frameDivider) = 2;

    auto renderer = test::install_counting_renderer();
    pallix::set_rsp_callbacks(no_rsp_setup, trelic::run_rsp_microcode);
    trelic::set_game_status(trelic::GameStatus::Started);
    pallix::init_events(rdram, pallix::WindowHandle{nullptr, 0xFFFFFFFFu});
    pallix::create_thread(rdram, idle_thread, 1, idle_entry_address, 0, idle_stack_top, 12);
    pallix::start_thread(rdram, idle_thread);

    threads_test::done_signal().wait();
    SCENARIO_CHECK_EQ(ar::delivered_pcm().size(), static_cast<size_t>(frames * frame_samples));
    ar::write_wav(folder / wav_name, ar::delivered_pcm(), ag::output_rate);
    threads_test::finish();
}

// ---- The same frames run directly ----------------------------------------------------------------

std::vector<ar::StereoFrame> direct_run() {
    test::EmulatedRam ram;
    ar::World world(ram);
    world.create_synthesizer(4);
    world.start_sequence();
    for (int f = 0; f < frames; ++f) {
        EXPECT_TRUE(world.play_frame(frame_samples).ran);
    }
    return ar::delivered_pcm();
}

TEST(AudioRoadSequence, SchedulerRunsTheSequencesAudioTasksAndSoxHearsTheNote) {
    if (!ar::sox_installed()) {
        SKIP_OR_FAIL_WITHOUT("sox is not installed (tools/install-deps.sh)");
    }
    const test::TempFolder shared("audio-road-sequence-");
    RUN_SCENARIO([&] { scheduled_run(shared.path()); });
    const fs::path wav = shared.path() / wav_name;
    const std::vector<ar::StereoFrame> scheduled = ar::read_wav(wav);
    ASSERT_EQ(scheduled.size(), static_cast<size_t>(frames * frame_samples));

    // Every task ran once and in order: the output is the directly run frames' to the sample.
    const std::vector<ar::StereoFrame> direct = direct_run();
    ASSERT_EQ(direct.size(), scheduled.size());
    for (size_t k = 0; k < direct.size(); ++k) {
        ASSERT_EQ(scheduled[k].left, direct[k].left) << "sample " << k;
        ASSERT_EQ(scheduled[k].right, direct[k].right) << "sample " << k;
    }

    using namespace ar::melody;
    // The sequence's times, from its tempo event (not the game's default tempo, which
    // is twice as slow and would still hold the note at the end of the file).
    const int64_t note_on = int64_t{note_tick} * us_per_tick;
    const int64_t note_off = note_on + int64_t{note_ticks} * us_per_tick;
    const int64_t note_end = note_off + release_us;
    const int64_t sustain_from = note_on + attack_us + decay_us;

    // Frequency: the output rate times the key's pitch against the key map's base key
    // (equal temperament, 100 cents a semitone) over the wave's samples per cycle.
    const double pitch = std::exp2((key - key_base) / 12.0);
    const double frequency = ag::output_rate * pitch / ar::sine_period;
    // Level: the wave's amplitude times the gain the synthesizer reaches at an
    // envelope level (the player's volume from velocity, the level, sample, instrument
    // and player volumes; squared, then the pan table's left gain), times the dry gain
    // (0x7FFF, effect mix 0), as a fraction of full scale.
    const auto level = [](uint8_t envelope_level) {
        const double gain = ar::World::left_target(ar::World::note_volume(envelope_level)) / 32768.0 * 32767.0 / 32768.0;
        return ar::sine_amplitude * gain / 32768.0;
    };
    const double peak = level(decay_volume);
    // Tolerances: the frequency is sox's whole-hertz zero-crossing estimate over the
    // 7500 samples of the window (112 cycles: one crossing more or less is 0.45 %,
    // the rounding 0.15 %) with the pitch rounded to Q15 (0.01 %): 1 %. The peak and
    // RMS carry the Q15 products of the gains (a few units of the 4760-unit sine),
    // the resampler's 64-step interpolation table (at most 1/64 of a sample's step:
    // about 0.1 % of the peak) and where the samples fall on the sine's crest (within
    // 1 - cos(pi x 0.75 / 50) of it: 0.1 %): 1 %.
    const std::string sustain = ar::sox_stat(wav, 1, sample_at(sustain_from + 20'000), sample_at(note_off - 10'000));
    EXPECT_NEAR(ar::sox_stat_value(sustain, "Rough\\s+frequency"), frequency, frequency * 0.01) << sustain;
    EXPECT_NEAR(ar::sox_stat_value(sustain, "Maximum amplitude"), peak, peak * 0.01) << sustain;
    EXPECT_NEAR(ar::sox_stat_value(sustain, "RMS\\s+amplitude"), peak / std::sqrt(2.0), peak * 0.01) << sustain;
    // Pan 0: nothing on the right at any time.
    const std::string right = ar::sox_stat(wav, 2);
    EXPECT_EQ(ar::sox_stat_value(right, "Maximum amplitude"), 0.0) << right;

    // Nothing before the note. The attack rises to its level, and the decay starts
    // from exactly there. The release falls from the sustain level towards silence
    // (5 ms into the 40 ms exponential fall to one unit, the level is about a third);
    // after the release the voice is stopped and the output is silent to the end.
    // The windows keep 5 ms from each event.
    const std::string before = ar::sox_stat(wav, 1, 0, sample_at(note_on - 5'000));
    EXPECT_EQ(ar::sox_stat_value(before, "Maximum amplitude"), 0.0) << before;
    const std::string attack = ar::sox_stat(wav, 1, sample_at(note_on), sample_at(sustain_from - 5'000));
    EXPECT_NEAR(ar::sox_stat_value(attack, "Maximum amplitude"), level(attack_volume), level(attack_volume) * 0.01) << attack;
    const std::string releasing = ar::sox_stat(wav, 1, sample_at(note_off + 5'000), sample_at(note_end - 5'000));
    const double release_peak = ar::sox_stat_value(releasing, "Maximum amplitude");
    EXPECT_LT(release_peak, peak * 0.6) << releasing;
    EXPECT_GT(release_peak, peak * 0.01) << releasing;
    const std::string after = ar::sox_stat(wav, 1, sample_at(note_end + 5'000), scheduled.size());
    EXPECT_EQ(ar::sox_stat_value(after, "Maximum amplitude"), 0.0) << after;
}

} // namespace
} // namespace audio_road_sequence_test
