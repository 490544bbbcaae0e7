// Waiting for the stream threads to run dry, against real threads that serve a queue
// the way the stream threads do: busy from their start, idle only while they wait.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "renderer/textures/stream_idle_wait.h"

namespace stream_idle_wait_test {
namespace {

struct StreamPool {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Vexo::StreamRequest> queue;
    int32_t busy = 0;
    bool running = true;
    std::vector<std::string> loaded; // under `lock`
    std::atomic<bool> open{false};   // the threads take no request before it is set
    std::vector<std::thread> threads;

    explicit StreamPool(int count) : busy(count) {
        for (int i = 0; i < count; i++) {
            threads.emplace_back([this] { serve(); });
        }
    }
    ~StreamPool() {
        {
            std::lock_guard guard(lock);
            running = false;
        }
        open = true;
        changed.notify_all();
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

    void serve() {
        while (!open.load()) {
            std::this_thread::yield(); // a thread busy with a load it began before
        }
        for (;;) {
            Vexo::StreamRequest request;
            {
                std::unique_lock guard(lock);
                busy--;
                changed.wait(guard, [this] { return !running || !queue.empty(); });
                busy++;
                if (queue.empty()) {
                    return;
                }
                request = queue.back(); // the newest first
                queue.pop_back();
            }
            // The load itself runs without the lock, as a file read and an upload do.
            std::string text;
            for (int i = 0; i < 2000; i++) {
                text += request.relativePath;
            }
            std::lock_guard guard(lock);
            loaded.push_back(text.substr(0, request.relativePath.size()));
        }
    }
};

TEST(StreamIdleWait, ThePreloadWaitEndsOnlyWhenEveryRequestIsLoaded) {
    StreamPool pool(2);
    {
        std::lock_guard guard(pool.lock);
        for (const char* path : {"a.png", "b.png", "c.png", "d.png", "e.png"}) {
            pool.queue.push_back({0, path, true, nullptr, ""});
        }
    }
    pool.changed.notify_all();
    std::thread opener([&] { pool.open = true; });
    Vexo::waitUntilStreamsIdle(pool.lock, pool.queue, pool.busy, true);
    {
        std::lock_guard guard(pool.lock);
        EXPECT_TRUE(pool.queue.empty());
        EXPECT_LE(pool.busy, 0);
        EXPECT_EQ(pool.loaded.size(), 5u) << "no load was still running";
    }
    opener.join();
}

TEST(StreamIdleWait, TheBusyWaitIgnoresTheQueueButNotARunningLoad) {
    StreamPool pool(1);
    std::thread opener([&] { pool.open = true; });
    // The thread is busy from its start: the wait lasts until it first waits for work.
    Vexo::waitUntilStreamsIdle(pool.lock, pool.queue, pool.busy, false);
    opener.join();
    {
        std::lock_guard guard(pool.lock);
        EXPECT_EQ(pool.busy, 0);
    }

    // Requests left in a queue that nobody serves do not hold up the busy wait.
    std::mutex lock;
    const std::deque<Vexo::StreamRequest> queue = {{0, "a.png", false, nullptr, ""}};
    const int32_t idle = 0;
    Vexo::waitUntilStreamsIdle(lock, queue, idle, false);
}

} // namespace
} // namespace stream_idle_wait_test
