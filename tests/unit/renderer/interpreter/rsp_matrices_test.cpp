// The RSP's transform state: modelview and projection stacks against a double-precision
// reference, the projection split, matrix word writes, the combined matrix, viewports,
// clip ratios and the recording of projections into the workload.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "../support/rsp_fixture.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/workloads/framebuffer_pair.h"
#include "renderer/workloads/matrix_math.h"

namespace rsp_matrices_test {
namespace {

using test::Matrix64;
using test::MtxLoad;
using test::MtxProjection;
using test::MtxPush;
using Vexo::float4x4;

// Loads matrices and viewports from emulated RAM into the RSP and compares its stacks, change
// flags and recorded transforms with values worked out in double precision. Data flows from a test
// writer into RAM, through a load into the top stack entry, then into the combined matrix or, by
// addProjection, into the workload's lists. The change flags link these steps, so tests set or
// clear them by hand before a call to see what that call does to them. Multiplying is 0 because it
// is simply the absence of the load bit.
constexpr uint8_t MtxMultiply = 0;

Matrix64 randomMatrix(std::mt19937& random) {
    // The range keeps products small enough for 16.16 fixed point: an element of three multiplied
    // 4x4 matrices is at most 4 * 4 * 4 * 16 = 1024.
    std::uniform_real_distribution<double> value(-4.0, 4.0);
    Matrix64 m{};
    for (auto& row : m) {
        for (double& element : row) {
            element = value(random);
        }
    }
    return m;
}

Matrix64 identity64() {
    return test::toMatrix64(float4x4::identity());
}

// A right-handed perspective projection in row-vector form.
Matrix64 perspective64(double f, double nearPlane, double farPlane) {
    // Starts at zero, so [3][3] stays 0, which is one of the things projectionType looks for.
    Matrix64 p{};
    p[0][0] = f;
    p[1][1] = f;
    // This row and the term in [3][2] map the near plane to -1 and the far plane to 1. With planes
    // 10 and 1000, z = -10 gives 10.202 - 20.202 = -10, divided by w = 10.
    p[2][2] = (farPlane + nearPlane) / (nearPlane - farPlane);
    // Puts -z into w, so points in front of the camera, at negative z, get a positive w.
    p[2][3] = -1.0;
    p[3][2] = 2.0 * farPlane * nearPlane / (nearPlane - farPlane);
    return p;
}

class RSPMatricesTest : public test::RSPFixture {
protected:
    /// Writes `m` at `address` and loads it with `params`; returns the stored values.
    Matrix64 load(uint32_t address, const Matrix64& m, uint8_t params) {
        // Fixed point rounds each element to 1/65536. Expected results must start from the stored
        // values, since many checks below use a tolerance of 0.
        const Matrix64 stored = test::writeFixedMatrix(rdram(), address, m);
        rsp().loadMatrix(address, params);
        return stored;
    }
};

TEST_F(RSPMatricesTest, ModelviewLoadPushMultiplyAndPopMatchDoublePrecision) {
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        // Returns the stacks to one entry for each round, while the generator runs on and supplies
        // new matrices.
        state.reset();
        const Matrix64 a = load(0x1000, randomMatrix(random), MtxLoad);
        // Without the load bit this pushes a copy of `a` and multiplies it, so the new top is b *
        // a.
        const Matrix64 b = load(0x1040, randomMatrix(random), MtxPush);
        const Matrix64 c = load(0x1080, randomMatrix(random), MtxMultiply);
        EXPECT_EQ(rsp().modelViewStackSize, 2);
        // The new matrix goes on the left each time, giving c * (b * a): with row vectors the
        // latest one loaded is applied first.
        test::expectNear(rsp().modelView(), test::multiply(c, test::multiply(b, a)), 2e-3);
        // An entry remembers the address of the last matrix applied to it, here that of `c` and
        // not the pushed `b`.
        EXPECT_EQ(rsp().modelViewPhysicalAddress[1], 0x1080u);
        EXPECT_EQ(rsp().modelViewProjChanged, 1);

        rsp().modelViewProjChanged = 0;
        rsp().popMatrix(1);
        EXPECT_EQ(rsp().modelViewProjChanged, 1);
        // The tolerance is 0 because the lower entry must come back untouched, not be recomputed.
        test::expectNear(rsp().modelView(), a, 0.0);
        EXPECT_EQ(rsp().modelViewPhysicalAddress[0], 0x1000u);
    }
}

TEST_F(RSPMatricesTest, ModelviewStackBoundsAndAddresses) {
    rsp().setSegment(3, 0x2000);
    const Matrix64 first = load(0x2000, identity64(), MtxLoad);
    // 31 pushes on top of the first entry fill the stack to its 32 entries.
    for (int i = 0; i < 31; ++i) {
        load(0x2000, identity64(), MtxPush | MtxLoad);
    }
    EXPECT_EQ(rsp().modelViewStackSize, 32);

    // A push on the full stack works on the top instead of growing.
    Matrix64 scale = identity64();
    scale[0][0] = 2.0;
    test::writeFixedMatrix(rdram(), 0x2040, scale);
    // Segment 3 starts at 0x2000, so this resolves to 0x2044 and is rounded down to a multiple of
    // 8, 0x2040, where the matrix lies. The segmented address is kept exactly as given.
    rsp().loadMatrix(0x03000044, MtxPush | MtxLoad);
    EXPECT_EQ(rsp().modelViewStackSize, 32);
    test::expectNear(rsp().modelView(), scale, 0.0);
    EXPECT_EQ(rsp().modelViewSegmentedAddress[31], 0x03000044u);
    EXPECT_EQ(rsp().modelViewPhysicalAddress[31], 0x2040u);
    // The entry below the top must keep the identity; a push that overwrote its neighbour would
    // show here.
    test::expectNear(rsp().modelViewStack[30], first, 0.0);

    // Pops stop at one entry, and popping nothing marks nothing.
    rsp().modelViewProjChanged = 0;
    rsp().popMatrix(0);
    EXPECT_EQ(rsp().modelViewProjChanged, 0);
    // A count far above the depth must stop at one entry and not wrap the stack size.
    rsp().popMatrix(0xFFFFFFFF);
    EXPECT_EQ(rsp().modelViewStackSize, 1);
    rsp().modelViewProjChanged = 0;
    rsp().popMatrix(1);
    EXPECT_EQ(rsp().modelViewProjChanged, 0);
}

TEST_F(RSPMatricesTest, ProjectionLoadsKeepPerspectiveWholeAndSplitCombinedMatrices) {
    // A plain perspective projection: stored whole with an identity view.
    const Matrix64 projection = load(0x3000, perspective64(1.5, 10.0, 1000.0), MtxProjection | MtxLoad);
    test::expectNear(rsp().projStack[0], projection, 0.0);
    EXPECT_EQ(rsp().viewStack[0], float4x4::identity());
    test::expectNear(rsp().viewProj(), projection, 0.0);
    EXPECT_EQ(rsp().projectionChanged, 1);
    EXPECT_EQ(rsp().modelViewProjChanged, 1);
    EXPECT_EQ(rsp().projPhysicalAddress[0], 0x3000u);
    EXPECT_EQ(rsp().projectionType(), Vexo::ProjectionType::Perspective);

    // A camera with the perspective folded in ([3][3] = 0.5) is split into a view and
    // a projection that multiply back to it.
    // (The split reads the depth terms from row 0, so the camera is turned about y.)
    const float turn = 0.6f;
    float4x4 rotation = float4x4::identity();
    // Rows 0 and 2 get the sines and cosines, so the view direction has a part in row 0 for the
    // split to read.
    rotation[0] = {std::cos(turn), 0.0f, std::sin(turn), 0.0f};
    rotation[2] = {-std::sin(turn), 0.0f, std::cos(turn), 0.0f};
    const Matrix64 view = test::toMatrix64(rotation * Vexo::matrixTranslation({2.0f, -1.0f, -0.5f}));
    const Matrix64 combined = load(0x3040, test::multiply(view, perspective64(1.5, 10.0, 1000.0)),
                                   MtxProjection | MtxLoad);
    // Row 3 of the view ends in z = -0.5 and w = 1; the perspective's last column is -1 on z and 0
    // on w, so [3][3] is -0.5 * -1 = 0.5. The value is exact in fixed point.
    ASSERT_EQ(combined[3][3], 0.5);
    EXPECT_NE(rsp().viewStack[0], float4x4::identity());
    test::expectNear(rsp().viewStack[0] * rsp().projStack[0], combined, 1e-3);
    EXPECT_EQ(rsp().projStack[0][2][3], -1.0f);
    // The type test wants [3][3] to be 0. At 0.5 the folded camera is reported as orthographic,
    // even though its projection part carries the perspective term.
    EXPECT_EQ(rsp().projectionType(), Vexo::ProjectionType::Orthographic);

    // An orthographic projection ([3][3] = 1) is stored whole as well.
    rsp().invViewProjValid = 1;
    Matrix64 ortho = identity64();
    ortho[0][0] = 0.01;
    load(0x3080, ortho, MtxProjection | MtxLoad);
    EXPECT_EQ(rsp().viewStack[0], float4x4::identity());
    // Compares two stored values and not 0.01, which fixed point cannot hold exactly.
    EXPECT_EQ(rsp().projStack[0][0][0], rsp().viewProj()[0][0]);
    // Each projection load must drop the cached inverse, or it would belong to the previous
    // matrix.
    EXPECT_EQ(rsp().invViewProjValid, 0);
    EXPECT_EQ(rsp().projectionType(), Vexo::ProjectionType::Orthographic);
}

TEST_F(RSPMatricesTest, ProjectionMultipliesGoToTheViewOrTheProjectionPart) {
    const Matrix64 projection = load(0x3000, perspective64(1.0, 1.0, 100.0), MtxProjection | MtxLoad);

    // A pure translation moves the camera: the view part changes.
    const Matrix64 translation = load(0x3040, test::toMatrix64(Vexo::matrixTranslation({0.0f, 0.0f, -5.0f})),
                                      MtxProjection | MtxMultiply);
    test::expectNear(rsp().viewStack[0], translation, 0.0);
    test::expectNear(rsp().projStack[0], projection, 0.0);
    // The combined view-projection must follow the view part, in the order view * projection.
    test::expectNear(rsp().viewProj(), test::multiply(translation, projection), 1e-4);

    // The identity is no camera move: it goes to the projection part.
    load(0x3080, identity64(), MtxProjection | MtxMultiply);
    test::expectNear(rsp().viewStack[0], translation, 0.0);
    test::expectNear(rsp().projStack[0], projection, 0.0);

    // A non-affine matrix multiplies the projection part.
    Matrix64 flip = identity64();
    // An affine matrix has 0, 0, 0, 1 as its last column. The 0.5 breaks that, so the matrix
    // cannot be a camera move.
    flip[2][3] = 0.5;
    load(0x30C0, flip, MtxProjection | MtxMultiply);
    test::expectNear(rsp().projStack[0], test::multiply(flip, projection), 1e-6);
    test::expectNear(rsp().viewStack[0], translation, 0.0);
}

TEST_F(RSPMatricesTest, ProjectionStackPushAndPop) {
    const Matrix64 p = load(0x3000, perspective64(1.0, 1.0, 100.0), MtxProjection | MtxLoad);
    rsp().projectionChanged = 0;
    rsp().modelViewProjChanged = 0;
    rsp().pushProjection();
    EXPECT_EQ(rsp().projectionStackSize, 2);
    // A push copies the top, so the current projection stays the same and nothing is marked.
    EXPECT_EQ(rsp().projectionChanged, 0);
    test::expectNear(rsp().viewProjStack[1], p, 0.0);
    EXPECT_EQ(rsp().projPhysicalAddress[1], 0x3000u);

    load(0x3040, identity64(), MtxProjection | MtxLoad);
    // Set by hand, so that the pop has a cached inverse to drop.
    rsp().invViewProjValid = 1;
    rsp().popProjection();
    test::expectNear(rsp().viewProj(), p, 0.0);
    EXPECT_EQ(rsp().projectionChanged, 1);
    EXPECT_EQ(rsp().modelViewProjChanged, 1);
    EXPECT_EQ(rsp().invViewProjValid, 0);

    // With one entry left the next pop does nothing, and so must not raise the flag either.
    rsp().projectionChanged = 0;
    rsp().popProjection();
    EXPECT_EQ(rsp().projectionStackSize, 1);
    EXPECT_EQ(rsp().projectionChanged, 0);
    for (int i = 0; i < 20; ++i) {
        rsp().pushProjection();
    }
    // This stack stops at 16 entries, half the modelview stack's limit.
    EXPECT_EQ(rsp().projectionStackSize, 16);
}

TEST_F(RSPMatricesTest, MatrixWordWritesReachTheirThreeWindows) {
    load(0x1000, identity64(), MtxLoad);
    load(0x1040, identity64(), MtxProjection | MtxLoad);
    // Builds the combined matrix from two identities, so the word writes start from known
    // elements.
    rsp().computeModelViewProj();
    rsp().projectionChanged = 0;
    rsp().invViewProjValid = 1;

    // Offsets 0x00 to 0x3F: the combined matrix, integer halves then fraction halves.
    rsp().insertMatrixWord(0x0000, 0x00010002);
    // One word covers two neighbouring elements: the high half goes to column 0 and the low half
    // to column 1.
    EXPECT_EQ(rsp().modelViewProj[0][0], 1.0f);
    EXPECT_EQ(rsp().modelViewProj[0][1], 2.0f);
    EXPECT_EQ(rsp().modelViewProjInserted, 1);
    rsp().insertMatrixWord(0x0020, 0x80004000);
    // Offsets from 0x20 replace only the fraction: 0x8000 / 65536 = 0.5 and 0x4000 / 65536 = 0.25
    // join the integers 1 and 2 already there.
    EXPECT_EQ(rsp().modelViewProj[0][0], 1.5f);
    EXPECT_EQ(rsp().modelViewProj[0][1], 2.25f);
    rsp().insertMatrixWord(0x0018, 0xFFFF0003); // row 3, columns 0 and 1
    // Offset 0x18 is halfword 12, hence row 3, column 0. The integer half is signed, so 0xFFFF
    // reads as -1.
    EXPECT_EQ(rsp().modelViewProj[3][0], -1.0f);
    EXPECT_EQ(rsp().modelViewProj[3][1], 3.0f);
    EXPECT_EQ(rsp().projectionChanged, 0);

    // Offsets 0xFFC0 to 0xFFFF: the view-projection top.
    rsp().insertMatrixWord(0xFFC4, 0x00050006);
    // 0xFFC4 is 4 bytes into its window, so the word starts at halfword 2 of row 0.
    EXPECT_EQ(rsp().viewProj()[0][2], 5.0f);
    EXPECT_EQ(rsp().viewProj()[0][3], 6.0f);
    EXPECT_EQ(rsp().projectionChanged, 1);
    EXPECT_EQ(rsp().invViewProjValid, 0);

    // Offsets 0xFF80 to 0xFFBF: the modelview top, with no flag.
    rsp().modelViewProjChanged = 0;
    rsp().projectionChanged = 0;
    rsp().insertMatrixWord(0xFF88, 0x00070008);
    // 0xFF88 is 8 bytes into the window, which is halfword 4: row 1, column 0.
    EXPECT_EQ(rsp().modelView()[1][0], 7.0f);
    EXPECT_EQ(rsp().modelView()[1][1], 8.0f);
    EXPECT_EQ(rsp().modelViewProjChanged, 0);
    EXPECT_EQ(rsp().projectionChanged, 0);

    // Anything else is ignored.
    const float4x4 modelView = rsp().modelView();
    const float4x4 viewProj = rsp().viewProj();
    const float4x4 combined = rsp().modelViewProj;
    // 0x0040 is the first offset past the combined matrix and 0xFF7C the last word before the
    // modelview window, so both edges are tried.
    for (uint16_t offset : {0x0040, 0x1000, 0xFF7C}) {
        rsp().insertMatrixWord(offset, 0x12345678);
    }
    EXPECT_EQ(rsp().modelView(), modelView);
    EXPECT_EQ(rsp().viewProj(), viewProj);
    EXPECT_EQ(rsp().modelViewProj, combined);

    // A word starting on a row's last column runs on into the next row, and never past
    // the matrix.
    rsp().insertMatrixWord(0x0006, 0x00090004);
    EXPECT_EQ(rsp().modelViewProj[0][3], 9.0f);
    EXPECT_EQ(rsp().modelViewProj[1][0], 4.0f);
    rsp().insertMatrixWord(0x001E, 0x000A000B);
    // Offset 0x1E is the last integer half, element 15. Its low half has no element left and is
    // dropped; [3][0] keeps its -1, so the write does not wrap to the start of the row either.
    EXPECT_EQ(rsp().modelViewProj[3][3], 10.0f);
    EXPECT_EQ(rsp().modelViewProj[3][0], -1.0f);
}

TEST_F(RSPMatricesTest, ForcedAndComputedCombinedMatrices) {
    std::mt19937 random(3);
    const Matrix64 modelView = load(0x1000, randomMatrix(random), MtxLoad);
    const Matrix64 projection = load(0x1040, randomMatrix(random), MtxProjection | MtxLoad);
    // Set by hand to show that a computed matrix replaces an inserted one and clears this flag.
    rsp().modelViewProjInserted = 1;
    rsp().computeModelViewProj();
    test::expectNear(rsp().modelViewProj, test::multiply(modelView, projection), 1e-4);
    EXPECT_EQ(rsp().modelViewProjChanged, 0);
    EXPECT_EQ(rsp().modelViewProjInserted, 0);

    const Matrix64 forced = test::writeFixedMatrix(rdram(), 0x1080, randomMatrix(random));
    rsp().modelViewProjChanged = 1;
    rsp().forceMatrix(0x1080);
    test::expectNear(rsp().modelViewProj, forced, 0.0);
    // Forcing clears the pending change and marks the matrix as inserted, the opposite of what
    // computing leaves in the second flag.
    EXPECT_EQ(rsp().modelViewProjChanged, 0);
    EXPECT_EQ(rsp().modelViewProjInserted, 1);

    rsp().setModelViewProjChanged(true);
    EXPECT_EQ(rsp().modelViewProjChanged, 1);
    rsp().setModelViewProjChanged(false);
    EXPECT_EQ(rsp().modelViewProjChanged, 0);
}

TEST_F(RSPMatricesTest, FloatMatricesAreLoadedAsHostWords) {
    float4x4 m = Vexo::matrixScale({1.5f, -2.0f, 0.25f}) * Vexo::matrixTranslation({100.0f, 0.5f, -3.0f});
    test::writeFloatMatrix(rdram(), 0x4000, m);
    rsp().loadMatrixFloat(0x4000, MtxPush | MtxLoad);
    EXPECT_EQ(rsp().modelViewStackSize, 2);
    // Exact equality holds because the floats are copied as they are, with no rounding to fixed
    // point.
    EXPECT_EQ(rsp().modelView(), m);
}

TEST_F(RSPMatricesTest, MatrixAddressesPastTheImageReadZeros) {
    // Segment and extended addresses that leave the 8 MiB: the emulated RAM beyond it
    // is closed, so any stray read would fault here.
    load(0x1000, identity64(), MtxLoad);
    rsp().setSegment(2, 0x007FFFE0); // half the matrix inside, half outside
    test::writeFixedMatrix(rdram(), 0x1040, identity64());
    // A fixed matrix stores its integer halves in the first 32 bytes, which just reach the end at
    // 0x800000. The fractions fall outside and read as 0, which is what an identity has, so the
    // result is exact.
    std::memcpy(rdram() + 0x7FFFE0, rdram() + 0x1040, 32); // integer halves of the identity
    rsp().loadMatrix(0x02000000, MtxLoad);
    EXPECT_EQ(rsp().modelView(), float4x4::identity());

    rsp().loadMatrix(0x00FFFFF8, MtxLoad);
    // The load still happens, with zeros: the top does not keep its earlier matrix.
    EXPECT_EQ(rsp().modelView(), float4x4{});
    rsp().forceMatrix(0x00FFFFC0);
    EXPECT_EQ(rsp().modelViewProj, float4x4{});
    rsp().loadMatrixFloat(0x00FFFFC0, MtxProjection | MtxLoad);
    EXPECT_EQ(rsp().viewProj(), float4x4{});

    state.setExtendedRDRAM(true);
    load(0x1000, identity64(), MtxLoad);
    // Multiplying the identity by the zeros read from outside clears the top, which shows that the
    // multiply path handles such addresses as well.
    rsp().loadMatrix(0xFFFFFFF8, MtxMultiply);
    EXPECT_EQ(rsp().modelView(), float4x4{});
    // With extended addressing only the top bit is removed, so 0xFFFFFFF8 becomes 0x7FFFFFF8.
    EXPECT_EQ(rsp().modelViewPhysicalAddress[0], 0x7FFFFFF8u);
}

TEST_F(RSPMatricesTest, ViewportsAreAlignedToTheColourImage) {
    // The image width of 320 scales the viewport origin, so it has to be set first.
    state.rdp->setColorImage(0, 2, 320, 0x100000);
    test::writeViewport(rdram(), 0x5000, {640, -480, 511}, {640, 480, 512});

    struct Case {
        uint16_t origin;
        float x;
    };
    // x and y in quarter pixels; the origin moves x by origin / 256 of the width.
    const Case cases[] = {{0x0800, 160.0f}, {0x0FFF, 160.0f}, {0x0400, 480.0f}, {0x0200, 320.0f}, {0x0000, 160.0f}};
    // Origin 0x0400 adds 320 * 1024 / 256 = 1280 quarter pixels, or 320 pixels, to 160. Origins
    // from 0x0800 up add nothing.
    for (const Case& c : cases) {
        rsp().viewportChanged = 0;
        rsp().setViewportAligned(0x5000, c.origin, 0, 0);
        // Positions are divided by 4 and depth by 1024: 640 becomes 160, 480 becomes 120 and 512
        // becomes 0.5.
        EXPECT_EQ(rsp().viewport().translate, (Vexo::float3{c.x, 120.0f, 0.5f})) << c.origin;
        EXPECT_EQ(rsp().viewport().scale, (Vexo::float3{160.0f, -120.0f, 511.0f / 1024.0f}));
        EXPECT_EQ(rsp().viewportOrigins[0], c.origin);
        EXPECT_EQ(rsp().viewportChanged, 1);
    }

    // The plain command takes the stored alignment.
    rsp().setViewportAlign(0x0200, 8, -4);
    rsp().setViewport(0x5000);
    // The offsets are quarter pixels too: 160 + 160 from the origin + 8 / 4 gives 322, and 120 - 4
    // / 4 gives 119.
    EXPECT_EQ(rsp().viewport().translate, (Vexo::float3{322.0f, 119.0f, 0.5f}));
    EXPECT_EQ(rsp().viewportOrigins[0], 0x0200);

    // A record past the image reads as zeros.
    rsp().setViewportAligned(0x00FFFFF8, 0x0800, 0, 0);
    EXPECT_EQ(rsp().viewport().scale, Vexo::float3{});
}

TEST_F(RSPMatricesTest, ViewportStackAndClipRatios) {
    test::writeViewport(rdram(), 0x5000, {640, 480, 511}, {640, 480, 512});
    rsp().setViewportAligned(0x5000, 0x0100, 0, 0);
    rsp().pushViewport();
    EXPECT_EQ(rsp().viewportStackSize, 2);
    EXPECT_EQ(rsp().viewportOrigins[1], 0x0100);
    // Overwrites the pushed entry with a zero viewport, so the 160 seen after the pop can only
    // come from the entry below.
    rsp().setViewportAligned(0x5010, 0x0800, 0, 0); // zeros
    rsp().viewportChanged = 0;
    rsp().popViewport();
    EXPECT_EQ(rsp().viewport().scale.x, 160.0f);
    EXPECT_EQ(rsp().viewportChanged, 1);
    rsp().viewportChanged = 0;
    rsp().popViewport();
    EXPECT_EQ(rsp().viewportChanged, 0);
    for (int i = 0; i < 20; ++i) {
        rsp().pushViewport();
    }
    EXPECT_EQ(rsp().viewportStackSize, 16);

    EXPECT_EQ(rsp().clipRatio, (std::array<int16_t, 4>{1, 1, -1, -1}));
    rsp().setAllClipRatios(2);
    // The shared setter mirrors the value: the first two ratios get it as given and the last two
    // negated.
    EXPECT_EQ(rsp().clipRatio, (std::array<int16_t, 4>{2, 2, -2, -2}));
    rsp().setClipRatio(3, 7);
    // The single setter stores its value without changing the sign, even in a slot that is
    // normally negative.
    EXPECT_EQ(rsp().clipRatio, (std::array<int16_t, 4>{2, 2, -2, 7}));
    rsp().viewportChanged = 0;
    // Four ratios exist, so index 4 is out of range: nothing is stored and no change is marked.
    rsp().setClipRatio(4, 9);
    EXPECT_EQ(rsp().viewportChanged, 0);
    EXPECT_EQ(rsp().clipRatio, (std::array<int16_t, 4>{2, 2, -2, 7}));
}

TEST_F(RSPMatricesTest, ProjectionsAreRecordedOncePerChange) {
    // Without an open pair the transforms would still be recorded, but no pair would list the
    // projection.
    openFramebufferPair();
    const Matrix64 projection = load(0x3000, perspective64(1.0, 1.0, 100.0), MtxProjection | MtxLoad);
    test::writeViewport(rdram(), 0x5000, {640, 480, 511}, {640, 480, 512});
    rsp().setViewportAligned(0x5000, 0x0300, 0, 0);
    rsp().setAllClipRatios(2);

    // Must come after the loads above: it copies the current top entries into the workload and
    // clears the change flags.
    rsp().addProjection(Vexo::ProjectionType::Perspective);
    Vexo::Workload& w = workload();
    ASSERT_EQ(w.viewTransforms.size(), 1u);
    ASSERT_EQ(w.projTransforms.size(), 1u);
    ASSERT_EQ(w.viewProjTransforms.size(), 1u);
    EXPECT_EQ(w.viewTransforms[0], float4x4::identity());
    test::expectNear(w.projTransforms[0], projection, 0.0);
    test::expectNear(w.viewProjTransforms[0], projection, 0.0);
    ASSERT_EQ(w.viewports.size(), 1u);
    EXPECT_EQ(w.viewports[0].scale.x, 160.0f);
    EXPECT_EQ(w.viewportOrigins, (std::vector<uint16_t>{0x0300}));
    EXPECT_EQ(w.clipRatios, (std::vector<std::array<int16_t, 4>>{{2, 2, -2, -2}}));
    EXPECT_EQ(w.projectionGroupIndices, (std::vector<uint32_t>{0}));
    ASSERT_EQ(w.transformAddressMap.count(0x3000), 1u);
    // Maps the projection's physical address to the index of the transforms recorded from it.
    EXPECT_EQ(w.transformAddressMap.find(0x3000)->second, 0u);
    EXPECT_EQ(rsp().projectionIndex, 0);
    EXPECT_EQ(rsp().projectionChanged, 0);
    EXPECT_EQ(rsp().viewportChanged, 0);
    const Vexo::FramebufferPair& pair = w.fbPairs[0];
    ASSERT_EQ(pair.projections.size(), 1u);
    EXPECT_EQ(pair.projections[0].type, Vexo::ProjectionType::Perspective);

    // Nothing changed: the pair gets the same transforms again, no new records.
    rsp().addProjection(Vexo::ProjectionType::Triangle);
    EXPECT_EQ(w.viewTransforms.size(), 1u);
    ASSERT_EQ(pair.projections.size(), 2u);
    // The second entry shares index 0, so one recorded set serves several projections of a pair.
    EXPECT_EQ(pair.projections[1].transformsIndex, 0u);
    EXPECT_EQ(rsp().projectionIndex, 1);

    // A viewport change records a second set.
    rsp().setViewportAligned(0x5000, 0x0800, 0, 0);
    rsp().addProjection(Vexo::ProjectionType::Perspective);
    // The view is stored again although only the viewport changed. The lists grow together, so a
    // single index finds the matching entry in each.
    EXPECT_EQ(w.viewTransforms.size(), 2u);
    EXPECT_EQ(w.viewports.size(), 2u);
    EXPECT_EQ(w.viewportOrigins[1], 0x0800);
    // The same address now leads to two records, so the map has to hold duplicate keys.
    EXPECT_EQ(w.transformAddressMap.count(0x3000), 2u);
    EXPECT_EQ(rsp().viewProjIndex, 1);
    EXPECT_EQ(pair.projections[2].transformsIndex, 1u);

    // The recording's clear empties the lists.
    w.clearRecording();
    EXPECT_TRUE(w.viewTransforms.empty() && w.viewports.empty() && w.clipRatios.empty() &&
                w.transformAddressMap.empty() && w.projectionGroupIndices.empty());
}

TEST_F(RSPMatricesTest, ProjectionsWithoutAFramebufferPairRecordOnlyTheTransforms) {
    rsp().setAllClipRatios(2);
    rsp().addProjection(Vexo::ProjectionType::Orthographic);
    EXPECT_EQ(workload().viewTransforms.size(), 1u);
    // The projection index counts within a framebuffer pair; with none open it stays at -1.
    EXPECT_EQ(rsp().projectionIndex, -1);
}

TEST_F(RSPMatricesTest, ProjectionTypeNeedsAZeroWAndAScaledY) {
    // [3][3] = 0 but [1][1] = 0 is no perspective.
    Matrix64 flat{};
    flat[2][3] = -1.0;
    load(0x3000, flat, MtxProjection | MtxLoad);
    EXPECT_EQ(rsp().projectionType(), Vexo::ProjectionType::Orthographic);
    // In fixed point 0.001 is about 65.5 / 65536, so it stays above zero once stored, and even so
    // small a scale is enough for perspective.
    flat[1][1] = 0.001;
    load(0x3000, flat, MtxProjection | MtxLoad);
    EXPECT_EQ(rsp().projectionType(), Vexo::ProjectionType::Perspective);
}

} // namespace
} // namespace rsp_matrices_test
