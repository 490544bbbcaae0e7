// The scheduler as a real emulated thread. Each scenario runs in a process of its
// own (the runtime's threads and queues are process-wide): the boot code starts an
// idle thread, which starts the game's main thread (priority 10); the main thread
// creates the scheduler through qzSchedInit and then plays the graphics and audio
// managers. In the lock-step scenario the main thread itself sends the interrupt
// messages, so each one is handled at once by the higher-priority scheduler; in the
// last scenario the runtime's VI, Gfx and SP Task threads send them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scenario_game.h"
#include "threads_scenario.h"
#include "counting_renderer_context.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "pallix/event_threads.h"
#include "pallix/external_messages.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "pallix/scheduling.h"
#include "scheduler_test_support.h"
#include "trelic/current_game.h"
#include "trelic/game_registry.h"
#include "trelic/game_status.h"
#include "trelic/thread_entry.h"

namespace scheduler_thread_test {
namespace {

using game::kit::guest_u8;
using game::kit::guest_word;

using namespace scheduler_test;
using game::kit::GuestCall;

// ---- Guest memory and code of the test game -------------------------------------------------------
constexpr uint32_t idle_thread = 0x80360000u;
constexpr uint32_t main_thread = 0x80360200u;
constexpr uint32_t idle_stack_top = 0x80700000u;
constexpr uint32_t main_stack_top = 0x80710000u;
constexpr uint32_t idle_entry_address = test_link;
constexpr uint32_t main_entry_address = test_link + 0x100;

constexpr uint32_t client_record = 0x80370000u;
constexpr uint32_t client_queue = 0x80370010u;
constexpr uint32_t client_messages = 0x80370030u;
constexpr int32_t client_slots = 16;
constexpr uint32_t received_word = 0x80370100u;
constexpr uint32_t never_queue = 0x80370200u;

// The scenario's main-thread body, chosen by the boot code.
void (*scenario_body)(uint8_t*, trelic_context*) = nullptr;

void main_entry(uint8_t* rdram, trelic_context* ctx) {
    scenario_body(rdram, ctx);
    threads_test::signal_done();
    // Stays parked: nothing is ever sent here.
    GuestCall(rdram, ctx).word(never_queue).word(0).signed_word(pallix::OS_MESG_BLOCK).call(osRecvMesg_trelic);
}

void idle_entry(uint8_t* rdram, trelic_context* ctx) {
    GuestCall(rdram, ctx)
        .word(main_thread)
        .signed_word(6)
        .word(main_entry_address)
        .word(0)
        .word(main_stack_top)
        .signed_word(10)
        .call(osCreateThread_trelic);
    GuestCall(rdram, ctx).word(main_thread).call(osStartThread_trelic);
    GuestCall(rdram, ctx).word(0).word(0).call(osSetThreadPri_trelic); // main takes over
    pause_self(rdram);
}

/// Boots the test game in this (child) process: `prepare` writes the game's data
/// before any guest thread runs. Returns once the idle thread was started.
void boot(void (*body)(uint8_t*, trelic_context*), void (*prepare)(uint8_t*)) {
    // The scenario's process is forked from the test program, which may already hold
    // the engine calls of the tests that ran before it.
    engine_calls() = EngineCalls{};
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        std::fprintf(stderr, "scheduler scenario timed out\n");
        std::fflush(stderr);
        _exit(3);
    }).detach();
    auto* ram = new test::EmulatedRam(); // lives until the process ends
    uint8_t* rdram = ram->rdram();
    static const game::kit::Routine entries[] = {{idle_entry_address, idle_entry}, {main_entry_address, main_entry}};
    install_sections(entries);
    test::select_scenario_game("scheduler-scenario", "Scheduler scenario");
    pallix::set_is_game_thread();
    pallix::create_message_queue(rdram, never_queue, never_queue + 0x20, 1);
    scenario_body = body;
    prepare(rdram);
    pallix::create_thread(rdram, idle_thread, 1, idle_entry_address, 0, idle_stack_top, 12);
    pallix::start_thread(rdram, idle_thread);
}

// ---- Steps of the main thread ---------------------------------------------------------------------
uint32_t interrupt_queue() { return sc::record_address + sc::record::interruptQ; }

void send(uint8_t* rdram, trelic_context* ctx, uint32_t queue, uint32_t message) {
    const auto result = static_cast<int32_t>(
        GuestCall(rdram, ctx).word(queue).word(message).signed_word(pallix::OS_MESG_BLOCK).call(osSendMesg_trelic).v0);
    SCENARIO_CHECK_EQ(result, 0);
}

/// Takes the next message waiting in a queue; -1 when there is none.
int64_t poll(uint8_t* rdram, trelic_context* ctx, uint32_t queue) {
    const auto result = static_cast<int32_t>(GuestCall(rdram, ctx)
                                                 .word(queue)
                                                 .word(received_word)
                                                 .signed_word(pallix::OS_MESG_NOBLOCK)
                                                 .call(osRecvMesg_trelic)
                                                 .v0);
    return result == 0 ? int64_t{guest_word(rdram, received_word)} : -1;
}

uint32_t wait_for(uint8_t* rdram, trelic_context* ctx, uint32_t queue) {
    GuestCall(rdram, ctx).word(queue).word(received_word).signed_word(pallix::OS_MESG_BLOCK).call(osRecvMesg_trelic);
    return guest_word(rdram, received_word);
}

Messages poll_all(uint8_t* rdram, trelic_context* ctx, uint32_t queue) {
    Messages messages;
    for (int64_t m = poll(rdram, ctx, queue); m >= 0; m = poll(rdram, ctx, queue)) {
        messages.push_back(static_cast<uint32_t>(m));
    }
    return messages;
}

void start_scheduler_and_add_client(uint8_t* rdram, trelic_context* ctx) {
    GuestCall(rdram, ctx).call(ms::qzSchedInit_address);
    pallix::create_message_queue(rdram, client_queue, client_messages, client_slots);
    GuestCall(rdram, ctx)
        .word(sc::record_address)
        .word(client_record)
        .word(client_queue)
        .call(ms::osScAddClient_address);
}

uint32_t command_queue(uint8_t* rdram, trelic_context* ctx) {
    return GuestCall(rdram, ctx).word(sc::record_address).call(ms::osScGetCmdQ_address).v0;
}

// ---- Creation ----------------------------------------------------------------------------------------

constexpr uint32_t garbage = 0xA5A5A5A5u;
uint32_t expected_mode_index = 0;

uint32_t mode_control_word(uint32_t index) { return 0x00013000u + index; }

void prepare_creation(uint8_t* rdram) {
    guest_word(rdram, sc::tv_type) = expected_mode_index == 2 ? 1 : expected_mode_index == 30 ? 2 : 0;
    // Every mode record of the table is told apart by its control word.
    for (uint32_t index = 0; index < 32; ++index) {
        guest_word(rdram, sc::vi_mode_table + sc::vi_mode_size * index + 4) = mode_control_word(index);
    }
    // Whatever the boot left in the scheduler's cells and record.
    for (uint32_t a = sc::audioTask; a < sc::doneTask + 4; a += 4) {
        guest_word(rdram, a) = garbage;
    }
    for (uint32_t a = sc::fieldsLeft; a < sc::record_address + 0x280; a += 4) {
        guest_word(rdram, a) = garbage;
    }
    guest_word(rdram, sc::frameDivider) = 0x00000005u;
    guest_word(rdram, sc::retraceCount) = 0x00000009u;
}

void check_creation(uint8_t* rdram, trelic_context* ctx) {
    GuestCall(rdram, ctx).call(ms::qzSchedInit_address);
    const uint32_t r = sc::record_address;
    const game::kit::GuestRecord record(rdram, r);

    // Globals: cleared or set as listed; the others untouched.
    SCENARIO_CHECK_EQ(guest_word(rdram, sc::record_pointer), r);
    for (const uint32_t cleared : {sc::audioTask, sc::gfxSlot, sc::gfxSlot + 4, sc::started_gfx_tasks,
                                   sc::cleared_at_creation, ms::event_log::frame, sc::stopped}) {
        SCENARIO_CHECK_EQ(guest_word(rdram, cleared), 0u);
    }
    for (uint32_t i = 0; i < sc::state_byte_count; ++i) {
        SCENARIO_CHECK_EQ(guest_u8(rdram, sc::first_state_byte + i), 0u);
    }
    SCENARIO_CHECK_EQ(guest_u8(rdram, sc::first_state_byte + sc::state_byte_count), 0xA5u);
    SCENARIO_CHECK_EQ(guest_word(rdram, sc::retrace_seen), 1u);
    SCENARIO_CHECK_EQ(guest_word(rdram, ms::event_log::enabled), 1u);
    SCENARIO_CHECK_EQ(guest_word(rdram, sc::doneTask), garbage);
    SCENARIO_CHECK_EQ(guest_word(rdram, sc::hold_swap), garbage);
    SCENARIO_CHECK_EQ(guest_word(rdram, sc::frameDivider), 5u);
    SCENARIO_CHECK_EQ(guest_word(rdram, sc::retraceCount), 9u);

    // The record.
    SCENARIO_CHECK_EQ(record.u16(0x000), 1u);
    SCENARIO_CHECK_EQ(record.u16(0x002), 0xA5A5u);
    SCENARIO_CHECK_EQ(record.u16(0x020), 4u);
    SCENARIO_CHECK_EQ(record.u16(0x022), 0xA5A5u);
    const uint32_t tail[] = {0, 0, 0, r + 0x264, r + 0x268, 0, 0, 0};
    for (uint32_t i = 0; i < 8; ++i) {
        SCENARIO_CHECK_EQ(record.u32(0x260 + 4 * i), tail[i]);
    }
    struct Queue {
        uint32_t address, messages;
        int32_t slots;
    };
    for (const Queue q : {Queue{r + 0x40, r + 0x58, 8}, Queue{r + 0x78, r + 0x90, 8},
                          Queue{sc::graphics_queue, sc::graphics_queue_messages, 10}}) {
        const auto* queue = reinterpret_cast<const pallix::OSMesgQueue*>(trelic::guest_ptr32(rdram, q.address));
        SCENARIO_CHECK_EQ(queue->msgCount, q.slots);
        SCENARIO_CHECK_EQ(queue->msg, q.messages);
        SCENARIO_CHECK_EQ(queue->validCount, 0);
    }
    SCENARIO_CHECK_EQ(command_queue(rdram, ctx), r + 0x78);

    // Thread 4 runs and waits on the interrupt queue.
    const pallix::OSThread* thread = pallix::thread_record(rdram, r + 0xB0);
    SCENARIO_CHECK_EQ(thread->id, 4);
    SCENARIO_CHECK_EQ(thread->priority, 127);
    SCENARIO_CHECK_EQ(thread->state, 1u);
    SCENARIO_CHECK_EQ(thread->queue, r + 0x40);
    SCENARIO_CHECK_EQ(thread->sp, sc::stack_top - 16);

    // Video: the table's mode for the TV type, blanked, the first framebuffer and the
    // special features; the retrace bound to the interrupt queue every field.
    {
        std::lock_guard lock(pallix::events_mutex());
        pallix::update_vi_state();
        const pallix::ViState vi = pallix::current_vi_state_locked();
        const uint32_t mode = sc::vi_mode_table + sc::vi_mode_size * expected_mode_index;
        SCENARIO_CHECK(vi.mode == reinterpret_cast<const uint32_t*>(trelic::guest_ptr32(rdram, mode)));
        const uint32_t control = ((mode_control_word(expected_mode_index) | 0x4u) & ~0x10300u) | 0x10000u;
        SCENARIO_CHECK_EQ(vi.control, control);
        SCENARIO_CHECK(vi.features & pallix::vi_feature_black);
        SCENARIO_CHECK_EQ(vi.framebuffer, 0x00100000u);
        SCENARIO_CHECK_EQ(vi.mq, r + 0x40);
        SCENARIO_CHECK_EQ(vi.msg, 666u);
        SCENARIO_CHECK_EQ(vi.retrace_count, 1);
        const pallix::EventSlot sp = pallix::event_slot_locked(pallix::event_sp);
        const pallix::EventSlot dp = pallix::event_slot_locked(pallix::event_dp);
        SCENARIO_CHECK(sp.mq == r + 0x40 && sp.msg == 667);
        SCENARIO_CHECK(dp.mq == r + 0x40 && dp.msg == 668);
    }

    // The event log's timer and first frame, after the thread started.
    SCENARIO_CHECK(engine_calls().order == (std::vector<std::string>{"timer_reset", "next_frame"}));
    SCENARIO_CHECK(engine_calls().timer_resets == (std::vector<int32_t>{105}));
}

[[noreturn]] void creation_scenario(uint32_t mode_index) {
    expected_mode_index = mode_index;
    boot(check_creation, prepare_creation);
    threads_test::wait_done_and_finish();
}

TEST(SchedulerThread, CreationSetsUpRecordGlobalsVideoEventsAndThreadForEachTvType) {
    // PAL (0) -> 16, NTSC (1) -> 2, MPAL (2) -> 30.
    for (const uint32_t mode_index : {16u, 2u, 30u}) {
        SCOPED_TRACE("VI mode " + std::to_string(mode_index));
        RUN_SCENARIO([mode_index] { creation_scenario(mode_index); });
    }
}

void check_pal_mode(uint8_t* rdram, trelic_context* ctx) {
    GuestCall(rdram, ctx).call(ms::qzSchedInit_address);
    std::lock_guard lock(pallix::events_mutex());
    pallix::update_vi_state();
    const uint32_t mode = sc::vi_mode_table + sc::vi_mode_size * 16;
    SCENARIO_CHECK(pallix::current_vi_state_locked().mode ==
                   reinterpret_cast<const uint32_t*>(trelic::guest_ptr32(rdram, mode)));
}

[[noreturn]] void unknown_tv_type_scenario() {
    boot(check_pal_mode, [](uint8_t* rdram) { guest_word(rdram, sc::tv_type) = 7; });
    threads_test::wait_done_and_finish();
}

TEST(SchedulerThread, UnknownTvTypeTakesThePalMode) {
    RUN_SCENARIO(unknown_tv_type_scenario);
}

// ---- Lock-step run --------------------------------------------------------------------------------

// Handed from the main thread to the boot code for the one message the host posts.
moodycamel::LightweightSemaphore& host_turn() {
    static auto* semaphore = new moodycamel::LightweightSemaphore(0, 10000);
    return *semaphore;
}

void interrupt(uint8_t* rdram, trelic_context* ctx, uint32_t message) {
    send(rdram, ctx, interrupt_queue(), message);
}
void field(uint8_t* rdram, trelic_context* ctx) {
    vi_tick();
    interrupt(rdram, ctx, 666);
}

void lock_step_body(uint8_t* rdram, trelic_context* ctx) {
    start_scheduler_and_add_client(rdram, ctx);
    const uint32_t cmd = command_queue(rdram, ctx);
    const uint32_t g = write_task(rdram, 0, sc::task::type_graphics, framebuffer_a);
    const uint32_t a = write_task(rdram, 1, sc::task::type_audio, 0);

    send(rdram, ctx, cmd, g);
    field(rdram, ctx); // starts the graphics task
    SCENARIO_CHECK(take_started_graphics() == Messages{g});
    SCENARIO_CHECK(poll_all(rdram, ctx, client_queue) == Messages{sc::record_address});

    send(rdram, ctx, cmd, a);
    field(rdram, ctx); // audio waits: the graphics task is asked to yield
    SCENARIO_CHECK_EQ(guest_u8(rdram, sc::yieldRequested), 1u);
    SCENARIO_CHECK(poll_all(rdram, ctx, client_queue) == Messages{sc::record_address});

    // Not one of the scheduler's messages: nothing happens.
    const size_t calls_before = engine_calls().order.size();
    interrupt(rdram, ctx, 670);
    SCENARIO_CHECK_EQ(engine_calls().order.size(), calls_before);
    SCENARIO_CHECK(poll_all(rdram, ctx, client_queue).empty());

    interrupt(rdram, ctx, 667); // the graphics task's RSP part: audio takes the RSP
    SCENARIO_CHECK_EQ(guest_u8(rdram, sc::rspBusy), sc::rsp_audio);
    interrupt(rdram, ctx, 667); // the audio task's end
    SCENARIO_CHECK_EQ(poll(rdram, ctx, done_queue(1)), int64_t{done_message(1)});
    SCENARIO_CHECK_EQ(poll(rdram, ctx, done_queue(0)), -1);
    interrupt(rdram, ctx, 668); // the graphics task's RDP part: the frame is complete
    SCENARIO_CHECK_EQ(poll(rdram, ctx, done_queue(0)), int64_t{done_message(0)});
    // Frame divider 3, done in the frame's second field: two fields left.
    SCENARIO_CHECK_EQ(guest_u8(rdram, sc::fieldsLeft), 2u);

    field(rdram, ctx); // swaps the frame in
    SCENARIO_CHECK_EQ(pallix::get_next_framebuffer(), framebuffer_a);
    SCENARIO_CHECK_EQ(guest_u8(rdram, sc::gfxOut), 0u);

    // The next retrace comes from a host thread, as the VI thread's do: the idle
    // thread delivers it while the main thread waits for its client message.
    poll_all(rdram, ctx, client_queue);
    host_turn().signal();
    SCENARIO_CHECK_EQ(wait_for(rdram, ctx, client_queue), sc::record_address);
    SCENARIO_CHECK_EQ(guest_u8(rdram, sc::gfxOut), 1u); // the frame ended
    SCENARIO_CHECK_EQ(guest_u8(rdram, sc::fieldsLeft), 0u);

    SCENARIO_CHECK(engine_calls().event_values() == (Messages{0x2A, 0x31, 0x2B, 0x29, 0x2C, 0x30, 0x32}));

    // Pre-NMI: stopped, the paks reset; afterwards no task starts.
    interrupt(rdram, ctx, 669);
    SCENARIO_CHECK_EQ(guest_word(rdram, sc::stopped), 1u);
    SCENARIO_CHECK_EQ(engine_calls().pak_resets, 1);
    send(rdram, ctx, cmd, write_task(rdram, 2, sc::task::type_graphics, framebuffer_b));
    field(rdram, ctx);
    SCENARIO_CHECK(take_started_graphics().empty());
    SCENARIO_CHECK(poll_all(rdram, ctx, client_queue).empty());
}

void prepare_lock_step(uint8_t* rdram) {
    guest_word(rdram, sc::tv_type) = 1;
    guest_word(rdram, sc::frameDivider) = 3;
    load_controller_module(rdram);
}

[[noreturn]] void lock_step_scenario() {
    boot(lock_step_body, prepare_lock_step);
    host_turn().wait();
    vi_tick();
    pallix::post_external_message(interrupt_queue(), 666, false, false);
    threads_test::wait_done_and_finish();
}

TEST(SchedulerThread, LockStepRunOfGraphicsAudioFramePacingAndPreNmi) {
    RUN_SCENARIO(lock_step_scenario);
}

// ---- With the runtime's event threads ----------------------------------------------------------------

constexpr int frames = 4;
constexpr pallix::WindowHandle no_window{nullptr, 0xFFFFFFFFu};

struct AudioRuns {
    std::mutex mutex;
    std::vector<uint32_t> tasks;
};
AudioRuns& audio_runs() {
    static auto* runs = new AudioRuns();
    return *runs;
}
void no_rsp_setup() {}

bool record_audio_task(uint8_t* rdram, const OSTask* task) {
    std::lock_guard lock(audio_runs().mutex);
    audio_runs().tasks.push_back(trelic::guest_address(rdram, task) - sc::task::list);
    return true;
}

uint32_t frame_buffer(int frame) { return 0x80410000u + 0x1000u * static_cast<uint32_t>(frame); }

void event_threads_body(uint8_t* rdram, trelic_context* ctx) {
    start_scheduler_and_add_client(rdram, ctx);
    const uint32_t cmd = command_queue(rdram, ctx);
    for (int frame = 0; frame < frames; ++frame) {
        const uint32_t a = write_task(rdram, 2 * frame, sc::task::type_audio, 0);
        const uint32_t g = write_task(rdram, 2 * frame + 1, sc::task::type_graphics, frame_buffer(frame));
        send(rdram, ctx, cmd, a);
        send(rdram, ctx, cmd, g);
        SCENARIO_CHECK_EQ(wait_for(rdram, ctx, done_queue(2 * frame)), done_message(2 * frame));
        SCENARIO_CHECK_EQ(wait_for(rdram, ctx, done_queue(2 * frame + 1)), done_message(2 * frame + 1));
    }
    // The last frame is shown within a few fields; every retrace reaches the client.
    bool shown = false;
    for (int retrace = 0; retrace < 120 && !shown; ++retrace) {
        SCENARIO_CHECK_EQ(wait_for(rdram, ctx, client_queue), sc::record_address);
        shown = pallix::get_current_framebuffer() == frame_buffer(frames - 1);
    }
    SCENARIO_CHECK(shown);
}

void prepare_event_threads(uint8_t* rdram) {
    guest_word(rdram, sc::tv_type) = 1;
    guest_word(rdram, sc::frameDivider) = 2;
    pallix::init_events(rdram, no_window);
}

[[noreturn]] void event_threads_scenario() {
    auto log = test::install_counting_renderer();
    pallix::set_rsp_callbacks(no_rsp_setup, record_audio_task);
    trelic::set_game_status(trelic::GameStatus::Started);
    boot(event_threads_body, prepare_event_threads);
    threads_test::done_signal().wait();
    // A watchdog-forced completion may report a frame before it is drawn.
    SCENARIO_CHECK(log->wait_for(test::RendererCall::SendDl, frames, std::chrono::seconds(10)));

    std::vector<uint32_t> drawn;
    for (const test::RecordedRendererCall& call : log->calls()) {
        if (call.kind == test::RendererCall::SendDl) {
            drawn.push_back(call.task.data_ptr);
        }
    }
    std::vector<uint32_t> graphics_tasks;
    std::vector<uint32_t> audio_tasks;
    for (int frame = 0; frame < frames; ++frame) {
        audio_tasks.push_back(task_address(2 * frame));
        graphics_tasks.push_back(task_address(2 * frame + 1));
    }
    SCENARIO_CHECK(drawn == graphics_tasks);
    {
        std::lock_guard lock(audio_runs().mutex);
        SCENARIO_CHECK(audio_runs().tasks == audio_tasks);
    }
    threads_test::finish();
}

TEST(SchedulerThread, RuntimeEventThreadsDriveAudioAndGraphicsTasksToCompletion) {
    RUN_SCENARIO(event_threads_scenario);
}

} // namespace
} // namespace scheduler_thread_test
