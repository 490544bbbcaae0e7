// Code run on a disposable stack: it returns normally, or is dropped from any
// depth with none of its frames unwound, the stack freed each time; nested runs
// end only the innermost; an overflow faults on the guard page.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/disposable_stack.h"

namespace disposable_stack_test {
namespace {

int frames_ended = 0;

struct FrameEnd {
    ~FrameEnd() { ++frames_ended; }
};

// Recurses `depth` frames, each holding an object with a destructor, then abandons.
[[gnu::noinline]] void descend_and_abandon(int depth, int& reached) {
    if (depth < 0) {
        return;
    }
    FrameEnd frame;
    reached = depth;
    if (depth == 0) {
        platform::abandon_disposable_stack();
    }
    descend_and_abandon(depth - 1, reached);
    reached = -1000; // never: the stack is dropped below
}

long vm_size_kib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmSize:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

TEST(DisposableStack, BodyThatReturnsRunsOnAStackOfItsOwn) {
    EXPECT_FALSE(platform::on_disposable_stack());
    int caller_local = 0;
    struct Seen {
        bool on_stack = false;
        uintptr_t local = 0;
        std::string caught;
    } seen;
    const bool returned = platform::run_on_disposable_stack(
        [](void* argument) {
            auto& s = *static_cast<Seen*>(argument);
            int local = 0;
            s.local = reinterpret_cast<uintptr_t>(&local);
            s.on_stack = platform::on_disposable_stack();
            // Exceptions thrown and caught on that stack work as anywhere else.
            try {
                throw std::runtime_error("inside");
            } catch (const std::runtime_error& error) {
                s.caught = error.what();
            }
        },
        &seen);
    EXPECT_TRUE(returned);
    EXPECT_TRUE(seen.on_stack);
    EXPECT_EQ(seen.caught, "inside");
    const auto caller = reinterpret_cast<uintptr_t>(&caller_local);
    const uintptr_t distance = caller > seen.local ? caller - seen.local : seen.local - caller;
    EXPECT_GT(distance, uintptr_t{1} << 20) << "the body ran on the caller's stack";
    EXPECT_FALSE(platform::on_disposable_stack());
}

TEST(DisposableStack, AbandonDropsEveryFrameWithoutUnwinding) {
    frames_ended = 0;
    int reached = -1;
    const bool returned = platform::run_on_disposable_stack(
        [](void* argument) { descend_and_abandon(200, *static_cast<int*>(argument)); }, &reached);
    EXPECT_FALSE(returned);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(frames_ended, 0);
    EXPECT_FALSE(platform::on_disposable_stack());
}

TEST(DisposableStack, NestedRunsEndOnlyTheInnermost) {
    struct Trace {
        bool inner_returned = true;
        bool after_inner = false;
        bool outer_still_on_stack = false;
    } trace;
    const bool outer_returned = platform::run_on_disposable_stack(
        [](void* argument) {
            auto& t = *static_cast<Trace*>(argument);
            t.inner_returned = platform::run_on_disposable_stack(
                [](void*) {
                    platform::abandon_disposable_stack();
                },
                nullptr);
            t.after_inner = true;
            t.outer_still_on_stack = platform::on_disposable_stack();
        },
        &trace);
    EXPECT_TRUE(outer_returned);
    EXPECT_FALSE(trace.inner_returned);
    EXPECT_TRUE(trace.after_inner);
    EXPECT_TRUE(trace.outer_still_on_stack);
}

// Each stack reserves megabytes of address space: runs that did not give theirs
// back would add up to gigabytes here.
TEST(DisposableStack, EveryRunGivesItsStackBack) {
    const long before = vm_size_kib();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 2000; ++i) {
        platform::run_on_disposable_stack([](void*) { platform::abandon_disposable_stack(); }, nullptr);
        platform::run_on_disposable_stack([](void*) {}, nullptr);
    }
    EXPECT_LT(vm_size_kib() - before, 64 * 1024);
}

TEST(DisposableStack, RunsOnManyThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::atomic<int> abandoned{0};
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&abandoned] {
            for (int i = 0; i < 50; ++i) {
                if (!platform::run_on_disposable_stack([](void*) { platform::abandon_disposable_stack(); }, nullptr)) {
                    abandoned.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(abandoned.load(), 16 * 50);
}

TEST(DisposableStack, AbandonOutsideARunEndsTheProcess) {
    EXPECT_EXIT(platform::abandon_disposable_stack(), testing::ExitedWithCode(1),
                "^Nothing to abandon: the thread is not on a disposable stack\n$");
}

// 4 KiB a frame: the 8 MiB stack runs out long before the depth limit.
[[gnu::noinline]] int recurse_deeply(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (depth > 1'000'000) {
        return frame[0];
    }
    return recurse_deeply(depth + 1) + frame[0];
}

// A fault, not a quiet write below the stack (a sanitizer reports the fault its own way).
TEST(DisposableStack, OverflowFaultsOnTheGuardPage) {
    EXPECT_DEATH(platform::run_on_disposable_stack([](void*) { recurse_deeply(0); }, nullptr), "");
}

} // namespace
} // namespace disposable_stack_test
