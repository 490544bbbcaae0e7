// Whole display frames drawn by a thread-less workload queue on a recording device:
// one command list per workload with its timestamps, RDRAM rows uploaded once across
// frames, the debug limits, the spare depth target, framebuffers of grown targets
// rebuilt, and the interpolation target.
#include <gtest/gtest.h>

#include <vector>

#include "../support/frame_drawing_fixture.h"
#include "renderer/workloads/framebuffer_renderer.h"

namespace frame_drawing_test {
namespace {

using namespace Vexo;

// Draws small workloads of fill rectangles as whole frames and reads the outcome from the recorded
// commands, the shared managers and the renderer's scenes. Tests often draw the same workload
// again after changing a limit or the scale, so uploaded rows, grown targets and built
// framebuffers carry over from one draw to the next. The workload has to be filled, and the
// arguments set, before draw is called.
constexpr uint32_t ColorAddress = 0x100000;
// Sets both bits of the cycle type field in the high mode word, which selects the RDP's fill mode.
constexpr uint32_t FillCycle = 3u << 20;

// Pair k draws `fills` fill rectangles into the colour image at `address`, 320 x 240.
void addFillPair(Workload& workload, uint32_t address, uint32_t fills) {
    workload.addFramebufferPair(address, 0, 2, 320, 0x300000);
    FramebufferPair& pair = workload.fbPairs[workload.fbPairCount - 1];
    // Comes before the draw calls, which are added to the pair's current projection.
    pair.addProjection(0, ProjectionType::Rectangle);
    for (uint32_t i = 0; i < fills; ++i) {
        DrawCall fill;
        fill.otherMode.high = FillCycle;
        fill.rect = FixedRect(0, 0, 320 * 4, 240 * 4);
        fill.scissorRect = fill.rect;
        fill.fillColor = 0xF801F801;
        pair.addDrawCall(fill);
        // The workload's total is kept in step by hand, beside the call added to the pair.
        ++workload.drawCallCount;
    }
    pair.drawColorRect = FixedRect(0, 0, 320 * 4, 240 * 4);
}

// Joins the test framework with the headless queue and gives the workload a 320 x 240 view, the
// size of the fill pairs, so their height needs no extension.
struct DrawFrame : ::testing::Test, test::HeadlessFrameDrawing {
    DrawFrame() {
        workload().reset();
        workload().viewWidth = 320;
        workload().viewHeight = 240;
    }

    test::RecordingList& list() { return *device.list; }
    size_t changeDraws() const {
        size_t draws = 0;
        for (const test::RecordedCommand* command : device.list->ofKind("pipeline")) {
            draws += command->object == library.fbChangesDrawColor.pipeline.get() ? 1 : 0;
        }
        return draws;
    }
};

TEST_F(DrawFrame, OneListPerWorkloadAndRowsUploadedOnce) {
    addFillPair(workload(), ColorAddress, 1);
    const std::vector<uint8_t> rows(320 * 2 * 240, 0x3C);
    workload().ramSnapshots.store(0, ColorAddress, rows.data(), uint32_t(rows.size()));

    draw();
    EXPECT_EQ(list().commands.front().kind, "begin");
    ASSERT_EQ(list().ofKind("end").size(), 1u);
    const auto& commands = list().commands;
    ASSERT_GE(commands.size(), 3u);
    // The list must be closed before it is submitted, and the wait comes last, so the frame is
    // finished when draw returns.
    EXPECT_EQ(commands[commands.size() - 3].kind, "end");
    EXPECT_EQ(commands[commands.size() - 2].kind, "execute");
    EXPECT_EQ(commands.back().kind, "wait");
    EXPECT_EQ(changeDraws(), 1u);
    const Framebuffer* color = shared.framebufferManager.find(ColorAddress);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->uploadedRows, 240u);
    EXPECT_EQ(color->lastTargetType, 1u);
    EXPECT_EQ(color->gpuModifiedRect, FixedRect(0, 0, 320 * 4, 240 * 4));
    ASSERT_EQ(queue.gpuTimer.historyIndex(), 1u);
    EXPECT_DOUBLE_EQ(queue.gpuTimer.historyData()[0], 3.0);
    EXPECT_EQ(queue.framebufferRenderer->scenes().size(), 1u);

    list().commands.clear();
    // The same workload still carries its snapshot; the framebuffer's count of 240 uploaded rows
    // is what prevents a second upload.
    draw();
    EXPECT_EQ(changeDraws(), 0u); // nothing new in RDRAM
    EXPECT_EQ(queue.framebufferRenderer->sceneCount(), 1u);
}

TEST_F(DrawFrame, DebugLimitsStopAtWhatTheWorkloadRecorded) {
    for (uint32_t k = 0; k < 3; ++k) {
        addFillPair(workload(), ColorAddress + k * 0x40000, 3);
    }
    // A pair left in the list by an earlier frame, beyond the pairs in use.
    addFillPair(workload(), ColorAddress + 3 * 0x40000, 3);
    // Lowering the count leaves the fourth pair's data in the list. Its three fills are taken off
    // the total as well, leaving 9 calls in 3 pairs.
    --workload().fbPairCount;
    workload().drawCallCount -= 3;

    // The limit is the index of the last pair drawn, so 0 still draws one pair.
    arguments.debugLimits.pairLimit = 0;
    draw();
    EXPECT_NE(shared.framebufferManager.find(ColorAddress), nullptr);
    EXPECT_EQ(shared.framebufferManager.find(ColorAddress + 0x40000), nullptr);
    EXPECT_EQ(queue.framebufferRenderer->sceneCount(), 1u);

    // Far beyond the recorded pairs: drawing must stop at the 3 in use and not reach the stale
    // fourth.
    arguments.debugLimits.pairLimit = 9;
    draw();
    EXPECT_EQ(queue.framebufferRenderer->sceneCount(), 3u);
    EXPECT_EQ(shared.framebufferManager.find(ColorAddress + 3 * 0x40000), nullptr);

    // A draw-call limit of 3 lets four draw calls through: three, then one.
    arguments.debugLimits.pairLimit = -1;
    // This limit is an inclusive index too, counted across pairs: calls 0 to 2 are in the first
    // pair and call 3 opens the second. The pair limit of -1 is off.
    arguments.debugLimits.drawCallLimit = 3;
    draw();
    EXPECT_EQ(queue.framebufferRenderer->instructions().size(), 4u);
}

TEST_F(DrawFrame, PairsWithoutDepthDrawWithTheSpareDepthTarget) {
    addFillPair(workload(), ColorAddress, 1);
    parameters.resolutionScale = {2.0f, 2.0f};
    draw();
    ASSERT_NE(queue.spareDepthTarget, nullptr);
    // The spare target follows the scaled colour size, 320 x 240 at scale 2, since both are
    // attached to one framebuffer.
    EXPECT_EQ(queue.spareDepthTarget->width, 640u);
    EXPECT_EQ(queue.spareDepthTarget->height, 480u);
    const RenderTarget* color = shared.renderTargetManager.get(RenderTargetKey(ColorAddress, 320, 2, 1));
    EXPECT_EQ(color->width, 640u);
    const RasterScene& scene = queue.framebufferRenderer->scenes().front();
    ASSERT_NE(scene.framebufferStorage, nullptr);
    EXPECT_EQ(scene.framebufferStorage->depthTarget, queue.spareDepthTarget.get());
    EXPECT_EQ(scene.framebufferStorage->colorTarget, color);
}

TEST_F(DrawFrame, GrownTargetsDropTheFramebuffersBuiltOnThem) {
    addFillPair(workload(), ColorAddress, 1);
    draw();
    // Taken after the first draw as the baseline: an equal count later means reuse, a larger one
    // means rebuilding.
    const size_t built = device.framebuffers.size();
    draw(); // same size: the framebuffers are reused
    EXPECT_EQ(device.framebuffers.size(), built);
    EXPECT_EQ(queue.framebufferMap->size(), 1u);

    parameters.resolutionScale = {2.0f, 2.0f};
    draw();
    // The device's list counts every framebuffer made, while the map holds those in use, so growth
    // shows as a larger count here and an unchanged map size.
    EXPECT_GT(device.framebuffers.size(), built);
    EXPECT_EQ(queue.framebufferMap->size(), 1u); // the old storage went with its targets
    const RasterScene& scene = queue.framebufferRenderer->scenes().front();
    EXPECT_EQ(scene.framebufferStorage->colorTarget->width, 640u);
    EXPECT_EQ(scene.framebufferStorage->depthTarget->height, 480u);
}

TEST_F(DrawFrame, TheCandidatePairDrawsIntoTheInterpolationTarget) {
    addFillPair(workload(), ColorAddress, 1);
    const RenderTargetKey key(ColorAddress, 320, 2, RenderTarget::UsageColor);
    // Lives on the test's stack and is passed by pointer, so it must outlast the draw and the
    // checks on the scene.
    RenderTarget interpolation(ColorAddress, RenderTarget::UsageColor, {}, false);
    arguments.candidateKey = key;
    // The override applies to the pair at this index whose colour key equals the candidate key;
    // here that is the sole pair.
    arguments.candidatePairIndex = 0;
    arguments.interpolationTarget = &interpolation;
    arguments.interpolationTargetNumber = 1;
    draw();
    const RasterScene& scene = queue.framebufferRenderer->scenes().front();
    ASSERT_NE(scene.framebufferStorage, nullptr);
    EXPECT_EQ(scene.framebufferStorage->colorTarget, &interpolation);
    EXPECT_EQ(scene.framebufferStorage->key.tag, 1u);
    // The test never sizes this target, so the width shows that the frame resized it like an
    // ordinary colour target.
    EXPECT_EQ(interpolation.width, 320u);
    // The override lasts for the frame only.
    EXPECT_NE(shared.renderTargetManager.get(key), &interpolation);
}

} // namespace
} // namespace frame_drawing_test
