// The shared matrix helpers: products and inverses against double precision, the
// view-projection split, the projection readers, the affine decomposition and its
// interpolation, the fixed-point matrix conversion and the small helpers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <random>

#include "../support/rsp_fixture.h"
#include "renderer/workloads/decomposed_transform.h"
#include "renderer/workloads/fixed_point_matrix.h"
#include "renderer/workloads/matrix_math.h"

namespace matrix_math_test {
namespace {

using Vexo::float4x4;
using test::Matrix64;

// Each element is rounded to float but kept as a double. The later conversion to float4x4 is then
// exact, so the float code and the double reference start from identical numbers and differ only
// by the arithmetic under test.
Matrix64 randomMatrix(std::mt19937& random) {
    std::uniform_real_distribution<double> value(-4.0, 4.0);
    Matrix64 m{};
    for (auto& row : m) {
        for (double& element : row) {
            element = static_cast<float>(value(random));
        }
    }
    return m;
}

// A right-handed perspective projection in row-vector form, depth range -1 to 1.
float4x4 perspective(float fovY, float aspect, float nearPlane, float farPlane) {
    // The cotangent of half the angle: a fovY of 1 gives 1 / tan(0.5), about 1.83.
    const float f = 1.0f / std::tan(fovY / 2.0f);
    float4x4 p;
    p[0][0] = f / aspect;
    p[1][1] = f;
    // With near 1 and far 100 this is -101/99 and p[3][2] is -200/99. A point at z = -1 gets depth
    // (101 - 200) / 99 = -1 with w = 1, and one at z = -100 gets depth 100 with w = 100, which
    // divides to 1.
    p[2][2] = (farPlane + nearPlane) / (nearPlane - farPlane);
    p[2][3] = -1.0f;
    p[3][2] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    return p;
}

// Widens a 3x3 rotation to 4x4, leaving the translation row and the last column as in the
// identity.
float4x4 rotationMatrix(const Vexo::float3x3& r) {
    float4x4 m = float4x4::identity();
    for (size_t i = 0; i < 3; ++i) {
        m[i] = {r[i].x, r[i].y, r[i].z, 0.0f};
    }
    return m;
}

void expectMatrixNear(const float4x4& actual, const float4x4& expected, float tolerance) {
    test::expectNear(actual, test::toMatrix64(expected), tolerance);
}

// The generator has a fixed seed, so a failing round comes back on the next run with the same
// library.
TEST(MatrixMath, ProductsAndInversesMatchDoublePrecision) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        const Matrix64 a = randomMatrix(random);
        const Matrix64 b = randomMatrix(random);
        const float4x4 product = test::toFloat4x4(a) * test::toFloat4x4(b);
        test::expectNear(product, test::multiply(a, b), 1e-4);

        // A well-conditioned matrix: a random one plus a strong diagonal.
        Matrix64 c = a;
        // The diagonal ends up between 16 and 24 while the other three elements of a row add up to
        // at most 12 in magnitude. Such a diagonally dominant matrix is always invertible.
        for (int i = 0; i < 4; ++i) {
            c[i][i] += 20.0;
        }
        const float4x4 inverse = Vexo::matrixInverse(test::toFloat4x4(c));
        // The check multiplies in double, so the tolerance measures the error of the float inverse
        // and not that of the check itself.
        const Matrix64 identity = test::multiply(c, test::toMatrix64(inverse));
        test::expectNear(test::toFloat4x4(identity), test::toMatrix64(float4x4::identity()), 1e-5);
    }

    // Vectors are rows and multiply from the left, so w = 1 picks up the translation stored in row
    // 3: 1 + 10, 2 + 20, 3 + 30.
    const Vexo::float4 v = Vexo::float4{1.0f, 2.0f, 3.0f, 1.0f} * Vexo::matrixTranslation({10.0f, 20.0f, 30.0f});
    EXPECT_EQ(v, (Vexo::float4{11.0f, 22.0f, 33.0f, 1.0f}));
}

// Two equal rows make the determinant zero. The inverse neither reports this nor falls back to the
// identity, so a caller that may pass a singular matrix has to test the result.
TEST(MatrixMath, ASingularMatrixInvertsToNonFiniteValues) {
    float4x4 singular = float4x4::identity();
    singular[2] = singular[1];
    EXPECT_FALSE(std::isfinite(Vexo::matrixInverse(singular)[0][0]));
}

// An affine matrix has the last column 0, 0, 0, 1. A mixed projection is one whose [3][3] lies
// between the 0 of a perspective and the 1 of an affine matrix, as 0.5 does. The almostOne matrix
// is two float steps below 1 and must still count as 1, or rounding alone would reclassify it.
TEST(MatrixMath, ClassifiesAffineIdentityAndMixedMatrices) {
    float4x4 projective = float4x4::identity();
    projective[2][3] = -1.0f;
    float4x4 half = float4x4::identity();
    half[3][3] = 0.5f;
    float4x4 almostOne = float4x4::identity();
    almostOne[3][3] = 1.0f - 1e-7f;

    EXPECT_TRUE(Vexo::isAffine(Vexo::matrixTranslation({1.0f, 2.0f, 3.0f})));
    EXPECT_FALSE(Vexo::isIdentity(Vexo::matrixTranslation({1.0f, 2.0f, 3.0f})));
    EXPECT_TRUE(Vexo::isIdentity(float4x4::identity()));
    EXPECT_FALSE(Vexo::isAffine(projective));
    EXPECT_FALSE(Vexo::isAffine(half));
    EXPECT_TRUE(Vexo::isMixedProjection(half));
    EXPECT_FALSE(Vexo::isMixedProjection(float4x4::identity()));
    EXPECT_FALSE(Vexo::isMixedProjection(perspective(1.0f, 1.0f, 1.0f, 100.0f)));
    EXPECT_FALSE(Vexo::isMixedProjection(almostOne));
}

TEST(MatrixMath, SplitsACombinedViewAndPerspectiveIntoFactorsThatReproduceIt) {
    // A camera turned about y and moved, with a perspective projection.
    const float4x4 view = rotationMatrix(Vexo::matrixRotationY(0.6f)) * Vexo::matrixTranslation({3.0f, -2.0f, -15.0f});
    const float4x4 projection = perspective(1.0f, 4.0f / 3.0f, 10.0f, 1000.0f);
    const float4x4 combined = view * projection;

    float4x4 splitView;
    float4x4 splitProjection;
    Vexo::splitViewProjection(combined, splitView, splitProjection);
    // The product is compared because the factors are not unique: a change to the view can be
    // undone in the projection. The checks after it pin the form of the projection, with -1 in
    // [2][3] and 0 in [3][3].
    expectMatrixNear(splitView * splitProjection, combined, 1e-4f);
    EXPECT_EQ(splitProjection[2][3], -1.0f);
    EXPECT_EQ(splitProjection[3][3], 0.0f);
    EXPECT_NEAR(splitProjection[0][0], projection[0][0], 1e-5f);
    EXPECT_NEAR(splitProjection[1][1], projection[1][1], 1e-5f);
}

// The whole matrix goes into the projection, so the two factors still multiply back to the input.
// The comparisons are exact, as nothing should be computed on this path.
TEST(MatrixMath, AnAffineMatrixSplitsIntoIdentityAndItself) {
    // m(0,2) = m(0,3) = 0 divides 0 by 0.
    const float4x4 affine = Vexo::matrixScale(2.0f) * Vexo::matrixTranslation({1.0f, 2.0f, 3.0f});
    float4x4 view;
    float4x4 projection;
    Vexo::splitViewProjection(affine, view, projection);
    EXPECT_EQ(view, float4x4::identity());
    EXPECT_EQ(projection, affine);
}

// These are the elements of a projection with near 1 and far 100. Solving them back, -200/99
// divided by (-101/99 - 1) is 1, and divided by (-101/99 + 1) is 100. The second divisor is a
// small difference of nearly equal numbers, which magnifies rounding, hence the looser tolerance
// for the far plane.
TEST(MatrixMath, ReadsNearFarAndFieldOfViewFromAPerspectiveProjection) {
    float4x4 m;
    m[1][1] = 1.0f;
    m[2][2] = -101.0f / 99.0f;
    m[2][3] = -1.0f;
    m[3][2] = -200.0f / 99.0f;
    EXPECT_NEAR(Vexo::projectionNearPlane(m), 1.0f, 1e-5f);
    EXPECT_NEAR(Vexo::projectionFarPlane(m), 100.0f, 1e-3f);
    EXPECT_NEAR(Vexo::projectionFieldOfView(m), std::numbers::pi_v<float> / 2.0f, 1e-6f);

    // Degenerate values are held at the readers' minimums.
    float4x4 behind = float4x4::identity();
    behind[3][2] = -5.0f;
    EXPECT_EQ(Vexo::projectionNearPlane(behind), 1e-5f);
    EXPECT_EQ(Vexo::projectionFarPlane(float4x4::identity()), 1e-4f);
    // The identity has the same [1][1] of 1 as the matrix above that reads as a right angle, so
    // this minimum cannot come from [1][1] alone.
    EXPECT_EQ(Vexo::projectionFieldOfView(float4x4::identity()), 0.01f);
}

TEST(MatrixMath, DecomposesAndComposesAffineTransformsIncludingMirrors) {
    const float4x4 rotation = rotationMatrix(Vexo::matrixRotationX(0.3f)) * rotationMatrix(Vexo::matrixRotationZ(-1.1f));
    const float4x4 translation = Vexo::matrixTranslation({5.0f, -7.0f, 2.5f});
    float4x4 shear = float4x4::identity();
    // Adds a quarter of the x axis to the y axis, so row 1 becomes (0.25, 1, 0).
    shear[1][0] = 0.25f;

    struct Case {
        const char* name;
        float4x4 matrix;
        bool flipped;
    };
    const Case cases[] = {
        {"scaled and turned", Vexo::matrixScale({2.0f, 3.0f, 0.5f}) * rotation * translation, false},
        {"sheared", Vexo::matrixScale({1.5f, 1.0f, 2.0f}) * shear * rotation * translation, false},
        {"mirrored", Vexo::matrixScale({-1.0f, 2.0f, 2.0f}) * rotation * translation, true},
        {"with perspective",
         Vexo::matrixScale(2.0f) * rotation * translation * [] {
             // The translation row (5, -7, 2.5, 1) times this last column gives 0.05 - 0.05 + 1,
             // so [3][3] of the full product stays 1 up to rounding.
             float4x4 p = float4x4::identity();
             p[0][3] = 0.01f;
             p[2][3] = -0.02f;
             return p;
         }(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vexo::DecomposedTransform parts = Vexo::decomposeTransform(c.matrix);
        ASSERT_TRUE(parts.valid);
        EXPECT_EQ(parts.flipped, c.flipped);
        // A mirror is stored with all three scales negative, whichever axis was mirrored, and the
        // rotation makes up the difference. For example diag(-1, 2, 2) equals diag(-1, -2, -2)
        // times a half turn about x, diag(1, -1, -1).
        if (c.flipped) {
            EXPECT_LT(parts.scale.x, 0.0f);
            EXPECT_LT(parts.scale.y, 0.0f);
            EXPECT_LT(parts.scale.z, 0.0f);
        }
        // Only the recomposed matrix has to match, since the parts may differ from the factors
        // used to build the case.
        expectMatrixNear(Vexo::composeTransform(parts), c.matrix, 2e-5f);
    }

    const Vexo::DecomposedTransform shearParts = Vexo::decomposeTransform(shear);
    // The z component of the skew holds the share of x in y, and the x component that of y in z,
    // which is zero here.
    EXPECT_NEAR(shearParts.skew.z, 0.25f, 1e-6f);
    EXPECT_EQ(shearParts.skew.x, 0.0f);
}

// The projection has 0 in [3][3], and the flat matrix has a zero determinant although its [3][3]
// is 1. A refused result carries zeros, not identity parts, so valid must be read before the parts
// are used.
TEST(MatrixMath, RefusesToDecomposeProjectionsAndSingularMatrices) {
    const Vexo::DecomposedTransform projection = Vexo::decomposeTransform(perspective(1.0f, 1.0f, 1.0f, 100.0f));
    EXPECT_FALSE(projection.valid);
    EXPECT_EQ(projection.scale, Vexo::float4{});
    EXPECT_EQ(projection.rotation, Vexo::float4{});

    float4x4 flat = float4x4::identity();
    flat[2][2] = 0.0f;
    EXPECT_FALSE(Vexo::decomposeTransform(flat).valid);
}

TEST(MatrixMath, InterpolatesDecomposedTransformsPartByPart) {
    Vexo::DecomposedTransform a = Vexo::decomposeTransform(Vexo::matrixTranslation({0.0f, 0.0f, 0.0f}));
    Vexo::DecomposedTransform b =
        Vexo::decomposeTransform(Vexo::matrixScale(3.0f) * rotationMatrix(Vexo::matrixRotationY(1.0f)) *
                                 Vexo::matrixTranslation({10.0f, 0.0f, 0.0f}));

    Vexo::DecomposedLerpFlags onlyTranslation;
    onlyTranslation.lerpTranslation = true;
    // Parts whose flag is off are taken from the second transform, not the first: only the
    // translation is halved, from 0 and 10 to 5, while scale and rotation are those of b.
    const Vexo::DecomposedTransform half = Vexo::interpolateDecomposed(a, b, 0.5f, onlyTranslation);
    EXPECT_EQ(half.translation.x, 5.0f);
    EXPECT_EQ(half.scale, b.scale);
    EXPECT_EQ(half.rotation, b.rotation);
    EXPECT_TRUE(half.valid);
    EXPECT_FALSE(half.flipped);

    Vexo::DecomposedLerpFlags rotationFlags;
    rotationFlags.lerpRotation = true;
    rotationFlags.slerp = true;
    // Halfway between no turn and a turn of 1 about y: the blend weights the chord by
    // sin(t theta) / sin(theta), which lands close to a turn of 0.5, as a unit quaternion.
    const Vexo::float4 middle = Vexo::interpolateDecomposed(a, b, 0.5f, rotationFlags).rotation;
    EXPECT_NEAR(middle.x * middle.x + middle.y * middle.y + middle.z * middle.z + middle.w * middle.w, 1.0f, 1e-6f);
    EXPECT_EQ(middle.x, 0.0f);
    // The w of a unit quaternion is the cosine of half the angle, so twice its arc cosine is the
    // turn.
    EXPECT_NEAR(2.0f * std::acos(middle.w), 0.5f, 0.02f);
    const Vexo::float4 end = Vexo::interpolateDecomposed(a, b, 1.0f, rotationFlags).rotation;
    EXPECT_NEAR(end.y, b.rotation.y, 1e-6f);
    EXPECT_NEAR(end.w, b.rotation.w, 1e-6f);

    // q and -q are the same rotation: slerp between them stays on q.
    Vexo::DecomposedTransform negated = b;
    negated.rotation = Vexo::float4{-b.rotation.x, -b.rotation.y, -b.rotation.z, -b.rotation.w};
    // The result keeps the sign of the first rotation even at t = 1, where the second argument is
    // -q. The middle value matters too: a plain blend at 0.3 would shrink towards zero, as q and
    // -q cancel.
    for (float t : {0.0f, 0.3f, 1.0f}) {
        const Vexo::float4 q = Vexo::interpolateDecomposed(b, negated, t, rotationFlags).rotation;
        EXPECT_NEAR(q.x, b.rotation.x, 1e-6f);
        EXPECT_NEAR(q.y, b.rotation.y, 1e-6f);
        EXPECT_NEAR(q.z, b.rotation.z, 1e-6f);
        EXPECT_NEAR(q.w, b.rotation.w, 1e-6f);
    }
}

TEST(MatrixMath, InterpolatesMatrixPartsAndRows) {
    // A default float4x4 is all zeros, which the expected values rely on: halfway to the 2s of b
    // is 1, and an element left alone shows the 2 of b.
    float4x4 a;
    float4x4 b;
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            b[r][c] = 2.0f;
        }
    }
    // The second flag covers the upper 3x3 block. The first and third together cover the
    // translation row and the last column.
    const float4x4 linear = Vexo::lerpMatrixParts(a, b, false, true, false, 0.5f);
    EXPECT_EQ(linear[0][0], 1.0f);
    EXPECT_EQ(linear[2][2], 1.0f);
    EXPECT_EQ(linear[3][0], 2.0f);
    EXPECT_EQ(linear[0][3], 2.0f);
    const float4x4 translationAndProjective = Vexo::lerpMatrixParts(a, b, true, false, true, 0.5f);
    EXPECT_EQ(translationAndProjective[3][0], 1.0f);
    EXPECT_EQ(translationAndProjective[3][3], 1.0f);
    EXPECT_EQ(translationAndProjective[1][3], 1.0f);
    EXPECT_EQ(translationAndProjective[1][1], 2.0f);

    // Only the upper 3x3 block is blended, 0.25 x 2 = 0.5, while the last column and row 3 come
    // from b. In contrast lerpMatrix blends all sixteen elements.
    const float4x4 rows = Vexo::lerpMatrixRows(a, b, 0.25f);
    EXPECT_EQ(rows[1][2], 0.5f);
    EXPECT_EQ(rows[1][3], 2.0f);
    EXPECT_EQ(rows[3][1], 2.0f);
    EXPECT_EQ(Vexo::lerpMatrix(a, b, 0.25f)[3][3], 0.5f);
    // The sum of absolute differences: 16 elements x 2.
    EXPECT_EQ(Vexo::matrixDifference(a, b), 32.0f);
}

TEST(MatrixMath, SmallHelpers) {
    // From state 0 the step leaves just the added constant 1013904223. The result is its low 24
    // bits over 2^24, about 0.433. A float holds 24 bits exactly, so the value cannot round up to
    // 1.
    uint32_t state = 0;
    EXPECT_EQ(Vexo::nextRandom(state), static_cast<float>(1013904223u & 0xFFFFFFu) / 16777216.0f);
    EXPECT_EQ(state, 1013904223u);

    // The result holds the weights of the second and third corners: x = 1 of 4 and y = 2 of 4. The
    // z of 9 has no effect, as the triangle lies in the xy plane.
    const Vexo::float2 uv =
        Vexo::barycentric({1.0f, 2.0f, 9.0f}, {0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, {0.0f, 4.0f, 0.0f});
    EXPECT_EQ(uv.x, 0.25f);
    EXPECT_EQ(uv.y, 0.5f);

    // In float arithmetic the first sum rounds back to exactly 1, while the second is two steps
    // away.
    EXPECT_TRUE(Vexo::nearlyEqual(1.0f, 1.0f + FLT_EPSILON / 2.0f));
    EXPECT_FALSE(Vexo::nearlyEqual(1.0f, 1.0f + 2.0f * FLT_EPSILON));
    // The first vector times 2 plus the second times 1, with w forced to 0: 2 x 1 + 10 = 12.
    EXPECT_EQ(Vexo::combine({1, 2, 3, 4}, {10, 20, 30, 40}, 2.0f, 1.0f), (Vexo::float4{12, 24, 36, 0}));
    // The length of (3, 0, 4) is 5, so the factor is 2. The w of 9 neither counts towards the
    // length nor survives.
    EXPECT_EQ(Vexo::scaleToLength({3, 0, 4, 9}, 10.0f), (Vexo::float4{6, 0, 8, 0}));
    EXPECT_EQ(Vexo::square(-3.0f), 9.0f);
    EXPECT_EQ(Vexo::trace3x3(Vexo::upper3x3(Vexo::matrixScale({1, 2, 3}))), 6.0f);
    const Vexo::float3x3 normalized = Vexo::normalizeRows(Vexo::upper3x3(Vexo::matrixScale({2, 5, 0.5f})));
    EXPECT_EQ(normalized, Vexo::upper3x3(float4x4::identity()));

    float4x4 nan = float4x4::identity();
    EXPECT_FALSE(Vexo::matrixHasNaN(nan));
    nan[3][1] = std::nanf("");
    EXPECT_TRUE(Vexo::matrixHasNaN(nan));
}

TEST(FixedPointMatrix, ConvertsTheConsoleLayoutAndEditsHalves) {
    test::ConsoleRam ram;
    Matrix64 values{};
    values[0] = {1.0, -1.5, 0.25, 0.0};
    // The values include both ends of the signed 16.16 range and, in the last row, -1/65536, its
    // smallest step. All of them are exact in float, which allows a tolerance of 0 below.
    values[1] = {0.0, 1.0, 0.0, -32768.0};
    values[2] = {0.0, 0.0, 1.0, 32767.5};
    values[3] = {100.5, -0.0000152587890625, 3.0, 1.0};
    test::writeFixedMatrix(ram.rdram(), 0x1000, values);

    float4x4 m;
    Vexo::fixedMatrixToFloat(ram.rdram() + 0x1000, m);
    test::expectNear(m, values, 0.0);

    // -1.5 is integer 0xFFFE, fraction 0x8000.
    EXPECT_EQ(Vexo::setMatrixFractionPart(m, 0, 1, 0x0000), -2.0f);
    // The edits build on each other: the fraction was cleared just before, so a new integer half
    // of 1 gives exactly 1.
    EXPECT_EQ(Vexo::setMatrixIntegerPart(m, 0, 1, 0x0001), 1.0f);
    // The fraction 0x4000 of 0.25 survives the new integer half, and 0xC000 then replaces it with
    // 0.75.
    EXPECT_EQ(Vexo::setMatrixIntegerPart(m, 0, 2, 3), 3.25f);
    EXPECT_EQ(Vexo::setMatrixFractionPart(m, 0, 2, 0xC000), 3.75f);
    EXPECT_EQ(m[0][2], 3.75f);

    // An element beyond the fixed-point range (a float matrix) saturates.
    m[1][1] = 1e12f;
    // The value is held at the top of the range, integer half 0x7FFF, before its fraction is
    // replaced by 0. Converting 1e12 to a 32-bit integer directly would be undefined.
    EXPECT_EQ(Vexo::setMatrixFractionPart(m, 1, 1, 0), 32767.0f);
    m[1][1] = std::nanf("");
    // NaN counts as zero, so only the new integer half remains.
    EXPECT_EQ(Vexo::setMatrixIntegerPart(m, 1, 1, 2), 2.0f);
}

} // namespace
} // namespace matrix_math_test
