// Render workers over a fake device whose queue completes each submission on a thread
// of its own, so a wait that returns early shows up as a missing completion.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../support/null_render_device.h"
#include "renderer/common/render_worker.h"

namespace render_worker_test {
namespace {

// The order of events seen by both the test thread and the queue's thread. Adding takes the mutex
// because both write; the tests read the lines directly, once the submissions have been waited
// for.
struct Log {
    std::mutex mutex;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
};

// The flag is guarded by the mutex and announced through the condition. The queue's thread sets it
// and the waiting thread takes it back.
struct FakeFence : pravik::RenderCommandFence {
    Log& log;
    std::mutex mutex;
    std::condition_variable condition;
    bool signalled = false;
    explicit FakeFence(Log& log) : log(log) {}
    ~FakeFence() override { log.add("~fence"); }
};

struct FakeList : test::NullCommandList {
    Log& log;
    explicit FakeList(Log& log) : log(log) {}
    // Only the destruction of a list is logged, not its creation, which is why the expected
    // sequences have "~list" without a matching "list".
    ~FakeList() override { log.add("~list"); }
    void begin() override { log.add("begin"); }
    void end() override { log.add("end"); }
};

struct FakeQueue : test::NullCommandQueue {
    Log& log;
    pravik::RenderCommandListType type;
    std::thread gpu;
    FakeQueue(Log& log, pravik::RenderCommandListType type) : log(log), type(type) {}
    ~FakeQueue() override {
        // Destroying a std::thread that is still joinable terminates the program, so the last
        // submission is joined first.
        if (gpu.joinable()) {
            gpu.join();
        }
        log.add("~queue");
    }
    std::unique_ptr<pravik::RenderCommandList> createCommandList() override { return std::make_unique<FakeList>(log); }
    void executeCommandLists(const pravik::RenderCommandList** lists, uint32_t count, pravik::RenderCommandSemaphore** wait,
                             uint32_t waitCount, pravik::RenderCommandSemaphore** signal, uint32_t signalCount,
                             pravik::RenderCommandFence* signalFence) override {
        // A worker submits one list with a fence and no semaphores, so the fence is the only way
        // to learn of completion.
        EXPECT_EQ(count, 1u);
        EXPECT_NE(lists[0], nullptr);
        EXPECT_EQ(wait, nullptr);
        EXPECT_EQ(waitCount, 0u);
        EXPECT_EQ(signal, nullptr);
        EXPECT_EQ(signalCount, 0u);
        ASSERT_NE(signalFence, nullptr);
        log.add("execute");
        // Assigning over a joinable thread would terminate as well, so submissions run one after
        // another.
        if (gpu.joinable()) {
            gpu.join();
        }
        auto* fence = static_cast<FakeFence*>(signalFence);
        gpu = std::thread([this, fence] {
            // The delay gives a wait that returns too soon time to log "waited" ahead of
            // "completed".
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::lock_guard lock(fence->mutex);
            // Logged under the fence's mutex before the flag is set, so a correct wait cannot be
            // logged first.
            log.add("completed");
            fence->signalled = true;
            fence->condition.notify_all();
        });
    }
    void waitForCommandFence(pravik::RenderCommandFence* fence) override {
        auto* fake = static_cast<FakeFence*>(fence);
        std::unique_lock lock(fake->mutex);
        // The predicate covers a completion that arrives before the wait begins as well as
        // spurious wakeups.
        fake->condition.wait(lock, [&] { return fake->signalled; });
        // Without the reset, a second submission's wait would pass on the first one's signal.
        fake->signalled = false; // reusable
        log.add("waited");
    }
};

struct FakeDevice : test::NullRenderDevice {
    Log& log;
    pravik::RenderCommandListType queueType = pravik::RenderCommandListType::UNKNOWN;
    explicit FakeDevice(Log& log) : log(log) {}
    std::unique_ptr<pravik::RenderCommandQueue> createCommandQueue(pravik::RenderCommandListType type) override {
        queueType = type;
        log.add("queue");
        return std::make_unique<FakeQueue>(log, type);
    }
    std::unique_ptr<pravik::RenderCommandFence> createCommandFence() override {
        log.add("fence");
        return std::make_unique<FakeFence>(log);
    }
};

TEST(RenderWorker, CreatesItsObjectsOnTheDeviceAndReleasesThemInReverse) {
    // Declared before the device and worker, so it outlives them: their destructors still write to
    // it.
    Log log;
    FakeDevice device(log);
    {
        Vexo::RenderWorker worker(&device, "Texture Copy", pravik::RenderCommandListType::COPY);
        EXPECT_EQ(worker.name, "Texture Copy");
        EXPECT_EQ(worker.device, &device);
        EXPECT_EQ(device.queueType, pravik::RenderCommandListType::COPY);
        ASSERT_NE(worker.commandList, nullptr);
    }
    // The worker has left its block by now, so the releases are in the log.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"queue", "fence", "~fence", "~list", "~queue"}));
}

TEST(RenderWorker, ScopesInSequenceAreCompleteSubmissionsThatWaitForTheGpu) {
    Log log;
    FakeDevice device(log);
    Vexo::RenderWorker worker(&device, "Workload Graphics", pravik::RenderCommandListType::DIRECT);
    // Drops the "queue" and "fence" lines of construction.
    log.lines.clear();
    for (int i = 0; i < 2; i++) {
        // Construction begins the list; leaving the loop body ends it, submits it and waits. The
        // second round therefore starts only after the first has completed.
        Vexo::RenderWorkerScope scope(&worker);
        EXPECT_EQ(scope.worker, &worker);
        log.add("record");
    }
    EXPECT_EQ(log.lines, (std::vector<std::string>{"begin", "record", "end", "execute", "completed", "waited",
                                                   "begin", "record", "end", "execute", "completed", "waited"}));
}

} // namespace
} // namespace render_worker_test
