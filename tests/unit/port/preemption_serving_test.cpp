// Why pre-emption exists: a high-priority guest thread waiting on a timer is served
// again and again while a low-priority guest thread computes in translated functions
// that never block. The request thread makes the computing thread yield at a function
// entry, where the timer's message is delivered and the processor passes to the
// waiting thread. Without the request thread the waiting thread starves until the
// computing one blocks. Throughout, no two guest threads are ever inside guest code
// at once. The computing thread's work is measured in its own processor time, which a
// loaded machine stretches no less than the timer's waits: served means served before
// that work is done, however slowly the machine runs. How late the wake-ups come is
// the benchmark's to report (bench/preemption_bench.cpp).
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "pallix/external_messages.h"
#include "pallix/message_queue.h"
#include "pallix/scheduling.h"
#include "pallix/threads.h"
#include "pallix/time.h"
#include "pallix/timers.h"
#include "preemption_test_support.h"
#include "qev/translated_function.h"
#include "trelic/game_status.h"

namespace preemption_serving_test {
namespace {

using namespace threads_test;
using namespace preemption_test;
using pallix::OS_MESG_BLOCK;

constexpr int32_t idle_priority = 12; // then 0, as the game's idle thread
constexpr int32_t waiter_priority = 50;
constexpr int32_t spinner_priority = 10;

constexpr uint64_t tick_delay = pallix::ns_to_count(5'000'000);
constexpr int served_wake_count = 20; // about 100 ms of timer messages on an idle machine
// The computing thread's work in its own processor time: ten times what the served
// wake-ups take on an idle machine; in the control run a tenth of that.
constexpr int64_t served_work_ns = 1'000'000'000;
constexpr int64_t control_work_ns = 100'000'000;
constexpr int64_t served_deadline_us = 8'000'000; // ends the wait well before the scenario's watchdog

// Starved: the first wake-up comes after most of the computing thread's work.
constexpr int64_t starved_at_least_us = 50'000;

const uint32_t idle_thread = thread_address(0);
const uint32_t waiter_thread = thread_address(1);
const uint32_t spinner_thread = thread_address(2);
constexpr uint32_t tick_queue = queue_address(0);
constexpr uint32_t never_queue = queue_address(1); // nothing is ever sent to it
constexpr uint32_t tick_timer = 0x80130000u;
constexpr uint32_t spin_word = 0x80140000u;

// ---- Who is inside guest code ----------------------------------------------

std::atomic<int> inside_guest{0};
std::atomic<int> overlaps{0};

// Counts a stretch of guest code; the pre-emption point at a function's entry lies
// outside it, as the processor may pass there.
class GuestCode {
public:
    GuestCode() {
        if (inside_guest.fetch_add(1) != 0) {
            overlap("entry");
        }
    }
    ~GuestCode() {
        if (inside_guest.fetch_sub(1) != 1) {
            overlap("exit");
        }
    }

private:
    static void overlap(const char* where) {
        if (overlaps.fetch_add(1) == 0) {
            report_failure(__FILE__, __LINE__, std::string("two guest threads inside guest code at ") + where);
        }
    }
};

// ---- The computing thread ----------------------------------------------------

// A translated function of the game's kind: the pre-emption point, then work on
// guest memory that a second thread running at once would tear.
TRELIC_FUNC void preemption_serving_spin_step(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    GuestCode inside;
    for (int i = 0; i < 100; ++i) {
        const uint32_t value = word(rdram, spin_word);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        word(rdram, spin_word) = value + 1;
    }
}

std::atomic<int> wake_count{0};
std::atomic<bool> spinner_finished{false};

int64_t thread_processor_ns() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Computes for its share of processor time, then blocks.
void spinner_entry(uint8_t* rdram, trelic_context* ctx) {
    const bool control = ctx->r4 != 0;
    const int64_t until = thread_processor_ns() + (control ? control_work_ns : served_work_ns);
    while (thread_processor_ns() < until) {
        preemption_serving_spin_step(rdram, ctx);
    }
    if (control) {
        SCENARIO_CHECK_EQ(wake_count.load(), 0); // starved all along
    }
    spinner_finished.store(true);
    pallix::receive_message(rdram, never_queue, 0, OS_MESG_BLOCK);
}

// ---- The waiting thread -----------------------------------------------------

std::vector<int64_t> lateness_us; // written only by the waiting thread

int64_t counts_to_us(int64_t counts) {
    return counts * 1000 / static_cast<int64_t>(pallix::count_frequency / 1000);
}

void check_served() {
    // Served all along, not only once the computing thread gave up the processor.
    SCENARIO_CHECK(!spinner_finished.load());
}

void check_starved() {
    std::fprintf(stderr, "starved: first wake-up %lld us late\n", static_cast<long long>(lateness_us.front()));
    SCENARIO_CHECK(spinner_finished.load()); // served only once the spinner gave up the processor
    SCENARIO_CHECK(lateness_us.front() >= starved_at_least_us);
}

void waiter_entry(uint8_t* rdram, trelic_context* ctx) {
    const bool control = ctx->r4 != 0;
    const int wanted = control ? 1 : served_wake_count;
    lateness_us.reserve(wanted);
    for (;;) {
        // A one-shot timer set again after every wake-up: its record keeps the
        // expiry of the one message in flight (a periodic one is re-armed from the
        // instant it fired, so the expiry of a message that waited behind another
        // could not be told).
        pallix::set_timer(rdram, tick_timer, tick_delay, 0, tick_queue, 0);
        const uint64_t expiry = pallix::timer_value(rdram, tick_timer);
        pallix::receive_message(rdram, tick_queue, 0, OS_MESG_BLOCK);
        GuestCode inside;
        const uint64_t now = pallix::get_count64();
        lateness_us.push_back(counts_to_us(static_cast<int64_t>(now - expiry)));
        wake_count.fetch_add(1);
        if (static_cast<int>(lateness_us.size()) == wanted) {
            if (control) {
                check_starved();
            } else {
                check_served();
            }
            break;
        }
    }
    signal_done();
    hold_forever();
}

// ---- Boot -----------------------------------------------------------------------

void idle_entry(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t control = static_cast<uint32_t>(ctx->r4);
    pallix::create_thread(rdram, waiter_thread, 2, function_address(1), control, stack_top(1), waiter_priority);
    pallix::create_thread(rdram, spinner_thread, 3, function_address(2), control, stack_top(2), spinner_priority);
    pallix::start_thread(rdram, waiter_thread); // runs at once, arms its timer and blocks
    pallix::start_thread(rdram, spinner_thread);
    pallix::set_thread_priority(rdram, 0, 0); // the spinner has the processor from here on
    pause_self(rdram);
}

[[noreturn]] void serving_scenario(bool with_preemption) {
    allow_preemption();
    Boot boot;
    uint8_t* rdram = boot.rdram();
    // As the port configures it: timer messages are held, never dropped, on a full queue.
    pallix::set_message_requeue_flags(1u << static_cast<uint32_t>(pallix::ExternalMessageKind::Timer));
    pallix::init_timers(rdram);
    pallix::create_message_queue(rdram, tick_queue, messages_address(0), 8);
    pallix::create_message_queue(rdram, never_queue, messages_address(1), 1);
    boot.add_function(0, idle_entry);
    boot.add_function(1, waiter_entry);
    boot.add_function(2, spinner_entry);
    trelic::set_game_status(trelic::GameStatus::Started);
    if (with_preemption) {
        qev::start_preempt_thread();
    }
    boot.create(0, 1, 0, with_preemption ? 0 : 1, idle_priority);
    pallix::start_thread(rdram, idle_thread);

    if (!done_signal().wait(served_deadline_us)) {
        report_failure(__FILE__, __LINE__,
                       "the waiting thread was not served: " + std::to_string(wake_count.load()) + " wake-ups");
        finish();
    }
    SCENARIO_CHECK_EQ(overlaps.load(), 0);
    SCENARIO_CHECK(word(rdram, spin_word) > 0);
    finish();
}

[[noreturn]] void served_scenario() {
    serving_scenario(true);
}
[[noreturn]] void starved_scenario() {
    serving_scenario(false);
}

TEST(PreemptionServing, TimerWaiterServedRepeatedlyWhileALowerThreadComputes) {
    RUN_SCENARIO(served_scenario);
}

TEST(PreemptionServing, WithoutTheRequestThreadTheWaiterStarvesUntilTheComputingThreadBlocks) {
    RUN_SCENARIO(starved_scenario);
}

} // namespace
} // namespace preemption_serving_test
