// The request thread: named "QEV Preempt", a request about every 2 ms while it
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

// Takes every request raised during `span` (the caller is an eligible taker).
int take_requests_for(uint8_t* rdram, std::chrono::milliseconds span, std::chrono::nanoseconds& measured) {
    int taken = 0;
    const auto start = Clock::now();
    while (Clock::now() - start < span) {
        taken += qev::should_preempt(rdram) ? 1 : 0;
    }
    measured = Clock::now() - start;
    return taken;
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

        // Each raise waits at least 2 ms, so at most span / 2 ms + 1 requests; far
        // fewer would mean a thread that hardly runs (a loaded machine still gets 20).
        std::chrono::nanoseconds measured{};
        const int taken = take_requests_for(rdram, std::chrono::milliseconds(300), measured);
        const int most = static_cast<int>(measured / std::chrono::milliseconds(2)) + 1;
        SCENARIO_CHECK(taken <= most);
        SCENARIO_CHECK(taken >= 20);

        qev::stop_preempt_thread();
        SCENARIO_CHECK(eventually([] { return threads_named("QEV Preempt") == 0; }));
        qev::should_preempt(rdram); // the last raise may still be pending
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SCENARIO_CHECK(!request_pending());
        SCENARIO_CHECK(!qev::should_preempt(rdram));
    }
    finish();
}

TEST(PreemptionThread, NamedAndRaisingAbout500RequestsASecondUntilStopped) {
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
