// Frame matching: projections grouped by target and matrices, preset lights given to
// perspective groups, groups of two frames paired nearest first, and the per-workload
// states sized and reset for the frame.
#include <gtest/gtest.h>

#include <vector>

#include "renderer/workloads/frame_matching.h"
#include "renderer/workloads/workload_queue.h"

namespace frame_matching_test {
namespace {

using Vexo::FrameMatching;
using Vexo::FramebufferPair;
using Vexo::MatchCandidate;
using Vexo::ProjectionRef;
using Vexo::ProjectionType;
using Vexo::Workload;
using Vexo::float4x4;

// Records framebuffer pairs and transforms straight into ring slots, builds a FrameMatching from a
// list of slot numbers, then checks its groups, the pairing of two frames or the states kept for
// each slot. Transforms are added before the projection that refers to them by index. addPair
// returns a reference into the slot's pair list, which a later addPair on that slot may grow, so a
// pair is filled before the next one is added. matchWith comes after buildGroups has run on both
// frames.
struct MatchingFixture : ::testing::Test {
    Vexo::WorkloadQueue queue; // only its ring is used
    Vexo::WorkloadRing& ring = queue.workloads;

    void SetUp() override {
        for (Workload& workload : ring) {
            workload.reset();
        }
    }
    FramebufferPair& addPair(uint32_t slot, uint32_t address, uint16_t width, uint32_t depthAddress = 0,
                             bool depthUsed = false) {
        Workload& workload = ring[slot];
        // The list can hold more entries than are in use. It grows only when fbPairCount has
        // reached its end; otherwise an old entry is taken again, which is why the pair is reset
        // before it is filled.
        if (workload.fbPairCount == workload.fbPairs.size()) {
            workload.fbPairs.emplace_back();
        }
        FramebufferPair& pair = workload.fbPairs[workload.fbPairCount++];
        pair.reset();
        pair.colorImage = {address, 0, 2, width};
        pair.depthImageAddress = depthAddress;
        pair.depthWrite = depthUsed;
        return pair;
    }
    // A view-projection transform whose view is translated by x and projection scaled by s.
    uint32_t addTransforms(uint32_t slot, float x, float s = 1.0f) {
        Workload& workload = ring[slot];
        float4x4 view = float4x4::identity();
        view[3][0] = x;
        float4x4 projection = float4x4::identity();
        projection[0][0] = s;
        workload.viewTransforms.push_back(view);
        workload.projTransforms.push_back(projection);
        // Stays identity for every transform, so groups that the tests expect to be apart can only
        // be told apart by the view and projection lists. The three lists grow together, which
        // lets one index serve them all.
        workload.viewProjTransforms.push_back(float4x4::identity());
        return static_cast<uint32_t>(workload.viewTransforms.size() - 1);
    }
    void build(FrameMatching& matching, std::vector<uint32_t> slots) {
        matching.buildGroups(ring, slots.data(), static_cast<uint32_t>(slots.size()));
    }
};

// Expected values are written as {slot, pair in the slot, projection in the pair}, so {0, 2, 0} is
// the first projection of the third pair in slot 0.
bool sameRef(const ProjectionRef& a, const ProjectionRef& b) {
    return a.workloadIndex == b.workloadIndex && a.pairIndex == b.pairIndex && a.projectionIndex == b.projectionIndex;
}

TEST_F(MatchingFixture, ProjectionsGroupByTargetAndMatrices) {
    const uint32_t t = addTransforms(0, 5.0f);
    FramebufferPair& first = addPair(0, 0x1000, 320, 0x8000, true);
    first.addProjection(t, ProjectionType::Perspective);
    first.addProjection(t, ProjectionType::Perspective);
    first.addProjection(t, ProjectionType::Rectangle);
    first.addProjection(t, ProjectionType::Triangle);
    first.addProjection(t, ProjectionType::Orthographic);
    addPair(0, 0x1000, 640).addProjection(t, ProjectionType::Perspective); // another width: another target
    // Same colour image; only one of the two pairs uses depth, so depth addresses do not count.
    addPair(0, 0x1000, 320, 0x9000, false).addProjection(t, ProjectionType::Perspective);
    addPair(0, 0x1000, 320, 0x9000, true).addProjection(t, ProjectionType::Perspective); // both use depth

    FrameMatching matching;
    build(matching, {0});
    ASSERT_EQ(matching.perspectiveGroups.size(), 3u);
    const auto& groups = matching.perspectiveGroups;
    ASSERT_EQ(groups[0].size(), 3u);
    EXPECT_TRUE(sameRef(groups[0][1], {0, 0, 1}));
    EXPECT_TRUE(sameRef(groups[0][2], {0, 2, 0}));
    EXPECT_TRUE(sameRef(groups[1][0], {0, 1, 0}));
    // Pair 3 agrees with pair 2, which uses no depth, but not with pair 0, whose depth address is
    // 0x8000 and not 0x9000. It still gets its own group, so agreeing with a later member of a
    // group is not enough to join it.
    EXPECT_TRUE(sameRef(groups[2][0], {0, 3, 0}));
    ASSERT_EQ(matching.orthographicGroups.size(), 1u);
    // The rectangle and the triangle join neither list of groups, yet they take up indices 2 and
    // 3, so the orthographic projection is number 4.
    EXPECT_TRUE(sameRef(matching.orthographicGroups[0][0], {0, 0, 4}));
    EXPECT_EQ(matching.workloadMatchings.size(), 4u);
    // Building groups does not make the record valid; matchWith does that.
    EXPECT_FALSE(matching.valid);
}

TEST_F(MatchingFixture, MatricesWithinTheToleranceGroupTogether) {
    const uint32_t base = addTransforms(0, 0.0f);
    const uint32_t atTolerance = addTransforms(0, 1e-6f);
    const uint32_t beyond = addTransforms(0, 2e-6f);
    const uint32_t otherProjection = addTransforms(0, 0.0f, 2.0f);
    FramebufferPair& pair = addPair(0, 0x1000, 320);
    // The order matters: base opens the first group. atTolerance, 1e-6 away, joins it, so the
    // limit is inclusive. beyond is 2e-6 from base but only 1e-6 from atTolerance, and still opens
    // a new group: the tolerance does not chain from member to member.
    for (uint32_t t : {base, atTolerance, beyond, otherProjection}) {
        pair.addProjection(t, ProjectionType::Perspective);
    }
    FrameMatching matching;
    build(matching, {0});
    ASSERT_EQ(matching.perspectiveGroups.size(), 3u);
    EXPECT_EQ(matching.perspectiveGroups[0].size(), 2u);
    EXPECT_EQ(matching.perspectiveGroups[1][0].projectionIndex, 2u);
    EXPECT_EQ(matching.perspectiveGroups[2][0].projectionIndex, 3u);
}

TEST_F(MatchingFixture, PresetLightsGoToPerspectiveMembersOnly) {
    const uint32_t t = addTransforms(1, 0.0f);
    FramebufferPair& pair = addPair(1, 0x1000, 320);
    pair.addProjection(t, ProjectionType::Perspective);
    pair.addProjection(t, ProjectionType::Orthographic);
    pair.addProjection(t, ProjectionType::Perspective);
    ring[1].pointLights.resize(2);
    // Marks the second light, so that the check of the copy also shows that the order is kept.
    ring[1].pointLights[1].pointRadius = 7.0f;
    FrameMatching matching;
    // A value unlike the preset, so that the check after the build shows it was overwritten.
    matching.scene.tonemapExposure = 9.0f;
    build(matching, {1});
    EXPECT_EQ(pair.projections[0].pointLights.size(), 2u);
    EXPECT_FLOAT_EQ(pair.projections[0].pointLights[1].pointRadius, 7.0f);
    EXPECT_TRUE(pair.projections[1].pointLights.empty());
    EXPECT_EQ(pair.projections[2].pointLights.size(), 2u);
    EXPECT_FLOAT_EQ(matching.scene.tonemapExposure, 0.35f); // the scene preset starts over

    build(matching, {1}); // a replay of the same frame keeps one copy of each light
    EXPECT_EQ(pair.projections[0].pointLights.size(), 2u);
    FrameMatching other;
    build(other, {0});
    build(other, {1}); // a record that built another slot since takes the slot as newly recorded
    // Lights are appended, not replaced: two from the first build and two from this one make 4.
    EXPECT_EQ(pair.projections[0].pointLights.size(), 4u);
}

TEST_F(MatchingFixture, GroupsPairNearestFirstEachOnce) {
    // Current groups at 0, 10 and 20, previous ones at 1 and 19: the two nearest pairs
    // are taken, the group at 10 is left without a partner.
    for (float x : {0.0f, 10.0f, 20.0f}) {
        // Every group has its own address, from 0x1000 to 0x2400, so none merge within a frame.
        // The addresses also differ between the frames, and candidates are still made.
        addPair(0, 0x1000 + static_cast<uint32_t>(x) * 0x100, 320)
            .addProjection(addTransforms(0, x), ProjectionType::Perspective);
    }
    for (float x : {1.0f, 19.0f}) {
        addPair(1, 0x1000 + static_cast<uint32_t>(x) * 0x100, 320)
            .addProjection(addTransforms(1, x), ProjectionType::Perspective);
    }
    FrameMatching current;
    FrameMatching previous;
    build(current, {0});
    build(previous, {1});
    std::vector<MatchCandidate> candidates;
    Vexo::appendGroupCandidates(ring, current.perspectiveGroups, previous.perspectiveGroups, candidates);
    ASSERT_EQ(candidates.size(), 6u);
    // Candidates run through the previous groups for each current group in turn, so entry 1 is
    // current 0 against previous 1: |0 - 19| = 19.
    EXPECT_FLOAT_EQ(candidates[1].distance, 19.0f);
    std::vector<MatchCandidate> pairs;
    // The counts of current and previous groups bound the indices in the candidates. Both
    // distances of 1 are taken, (0, 0) and (2, 1); the group at 10 is 9 from either previous
    // group, but both are gone by then.
    Vexo::pairNearestFirst(candidates, 3, 2, pairs);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].currentIndex, 0u);
    EXPECT_EQ(pairs[0].previousIndex, 0u);
    EXPECT_EQ(pairs[1].currentIndex, 2u);
    EXPECT_EQ(pairs[1].previousIndex, 1u);
}

TEST(GroupPairing, EqualDistancesKeepTheirOrderAndNoDistanceIsTooFar) {
    // The far candidate stands second, so list order and distance order differ. After (0, 0) is
    // taken, (1, 0) fails on its previous group and (0, 1) on its current one, which leaves (1, 1)
    // at 1e30.
    std::vector<MatchCandidate> candidates = {{0, 0, 5.0f}, {1, 1, 1e30f}, {1, 0, 5.0f}, {0, 1, 5.0f}};
    std::vector<MatchCandidate> pairs;
    Vexo::pairNearestFirst(candidates, 2, 2, pairs);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].currentIndex, 0u); // (0, 0) was appended before (1, 0) and (0, 1)
    EXPECT_EQ(pairs[0].previousIndex, 0u);
    EXPECT_EQ(pairs[1].currentIndex, 1u); // the far pair is still taken
    EXPECT_EQ(pairs[1].previousIndex, 1u);
}

TEST_F(MatchingFixture, MatchingSizesTheStatesOfTheLeadingSlots) {
    Workload& now = ring[2];
    // All the sizes in a slot differ, so a state list sized from the wrong source would show.
    now.viewProjTransforms.resize(3);
    now.vertexLists.worldTransforms.resize(5);
    now.rdpTiles.resize(4);
    now.vertexLists.lookAts.resize(2);
    Workload& before = ring[1];
    before.vertexLists.worldTransforms.resize(7);
    before.rdpTiles.resize(6);
    before.vertexLists.lookAts.resize(1);

    FrameMatching previous;
    FrameMatching current;
    build(previous, {1});
    build(current, {2, 3}); // more slots than the previous frame: only the first is matched
    // Plants a state that is already matched. Growing the list from 1 to 5 would keep it, so
    // matchWith has to reset the states as well as resize them.
    current.workloadMatchings[2].worldStates.resize(1);
    current.workloadMatchings[2].worldStates[0].matched = true;
    // The flags start true so that the false values afterwards prove matchWith wrote them.
    bool velocities = true;
    bool tiles = true;
    bool lookAts = true;
    current.matchWith(nullptr, queue, previous, nullptr, velocities, tiles, lookAts);
    EXPECT_TRUE(current.valid);
    EXPECT_FALSE(velocities);
    EXPECT_FALSE(tiles);
    EXPECT_FALSE(lookAts);
    const Vexo::WorkloadMatching& m = current.workloadMatchings[2];
    EXPECT_TRUE(m.valid);
    // Slots are matched by their position in the two lists: the first of {2, 3} goes with the
    // first of {1}.
    EXPECT_EQ(m.previousWorkloadIndex, 1u);
    EXPECT_EQ(m.viewStates.size(), 3u);
    ASSERT_EQ(m.worldStates.size(), 5u);
    EXPECT_FALSE(m.worldStates[0].matched); // every state starts reset
    EXPECT_TRUE(m.worldStates[0].decompose);
    EXPECT_EQ(m.tileStates.size(), 4u);
    EXPECT_EQ(m.lookAtStates.size(), 2u);
    // The taken marks are sized by the previous workload (7, 6 and 1), while the states are sized
    // by the current one (5, 4 and 2).
    EXPECT_EQ(m.previousWorldTaken, std::vector<bool>(7, false));
    EXPECT_EQ(m.previousTileTaken.size(), 6u);
    EXPECT_EQ(m.previousLookAtTaken.size(), 1u);
    EXPECT_FALSE(current.workloadMatchings[3].valid);
    EXPECT_TRUE(current.workloadMatchings[3].worldStates.empty());
}

TEST_F(MatchingFixture, AnEmptyFrameTouchesNothingAndUsesNoFreeCamera) {
    ring[0].cameraBlock = {1};
    FrameMatching previous;
    FrameMatching current;
    build(previous, {0});
    build(current, {});
    // Slot 0 has its camera block set and belongs to the previous frame, but the current frame has
    // no slots, so it does not count.
    EXPECT_FALSE(current.usesFreeCamera(queue));
    bool velocities = false;
    bool tiles = false;
    bool lookAts = false;
    current.matchWith(nullptr, queue, previous, nullptr, velocities, tiles, lookAts);
    for (const Vexo::WorkloadMatching& m : current.workloadMatchings) {
        EXPECT_FALSE(m.valid);
    }
    // Slot 0 comes second here, so the camera check has to look past the first slot of the frame.
    build(current, {3, 0});
    EXPECT_TRUE(current.usesFreeCamera(queue));
}

} // namespace
} // namespace frame_matching_test
