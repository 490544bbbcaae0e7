// The four-slot ring between the interpreter and the workload thread, the workload id
// waits and the idle thread, on real threads. The drawer stands in for frame drawing:
// it records the slots it is given and holds each until the test lets it go. Without
// a target rate every workload is one frame.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <new>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../support/null_render_device.h"
#include "renderer/common/render_worker.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"

namespace workload_queue_test {
namespace {

using Vexo::WorkloadQueue;

// Gates the workload thread: slot draws proceed one per `release`.
struct Drawer {
    std::mutex mutex;
    std::condition_variable condition;
    std::vector<uint32_t> drawn;      // slots, in the order they were drawn
    uint32_t released = 0;
    uint32_t started = 0;
    bool open = false;                // let everything through

    void draw(const Vexo::DrawFrameArguments& arguments) {
        std::unique_lock lock(mutex);
        started++;
        condition.notify_all();
        condition.wait(lock, [&] { return open || released >= started; });
        drawn.push_back(arguments.currentMatching->workloadIndices.front());
        condition.notify_all();
    }
    void waitDrawn(size_t count) {
        std::unique_lock lock(mutex);
        condition.wait(lock, [&] { return drawn.size() >= count; });
    }
    void release() {
        std::lock_guard lock(mutex);
        released++;
        condition.notify_all();
    }
    void waitStarted(uint32_t count) {
        std::unique_lock lock(mutex);
        condition.wait(lock, [&] { return started >= count; });
    }
    void openAll() {
        std::lock_guard lock(mutex);
        open = true;
        condition.notify_all();
    }
};

// The GPU side of the idle thread: what the worker's list records, and the lists
// the queue executes and waits for.
struct IdleLog {
    std::mutex mutex;
    std::vector<std::string> calls;
    const pravik::RenderPipeline* pipeline = nullptr;
    const pravik::RenderPipelineLayout* layout = nullptr;

    void add(std::string call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    // Completed dispatches: a list executed and waited for after a 1x1x1 dispatch.
    int dispatches() {
        std::lock_guard lock(mutex);
        int count = 0;
        for (size_t i = 0; i + 1 < calls.size(); ++i) {
            count += calls[i] == "execute" && calls[i + 1] == "wait" ? 1 : 0;
        }
        return count;
    }
};

struct IdleList : test::NullCommandList {
    IdleLog* log;
    explicit IdleList(IdleLog* log) : log(log) {}
    void begin() override { log->add("begin"); }
    void end() override { log->add("end"); }
    void setPipeline(const pravik::RenderPipeline* pipeline) override {
        log->add(pipeline == log->pipeline ? "idle pipeline" : "other pipeline");
    }
    void setComputePipelineLayout(const pravik::RenderPipelineLayout* layout) override {
        log->add(layout == log->layout ? "idle layout" : "other layout");
    }
    void dispatch(uint32_t x, uint32_t y, uint32_t z) override {
        log->add("dispatch " + std::to_string(x) + "x" + std::to_string(y) + "x" + std::to_string(z));
    }
};

struct IdleQueue : test::NullCommandQueue {
    IdleLog* log;
    explicit IdleQueue(IdleLog* log) : log(log) {}
    std::unique_ptr<pravik::RenderCommandList> createCommandList() override { return std::make_unique<IdleList>(log); }
    void executeCommandLists(const pravik::RenderCommandList**, uint32_t, pravik::RenderCommandSemaphore**, uint32_t,
                             pravik::RenderCommandSemaphore**, uint32_t, pravik::RenderCommandFence*) override {
        log->add("execute");
    }
    void waitForCommandFence(pravik::RenderCommandFence*) override { log->add("wait"); }
};

struct IdleDevice : test::NullRenderDevice {
    IdleLog log;
    std::unique_ptr<pravik::RenderCommandQueue> createCommandQueue(pravik::RenderCommandListType) override {
        return std::make_unique<IdleQueue>(&log);
    }
};

struct NamedPipeline : pravik::RenderPipeline {
    void setName(const std::string&) override {}
    pravik::RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
};

struct RingFixture : ::testing::Test {
    Drawer drawer;
    IdleDevice device;
    Vexo::RenderWorker worker{&device, "Workload Graphics", pravik::RenderCommandListType::DIRECT};
    Vexo::ShaderLibrary library{false, false};
    Vexo::SharedResources shared;
    WorkloadQueue queue;
    uint64_t nextId = 1;

    RingFixture() {
        library.idleCompute.pipeline = std::make_unique<NamedPipeline>();
        library.idleCompute.pipelineLayout = std::make_unique<pravik::RenderPipelineLayout>();
        device.log.pipeline = library.idleCompute.pipeline.get();
        device.log.layout = library.idleCompute.pipelineLayout.get();
    }

    int idleDispatches() { return device.log.dispatches(); }

    void start() {
        WorkloadQueue::Links links;
        links.sharedResources = &shared;
        links.worker = &worker;
        links.shaderLibrary = &library;
        queue.drawFrameHook = [this](const Vexo::DrawFrameArguments& arguments) { drawer.draw(arguments); };
        queue.waitForPresentHook = [](uint64_t) {};
        queue.setup(links);
    }
    // What the interpreter does when it publishes a frame.
    void publish() {
        queue.currentWorkload().workloadId = nextId++;
        queue.currentWorkload().screenUpdateReplay = false;
        queue.advanceToNextWorkload();
    }
    // What a screen update does: the newest frame again, under a new id.
    void replay() {
        Vexo::Workload& newest = queue.workloads[queue.lastWorkloadIndex()];
        newest.workloadId = nextId++;
        newest.screenUpdateReplay = true;
        queue.repeatLastWorkload();
    }
    ~RingFixture() override {
        drawer.openAll(); // a thread inside a workload finishes it before it stops
    }
};

TEST_F(RingFixture, AFreshRingHasItsCursorsAtTheStart) {
    EXPECT_EQ(queue.readCursor, 0);
    EXPECT_EQ(queue.writeCursor, 0);
    EXPECT_EQ(queue.processingCursor, 3);
    EXPECT_EQ(queue.lastWorkloadIndex(), 3u);
    EXPECT_EQ(&queue.currentWorkload(), &queue.workloads[0]);
    // Every slot starts reset: the interpreter's first frame in slot 0 has its identity
    // transform, unit viewport and matrix group without a reset of its own.
    for (const Vexo::Workload& workload : queue.workloads) {
        EXPECT_EQ(workload.viewTransforms.size(), 1u);
        EXPECT_EQ(workload.vertexLists.worldTransforms.size(), 1u);
        EXPECT_EQ(workload.viewports.size(), 1u);
        EXPECT_EQ(workload.matrixGroups.size(), 1u);
        EXPECT_EQ(workload.fbPairs.size(), 1u);
    }
}

TEST_F(RingFixture, TheThirdPublishWaitsUntilSlotZeroIsFinished) {
    start();
    publish(); // slot 0
    publish(); // slot 1
    EXPECT_EQ(queue.lastWorkloadIndex(), 1u);
    drawer.waitStarted(1); // slot 0 is being drawn and held

    std::atomic<bool> thirdDone{false};
    std::thread interpreter([&] {
        publish(); // slot 2: the write cursor would land on 3
        thirdDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(thirdDone);
    EXPECT_EQ(queue.writeCursor, 2);

    drawer.release(); // slot 0 finished
    interpreter.join();
    EXPECT_TRUE(thirdDone);
    EXPECT_EQ(queue.writeCursor, 3);
    EXPECT_EQ(queue.lastWorkloadIndex(), 2u);

    drawer.openAll();
    queue.waitForWorkloadId(3);
    queue.waitForIdle();
    std::lock_guard lock(drawer.mutex);
    EXPECT_EQ(drawer.drawn, (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(RingFixture, ManyWorkloadsPassInOrderAndIdWaitsReturnInOrder) {
    start();
    drawer.openAll();
    constexpr uint64_t count = 200;
    std::vector<uint64_t> seen;
    std::thread presenter([&] {
        for (uint64_t id = 1; id <= count; id++) {
            queue.waitForWorkloadId(id);
            std::lock_guard lock(queue.idMutex);
            seen.push_back(queue.processedWorkloadId);
        }
    });
    for (uint64_t i = 0; i < count; i++) {
        publish();
    }
    presenter.join();
    queue.waitForIdle();
    ASSERT_EQ(seen.size(), count);
    for (uint64_t id = 1; id <= count; id++) {
        EXPECT_GE(seen[id - 1], id);
        if (id > 1) {
            EXPECT_GE(seen[id - 1], seen[id - 2]);
        }
    }
    std::lock_guard lock(drawer.mutex);
    ASSERT_EQ(drawer.drawn.size(), count);
    for (uint64_t i = 0; i < count; i++) {
        EXPECT_EQ(drawer.drawn[i], i & 3) << i;
    }
}

TEST_F(RingFixture, IdWaitsReturnAtOnceForZeroAndOnStopForIdsNeverReached) {
    queue.waitForWorkloadId(0); // not even set up
    start();
    queue.waitForWorkloadId(0);
    auto stopped = std::make_unique<WorkloadQueue>();
    WorkloadQueue::Links links;
    stopped->setup(links);
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        stopped->waitForWorkloadId(1000);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned);
    // The queue may be destroyed only after its waiters left, so stop it the way
    // the destructor does and let the waiter go first.
    stopped->running.exchange(false);
    {
        std::lock_guard lock(stopped->idMutex);
    }
    stopped->idCondition.notify_all();
    waiter.join();
    EXPECT_TRUE(returned);
    stopped.reset();
}

TEST(WorkloadQueueLifetime, DestroyingTheQueueWhileAThreadWaitsForAnIdIsSafe) {
    // The queue lives in memory the test poisons as soon as the destructor returns: a
    // waiter still inside the wait would then wake on a ruined mutex and condition.
    void* memory = ::operator new(sizeof(WorkloadQueue));
    auto* queue = new (memory) WorkloadQueue();
    queue->setup(WorkloadQueue::Links{});
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        queue->waitForWorkloadId(1000);
        returned = true;
    });
    for (;;) {
        std::lock_guard lock(queue->idMutex);
        if (queue->idWaiters == 1) {
            break;
        }
        std::this_thread::yield();
    }
    queue->~WorkloadQueue();
    std::memset(memory, 0xA5, sizeof(WorkloadQueue));
    waiter.join();
    EXPECT_TRUE(returned);
    ::operator delete(memory);
}

TEST_F(RingFixture, ARepeatRedrawsTheNewestSlotAndKeepsTheProcessingCursor) {
    start();
    drawer.openAll();
    publish(); // slot 0
    queue.waitForWorkloadId(1);
    queue.waitForIdle();
    replay();
    queue.waitForWorkloadId(2);
    queue.waitForIdle();
    std::lock_guard cursors(queue.cursorMutex);
    EXPECT_EQ(queue.processingCursor, 0); // the replay did not move it
    EXPECT_EQ(queue.readCursor, 1);
    std::lock_guard lock(drawer.mutex);
    EXPECT_EQ(drawer.drawn, (std::vector<uint32_t>{0, 0}));
}

TEST_F(RingFixture, TwoRepeatsBeforeTheThreadWakesDrawTheSlotOnce) {
    start();
    publish(); // slot 0, held inside its draw
    drawer.waitStarted(1);
    queue.workloads[0].screenUpdateReplay = true; // the screen update marks the slot once
    queue.repeatLastWorkload();
    queue.repeatLastWorkload();
    drawer.openAll();
    drawer.waitDrawn(2);
    queue.waitForIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // room for a wrong third draw
    std::lock_guard lock(drawer.mutex);
    EXPECT_EQ(drawer.drawn, (std::vector<uint32_t>{0, 0}));
}

TEST_F(RingFixture, TheIdleThreadDispatchesOnlyWhileActiveAndNeverWaitsForTheWorker) {
    start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(idleDispatches(), 0);

    queue.setIdleActive(true);
    while (idleDispatches() < 3) {
        std::this_thread::yield();
    }
    {
        std::lock_guard workerLock(queue.workerMutex);
        const int before = idleDispatches();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(idleDispatches(), before);
    }
    queue.setIdleActive(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int settled = idleDispatches();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(idleDispatches(), settled);

    // Each dispatch is the empty idle pipeline on the worker's list, executed and waited for.
    std::lock_guard lock(device.log.mutex);
    ASSERT_GE(device.log.calls.size(), 7u);
    const std::vector<std::string> first(device.log.calls.begin(), device.log.calls.begin() + 7);
    EXPECT_EQ(first, (std::vector<std::string>{"begin", "idle pipeline", "idle layout", "dispatch 1x1x1", "end",
                                               "execute", "wait"}));
    EXPECT_EQ(device.log.calls.size() % 7, 0u) << "a dispatch recorded differently";
}

// The idle work keeps a graphics card's clocks up; a device that draws on the processor
// has none, and there every dispatch would be a submission the frames queue behind.
TEST_F(RingFixture, TheIdleWorkStaysOffOnADeviceThatDrawsOnTheProcessor) {
    const struct {
        pravik::RenderDeviceType type;
        bool active;
    } cases[] = {
        {pravik::RenderDeviceType::DISCRETE, true},
        {pravik::RenderDeviceType::INTEGRATED, true},
        {pravik::RenderDeviceType::UNKNOWN, true},
        {pravik::RenderDeviceType::CPU, false},
    };
    start();
    for (const auto& c : cases) {
        device.description.type = c.type;
        queue.setIdleActive(true);
        {
            std::lock_guard lock(queue.idleMutex);
            EXPECT_EQ(queue.idleActive, c.active) << "device type " << uint32_t(c.type);
        }
        queue.setIdleActive(false);
    }
}

TEST_F(RingFixture, AnIdleThreadWithoutTheIdlePipelineRecordsNothing) {
    library.idleCompute.pipeline.reset(); // the library was not set up on a device
    start();
    queue.setIdleActive(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard lock(device.log.mutex);
    EXPECT_TRUE(device.log.calls.empty());
}

TEST_F(RingFixture, ResetReturnsAStoppedRingToItsStart) {
    queue.writeCursor = 2;
    queue.readCursor = 1;
    queue.processingCursor = 0;
    queue.processedWorkloadId = 9;
    queue.lastPresentId = 4;
    queue.reset();
    EXPECT_EQ(queue.readCursor, 0);
    EXPECT_EQ(queue.writeCursor, 0);
    EXPECT_EQ(queue.processingCursor, 3);
    EXPECT_EQ(queue.processedWorkloadId, 0u);
    EXPECT_EQ(queue.lastPresentId, 0u);
}

} // namespace
} // namespace workload_queue_test
