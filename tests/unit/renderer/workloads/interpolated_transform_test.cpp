// Transform interpolation: the per-component checks in their three modes, the
// fallback to element interpolation, and the alignment of a mirrored previous frame.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "renderer/workloads/interpolated_transform.h"
#include "renderer/workloads/matrix_math.h"

namespace interpolated_transform_test {
namespace {

using Vexo::float4x4;
using Vexo::InterpolatedTransform;

float4x4 translation(float x, float y, float z) {
    return Vexo::matrixTranslation({x, y, z});
}

float4x4 rotationZ(float angle) {
    float4x4 m = float4x4::identity();
    m[0][0] = std::cos(angle);
    m[0][1] = std::sin(angle);
    m[1][0] = -std::sin(angle);
    m[1][1] = std::cos(angle);
    return m;
}

void expectNear(const float4x4& actual, const float4x4& expected, float tolerance = 1e-5f) {
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << r << "," << c;
        }
    }
}

TEST(InterpolatedTransform, AutomaticTranslationFollowsSteadyMotionOnly) {
    struct Case {
        float previousStep; // motion of the frame before, along x
        float stepX, stepY; // this frame's motion
        bool interpolated;
    };
    const Case cases[] = {
        {0.0f, 4e-6f, 0.0f, true},   // after a still frame only a tiny motion passes
        {0.0f, 1e-5f, 0.0f, false},
        {0.0f, 3.0f, 0.0f, false},
        {3.0f, 3.0f, 0.0f, true},    // same direction, same length: ratio 3
        {3.0f, 0.0f, 3.0f, false},   // turned away
        {3.0f, -3.0f, 0.0f, false},  // reversed
        {0.5f, 4.0f, 0.0f, true},    // ratio 4, below 5
        {0.5f, 6.0f, 0.0f, false},   // ratio 6, and 12 relative to the previous length
    };
    for (const Case& c : cases) {
        InterpolatedTransform transform;
        transform.checkTranslation(translation(0, 0, 0), translation(c.previousStep, 0, 0), 2);
        const Vexo::float4 delta = transform.checkTranslation(translation(c.previousStep, 0, 0),
                                                              translation(c.previousStep + c.stepX, c.stepY, 0), 2);
        EXPECT_EQ(transform.lerpTranslation, c.interpolated) << c.previousStep << " " << c.stepX << " " << c.stepY;
        EXPECT_FLOAT_EQ(delta.x, c.stepX);
        EXPECT_FLOAT_EQ(transform.translationDelta.y, c.stepY);
    }
}

TEST(InterpolatedTransform, FixedModesSetTheFlagsAndForgetTheMotion) {
    InterpolatedTransform transform;
    transform.translationDelta = {1, 2, 3, 0};
    transform.checkTranslation(translation(0, 0, 0), translation(100, 0, 0), 1);
    EXPECT_TRUE(transform.lerpTranslation);
    EXPECT_EQ(transform.translationDelta, Vexo::float4{});
    transform.checkTranslation(translation(0, 0, 0), translation(1e-7f, 0, 0), 0);
    EXPECT_FALSE(transform.lerpTranslation);

    transform.checkRotation(float4x4::identity(), rotationZ(1.0f), 1, 2, 2);
    EXPECT_TRUE(transform.lerpRotation);
    EXPECT_FALSE(transform.lerpScale); // automatic scale needs an automatic rotation
    EXPECT_FALSE(transform.lerpSkew);
    EXPECT_EQ(transform.rotationAngle, 0.0f);
    transform.checkRotation(float4x4::identity(), rotationZ(1.0f), 3, 1, 0);
    EXPECT_FALSE(transform.lerpRotation);
    EXPECT_TRUE(transform.lerpScale);

    transform.checkRotation(Vexo::matrixScale(2.0f), rotationZ(0.5f), 2, 2, 2);
    EXPECT_TRUE(transform.lerpRotation);
    EXPECT_TRUE(transform.lerpScale);
    EXPECT_TRUE(transform.lerpSkew);
    EXPECT_NEAR(transform.rotationAngle, 0.5f, 1e-5f); // the scale does not count
    transform.checkRotation(rotationZ(0.3f), rotationZ(0.3f), 2, 0, 0);
    EXPECT_FALSE(std::isnan(transform.rotationAngle)); // an unchanged rotation rounds to no angle
    EXPECT_NEAR(transform.rotationAngle, 0.0f, 1e-3f);

    transform.checkPerspective(float4x4::identity(), float4x4::identity(), 1);
    EXPECT_TRUE(transform.lerpPerspective);
    transform.checkPerspective(float4x4::identity(), float4x4::identity(), 2);
    EXPECT_FALSE(transform.lerpPerspective);
}

InterpolatedTransform allParts() {
    InterpolatedTransform transform;
    transform.lerpTranslation = transform.lerpRotation = transform.lerpScale = true;
    transform.lerpSkew = transform.lerpPerspective = true;
    return transform;
}

TEST(InterpolatedTransform, DecomposedEndsAreThePushedMatricesAndRotationsTurn) {
    const float4x4 previous = Vexo::matrixScale(2.0f) * translation(1, 2, 3);
    const float4x4 current = rotationZ(std::numbers::pi_v<float> / 2) * translation(5, 2, 3);
    InterpolatedTransform transform = allParts();
    transform.push(previous, true);
    transform.push(current, true);
    float4x4 out;
    expectNear(transform.interpolate(out, 0.0f, previous, current, true), previous);
    expectNear(transform.interpolate(out, 1.0f, previous, current, true), current);
    // Halfway the x axis has turned part of the way with a scale of 1.5; interpolating
    // the elements would have shortened it to 1.12.
    transform.interpolate(out, 0.5f, previous, current, true);
    EXPECT_NEAR(std::hypot(out[0][0], out[0][1]), 1.5f, 1e-5f);
    EXPECT_GT(out[0][0], 0.5f);
    EXPECT_GT(out[0][1], 0.5f);
    EXPECT_NEAR(out[3][0], 3.0f, 1e-5f);
}

TEST(InterpolatedTransform, WithoutTwoDecompositionsTheElementsAreInterpolated) {
    const float4x4 previous = rotationZ(0.0f);
    const float4x4 current = rotationZ(std::numbers::pi_v<float> / 2);
    float4x4 projective = float4x4::identity();
    projective[3][3] = 0.0f; // cannot be decomposed
    projective[2][3] = -1.0f;

    struct Case {
        bool pushFirst;
        float4x4 first;
        bool secondDecomposed;
    };
    const Case cases[] = {
        {false, previous, true},  // pushed once: the other slot is empty
        {true, projective, true}, // one matrix cannot be decomposed
        {true, previous, false},  // the second push without decomposition
    };
    for (const Case& c : cases) {
        InterpolatedTransform transform = allParts();
        if (c.pushFirst) {
            transform.push(c.first, true);
        }
        transform.push(current, c.secondDecomposed);
        float4x4 out;
        transform.interpolate(out, 0.5f, previous, current, true);
        expectNear(out, Vexo::lerpMatrixParts(previous, current, true, true, true, 0.5f));
    }
}

TEST(InterpolatedTransform, AMirroredPreviousFrameTakesTheClosestHalfTurn) {
    float4x4 mirrored = float4x4::identity();
    mirrored[0][0] = -1.0f;
    const float4x4 plain = float4x4::identity();
    InterpolatedTransform transform = allParts();
    transform.push(mirrored, true);
    transform.push(plain, true);
    ASSERT_TRUE(transform.decomposed[transform.current ^ 1].flipped);
    float4x4 out;
    expectNear(transform.interpolate(out, 0.0f, mirrored, plain, true), mirrored);
    expectNear(transform.interpolate(out, 1.0f, mirrored, plain, true), plain);
    // The x axis shrinks through zero instead of the whole frame turning half a turn.
    float4x4 halfway = float4x4::identity();
    halfway[0][0] = 0.0f;
    expectNear(transform.interpolate(out, 0.5f, mirrored, plain, true), halfway);
}

} // namespace
} // namespace interpolated_transform_test
