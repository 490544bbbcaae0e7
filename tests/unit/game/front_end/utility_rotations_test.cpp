// Rotation matrices, Euler angles and quaternions against double-precision references:
// R(angle1, angle2, angle3) = Ry(angle3) Rx(angle2) Rz(angle1), its angles back out
// (round trips, the image's gimbal limit and angles), the same matrix through FMTX's axis
// rotations, a matrix turned to a direction, blends through QUAT, the image's Euler
// offsets in the quaternion of three angles, the frame matrix built once, the quaternion
// rate as half a Hamilton product, and the part matrices of a model's hierarchy.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/models.h"
#include "utility_world.h"

namespace front_end_test {
namespace utility_rotations_test {
namespace {

namespace math_slot = game::engine::scalar_math::slot;
using Floats = std::vector<float>;
using Matrix = std::array<double, 16>;
using Quaternion = std::array<double, 4>;

// MATH's sine and cosine come from a polynomial with a changed coefficient.
constexpr double through_math = 1.0e-3;

// Element (i, j) sits at 4 * i + j. With row vectors the left factor acts first, so product(a, b)
// applies a and then b. The sum needs the zeroed start.
Matrix product(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                m[static_cast<size_t>(4 * i + j)] += a[static_cast<size_t>(4 * i + k)] * b[static_cast<size_t>(4 * k + j)];
            }
        }
    }
    return m;
}

/// Rotation about an axis as FMTX applies it (row vectors).
Matrix axis_rotation(char axis, double a) {
    // Row i is the image of axis i: a quarter turn about 'z' makes row 0 equal to (0, 1, 0), so x
    // goes to y. 'y' is handled by the default case.
    const double c = std::cos(a), s = std::sin(a);
    switch (axis) {
    case 'z': return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    case 'x': return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
    default: return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
    }
}

// Multiplied out, row 1 is (-cos a2 sin a1, cos a2 cos a1, sin a2), free of a3, and elements 2 and
// 10 are -sin a3 cos a2 and cos a3 cos a2. The angles can be read back from these five elements,
// except where cos a2 is 0.
Matrix euler_reference(double a1, double a2, double a3) {
    return product(axis_rotation('y', a3), product(axis_rotation('x', a2), axis_rotation('z', a1)));
}

// The scalar part comes first. The order of the factors matters: (0, 1, 0, 0) times (0, 0, 1, 0)
// gives (0, 0, 0, 1), and swapping them flips the sign.
Quaternion hamilton(const Quaternion& a, const Quaternion& b) {
    return {a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3], a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
            a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1], a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]};
}

// Shared helpers that put matrices into guest memory, call one conversion and read the floats
// back. The spied set is passed through so that PartMatrices can reuse them with its own spies.
class Rotations : public UtilityWorld {
protected:
    explicit Rotations(std::set<uint32_t> spied = {}) : UtilityWorld(std::move(spied)) {}

    // Takes the slot as a parameter so that the plain and the fast form get identical calls. The
    // angles travel as bit patterns in argument words.
    Floats from_euler(uint32_t slot, float a1, float a2, float a3) {
        const uint32_t m = alloc(64);
        misc_call(slot, {m, bits(a1), bits(a2), bits(a3)});
        return floats_at(m, 16);
    }
    // The tolerance is absolute for each element, and got must hold at least 16 floats.
    void expect_near(const Floats& got, const Matrix& want, double tolerance) {
        for (size_t i = 0; i < 16; ++i) {
            EXPECT_NEAR(got[i], want[i], tolerance) << "element " << i;
        }
    }
    // Expects 16 values, row by row, with the translation in elements 12 to 14.
    uint32_t matrix(const Floats& values) {
        const uint32_t m = alloc(64);
        for (uint32_t i = 0; i < 16; ++i) {
            ram.write_u32(m + 4 * i, bits(values[i]));
        }
        return m;
    }
    Floats to_position_euler(uint32_t m) {
        const uint32_t out = alloc(24);
        // The outputs start at 9, so one that the call leaves unwritten shows up in the
        // comparison.
        put_floats(out, {9, 9, 9, 9, 9, 9});
        misc_call(misc_slot::matrix_to_position_euler, {m, out, out + 4, out + 8, out + 12, out + 16, out + 20});
        return floats_at(out, 6); // x, y, z, angle1, angle2, angle3
    }
    // Returns angle1, angle2, angle3 in the order matrix_from_euler takes them, without the
    // translation.
    Floats to_euler(uint32_t m) {
        const uint32_t out = alloc(12);
        misc_call(misc_slot::matrix_to_euler, {m, out, out + 4, out + 8});
        return floats_at(out, 3);
    }
};

TEST_F(Rotations, ThreeAnglesGiveYxzOfFmtxsAxisRotations) {
    // Zero angles: the fast form asks MATH nothing and gives the identity; the other takes
    // MATH's cosine of 0, which the image's changed polynomial puts a little above 1.
    const Floats identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(from_euler(misc_slot::matrix_from_euler_fast, 0, 0, 0), identity);
    const Floats through_math_zero = from_euler(misc_slot::matrix_from_euler, 0, 0, 0);
    EXPECT_NE(through_math_zero, identity);
    expect_near(through_math_zero, euler_reference(0, 0, 0), through_math);
    // A quarter turn by angle1 alone should carry row 0 from x to y, which fixes the sign and the
    // place of the sine.
    const Floats quarter = from_euler(misc_slot::matrix_from_euler, std::numbers::pi_v<float> / 2, 0, 0);
    EXPECT_NEAR(quarter[0], 0.0, through_math);
    EXPECT_NEAR(quarter[1], 1.0, through_math);
    // Element 2 is -sin(angle3) * cos(angle2); with angle3 at 0 it has to vanish exactly, so no
    // tolerance is given.
    EXPECT_EQ(quarter[2], 0.0f);
    const float triples[][3] = {{0.3f, -0.7f, 1.1f}, {-2.5f, 0.2f, 0.4f}, {1.0f, 1.4f, -3.0f}};
    for (const auto& a : triples) {
        SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        const Floats m = from_euler(misc_slot::matrix_from_euler, a[0], a[1], a[2]);
        expect_near(m, euler_reference(a[0], a[1], a[2]), through_math);
        // For these non-zero angles the two forms must agree exactly, unlike at zero angles, where
        // only the fast one gives the identity.
        EXPECT_EQ(from_euler(misc_slot::matrix_from_euler_fast, a[0], a[1], a[2]), m);
        // The same matrix through FMTX's identity and rotations about z, x, y, with a translation.
        const uint32_t axes = alloc(64);
        game::kit::GuestCall call = caller();
        call.single(1.0f).single(2.0f).single(3.0f).single(a[0]).single(a[1]).single(a[2]).word(axes);
        misc_call(call, misc_slot::matrix_from_position_euler_axes);
        // The expected placed matrix is the rotation already checked, with the translation put
        // into row 3.
        Floats placed = m;
        placed[12] = 1.0f;
        placed[13] = 2.0f;
        placed[14] = 3.0f;
        const Floats through_axes = floats_at(axes, 16);
        for (size_t i = 0; i < 16; ++i) {
            // Three successive matrix products round differently from the closed form, hence a
            // small tolerance here and an exact comparison for matrix_from_position_euler below.
            EXPECT_NEAR(through_axes[i], placed[i], 2.0e-6) << i;
        }
        const uint32_t positioned = alloc(64);
        misc_call(misc_slot::matrix_from_position_euler,
                  {positioned, bits(1.0f), bits(2.0f), bits(3.0f), bits(a[0]), bits(a[1]), bits(a[2])});
        EXPECT_EQ(floats_at(positioned, 16), placed);
    }
    // With zero angles the route through the axis rotations has to leave an exact identity with
    // the translation in row 3, so this is compared without a tolerance.
    const uint32_t axes = alloc(64);
    game::kit::GuestCall call = caller();
    misc_call(call.single(1.0f).single(2.0f).single(3.0f).single(0).single(0).single(0).word(axes),
              misc_slot::matrix_from_position_euler_axes);
    EXPECT_EQ(floats_at(axes, 16), (Floats{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}));
}

TEST_F(Rotations, AnglesComeBackOutOfTheirMatrixBothWays) {
    // Each angle2 lies within a quarter turn of 0 and the other angles within half a turn. Outside
    // those ranges the same matrix has another set of angles, and a correct answer would not equal
    // the input.
    const float triples[][3] = {{0.3f, -0.7f, 1.1f}, {-2.5f, 0.2f, 0.4f}, {1.0f, 1.4f, -3.0f}, {2.9f, -1.2f, -0.1f}};
    for (const auto& a : triples) {
        SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        const Floats m = from_euler(misc_slot::matrix_from_position_euler, 0, 0, 0);
        const uint32_t placed = alloc(64);
        misc_call(misc_slot::matrix_from_position_euler,
                  {placed, bits(-4.0f), bits(5.5f), bits(6.25f), bits(a[0]), bits(a[1]), bits(a[2])});
        const Floats back = to_position_euler(placed);
        // The translation is only copied, so it must come back exactly, while the angles go
        // through approximations.
        EXPECT_EQ((Floats{back[0], back[1], back[2]}), (Floats{-4.0f, 5.5f, 6.25f}));
        // MATH's arc tangent is a two-term approximation.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(back[static_cast<size_t>(3 + k)], a[k], 0.02) << k;
        }
        // The second way out is given the same matrix, translation included, and must find the
        // same angles.
        const Floats angles = to_euler(placed);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(angles[static_cast<size_t>(k)], a[k], 0.02) << k;
        }
    }
}

TEST_F(Rotations, RowOneAlongZTakesTheImagesGimbalAngles) {
    // The two angles are not mirror images, and neither is pi / 2, about 1.5708. Exact comparisons
    // with them therefore tell the gimbal branch from an angle computed with an arc tangent.
    const float limit = data_float(misc_state::gimbal_limit);
    ASSERT_EQ(limit, 0.001953125f);
    const float up = data_float(misc_state::gimbal_non_negative);
    const float down = data_float(misc_state::gimbal_negative);
    ASSERT_EQ(up, 1.53125f);
    ASSERT_EQ(down, -1.5625f);
    // Row 1 along +z and -z; the translation is copied either way.
    const Floats along_z = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 7, 8, 9, 1};
    // Here sin(angle2) is 1 and cos(angle2) is 0, so elements 4 and 5 vanish and angle1 and angle3
    // can no longer be separated. The branch answers 0 for both.
    EXPECT_EQ(to_position_euler(matrix(along_z)), (Floats{7, 8, 9, 0, up, 0}));
    Floats along_minus_z = along_z;
    // The sign of element 6, the sine of angle2, selects between the two stored angles.
    along_minus_z[6] = -1.0f;
    EXPECT_EQ(to_position_euler(matrix(along_minus_z)), (Floats{7, 8, 9, 0, down, 0}));
    // Just inside the limit the gimbal branch holds; at it, the angles come from the matrix.
    Floats near = along_z;
    // Element 4 is 0, so element 5 alone decides on which side of the limit the matrix falls:
    // 0.0019 is below 0.001953125.
    near[5] = 0.0019f;
    EXPECT_EQ(to_position_euler(matrix(near))[4], up);
    // Equality already leaves the branch. The arc tangent then gives about 1.5688, far enough from
    // 1.53125 for the 0.02 tolerance to tell the two apart.
    near[5] = limit;
    const Floats at_limit = to_position_euler(matrix(near));
    EXPECT_NE(at_limit[4], up);
    EXPECT_NEAR(at_limit[4], std::atan2(1.0, limit), 0.02);
    // The other way out has no gimbal branch: the module's arc tangent gives 0 for tiny arguments.
    const Floats angles = to_euler(matrix(along_z));
    EXPECT_EQ(angles[0], 0.0f);
    EXPECT_NEAR(angles[1], std::numbers::pi / 2, 0.02);
    // The arguments are minus element 2 and element 10, here -0 and 0. What the module's arc
    // tangent returns for them is asked of the module itself, not assumed.
    EXPECT_EQ(angles[2], misc_float(misc_slot::atan2, {-0.0f, 0.0f}));
}

TEST_F(Rotations, AMatrixTurnedToADirection) {
    const uint32_t direction = vec({0.0f, 0.0f, 2.0f});
    // Elements 3, 7 and 11 start non-zero to show that they are cleared, and row 3 holds distinct
    // values to show that it is kept whole.
    const uint32_t m = matrix({1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 10, 11, 12, 13});
    misc_call(misc_slot::align_matrix_to_direction, {direction, m});
    EXPECT_EQ(floats_at(direction, 3), (Floats{0, 0, 1})) << "the caller's vector is normalised";
    EXPECT_EQ(floats_at(m, 16), (Floats{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 11, 12, 13}));

    const uint32_t slanted = vec({1.0f, 1.0f, 0.0f});
    const uint32_t n = matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // The unit direction d becomes row 2, row 1 is d x old row 0 made unit length, and row 0 is
    // row 1 x d.
    misc_call(misc_slot::align_matrix_to_direction, {slanted, n});
    const Floats turned = floats_at(n, 16);
    const double r = 1.0 / std::sqrt(2.0);
    // With d = (r, r, 0) and old row 0 = (1, 0, 0), d x row 0 is (0, 0, -r), normalised to (0, 0,
    // -1). Crossing that with d gives (r, -r, 0).
    const Matrix want = {r, -r, 0, 0, 0, 0, -1, 0, r, r, 0, 0, 0, 0, 0, 1};
    expect_near(turned, want, 1.0e-6);

    // Along the old row 0 the cross product is zero and stays so.
    const uint32_t along = vec({3.0f, 0.0f, 0.0f});
    const uint32_t p = matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    misc_call(misc_slot::align_matrix_to_direction, {along, p});
    // Row 1 is zero because the direction is parallel to old row 0, and row 0, a product with row
    // 1, is zero too. The result is not a rotation; callers get only the direction in row 2.
    EXPECT_EQ(floats_at(p, 12), (Floats{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(Rotations, BlendsMoveTheTranslationLinearlyAndTheRotationThroughQuaternions) {
    const uint32_t a = alloc(64);
    const uint32_t b = alloc(64);
    misc_call(misc_slot::matrix_from_position_euler, {a, bits(1.0f), bits(2.0f), bits(3.0f), bits(0.2f), 0, 0});
    misc_call(misc_slot::matrix_from_position_euler, {b, bits(5.0f), bits(-2.0f), bits(0.0f), bits(1.0f), 0, 0});
    const uint32_t out = alloc(64);
    // The two ends must reproduce the inputs' positions; 0.25 tells the weights apart, which 0.5
    // could not.
    for (const float t : {0.0f, 1.0f, 0.25f}) {
        SCOPED_TRACE(t);
        misc_call(misc_slot::blend_matrices, {out, a, b, bits(t)});
        const Floats m = floats_at(out, 16);
        // The weight is formed in double precision and then rounded to single, because the
        // translation below is compared exactly. At t = 0.25 it is (2, 1, 2.25).
        const auto u = static_cast<float>(1.0 - t);
        EXPECT_EQ((Floats{m[12], m[13], m[14], m[15]}),
                  (Floats{1.0f * u + 5.0f * t, 2.0f * u + -2.0f * t, 3.0f * u + 0.0f * t, 1.0f}));
        EXPECT_EQ((Floats{m[3], m[7], m[11]}), (Floats{0, 0, 0}));
        // Both inputs turn about z only, so the blend along the arc is a z rotation whose angle
        // runs linearly from 0.2 to 1.0; at t = 0.25 it is 0.4.
        const Matrix want = euler_reference(0.2 + (1.0 - 0.2) * t, 0, 0);
        // Besides element 15, checked above, these are the elements that a z rotation can make
        // non-zero.
        for (const size_t i : {0u, 1u, 4u, 5u, 10u}) {
            EXPECT_NEAR(m[i], want[i], 0.01) << i;
        }
    }
    // The output may be one of the inputs.
    misc_call(misc_slot::blend_matrices, {a, a, b, bits(1.0f)});
    // At t = 1 the first input has no weight, so its own block must now hold the second input's
    // position. This overwrites a, so it comes after the loop that reads it.
    EXPECT_EQ((Floats{float_at(a + 48), float_at(a + 52), float_at(a + 56)}), (Floats{5.0f, -2.0f, 0.0f}));
}

TEST_F(Rotations, TheQuaternionOfThreeAnglesTakesTheImagesOffsets) {
    const double p = data_float(misc_state::euler_first_offset), q = data_float(misc_state::euler_third_offset);
    ASSERT_EQ(p, 0.5);
    ASSERT_EQ(q, 0.25);
    const uint32_t out = alloc(16);
    // The zero triple matters most: its half angles are 0.25, 0 and -0.125, so the result is about
    // (0.961, -0.121, -0.031, 0.245) and not the identity quaternion.
    const float triples[][3] = {{0, 0, 0}, {0.3f, -0.7f, 1.1f}, {-2.5f, 0.2f, 0.4f}};
    for (const auto& a : triples) {
        SCOPED_TRACE(testing::Message() << a[0] << " " << a[1] << " " << a[2]);
        game::kit::GuestCall call = caller();
        misc_call(call.single(a[0]).single(a[1]).single(a[2]).word(out), misc_slot::euler_to_quat);
        // The half angles with the image's offsets, then the product of their rotations written out.
        const double h1 = (a[0] + p) * 0.5, h2 = a[1] * -0.5, h3 = (a[2] - q) * 0.5;
        const double s1 = std::sin(h1), c1 = std::cos(h1), s2 = std::sin(h2), c2 = std::cos(h2), s3 = std::sin(h3),
                     c3 = std::cos(h3);
        // The scalar part comes first. The second half angle is negated, so its sine carries the
        // opposite sign of angle2 in these products.
        const Quaternion want = {c2 * c3 * c1 + s3 * s2 * s1, c2 * s3 * c1 - c3 * s2 * s1, c3 * s2 * c1 + c2 * s3 * s1,
                                 s1 * c2 * c3 - c1 * s3 * s2};
        const Floats got = floats_at(out, 4);
        double norm = 0;
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(got[k], want[k], through_math) << k;
            norm += got[k] * got[k];
        }
        // An error in the components enters the squared length about twice, hence the doubled
        // tolerance.
        EXPECT_NEAR(norm, 1.0, 2 * through_math);
    }
}

TEST_F(Rotations, AQuaternionsMatrixIsTurnedByTheFrameMatrixBuiltOnce) {
    const uint32_t q = vec({1.0f, 0.0f, 0.0f, 0.0f});
    const uint32_t m = alloc(64);
    const uint32_t frame = image() + misc_state::frame_matrix;
    // The matrix must still be all zero here: this shows that the first conversion builds it, not
    // the loading of the module.
    EXPECT_EQ(floats_at(frame, 16), Floats(16, 0.0f));
    misc_call(misc_slot::quat_to_matrix, {q, m});
    EXPECT_EQ(ram.read_u32(image() + misc_state::frame_matrix_built), 1u);
    // The frame is the matrix of the angles (-pi / 2, 0, pi). The fast form is used for the
    // reference because the comparison is exact.
    const Floats f = from_euler(misc_slot::matrix_from_euler_fast, -std::numbers::pi_v<float> / 2, 0,
                                std::numbers::pi_v<float>);
    EXPECT_EQ(floats_at(frame, 16), f);
    EXPECT_EQ(floats_at(m, 16), f) << "the identity's matrix is the frame matrix";

    // A second call does not build it again: a changed frame matrix stays.
    const Floats doubled = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    // Doubling the axes makes a rebuild visible: if the next call built the frame again, the
    // factor of 2 would be gone from its result.
    for (uint32_t i = 0; i < 16; ++i) {
        ram.write_u32(frame + 4 * i, bits(doubled[i]));
    }
    // The squares are 0.64, 0.04, 0.16 and 0.16, which add up to 1, so the rotation formula below
    // needs no division by the length.
    const float w = 0.8f, x = 0.2f, y = -0.4f, z = 0.4f;
    put_floats(q, {w, x, y, z});
    misc_call(misc_slot::quat_to_matrix, {q, m});
    // The rotation of (w, x, y, z) in row-vector form, times 2 from the frame on the left.
    const double ww = w * w, xx = x * x, yy = y * y, zz = z * z;
    const Matrix rotation = {ww + xx - yy - zz, 2 * (z * w + y * x), 2 * (z * x - w * y), 0,
                             2 * (y * x - z * w), ww - xx + yy - zz, 2 * (z * y + x * w), 0,
                             2 * (z * x + w * y), 2 * (z * y - x * w), ww - xx - yy + zz, 0,
                             0, 0, 0, 1};
    // The frame is the left factor, so it acts first on a row vector. Element 0, for example, is 2
    // * (0.64 + 0.04 - 0.16 - 0.16) = 0.72.
    const Matrix want = product({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}, rotation);
    expect_near(floats_at(m, 16), want, 1.0e-6);
}

TEST_F(Rotations, TheQuaternionRateIsHalfTheProductWithTheAngularVelocityAndAPullToUnitLength) {
    const double gain = data_float(misc_state::unit_correction_gain);
    ASSERT_EQ(gain, 0.75);
    const uint32_t out = alloc(16);
    struct Case {
        Quaternion q;
        // u, v and w are the angular velocity in argument order; h is the step that divides the
        // correction gain, so it must not be 0.
        double u, v, w, h;
    };
    const Case cases[] = {{{1, 0, 0, 0}, 0.5, -1.0, 2.0, 0.1},
                          {{0.5, 0.5, -0.5, 0.5}, 1.5, 0.25, -0.75, 0.02},
                          {{0.9, 0.1, 0.3, -0.2}, 0.0, 3.0, 0.0, 0.5}}; // not unit: pulled back
    for (const Case& c : cases) {
        const uint32_t q = vec({static_cast<float>(c.q[0]), static_cast<float>(c.q[1]), static_cast<float>(c.q[2]),
                                static_cast<float>(c.q[3])});
        game::kit::GuestCall call = caller();
        call.word(out).word(q).single(static_cast<float>(c.u)).single(static_cast<float>(c.v));
        misc_call(call.single(static_cast<float>(c.w)).single(static_cast<float>(c.h)), misc_slot::quat_rate);
        // The velocity enters in reverse order: w goes with the first imaginary part and u with
        // the last. For the first case half the product is (0, 1, -0.5, 0.25).
        const Quaternion half = hamilton(c.q, {0, c.w, c.v, c.u});
        const double n = c.q[0] * c.q[0] + c.q[1] * c.q[1] + c.q[2] * c.q[2] + c.q[3] * c.q[3];
        // Zero for a unit quaternion, positive for a short one. In the third case n is 0.95, so g
        // = 0.75 / 0.5 * 0.05 = 0.075, and 0.0675 is added to the first component.
        const double g = gain / c.h * (1 - n);
        const Floats got = floats_at(out, 4);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(got[k], 0.5 * half[k] + g * c.q[k], 1.0e-5) << k;
        }
    }
    // The output may be the quaternion itself.
    const uint32_t q = vec({1.0f, 0.0f, 0.0f, 0.0f});
    game::kit::GuestCall call = caller();
    misc_call(call.word(q).word(q).single(0.0f).single(0.0f).single(2.0f).single(1.0f), misc_slot::quat_rate);
    // The inputs have to be read before the outputs are stored: if the new first component, 0,
    // were written early, the second would come out as 0 instead of 0.5 * 1 * 2 = 1.
    EXPECT_EQ(floats_at(q, 4), (Floats{0.0f, 1.0f, 0.0f, 0.0f}));
}

// ---- Part matrices ---------------------------------------------------------------------

namespace dobj_slot = game::engine::display_objects::slot;
namespace modl_slot = game::engine::models::slot;
namespace info_key = game::engine::models::info_key;

/// A model of ten parts and MODL's matrix stack over translation-only matrices, where a
/// product is the sum of the translations.
struct PartWorld {
    // Depths in depth-first order; a part's parent is the nearest earlier part with a smaller
    // depth. Part 7 is a second root, and part 6 at depth 3 is the deepest.
    std::vector<int32_t> levels = {0, 1, 2, 2, 1, 2, 3, 0, 1, 1};
    std::vector<float> stack; // x translations, the top last
    uint32_t top_matrix = 0;
    int pops = 0;
};
// One static world that the spies and the checks share. It outlives a test, so SetUp has to reset
// it.
PartWorld& parts() {
    static PartWorld world;
    return world;
}

// Distinct powers of two, so a sum shows exactly which parts went into it: part 6 has ancestors 0,
// 4 and 5, giving 1 + 16 + 32 + 64 = 113. Such small sums are exact in a float.
float local_x(uint32_t part) {
    return static_cast<float>(1u << part);
}

class PartMatrices : public Rotations {
protected:
    PartMatrices() : Rotations({four_cc("DOBJ"), four_cc("MODL")}) {}
    void SetUp() override {
        Rotations::SetUp();
        parts() = {};
        parts().top_matrix = alloc(64);
        const auto word = [](uint8_t* rdram, trelic_context* ctx, int n) { return game::kit::Arguments(rdram, ctx).word(n); };
        // An arbitrary handle, recognised again when MODL is asked about the model.
        spy_behaviours()[{four_cc("DOBJ"), dobj_slot::get_model}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 77);
        };
        spy_behaviours()[{four_cc("DOBJ"), dobj_slot::get_joint_matrix}] = [word](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t m = word(rdram, ctx, 2);
            for (uint32_t i = 0; i < 16; ++i) {
                // Indices 0, 5, 10 and 15 are the diagonal. Offset 48 below is element 12, the x
                // translation.
                game::kit::guest_put_f32(rdram, m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
            }
            game::kit::guest_put_f32(rdram, m + 48, local_x(word(rdram, ctx, 1)));
        };
        // The output pointer moves with the key: the count is written through argument 2, while
        // for a depth argument 2 is the part and argument 3 the output.
        spy_behaviours()[{four_cc("MODL"), modl_slot::get_info}] = [word](uint8_t* rdram, trelic_context* ctx) {
            if (word(rdram, ctx, 1) == info_key::part_count) {
                game::kit::guest_word(rdram, word(rdram, ctx, 2)) = static_cast<uint32_t>(parts().levels.size());
            } else if (word(rdram, ctx, 1) == info_key::part_depth) {
                game::kit::guest_word(rdram, word(rdram, ctx, 3)) =
                    static_cast<uint32_t>(parts().levels.at(word(rdram, ctx, 2)));
            }
        };
        spy_behaviours()[{four_cc("MODL"), modl_slot::stack_reset}] = [](uint8_t*, trelic_context*) {
            parts().stack.clear();
        };
        spy_behaviours()[{four_cc("MODL"), modl_slot::stack_push}] = [word](uint8_t* rdram, trelic_context* ctx) {
            const float x = game::kit::guest_f32(rdram, word(rdram, ctx, 0) + 48);
            // Each entry is already accumulated with the one below it, so the top is a world
            // position. On an empty stack, as for a root part, the local value stands alone.
            parts().stack.push_back(parts().stack.empty() ? x : parts().stack.back() + x);
        };
        spy_behaviours()[{four_cc("MODL"), modl_slot::stack_pop}] = [](uint8_t*, trelic_context*) {
            ++parts().pops;
            // Needs at least one pushed matrix, so the walk must not pop more than it pushed.
            parts().stack.pop_back();
        };
        // Each call rewrites and returns the same block, so the caller has to copy the matrix out
        // before asking again.
        spy_behaviours()[{four_cc("MODL"), modl_slot::stack_top}] = [](uint8_t* rdram, trelic_context* ctx) {
            for (uint32_t i = 0; i < 16; ++i) {
                game::kit::guest_put_f32(rdram, parts().top_matrix + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
            }
            game::kit::guest_put_f32(rdram, parts().top_matrix + 48, parts().stack.back());
            game::kit::return_unsigned(ctx, parts().top_matrix);
        };
    }

    /// The world x of a part: its local x plus its ancestors'.
    static float world_x(uint32_t part) {
        // Walks backwards and adds a part only when its depth is below the last one taken, which
        // skips siblings and their subtrees. It ends at depth 0.
        float x = local_x(part);
        int32_t level = parts().levels[part];
        for (int32_t p = static_cast<int32_t>(part) - 1; p >= 0 && level > 0; --p) {
            if (parts().levels[static_cast<size_t>(p)] < level) {
                x += local_x(static_cast<uint32_t>(p));
                level = parts().levels[static_cast<size_t>(p)];
            }
        }
        return x;
    }
};

TEST_F(PartMatrices, TheWalkWritesTheWorldMatricesFromFirstOnUpToMax) {
    // Room for one matrix more than is asked for, filled with a marker, so a write past the limit
    // shows.
    const uint32_t out = alloc(64 * 4);
    for (uint32_t k = 0; k < 64; ++k) {
        ram.write_u32(out + 4 * k, 0xDEADBEEFu);
    }
    // Starts at part 2 and takes at most 3. Parts 0 and 1 are not written, yet they must be
    // pushed, because part 2's x is 1 + 2 + 4 = 7.
    EXPECT_EQ(misc_call(misc_slot::collect_part_matrices, {out, 12, 2, 3}).v0, 3u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(float_at(out + 64 * k + 48), world_x(2 + k)) << "part " << 2 + k;
        EXPECT_EQ(float_at(out + 64 * k), 1.0f);
    }
    EXPECT_EQ(ram.read_u32(out + 64 * 3), 0xDEADBEEFu) << "nothing past max";
    // The walk stopped at part 5: pushes of parts 0..5, pops back to each part's parent level.
    EXPECT_EQ(calls_to(four_cc("MODL"), modl_slot::stack_push).size(), 6u);
    // The counter keeps running over calls, so it is checked before the second walk. Part 5 is
    // deeper than part 4 and pops nothing.
    EXPECT_EQ(parts().pops, 1 + 2); // part 3 (a sibling), part 4 (up one level)
    for (const SpyCall& c : calls_to(four_cc("DOBJ"), dobj_slot::get_joint_matrix)) {
        EXPECT_EQ(c.word(0), 12u);
    }
    EXPECT_EQ(calls_to(four_cc("MODL"), modl_slot::get_info)[0].word(0), 77u);

    // The whole model; and max 0 writes nothing.
    const uint32_t all = alloc(64 * 10);
    // The full walk also covers the drop from depth 3 at part 6 to the root at part 7, whose x
    // must be 128 alone.
    EXPECT_EQ(misc_call(misc_slot::collect_part_matrices, {all, 12, 0, 10}).v0, 10u);
    for (uint32_t p = 0; p < 10; ++p) {
        EXPECT_EQ(float_at(all + 64 * p + 48), world_x(p)) << p;
    }
    ram.write_u32(out, 0x12345678u);
    EXPECT_EQ(misc_call(misc_slot::collect_part_matrices, {out, 12, 2, 0}).v0, 0u);
    EXPECT_EQ(ram.read_u32(out), 0x12345678u);
}

} // namespace
} // namespace utility_rotations_test
} // namespace front_end_test
