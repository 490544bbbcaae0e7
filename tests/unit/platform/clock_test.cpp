// The monotonic clock's close sleep: it returns at or after its deadline and leaves the
// thread's timer slack, which it lowers for the sleep, as it found it.
#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <thread>

#include "platform/clock.h"

namespace clock_test {
namespace {

TEST(CloseSleep, ReturnsAtOrAfterItsDeadlineAndLeavesTheTimerSlackAsItWas) {
    // On a thread of its own: the slack is the thread's.
    std::thread([] {
        constexpr int ownSlackNs = 123'456;
        ASSERT_EQ(prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(ownSlackNs), 0, 0, 0), 0);
        for (const int64_t wait : {-1'000'000, 0, 300'000, 2'000'000}) {
            const int64_t deadline = platform::monotonic_ns() + wait;
            platform::sleep_until_ns_closely(deadline);
            EXPECT_GE(platform::monotonic_ns(), deadline) << wait;
            EXPECT_EQ(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), ownSlackNs) << wait;
        }
    }).join();
}

} // namespace
} // namespace clock_test
