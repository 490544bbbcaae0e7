// How long a high-priority guest thread waits on a 5 ms timer, from arming it to running
// again: alone, which is the timer's own wait (the baseline; it may fire up to 1 ms
// early), and while a lower guest thread computes in translated functions that never
// block, served through pre-emption (the subject). A run's time is the median wait of
// its wake-ups, with the 90th percentile and the longest as counters. Guest threads and the request thread are process-wide, so each run
// is a scenario in a child process of its own. Beside it, the period between the
// requests the request thread raises, against a plain 2 ms sleep.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "pallix/external_messages.h"
#include "pallix/message_queue.h"
#include "pallix/scheduling.h"
#include "pallix/threads.h"
#include "pallix/time.h"
#include "pallix/timers.h"
#include "qev/preemption.h"
#include "qev/translated_function.h"
#include "threads_scenario.h"
#include "trelic/game_status.h"

namespace preemption_serving_bench {
namespace {

using namespace threads_test;

constexpr uint64_t tick_delay = pallix::ns_to_count(5'000'000);
constexpr int wake_count = 100;
constexpr int request_count = 200;
constexpr int32_t waiter_priority = 50;
constexpr int32_t spinner_priority = 10;
constexpr uint32_t tick_queue = queue_address(0);
constexpr uint32_t tick_timer = 0x80130000u;
constexpr uint32_t spin_word = 0x80140000u;

// The child's result on its standard output: median, 90th percentile and longest, in µs.
struct Spread {
    double median = 0, p90 = 0, worst = 0;
};

void report(std::vector<int64_t> values) {
    std::sort(values.begin(), values.end());
    std::printf("%lld %lld %lld\n", static_cast<long long>(values[values.size() / 2]),
                static_cast<long long>(values[values.size() * 9 / 10]), static_cast<long long>(values.back()));
    std::fflush(stdout);
}

TRELIC_FUNC void preemption_serving_bench_step(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (int i = 0; i < 100; ++i) {
        const uint32_t value = word(rdram, spin_word);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        word(rdram, spin_word) = value + 1;
    }
}

void spinner_entry(uint8_t* rdram, trelic_context* ctx) {
    for (;;) {
        preemption_serving_bench_step(rdram, ctx);
    }
}

void waiter_entry(uint8_t* rdram, trelic_context*) {
    std::vector<int64_t> waits;
    for (int i = 0; i < wake_count; ++i) {
        pallix::set_timer(rdram, tick_timer, tick_delay, 0, tick_queue, 0);
        const uint64_t armed = pallix::timer_value(rdram, tick_timer) - tick_delay;
        pallix::receive_message(rdram, tick_queue, 0, pallix::OS_MESG_BLOCK);
        waits.push_back(static_cast<int64_t>(pallix::count_to_microseconds(pallix::get_count64() - armed)));
    }
    report(waits);
    _exit(0);
}

void idle_entry(uint8_t* rdram, trelic_context* ctx) {
    const bool computing = ctx->r4 != 0;
    pallix::create_thread(rdram, thread_address(1), 2, function_address(1), 0, stack_top(1), waiter_priority);
    pallix::start_thread(rdram, thread_address(1));
    if (computing) {
        pallix::create_thread(rdram, thread_address(2), 3, function_address(2), 0, stack_top(2), spinner_priority);
        pallix::start_thread(rdram, thread_address(2));
    }
    pallix::set_thread_priority(rdram, 0, 0);
    pause_self(rdram);
}

[[noreturn]] void serving_scenario(bool computing) {
    Boot boot;
    uint8_t* rdram = boot.rdram();
    pallix::set_message_requeue_flags(1u << static_cast<uint32_t>(pallix::ExternalMessageKind::Timer));
    pallix::init_timers(rdram);
    pallix::create_message_queue(rdram, tick_queue, messages_address(0), 8);
    boot.add_function(0, idle_entry);
    boot.add_function(1, waiter_entry);
    boot.add_function(2, spinner_entry);
    trelic::set_game_status(trelic::GameStatus::Started);
    qev::start_preempt_thread();
    boot.create(0, 1, 0, computing ? 1 : 0, 12);
    pallix::start_thread(rdram, thread_address(0));
    hold_forever();
}

// The period between requests taken by an eligible taker, or between plain 2 ms sleeps.
[[noreturn]] void request_scenario(bool requests) {
    test::EmulatedRam ram;
    pallix::set_is_game_thread();
    trelic::set_game_status(trelic::GameStatus::Started);
    if (requests) {
        qev::start_preempt_thread();
    }
    std::vector<int64_t> periods;
    auto last = std::chrono::steady_clock::now();
    while (static_cast<int>(periods.size()) < request_count) {
        if (requests) {
            if (!qev::should_preempt(ram.rdram())) {
                continue;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const auto now = std::chrono::steady_clock::now();
        periods.push_back(std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
        last = now;
    }
    report({periods.begin() + 1, periods.end()}); // the first follows the start, not a request
    if (requests) {
        qev::stop_preempt_thread();
    }
    _exit(0);
}

// Runs one scenario in a child; false (with the benchmark's error set) when it failed.
bool run(benchmark::State& state, void (*scenario)(bool), bool variant, Spread& result) {
    const test::ChildResult child = test::run_in_child([&] { scenario(variant); },
                                                       test::ChildOptions().unset("QEV_NO_PREEMPT").time_limit(
                                                           std::chrono::seconds(60)));
    std::istringstream out(child.out);
    if (!child.exited_with(0) || !(out >> result.median >> result.p90 >> result.worst)) {
        state.SkipWithError(("the scenario failed: " + child.describe()).c_str());
        return false;
    }
    return true;
}

template <void (*scenario)(bool), bool variant>
void measure(benchmark::State& state) {
    Spread sum;
    for (auto _ : state) {
        Spread one;
        if (!run(state, scenario, variant, one)) {
            return;
        }
        state.SetIterationTime(one.median / 1e6);
        sum.median += one.median;
        sum.p90 += one.p90;
        sum.worst = std::max(sum.worst, one.worst);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["median_us"] = sum.median / runs;
    state.counters["p90_us"] = sum.p90 / runs;
    state.counters["longest_us"] = sum.worst;
}

} // namespace
} // namespace preemption_serving_bench

BENCHMARK(preemption_serving_bench::measure<preemption_serving_bench::serving_scenario, false>)
    ->Name("preemption_timer_wait:baseline")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(preemption_serving_bench::measure<preemption_serving_bench::serving_scenario, true>)
    ->Name("preemption_timer_wait:subject")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(preemption_serving_bench::measure<preemption_serving_bench::request_scenario, false>)
    ->Name("preemption_request_period:baseline")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(preemption_serving_bench::measure<preemption_serving_bench::request_scenario, true>)
    ->Name("preemption_request_period:subject")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);
