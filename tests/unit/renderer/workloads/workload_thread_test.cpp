// The workload thread on real threads against a stand-in present thread that shows
// every generated frame as soon as it is told: frame counts, weights and targets per
// workload, early ends, drops and the catch-up after waiting for the present thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "renderer/common/renderer_hooks.h"
#include "renderer/common/vi_history.h"
#include "renderer/interpreter/full_sync.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"

namespace workload_thread_test {
namespace {

using Vexo::SharedResources;
using Vexo::UserConfiguration;
using Vexo::WorkloadQueue;

constexpr uint32_t ShownAddress = 0x100000;

struct DrawnFrame {
    uint32_t slot = 0;
    float prevWeight = 0.0f;
    float curWeight = 0.0f;
    float deltaTime = 0.0f;
    uint32_t targetNumber = 0;
    Vexo::RenderTarget* target = nullptr;
    int32_t candidatePair = -1;
};

struct PacingFixture : ::testing::Test {
    SharedResources shared;
    WorkloadQueue queue;
    std::mutex drawMutex;
    std::condition_variable drawCondition;
    std::vector<DrawnFrame> drawn;
    std::function<void(const DrawnFrame&)> onDraw; // runs on the workload thread, outside drawMutex
    uint64_t nextWorkloadId = 1;

    // The present thread's side of the frame records: shows each generated frame at
    // once unless paused.
    std::thread presenter;
    std::atomic<bool> presenting{true};
    bool presenterPaused = false;

    void SetUp() override {
        shared.framebufferManager.get(ShownAddress, 2, 320, 240).displayed = 1;
        shared.userConfig.refreshRate = UserConfiguration::RefreshRate::Manual;
        shared.discardFramebuffersOnUserConfigChange = false;
        queue.waitForPresentHook = [](uint64_t) {};
        queue.drawFrameHook = [this](const Vexo::DrawFrameArguments& a) {
            DrawnFrame frame{a.currentMatching->workloadIndices.front(), a.prevFrameWeight, a.curFrameWeight,
                             a.deltaTime, a.interpolationTargetNumber, a.interpolationTarget,
                             a.candidatePairIndex};
            if (onDraw) {
                onDraw(frame);
            }
            std::lock_guard lock(drawMutex);
            drawn.push_back(frame);
            drawCondition.notify_all();
        };
        presenter = std::thread([this] {
            std::unique_lock lock(shared.frameRecordMutex);
            while (presenting) {
                if (!presenterPaused) {
                    for (SharedResources::FrameRecord& record : shared.frameRecords) {
                        if (record.presentedCount < record.generatedCount) {
                            record.presentedCount = record.generatedCount;
                            shared.frameRecordChanged.notify_all();
                        }
                    }
                }
                shared.frameRecordChanged.wait_for(lock, std::chrono::milliseconds(1));
            }
        });
    }
    void TearDown() override {
        presenting = false;
        presenter.join();
    }

    void start(uint32_t targetRate) {
        shared.userConfig.refreshRateTarget = static_cast<int32_t>(targetRate);
        WorkloadQueue::Links links;
        links.sharedResources = &shared;
        queue.setup(links);
    }
    void setPresenterPaused(bool paused) {
        {
            std::lock_guard lock(shared.frameRecordMutex);
            presenterPaused = paused;
        }
        shared.frameRecordChanged.notify_all();
    }

    // Publishes a game frame drawn into the framebuffer the present thread showed.
    uint64_t publish(uint32_t frameRate, uint64_t presentId) {
        Vexo::Workload& workload = queue.currentWorkload();
        workload.reset();
        workload.fbPairCount = 1;
        Vexo::FramebufferPair& pair = workload.fbPairs[0];
        pair.colorImage = {ShownAddress, 0, 2, 320};
        pair.drawColorRect = Vexo::FixedRect(0, 0, 320 * 4, 240 * 4);
        workload.frameRate = frameRate;
        workload.presentId = presentId;
        workload.viewWidth = 320;
        workload.viewHeight = 240;
        workload.workloadId = nextWorkloadId++;
        workload.screenUpdateReplay = false;
        const uint64_t id = workload.workloadId;
        queue.advanceToNextWorkload();
        return id;
    }
    void finish(uint64_t id) {
        queue.waitForWorkloadId(id);
        queue.waitForIdle();
    }
    std::vector<DrawnFrame> framesOf(size_t first) {
        std::lock_guard lock(drawMutex);
        return std::vector<DrawnFrame>(drawn.begin() + static_cast<std::ptrdiff_t>(first), drawn.end());
    }
    size_t drawnCount() {
        std::lock_guard lock(drawMutex);
        return drawn.size();
    }
    SharedResources::FrameRecord currentRecord() {
        std::lock_guard lock(shared.frameRecordMutex);
        return shared.frameRecords[shared.frameRecordIndex];
    }
};

TEST_F(PacingFixture, ThirtyToSixtyDrawsTheFramebufferThenOneGeneratedTarget) {
    start(60);
    finish(publish(30, 1));
    const std::vector<DrawnFrame> frames = framesOf(0);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_FLOAT_EQ(frames[0].prevWeight, 0.0f);
    EXPECT_FLOAT_EQ(frames[0].curWeight, 0.5f);
    EXPECT_FLOAT_EQ(frames[1].prevWeight, 0.5f);
    EXPECT_FLOAT_EQ(frames[1].curWeight, 1.0f);
    EXPECT_FLOAT_EQ(frames[0].deltaTime, 1.0f / 60.0f);
    EXPECT_EQ(frames[0].target, nullptr); // into the framebuffer's own target
    EXPECT_EQ(frames[0].targetNumber, 0u);
    EXPECT_EQ(frames[1].targetNumber, 1u);
    EXPECT_EQ(frames[0].candidatePair, 0);
    ASSERT_EQ(shared.generatedTargets.size(), 1u);
    EXPECT_EQ(frames[1].target, shared.generatedTargets[0].get());
    EXPECT_EQ(shared.generatedTargets[0]->address, ShownAddress);
    const SharedResources::FrameRecord record = currentRecord();
    EXPECT_EQ(record.frameCount, 2u);
    EXPECT_EQ(record.generatedCount, 1u);
    EXPECT_FALSE(record.complete);
    std::lock_guard lock(shared.configurationMutex);
    EXPECT_EQ(shared.gameFrameRate, 30u);
    EXPECT_EQ(shared.presentTargetRate, 60u);
    EXPECT_EQ(shared.workloadFramebufferAddresses, (std::vector<uint32_t>{ShownAddress}));
}

TEST_F(PacingFixture, ThirtyTo144PlansFourThenFives) {
    start(144);
    std::vector<uint32_t> planned;
    for (int i = 0; i < 5; ++i) {
        finish(publish(30, 1)); // one present: the thread waits for it to show each batch
        planned.push_back(currentRecord().frameCount);
    }
    EXPECT_EQ(planned, (std::vector<uint32_t>{4, 5, 5, 5, 5}));
    EXPECT_EQ(shared.generatedTargets.size(), 4u); // grown to the largest batch, never shrunk
}

TEST_F(PacingFixture, WithoutAShownFramebufferOrAboveTheTargetOneFrameIsDrawn) {
    start(60);
    shared.framebufferManager.find(ShownAddress)->displayed = 0;
    finish(publish(30, 1));
    shared.framebufferManager.find(ShownAddress)->displayed = 1;
    finish(publish(60, 2));
    const std::vector<DrawnFrame> frames = framesOf(0);
    ASSERT_EQ(frames.size(), 2u);
    for (const DrawnFrame& frame : frames) {
        EXPECT_FLOAT_EQ(frame.prevWeight, 0.0f);
        EXPECT_FLOAT_EQ(frame.curWeight, 1.0f);
        EXPECT_EQ(frame.target, nullptr);
    }
    EXPECT_EQ(frames[0].candidatePair, -1);
    EXPECT_TRUE(shared.generatedTargets.empty());
}

TEST_F(PacingFixture, AReplayDrawsOnceWithItsOwnWeight) {
    start(60);
    finish(publish(30, 1));
    Vexo::Workload& newest = queue.workloads[queue.lastWorkloadIndex()];
    newest.workloadId = nextWorkloadId++;
    newest.screenUpdateReplay = true;
    newest.debugLimits.replayWeight = 0.25f;
    queue.repeatLastWorkload();
    finish(newest.workloadId);
    const std::vector<DrawnFrame> frames = framesOf(2);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_FLOAT_EQ(frames[0].prevWeight, 0.75f);
    EXPECT_FLOAT_EQ(frames[0].curWeight, 0.25f);
    std::lock_guard lock(queue.cursorMutex);
    EXPECT_EQ(queue.processingCursor, 0); // a replay does not free a slot
}

TEST_F(PacingFixture, ASecondWorkloadWaitingEndsTheBatchAndTheRestCountsAsShown) {
    std::mutex gateMutex;
    std::condition_variable gate;
    bool secondPublished = false;
    int framesSeen = 0;
    onDraw = [&](const DrawnFrame&) {
        std::unique_lock lock(gateMutex);
        if (++framesSeen == 2) {
            gate.wait(lock, [&] { return secondPublished; });
        }
    };
    start(144);
    const uint64_t first = publish(30, 1);
    queue.waitForWorkloadId(first);
    while (drawnCount() < 1) {
        std::this_thread::yield();
    }
    const uint64_t second = publish(30, 1);
    {
        std::lock_guard lock(gateMutex);
        secondPublished = true;
    }
    gate.notify_all();
    finish(second);
    // Two of the first batch's four frames were drawn; the next batch still gets five,
    // as if all four had been shown (seven if the two left had not counted).
    const std::vector<DrawnFrame> frames = framesOf(0);
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[1].slot, 0u);
    EXPECT_EQ(frames[2].slot, 1u);
    EXPECT_FLOAT_EQ(frames[1].curWeight, 60.0f / 144.0f);
    EXPECT_EQ(currentRecord().frameCount, 5u);
}

TEST_F(PacingFixture, ASecondWorkloadWaitingEndsTheBatchEarlyInTheRecord) {
    // The record the present thread reads says where the batch stopped.
    std::mutex gateMutex;
    std::condition_variable gate;
    bool secondPublished = false;
    std::atomic<int> framesSeen{0};
    SharedResources::FrameRecord endedBatch;
    onDraw = [&](const DrawnFrame&) {
        if (++framesSeen == 2) {
            std::unique_lock lock(gateMutex);
            gate.wait(lock, [&] { return secondPublished; });
        }
    };
    start(144);
    setPresenterPaused(true); // the batch must not be overwritten before it is read
    publish(30, 1);
    while (drawnCount() < 1) {
        std::this_thread::yield();
    }
    publish(30, 2);
    {
        std::lock_guard lock(gateMutex);
        secondPublished = true;
    }
    gate.notify_all();
    for (;;) {
        std::lock_guard lock(shared.frameRecordMutex);
        const SharedResources::FrameRecord& record = shared.frameRecords[1];
        if (record.complete) {
            endedBatch = record;
            break;
        }
    }
    setPresenterPaused(false);
    finish(2);
    EXPECT_EQ(endedBatch.frameCount, 4u);
    EXPECT_EQ(endedBatch.generatedCount, 1u);
}

TEST_F(PacingFixture, AFrameOverrunningItsGameFrameDropsTheRest) {
    onDraw = [](const DrawnFrame&) { std::this_thread::sleep_for(std::chrono::milliseconds(40)); };
    start(60);
    finish(publish(30, 1)); // 33 ms per game frame
    EXPECT_EQ(framesOf(0).size(), 1u);
    const SharedResources::FrameRecord record = currentRecord();
    EXPECT_EQ(record.frameCount, 2u);
    EXPECT_EQ(record.generatedCount, 0u);
    EXPECT_TRUE(record.complete); // the present thread stops waiting for the dropped frame
}

float slowAspectHook(float scale) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    return scale;
}

TEST_F(PacingFixture, WhenPreparationOverrunsTheGameFrameEveryFrameAfterTheFirstDrops) {
    Vexo::RendererHooks::aspectRatioHook = slowAspectHook; // runs inside the workload's time
    start(144);
    finish(publish(30, 1));
    Vexo::RendererHooks::aspectRatioHook = nullptr;
    EXPECT_EQ(framesOf(0).size(), 1u);
    EXPECT_EQ(currentRecord().frameCount, 4u);
    EXPECT_TRUE(currentRecord().complete);
}

TEST_F(PacingFixture, WaitingForThePresentThreadCostsAFrameOfTheNextBatch) {
    // Ten game frames a second leave each display frame 50 ms, far from a drop.
    start(20);
    setPresenterPaused(true);
    finish(publish(10, 1)); // generated target 0 holds a frame of present 1, not shown
    const uint64_t second = publish(10, 2);
    while (drawnCount() < 3) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(drawnCount(), 3u); // the second batch's generated frame waits for the target
    setPresenterPaused(false);
    finish(second);
    EXPECT_EQ(drawnCount(), 4u);
    finish(publish(10, 3));
    EXPECT_EQ(currentRecord().frameCount, 1u); // one frame dropped to catch up
    finish(publish(10, 4));
    EXPECT_EQ(currentRecord().frameCount, 2u);
}

TEST_F(PacingFixture, ADeclaredRateBelowTheMinimumCannotMakeHundredsOfFrames) {
    // The interpreter raises a declared rate of 1 to the minimum before the workload
    // carries it; at the highest target the thread plans a tenth of a thousand frames.
    const uint32_t declared = Vexo::frameRateHint(1, 0);
    EXPECT_EQ(declared, Vexo::MinimumGameFrameRate);
    start(1000);
    finish(publish(declared, 1));
    EXPECT_EQ(currentRecord().frameCount, 1000u / Vexo::MinimumGameFrameRate);
    EXPECT_LE(shared.generatedTargets.size(), 99u);
}

TEST_F(PacingFixture, AGameRateFromTheFieldCountsBelowTheMinimumCountsAsTheMinimum) {
    // Three game frames of 60 fields each: the VI history gives 1 frame a second.
    Vexo::VIHistory history;
    for (int i = 0; i < 3; ++i) {
        history.pushFieldCount(60);
    }
    const uint32_t estimated = Vexo::frameRateHint(0xFFFF, history.rateFromFieldCounts());
    ASSERT_EQ(estimated, 1u);
    start(144);
    finish(publish(estimated, 1));
    EXPECT_EQ(currentRecord().frameCount, 14u); // not 144
    std::lock_guard lock(shared.configurationMutex);
    EXPECT_EQ(shared.gameFrameRate, 1u); // the present thread still sees the game's own rate
}

TEST(WorkloadThreadStop, AThreadWaitingForThePresentThreadStopsWithTheQueue) {
    // Nobody shows the generated frame of the first present, so the second workload's
    // generated frame waits for its target; destroying the queue must end that wait.
    SharedResources shared;
    shared.framebufferManager.get(ShownAddress, 2, 320, 240).displayed = 1;
    shared.userConfig.refreshRate = UserConfiguration::RefreshRate::Manual;
    shared.userConfig.refreshRateTarget = 60;
    std::atomic<int> frames{0};
    auto queue = std::make_unique<WorkloadQueue>();
    queue->waitForPresentHook = [](uint64_t) {};
    queue->drawFrameHook = [&frames](const Vexo::DrawFrameArguments&) { ++frames; };
    WorkloadQueue::Links links;
    links.sharedResources = &shared;
    queue->setup(links);
    for (uint64_t id = 1; id <= 2; ++id) {
        Vexo::Workload& workload = queue->currentWorkload();
        workload.reset();
        workload.fbPairCount = 1;
        workload.fbPairs[0].colorImage = {ShownAddress, 0, 2, 320};
        workload.fbPairs[0].drawColorRect = Vexo::FixedRect(0, 0, 1280, 960);
        workload.frameRate = 30;
        workload.presentId = id;
        workload.workloadId = id;
        queue->advanceToNextWorkload();
    }
    queue->waitForWorkloadId(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(frames.load(), 3);
    queue.reset(); // returns: the thread left its wait
    SUCCEED();
}

} // namespace
} // namespace workload_thread_test
