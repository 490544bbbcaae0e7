// Guest threads exchanging messages: the order in which they run follows from the
// priorities alone, and the guest queue records hold the console's values after
// jams, wrap-around and sends to a full queue.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "pallix/message_queue.h"
#include "pallix/scheduling.h"
#include "pallix/thread_queue.h"
#include "pallix/threads.h"
#include "threads_scenario.h"

namespace message_queue_exchange_test {
namespace {

using namespace threads_test;
using pallix::OS_MESG_BLOCK;
using pallix::OS_MESG_NOBLOCK;

pallix::OSMesgQueue& queue_view(uint8_t* rdram, uint32_t mq) {
    return *reinterpret_cast<pallix::OSMesgQueue*>(trelic::guest_ptr32(rdram, mq));
}

pallix::OSThread& thread_view(uint8_t* rdram, uint32_t t) {
    return *pallix::thread_record(rdram, t);
}

// ---- Three threads of priorities 10, 20 and 5 passing messages -------------

constexpr uint32_t q1 = queue_address(0), q2 = queue_address(1), q3 = queue_address(2);
constexpr uint32_t received = 0x80130000u; // msg_out word
const uint32_t thread_a = thread_address(0), thread_b = thread_address(1), thread_c = thread_address(2);

void exchange_a(uint8_t* rdram, trelic_context*) {
    trace(rdram, 100);
    pallix::create_thread(rdram, thread_b, 2, function_address(1), 0, stack_top(1), 20);
    pallix::create_thread(rdram, thread_c, 3, function_address(2), 0, stack_top(2), 5);
    pallix::start_thread(rdram, thread_b); // outranks us: runs at once

    trace(rdram, 101);
    SCENARIO_CHECK_EQ(queue_view(rdram, q1).mtqueue, thread_b);
    SCENARIO_CHECK_EQ(thread_view(rdram, thread_b).queue, q1);
    pallix::start_thread(rdram, thread_c); // lower: waits on the run queue
    SCENARIO_CHECK_EQ(pallix::thread_queue_peek(rdram, pallix::run_queue), thread_c);
    trace(rdram, 102);
    SCENARIO_CHECK_EQ(pallix::send_message(rdram, q1, 7, OS_MESG_BLOCK), 0); // wakes B, which runs at once

    trace(rdram, 103);
    SCENARIO_CHECK_EQ(pallix::receive_message(rdram, q2, received, OS_MESG_BLOCK), 0);
    trace(rdram, word(rdram, received));
    SCENARIO_CHECK_EQ(pallix::receive_message(rdram, q3, received, OS_MESG_BLOCK), 0); // empty: C runs
    trace(rdram, word(rdram, received));
    pallix::send_message(rdram, q1, 12, OS_MESG_BLOCK); // B again
    trace(rdram, 104);
    // Returning hands the processor to C.
}

void exchange_b(uint8_t* rdram, trelic_context*) {
    trace(rdram, 200);
    SCENARIO_CHECK_EQ(pallix::receive_message(rdram, q1, received, OS_MESG_BLOCK), 0); // empty: A resumes
    trace(rdram, word(rdram, received));
    SCENARIO_CHECK_EQ(queue_view(rdram, q1).mtqueue, 0u);
    SCENARIO_CHECK_EQ(pallix::send_message(rdram, q2, 8, OS_MESG_NOBLOCK), 0);
    if (pallix::send_message(rdram, q2, 9, OS_MESG_NOBLOCK) == -1) {
        trace(rdram, 210);
    }
    pallix::receive_message(rdram, q1, received, OS_MESG_BLOCK); // A resumes ahead of C
    trace(rdram, word(rdram, received));
    // Returning hands the processor to A (10) rather than C (5).
}

void exchange_c(uint8_t* rdram, trelic_context*) {
    trace(rdram, 300);
    pallix::send_message(rdram, q3, 11, OS_MESG_BLOCK); // wakes A, which outranks us
    trace(rdram, 301);
    SCENARIO_CHECK_TRACE(rdram, 100, 200, 101, 102, 7, 210, 103, 8, 300, 11, 12, 104, 301);
    signal_done();
    hold_forever();
}

[[noreturn]] void exchange_scenario() {
    Boot boot;
    uint8_t* rdram = boot.rdram();
    pallix::create_message_queue(rdram, q1, messages_address(0), 2);
    pallix::create_message_queue(rdram, q2, messages_address(1), 1);
    pallix::create_message_queue(rdram, q3, messages_address(2), 1);
    boot.add_function(0, exchange_a);
    boot.add_function(1, exchange_b);
    boot.add_function(2, exchange_c);
    boot.create(0, 1, 0, 0, 10);
    pallix::start_thread(rdram, thread_a);
    wait_done_and_finish();
}

// ---- Queue record fields ---------------------------------------------------
// L (10) fills a 3-slot queue; H (20) receives; R (5) empties a slot while L is
// parked on the full queue.

constexpr uint32_t mq = queue_address(0), wake = queue_address(1);
constexpr uint32_t slots = messages_address(0);
constexpr uint32_t out_h = 0x80130000u, out_l = 0x80130004u;
const uint32_t thread_l = thread_address(0), thread_h = thread_address(1), thread_r = thread_address(2);

void check_queue(uint8_t* rdram, int line, uint32_t mtqueue, uint32_t fullqueue, int32_t valid, int32_t first) {
    const pallix::OSMesgQueue& q = queue_view(rdram, mq);
    if (q.mtqueue != mtqueue || q.fullqueue != fullqueue || q.validCount != valid || q.first != first ||
        q.msgCount != 3 || q.msg != slots) {
        report_failure(__FILE__, line,
                       "queue mtqueue " + std::to_string(q.mtqueue) + " fullqueue " + std::to_string(q.fullqueue) +
                           " validCount " + std::to_string(q.validCount) + " first " + std::to_string(q.first) +
                           " msgCount " + std::to_string(q.msgCount) + " msg " + std::to_string(q.msg));
    }
}

void check_slots(uint8_t* rdram, int line, uint32_t s0, uint32_t s1, uint32_t s2) {
    if (word(rdram, slots) != s0 || word(rdram, slots + 4) != s1 || word(rdram, slots + 8) != s2) {
        report_failure(__FILE__, line,
                       "slots " + std::to_string(word(rdram, slots)) + " " + std::to_string(word(rdram, slots + 4)) +
                           " " + std::to_string(word(rdram, slots + 8)));
    }
}

void fields_l(uint8_t* rdram, trelic_context*) {
    pallix::create_thread(rdram, thread_h, 2, function_address(1), 0, stack_top(1), 20);
    pallix::create_thread(rdram, thread_r, 3, function_address(2), 0, stack_top(2), 5);
    pallix::start_thread(rdram, thread_r);
    pallix::start_thread(rdram, thread_h); // H parks on the empty queue's mtqueue
    check_queue(rdram, __LINE__, thread_h, 0, 0, 0);
    SCENARIO_CHECK_EQ(thread_view(rdram, thread_h).queue, mq);

    pallix::send_message(rdram, mq, 1, OS_MESG_BLOCK); // H takes it and parks on `wake`
    trace(rdram, 1);
    check_queue(rdram, __LINE__, 0, 0, 0, 1);

    pallix::send_message(rdram, mq, 2, OS_MESG_BLOCK);
    pallix::send_message(rdram, mq, 3, OS_MESG_BLOCK);
    check_queue(rdram, __LINE__, 0, 0, 2, 1);
    // A jam goes in front of the oldest message: first moves back to slot 0.
    SCENARIO_CHECK_EQ(pallix::jam_message(rdram, mq, 9, OS_MESG_BLOCK), 0);
    check_queue(rdram, __LINE__, 0, 0, 3, 0);
    check_slots(rdram, __LINE__, 9, 2, 3);
    // Full: non-blocking sends and jams fail and change nothing.
    SCENARIO_CHECK_EQ(pallix::send_message(rdram, mq, 4, OS_MESG_NOBLOCK), -1);
    SCENARIO_CHECK_EQ(pallix::jam_message(rdram, mq, 4, OS_MESG_NOBLOCK), -1);
    check_queue(rdram, __LINE__, 0, 0, 3, 0);
    check_slots(rdram, __LINE__, 9, 2, 3);

    SCENARIO_CHECK_EQ(pallix::receive_message(rdram, mq, out_l, OS_MESG_BLOCK), 0);
    SCENARIO_CHECK_EQ(word(rdram, out_l), 9u);
    // The next send wraps around into slot 0.
    pallix::send_message(rdram, mq, 5, OS_MESG_BLOCK);
    check_queue(rdram, __LINE__, 0, 0, 3, 1);
    check_slots(rdram, __LINE__, 5, 2, 3);

    trace(rdram, 2);
    SCENARIO_CHECK_EQ(pallix::send_message(rdram, mq, 6, OS_MESG_BLOCK), 0); // parks until R receives
    trace(rdram, 4);
    check_queue(rdram, __LINE__, 0, 0, 3, 2);
    check_slots(rdram, __LINE__, 5, 6, 3);
    SCENARIO_CHECK_EQ(thread_view(rdram, thread_l).queue, 0u);

    pallix::send_message(rdram, wake, 0, OS_MESG_BLOCK); // wakes H
}

void fields_h(uint8_t* rdram, trelic_context*) {
    pallix::receive_message(rdram, mq, out_h, OS_MESG_BLOCK);
    SCENARIO_CHECK_EQ(word(rdram, out_h), 1u);
    pallix::receive_message(rdram, wake, 0, OS_MESG_BLOCK);

    trace(rdram, 5);
    for (uint32_t expected : {3u, 5u, 6u}) {
        SCENARIO_CHECK_EQ(pallix::receive_message(rdram, mq, out_h, OS_MESG_NOBLOCK), 0);
        SCENARIO_CHECK_EQ(word(rdram, out_h), expected);
    }
    SCENARIO_CHECK_EQ(pallix::receive_message(rdram, mq, out_h, OS_MESG_NOBLOCK), -1);
    check_queue(rdram, __LINE__, 0, 0, 0, 2);
    SCENARIO_CHECK_TRACE(rdram, 1, 2, 3, 4, 5);
    signal_done();
    hold_forever();
}

void fields_r(uint8_t* rdram, trelic_context*) {
    // Runs only once L is parked on the full queue's fullqueue list.
    trace(rdram, 3);
    check_queue(rdram, __LINE__, 0, thread_l, 3, 1);
    SCENARIO_CHECK_EQ(thread_view(rdram, thread_l).queue, mq + 4);
    // A receive with no destination drops the oldest message (2) and releases L.
    pallix::receive_message(rdram, mq, 0, OS_MESG_BLOCK);
    SCENARIO_CHECK(false); // L and H outrank us and never block again
    hold_forever();
}

[[noreturn]] void fields_scenario() {
    Boot boot;
    uint8_t* rdram = boot.rdram();
    pallix::create_message_queue(rdram, mq, slots, 3);
    pallix::create_message_queue(rdram, wake, messages_address(1), 1);
    boot.add_function(0, fields_l);
    boot.add_function(1, fields_h);
    boot.add_function(2, fields_r);
    boot.create(0, 1, 0, 0, 10);
    pallix::start_thread(rdram, thread_l);
    wait_done_and_finish();
}

} // namespace

TEST(MessageQueueExchange, PrioritiesDecideTheInterleaving) {
    RUN_SCENARIO(exchange_scenario);
}

TEST(MessageQueueExchange, QueueFieldsAfterJamWrapAndFullQueueSends) {
    RUN_SCENARIO(fields_scenario);
}

TEST(MessageQueueExchange, CreateWritesAnEmptyQueue) {
    test::EmulatedRam ram;
    test::RecordWriter(ram, mq).u32(0, 1).u32(4, 2).u32(8, 3).u32(12, 4).u32(16, 5).u32(20, 6);
    pallix::create_message_queue(ram.rdram(), mq, slots, 8);
    const uint32_t expected[] = {0, 0, 0, 0, 8, slots};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(ram.read_u32(mq + 4 * i), expected[i]) << "word " << i;
    }
    EXPECT_EQ(pallix::mesg_queue_count(ram.rdram(), mq), 0);
    EXPECT_TRUE(pallix::mesg_queue_is_empty(ram.rdram(), mq));
    EXPECT_FALSE(pallix::mesg_queue_is_full(ram.rdram(), mq));
}

} // namespace message_queue_exchange_test
