// The workload record: its defaults after reset and the reuse of empty framebuffer pairs.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "renderer/workloads/workload.h"

namespace workload_test {
namespace {

// Exercises a workload record on its own, without a queue: first how framebuffer pairs are opened
// or reused, then what reset clears, keeps and fills in. The pair list and the pair count are
// separate: after reset the list holds one pair while the count is 0, so the first added pair
// takes slot 0. Adding returns true when it opens a pair and false when the current pair is still
// empty and merely takes the new images.
TEST(Workload, EmptyPairIsReusedWithTheLaterImages) {
    Vexo::Workload workload;
    workload.reset();
    EXPECT_EQ(workload.currentFramebufferPairIndex(), 0u);
    EXPECT_TRUE(workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000));
    EXPECT_EQ(workload.currentFramebufferPairIndex(), 0u);
    EXPECT_FALSE(workload.addFramebufferPair(0x300000, 0, 3, 640, 0x400000));
    EXPECT_EQ(workload.fbPairCount, 1u);
    EXPECT_EQ(workload.fbPairs[0].colorImage.address, 0x300000u);
    EXPECT_EQ(workload.fbPairs[0].colorImage.width, 640);
    EXPECT_EQ(workload.fbPairs[0].depthImageAddress, 0x400000u);

    // A pair holding only a framebuffer operation is not empty.
    workload.fbPairs[0].startFbOperations.emplace_back();
    EXPECT_TRUE(workload.addFramebufferPair(0x500000, 0, 2, 320, 0x200000));
    EXPECT_EQ(workload.fbPairCount, 2u);
    EXPECT_EQ(workload.currentFramebufferPairIndex(), 1u);
}

// Fields get values that differ from their defaults before the reset, so one that reset forgets
// shows up afterwards. The checks then fall into three groups: state that is cleared, state that
// is deliberately kept, and lists that must hold exactly one default entry.
TEST(Workload, ResetGivesTheFrameItsDefaults) {
    Vexo::Workload workload;
    workload.submissionFrame = 9;
    workload.workloadId = 4;
    workload.presentId = 3;
    workload.screenUpdateReplay = true;
    workload.frameRate = 30;
    workload.indexCount = 12;
    workload.ditherNoiseStrength = 0.25f;
    workload.viewWidth = 320;
    workload.pointLights.emplace_back();
    // Five entries make sure that reset shrinks the list to one, and does not just add an identity
    // to an empty list.
    workload.viewTransforms.resize(5);
    workload.messages.emplace_back();
    workload.drawParams.emplace_back();
    workload.shaderDescriptions.emplace_back();
    workload.materials.emplace_back();
    workload.gpuTiles.emplace_back();
    workload.transformIdIndex.emplace(7, 1);
    workload.idZeroTransforms.push_back(3);
    workload.cameraBlock = {1};
    workload.drawData.drawRanges[4] = {10, 12};
    // Buffers 0 and 5 must be cleared while 6 must keep its 64 bytes, so a reset that looped over
    // all of them would fail.
    workload.drawData.outputBuffers[0].usedBytes = 64;
    workload.drawData.outputBuffers[5].usedBytes = 64;
    workload.drawData.outputBuffers[6].usedBytes = 64;
    workload.debugLimits.pairLimit = 2;
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    workload.ramSnapshots.store(0, 0x100000, bytes, sizeof(bytes));
    auto& change = workload.changesPool.changes[1];
    // Looking up key 1 inserted an empty pointer, so the change has to be allocated before its
    // used flag can be set.
    change = std::make_unique<Vexo::FramebufferChange>();
    change->used = true;
    workload.reset();

    EXPECT_EQ(workload.submissionFrame, 0u);
    EXPECT_EQ(workload.workloadId, 0u);
    EXPECT_EQ(workload.frameRate, 0u);
    EXPECT_EQ(workload.indexCount, 0u);
    // The default strength is full, not zero, so clearing the record to zeros would not be enough.
    EXPECT_FLOAT_EQ(workload.ditherNoiseStrength, 1.0f);
    EXPECT_TRUE(workload.pointLights.empty());
    EXPECT_TRUE(workload.messages.empty());
    EXPECT_TRUE(workload.drawParams.empty());
    EXPECT_TRUE(workload.shaderDescriptions.empty());
    EXPECT_TRUE(workload.materials.empty());
    EXPECT_TRUE(workload.gpuTiles.empty());
    EXPECT_TRUE(workload.transformIdIndex.empty());
    EXPECT_EQ(workload.drawData.drawRanges[4].count, 0u);
    EXPECT_EQ(workload.drawData.outputBuffers[0].usedBytes, 0u);
    EXPECT_EQ(workload.drawData.outputBuffers[5].usedBytes, 0u);
    // Frame matching rebuilds the id-0 list itself; the index-count buffer keeps its use.
    EXPECT_EQ(workload.idZeroTransforms, std::vector<uint32_t>{3});
    EXPECT_EQ(workload.drawData.outputBuffers[6].usedBytes, 64u);
    // Written on every publish, so left alone.
    EXPECT_TRUE(workload.usesFreeCamera());
    EXPECT_EQ(workload.presentId, 3u);
    EXPECT_TRUE(workload.screenUpdateReplay);
    EXPECT_EQ(workload.viewWidth, 320u);
    EXPECT_EQ(workload.debugLimits.pairLimit, 2);
    // The frame's framebuffer changes are free again and its snapshots gone; the pool
    // keeps its textures and the store its bytes for the next frame.
    ASSERT_EQ(workload.changesPool.changes.size(), 1u);
    EXPECT_FALSE(workload.changesPool.changes[1]->used);
    // The lookup must fail although the store keeps its memory: only the used size returns to 0,
    // while the byte buffer stays at least 8 long.
    EXPECT_FALSE(workload.ramSnapshots.find(0, 0x100000).has_value());
    EXPECT_EQ(workload.ramSnapshots.usedBytes, 0u);
    EXPECT_GE(workload.ramSnapshots.bytes.size(), sizeof(bytes));

    EXPECT_EQ(workload.fbPairs.size(), 1u);
    // Room for a second pair means that adding it does not reallocate the vector and move the
    // first one.
    EXPECT_GE(workload.fbPairs.capacity(), 2u);
    // The pair in the list is not counted yet; a count of 1 here would claim a pair that no image
    // was set for.
    EXPECT_EQ(workload.fbPairCount, 0u);

    const Vexo::float4x4 identity = Vexo::float4x4::identity();
    // Each list starts with an identity matrix, so index 0 is valid before the frame has added a
    // transform of its own.
    for (const auto* list : {&workload.viewTransforms, &workload.projTransforms, &workload.viewProjTransforms,
                             &workload.vertexLists.worldTransforms}) {
        // This has to stop the test on failure, because reading the front of an empty vector is
        // undefined.
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ(list->front(), identity);
    }
    ASSERT_EQ(workload.viewports.size(), 1u);
    EXPECT_EQ(workload.viewports[0].scale, (Vexo::float3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(workload.viewports[0].translate, (Vexo::float3{}));
    ASSERT_EQ(workload.clipRatios.size(), 1u);
    EXPECT_EQ(workload.clipRatios[0], (std::array<int16_t, 4>{1, 1, -1, -1}));
    ASSERT_EQ(workload.matrixGroups.size(), 1u);
    const Vexo::MatrixGroup& group = workload.matrixGroups[0];
    EXPECT_EQ(group.id, 0xFFFFFFFFu);
    EXPECT_EQ(group.flags, 1);
    EXPECT_EQ(group.position, 2);
    EXPECT_EQ(group.perspective, 2);
    EXPECT_EQ(group.vertices, 0);
    EXPECT_EQ(group.tiles, 2);
    EXPECT_EQ(group.ordering, 1);
    EXPECT_EQ(group.aspect, 0);
    // The zeros in both index lists refer to matrix group 0, the single default group checked
    // above, so the lists and the group have to be reset together.
    EXPECT_EQ(workload.modelViewGroupIndices, std::vector<uint32_t>{0});
    EXPECT_EQ(workload.projectionGroupIndices, std::vector<uint32_t>{0});
    EXPECT_EQ(workload.vertexLists.vertexStarts, std::vector<uint32_t>{0});
    EXPECT_EQ(workload.vertexLists.modelViewSegmentedAddresses, std::vector<uint32_t>{0});
    EXPECT_EQ(workload.vertexLists.modelViewPhysicalAddresses, std::vector<uint32_t>{0});

    // A second reset does not pile defaults up.
    workload.reset();
    // Reset has to empty the lists before it adds the defaults; appending alone would leave two
    // entries here and shift the indices of whatever the next frame adds.
    EXPECT_EQ(workload.viewTransforms.size(), 1u);
    EXPECT_EQ(workload.matrixGroups.size(), 1u);
}

} // namespace
} // namespace workload_test
