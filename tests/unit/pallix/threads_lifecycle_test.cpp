// The life of a guest thread: creation hand-shake and naming, starting from the
// boot code, destruction in every state, the end of the last runnable thread and
// the thread cleaner.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "pallix/message_queue.h"
#include "pallix/scheduling.h"
#include "pallix/thread_cleaner.h"
#include "pallix/thread_names.h"
#include "pallix/thread_queue.h"
#include "pallix/thread_state.h"
#include "pallix/threads.h"
#include "platform/thread_name.h"
#include "threads_scenario.h"
#include "trelic/exit_flag.h"

namespace threads_lifecycle_test {
namespace {

using namespace threads_test;
using pallix::OS_MESG_BLOCK;

int host_thread_count() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks)) {
            count += entry->d_name[0] != '.';
        }
        closedir(tasks);
    }
    return count;
}

// Waits (generously) until the host thread with this kernel id has ended.
bool host_thread_ended(pid_t tid) {
    const std::string path = "/proc/self/task/" + std::to_string(tid);
    for (int i = 0; i < 5000; ++i) {
        if (access(path.c_str(), F_OK) != 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Waits (generously) until the process has `expected` host threads.
bool host_threads_become(int expected) {
    for (int i = 0; i < 5000; ++i) {
        if (host_thread_count() == expected) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// ---- Creation, start from the boot code and naming --------------------------

constexpr uint32_t created = thread_address(0);
constexpr uint32_t created_stack = 0x80250000u;
constexpr uint32_t created_arg = 0x80123450u;

std::atomic<const pallix::OSThread*> named_record{nullptr};

std::string slow_port_namer(const pallix::OSThread* thread) {
    // Slow on purpose: create_thread must still wait for the name to be set.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    named_record.store(thread);
    return "Game " + std::to_string(thread->id);
}

void created_entry(uint8_t* rdram, trelic_context* ctx) {
    trace(rdram, 1);
    const bool with_namer = word(rdram, 0x80130000u) != 0;
    SCENARIO_CHECK(platform::current_thread_name() == (with_namer ? "Game 6" : "Game Thread 6"));
    SCENARIO_CHECK_EQ(ctx->r4, 0xFFFFFFFF80123450ull);
    SCENARIO_CHECK_EQ(ctx->r29, 0xFFFFFFFF80250000ull - 16);
    SCENARIO_CHECK_EQ(pallix::this_thread(), created);
    SCENARIO_CHECK(pallix::is_game_thread());
    SCENARIO_CHECK(!pallix::is_start_thread());
    SCENARIO_CHECK_EQ(pallix::get_thread_id(rdram, 0), 6);
    SCENARIO_CHECK_EQ(pallix::get_thread_priority(rdram, created), 10);
    SCENARIO_CHECK_EQ(pallix::current_thread_priority(rdram), 10);
    // Started by the boot code: straight to running, never through the run queue.
    const pallix::OSThread* thread = pallix::thread_record(rdram, created);
    SCENARIO_CHECK_EQ(thread->state, 1);
    SCENARIO_CHECK_EQ(thread->queue, 0u);
    SCENARIO_CHECK(pallix::thread_queue_empty(rdram, pallix::run_queue));
    signal_done();
    hold_forever();
}

[[noreturn]] void create_scenario(bool with_namer) {
    Boot boot;
    uint8_t* rdram = boot.rdram();
    word(rdram, 0x80130000u) = with_namer ? 1 : 0;
    if (with_namer) {
        pallix::set_thread_callbacks(slow_port_namer);
    }
    boot.add_function(0, created_entry);
    SCENARIO_CHECK(pallix::is_start_thread());
    SCENARIO_CHECK_EQ(pallix::this_thread(), 0u);
    SCENARIO_CHECK_EQ(pallix::current_thread_priority(rdram), -1);

    // Whatever the game left in the record is overwritten.
    for (uint32_t offset = 0; offset < 0x30; offset += 4) {
        word(rdram, created + offset) = 0xA5A5A5A5;
    }
    pallix::create_thread(rdram, created, 6, function_address(0), created_arg, created_stack, 10);
    if (with_namer) {
        SCENARIO_CHECK(named_record.load() == pallix::thread_record(rdram, created));
    }
    const pallix::OSThread* thread = pallix::thread_record(rdram, created);
    SCENARIO_CHECK_EQ(thread->next, 0u);
    SCENARIO_CHECK_EQ(thread->queue, 0u);
    SCENARIO_CHECK_EQ(thread->priority, 10);
    SCENARIO_CHECK_EQ(thread->id, 6);
    SCENARIO_CHECK_EQ(thread->state, 0);
    SCENARIO_CHECK_EQ(thread->sp, created_stack - 16);
    SCENARIO_CHECK(pallix::thread_context(thread) != nullptr);

    // Parked: no guest code runs before the thread is started.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    SCENARIO_CHECK_EQ(word(rdram, trace_base), 0u);
    pallix::start_thread(rdram, created);
    wait_done_and_finish();
}

[[noreturn]] void create_with_port_namer() { create_scenario(true); }
[[noreturn]] void create_with_default_name() { create_scenario(false); }

// ---- Destruction --------------------------------------------------------------
// A (20) parks three waiters W1 (30), W2 (25), W3 (22) on a queue, destroys the
// middle one and a never-run thread N, then destroys itself with E1 (15) and
// E2 (12) ready.

constexpr uint32_t mq = queue_address(0);
const uint32_t thread_a = thread_address(0);
const uint32_t waiter[3] = {thread_address(1), thread_address(2), thread_address(3)};
const uint32_t never_run = thread_address(4), ender_1 = thread_address(5), ender_2 = thread_address(6);

std::atomic<int> waiter_frames_ended{0};

// A destroyed thread's frames are dropped, not unwound: no destructor of theirs
// runs (one could call guest routines for a thread that no longer exists).
struct FrameEndWitness {
    ~FrameEndWitness() { waiter_frames_ended.fetch_add(1); }
};

void waiter_entry(uint8_t* rdram, trelic_context* ctx) {
    FrameEndWitness witness;
    const uint32_t id = static_cast<uint32_t>(ctx->r4);
    trace(rdram, id);
    pallix::receive_message(rdram, mq, 0x80130000u, OS_MESG_BLOCK);
    trace(rdram, id * 10 + word(rdram, 0x80130000u));
    pallix::stop_thread(rdram, 0);
    SCENARIO_CHECK(false); // stopped for good, then destroyed
}

// The destroyer's host thread, which ends when it destroys itself: the ender counts
// host threads only once it is gone, so that count drops by the one it destroys.
std::atomic<pid_t> destroyer_host_thread{0};

void destroyer_entry(uint8_t* rdram, trelic_context*) {
    destroyer_host_thread = gettid();
    const int32_t waiter_priorities[3] = {30, 25, 22};
    for (uint32_t i = 0; i < 3; ++i) {
        pallix::create_thread(rdram, waiter[i], static_cast<int32_t>(i + 1), function_address(1), i + 1,
                              stack_top(static_cast<int>(i + 1)), waiter_priorities[i]);
        pallix::start_thread(rdram, waiter[i]); // each runs and parks
    }
    auto next_of = [rdram](uint32_t t) { return pallix::thread_record(rdram, t)->next; };
    SCENARIO_CHECK_EQ(word(rdram, mq), waiter[0]);
    SCENARIO_CHECK_EQ(next_of(waiter[0]), waiter[1]);
    SCENARIO_CHECK_EQ(next_of(waiter[1]), waiter[2]);

    const int threads_before = host_thread_count();
    pallix::destroy_thread(rdram, waiter[1]);
    const pallix::OSThread* destroyed = pallix::thread_record(rdram, waiter[1]);
    SCENARIO_CHECK(pallix::thread_context(destroyed) == nullptr);
    SCENARIO_CHECK_EQ(destroyed->queue, 0u);
    SCENARIO_CHECK_EQ(word(rdram, mq), waiter[0]);
    SCENARIO_CHECK_EQ(next_of(waiter[0]), waiter[2]);
    SCENARIO_CHECK_EQ(next_of(waiter[2]), 0u);
    SCENARIO_CHECK(host_threads_become(threads_before - 1));
    SCENARIO_CHECK_EQ(waiter_frames_ended.load(), 0);

    // A thread that never ran ends quietly, without touching the run queue.
    pallix::create_thread(rdram, never_run, 9, function_address(2), 0, stack_top(4), 5);
    SCENARIO_CHECK(host_threads_become(threads_before));
    pallix::destroy_thread(rdram, never_run);
    SCENARIO_CHECK(host_threads_become(threads_before - 1));
    SCENARIO_CHECK(pallix::thread_queue_empty(rdram, pallix::run_queue));

    // The remaining waiters get the messages in priority order.
    trace(rdram, 50);
    pallix::send_message(rdram, mq, 1, OS_MESG_BLOCK);
    pallix::send_message(rdram, mq, 2, OS_MESG_BLOCK);
    trace(rdram, 51);

    pallix::create_thread(rdram, ender_1, 7, function_address(3), 0, stack_top(5), 15);
    pallix::create_thread(rdram, ender_2, 8, function_address(3), 0, stack_top(6), 12);
    pallix::start_thread(rdram, ender_2);
    pallix::start_thread(rdram, ender_1);
    pallix::destroy_thread(rdram, 0); // ends here: the best ready thread (E1) runs next
    SCENARIO_CHECK(false);
}

void never_run_entry(uint8_t* rdram, trelic_context*) {
    SCENARIO_CHECK(false);
}

void ender_entry(uint8_t* rdram, trelic_context*) {
    trace(rdram, static_cast<uint32_t>(pallix::get_thread_id(rdram, 0)) * 100);
    SCENARIO_CHECK(pallix::thread_context(pallix::thread_record(rdram, thread_a)) == nullptr);
    // A stopped thread can be destroyed too; its host thread ends with its guest frames dropped.
    SCENARIO_CHECK(host_thread_ended(destroyer_host_thread.load()));
    const int threads_before = host_thread_count();
    pallix::destroy_thread(rdram, waiter[0]);
    SCENARIO_CHECK(pallix::thread_context(pallix::thread_record(rdram, waiter[0])) == nullptr);
    SCENARIO_CHECK(host_threads_become(threads_before - 1));
    SCENARIO_CHECK_EQ(waiter_frames_ended.load(), 0);
    SCENARIO_CHECK_TRACE(rdram, 1, 2, 3, 50, 11, 32, 51, 700);
    signal_done();
    hold_forever();
}

[[noreturn]] void destroy_scenario() {
    Boot boot;
    uint8_t* rdram = boot.rdram();
    pallix::create_message_queue(rdram, mq, messages_address(0), 1);
    boot.add_function(0, destroyer_entry);
    boot.add_function(1, waiter_entry);
    boot.add_function(2, never_run_entry);
    boot.add_function(3, ender_entry);
    boot.create(0, 1, 0, 0, 20);
    pallix::start_thread(rdram, thread_a);
    wait_done_and_finish();
}

// ---- The last runnable thread ends ------------------------------------------

void lonely_entry(uint8_t*, trelic_context*) {
    // Returns with nobody ready to take over.
}

[[noreturn]] void nothing_left_scenario() {
    Boot boot;
    boot.add_function(0, lonely_entry);
    boot.create(0, 1, 0, 0, 10);
    pallix::start_thread(boot.rdram(), thread_a);
    done_signal().wait(); // never signalled: the process ends first
    finish();
}

// ---- Thread cleaner ------------------------------------------------------------

[[noreturn]] void cleaner_scenario() {
    pallix::start_thread_cleaner();
    for (int i = 0; i < 3; ++i) {
        auto* context = new pallix::UltraThreadContext();
        context->host_thread = std::thread([] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
        pallix::queue_finished_thread(context);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    trelic::request_exit();
    // Leaves its loop within one 10 ms wait of the exit flag.
    pallix::join_thread_cleaner();
    finish();
}

[[noreturn]] void cleaner_joins_scenario() {
    pallix::start_thread_cleaner();
    // A context whose host thread cannot be joined: the cleaner's join raises.
    pallix::queue_finished_thread(new pallix::UltraThreadContext());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    finish();
}

} // namespace

TEST(ThreadsLifecycle, CreateWaitsForThePortsNameAndBootStartRunsAtOnce) {
    RUN_SCENARIO(create_with_port_namer);
}

TEST(ThreadsLifecycle, DefaultNameIsGameThreadAndId) {
    RUN_SCENARIO(create_with_default_name);
}

TEST(ThreadsLifecycle, DestroyWaitingNeverRunStoppedAndSelf) {
    RUN_SCENARIO(destroy_scenario);
}

// The boot code runs on the game-start thread with no guest thread of its own:
// destroying "the calling thread" ends its call there, and the host thread goes on.
TEST(ThreadsLifecycle, BootCodeDestroyingItselfEndsItsCall) {
    std::thread([] {
        bool after_destroy = false;
        const int frames_ended_before = waiter_frames_ended.load();
        const bool returned = pallix::run_guest_code([&] {
            FrameEndWitness dropped;
            pallix::destroy_thread(nullptr, 0);
            after_destroy = true;
        });
        EXPECT_FALSE(returned);
        EXPECT_FALSE(after_destroy);
        EXPECT_EQ(waiter_frames_ended.load(), frames_ended_before);
        EXPECT_EQ(pallix::this_thread(), 0u);
    }).join();
}

TEST(ThreadsLifecycle, LastThreadEndingWithNothingReadyEndsTheProcess) {
    const test::ChildResult result =
        test::run_in_child(nothing_left_scenario, test::ChildOptions().time_limit(scenario_time_limit));
    EXPECT_TRUE(test::exited_with(result, 1, "No threads left to run!\n"));
}

TEST(ThreadsLifecycle, CleanerStopsAtTheExitFlag) {
    RUN_SCENARIO(cleaner_scenario);
}

TEST(ThreadsLifecycle, CleanerJoinsEachFinishedHostThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(cleaner_joins_scenario(), "Invalid argument");
}

} // namespace threads_lifecycle_test
