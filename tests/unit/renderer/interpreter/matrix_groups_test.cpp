// Matrix groups (set, push, pop and edit of the recorded copies by matrix address) and
// the extra world matrices with their effect on the recorded projections.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/rsp_fixture.h"
#include "renderer/workloads/framebuffer_pair.h"
#include "renderer/workloads/matrix_math.h"

namespace matrix_groups_test {
namespace {

using test::MtxLoad;
using test::MtxProjection;
using Vexo::float4x4;
using Vexo::MatrixGroup;

/// The thirteen settings of a group command, in the command's order.
struct Settings {
    // All fields are bytes, so the struct has no padding and expectSettings can compare it with
    // memcmp. The values below are given by position, so a reordered field would silently shift
    // them.
    uint8_t flags, position, rotation, scale, skew, perspective, vertices, texcoords, tiles, lookAt, ordering, aspect,
        editable;
};

// Neighbouring values differ, so two adjacent settings swapped on the way through matrixGroup show
// up in the comparison.
constexpr Settings Editable{1, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 1};
// The last value, editable 0, is what makes an edit by address pass over a record with these
// settings.
constexpr Settings Locked{0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0};
constexpr Settings Changed{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

class MatrixGroupsTest : public test::RSPFixture {
protected:
    // The two trailing false arguments make the command work on a stack under the given id.
    // editByAddress passes true for both, and its first argument is then read as a matrix address.
    void set(uint32_t id, bool push, bool projection, const Settings& s) {
        rsp().matrixGroup(id, push, projection, s.flags, s.position, s.rotation, s.scale, s.skew, s.perspective,
                          s.vertices, s.texcoords, s.tiles, s.lookAt, s.ordering, s.aspect, s.editable, false, false);
    }

    void editByAddress(uint32_t address, bool projection, const Settings& s) {
        rsp().matrixGroup(address, true, projection, s.flags, s.position, s.rotation, s.scale, s.skew, s.perspective,
                          s.vertices, s.texcoords, s.tiles, s.lookAt, s.ordering, s.aspect, s.editable, true, true);
    }

    /// Records a modelview group the way the vertex code does: the group record, its
    /// index, and the matrix address leading to it.
    void recordModelView(uint32_t physicalAddress, const MatrixGroup& group) {
        // Each step stores the size of the next list before that list grows, so the order matters.
        // On an empty workload the first call maps the address to 0, sets modelViewGroupIndices[0]
        // to 0 and puts the group in matrixGroups[0]. An address may be recorded repeatedly, and
        // each call adds its own map entry.
        Vexo::Workload& w = workload();
        w.transformAddressMap.emplace(physicalAddress, static_cast<uint32_t>(w.modelViewGroupIndices.size()));
        w.modelViewGroupIndices.push_back(static_cast<uint32_t>(w.matrixGroups.size()));
        w.matrixGroups.push_back(group);
    }

    static MatrixGroup group(uint32_t id, const Settings& s) {
        return MatrixGroup{id, s.flags, s.position, s.rotation, s.scale, s.skew, s.perspective, s.vertices,
                           s.texcoords, s.tiles, s.lookAt, s.ordering, s.aspect, s.editable, {}};
    }

    static void expectSettings(const MatrixGroup& g, const Settings& s) {
        // The id is not part of Settings, so callers check it separately. A failure here only says
        // that some setting differs, not which one.
        const Settings actual{g.flags,     g.position, g.rotation, g.scale,    g.skew,   g.perspective, g.vertices,
                              g.texcoords, g.tiles,    g.lookAt,   g.ordering, g.aspect, g.editable};
        EXPECT_EQ(std::memcmp(&actual, &s, sizeof(Settings)), 0);
    }
};

TEST_F(MatrixGroupsTest, SetPushAndPopWorkOnTheChosenStack) {
    // Each stack starts with one record that carries the id 0xFFFFFFFF, so a set without push has
    // something to replace.
    EXPECT_EQ(rsp().modelViewGroupStack[0].id, 0xFFFFFFFFu);

    // Without push the top record is replaced, id included.
    set(0x1234, false, false, Editable);
    EXPECT_EQ(rsp().modelViewGroupStackSize, 1);
    EXPECT_EQ(rsp().modelViewGroupStack[0].id, 0x1234u);
    expectSettings(rsp().modelViewGroupStack[0], Editable);
    EXPECT_EQ(rsp().modelViewGroupChanged, 1);
    EXPECT_EQ(rsp().projectionGroupChanged, 0);
    EXPECT_EQ(rsp().projectionGroupStack[0].id, 0xFFFFFFFFu);

    set(0x5678, true, true, Locked);
    EXPECT_EQ(rsp().projectionGroupStackSize, 2);
    EXPECT_EQ(rsp().projectionGroupStack[1].id, 0x5678u);
    expectSettings(rsp().projectionGroupStack[1], Locked);
    EXPECT_EQ(rsp().projectionGroupChanged, 1);

    // 256 entries at most; a push beyond replaces the top.
    for (uint32_t i = 0; i < 300; ++i) {
        set(i, true, false, Editable);
    }
    // The stack held one record, so push i lands at index i + 1 until i = 254 fills index 255. The
    // pushes 255 to 299 each replace that top record, which leaves 299 there and 253 just below
    // it.
    EXPECT_EQ(rsp().modelViewGroupStackSize, 256);
    EXPECT_EQ(rsp().modelViewGroupStack[255].id, 299u);
    EXPECT_EQ(rsp().modelViewGroupStack[254].id, 253u);

    // The flag is cleared by hand so that the next checks see only what the pops do. Popping zero
    // records must not raise it.
    rsp().modelViewGroupChanged = 0;
    rsp().popMatrixGroup(0, false);
    EXPECT_EQ(rsp().modelViewGroupChanged, 0);
    rsp().popMatrixGroup(5, false);
    EXPECT_EQ(rsp().modelViewGroupStackSize, 251);
    EXPECT_EQ(rsp().modelViewGroupChanged, 1);
    // 251 - 255 would be negative: the pop stops at the bottom record, which is never removed.
    rsp().popMatrixGroup(255, false);
    EXPECT_EQ(rsp().modelViewGroupStackSize, 1);
    rsp().projectionGroupChanged = 0;
    // Only one of the three requested pops is possible on a stack of two, but the top did change,
    // so the flag is raised.
    rsp().popMatrixGroup(3, true);
    EXPECT_EQ(rsp().projectionGroupStackSize, 1);
    EXPECT_EQ(rsp().projectionGroupChanged, 1);
    rsp().projectionGroupChanged = 0;
    // With only the bottom record left nothing is popped, and the flag stays down.
    rsp().popMatrixGroup(1, true);
    EXPECT_EQ(rsp().projectionGroupChanged, 0);
}

TEST_F(MatrixGroupsTest, TheNextProjectionRecordsTheChangedProjectionGroup) {
    openFramebufferPair();
    set(0xABCD, false, true, Editable);
    rsp().setAllClipRatios(2);
    rsp().addProjection(Vexo::ProjectionType::Perspective);
    const Vexo::Workload& w = workload();
    ASSERT_EQ(w.matrixGroups.size(), 1u);
    EXPECT_EQ(w.matrixGroups[0].id, 0xABCDu);
    EXPECT_EQ(w.projectionGroupIndices, (std::vector<uint32_t>{0}));
    // Recording the group clears the flag, and that is what lets the next projection reuse the
    // record.
    EXPECT_EQ(rsp().projectionGroupChanged, 0);

    // Unchanged, the group is not recorded again.
    rsp().setAllClipRatios(1);
    rsp().addProjection(Vexo::ProjectionType::Perspective);
    EXPECT_EQ(w.matrixGroups.size(), 1u);
    // The index list grows by one entry per projection even when no group is added: both
    // projections name record 0.
    EXPECT_EQ(w.projectionGroupIndices, (std::vector<uint32_t>{0, 0}));
}

TEST_F(MatrixGroupsTest, EditsByAddressChangeEveryEditableRecordedCopy) {
    rsp().setSegment(6, 0x6000);
    // Three records share one address, so the edit has to visit each map entry of that address and
    // not stop at the first.
    recordModelView(0x6040, group(1, Editable));
    recordModelView(0x6040, group(2, Editable));
    recordModelView(0x6040, group(3, Locked));
    recordModelView(0x6080, group(4, Editable));

    // Segment 6 starts at 0x6000, so the address resolves to 0x6000 + 0x44 = 0x6044 before the low
    // bits are dropped.
    editByAddress(0x06000044, false, Changed); // masked to 0x6040
    const Vexo::Workload& w = workload();
    // An edit carries an address in place of an id, so the recorded id has to survive it.
    EXPECT_EQ(w.matrixGroups[0].id, 1u);
    expectSettings(w.matrixGroups[0], Changed);
    EXPECT_EQ(w.matrixGroups[1].id, 2u);
    expectSettings(w.matrixGroups[1], Changed);
    expectSettings(w.matrixGroups[2], Locked);
    expectSettings(w.matrixGroups[3], Editable);
    // The stacks are not touched.
    EXPECT_EQ(rsp().modelViewGroupStack[0].id, 0xFFFFFFFFu);
    EXPECT_EQ(rsp().modelViewGroupChanged, 0);

    // An address without entries changes nothing.
    editByAddress(0x60C0, false, Locked);
    expectSettings(w.matrixGroups[3], Editable);
}

TEST_F(MatrixGroupsTest, ProjectionEditsUseTheProjectionListAndFallBackToTheModelviewList) {
    openFramebufferPair();
    set(0x77, false, true, Editable);
    test::writeFixedMatrix(rdram(), 0x3000, test::toMatrix64(float4x4::identity()));
    // Loading from 0x3000 before the projection is added ties that address to projection index 0,
    // which the first edit below looks up.
    rsp().loadMatrix(0x3000, MtxProjection | MtxLoad);
    rsp().addProjection(Vexo::ProjectionType::Orthographic);
    // A modelview recorded at another address, at modelview index 1.
    recordModelView(0x6000, group(8, Editable));
    // The projection took record 0 and id 8 took record 1, so this call maps 0x6040 to index 1,
    // and modelViewGroupIndices[1] names record 2. The group at 0x6000 is needed as a filler: at
    // index 0 the lookup would find the projection list's entry instead.
    recordModelView(0x6040, group(9, Editable));

    editByAddress(0x3000, true, Changed);
    const Vexo::Workload& w = workload();
    EXPECT_EQ(w.matrixGroups[0].id, 0x77u);
    expectSettings(w.matrixGroups[0], Changed);

    // Index 1 lies beyond the projection list: the modelview list names the record.
    editByAddress(0x6040, true, Locked);
    expectSettings(w.matrixGroups[2], Locked);
    expectSettings(w.matrixGroups[1], Editable);

    // Entries whose index or group lies beyond the lists are skipped.
    Vexo::Workload& writable = workload();
    // The modelview list has two entries here, so index 99 fails the first bounds check.
    writable.transformAddressMap.emplace(0x6100, 99);
    // This index is valid, but the entry pushed next names group 1000 of three, so the second
    // bounds check has to catch it. The size must be read before the push.
    writable.transformAddressMap.emplace(0x6140, static_cast<uint32_t>(writable.modelViewGroupIndices.size()));
    writable.modelViewGroupIndices.push_back(1000);
    editByAddress(0x6100, false, Changed);
    editByAddress(0x6140, false, Changed);
    expectSettings(w.matrixGroups[1], Editable);
}

TEST_F(MatrixGroupsTest, WorldMatricesRecordTransformsRelativeToTheWorld) {
    openFramebufferPair();
    // A perspective projection, then a camera 10 back multiplied onto it.
    float4x4 projection;
    // Vectors are rows here, so element [2][3] = -1 makes w the negated z.
    projection[0][0] = 1.0f;
    projection[1][1] = 1.0f;
    projection[2][2] = -1.0f;
    projection[2][3] = -1.0f;
    projection[3][2] = -2.0f;
    const float4x4 view = Vexo::matrixTranslation({0.0f, 0.0f, -10.0f});
    test::writeFloatMatrix(rdram(), 0x3000, projection);
    rsp().loadMatrixFloat(0x3000, MtxProjection | MtxLoad);
    test::writeFloatMatrix(rdram(), 0x3040, view);
    // Without MtxLoad the matrix is multiplied onto the projection. The assertion below makes sure
    // that the camera was split off as the view, since the later expectations build on it.
    rsp().loadMatrixFloat(0x3040, MtxProjection);
    ASSERT_EQ(rsp().viewStack[0], view);

    test::writeFloatMatrix(rdram(), 0x7000, Vexo::matrixScale(2.0f));
    // The matrix loads may have raised these flags, so they are cleared to show that the pre
    // matrix alone raises all four.
    rsp().projectionChanged = 0;
    rsp().modelViewProjChanged = 0;
    rsp().lightsChanged = 0;
    rsp().lookAtChanged = 0;
    rsp().setWorldPreMatrix(0x7000);
    EXPECT_EQ(rsp().projectionChanged, 1);
    EXPECT_EQ(rsp().modelViewProjChanged, 1);
    EXPECT_EQ(rsp().lightsChanged, 1);
    EXPECT_EQ(rsp().lookAtChanged, 1);
    // With no post matrix set, the extra matrix is the pre matrix alone.
    EXPECT_EQ(rsp().worldExtraMatrix, Vexo::matrixScale(2.0f));
    EXPECT_EQ(rsp().invWorldPreMatrix, Vexo::matrixScale(0.5f));
    EXPECT_EQ(rsp().worldRotation[1], (Vexo::float4{0.0f, 2.0f, 0.0f, 0.0f}));

    rsp().addProjection(Vexo::ProjectionType::Perspective);
    const Vexo::Workload& w = workload();
    ASSERT_EQ(w.viewTransforms.size(), 1u);
    // The view is scaled by 1/2, so the world (scaled by 2) times it gives the console's.
    test::expectNear(w.viewTransforms[0], test::toMatrix64(Vexo::matrixScale(0.5f) * view), 1e-6);
    // The factors 2 and 1/2 cancel, which leaves the view-projection the console itself would use.
    test::expectNear(Vexo::matrixScale(2.0f) * w.viewProjTransforms[0], test::toMatrix64(rsp().viewProj()), 1e-6);
    EXPECT_EQ(w.projTransforms[0], rsp().projStack[0]);

    // The post matrix joins the extra matrix after the pre matrix.
    test::writeFloatMatrix(rdram(), 0x7040, Vexo::matrixTranslation({1.0f, 2.0f, 3.0f}));
    rsp().setWorldPostMatrix(0x7040);
    // A point is scaled by 2 first and then moved by (1, 2, 3). The opposite order would move it
    // by (2, 4, 6).
    test::expectNear(rsp().worldExtraMatrix,
                     test::toMatrix64(Vexo::matrixScale(2.0f) * Vexo::matrixTranslation({1.0f, 2.0f, 3.0f})), 0.0);
    test::expectNear(rsp().invWorldExtraMatrix * rsp().worldExtraMatrix, test::toMatrix64(float4x4::identity()),
                     1e-6);
    rsp().addProjection(Vexo::ProjectionType::Orthographic);
    // The orthographic projection is recorded with the inverse of the post matrix multiplied in
    // front of it.
    test::expectNear(w.projTransforms[1], test::toMatrix64(rsp().invWorldPostMatrix * rsp().projStack[0]), 0.0);

    // A singular matrix is kept with its non-finite inverse.
    test::writeFloatMatrix(rdram(), 0x7080, float4x4{});
    rsp().setWorldPreMatrix(0x7080);
    // The zero matrix has a zero determinant, so the inverse comes out infinite or not a number.
    // The check accepts either.
    EXPECT_FALSE(std::isfinite(rsp().invWorldPreMatrix[0][0]));
}

TEST_F(MatrixGroupsTest, InspectorTextOfAGroup) {
    // The text lists twelve of the thirteen settings: flags, which is 1 here, does not appear.
    EXPECT_EQ(Vexo::matrixGroupText(group(0xDEADBEEF, Editable)),
              "0xDEADBEEF (POS 0 ROT 1 SCA 2 SKEW 3 PERSP 0 VERT 1 TC 2 TILE 3 LOOKAT 0 ORDER 1 ASPECT 2 EDIT 1)");
}

} // namespace
} // namespace matrix_groups_test
