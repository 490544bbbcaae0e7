/*
 * Checks the clock helpers against real sleeps: the stopwatch, the sleep to a deadline and the
 * interval log. Sleeps guarantee a minimum and may run long, so the checks after them use lower
 * bounds, with upper bounds only where there is ample room.
 */
#include "renderer/app/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "renderer/common/profiling_timer.h"

namespace timer_test {
namespace {

TEST(Timer, MeasuresFromItsStartOrRestart) {
    Vexo::Timer timer;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const int64_t micros = timer.elapsedMicroseconds();
    EXPECT_GE(micros, 3000);
    EXPECT_GE(timer.elapsedMilliseconds(), 3.0);
    EXPECT_GE(timer.elapsedSeconds(), 0.003);
    timer.restart();
    EXPECT_LT(timer.elapsedMicroseconds(), micros);
}

TEST(PreciseSleep, ReturnsAtOrAfterTheDeadlineAndAtOnceForAPastOne) {
    const double estimateBefore = Vexo::preciseSleepEstimate();
    const int64_t start = Vexo::steadyNowNanoseconds();
    // A deadline one millisecond in the past must return without sleeping, hence the unchanged
    // estimate below.
    Vexo::preciseSleepUntil(start - 1'000'000);
    EXPECT_LT(Vexo::steadyNowNanoseconds() - start, 1'000'000);
    EXPECT_EQ(Vexo::preciseSleepEstimate(), estimateBefore); // nothing slept, nothing learned

    // Waits of 0.3, 2 and 5 milliseconds, in nanoseconds.
    for (const int64_t wait : {300'000, 2'000'000, 5'000'000}) {
        const int64_t deadline = Vexo::steadyNowNanoseconds() + wait;
        Vexo::preciseSleepUntil(deadline);
        EXPECT_GE(Vexo::steadyNowNanoseconds(), deadline) << wait;
    }
    // The learned wake-up cost is per thread: a fresh thread starts from 0.1 ms.
    double fresh = 0.0;
    // Joining at once makes the write to fresh complete before it is read. The estimate is in
    // seconds, so 0.0001 is 0.1 ms.
    std::thread([&fresh] { fresh = Vexo::preciseSleepEstimate(); }).join();
    EXPECT_EQ(fresh, 0.0001);
}

TEST(ProfilingTimer, AHundredAndTwentyEntriesWrapAfterAHundredAndTwentyLogs) {
    Vexo::ProfilingTimer timer(120);
    // Stops one short of the capacity: index 119 is the last slot, and the next log wraps to 0.
    for (int i = 0; i < 119; ++i) {
        timer.logValue(1.0);
    }
    EXPECT_EQ(timer.historyIndex(), 119u);
    timer.logValue(1.0);
    EXPECT_EQ(timer.historyIndex(), 0u);
    EXPECT_DOUBLE_EQ(timer.average(), 1.0);
}

TEST(ProfilingTimer, IntervalsMeasureTheTimeBetweenCalls) {
    Vexo::ProfilingTimer timer(4);
    timer.logInterval();
    EXPECT_LT(timer.historyData()[0], 1.0); // the first call logs about zero
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
    // Logs the time since the previous call, so the sleep appears in the second entry.
    timer.logInterval();
    EXPECT_GE(timer.historyData()[1], 4.0);
    EXPECT_LT(timer.historyData()[1], 1000.0);
    EXPECT_EQ(timer.historyIndex(), 2u);
    EXPECT_TRUE(timer.running());
}

} // namespace
} // namespace timer_test
