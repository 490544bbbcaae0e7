// Hand-off latency from the interpreter's thread to the workload thread: one workload
// published through the four-slot ring and picked up by the workload thread, against
// the same hand-off of a counter through a plain mutex and condition variable. The
// benchmark thread waits for each pick-up by polling with yields on both sides, so
// its CPU time (which the ratio report compares) follows the real latency.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"

namespace {

void waitUntil(const std::atomic<uint64_t>& counter, uint64_t value) {
    while (counter.load(std::memory_order_acquire) < value) {
        std::this_thread::yield();
    }
}

struct PlainHandOff {
    std::mutex mutex;
    std::condition_variable condition;
    uint64_t published = 0;
    bool running = true;
    std::atomic<uint64_t> taken{0};
    std::thread consumer;

    PlainHandOff() {
        consumer = std::thread([this] {
            uint64_t seen = 0;
            for (;;) {
                std::unique_lock lock(mutex);
                condition.wait(lock, [&] { return published != seen || !running; });
                if (!running) {
                    return;
                }
                seen = published;
                lock.unlock();
                taken.store(seen, std::memory_order_release);
            }
        });
    }
    ~PlainHandOff() {
        {
            std::lock_guard lock(mutex);
            running = false;
        }
        condition.notify_all();
        consumer.join();
    }
};

void WorkloadHandOff_Baseline(benchmark::State& state) {
    PlainHandOff handOff;
    uint64_t count = 0;
    for (auto _ : state) {
        {
            std::lock_guard lock(handOff.mutex);
            handOff.published = ++count;
        }
        handOff.condition.notify_all();
        waitUntil(handOff.taken, count);
    }
}
BENCHMARK(WorkloadHandOff_Baseline)->Name("workload_handoff:baseline");

void WorkloadHandOff_Ring(benchmark::State& state) {
    std::atomic<uint64_t> taken{0};
    Vexo::SharedResources shared;
    Vexo::WorkloadQueue queue;
    Vexo::WorkloadQueue::Links links;
    links.sharedResources = &shared;
    queue.waitForPresentHook = [](uint64_t) {};
    queue.drawFrameHook = [&taken](const Vexo::DrawFrameArguments&) {
        taken.fetch_add(1, std::memory_order_release);
    };
    queue.setup(links);
    uint64_t count = 0;
    for (auto _ : state) {
        queue.advanceToNextWorkload();
        waitUntil(taken, ++count);
    }
}
BENCHMARK(WorkloadHandOff_Ring)->Name("workload_handoff:ring");

} // namespace
