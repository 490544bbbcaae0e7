// Who may take a pre-emption request: only a guest thread of a started game, of
// priority at most 99 with interrupts unmasked, and only one taker per request;
// QEV_NO_PREEMPT switches the check off whatever its value.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "pallix/thread_state.h"
#include "pallix/threads.h"
#include "preemption_test_support.h"
#include "trelic/game_status.h"

namespace preemption_check_test {
namespace {

using namespace threads_test;
using namespace preemption_test;

// ---- QEV_NO_PREEMPT ----------------------------------------------------------

// `value` null leaves the variable unset. The calling thread is otherwise
// eligible: a game thread (without a guest thread, so of priority -1) of a started game.
[[noreturn]] void switch_case(const char* value) {
    if (value == nullptr) {
        unsetenv("QEV_NO_PREEMPT");
    } else {
        setenv("QEV_NO_PREEMPT", value, 1);
    }
    test::EmulatedRam ram;
    pallix::set_is_game_thread();
    trelic::set_game_status(trelic::GameStatus::Started);

    const bool enabled = value == nullptr;
    SCENARIO_CHECK(raise_one_request());
    SCENARIO_CHECK_EQ(qev::should_preempt(ram.rdram()), enabled);
    SCENARIO_CHECK_EQ(request_pending(), !enabled); // a disabled check leaves the request alone

    // The switch was read on the first check: setting it now changes nothing.
    setenv("QEV_NO_PREEMPT", "1", 1);
    SCENARIO_CHECK(raise_one_request());
    SCENARIO_CHECK_EQ(qev::should_preempt(ram.rdram()), enabled);
    finish();
}

TEST(PreemptionCheck, NoPreemptSwitchDisablesWhateverItsValue) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* const values[] = {nullptr, "0", "", "1", "no"};
    for (const char* value : values) {
        SCOPED_TRACE(value == nullptr ? "(unset)" : value);
        EXPECT_EXIT(switch_case(value), ::testing::ExitedWithCode(0), "");
    }
}

// ---- Eligibility of the caller ---------------------------------------------

const uint32_t checker_thread = thread_address(0);

bool check_from_host_thread(uint8_t* rdram) {
    bool taken = true;
    std::thread([&] { taken = qev::should_preempt(rdram); }).join();
    return taken;
}

void eligibility_entry(uint8_t* rdram, trelic_context*) {
    // Before the game has started the request thread's requests stay pending:
    // neither this guest thread (99) nor a plain host thread takes one.
    qev::start_preempt_thread();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    int taken_before_start = 0;
    while (std::chrono::steady_clock::now() < until) {
        taken_before_start += qev::should_preempt(rdram) ? 1 : 0;
    }
    qev::stop_preempt_thread();
    SCENARIO_CHECK_EQ(taken_before_start, 0);
    SCENARIO_CHECK(request_pending());

    trelic::set_game_status(trelic::GameStatus::Started);
    // A host thread that runs no guest thread never takes it, game started or not.
    SCENARIO_CHECK(!check_from_host_thread(rdram));
    SCENARIO_CHECK(request_pending());

    // Priority 100 may not take it; 99 takes the one request raised before the start.
    pallix::set_thread_priority(rdram, 0, 100);
    SCENARIO_CHECK(!qev::should_preempt(rdram));
    SCENARIO_CHECK(request_pending());
    pallix::set_thread_priority(rdram, 0, 99);
    SCENARIO_CHECK(qev::should_preempt(rdram));
    SCENARIO_CHECK(!qev::should_preempt(rdram)); // one request, one taker
    SCENARIO_CHECK(!request_pending());

    // Masked interrupts: disabled altogether, or one line of the mask off.
    SCENARIO_CHECK(raise_one_request());
    pallix::HostThreadState& state = pallix::host_thread_state();
    state.interrupts_enabled = 0;
    SCENARIO_CHECK(!qev::should_preempt(rdram));
    state.interrupts_enabled = 1;
    state.interrupt_mask = pallix::all_interrupts_mask & ~0x400;
    SCENARIO_CHECK(!qev::should_preempt(rdram));
    SCENARIO_CHECK(request_pending());
    state.interrupt_mask = pallix::all_interrupts_mask;
    SCENARIO_CHECK(qev::should_preempt(rdram));

    signal_done();
    hold_forever();
}

[[noreturn]] void eligibility_scenario() {
    allow_preemption();
    Boot boot;
    boot.add_function(0, eligibility_entry);
    boot.create(0, 1, 0, 0, 99);
    pallix::start_thread(boot.rdram(), checker_thread);
    wait_done_and_finish();
}

TEST(PreemptionCheck, OnlyUnmaskedGuestThreadsBelow100OfAStartedGameTakeARequest) {
    RUN_SCENARIO(eligibility_scenario);
}

// ---- One taker per request -------------------------------------------------

// Host threads marked as game threads (no guest thread, so of priority -1) stand
// in for eligible takers: guest threads never run at once, and the point here is
// that checks racing for one request cannot both win it.
[[noreturn]] void racing_scenario() {
    allow_preemption();
    test::EmulatedRam ram;
    trelic::set_game_status(trelic::GameStatus::Started);

    constexpr int racer_count = 2;
    constexpr int most_requests = 5000;
    // A loaded machine gets through fewer rounds: the time bound keeps the test short there.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::atomic<bool> racing{true};
    std::atomic<int> ready{0};
    std::vector<int> taken(racer_count, 0);
    std::vector<std::thread> racers;
    for (int r = 0; r < racer_count; ++r) {
        racers.emplace_back([&, r] {
            pallix::set_is_game_thread();
            ready.fetch_add(1);
            while (racing.load(std::memory_order_relaxed)) {
                taken[r] += qev::should_preempt(ram.rdram()) ? 1 : 0;
            }
        });
    }
    while (ready.load() < racer_count) {
        std::this_thread::yield();
    }
    // Each request is raised only once the previous one has been taken.
    int request_count = 0;
    while (request_count < most_requests && std::chrono::steady_clock::now() < until) {
        qev::preemption_detail::raise_request();
        ++request_count;
        while (request_pending()) {
            std::this_thread::yield();
        }
    }
    racing.store(false);
    int total = 0;
    for (int r = 0; r < racer_count; ++r) {
        racers[r].join();
        total += taken[r];
    }
    SCENARIO_CHECK_EQ(total, request_count);
    finish();
}

TEST(PreemptionCheck, RacingChecksTakeEachRequestExactlyOnce) {
    RUN_SCENARIO(racing_scenario);
}

} // namespace
} // namespace preemption_check_test
