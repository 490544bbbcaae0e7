// Messages from host threads: they reach guest queues only at delivery points, a
// full queue holds back the kinds that may be requeued and loses the others, and
// a receiver woken by a delivery runs only at a later check.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "pallix/external_messages.h"
#include "pallix/message_delivery.h"
#include "pallix/message_queue.h"
#include "pallix/scheduling.h"
#include "pallix/thread_queue.h"
#include "pallix/threads.h"
#include "threads_scenario.h"

namespace message_queue_host_test {
namespace {

using namespace threads_test;
using pallix::ExternalMessageKind;
using pallix::OS_MESG_BLOCK;
using pallix::OS_MESG_NOBLOCK;

constexpr uint32_t full_queue = queue_address(0), roomy_queue = queue_address(1);
constexpr uint32_t out = 0x80130000u;

uint32_t receive_now(uint8_t* rdram, uint32_t mq) {
    word(rdram, out) = 0xFFFFFFFF;
    SCENARIO_CHECK(pallix::mesg_queue_receive(rdram, mq, out, false));
    return word(rdram, out);
}

[[noreturn]] void requeue_scenario() {
    Boot boot;
    uint8_t* rdram = boot.rdram();
    // The port's choice: timer, SP and DP messages are never lost.
    pallix::set_message_requeue_flags(0x43);
    pallix::create_message_queue(rdram, full_queue, messages_address(0), 1);
    pallix::create_message_queue(rdram, roomy_queue, messages_address(1), 2);
    pallix::mesg_queue_insert(rdram, full_queue, 1, false, false);
    pallix::mesg_queue_insert(rdram, roomy_queue, 1, false, false);

    std::thread host([rdram] {
        SCENARIO_CHECK(!pallix::is_game_thread());
        pallix::send_external_message(full_queue, 2, false, ExternalMessageKind::DP);
        pallix::send_external_message(full_queue, 3, false, ExternalMessageKind::AI);
        // A host thread's send is posted (never requeued) and returns 0 although the queue is full.
        SCENARIO_CHECK_EQ(pallix::send_message(rdram, full_queue, 4, OS_MESG_BLOCK), 0);
        SCENARIO_CHECK_EQ(pallix::jam_message(rdram, roomy_queue, 5, OS_MESG_NOBLOCK), 0);
        pallix::send_external_message(full_queue, 6, false, ExternalMessageKind::Timer);
    });
    host.join();
    // Posting alone changes no guest memory.
    SCENARIO_CHECK_EQ(pallix::mesg_queue_count(rdram, roomy_queue), 1);

    pallix::dequeue_external_messages(rdram);
    SCENARIO_CHECK_EQ(pallix::mesg_queue_count(rdram, roomy_queue), 2);
    SCENARIO_CHECK_EQ(receive_now(rdram, roomy_queue), 5u); // jammed in front
    SCENARIO_CHECK_EQ(receive_now(rdram, roomy_queue), 1u);

    // The drain saw each requeued message once: exactly those two wait again.
    pallix::QueuedMessage waiting[2];
    SCENARIO_CHECK(pallix::try_take_external_message(waiting[0]));
    SCENARIO_CHECK(pallix::try_take_external_message(waiting[1]));
    pallix::QueuedMessage extra;
    SCENARIO_CHECK(!pallix::try_take_external_message(extra));
    SCENARIO_CHECK_EQ(waiting[0].msg, 2u);
    SCENARIO_CHECK_EQ(waiting[1].msg, 6u);
    for (const pallix::QueuedMessage& message : waiting) {
        SCENARIO_CHECK_EQ(message.mq, full_queue);
        SCENARIO_CHECK(message.requeue && !message.jam);
        pallix::post_external_message(message.mq, message.msg, message.jam, message.requeue);
    }

    // Each receive makes room for the next held message; the others were lost.
    SCENARIO_CHECK_EQ(receive_now(rdram, full_queue), 1u);
    pallix::dequeue_external_messages(rdram);
    SCENARIO_CHECK_EQ(receive_now(rdram, full_queue), 2u);
    pallix::wait_for_external_message(rdram);
    SCENARIO_CHECK_EQ(receive_now(rdram, full_queue), 6u);
    pallix::dequeue_external_messages(rdram);
    SCENARIO_CHECK(pallix::mesg_queue_is_empty(rdram, full_queue));
    SCENARIO_CHECK(!pallix::try_take_external_message(extra));

    // A blocking wait with a requeued message for a full queue posts it straight back.
    pallix::mesg_queue_insert(rdram, full_queue, 7, false, false);
    pallix::send_external_message(full_queue, 8, false, ExternalMessageKind::SP);
    pallix::wait_for_external_message(rdram);
    SCENARIO_CHECK(pallix::try_take_external_message(extra));
    SCENARIO_CHECK_EQ(extra.msg, 8u);
    finish();
}

// ---- A receiver woken by a delivery ----------------------------------------

constexpr uint32_t mq = queue_address(0);
const uint32_t thread_low = thread_address(0), thread_high = thread_address(1);

void post_from_host(uint8_t* rdram, uint32_t msg) {
    std::thread([rdram, msg] { pallix::send_message(rdram, mq, msg, OS_MESG_BLOCK); }).join();
}

void woken_low(uint8_t* rdram, trelic_context*) {
    pallix::create_thread(rdram, thread_high, 2, function_address(1), 0, stack_top(1), 20);
    pallix::start_thread(rdram, thread_high); // parks on the empty queue
    trace(rdram, 1);

    post_from_host(rdram, 42);
    trace(rdram, 2);
    SCENARIO_CHECK(pallix::mesg_queue_is_empty(rdram, mq));
    SCENARIO_CHECK_EQ(pallix::thread_record(rdram, thread_high)->queue, mq);

    pallix::dequeue_external_messages(rdram);
    // Delivered and made ready, but we keep the processor until a check.
    trace(rdram, 3);
    SCENARIO_CHECK_EQ(pallix::mesg_queue_count(rdram, mq), 1);
    SCENARIO_CHECK_EQ(pallix::thread_record(rdram, thread_high)->queue, pallix::run_queue);
    SCENARIO_CHECK_EQ(pallix::thread_queue_peek(rdram, pallix::run_queue), thread_high);
    pallix::check_running_queue(rdram);

    trace(rdram, 4);
    post_from_host(rdram, 43);
    pallix::yield_for_preemption(rdram); // delivers it and switches

    trace(rdram, 5);
    std::thread([rdram] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pallix::send_message(rdram, mq, 44, OS_MESG_BLOCK);
    }).detach();
    pause_self(rdram);
}

void woken_high(uint8_t* rdram, trelic_context*) {
    for (;;) {
        pallix::receive_message(rdram, mq, out, OS_MESG_BLOCK);
        trace(rdram, word(rdram, out));
        if (word(rdram, out) == 44) {
            SCENARIO_CHECK_TRACE(rdram, 1, 2, 3, 42, 4, 43, 5, 44);
            signal_done();
        }
    }
}

[[noreturn]] void woken_receiver_scenario() {
    Boot boot;
    uint8_t* rdram = boot.rdram();
    pallix::create_message_queue(rdram, mq, messages_address(0), 1);
    boot.add_function(0, woken_low);
    boot.add_function(1, woken_high);
    boot.create(0, 1, 0, 0, 10);
    pallix::start_thread(rdram, thread_low);
    wait_done_and_finish();
}

} // namespace

TEST(MessageQueueHost, FullQueueHoldsRequeuedKindsAndLosesTheRest) {
    RUN_SCENARIO(requeue_scenario);
}

TEST(MessageQueueHost, DeliveryWokenReceiverRunsOnlyAtALaterCheck) {
    RUN_SCENARIO(woken_receiver_scenario);
}

} // namespace message_queue_host_test
