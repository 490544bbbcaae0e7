// FMTX's orientations and inverses: angles into a matrix and back, quaternions and
// axes, turns about a pivot, the aiming builder, and the rigid and affine inverses
// (an inverse times its matrix is the identity to single precision).
#include <gtest/gtest.h>

#include <cmath>

#include "game/engine/math/float_matrices.h"
#include "matrix_world.h"

namespace float_matrices_rotations_test {

using namespace matrix_test;
namespace fm = game::engine::float_matrices;

class FloatMatrixRotations : public MatrixWorld {
protected:
    void SetUp() override {
        MatrixWorld::SetUp();
        fmtx_ = acquire(four_cc("FMTX"));
        ASSERT_NE(fmtx_, 0u);
        // Calls made while FMTX loads are dropped, so each test counts from zero.
        spy_calls().clear();
    }

    void from_angles(uint32_t m, float yaw, float pitch, float roll) {
        caller().word(m).single(yaw).single(pitch).single(roll).call_export(fmtx_, fm::slot::from_angles);
    }

    // The tolerance is absolute and applies per element, so it has to suit the largest element,
    // often a translation.
    static void expect_near(const Matrix16& actual, const Matrix16& expected, float tolerance) {
        for (uint32_t i = 0; i < 16; ++i) {
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
        }
    }

    uint32_t fmtx_ = 0;
};

TEST_F(FloatMatrixRotations, AnglesBuildTheGamesFrameAndComeBack) {
    // The nines show that the builder writes all sixteen elements, including the fourth column and
    // the translation row.
    const uint32_t m = new_matrix({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    from_angles(m, 0, 0, 0);
    EXPECT_EQ(read_matrix(m), identity16);
    EXPECT_TRUE(calls_to(four_cc("MATH")).empty()) << "zero angles need no sine";

    // This is the float nearest to pi/2, about 4.4e-8 above it, so its cosine is not quite zero;
    // hence a tolerance of 1e-7 and no exact comparison.
    from_angles(m, 1.5707963705062866f, 0, 0);
    expect_near(read_matrix(m), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-7f); // x turns towards y

    from_angles(m, 0.3f, 0.7f, -1.1f);
    // The translation is written after the angles, since from_angles clears it. It must not
    // disturb to_angles, and to_pos_angles must return it.
    ram.write_f32(m + 48, 5);
    ram.write_f32(m + 52, 6);
    ram.write_f32(m + 56, 7);
    const uint32_t angles = alloc(12);
    // The three outputs are separate pointers; placing them 4 bytes apart lets read_vector fetch
    // them together.
    call_slot(fmtx_, fm::slot::to_angles, {m, angles, angles + 4, angles + 8});
    const std::array<float, 3> back = read_vector(angles);
    EXPECT_NEAR(back[0], 0.3f, 1e-6f);
    EXPECT_NEAR(back[1], 0.7f, 1e-6f);
    EXPECT_NEAR(back[2], -1.1f, 1e-6f);
    // atan2 takes the sine side first: the calls' f12 is the negated m[1][0], the stored element's sign flipped.
    const std::vector<SpyCall> atan2 = calls_to(four_cc("MATH"), math_slot::atan2);
    ASSERT_EQ(atan2.size(), 3u);
    // m + 16 is m[1][0] and m + 20 is m[1][1]. For the quarter turn above these are -1 and about
    // 0, so atan2(1, 0) gives the yaw of pi/2 back.
    EXPECT_EQ(atan2[0].f12, -ram.read_f32(m + 16));
    EXPECT_EQ(atan2[0].f14, ram.read_f32(m + 20));

    const uint32_t position = alloc(12);
    const uint32_t pos_angles = alloc(12);
    call_slot(fmtx_, fm::slot::to_pos_angles, {m, position, pos_angles});
    EXPECT_EQ(read_vector(pos_angles), back);
    EXPECT_EQ(read_vector(position), (std::array<float, 3>{5, 6, 7}));
}

TEST_F(FloatMatrixRotations, QuaternionsAndAxesWriteOnlyTheNormalisedUpperThreeByThree) {
    // Nines fill the part to be overwritten, and 41 to 47 mark the fourth column and the
    // translation row, which must come through every call unchanged.
    const Matrix16 marked = {9, 9, 9, 41, 9, 9, 9, 42, 9, 9, 9, 43, 44, 45, 46, 47};
    const uint32_t m = new_matrix(marked);
    // The quaternion's scalar part comes last: (0, 0, 0, 1) is no turn, and (0, 0, 1, 0) below is
    // a half turn about z, which negates x and y.
    caller().word(m).single(0).single(0).single(0).single(1).call_export(fmtx_, fm::slot::from_quat);
    EXPECT_EQ(read_matrix(m), (Matrix16{1, 0, 0, 41, 0, 1, 0, 42, 0, 0, 1, 43, 44, 45, 46, 47}));
    EXPECT_EQ(calls_to(four_cc("FVEC"), vector_slot::normalize).size(), 3u);

    caller().word(m).single(0).single(0).single(1).single(0).call_export(fmtx_, fm::slot::from_quat);
    EXPECT_EQ(read_matrix(m), (Matrix16{-1, 0, 0, 41, 0, -1, 0, 42, 0, 0, 1, 43, 44, 45, 46, 47}));

    const uint32_t axis = new_vector(0, 0, 1);
    // Sine 1 and cosine 0 make a quarter turn. Row 0 becomes (0, -1, 0), the opposite sense to a
    // yaw of pi/2 in from_angles, which gives (0, 1, 0).
    caller().word(m).word(axis).single(1).single(0).call_export(fmtx_, fm::slot::from_axis_sin_cos);
    EXPECT_EQ(read_matrix(m), (Matrix16{0, -1, 0, 41, 1, 0, 0, 42, 0, 0, 1, 43, 44, 45, 46, 47}));
    const std::vector<SpyCall> scale = calls_to(four_cc("FVEC"), vector_slot::scale);
    // One scale call over all three builds so far means that only the axis form scales a vector,
    // and here its factor is 1.
    ASSERT_EQ(scale.size(), 1u);
    EXPECT_EQ(scale[0].word(1), axis);
    EXPECT_EQ(scale[0].single_word(2), 1.0f);

    // The axis form is the quaternion (axis sin(a/2), cos(a/2)) with sine and cosine of a.
    const float a = 0.8f;
    // The axis has unit length (0.36 + 0.64 = 1), which keeps the two forms comparable without any
    // scaling of their own.
    const uint32_t tilted = new_vector(0.6f, 0, 0.8f);
    const uint32_t from_axis = new_matrix(identity16);
    caller()
        .word(from_axis)
        .word(tilted)
        .single(std::sin(a))
        .single(std::cos(a))
        .call_export(fmtx_, fm::slot::from_axis_sin_cos);
    const uint32_t from_quat = new_matrix(identity16);
    // The quaternion takes the sine and cosine of half the angle, whereas the axis form was given
    // those of the whole angle.
    const float h = std::sin(a / 2);
    caller()
        .word(from_quat)
        .single(0.6f * h)
        .single(0)
        .single(0.8f * h)
        .single(std::cos(a / 2))
        .call_export(fmtx_, fm::slot::from_quat);
    expect_near(read_matrix(from_axis), read_matrix(from_quat), 2e-7f);
}

TEST_F(FloatMatrixRotations, APivotStaysWhereTheMatrixPutIt) {
    const uint32_t m = new_matrix(identity16);
    const uint32_t pivot = new_vector(1, 0, 0);
    const uint32_t axis = new_vector(0, 0, 1);
    caller().word(m).word(pivot).word(axis).single(1).single(0).call_export(fmtx_, fm::slot::rotate_pivot_axis);
    // Points are row vectors: (1, 0, 0) picks row 0, (0, 1, 0), and adding the translation (1, -1,
    // 0) returns (1, 0, 0). The same sine and cosine turn the other way here than in
    // from_axis_sin_cos.
    EXPECT_EQ(read_matrix(m), (Matrix16{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, -1, 0, 1}));
    const uint32_t p = new_vector(1, 0, 0);
    // Source and destination are the same vector, so the routine must read the point before it
    // writes the result.
    call_slot(fmtx_, fm::slot::transform_point, {m, p, p});
    EXPECT_EQ(read_vector(p), (std::array<float, 3>{1, 0, 0}));

    // The quaternion form turns the same way: a quarter turn about z.
    const uint32_t q = new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1});
    const float half = std::sqrt(0.5f);
    caller().word(q).word(pivot).single(0).single(0).single(half).single(half).call_export(fmtx_,
                                                                                           fm::slot::rotate_pivot_quat);
    // Before the turn the pivot (1, 0, 0) lands on (4, 4, 5). Afterwards row 0, (0, 1, 0), plus
    // the translation (4, 3, 5) gives (4, 4, 5) again.
    expect_near(read_matrix(q), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 4, 3, 5, 1}, 1e-6f);
}

TEST_F(FloatMatrixRotations, AimPointsRowOneAtTheTargetAndFallsBackWhenUpIsAlongIt) {
    const uint32_t source = new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1});
    const uint32_t target = new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 1, 1, 1});
    const uint32_t out = alloc(64);
    call_slot(fmtx_, fm::slot::aim, {out, target, source});
    // The way from (1, 1, 1) to (4, 1, 1) is (3, 0, 0), normalised to row 1. Row 2 is up, row 0 is
    // row 1 cross row 2, or (0, -1, 0), and row 3 is the source's position.
    EXPECT_EQ(read_matrix(out), (Matrix16{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1}));

    // Straight above: the side is the source's row 0 flattened.
    const uint32_t tilted = new_matrix({0, 2, 5, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1});
    ram.write_f32(target + 48, 1);
    ram.write_f32(target + 56, 9);
    // The target is now at (1, 1, 9), so the direction (0, 0, 1) is parallel to up and their cross
    // product vanishes. Row 0 of the source, (0, 2, 5), loses its z and normalises to (0, 1, 0);
    // row 2 is then (1, 0, 0). As out is also the source, its row 0 and position must be read
    // before they are overwritten.
    call_slot(fmtx_, fm::slot::aim, {tilted, target, tilted});
    EXPECT_EQ(read_matrix(tilted), (Matrix16{0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1}));

    // Target at the source: out stays as it was.
    const Matrix16 before = read_matrix(out);
    // A zero distance gives no direction to normalise, so nothing may be written.
    call_slot(fmtx_, fm::slot::aim, {out, source, source});
    EXPECT_EQ(read_matrix(out), before);
}

TEST_F(FloatMatrixRotations, RigidInverseTransposesAndTakesTheTranslationBack) {
    const uint32_t m = new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    // Inverting in place requires the old rotation and translation to be read before their
    // elements are replaced.
    call_slot(fmtx_, fm::slot::invert_rigid, {m, m});
    EXPECT_EQ(read_matrix(m), (Matrix16{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1}));

    const uint32_t placed = new_matrix(identity16);
    from_angles(placed, 0.4f, -0.2f, 1.3f);
    ram.write_f32(placed + 48, 10);
    ram.write_f32(placed + 52, -20);
    ram.write_f32(placed + 56, 30);
    const uint32_t inverse = alloc(64);
    call_slot(fmtx_, fm::slot::invert_rigid, {inverse, placed});
    const uint32_t product = alloc(64);
    call_slot(fmtx_, fm::slot::mul, {product, inverse, placed});
    // Neighbouring floats near 30 lie about 1.9e-6 apart, so the translation row needs a tolerance
    // of roughly two such steps.
    expect_near(read_matrix(product), identity16, 4e-6f);
}

TEST_F(FloatMatrixRotations, AffineInverseRefusesOnlyAZeroDeterminant) {
    const uint32_t scale = new_matrix({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 2, 4, 8, 1});
    const uint32_t dst = alloc(64);
    EXPECT_EQ(call_slot(fmtx_, fm::slot::invert_affine, {dst, scale}).v0, 1u);
    // The scales 2, 4 and 8 become their reciprocals, and each translation is scaled and negated:
    // 2 * 0.5 gives -1, as do 4 * 0.25 and 8 * 0.125.
    EXPECT_EQ(read_matrix(dst), (Matrix16{0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -1, -1, -1, 1}));

    const Matrix16 untouched = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    write_matrix(dst, untouched);
    // The zero middle row makes the determinant exactly 0. The call must then return 0 and leave
    // the sevens in dst.
    const uint32_t flat = new_matrix({1, 2, 3, 0, 0, 0, 0, 0, 4, 5, 6, 0, 1, 1, 1, 1});
    EXPECT_EQ(call_slot(fmtx_, fm::slot::invert_affine, {dst, flat}).v0, 0u);
    EXPECT_EQ(read_matrix(dst), untouched);

    // All nine upper elements are non-zero and differ, so a swapped cofactor or sign would show in
    // the product. The determinant is about 2.58, well away from the refused case.
    const Matrix16 general = {1.5f, 0.25f, -0.75f, 0, 0.125f, 2.0f, 0.5f, 0, -0.5f, 0.375f, 1.25f, 0, 3, -2, 7, 1};
    const uint32_t g = new_matrix(general);
    EXPECT_EQ(call_slot(fmtx_, fm::slot::invert_affine, {dst, g}).v0, 1u);
    const uint32_t product = alloc(64);
    call_slot(fmtx_, fm::slot::mul, {product, dst, g});
    expect_near(read_matrix(product), identity16, 2e-6f);
}

} // namespace float_matrices_rotations_test
