// Closing draw calls into the current framebuffer pair and ending pairs, as far as
// the state records them so far: what a flush copies and restarts, the depth-test
// count, and a pair ended once with the pending operations moved into it.
#include <gtest/gtest.h>

#include "../support/console_ram.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload_queue.h"

namespace draw_call_recording_test {
namespace {

// Drives the state's flush, attribute check and pair ending directly, with no display list and no
// rasteriser in between. The fixture gives the state a workload that already holds one framebuffer
// pair with one projection, because closed draw calls are appended to the last projection. The
// tests write fields into the open draw call, the RSP or the pending lists, call one state
// function, and then read both sides: the record left in the workload and what remains in the
// state. The order matters, since a flush resets the counters that it has just recorded.
class DrawCallRecordingTest : public testing::Test {
protected:
    DrawCallRecordingTest() {
        // Linked in the constructor body, when both members exist; workload() and the state must
        // see the same queue for the tests to read what a flush recorded.
        state.core.workloadQueue = &queue;
        workload().addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
        workload().fbPairs[0].addProjection(0, Vexo::ProjectionType::Perspective);
    }

    Vexo::Workload& workload() { return queue.currentWorkload(); }

    test::ConsoleRam ram;
    uint32_t miInterrupt = 0;
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
    Vexo::WorkloadQueue queue;
};

TEST_F(DrawCallRecordingTest, AFlushWithoutTrianglesRecordsNothing) {
    state.drawCall.minWorldIndex = 3;
    state.flush();
    EXPECT_EQ(workload().drawCallCount, 0u);
    // The 3 survives because a flush with a triangle count of zero leaves before the restart,
    // which would have put 0xFFFF here.
    EXPECT_EQ(state.drawCall.minWorldIndex, 3);
    // Every attribute is marked after a reset, so the first primitive flushes: still nothing.
    EXPECT_TRUE(state.checkAttributes());
    EXPECT_EQ(workload().drawCallCount, 0u);
    EXPECT_TRUE(workload().fbPairs[0].projections[0].drawCalls.empty());
}

TEST_F(DrawCallRecordingTest, AFlushClosesTheCallIntoTheLastProjectionAndStartsTheNext) {
    // These three masks live in the RSP and are copied into the draw call when it closes, so they
    // are set there and not in state.drawCall.
    state.rsp->cullBothMask = 0x600;
    state.rsp->shadingSmoothMask = 0x200000;
    state.rsp->noN = 1;
    state.drawCall.triangleCount = 4;
    state.drawCall.minWorldIndex = 1;
    state.drawCall.maxWorldIndex = 9;
    state.drawCall.loadOperationCount = 2;
    state.drawCall.fillColor = 0x1234;
    // Both depth bits, compare (0x10) and update (0x20), so that closing this call marks the pair
    // as reading and writing depth.
    state.drawCall.otherMode.low = 0x30;
    // One marked bit is enough for checkAttributes to close the call, and the same mask is stored
    // in the closed call as attributesChanged.
    state.dirtyAttributes = 1u << 7;

    EXPECT_TRUE(state.checkAttributes());
    const Vexo::FramebufferPair& pair = workload().fbPairs[0];
    ASSERT_EQ(pair.projections[0].drawCalls.size(), 1u);
    const Vexo::DrawCall& closed = pair.projections[0].drawCalls[0];
    EXPECT_EQ(closed.callIndex, 0u);
    EXPECT_EQ(closed.cullBothMask, 0x600u);
    EXPECT_EQ(closed.shadingSmoothMask, 0x200000u);
    EXPECT_EQ(closed.noN, 1);
    EXPECT_EQ(closed.attributesChanged, 1u << 7);
    EXPECT_EQ(closed.triangleCount, 4u);
    EXPECT_TRUE(pair.depthRead);
    EXPECT_TRUE(pair.depthWrite);
    EXPECT_EQ(workload().drawCallCount, 1u);

    // The next call starts empty but keeps the state it was recorded with.
    EXPECT_EQ(state.drawCall.triangleCount, 0u);
    // The range restarts inverted, minimum 0xFFFF and maximum 0, so that the first index compared
    // with it replaces both ends.
    EXPECT_EQ(state.drawCall.minWorldIndex, 0xFFFF);
    EXPECT_EQ(state.drawCall.maxWorldIndex, 0);
    EXPECT_EQ(state.drawCall.loadOperationCount, 0u);
    EXPECT_EQ(state.drawCall.fillColor, 0x1234u);

    state.drawCall.triangleCount = 1;
    state.flush();
    // The index comes from the workload's running count, which was 1 after the first call closed.
    EXPECT_EQ(workload().fbPairs[0].projections[0].drawCalls[1].callIndex, 1u);
}

TEST_F(DrawCallRecordingTest, TrianglesBetweenADepthTestsOpeningAndClosingAreCounted) {
    // The count is in indices, three per triangle. Mode 1 opens the test and its own triangle is
    // left out; the 5 triangles flushed while it is active add 15; mode 2 closes it, and neither
    // its triangle nor the 4 after it add more.
    const struct {
        uint8_t mode;
        uint32_t triangles;
        uint8_t active;
        uint32_t counted;
    } steps[] = {{0, 2, 0, 0}, {1, 1, 1, 0}, {0, 5, 1, 15}, {2, 1, 0, 15}, {0, 4, 0, 15}};
    for (const auto& step : steps) {
        state.drawCall.vertexTestZMode = step.mode;
        state.drawCall.triangleCount = step.triangles;
        state.flush();
        EXPECT_EQ(state.vertexTestActive, step.active);
        EXPECT_EQ(workload().vertexTestZIndexCount, step.counted);
    }
}

TEST_F(DrawCallRecordingTest, APairIsEndedOnceWithThePendingOperationsMovedIntoIt) {
    state.pendingLoadOperations.push_back({Vexo::FramebufferOperationType::CreateTileCopy, 3});
    state.pendingUploadIndices.push_back(5);
    state.displayListAddress = 0x3000;
    state.displayListCounter = 7;

    state.endFramebufferPair(Vexo::FlushReason::ColorImageChanged);
    const Vexo::FramebufferPair& pair = workload().fbPairs[0];
    EXPECT_EQ(pair.flushReason, Vexo::FlushReason::ColorImageChanged);
    ASSERT_EQ(pair.startFbOperations.size(), 1u);
    EXPECT_EQ(pair.startFbOperations[0].id, 3u);
    EXPECT_EQ(pair.startFbUploads, (std::vector<uint32_t>{5}));
    EXPECT_TRUE(state.pendingLoadOperations.empty());
    EXPECT_TRUE(state.pendingUploadIndices.empty());
    EXPECT_EQ(pair.displayListAddress, 0x3000u);
    EXPECT_EQ(pair.displayListCounter, 7u);
    EXPECT_TRUE(state.rdp->colorImageChanged);
    EXPECT_TRUE(state.rdp->depthImageChanged);
    EXPECT_EQ(workload().fbPairEndedCount, 1u);

    // The one pair has already been ended, so the ended count equals the pair count and this call
    // must leave the first flush reason in place.
    state.endFramebufferPair(Vexo::FlushReason::DisplayListsProcessed);
    EXPECT_EQ(pair.flushReason, Vexo::FlushReason::ColorImageChanged);
    EXPECT_EQ(workload().fbPairEndedCount, 1u);
}

TEST_F(DrawCallRecordingTest, FramebuffersAreCheckedOncePerFrame) {
    EXPECT_TRUE(state.checkFramebuffersPending);
    state.checkFramebuffers();
    // The check clears its own flag, which is what makes a second call within the frame do
    // nothing.
    EXPECT_FALSE(state.checkFramebuffersPending);
    EXPECT_TRUE(state.framebufferChanges.empty());
}

} // namespace
} // namespace draw_call_recording_test
