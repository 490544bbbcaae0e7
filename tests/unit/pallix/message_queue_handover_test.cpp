// A send that wakes a waiting receiver: whether the receiver runs at once, which
// thread runs next, and what the thread records and the run queue hold afterwards,
// on each side of the cases where the waking thread has to give way.
#include <gtest/gtest.h>

#include <vector>

#include "pallix/external_messages.h"
#include "pallix/message_queue.h"
#include "pallix/thread_queue.h"
#include "pallix/threads.h"
#include "threads_scenario.h"

namespace message_queue_handover_test {
namespace {

using namespace threads_test;
using pallix::OS_MESG_BLOCK;

// S (priority 10) sends to `mq`, on which R waits. X, when the case has it, is woken
// by a host message delivered at the start of that same send, so it is ready on the
// run queue while S still runs.
struct HandoverCase {
    const char* name;
    int32_t receiver_priority;
    int32_t ready_priority; // 0: no ready thread
    bool jam;
    std::vector<uint32_t> order; // 1/4: S before/after the send, 2: R woken, 3: X woken, 5: S at the end
    int next_of_receiver;        // thread index R's next field holds when it runs (-1: 0)
    int run_queue_head;          // thread index at the run queue's head when R runs
    int next_of_sender;          // thread index behind S on the run queue then (-1: none)
    int32_t count_seen_by_ready; // messages in `mq` when X runs: 1 when it runs before R takes it
};

constexpr uint32_t mq = queue_address(0), x_wait = queue_address(1), park = queue_address(2);
constexpr uint32_t received = 0x80130000u;
constexpr uint32_t sent = 42;
constexpr int32_t sender_priority = 10;

HandoverCase current; // set before each scenario's child is forked

uint32_t thread_at(int index) {
    return index < 0 ? 0u : thread_address(index);
}

void handover_sender(uint8_t* rdram, trelic_context*) {
    // Both others start above us so that they run at once and wait; then they take
    // the case's priorities without leaving their wait lists.
    pallix::create_thread(rdram, thread_address(1), 2, function_address(1), 0, stack_top(1), 100);
    pallix::start_thread(rdram, thread_address(1));
    pallix::set_thread_priority(rdram, thread_address(1), current.receiver_priority);
    if (current.ready_priority != 0) {
        pallix::create_thread(rdram, thread_address(2), 3, function_address(2), 0, stack_top(2), 100);
        pallix::start_thread(rdram, thread_address(2));
        pallix::set_thread_priority(rdram, thread_address(2), current.ready_priority);
        pallix::post_external_message(x_wait, 0, false, false);
    }

    trace(rdram, 1);
    const int32_t result = current.jam ? pallix::jam_message(rdram, mq, sent, OS_MESG_BLOCK)
                                       : pallix::send_message(rdram, mq, sent, OS_MESG_BLOCK);
    SCENARIO_CHECK_EQ(result, 0);
    trace(rdram, 4);
    pallix::set_thread_priority(rdram, 0, 1); // lets every thread still ready run first
    trace(rdram, 5);

    const std::vector<uint32_t> order = read_trace(rdram);
    if (order != current.order) {
        report_failure(__FILE__, __LINE__, "order " + describe(order) + ", expected " + describe(current.order));
    }
    signal_done();
    hold_forever();
}

void handover_receiver(uint8_t* rdram, trelic_context*) {
    SCENARIO_CHECK_EQ(pallix::receive_message(rdram, mq, received, OS_MESG_BLOCK), 0);
    trace(rdram, 2);
    SCENARIO_CHECK_EQ(word(rdram, received), sent);
    const pallix::OSThread* self = pallix::thread_record(rdram, thread_address(1));
    SCENARIO_CHECK_EQ(self->next, thread_at(current.next_of_receiver));
    SCENARIO_CHECK_EQ(self->queue, 0u);
    SCENARIO_CHECK_EQ(static_cast<uint32_t>(self->state), 1u);
    SCENARIO_CHECK_EQ(pallix::thread_queue_peek(rdram, pallix::run_queue), thread_at(current.run_queue_head));
    const pallix::OSThread* sender = pallix::thread_record(rdram, thread_address(0));
    SCENARIO_CHECK_EQ(sender->queue, pallix::run_queue);
    SCENARIO_CHECK_EQ(sender->next, thread_at(current.next_of_sender));
    SCENARIO_CHECK_EQ(pallix::mesg_queue_count(rdram, mq), 0);
    // A jam took slot 1 (in front of slot 0), a send slot 0: either way the next is slot 0.
    SCENARIO_CHECK_EQ(static_cast<uint32_t>(word(rdram, mq + 12)), current.jam ? 0u : 1u);
    SCENARIO_CHECK_EQ(word(rdram, mq), 0u); // no receiver left waiting
    pallix::receive_message(rdram, park, 0, OS_MESG_BLOCK);
    SCENARIO_CHECK(false);
}

void handover_ready(uint8_t* rdram, trelic_context*) {
    pallix::receive_message(rdram, x_wait, 0, OS_MESG_BLOCK);
    trace(rdram, 3);
    SCENARIO_CHECK_EQ(pallix::mesg_queue_count(rdram, mq), current.count_seen_by_ready);
    pallix::receive_message(rdram, park, 0, OS_MESG_BLOCK);
    SCENARIO_CHECK(false);
}

[[noreturn]] void handover_scenario() {
    Boot boot;
    uint8_t* rdram = boot.rdram();
    pallix::create_message_queue(rdram, mq, messages_address(0), 2);
    pallix::create_message_queue(rdram, x_wait, messages_address(1), 1);
    pallix::create_message_queue(rdram, park, messages_address(2), 1);
    boot.add_function(0, handover_sender);
    boot.add_function(1, handover_receiver);
    boot.add_function(2, handover_ready);
    boot.create(0, 1, 0, 0, sender_priority);
    pallix::start_thread(rdram, thread_address(0));
    wait_done_and_finish();
}

} // namespace

TEST(MessageQueueHandover, WokenReceiverRunsWhenItOutranksTheSenderAndEveryReadyThread) {
    const HandoverCase cases[] = {
        {"outranks the sender", sender_priority + 1, 0, false, {1, 2, 4, 5}, -1, 0, -1, 0},
        {"equal to the sender: waits", sender_priority, 0, false, {1, 4, 2, 5}, -1, 0, -1, 0},
        {"equal to a ready thread: goes first", sender_priority + 1, sender_priority + 1, false, {1, 2, 3, 4, 5}, 2, 2, -1, 0},
        {"jam, equal to a ready thread", sender_priority + 1, sender_priority + 1, true, {1, 2, 3, 4, 5}, 2, 2, -1, 0},
        {"below a ready thread: runs second", sender_priority + 1, sender_priority + 2, false, {1, 3, 2, 4, 5}, 0, 0, -1, 1},
        {"below a ready thread that the sender outranks", sender_priority + 2, sender_priority - 1, false,
         {1, 2, 4, 3, 5}, 2, 0, 2, 0},
    };
    for (const HandoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        current = c;
        RUN_SCENARIO(handover_scenario);
    }
}

} // namespace message_queue_handover_test
