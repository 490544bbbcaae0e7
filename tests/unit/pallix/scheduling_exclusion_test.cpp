// Only one guest thread executes guest code at a time, however the processor
// passes: blocking sends and receives, wake-ups, host messages delivered at
// pre-emption points and the idle loop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "pallix/external_messages.h"
#include "pallix/message_queue.h"
#include "pallix/scheduling.h"
#include "pallix/threads.h"
#include "threads_scenario.h"

namespace scheduling_exclusion_test {
namespace {

using namespace threads_test;
using pallix::OS_MESG_BLOCK;

constexpr int worker_count = 4;
constexpr int32_t worker_priorities[worker_count] = {10, 12, 12, 14};
constexpr uint32_t token_count = 3;
constexpr uint32_t hops_per_token = 1500;
constexpr uint32_t tick_count = 200;

// Queues: one per worker (a ring), the finished tokens, the host ticks.
constexpr uint32_t ring_queue(int worker) { return queue_address(worker); }
constexpr uint32_t finished_queue = queue_address(worker_count);
constexpr uint32_t tick_queue = queue_address(worker_count + 1);

// Guest words.
constexpr uint32_t shared_counter = 0x80140000u; // bumped non-atomically inside guest functions
constexpr uint32_t ticks_seen = 0x80140004u;
constexpr uint32_t out_base = 0x80140100u;       // one msg_out word per thread

const uint32_t idle_thread = thread_address(0);
uint32_t worker_thread(int worker) { return thread_address(1 + worker); }
const uint32_t collector_thread = thread_address(1 + worker_count);
const uint32_t ticker_thread = thread_address(2 + worker_count);

std::atomic<int> inside_guest{0};
std::atomic<int> overlaps{0};

// Every guest function checks on entry and on exit that it is alone in guest code.
class GuestFunction {
public:
    GuestFunction() {
        if (inside_guest.fetch_add(1) != 0) {
            overlap("entry");
        }
    }
    ~GuestFunction() {
        if (inside_guest.fetch_sub(1) != 1) {
            overlap("exit");
        }
    }

private:
    static void overlap(const char* where) {
        // Reported at once: the scenario may hang after such a fault.
        if (overlaps.fetch_add(1) == 0) {
            report_failure(__FILE__, __LINE__, std::string("another guest thread was in guest code at ") + where);
        }
    }
};

// A stretch of guest work: a read-modify-write that a second thread would tear.
void guest_work(uint8_t* rdram, uint32_t rounds) {
    GuestFunction guest;
    for (uint32_t i = 0; i < rounds; ++i) {
        const uint32_t value = word(rdram, shared_counter);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        word(rdram, shared_counter) = value + 1;
    }
}

uint32_t receive(uint8_t* rdram, uint32_t mq, uint32_t out) {
    pallix::receive_message(rdram, mq, out, OS_MESG_BLOCK);
    return word(rdram, out);
}

void worker_entry(uint8_t* rdram, trelic_context* ctx) {
    const int worker = static_cast<int>(ctx->r4);
    const uint32_t out = out_base + 4 * static_cast<uint32_t>(worker);
    for (uint32_t hop = 0;; ++hop) {
        const uint32_t hops_left = receive(rdram, ring_queue(worker), out);
        guest_work(rdram, 20);
        if (hops_left == 0) {
            pallix::send_message(rdram, finished_queue, 1, OS_MESG_BLOCK);
        } else {
            pallix::send_message(rdram, ring_queue((worker + 1) % worker_count), hops_left - 1, OS_MESG_BLOCK);
        }
        if (hop % 16 == 0) {
            pallix::yield_for_preemption(rdram);
        }
    }
}

void ticker_entry(uint8_t* rdram, trelic_context*) {
    const uint32_t out = out_base + 0x40;
    for (;;) {
        receive(rdram, tick_queue, out);
        guest_work(rdram, 5);
        word(rdram, ticks_seen) += 1;
        if (word(rdram, ticks_seen) == tick_count) {
            signal_done();
        }
    }
}

void collector_entry(uint8_t* rdram, trelic_context*) {
    const uint32_t out = out_base + 0x44;
    for (uint32_t finished = 0; finished < token_count;) {
        finished += receive(rdram, finished_queue, out);
        guest_work(rdram, 5);
    }
    signal_done();
    pallix::receive_message(rdram, finished_queue, out, OS_MESG_BLOCK); // parks for good
}

void idle_entry(uint8_t* rdram, trelic_context*) {
    {
        GuestFunction guest;
        for (int w = 0; w < worker_count; ++w) {
            pallix::create_thread(rdram, worker_thread(w), 10 + w, function_address(1), static_cast<uint32_t>(w),
                                  stack_top(1 + w), worker_priorities[w]);
        }
        pallix::create_thread(rdram, collector_thread, 20, function_address(2), 0, stack_top(1 + worker_count), 5);
        pallix::create_thread(rdram, ticker_thread, 21, function_address(3), 0, stack_top(2 + worker_count), 30);
    }
    // Starting a thread may hand it the processor: never inside a guest function here.
    pallix::start_thread(rdram, ticker_thread);
    pallix::start_thread(rdram, collector_thread);
    for (int w = 0; w < worker_count; ++w) {
        pallix::start_thread(rdram, worker_thread(w));
    }
    for (uint32_t token = 0; token < token_count; ++token) {
        pallix::send_message(rdram, ring_queue(static_cast<int>(token)), hops_per_token, OS_MESG_BLOCK);
    }
    pallix::set_thread_priority(rdram, 0, 0);
    pause_self(rdram);
}

[[noreturn]] void exclusion_scenario() {
    Boot boot;
    uint8_t* rdram = boot.rdram();
    pallix::set_message_requeue_flags(1u << static_cast<uint32_t>(pallix::ExternalMessageKind::Timer));
    for (int w = 0; w < worker_count; ++w) {
        pallix::create_message_queue(rdram, ring_queue(w), messages_address(w), 2);
    }
    pallix::create_message_queue(rdram, finished_queue, messages_address(worker_count), 4);
    pallix::create_message_queue(rdram, tick_queue, messages_address(worker_count + 1), 2);
    boot.add_function(0, idle_entry);
    boot.add_function(1, worker_entry);
    boot.add_function(2, collector_entry);
    boot.add_function(3, ticker_entry);
    boot.create(0, 1, 0, 0, 12);
    pallix::start_thread(rdram, idle_thread);

    // Host ticks, held back rather than lost when the tick queue is full.
    std::thread ticks([] {
        for (uint32_t i = 0; i < tick_count; ++i) {
            pallix::send_external_message(tick_queue, i, false, pallix::ExternalMessageKind::Timer);
            if (i % 10 == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    });
    ticks.join();
    done_signal().wait();
    done_signal().wait();

    // Both signals came from guest code, so the processor is parked or idle now.
    SCENARIO_CHECK_EQ(overlaps.load(), 0);
    SCENARIO_CHECK_EQ(word(rdram, ticks_seen), tick_count);
    const uint32_t expected_work = token_count * (hops_per_token + 1) * 20 + token_count * 5 + tick_count * 5;
    SCENARIO_CHECK_EQ(word(rdram, shared_counter), expected_work);
    finish();
}

} // namespace

TEST(SchedulingExclusion, NeverTwoGuestThreadsInGuestCodeAtOnce) {
    RUN_SCENARIO(exclusion_scenario);
}

} // namespace scheduling_exclusion_test
