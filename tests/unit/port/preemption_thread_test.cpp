// The request thread: named "QEV Preempt", a request at most every 2 ms while it
// runs and none after it has been stopped, and a process that ends rather than
// run on with a thread that was never stopped.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pallix/threads.h"
#include "preemption_test_support.h"
#include "trelic/game_status.h"

namespace preemption_thread_test {
namespace {

using namespace threads_test;
using namespace preemption_test;
using Clock = std::chrono::steady_clock;

int threads_named(const std::string& name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) {
            ++count;
        }
    }
    return count;
}

// Waits up to `limit` for `condition`, which is checked at least once.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Takes `wanted` requests (the caller is an eligible taker) and gives the time that took;
// false when they did not come within `limit`, which only a thread that stopped raising
// them misses.
bool take_requests(uint8_t* rdram, int wanted, std::chrono::nanoseconds& measured,
                   std::chrono::seconds limit = std::chrono::seconds(5)) {
    int taken = 0;
    const auto start = Clock::now();
    while (taken < wanted) {
        taken += qev::should_preempt(rdram) ? 1 : 0;
        if (Clock::now() - start > limit) {
            return false;
        }
    }
    measured = Clock::now() - start;
    return true;
}

[[noreturn]] void lifecycle_scenario() {
    allow_preemption();
    test::EmulatedRam ram;
    uint8_t* rdram = ram.rdram();
    pallix::set_is_game_thread();
    trelic::set_game_status(trelic::GameStatus::Started);

    qev::stop_preempt_thread(); // none held: nothing to do
    SCENARIO_CHECK(!request_pending());

    for (int run = 0; run < 2; ++run) { // a stopped thread can be started again
        qev::start_preempt_thread();
        SCENARIO_CHECK(eventually([] { return threads_named("QEV Preempt") == 1; }));

        // Requests keep coming, and never faster than one per 2 ms: each raise waits at
        // least that long after the one before, but one may be pending at the start and
        // the next due at once. How many come in a second is the benchmark's to report.
        constexpr int wanted = 25;
        std::chrono::nanoseconds measured{};
        SCENARIO_CHECK(take_requests(rdram, wanted, measured));
        SCENARIO_CHECK(measured >= (wanted - 2) * std::chrono::milliseconds(2));

        qev::stop_preempt_thread();
        SCENARIO_CHECK(eventually([] { return threads_named("QEV Preempt") == 0; }));
        qev::should_preempt(rdram); // the last raise may still be pending
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SCENARIO_CHECK(!request_pending());
        SCENARIO_CHECK(!qev::should_preempt(rdram));
    }
    finish();
}

TEST(PreemptionThread, NamedAndRaisingARequestAtMostEvery2MsUntilStopped) {
    RUN_SCENARIO(lifecycle_scenario);
}

TEST(PreemptionThread, StartingWhileAThreadIsHeldEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qev::start_preempt_thread();
            qev::start_preempt_thread();
        },
        ::testing::KilledBySignal(SIGABRT), "terminate called");
}

TEST(PreemptionThread, ExitWithoutStoppingTheThreadEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qev::start_preempt_thread();
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGABRT), "terminate called");
    // Stopped first, the same exit is an ordinary one.
    EXPECT_EXIT(
        {
            qev::start_preempt_thread();
            qev::stop_preempt_thread();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace preemption_thread_test
