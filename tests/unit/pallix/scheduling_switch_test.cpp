// When the processor passes between guest threads: only to a strictly higher
// priority, a pre-empted thread first among its equals, priority changes, stops
// and the pre-emption yield.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "pallix/message_queue.h"
#include "pallix/scheduling.h"
#include "pallix/thread_queue.h"
#include "pallix/threads.h"
#include "platform/clock.h"
#include "threads_scenario.h"

namespace scheduling_switch_test {
namespace {

using namespace threads_test;
using pallix::OS_MESG_BLOCK;

constexpr uint32_t mq = queue_address(0);
const uint32_t thread_a = thread_address(0), thread_b = thread_address(1), thread_c = thread_address(2);

// A (10) and B (10) are equals; C (20) pre-empts A.
void ties_a(uint8_t* rdram, trelic_context*) {
    trace(rdram, 100);
    pallix::create_thread(rdram, thread_b, 2, function_address(1), 0, stack_top(1), 10);
    pallix::create_thread(rdram, thread_c, 3, function_address(2), 0, stack_top(2), 20);
    pallix::start_thread(rdram, thread_b); // an equal: no switch
    trace(rdram, 101);
    pallix::check_running_queue(rdram); // still no switch
    trace(rdram, 102);
    pallix::start_thread(rdram, thread_c); // C runs, blocks, and we come back before B
    trace(rdram, 103);
    pallix::set_thread_priority(rdram, 0, 5); // below B: B runs at once
    trace(rdram, 104);
    SCENARIO_CHECK_EQ(pallix::get_thread_priority(rdram, 0), 30);
    pallix::stop_thread(rdram, thread_b); // another thread: no effect
    trace(rdram, 105);
    pallix::stop_thread(rdram, 0); // leaves the processor to B until B starts us again
    trace(rdram, 106);
    pallix::send_message(rdram, mq, 1, OS_MESG_BLOCK); // wakes C (20), below us (30)
    trace(rdram, 107);
    pallix::set_thread_priority(rdram, thread_a, 1);
    SCENARIO_CHECK(false); // C and B outrank us from now on
    hold_forever();
}

void ties_b(uint8_t* rdram, trelic_context*) {
    trace(rdram, 200);
    pallix::set_thread_priority(rdram, thread_a, 5); // unchanged: nothing happens
    trace(rdram, 201);
    // A ready thread raised above us is moved up the run queue and runs at once.
    pallix::set_thread_priority(rdram, thread_a, 30);
    trace(rdram, 202);
    const pallix::OSThread* a = pallix::thread_record(rdram, thread_a);
    SCENARIO_CHECK_EQ(a->queue, 0u); // stopped: on no queue
    SCENARIO_CHECK_EQ(a->state, 1);  // but still counts as started
    SCENARIO_CHECK(pallix::thread_queue_empty(rdram, pallix::run_queue));
    pallix::start_thread(rdram, thread_a); // A (30) runs at once
    SCENARIO_CHECK(false);
    hold_forever();
}

void ties_c(uint8_t* rdram, trelic_context*) {
    trace(rdram, 300);
    pallix::receive_message(rdram, mq, 0, OS_MESG_BLOCK);
    trace(rdram, 301);
    SCENARIO_CHECK_TRACE(rdram, 100, 101, 102, 300, 103, 200, 201, 104, 105, 202, 106, 107, 301);
    signal_done();
    hold_forever();
}

[[noreturn]] void ties_scenario() {
    Boot boot;
    uint8_t* rdram = boot.rdram();
    pallix::create_message_queue(rdram, mq, messages_address(0), 1);
    boot.add_function(0, ties_a);
    boot.add_function(1, ties_b);
    boot.add_function(2, ties_c);
    boot.create(0, 1, 0, 0, 10);
    pallix::start_thread(rdram, thread_a);
    wait_done_and_finish();
}

// ---- Pre-emption yield and explicit yields ---------------------------------
// A (10) with an equal E (10) ready; B (12) stops itself twice.

void yield_a(uint8_t* rdram, trelic_context*) {
    pallix::create_thread(rdram, thread_b, 2, function_address(1), 0, stack_top(1), 12);
    pallix::create_thread(rdram, thread_c, 3, function_address(2), 0, stack_top(2), 10);
    pallix::start_thread(rdram, thread_c);

    // No host message and only an equal ready: about 1 ms of waiting, no switch.
    const int64_t start = platform::monotonic_ns();
    pallix::yield_for_preemption(rdram);
    const int64_t waited = platform::monotonic_ns() - start;
    trace(rdram, 1);
    SCENARIO_CHECK(waited >= 500'000);
    SCENARIO_CHECK(waited < 2'000'000'000);

    pallix::start_thread(rdram, thread_b); // B runs until it stops itself
    trace(rdram, 3);
    // An explicit yield hands over to a thread on no queue; we wait first in line.
    pallix::yield_to_thread(rdram, thread_b);
    trace(rdram, 5);
    SCENARIO_CHECK_EQ(pallix::thread_queue_peek(rdram, pallix::run_queue), thread_c);
    SCENARIO_CHECK_TRACE(rdram, 1, 2, 3, 4, 5);
    signal_done();
    hold_forever();
}

void yield_b(uint8_t* rdram, trelic_context*) {
    trace(rdram, 2);
    pallix::stop_thread(rdram, 0);
    trace(rdram, 4);
    pallix::stop_thread(rdram, 0); // A is ahead of E
    SCENARIO_CHECK(false);
}

void yield_equal(uint8_t* rdram, trelic_context*) {
    SCENARIO_CHECK(false); // never outranks A
}

[[noreturn]] void yield_scenario() {
    Boot boot;
    uint8_t* rdram = boot.rdram();
    boot.add_function(0, yield_a);
    boot.add_function(1, yield_b);
    boot.add_function(2, yield_equal);
    boot.create(0, 1, 0, 0, 10);
    pallix::start_thread(rdram, thread_a);
    wait_done_and_finish();
}

} // namespace

TEST(SchedulingSwitch, OnlyHigherPrioritiesTakeOverAndPreemptedThreadsGoFirst) {
    RUN_SCENARIO(ties_scenario);
}

TEST(SchedulingSwitch, PreemptionYieldAndExplicitYield) {
    RUN_SCENARIO(yield_scenario);
}

} // namespace scheduling_switch_test
