// Naming, prioritising and sleeping renderer threads, each on a thread of its own so
// the test runner's thread keeps its name and priority.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>

#include "platform/thread_name.h"
#include "renderer/common/thread_helpers.h"

namespace thread_helpers_test {
namespace {

template <typename Body> void onOwnThread(Body body) {
    std::thread thread(body);
    thread.join();
}

TEST(ThreadHelpers, NamesAreKeptWholeAndInvalidUtf8LeavesTheNameUnchanged) {
    onOwnThread([] {
        Vexo::setCurrentThreadName("Vexo Workload");
        EXPECT_EQ(platform::current_thread_name(), "Vexo Workload");
        Vexo::setCurrentThreadName("Vexo Shader \xC3\xA9t\xC3\xA9 long name");
        EXPECT_EQ(platform::current_thread_name(), "Vexo Shader \xC3\xA9t\xC3\xA9 long name");
        for (const char* bad : {"bad \xC3", "bad \xC0\xAF", "bad \xED\xA0\x80", "bad \xFF"}) {
            EXPECT_THROW(Vexo::setCurrentThreadName(bad), std::range_error) << bad;
            EXPECT_EQ(platform::current_thread_name(), "Vexo Shader \xC3\xA9t\xC3\xA9 long name");
        }
        Vexo::setCurrentThreadName("");
        EXPECT_EQ(platform::current_thread_name(), "");
    });
}

int currentNice() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(platform::current_thread_id()));
}

TEST(ThreadHelpers, LevelsKeepTheirOrderAndLargeLevelsAreNormal) {
    onOwnThread([] {
        // Lowering always succeeds; raising may need privileges, so only the order
        // of the levels that were accepted is checked.
        ASSERT_TRUE(Vexo::setCurrentThreadPriority(0));
        const int idleNice = currentNice();
        int previous = idleNice;
        for (unsigned level = 1; level <= 5; level++) {
            if (Vexo::setCurrentThreadPriority(level)) {
                EXPECT_LT(currentNice(), previous) << level;
                previous = currentNice();
            }
        }
        for (unsigned level : {6u, 7u, 1000u}) {
            Vexo::setCurrentThreadPriority(0);
            if (Vexo::setCurrentThreadPriority(level)) {
                EXPECT_EQ(currentNice(), 0) << level; // normal
            }
        }
    });
}

TEST(ThreadHelpers, SleepWaitsAtLeastTheGivenTime) {
    const auto start = std::chrono::steady_clock::now();
    Vexo::sleepMilliseconds(5);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
}

} // namespace
} // namespace thread_helpers_test
