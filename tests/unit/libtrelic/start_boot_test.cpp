// A test game booted through trelic::start with "--game": its boot code and
// threads use only the runtime's entry points, the way translated code does.
// The threads exchange messages, take a timer, VI retraces and a graphics task,
// and the last of them asks the program to end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "pallix/events.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "pallix/scheduling.h"
#include "pallix/time.h"
#include "start_scenario.h"
#include "trelic/game_status.h"
#include "trelic/heap.h"
#include "trelic/mods/mod_context.h"
#include "trelic/overlays.h"
#include "trelic/rsp.h"

namespace start_boot_test {
namespace {

using namespace start_test;
using threads_test::trace;
using threads_test::word;

// ---- Guest memory of the test game (clear of the boot copy at 0x80000400) ----
constexpr uint32_t boot_stack_top = 0x80200000u;
constexpr uint32_t timer_record = 0x80240000u;
constexpr uint32_t task_record = 0x80250000u;
constexpr uint32_t display_list = 0x80251000u;
constexpr uint32_t guest_function_base = 0x80600000u;

enum GuestThread { idle_thread, main_thread, high_thread, low_thread, thread_count };
enum GuestFunction { idle_function, main_function, high_function, low_function };
enum Queue { q_to_high, q_from_high, q_from_low, q_timer, q_retrace, q_sp, q_dp, q_low_wait, q_never, queue_count };

constexpr uint32_t thread_record(int thread) { return 0x80210000u + 0x200u * static_cast<uint32_t>(thread); }
constexpr uint32_t stack_top(int thread) { return 0x80400000u + 0x2000u * static_cast<uint32_t>(thread + 1); }
constexpr uint32_t received_word(int thread) { return 0x80260000u + 4u * static_cast<uint32_t>(thread); }
constexpr uint32_t queue_record(int queue) { return 0x80220000u + 0x20u * static_cast<uint32_t>(queue); }
constexpr uint32_t queue_messages(int queue) { return 0x80230000u + 0x40u * static_cast<uint32_t>(queue); }
constexpr uint32_t function_address(int function) {
    return guest_function_base + 0x100u * static_cast<uint32_t>(function);
}

// Messages and trace codes.
constexpr uint32_t timer_message = 0x44;
constexpr uint32_t retrace_message = 0x56;
constexpr uint32_t sp_message = 0x5001;
constexpr uint32_t dp_message = 0x9001;

std::atomic<bool> sp_message_received{false};
std::atomic<bool> display_list_drawn{false};

// ---- Entry-point calls as translated code makes them ----------------------------

void create_thread(uint8_t* rdram, trelic_context* ctx, int thread, int32_t id, int function, int32_t priority) {
    guest_call(rdram, ctx, osCreateThread_trelic,
               {thread_record(thread), static_cast<uint32_t>(id), function_address(function), 0, stack_top(thread),
                static_cast<uint32_t>(priority)});
}

void start_thread(uint8_t* rdram, trelic_context* ctx, int thread) {
    guest_call(rdram, ctx, osStartThread_trelic, {thread_record(thread)});
}

void create_queue(uint8_t* rdram, trelic_context* ctx, int queue, uint32_t count) {
    guest_call(rdram, ctx, osCreateMesgQueue_trelic, {queue_record(queue), queue_messages(queue), count});
}

void send(uint8_t* rdram, trelic_context* ctx, int queue, uint32_t message) {
    const auto result = static_cast<int32_t>(
        guest_call(rdram, ctx, osSendMesg_trelic, {queue_record(queue), message, pallix::OS_MESG_BLOCK}));
    SCENARIO_CHECK_EQ(result, 0);
}

// Blocks until a message is there; returns it.
uint32_t receive(uint8_t* rdram, trelic_context* ctx, int thread, int queue) {
    const auto result = static_cast<int32_t>(guest_call(
        rdram, ctx, osRecvMesg_trelic, {queue_record(queue), received_word(thread), pallix::OS_MESG_BLOCK}));
    SCENARIO_CHECK_EQ(result, 0);
    return word(rdram, received_word(thread));
}

// ---- The test game ---------------------------------------------------------------

// Priority 20: wakes as soon as main sends, answers and waits again.
void high_thread_function(uint8_t* rdram, trelic_context* ctx) {
    trace(rdram, 20);
    trace(rdram, receive(rdram, ctx, high_thread, q_to_high));
    send(rdram, ctx, q_from_high, 8);
    receive(rdram, ctx, high_thread, q_to_high); // nobody sends again
}

// Priority 5: runs only while main (10) waits, and stays parked at the end.
void low_thread_function(uint8_t* rdram, trelic_context* ctx) {
    trace(rdram, 50);
    send(rdram, ctx, q_from_low, 9); // wakes main, which takes over at once
    trace(rdram, 51);
    send(rdram, ctx, q_from_low, 52); // and again
    receive(rdram, ctx, low_thread, q_low_wait);
}

void check_boot_state(uint8_t* rdram, trelic_context* ctx) {
    SCENARIO_CHECK_EQ(word(rdram, 0x80000300u), 1u);
    SCENARIO_CHECK_EQ(word(rdram, 0x80000308u), 0xB0000000u);
    SCENARIO_CHECK_EQ(word(rdram, 0x8000030Cu), 0u);
    SCENARIO_CHECK_EQ(word(rdram, 0x80000318u), 0x00800000u);
    // The boot copy brought ROM offset 0x1000 to the entry address.
    SCENARIO_CHECK_EQ(word(rdram, entry_address), rom_marker);
    // Mods placed no code, so the heap starts right at the mod-code address.
    const auto block = static_cast<uint32_t>(guest_call(rdram, ctx, trelic_alloc, {64}));
    SCENARIO_CHECK(block > trelic::mod_code_address && block < trelic::mod_code_address + 0x1000u);
    SCENARIO_CHECK(trelic::heap_invariants_hold(rdram));
}

void submit_graphics_task(uint8_t* rdram, trelic_context* ctx) {
    guest_call(rdram, ctx, osSetEventMesg_trelic, {pallix::event_sp, queue_record(q_sp), sp_message});
    guest_call(rdram, ctx, osSetEventMesg_trelic, {pallix::event_dp, queue_record(q_dp), dp_message});
    auto* task = reinterpret_cast<OSTask*>(trelic::guest_ptr32(rdram, task_record));
    *task = OSTask{};
    task->type = 1;
    task->data_ptr = display_list;
    guest_call(rdram, ctx, osSpTaskStartGo_trelic, {task_record});

    trace(rdram, receive(rdram, ctx, main_thread, q_sp));
    sp_message_received.store(true);
    trace(rdram, receive(rdram, ctx, main_thread, q_dp));
    SCENARIO_CHECK(display_list_drawn.load()); // the DP message comes only after send_dl
}

// Priority 10: the game's main thread.
void main_thread_function(uint8_t* rdram, trelic_context* ctx) {
    trace(rdram, 10);
    for (int queue = 0; queue < queue_count; ++queue) {
        create_queue(rdram, ctx, queue, 4);
    }
    create_thread(rdram, ctx, high_thread, 20, high_function, 20);
    create_thread(rdram, ctx, low_thread, 5, low_function, 5);
    start_thread(rdram, ctx, high_thread); // outranks main: runs until it waits
    trace(rdram, 11);
    start_thread(rdram, ctx, low_thread); // below main: waits for its turn
    trace(rdram, 12);
    send(rdram, ctx, q_to_high, 7); // the high thread takes over at once
    trace(rdram, 13);
    trace(rdram, receive(rdram, ctx, main_thread, q_from_high));
    trace(rdram, receive(rdram, ctx, main_thread, q_from_low)); // empty: the low thread runs
    trace(rdram, receive(rdram, ctx, main_thread, q_from_low)); // the low thread goes on

    // A one-shot timer of 2 ms: everyone waits, the idle thread delivers it.
    const uint64_t countdown = pallix::ns_to_count(2'000'000);
    guest_call(rdram, ctx, osSetTimer_trelic,
               {timer_record, 0, static_cast<uint32_t>(countdown >> 32), static_cast<uint32_t>(countdown), 0, 0,
                queue_record(q_timer), timer_message});
    trace(rdram, receive(rdram, ctx, main_thread, q_timer));

    guest_call(rdram, ctx, osViSetEvent_trelic, {queue_record(q_retrace), retrace_message, 1});
    trace(rdram, receive(rdram, ctx, main_thread, q_retrace));
    trace(rdram, receive(rdram, ctx, main_thread, q_retrace));
    guest_call(rdram, ctx, osViSetEvent_trelic, {0, 0, 1});

    submit_graphics_task(rdram, ctx);
    check_boot_state(rdram, ctx);

    SCENARIO_CHECK_TRACE(rdram, 1, 2, 10, 20, 11, 12, 7, 13, 8, 50, 9, 51, 52, timer_message, retrace_message,
                         retrace_message, sp_message, dp_message);
    trelic::quit();
    receive(rdram, ctx, main_thread, q_never);
}

// Created at priority 12 by the boot code; hands over to main and idles at 0.
void idle_thread_function(uint8_t* rdram, trelic_context* ctx) {
    trace(rdram, 1);
    create_thread(rdram, ctx, main_thread, 6, main_function, 10);
    start_thread(rdram, ctx, main_thread); // below the idle thread's 12 for now
    trace(rdram, 2);
    guest_call(rdram, ctx, osSetThreadPri_trelic, {0, 0}); // main takes over
    pause_self(rdram);
}

// The game's on-init callback: runs after the code sections were reset for this start.
void register_guest_functions(uint8_t* rdram, trelic_context* ctx) {
    SCENARIO_CHECK(ctx->f_odd == &ctx->f0.u32h);
    SCENARIO_CHECK_EQ(ctx->fr_mode, 0);
    trelic::overlays::add_loaded_function(function_address(idle_function), idle_thread_function);
    trelic::overlays::add_loaded_function(function_address(main_function), main_thread_function);
    trelic::overlays::add_loaded_function(function_address(high_function), high_thread_function);
    trelic::overlays::add_loaded_function(function_address(low_function), low_thread_function);
}

// The game's entry, on the game-start thread: sets its stack, starts the idle thread.
void boot_entry(uint8_t* rdram, trelic_context* ctx) {
    ctx->r29 = trelic::sign_extend_word(boot_stack_top);
    create_thread(rdram, ctx, idle_thread, 1, idle_function, 12);
    start_thread(rdram, ctx, idle_thread);
}

void wait_for_sp_message_then_draw(const OSTask&) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!sp_message_received.load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SCENARIO_CHECK(sp_message_received.load()); // the SP message went out before send_dl
    display_list_drawn.store(true);
}

[[noreturn]] void boot_scenario() {
    TempFolder folder;
    trelic::register_config_path(folder.path());
    register_test_game(folder, "start.boot.test", "boottest", "Boot Test", boot_entry, true, register_guest_functions);
    renderer_settings().on_send_dl = wait_for_sp_message_then_draw;

    CommandLine command_line{"trelic-test", "--game", "boottest"};
    trelic::Configuration config = base_configuration(command_line);
    trelic::start(config);

    const std::shared_ptr<test::RendererCallLog> log = renderer_log();
    SCENARIO_CHECK_EQ(log->count(test::RendererCall::Created), 1u);
    SCENARIO_CHECK_EQ(log->count(test::RendererCall::SendDl), 1u);
    SCENARIO_CHECK_EQ(log->count(test::RendererCall::Shutdown), 1u);
    for (const test::RecordedRendererCall& call : log->calls()) {
        if (call.kind == test::RendererCall::SendDl) {
            SCENARIO_CHECK_EQ(call.task.data_ptr, display_list);
        }
    }
    SCENARIO_CHECK(trelic::get_game_status() == trelic::GameStatus::Started);
    SCENARIO_CHECK(trelic::get_project_version().suffix == "-test");
    {
        std::lock_guard lock(trelic::mods::mod_context_mutex());
        SCENARIO_CHECK(trelic::mods::mod_context().get_mods_json_path() == folder.path() / "mods.json");
        SCENARIO_CHECK(trelic::mods::mod_context().get_latest_game_mode().empty());
    }
    SCENARIO_CHECK(std::filesystem::is_directory(folder.path() / "mods"));
    SCENARIO_CHECK(std::filesystem::is_directory(folder.path() / "mod_config"));
    linger_and_finish(folder);
}

TEST(StartBoot, TestGameRunsItsThreadsInPriorityOrderAndQuitsCleanly) {
    RUN_START_SCENARIO(boot_scenario);
}

} // namespace
} // namespace start_boot_test
