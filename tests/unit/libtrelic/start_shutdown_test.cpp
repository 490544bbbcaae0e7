// Ways in which a run of the runtime ends: a quit before any game starts, a quit
// while the game's threads wait on queues with a timer still armed, emulated RAM
// that cannot be had, and a start whose stored ROM is missing followed by one
// that boots. Each run must return from trelic::start, and nothing may touch the
// released RAM afterwards.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "pallix/scheduling.h"
#include "pallix/threads.h"
#include "pallix/time.h"
#include "start_scenario.h"
#include "trelic/current_game.h"
#include "trelic/game_status.h"
#include "trelic/overlays.h"

namespace start_shutdown_test {
namespace {

using namespace start_test;
using threads_test::trace;
using threads_test::word;

// ---- Callbacks that record how the runtime used them ----------------------------

int gfx_data_marker;
std::atomic<int> create_window_calls{0};
std::atomic<int> update_gfx_calls{0};
std::atomic<int> renderer_ready_calls{0};
std::atomic<uint32_t> audio_rate{0};
std::atomic<int> named_threads{0};
std::atomic<int> device_queries{0};

std::mutex shown_mutex;
std::vector<std::string> shown_messages;

void* create_gfx() {
    return &gfx_data_marker;
}

pallix::WindowHandle create_window(void* gfx_data) {
    create_window_calls++;
    SCENARIO_CHECK(gfx_data == &gfx_data_marker);
    return pallix::WindowHandle{reinterpret_cast<void*>(0x1234), 77};
}

void on_renderer_ready() {
    renderer_ready_calls++;
}

void set_frequency(uint32_t rate) {
    audio_rate.store(rate);
}

std::string name_game_thread(const pallix::OSThread* thread) {
    named_threads++;
    return "Test " + std::to_string(thread->id);
}

pallix::ConnectedDeviceInfo connected_device(int port) {
    device_queries++;
    return {port == 0 ? 1u : 0u, 0};
}

int record_message_box(const char* message) {
    std::lock_guard lock(shown_mutex);
    shown_messages.emplace_back(message);
    return 0;
}

std::vector<std::string> messages_shown() {
    std::lock_guard lock(shown_mutex);
    return shown_messages;
}

trelic::Configuration recording_configuration(CommandLine& command_line) {
    trelic::Configuration config = base_configuration(command_line);
    config.gfx_callbacks.create_gfx = create_gfx;
    config.gfx_callbacks.create_window = create_window;
    config.events_callbacks.on_renderer_ready = on_renderer_ready;
    config.audio_callbacks.set_frequency = set_frequency;
    config.threads_callbacks.get_game_thread_name = name_game_thread;
    config.input_callbacks.get_connected_device_info = connected_device;
    config.error_callbacks.message_box = record_message_box;
    return config;
}

// ---- Quit before any game starts ---------------------------------------------------

void quit_on_first_update(void* gfx_data) {
    SCENARIO_CHECK(gfx_data == &gfx_data_marker);
    if (update_gfx_calls.fetch_add(1) == 0) {
        trelic::quit();
    }
}

[[noreturn]] void quit_before_start_scenario() {
    TempFolder folder;
    trelic::register_config_path(folder.path());
    CommandLine command_line{"trelic-test"};
    trelic::Configuration config = recording_configuration(command_line);
    config.gfx_callbacks.update_gfx = quit_on_first_update;

    trelic::start(config);

    SCENARIO_CHECK_EQ(update_gfx_calls.load(), 1);
    SCENARIO_CHECK_EQ(create_window_calls.load(), 1);
    SCENARIO_CHECK(trelic::is_game_started());
    SCENARIO_CHECK(trelic::get_game_status() == trelic::GameStatus::QuitBeforeStart);
    const std::vector<test::RecordedRendererCall> calls = renderer_log()->calls();
    SCENARIO_CHECK(!calls.empty() && calls.front().kind == test::RendererCall::Created);
    if (!calls.empty()) {
        // The window create_window made is the one the renderer got.
        SCENARIO_CHECK(calls.front().window.window == reinterpret_cast<void*>(0x1234));
        SCENARIO_CHECK_EQ(calls.front().window.thread_id, 77u);
    }
    SCENARIO_CHECK_EQ(renderer_log()->count(test::RendererCall::Shutdown), 1u);
    SCENARIO_CHECK_EQ(renderer_ready_calls.load(), 1);
    SCENARIO_CHECK_EQ(audio_rate.load(), 48000u);
    linger_and_finish(folder);
}

TEST(StartShutdown, QuitBeforeAnyGameEndsTheRunWithoutBooting) {
    RUN_START_SCENARIO(quit_before_start_scenario);
}

// ---- Quit while the game's threads wait, with a periodic timer armed --------------
// The timer falls due 100 ms after the game arms it, well after the quit (which
// comes as soon as every thread waits) and the release of the RAM, and while the
// child still lives: a timer thread that still fired would fault. Firing before
// the release instead would make the idle thread deliver into RAM being released,
// a race of its own that the runtime leaves to the end of the process.

constexpr uint32_t boot_stack_top = 0x80200000u;
constexpr uint32_t timer_record = 0x80240000u;
constexpr uint32_t tick_queue = 0x80250000u;
constexpr uint32_t tick_messages = 0x80251000u;
constexpr uint32_t tick_capacity = 100;
constexpr int64_t timer_due_ns = 100'000'000;
constexpr uint32_t controller_status = 0x80260200u;
constexpr uint32_t bit_pattern = 0x80260303u; // a byte of its own

enum Thread { idle_thread, main_thread, waiter_a, waiter_b };
constexpr uint32_t thread_record(int t) { return 0x80210000u + 0x200u * static_cast<uint32_t>(t); }
constexpr uint32_t stack_top(int t) { return 0x80400000u + 0x2000u * static_cast<uint32_t>(t + 1); }
constexpr uint32_t function_address(int t) { return 0x80600000u + 0x100u * static_cast<uint32_t>(t); }
constexpr uint32_t queue_record(int t) { return 0x80220000u + 0x20u * static_cast<uint32_t>(t); }
constexpr uint32_t queue_messages(int t) { return 0x80230000u + 0x40u * static_cast<uint32_t>(t); }
constexpr uint32_t received_word(int t) { return 0x80260000u + 4u * static_cast<uint32_t>(t); }

std::atomic<bool> all_waiting{false};

void create_and_start(uint8_t* rdram, trelic_context* ctx, int t, int32_t priority) {
    guest_call(rdram, ctx, osCreateMesgQueue_trelic, {queue_record(t), queue_messages(t), 8});
    guest_call(rdram, ctx, osCreateThread_trelic,
               {thread_record(t), static_cast<uint32_t>(t), function_address(t), 0, stack_top(t),
                static_cast<uint32_t>(priority)});
    guest_call(rdram, ctx, osStartThread_trelic, {thread_record(t)});
}

// Waits on its own queue, which nobody sends to.
void waiting_thread(uint8_t* rdram, trelic_context* ctx) {
    const auto self = static_cast<int>(guest_call(rdram, ctx, osGetThreadId_trelic, {0}));
    guest_call(rdram, ctx, osRecvMesg_trelic, {queue_record(self), received_word(self), pallix::OS_MESG_BLOCK});
    SCENARIO_CHECK(false); // never woken
}

void blocked_main_thread(uint8_t* rdram, trelic_context* ctx) {
    guest_call(rdram, ctx, osContInit_trelic, {queue_record(main_thread), bit_pattern, controller_status});
    SCENARIO_CHECK_EQ(trelic::mem_bu(rdram, bit_pattern), 1u);
    create_and_start(rdram, ctx, waiter_a, 20);
    create_and_start(rdram, ctx, waiter_b, 15);

    guest_call(rdram, ctx, osCreateMesgQueue_trelic, {tick_queue, tick_messages, tick_capacity});
    const uint64_t interval = pallix::ns_to_count(timer_due_ns);
    guest_call(rdram, ctx, osSetTimer_trelic,
               {timer_record, 0, 0, 0, static_cast<uint32_t>(interval >> 32), static_cast<uint32_t>(interval),
                tick_queue, 0x71});

    guest_call(rdram, ctx, osCreateMesgQueue_trelic, {queue_record(main_thread), queue_messages(main_thread), 1});
    all_waiting.store(true);
    guest_call(rdram, ctx, osRecvMesg_trelic,
               {queue_record(main_thread), received_word(main_thread), pallix::OS_MESG_BLOCK});
    SCENARIO_CHECK(false); // never woken
}

void idle_then_pause(uint8_t* rdram, trelic_context* ctx) {
    guest_call(rdram, ctx, osCreateThread_trelic,
               {thread_record(main_thread), 6, function_address(main_thread), 0, stack_top(main_thread), 10});
    guest_call(rdram, ctx, osStartThread_trelic, {thread_record(main_thread)});
    guest_call(rdram, ctx, osSetThreadPri_trelic, {0, 0});
    pause_self(rdram);
}

void register_blocking_game_functions(uint8_t* rdram, trelic_context* ctx) {
    trelic::overlays::add_loaded_function(function_address(idle_thread), idle_then_pause);
    trelic::overlays::add_loaded_function(function_address(main_thread), blocked_main_thread);
    trelic::overlays::add_loaded_function(function_address(waiter_a), waiting_thread);
    trelic::overlays::add_loaded_function(function_address(waiter_b), waiting_thread);
}

void boot_idle_thread(uint8_t* rdram, trelic_context* ctx) {
    ctx->r29 = trelic::sign_extend_word(boot_stack_top);
    guest_call(rdram, ctx, osCreateThread_trelic,
               {thread_record(idle_thread), 1, function_address(idle_thread), 0, stack_top(idle_thread), 12});
    guest_call(rdram, ctx, osStartThread_trelic, {thread_record(idle_thread)});
}

void quit_once_all_wait(void*) {
    if (all_waiting.load() && update_gfx_calls.fetch_add(1) == 0) {
        trelic::quit();
    }
}

[[noreturn]] void quit_while_blocked_scenario() {
    TempFolder folder;
    trelic::register_config_path(folder.path());
    register_test_game(folder, "start.blocked.test", "blockedtest", "Blocked Test", boot_idle_thread, true,
                       register_blocking_game_functions);
    CommandLine command_line{"trelic-test", "--game", "blockedtest"};
    trelic::Configuration config = recording_configuration(command_line);
    // A window is given: create_window is not asked for one.
    config.window = pallix::WindowHandle{reinterpret_cast<void*>(0xABC), 5};
    config.gfx_callbacks.update_gfx = quit_once_all_wait;

    trelic::start(config);

    SCENARIO_CHECK_EQ(create_window_calls.load(), 0);
    SCENARIO_CHECK_EQ(named_threads.load(), 4); // every guest thread named through the callback
    SCENARIO_CHECK(device_queries.load() >= 4);
    const std::vector<test::RecordedRendererCall> calls = renderer_log()->calls();
    SCENARIO_CHECK(!calls.empty() && calls.front().window.window == reinterpret_cast<void*>(0xABC));
    // The timer is still armed and falls due during the linger.
    linger_and_finish(folder);
}

TEST(StartShutdown, QuitWhileThreadsWaitWithATimerArmedEndsCleanly) {
    RUN_START_SCENARIO(quit_while_blocked_scenario);
}

// ---- No emulated RAM ------------------------------------------------------------------

size_t running_thread_count() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                             std::filesystem::directory_iterator()));
}

[[noreturn]] void no_memory_scenario() {
    TempFolder folder;
    trelic::register_config_path(folder.path());
    // Room for what the process has now, not for the 4 GiB reservation.
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = 2ull << 30;
    SCENARIO_CHECK_EQ(setrlimit(RLIMIT_AS, &limit), 0);

    CommandLine command_line{"trelic-test", "--game", "anything"};
    trelic::Configuration config = recording_configuration(command_line);
    const size_t threads_before = running_thread_count();
    trelic::start(config);

    SCENARIO_CHECK_EQ(running_thread_count(), threads_before); // no runtime thread was started
    SCENARIO_CHECK(messages_shown() == std::vector<std::string>{"Failed to allocate memory!"});
    SCENARIO_CHECK(!trelic::is_game_started()); // the command line was not looked at
    folder.remove();
    threads_test::finish();
}

TEST(StartShutdown, MissingEmulatedRamIsReportedAndStartReturns) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the scenario's address-space limit";
#endif
    const test::ChildResult result =
        test::run_in_child(no_memory_scenario, test::ChildOptions().time_limit(start_time_limit));
    EXPECT_TRUE(test::exited_with(result, 0, "Failed to allocate memory!"));
}

// ---- A start without a stored ROM, then one with ------------------------------------

std::atomic<int> start_phase{0};
std::atomic<bool> second_game_booted{false};

void mark_booted(uint8_t* rdram, trelic_context* ctx) {
    SCENARIO_CHECK(trelic::get_current_game_id() == "start.present.test");
    second_game_booted.store(true);
}

void never_booted(uint8_t* rdram, trelic_context* ctx) {
    SCENARIO_CHECK(false);
}

void start_missing_then_present(void*) {
    switch (start_phase.load()) {
        case 0:
            trelic::start_game("start.missing.test", "");
            start_phase = 1;
            break;
        case 1:
            // The failed start has put the status back: another start can be asked for.
            if (trelic::get_game_status() == trelic::GameStatus::None) {
                trelic::start_game("start.present.test", "");
                start_phase = 2;
            }
            break;
        case 2:
            if (second_game_booted.load()) {
                trelic::quit();
                start_phase = 3;
            }
            break;
        default:
            break;
    }
}

[[noreturn]] void missing_rom_scenario() {
    TempFolder folder;
    trelic::register_config_path(folder.path());
    register_test_game(folder, "start.missing.test", "missingtest", "Missing", never_booted, false);
    register_test_game(folder, "start.present.test", "presenttest", "Present", mark_booted, true, nullptr, 1);
    CommandLine command_line{"trelic-test"};
    trelic::Configuration config = recording_configuration(command_line);
    config.gfx_callbacks.update_gfx = start_missing_then_present;

    trelic::start(config);

    SCENARIO_CHECK(second_game_booted.load());
    SCENARIO_CHECK(messages_shown() ==
                   std::vector<std::string>{"Error opening stored ROM! Please restart this program."});
    linger_and_finish(folder);
}

TEST(StartShutdown, StoredRomThatCannotBeLoadedIsReportedAndALaterStartBoots) {
    const test::ChildResult result =
        test::run_in_child(missing_rom_scenario, test::ChildOptions().time_limit(start_time_limit));
    EXPECT_TRUE(test::exited_with(result, 0, "Error opening stored ROM! Please restart this program."));
}

} // namespace
} // namespace start_shutdown_test
