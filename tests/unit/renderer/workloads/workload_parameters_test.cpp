// The workload thread's parameter refresh by table: aspect ratios, the extended aspect
// share, resolution scale, target rate, the configuration copies, and the discard of
// targets on a resize or a configuration change.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "renderer/workloads/render_target.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"

namespace workload_parameters_test {
namespace {

using Vexo::SharedResources;
using Vexo::UserConfiguration;
using Vexo::WorkloadQueue;

// Runs the queue's parameter refresh directly on the test thread, with no setup call and only the
// shared resources linked. Each table row writes the user configuration and swap chain, calls
// updateParameters with a VI picture size, and compares the result with the copies left in the
// shared resources. The last two tests turn to the change flags: which ones a refresh acts on,
// which it clears, and what it must wait for before it drops render targets.
constexpr uint32_t ShownAddress = 0x100000;

// The shared resources are declared before the queue that points at them, so they are destroyed
// after it. The parameters object is reused from row to row, so a row has to set every input its
// expectation depends on.
struct ParametersFixture : ::testing::Test {
    SharedResources shared;
    WorkloadQueue queue;
    Vexo::WorkloadParameters parameters;

    void SetUp() override {
        queue.links.sharedResources = &shared;
        // Both flags start lowered, so a test sees a configuration change or a discard only when
        // it raises the flag itself.
        shared.userConfigChanged = false;
        shared.discardFramebuffersOnUserConfigChange = false;
    }
    void setSwapChain(uint32_t width, uint32_t height, uint32_t rate) {
        shared.swapChainWidth = width;
        shared.swapChainHeight = height;
        shared.swapChainRate = rate;
    }
};

// The scale is the wanted ratio divided by the game's own. A 1920x1080 window over a 320x240
// picture gives 1.778 / 1.333 = 1.333, and a manual 2.0 gives 1.5 even without a swap chain.
// Expand never narrows: a square window would give 0.75 but is held at 1.
TEST_F(ParametersFixture, AspectRatios) {
    using AR = UserConfiguration::AspectRatio;
    struct Case {
        AR mode;
        double target;
        uint32_t swapWidth, swapHeight, viewWidth, viewHeight;
        float scale, source;
    };
    const Case cases[] = {
        {AR::Expand, 0, 1920, 1080, 320, 240, (16.0f / 9.0f) / (4.0f / 3.0f), 4.0f / 3.0f},
        {AR::Expand, 0, 1000, 1000, 320, 240, 1.0f, 4.0f / 3.0f}, // a window narrower than the game
        {AR::Expand, 0, 0, 0, 320, 240, 1.0f, 4.0f / 3.0f},       // no swap chain yet
        {AR::Manual, 2.0, 0, 0, 320, 240, 1.5f, 4.0f / 3.0f},
        {AR::Original, 0, 1920, 1080, 640, 240, 1.0f, 640.0f / 240.0f},
        {AR::Original, 0, 1920, 1080, 320, 0, 1.0f, 4.0f / 3.0f}, // no VI picture
    };
    for (const Case& c : cases) {
        shared.userConfig.aspectRatio = c.mode;
        shared.userConfig.aspectTarget = c.target;
        setSwapChain(c.swapWidth, c.swapHeight, 60);
        queue.updateParameters(c.viewWidth, c.viewHeight, parameters);
        EXPECT_FLOAT_EQ(parameters.aspectRatioScale, c.scale) << static_cast<int>(c.mode) << " " << c.swapWidth;
        EXPECT_FLOAT_EQ(parameters.aspectRatioSource, c.source);
        // The horizontal scale is checked as a product because this table leaves the resolution
        // mode alone; the relation has to hold for any vertical scale.
        EXPECT_FLOAT_EQ(parameters.resolutionScale[0], parameters.aspectRatioScale * parameters.resolutionScale[1]);
        EXPECT_FLOAT_EQ(shared.resolutionScaleX, parameters.resolutionScale[0]);
    }
}

// The share is how far the extended ratio lies between the source ratio and the widened one,
// clamped to 0 through 1. For a manual 1.5 that is 0.1667 / 0.4444 = 0.375. When the widened ratio
// equals the source the span is zero, and the share must come out as 0 rather than as a division
// by zero.
TEST_F(ParametersFixture, ExtendedAspectShare) {
    using AR = UserConfiguration::AspectRatio;
    struct Case {
        AR extMode;
        double extTarget;
        AR mode;
        uint32_t swapWidth;
        float share;
    };
    const Case cases[] = {
        {AR::Expand, 0, AR::Original, 0, 1.0f},
        {AR::Original, 0, AR::Expand, 1920, 0.0f},
        // From 4:3 towards 16:9: 1.5 is a quarter of the way.
        {AR::Manual, 1.5, AR::Expand, 1920, (1.5f - 4.0f / 3.0f) / (16.0f / 9.0f - 4.0f / 3.0f)},
        {AR::Manual, 3.0, AR::Expand, 1920, 1.0f}, // beyond the target: all of it
        {AR::Manual, 1.0, AR::Expand, 1920, 0.0f}, // narrower than the game
        {AR::Manual, 1.5, AR::Original, 1920, 0.0f}, // no widening to share
        {AR::Manual, 1.5, AR::Expand, 0, 0.0f},    // no swap chain
    };
    for (const Case& c : cases) {
        shared.userConfig.extAspectRatio = c.extMode;
        shared.userConfig.extAspectTarget = c.extTarget;
        shared.userConfig.aspectRatio = c.mode;
        // A zero width takes a zero height with it, so the row means a missing swap chain and not
        // a window without width.
        setSwapChain(c.swapWidth, c.swapWidth == 0 ? 0 : 1080, 60);
        queue.updateParameters(320, 240, parameters);
        // The share comes from differences of nearby floats, which magnify rounding, so the check
        // uses an absolute tolerance.
        EXPECT_NEAR(parameters.extAspectPercentage, c.share, 1e-6f) << c.extTarget;
    }
}

// The window mode divides the swap chain height by the VI height and rounds up, never going below
// 1. A VI height of 30 counts as 60, so 1080 / 60 gives 18. The multiplier matters only in manual
// mode: the first row sets 4.0 and still expects 1.
TEST_F(ParametersFixture, ResolutionScale) {
    using R = UserConfiguration::Resolution;
    struct Case {
        R mode;
        double multiplier;
        uint32_t swapHeight, viewHeight;
        float scale;
    };
    const Case cases[] = {
        {R::Original, 4.0, 1080, 240, 1.0f},
        {R::Manual, 2.5, 1080, 240, 2.5f},
        {R::WindowIntegerScale, 0, 1080, 240, 5.0f}, // 4.5 rounded up
        {R::WindowIntegerScale, 0, 960, 240, 4.0f},
        {R::WindowIntegerScale, 0, 100, 240, 1.0f},
        {R::WindowIntegerScale, 0, 0, 240, 1.0f},
        {R::WindowIntegerScale, 0, 1080, 30, 18.0f}, // reference height at least 60
        {R::WindowIntegerScale, 0, 1080, 0, 5.0f},   // no VI picture: 240
    };
    for (const Case& c : cases) {
        shared.userConfig.resolution = c.mode;
        shared.userConfig.resolutionMultiplier = c.multiplier;
        setSwapChain(1440, c.swapHeight, 60);
        queue.updateParameters(320, c.viewHeight, parameters);
        EXPECT_FLOAT_EQ(parameters.resolutionScale[1], c.scale) << c.swapHeight << " " << c.viewHeight;
        EXPECT_FLOAT_EQ(shared.resolutionScaleY, c.scale);
    }
}

// A target of 0 means that no rate is asked for, which is what the original mode gives whatever
// the display runs at.
TEST_F(ParametersFixture, TargetRate) {
    using RR = UserConfiguration::RefreshRate;
    struct Case {
        RR mode;
        int32_t manual;
        uint32_t display, target;
    };
    const Case cases[] = {
        {RR::Original, 120, 144, 0},
        {RR::Display, 120, 144, 144},
        {RR::Manual, 120, 144, 120},
        {RR::Manual, 240, 144, 144}, // capped at the display's rate
        {RR::Manual, 240, 0, 240},   // the display's rate is unknown: the target stands
    };
    for (const Case& c : cases) {
        shared.userConfig.refreshRate = c.mode;
        shared.userConfig.refreshRateTarget = c.manual;
        setSwapChain(1920, 1080, c.display);
        queue.updateParameters(320, 240, parameters);
        EXPECT_EQ(parameters.targetRate, c.target) << c.manual << " " << c.display;
        EXPECT_EQ(shared.presentTargetRate, c.target);
    }
}

TEST_F(ParametersFixture, ConfigurationCopiesAndChanges) {
    shared.userConfig.downsampleMultiplier = 4;
    // The two noise settings get opposite values, so copying them into each other's flag would
    // fail the checks below.
    shared.emulatorConfig.postBlendNoise = false;
    shared.emulatorConfig.postBlendNoiseNegative = true;
    shared.userConfig.idleWorkActive = true;
    queue.updateParameters(320, 240, parameters);
    EXPECT_EQ(parameters.downsampleMultiplier, 4u);
    EXPECT_FALSE(parameters.emulatorFlag0);
    EXPECT_TRUE(parameters.emulatorFlag1);
    EXPECT_FALSE(queue.idleActive); // no configuration change to apply

    shared.userConfigChanged = true;
    queue.updateParameters(320, 240, parameters);
    EXPECT_TRUE(queue.idleActive);
    EXPECT_TRUE(shared.userConfigChanged); // cleared when the workload is done
}

// Two separate requests lead to a discard, a swap chain resize and a configuration flag, and each
// is cleared by the refresh that serves it. Targets may go only once the presented count has
// caught up with the generated count.
TEST_F(ParametersFixture, ADiscardOrResizeDropsTargetsOnceEveryGeneratedFrameWasShown) {
    shared.generatedTargets.push_back(
        std::make_unique<Vexo::RenderTarget>(ShownAddress, 1, pravik::RenderMultisampling{}, false));
    // The width serves as a mark: asking for the same key later returns 320 if this target
    // survived and 0 if it was dropped.
    shared.renderTargetManager.get(Vexo::RenderTargetKey(ShownAddress, 320, 2, 1))->width = 320;
    shared.frameRecords[0] = {1, 2, 3, false}; // one generated frame still to show
    shared.swapChainSizeChanged = true;

    std::thread presenter([&] {
        // The pause gives the refresh time to reach its wait. If this thread ran first the test
        // would still pass, but without exercising the wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            std::lock_guard lock(shared.frameRecordMutex);
            EXPECT_EQ(shared.generatedTargets.size(), 1u); // still there while it is shown
            // Two presented frames now equal the two generated ones, which ends the wait. The
            // count changes under the record mutex so that the waiting thread cannot miss it
            // between its check and its sleep.
            shared.frameRecords[0].presentedCount = 2;
        }
        shared.frameRecordChanged.notify_all();
    });
    // Setup has not run, so the flag is raised by hand; with it lowered the refresh would not hold
    // back for the frame still to be shown.
    queue.running = true; // the waits end early only when the queue stops
    queue.updateParameters(320, 240, parameters);
    queue.running = false;
    presenter.join();
    EXPECT_TRUE(shared.generatedTargets.empty());
    EXPECT_FALSE(shared.swapChainSizeChanged);
    EXPECT_EQ(shared.renderTargetManager.get(Vexo::RenderTargetKey(ShownAddress, 320, 2, 1))->width, 0u); // made anew, empty

    shared.generatedTargets.push_back(
        std::make_unique<Vexo::RenderTarget>(ShownAddress, 1, pravik::RenderMultisampling{}, false));
    queue.updateParameters(320, 240, parameters); // nothing asks for a discard
    EXPECT_EQ(shared.generatedTargets.size(), 1u);
    shared.discardFramebuffersOnUserConfigChange = true;
    queue.updateParameters(320, 240, parameters);
    EXPECT_TRUE(shared.generatedTargets.empty());
    EXPECT_FALSE(shared.discardFramebuffersOnUserConfigChange);
}

} // namespace
} // namespace workload_parameters_test
