// Thread queues: priority order, ties, pop and removal, on a wait list in guest
// RAM and on the host-side run queue.
#include <gtest/gtest.h>

#include <vector>

#include "pallix/thread_queue.h"
#include "pallix/threads.h"
#include "threads_scenario.h"

namespace scheduling_queue_test {
namespace {

using threads_test::thread_address;

constexpr uint32_t wait_list = 0x80110000u; // a message queue's mtqueue word

void make_thread(uint8_t* rdram, int index, int32_t priority) {
    pallix::OSThread* thread = pallix::thread_record(rdram, thread_address(index));
    thread->next = 0xDEADBEEF; // insertion must overwrite whatever was there
    thread->priority = priority;
    thread->queue = 0;
}

std::vector<uint32_t> chain(uint8_t* rdram, uint32_t queue) {
    std::vector<uint32_t> threads;
    for (uint32_t t = pallix::thread_queue_peek(rdram, queue); t != 0 && threads.size() < 16;
         t = pallix::thread_record(rdram, t)->next) {
        threads.push_back(t);
    }
    return threads;
}

// Fills `queue` in the order 20, 10, 10, then inserts another 10 and a 15, 30 and 5,
// returning the chain after each step's check. Returns the number of mismatches.
int check_priority_order(uint8_t* rdram, uint32_t queue) {
    int mismatches = 0;
    auto expect = [&](const std::vector<uint32_t>& expected) {
        if (chain(rdram, queue) != expected) {
            ++mismatches;
        }
    };
    const uint32_t t20 = thread_address(0), t10a = thread_address(1), t10b = thread_address(2);
    const uint32_t new10 = thread_address(3), t15 = thread_address(4), t30 = thread_address(5), t5 = thread_address(6);
    make_thread(rdram, 0, 20);
    make_thread(rdram, 1, 10);
    make_thread(rdram, 2, 10);
    make_thread(rdram, 3, 10);
    make_thread(rdram, 4, 15);
    make_thread(rdram, 5, 30);
    make_thread(rdram, 6, 5);

    pallix::thread_queue_insert(rdram, queue, t20);
    pallix::thread_queue_insert(rdram, queue, t10a);
    // A second 10 goes ahead of the first one.
    pallix::thread_queue_insert(rdram, queue, t10b);
    expect({t20, t10b, t10a});
    // The new 10 lands right after the 20, ahead of both 10s.
    pallix::thread_queue_insert(rdram, queue, new10);
    expect({t20, new10, t10b, t10a});
    pallix::thread_queue_insert(rdram, queue, t15);
    pallix::thread_queue_insert(rdram, queue, t30);
    pallix::thread_queue_insert(rdram, queue, t5);
    expect({t30, t20, t15, new10, t10b, t10a, t5});
    if (pallix::thread_record(rdram, t5)->next != 0 || pallix::thread_record(rdram, new10)->queue != queue) {
        ++mismatches;
    }

    // Pop takes the head and clears its queue field.
    if (pallix::thread_queue_pop(rdram, queue) != t30 || pallix::thread_record(rdram, t30)->queue != 0) {
        ++mismatches;
    }
    // Removing from the middle and from the end keeps the rest linked.
    if (!pallix::thread_queue_remove(rdram, queue, t10b) || !pallix::thread_queue_remove(rdram, queue, t5)) {
        ++mismatches;
    }
    expect({t20, t15, new10, t10a});
    if (pallix::thread_queue_remove(rdram, queue, t10b) || pallix::thread_queue_remove(rdram, 0, t20)) {
        ++mismatches; // not there any more; queue 0 holds nothing
    }
    // Removing the head.
    if (!pallix::thread_queue_remove(rdram, queue, t20)) {
        ++mismatches;
    }
    expect({t15, new10, t10a});
    while (!pallix::thread_queue_empty(rdram, queue)) {
        pallix::thread_queue_pop(rdram, queue);
    }
    if (pallix::thread_queue_peek(rdram, queue) != 0) {
        ++mismatches;
    }
    return mismatches;
}

[[noreturn]] void run_queue_order_scenario() {
    threads_test::Boot boot;
    SCENARIO_CHECK(pallix::thread_queue_empty(boot.rdram(), pallix::run_queue));
    SCENARIO_CHECK_EQ(check_priority_order(boot.rdram(), pallix::run_queue), 0);
    threads_test::finish();
}

} // namespace

TEST(SchedulingQueue, WaitListKeepsPriorityOrderWithNewcomersAheadOfTies) {
    test::EmulatedRam ram;
    EXPECT_EQ(check_priority_order(ram.rdram(), wait_list), 0);
    EXPECT_EQ(ram.read_u32(wait_list), 0u);
}

TEST(SchedulingQueue, RemovingFromTheMiddleOfAWaitListKeepsTheRest) {
    test::EmulatedRam ram;
    uint8_t* rdram = ram.rdram();
    for (int i = 0; i < 5; ++i) {
        make_thread(rdram, i, 50 - i);
        pallix::thread_queue_insert(rdram, wait_list, thread_address(i));
    }
    ASSERT_TRUE(pallix::thread_queue_remove(rdram, wait_list, thread_address(2)));
    EXPECT_EQ(chain(rdram, wait_list),
              (std::vector<uint32_t>{thread_address(0), thread_address(1), thread_address(3), thread_address(4)}));
    EXPECT_EQ(pallix::thread_record(rdram, thread_address(2))->queue, 0u);
    EXPECT_EQ(pallix::thread_record(rdram, thread_address(3))->queue, wait_list);
}

TEST(SchedulingQueue, RunQueueKeepsTheSameOrder) {
    RUN_SCENARIO(run_queue_order_scenario);
}

} // namespace scheduling_queue_test
