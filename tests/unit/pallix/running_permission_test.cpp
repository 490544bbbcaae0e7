// A guest thread's running permission: grants are counted, a waiter that has given
// up spinning and sleeps in the operating system is woken by the next grant, and
// two threads handing over through each other's permissions never run at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "pallix/running_permission.h"

namespace running_permission_test {
namespace {

using namespace std::chrono_literals;
using pallix::RunningPermission;

constexpr auto stall = 10s;

/// Runs `body` in a thread of its own; true when it finished, false when it stalled:
/// `progress` (a count the body advances) stood still for a whole stall period. A slow,
/// loaded machine only takes longer; a thread waiting for good (a lost wake-up) is left
/// behind with the state it shares, so that the fault fails the test instead of hanging it.
template <typename Body>
bool finishes(Body body, const std::atomic<int>* progress = nullptr) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread runner([body, done] {
        body();
        done->set_value();
    });
    int seen = progress != nullptr ? progress->load() : 0;
    while (finished.wait_for(stall) != std::future_status::ready) {
        const int now = progress != nullptr ? progress->load() : seen;
        if (now == seen) {
            runner.detach();
            return false;
        }
        seen = now;
    }
    runner.join();
    return true;
}

TEST(RunningPermission, GrantsGivenBeforeTheWaitsAreTakenOneByEach) {
    auto permission = std::make_shared<RunningPermission>();
    permission->grant();
    permission->grant();
    EXPECT_TRUE(finishes([permission] {
        permission->wait();
        permission->wait();
    }));

    // Both taken: a third wait needs a third grant.
    auto taken = std::make_shared<std::atomic<bool>>(false);
    std::thread granter([permission, taken] {
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(taken->load());
        permission->grant();
    });
    EXPECT_TRUE(finishes([permission, taken] {
        permission->wait();
        taken->store(true);
    }));
    granter.join();
}

TEST(RunningPermission, AWaiterAsleepInTheSystemIsWokenByAGrantFromAnotherThread) {
    auto permission = std::make_shared<RunningPermission>();
    // Each later grant comes far later than the waiter spins, so it has gone to sleep
    // by then; the first one comes at once, after the sleep before it was woken.
    std::thread granter([permission] {
        std::this_thread::sleep_for(100ms);
        permission->grant();
        permission->grant();
        std::this_thread::sleep_for(100ms);
        permission->grant();
    });
    EXPECT_TRUE(finishes([permission] {
        for (int i = 0; i < 3; ++i) {
            permission->wait();
        }
    }));
    granter.join();
}

/// Two permissions and a count that only the thread holding the turn touches.
struct Turns {
    RunningPermission first;
    RunningPermission second;
    int count = 0; // plain memory: every hand-over must publish the writes before it
    int first_out_of_turn = 0;
    int second_out_of_turn = 0;
    std::atomic<int> progress{0}; // thousands of hand-overs taken, for the stall watch
};

TEST(RunningPermission, TwoThreadsHandingOverThroughEachOthersPermissionNeverRunAtOnce) {
    constexpr int hand_overs = 200000;
    auto turns = std::make_shared<Turns>();
    const bool finished = finishes(
        [turns] {
            std::thread second_thread([turns] {
                for (int i = 0; i < hand_overs; ++i) {
                    turns->second.wait();
                    turns->second_out_of_turn += (turns->count % 2 != 1);
                    ++turns->count;
                    if (i % 20000 == 0) {
                        std::this_thread::sleep_for(2ms); // the other side spins out and sleeps
                    }
                    if (i % 1000 == 0) {
                        // Seldom, so that the counter's own ordering hides no missing one.
                        turns->progress.fetch_add(1, std::memory_order_relaxed);
                    }
                    turns->first.grant();
                }
            });
            for (int i = 0; i < hand_overs; ++i) {
                turns->first_out_of_turn += (turns->count % 2 != 0);
                ++turns->count;
                if (i % 20000 == 10000) {
                    std::this_thread::sleep_for(2ms);
                }
                turns->second.grant();
                turns->first.wait();
            }
            second_thread.join();
        },
        &turns->progress);
    ASSERT_TRUE(finished);
    EXPECT_EQ(turns->count, 2 * hand_overs);
    EXPECT_EQ(turns->first_out_of_turn, 0);
    EXPECT_EQ(turns->second_out_of_turn, 0);
}

} // namespace
} // namespace running_permission_test
