// Triangles over recorded vertices: what is recorded in which order under each cull
// mode, how the drawn rectangles grow, the vertex depth test's draw calls, and the
// two depth branches with their bounds.
#include <gtest/gtest.h>

#include "../support/rsp_geometry_fixture.h"
#include "renderer/common/configuration.h"

#include <utility>

namespace rsp_triangles_test {
namespace {

// Tests load vertices through the geometry fixture, draw or branch, then read back the recorded
// lists, the open draw call in `state.drawCall` and the framebuffer pair. Calls already closed are
// found in the pair's projections.
class RSPTrianglesTest : public test::RSPGeometryFixture {
protected:
    // Looks the index up on each call, so it follows the workload after a clear. It needs a
    // recorded pair, so a test calls it only after drawing.
    const Vexo::FramebufferPair& pair() { return workload().fbPairs[workload().currentFramebufferPairIndex()]; }

    // Turns an RDRAM byte address into a host pointer, so that a branch can be checked by
    // comparing pointers.
    Vexo::DisplayList* command(uint32_t address) {
        return reinterpret_cast<Vexo::DisplayList*>(state.rdramPointer(address));
    }
};

// Unlike a triangle culled by one face mode, which is still recorded, this one leaves no indices
// and no count. Its slots also stay unmarked, so a later vertex change would not need a copy.
TEST_F(RSPTrianglesTest, BothFacesCulledRecordsNothing) {
    loadScreenTriangle(0, 0, 0, 10, 10, 0);
    setGeometryMode(test::CullBoth);
    rsp().drawTriangle(0, 1, 2);
    EXPECT_TRUE(lists().faceIndices.empty());
    EXPECT_EQ(state.drawCall.triangleCount, 0u);
    EXPECT_FALSE(rsp().usedVertexMask.test(0));
}

TEST_F(RSPTrianglesTest, WindingAndTheCullingTestByCullMode) {
    // On screen: (0, 0), (0, 10), (10, 0) in this order passes the test, the reverse fails.
    const struct {
        const char* name;
        uint32_t mode;
        bool reversed;
        bool widens;
    } cases[] = {
        {"no culling", 0, false, true},
        {"back culling, passing order", test::CullBack, false, true},
        {"front culling reverses", test::CullFront, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing drops the records that the RSP and RDP state still refer to. The flags and the
        // projection index of -1 make the next load and draw record them afresh, so each case
        // starts alone.
        workload().clearRecording();
        state.rdp->colorImageChanged = true;
        rsp().projectionIndex = -1;
        rsp().viewportChanged = 1;
        loadScreenTriangle(0, 0, 0, 10, 10, 0);
        setGeometryMode(c.mode);
        rsp().drawTriangle(0, 1, 2);
        // Front culling swaps the first and last index, which flips the winding: 0, 1, 2 becomes
        // 2, 1, 0.
        const std::vector<uint32_t> expected =
            c.reversed ? std::vector<uint32_t>{2, 1, 0} : std::vector<uint32_t>{0, 1, 2};
        EXPECT_EQ(lists().faceIndices, expected);
        EXPECT_EQ(state.drawCall.triangleCount, 1u);
        // A triangle that fails the culling test is recorded but leaves the rectangle empty, as in
        // the third case.
        EXPECT_EQ(pair().drawColorRect.isNull(), !c.widens);
    }

    // The other order: fails back culling, passes front culling.
    for (const uint32_t mode : {test::CullBack, test::CullFront}) {
        workload().clearRecording();
        state.rdp->colorImageChanged = true;
        rsp().projectionIndex = -1;
        rsp().viewportChanged = 1;
        loadScreenTriangle(0, 0, 10, 0, 0, 10);
        setGeometryMode(mode);
        rsp().drawTriangle(0, 1, 2);
        EXPECT_EQ(pair().drawColorRect.isNull(), mode == test::CullBack);
        // A culled triangle is still recorded and counted.
        EXPECT_EQ(lists().faceIndices.size(), 3u);
        EXPECT_EQ(state.drawCall.triangleCount, 1u);
    }
}

TEST_F(RSPTrianglesTest, AMicrocodeWithoutCullBitsCullsNothing) {
    gbi.constants.erase(Vexo::GBIConstant::G_CULL_BOTH);
    gbi.constants.erase(Vexo::GBIConstant::G_CULL_FRONT);
    // The constants must be erased before this call, which hands the changed table to the RSP. An
    // absent mask must count as no culling: a zero mask would pass a test such as (mode & mask) ==
    // mask for any mode, even with all bits set as below.
    rsp().setGBI(&gbi);
    loadScreenTriangle(0, 0, 10, 0, 0, 10);
    setGeometryMode(0xFFFFFFFF);
    rsp().drawTriangle(0, 1, 2);
    EXPECT_EQ(lists().faceIndices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_FALSE(pair().drawColorRect.isNull());
}

TEST_F(RSPTrianglesTest, TheDrawnRectangleTruncatesLeftAndReachesPastTheRight) {
    // The positions here are placeholders. No triangle uses the vertices yet, so the changes below
    // edit them in place, in quarter pixels with x in the upper half: 5 / 4 = 1.25.
    loadScreenTriangle(0, 0, 0, 0, 0, 0);
    rsp().modifyVertex(0, 0x18, (5u << 16) | 8u);   // (1.25, 2.0)
    rsp().modifyVertex(1, 0x18, (12u << 16) | 9u);  // (3.0, 2.25)
    rsp().modifyVertex(2, 0x18, (10u << 16) | 30u); // (2.5, 7.5)
    rsp().drawTriangle(0, 1, 2);
    // The left and top keep their quarter pixels, 5 and 8. The right and bottom go to the next
    // whole pixel beyond the maximum: 3.0 gives 4.0, stored as 16, and 7.5 gives 8.0, stored as
    // 32.
    EXPECT_EQ(pair().drawColorRect, Vexo::FixedRect(5, 8, 16, 32));
    EXPECT_EQ(pair().scissorRect, state.rdp->currentScissor());
    // Without the depth-update bit the depth area stays empty.
    EXPECT_TRUE(pair().drawDepthRect.isNull());

    // The scissor cuts the rectangle; with depth update both areas grow.
    rsp().otherModeStack[0].low = 0x20;
    state.rdp->scissorStack[0] = Vexo::FixedRect(0, 0, 12, 12);
    rsp().drawTriangle(0, 1, 2);
    // The depth area was empty until now, so it shows this triangle's cut rectangle alone: 16 and
    // 32 are both held to the scissor's 12.
    EXPECT_EQ(pair().drawDepthRect, Vexo::FixedRect(5, 8, 12, 12));
    EXPECT_EQ(state.drawCall.triangleCount, 2u);
}

TEST_F(RSPTrianglesTest, NonFinitePositionsAreRecordedWithoutWideningTheRectangles) {
    rsp().modelViewStack[0][3][3] = 0.0f; // w = 0
    // The matrix stack is written directly, so the combined matrix must be marked stale by hand.
    // With w = 0 the divide yields infinities, or NaN for 0 / 0.
    rsp().modelViewProjChanged = 1;
    loadScreenTriangle(0, 0, 1, 0, 0, 1);
    rsp().drawTriangle(0, 1, 2);
    EXPECT_EQ(lists().faceIndices.size(), 3u);
    EXPECT_EQ(state.drawCall.triangleCount, 1u);
    EXPECT_TRUE(pair().drawColorRect.isNull());

    // Far off screen: held inside the fixed-point range.
    rsp().modelViewStack[0][3][3] = 1.0f;
    rsp().modelViewStack[0][0][0] = 1e30f;
    rsp().modelViewProjChanged = 1;
    loadScreenTriangle(0, 0, 10, 0, 0, 10);
    // The scissor is opened this wide so that it does not hide the clamp. An x near 1e31 does not
    // fit an integer, and converting it unclamped would be undefined.
    state.rdp->scissorStack[0] = Vexo::FixedRect(0, 0, 1 << 30, 1 << 30);
    rsp().drawTriangle(0, 2, 1);
    EXPECT_EQ(pair().drawColorRect.lrx, 1 << 30);
}

TEST_F(RSPTrianglesTest, TheDrawCallTracksTextureStateAndWorldIndices) {
    rsp().textureOn = 1;
    rsp().textureTile = 3;
    rsp().textureLevels = 2;
    loadScreenTriangle(0, 0, 0, 10, 10, 0);
    // Forces a new world transform for slot 3, so the triangle mixes world indices 0 and 1 and the
    // draw call must cover both.
    rsp().modelViewProjChanged = 1;
    rsp().setVertex(0x2000, 1, 3); // a second world transform
    rsp().drawTriangle(0, 1, 3);
    EXPECT_EQ(state.drawCall.textureOn, 1);
    EXPECT_EQ(state.drawCall.textureTile, 3);
    EXPECT_EQ(state.drawCall.textureLevels, 2);
    EXPECT_EQ(state.drawCall.minWorldIndex, 0);
    EXPECT_EQ(state.drawCall.maxWorldIndex, 1);
    EXPECT_TRUE(rsp().usedVertexMask.test(3));
    EXPECT_FALSE(rsp().usedVertexMask.test(2));
    EXPECT_EQ(state.dirtyAttributes, 0u);

    // A texture change closes the call and starts the next.
    rsp().textureTile = 4;
    // The tile was written straight into the field, so the draw itself has to notice the
    // difference from the open call.
    rsp().drawTriangle(0, 1, 2);
    // Only the closed call is counted here; the new one is still open in the state, and its
    // triangle count restarts at 1.
    EXPECT_EQ(workload().drawCallCount, 1u);
    EXPECT_EQ(state.drawCall.textureTile, 4);
    EXPECT_EQ(state.drawCall.triangleCount, 1u);
    EXPECT_EQ(pair().projections.size(), 1u);
}

TEST_F(RSPTrianglesTest, VerticesNotRecordedThisFrameDrawNothing) {
    loadScreenTriangle(0, 0, 0, 10, 10, 0);
    workload().clearRecording(); // the slots still name last frame's vertices
    rsp().drawTriangle(0, 1, 2);
    // The guard must also hold for raw indices, up to the largest 32-bit value.
    rsp().drawIndexedTriangle(0, 1, 0xFFFFFFFF, true);
    EXPECT_TRUE(lists().faceIndices.empty());
    EXPECT_EQ(state.drawCall.triangleCount, 0u);
    EXPECT_FALSE(rsp().usedVertexMask.test(0));

    // Raw indices name recorded vertices directly and mark no slot.
    loadScreenTriangle(0, 0, 0, 10, 10, 0);
    rsp().drawIndexedTriangle(2, 1, 0, true);
    EXPECT_EQ(lists().faceIndices, (std::vector<uint32_t>{2, 1, 0}));
    EXPECT_FALSE(rsp().usedVertexMask.any());
}

TEST_F(RSPTrianglesTest, AVertexDepthTestOpensAndClosesWithDrawCallsOfTheirOwn) {
    loadScreenTriangle(0, 0, 0, 10, 10, 0);
    rsp().setVertexTestZ(1);
    EXPECT_EQ(rsp().vertexTestZIndex, 1u);
    EXPECT_EQ(state.drawCall.vertexTestZMode, 1);
    // The opening call carries a degenerate triangle that names the tested vertex three times.
    EXPECT_EQ(lists().faceIndices, (std::vector<uint32_t>{1, 1, 1}));

    rsp().drawTriangle(0, 1, 2); // closes the opening call; counted while the test is open
    rsp().drawTriangle(0, 1, 2);
    rsp().endVertexTestZ();
    EXPECT_EQ(state.drawCall.vertexTestZMode, 2);
    // Three indices for the opening, six for the two triangles and three for the closing, which
    // therefore starts at index 9.
    EXPECT_EQ(lists().faceIndices.size(), 12u);
    EXPECT_EQ(lists().faceIndices[9], 1u);
    EXPECT_EQ(rsp().vertexTestZMode, 0);
    // The closing call is still open until this flush, and would be missing from the projection's
    // list.
    state.flush();

    const auto& calls = pair().projections.back().drawCalls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].vertexTestZMode, 1);
    EXPECT_EQ(calls[0].triangleCount, 1u);
    EXPECT_EQ(calls[1].vertexTestZMode, 0);
    EXPECT_EQ(calls[1].triangleCount, 2u);
    EXPECT_EQ(calls[2].vertexTestZMode, 2);
    // Counts the indices of the two triangles between the markers, not those of the markers
    // themselves.
    EXPECT_EQ(workload().vertexTestZIndexCount, 6u);
    EXPECT_EQ(state.vertexTestActive, 0);
}

TEST_F(RSPTrianglesTest, DepthBranchesCompareTheRecordedVertex) {
    rsp().segments[3] = 0x10000;
    writeVertex(0x2000, {0, 0, 0});
    rsp().modelViewStack[0][3][2] = 0.25f; // z = 0.25 for every vertex
    rsp().modelViewStack[0][3][3] = 4.0f;  // w = 4
    rsp().modelViewProjChanged = 1;
    rsp().setVertex(0x2000, 1, 7);
    ASSERT_FLOAT_EQ(lists().screenPositions[0].z, 0.0625f);
    Vexo::DisplayList* const start = command(0x1000);
    // A taken branch leaves the pointer one 8-byte command before 0x10100, so stepping to the next
    // command lands on it.
    Vexo::DisplayList* const target = command(0x10100 - 8);

    // z: branches when value / 65536 > z x 1024 = 64.
    const struct {
        uint32_t zValue;
        bool branches;
    } zCases[] = {{64u << 16, false}, {(64u << 16) + 1, true}, {0, false}};
    // The comparison is strict: 64 << 16 is exactly 64 and stays, while one more unit, 1 / 65536
    // above, branches.
    for (const auto& c : zCases) {
        Vexo::DisplayList* dl = start;
        // Segment 3 gives 0x10107, and the low three bits are dropped to reach 0x10100.
        rsp().branchZ(0x03000107, 7, c.zValue, &dl);
        EXPECT_EQ(dl, c.branches ? target : start) << c.zValue;
    }

    // w: branches when w < value.
    for (const auto& [wValue, branches] : {std::pair{4u, false}, std::pair{5u, true}}) {
        Vexo::DisplayList* dl = start;
        rsp().branchW(0x03000100, 7, wValue, &dl);
        EXPECT_EQ(dl, branches ? target : start) << wValue;
    }

    // Slots past the buffer, or without a vertex this frame, never branch.
    rsp().vertexIndices[8] = 1000;
    // Slot 8 names a vertex index that was never recorded, and 256 is the first slot past the
    // buffer. The largest value would branch for an ordinary vertex, so only the bounds keep the
    // pointer in place.
    for (const uint16_t slot : {uint16_t{8}, uint16_t{256}, uint16_t{0xFFFF}}) {
        Vexo::DisplayList* dl = start;
        rsp().branchZ(0x03000100, slot, 0xFFFFFFFF, &dl);
        rsp().branchW(0x03000100, slot, 0xFFFFFFFF, &dl);
        EXPECT_EQ(dl, start) << slot;
    }
}

TEST_F(RSPTrianglesTest, ForcedDepthBranchesAlwaysJump) {
    rsp().setVertex(0x2000, 1, 0);
    Vexo::DisplayList* const start = command(0x1000);
    Vexo::DisplayList* const target = command(0x3000 - 8);

    rsp().setForceBranch(true);
    Vexo::DisplayList* dl = start;
    rsp().branchZ(0x3000, 0, 0, &dl);
    EXPECT_EQ(dl, target);
    dl = start;
    // Forcing is decided before the slot is looked at.
    rsp().branchW(0x3000, 300, 0, &dl); // even for a slot past the buffer
    EXPECT_EQ(dl, target);

    rsp().setForceBranch(false);
    dl = start;
    // The same arguments as the forced call, now staying put, show that the jump came from the
    // switch alone.
    rsp().branchZ(0x3000, 0, 0, &dl);
    EXPECT_EQ(dl, start);

    // The renderer's "Force Branch" setting does the same.
    Vexo::EnhancementConfiguration enhancement;
    enhancement.f3dexForceBranch = true;
    state.core.enhancementConfig = &enhancement;
    // The pointer is still at the start and the RSP's own switch is off, so only the setting can
    // cause this jump.
    rsp().branchW(0x3000, 0, 0, &dl);
    EXPECT_EQ(dl, target);
}

} // namespace
} // namespace rsp_triangles_test
