// The profiling timer: laps added up between start and end, and a ring of logged totals.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "renderer/common/profiling_timer.h"

namespace profiling_timer_test {
namespace {

TEST(ProfilingTimer, LapsAddUpAndTheTotalIsLoggedIntoARing) {
    Vexo::ProfilingTimer timer(2);
    timer.start();
    EXPECT_TRUE(timer.running());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int64_t microseconds = timer.end();
    EXPECT_FALSE(timer.running());
    EXPECT_GE(microseconds, 2000);
    EXPECT_DOUBLE_EQ(timer.accumulatedMilliseconds(), static_cast<double>(microseconds) / 1000.0);

    timer.log();
    timer.clear();
    timer.logValue(4.0);
    EXPECT_EQ(timer.historyIndex(), 0u); // wrapped after two entries
    EXPECT_DOUBLE_EQ(timer.historyData()[0], static_cast<double>(microseconds) / 1000.0);
    EXPECT_DOUBLE_EQ(timer.historyData()[1], 4.0);
    timer.logValue(1.0);
    EXPECT_DOUBLE_EQ(timer.average(), 2.5);

    timer.reset();
    EXPECT_DOUBLE_EQ(timer.average(), 0.0);
    EXPECT_EQ(timer.historySize(), 2u);
}

} // namespace
} // namespace profiling_timer_test
