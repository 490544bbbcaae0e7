// The CPU count that sizes the thread pools follows the affinity mask the process runs
// under, not the machine's CPUs: each mask is set in a child of its own.
#include <gtest/gtest.h>

#include <sched.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "platform/cpu_count.h"

namespace cpu_count_test {
namespace {

std::vector<int> allowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            cpus.push_back(cpu);
        }
    }
    return cpus;
}

TEST(UsableCpuCount, FollowsTheAffinityMask) {
    const std::vector<int> allowed = allowedCpus();
    ASSERT_FALSE(allowed.empty());
    std::vector<std::vector<int>> masks = {{allowed.front()}, allowed};
    if (allowed.size() >= 2) {
        masks.push_back({allowed.front(), allowed.back()}); // apart, when the mask has a gap
    }
    for (const std::vector<int>& mask : masks) {
        const test::ChildResult result = test::run_in_child([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (const int cpu : mask) {
                CPU_SET(cpu, &set);
            }
            ASSERT_EQ(sched_setaffinity(0, sizeof(set), &set), 0);
            EXPECT_EQ(platform::usable_cpu_count(), mask.size());
        });
        EXPECT_TRUE(result.exited_with(0)) << mask.size() << " CPUs: " << result.describe();
    }
}

} // namespace
} // namespace cpu_count_test
