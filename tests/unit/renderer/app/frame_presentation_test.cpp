// One present record becoming several presents when the workload thread generates
// frames between game frames, the early end of such a batch, the present id published
// after the first frame, and pacing to the target rate; on a device that draws nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "../support/null_render_device.h"
#include "renderer/app/present_queue.h"
#include "renderer/common/render_worker.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/shared_resources.h"
#include "vi_picture.h"

namespace frame_presentation_test {
namespace {

using Vexo::PresentQueue;
using Vexo::SharedResources;
using Clock = std::chrono::steady_clock;

constexpr uint32_t Address = 0x100000;

struct ListQueue : test::NullCommandQueue {
    std::unique_ptr<pravik::RenderCommandList> createCommandList() override {
        return std::make_unique<test::NullCommandList>();
    }
};

struct Device : test::NullRenderDevice {
    std::unique_ptr<pravik::RenderCommandQueue> createCommandQueue(pravik::RenderCommandListType) override {
        return std::make_unique<ListQueue>();
    }
};

// Records, for every present, when it came and which present id was published by then.
struct SwapChain : pravik::RenderSwapChain {
    PresentQueue* queue = nullptr;
    std::vector<Clock::time_point> presentTimes;
    std::vector<uint64_t> publishedAtPresent;
    uint32_t acquired = 0;
    bool resizeNeeded = false;
    uint32_t width = 640;
    uint32_t refreshRate = 0;
    int resizes = 0;

    bool present(uint32_t, pravik::RenderCommandSemaphore**, uint32_t) override {
        presentTimes.push_back(Clock::now());
        std::lock_guard lock(queue->presentIdMutex);
        publishedAtPresent.push_back(queue->presentedId);
        return true;
    }
    void wait() override {}
    bool resize() override {
        ++resizes;
        resizeNeeded = false;
        return true;
    }
    bool needsResize() const override { return resizeNeeded; }
    void setVsync(bool) override {}
    bool isVsync() const override { return false; }
    uint32_t getWidth() const override { return width; }
    uint32_t getHeight() const override { return 480; }
    pravik::RenderTexture* getTexture(uint32_t) override { return nullptr; }
    uint32_t getTextureCount() const override { return 2; }
    bool acquireTexture(pravik::RenderCommandSemaphore*, uint32_t* index) override {
        *index = acquired++ % 2;
        return true;
    }
    pravik::RenderWindow getWindow() const override { return nullptr; }
    bool isEmpty() const override { return false; }
    uint32_t getRefreshRate() const override { return refreshRate; }
};

Vexo::VI picture() {
    return ::test::picture320x240(Address);
}

class FramePresentation : public ::testing::Test {
protected:
    FramePresentation() : worker(&device, "Present Graphics", pravik::RenderCommandListType::DIRECT) {
        swapChain.queue = &queue;
        queue.ext.device = &device;
        queue.ext.swapChain = &swapChain;
        queue.ext.presentGraphicsWorker = &worker;
        queue.ext.sharedResources = &shared;
        queue.presentSemaphores.resize(2);
        queue.running = true;
        // The workload drew the framebuffer the VI shows, and three generated targets.
        shared.framebufferManager.get(Address, 2, 320, 240);
        shared.workloadFramebufferAddresses = {Address};
        for (int i = 0; i < 3; ++i) {
            shared.generatedTargets.push_back(std::make_unique<Vexo::RenderTarget>(
                Address, Vexo::RenderTarget::UsageColor, pravik::RenderMultisampling{}, false));
        }
        record.vi = picture();
        record.presentId = 7;
    }

    SharedResources::FrameRecord& frameRecord() { return shared.frameRecords[shared.frameRecordIndex]; }

    // The workload thread's side: frames generated one after the other, then done.
    std::thread generate(uint32_t frames, bool endEarly) {
        return std::thread([this, frames, endEarly] {
            for (uint32_t i = 1; i <= frames; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                {
                    std::lock_guard lock(shared.frameRecordMutex);
                    frameRecord().generatedCount = i;
                    frameRecord().complete = endEarly && i == frames;
                }
                shared.frameRecordChanged.notify_all();
            }
        });
    }

    void present() {
        bool swapChainValid = true;
        queue.presentFrame(record, swapChainValid);
        EXPECT_TRUE(swapChainValid);
    }

    Device device;
    Vexo::RenderWorker worker;
    SharedResources shared;
    SwapChain swapChain;
    PresentQueue queue;
    PresentQueue::Present record;
};

TEST_F(FramePresentation, GeneratedFramesFollowTheGameFrameAndTheIdIsPublishedAfterTheFirst) {
    frameRecord().frameCount = 3;
    std::thread workload = generate(2, false);
    present();
    workload.join();
    ASSERT_EQ(swapChain.presentTimes.size(), 3u);
    EXPECT_EQ(swapChain.publishedAtPresent, (std::vector<uint64_t>{7, 7, 7}));
    // Frame 0 is the game frame's own target; frames 1 and 2 showed generated targets 0 and 1.
    EXPECT_EQ(frameRecord().presentedCount, 2u);
    EXPECT_EQ(queue.viHistory.current().vi, picture());
    EXPECT_EQ(queue.currentFramebufferAddress, Address);
}

TEST_F(FramePresentation, MultisampledTargetsShowOnlyGeneratedFrames) {
    pravik::RenderMultisampling four;
    four.sampleCount = 4;
    shared.renderTargetManager.setMultisampling(four);
    frameRecord().frameCount = 3;
    std::thread workload = generate(3, false);
    present();
    workload.join();
    EXPECT_EQ(swapChain.presentTimes.size(), 3u);
    EXPECT_EQ(frameRecord().presentedCount, 3u);
}

TEST_F(FramePresentation, AWorkloadThatEndsEarlyEndsTheBatch) {
    frameRecord().frameCount = 3;
    std::thread workload = generate(1, true);
    present();
    workload.join();
    EXPECT_EQ(swapChain.presentTimes.size(), 2u) << "the frame never generated is not shown";
    EXPECT_EQ(frameRecord().presentedCount, 3u) << "the whole batch counts as presented";
}

TEST_F(FramePresentation, AnInvisiblePictureIsOneBlackFrame) {
    record.vi.hStart = 0;
    frameRecord().frameCount = 3;
    present();
    EXPECT_EQ(swapChain.presentTimes.size(), 1u);
    EXPECT_EQ(frameRecord().presentedCount, 3u);
}

// A pacing clock that never waits: every reading moves it on by a millisecond (the work
// between two presents), a sleep moves it to the deadline and writes the deadline down.
struct PacingClock {
    static constexpr int64_t Millisecond = 1'000'000;
    int64_t time = 1000 * Millisecond;
    std::vector<int64_t> stamps;
    std::vector<int64_t> deadlines;

    void attach(PresentQueue& queue) {
        queue.pacingClock.now = [this] {
            stamps.push_back(time);
            time += Millisecond;
            return stamps.back();
        };
        queue.pacingClock.sleepUntil = [this](int64_t deadline) {
            deadlines.push_back(deadline);
            time = std::max(time, deadline);
        };
    }
};

TEST_F(FramePresentation, PresentsArePacedToTheTargetRateOnlyWhenTheGameIsSlower) {
    PacingClock clock;
    clock.attach(queue);
    frameRecord().frameCount = 3;
    {
        std::lock_guard lock(shared.configurationMutex);
        shared.presentTargetRate = 100; // 10 ms apart
        shared.gameFrameRate = 30;
    }
    std::thread workload = generate(2, false);
    present();
    workload.join();
    ASSERT_EQ(swapChain.presentTimes.size(), 3u);
    // The first present of the queue has nothing to follow; each later one waits for the
    // previous present's stamp plus a target frame, and is stamped once that has come.
    ASSERT_EQ(clock.stamps.size(), 3u);
    EXPECT_EQ(clock.deadlines, (std::vector<int64_t>{clock.stamps[0] + 10 * PacingClock::Millisecond,
                                                     clock.stamps[1] + 10 * PacingClock::Millisecond}));
    EXPECT_EQ(clock.stamps[1], clock.deadlines[0]);
    EXPECT_EQ(clock.stamps[2], clock.deadlines[1]);

    // A game as fast as the target, or faster, is never held back.
    for (const uint32_t gameRate : {60u, 75u}) {
        clock.deadlines.clear();
        {
            std::lock_guard lock(shared.configurationMutex);
            shared.presentTargetRate = 60;
            shared.gameFrameRate = gameRate;
        }
        frameRecord() = SharedResources::FrameRecord{};
        frameRecord().frameCount = 1;
        present();
        present();
        EXPECT_TRUE(clock.deadlines.empty()) << gameRate;
    }
    // Without a target rate nothing is paced either.
    {
        std::lock_guard lock(shared.configurationMutex);
        shared.presentTargetRate = 0;
        shared.gameFrameRate = 30;
    }
    present();
    EXPECT_TRUE(clock.deadlines.empty());
}

TEST_F(FramePresentation, ThePresentThreadResizesTheSwapChainAndPublishesItsSizeAndRate) {
    device.capabilities.displayTiming = true;
    swapChain.resizeNeeded = true;
    swapChain.width = 1280;
    swapChain.refreshRate = 75;
    queue.running = false;
    queue.presentOverride = [](PresentQueue::Present&, bool&) {};
    queue.setup(queue.ext);
    queue.presents[0].presentId = 1;
    queue.advanceToNextPresent();
    queue.waitForPresentId(1);
    queue.waitForIdle();
    EXPECT_EQ(swapChain.resizes, 1);
    std::lock_guard lock(shared.configurationMutex);
    EXPECT_EQ(shared.swapChainWidth, 1280u);
    EXPECT_EQ(shared.swapChainHeight, 480u);
    EXPECT_TRUE(shared.swapChainSizeChanged);
    EXPECT_EQ(shared.swapChainRate, 75u) << "the display-timing rate, no window to lower it";
}

} // namespace
} // namespace frame_presentation_test
