// FMTX's basic algebra: the product's order and rounding (single precision, summed
// in the written order, no fused multiply-add), aliasing through the temporary, the
// 3x3 operations that leave column 3 and row 3 alone, and the local operations.
#include <gtest/gtest.h>

#include <cmath>

#include "game/engine/math/float_matrices.h"
#include "matrix_world.h"

namespace float_matrices_algebra_test {

using namespace matrix_test;
namespace fm = game::engine::float_matrices;

// Exercises FMTX through its export slots on matrices in guest memory. Elements are stored row by
// row with the translation in row 3, and points are row vectors multiplied from the left.
class FloatMatrixAlgebra : public MatrixWorld {
protected:
    void SetUp() override {
        MatrixWorld::SetUp();
        fmtx_ = acquire(four_cc("FMTX"));
        ASSERT_NE(fmtx_, 0u);
        // Loading the module may itself call other modules. Dropping those records lets a test
        // count just the calls its own operations make.
        spy_calls().clear();
    }

    // For the slots that take a matrix address followed by three floats, which call_slot's plain
    // words would not pass as singles.
    void with_floats(uint32_t slot, uint32_t m, float x, float y, float z) {
        caller().word(m).single(x).single(y).single(z).call_export(fmtx_, slot);
    }

    uint32_t fmtx_ = 0;
};

TEST_F(FloatMatrixAlgebra, ProductRoundsEachStepToSingleInTheWrittenOrderWithoutFusing) {
    // b's row 0 and a's column 0: a sum whose single, double and fused evaluations all differ.
    const float b0[4] = {-0x1.3698ep+0f, -0x1.2f514ap+0f, 0x1.5ea294p+0f, 0x1.a76e68p+0f};
    const float a0[4] = {0x1.fd58dep-1f, 0x1.366228p+0f, 0x1.c5a326p-1f, 0x1.90949p-1f};
    Matrix16 a = identity16;
    Matrix16 b = identity16;
    for (uint32_t k = 0; k < 4; ++k) {
        // With b's row 0 and a's column 0 filled in, element (0, 0) of the product is the sum of
        // b0[k] * a0[k] over all four k.
        b[k] = b0[k];
        a[4 * k] = a0[k];
    }
    // This is the order the module has to follow: the first two products added, then the third,
    // then the fourth, each step in single precision.
    float single = b0[0] * a0[0] + b0[1] * a0[1];
    single = single + b0[2] * a0[2];
    single = single + b0[3] * a0[3];
    // The wide sum keeps double precision throughout and is rounded to single once, in the
    // comparison below.
    double wide = 0.0;
    for (uint32_t k = 0; k < 4; ++k) {
        wide += static_cast<double>(b0[k]) * static_cast<double>(a0[k]);
    }
    // A fused step adds the unrounded product and rounds once, where separate operations round the
    // product first and then the sum.
    float fused = std::fma(b0[1], a0[1], b0[0] * a0[0]);
    fused = std::fma(b0[2], a0[2], fused);
    fused = std::fma(b0[3], a0[3], fused);
    // These guard the inputs: if two of the evaluations agreed, the check on the module's result
    // could not tell them apart.
    ASSERT_NE(single, static_cast<float>(wide));
    ASSERT_NE(single, fused);

    const uint32_t dst = alloc(64);
    call_slot(fmtx_, fm::slot::mul, {dst, new_matrix(a), new_matrix(b)});
    EXPECT_EQ(ram.read_f32(dst), single);
    // Column 1 of a is still the identity's, so only b0[1] * 1 is left of the sum. With the
    // factors swapped the element would be 0.
    EXPECT_EQ(ram.read_f32(dst + 4), b0[1]) << "b x a: element (0, 1) is b's row 0 times a's column 1";
}

TEST_F(FloatMatrixAlgebra, ProductIsBThenAAndSquaresThroughTheTemporaryWhenAliased) {
    // T a translation, R a quarter turn about z: dst = R x T rotates a point first.
    const uint32_t t = new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1});
    const uint32_t r = new_matrix({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const uint32_t dst = alloc(64);
    // The point (1, 0, 0) is turned to (0, 1, 0) and then moved to (10, 1, 0). The opposite order
    // would move it to (11, 0, 0) first and end at (0, 11, 0).
    call_slot(fmtx_, fm::slot::mul, {dst, t, r});
    const uint32_t p = new_vector(1, 0, 0);
    call_slot(fmtx_, fm::slot::transform_point, {dst, p, p});
    EXPECT_EQ(read_vector(p), (std::array<float, 3>{10, 1, 0}));

    const Matrix16 m = {1, 2, 0, 0, 0, 1, 3, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    const uint32_t square = new_matrix(m);
    // Writing straight into the operand would spoil it: element (0, 1) becomes 4, and (0, 2) would
    // then come out as 4 * 3 = 12 instead of 2 * 3 = 6.
    call_slot(fmtx_, fm::slot::mul, {square, square, square});
    Matrix16 expected{};
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) {
            expected[4 * i + j] =
                ((m[4 * i] * m[j] + m[4 * i + 1] * m[4 + j]) + m[4 * i + 2] * m[8 + j]) + m[4 * i + 3] * m[12 + j];
        }
    }
    EXPECT_EQ(read_matrix(square), expected);
}

TEST_F(FloatMatrixAlgebra, ThreeByThreeOperationsLeaveColumnAndRowThreeAlone) {
    // The values from 91 up mark column 3 and row 3 of the destination, and those from 51 up do
    // the same for the other operand, so a mix-up shows where a number came from.
    const Matrix16 marked = {1, 2, 3, 91, 4, 5, 6, 92, 7, 8, 9, 93, 94, 95, 96, 97};
    const Matrix16 other = {2, 0, 0, 51, 0, 3, 0, 52, 0, 0, 4, 53, 54, 55, 56, 57};
    // Both slots get the same three arguments; the copy has no use for the third.
    for (const uint32_t slot : {fm::slot::mul_3x3, fm::slot::copy_3x3}) {
        for (const bool aliased : {false, true}) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << (aliased ? " aliased" : ""));
            const uint32_t dst = new_matrix(marked);
            const uint32_t a = aliased ? dst : new_matrix(marked);
            const uint32_t b = new_matrix(other);
            call_slot(fmtx_, slot, {dst, a, b});
            const Matrix16 out = read_matrix(dst);
            // Indices 3, 7 and 11 are column 3 of the upper rows, and 12 to 15 are the whole of
            // row 3.
            for (const uint32_t i : {3u, 7u, 11u, 12u, 13u, 14u, 15u}) {
                EXPECT_EQ(out[i], marked[i]) << i;
            }
            // copy: dst = a (its first argument is the destination, the second the source)
            const float expected00 = slot == fm::slot::copy_3x3 ? marked[0] : 2.0f * 1.0f;
            // A full 4x4 product would add 51 * 94 here, so the plain 2 shows that column 3 and
            // row 3 do not enter the sum either.
            EXPECT_EQ(out[0], expected00);
        }
    }
}

TEST_F(FloatMatrixAlgebra, RotationAsksMathOnlyForANonZeroAngleAndKnowsOnlyLowercaseAxes) {
    const uint32_t m = new_matrix(identity16);
    // A zero angle returns before the sine and cosine are asked for, which the empty call list
    // proves.
    caller().word(m).single(0.0f).word(fm::axis::x).call_export(fmtx_, fm::slot::rotate);
    EXPECT_TRUE(calls_to(four_cc("MATH")).empty());

    const float quarter = 1.5707963705062866f;
    // An unknown axis letter is noticed only after the two MATH calls, and the matrix is then left
    // as it was.
    caller().word(m).single(quarter).word('X').call_export(fmtx_, fm::slot::rotate);
    EXPECT_EQ(calls_to(four_cc("MATH")).size(), 2u) << "sine and cosine come first";
    EXPECT_EQ(read_matrix(m), identity16);

    // The upper bytes of the argument are filled with ones to show that they are ignored.
    caller().word(m).single(quarter).word(0xFFFFFF00u | fm::axis::x).call_export(fmtx_, fm::slot::rotate);
    const uint32_t p = new_vector(0, 1, 0);
    call_slot(fmtx_, fm::slot::transform_point, {m, p, p});
    EXPECT_EQ(read_vector(p), (std::array<float, 3>{0, stand_in_cos(quarter), stand_in_sin(quarter)}))
        << "y goes towards z; only the low byte is the letter";
}

TEST_F(FloatMatrixAlgebra, LocalOperationsActBeforeTheMatrix) {
    const uint32_t m = new_matrix(identity16);
    with_floats(fm::slot::translate, m, 1, 2, 3);
    EXPECT_EQ(read_matrix(m), (Matrix16{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}));

    const uint32_t scaled = new_matrix({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // The offset passes through the matrix: 1 along x is multiplied by row 0 and arrives in row 3
    // as 2. Adding it directly to row 3 would give 1.
    with_floats(fm::slot::translate, scaled, 1, 0, 0);
    EXPECT_EQ(read_matrix(scaled)[12], 2.0f);
    EXPECT_EQ(read_matrix(scaled)[15], 1.0f);
    // Column 3 takes part: m[3][3] moves when column 3 of the upper rows is not zero.
    const uint32_t projective = new_matrix({1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    with_floats(fm::slot::translate, projective, 2, 0, 0);
    // The new corner element is 2 * 0.5 + 1 = 2.
    EXPECT_EQ(read_matrix(projective)[15], 2.0f);

    // Each of rows 0 to 2 is multiplied by its own factor, so the translation set above stays at
    // 1, 2, 3.
    with_floats(fm::slot::scale, m, 2, 3, 4);
    EXPECT_EQ(read_matrix(m), (Matrix16{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1})) << "row 3 unscaled";

    // Compose on identity, zero angles: the translation acts before the scale.
    const uint32_t c = new_matrix(identity16);
    // The arguments run in this order: translation, three angles, the three axis letters that go
    // with them, and the scale.
    caller()
        .word(c)
        .single(1)
        .single(2)
        .single(3)
        .single(0)
        .single(0)
        .single(0)
        .word('x')
        .word('y')
        .word('z')
        .single(2)
        .single(3)
        .single(4)
        .call_export(fmtx_, fm::slot::compose);
    // The translation is scaled as well: 1 * 2, 2 * 3 and 3 * 4 give 2, 6, 12. Translating after
    // the scale would leave 1, 2, 3.
    EXPECT_EQ(read_matrix(c), (Matrix16{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1}));
    EXPECT_TRUE(calls_to(four_cc("MATH")).empty());
}

TEST_F(FloatMatrixAlgebra, TransformsRescaleAndOrigin) {
    const uint32_t m = new_matrix({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const uint32_t in = new_vector(1, -1, 2);
    const uint32_t out = alloc(12);
    // The fourth component comes back as the float result, 16 + 20 = 36, and the three stored
    // components are not divided by it.
    const float w = caller().word(m).word(out).word(in).call_export(fmtx_, fm::slot::transform_point_w).f0;
    EXPECT_EQ(read_vector(out),
              (std::array<float, 3>{13 + (1 - 5 + 18.0f), 14 + (2 - 6 + 20.0f), 15 + (3 - 7 + 22.0f)}));
    EXPECT_EQ(w, 16 + (4 - 8 + 24.0f));
    const uint32_t same = new_vector(1, -1, 2);
    call_slot(fmtx_, fm::slot::transform_point, {m, same, same});
    EXPECT_EQ(read_vector(same), read_vector(out)) << "out may be in";
    call_slot(fmtx_, fm::slot::transform_vector, {m, out, in});
    // Without row 3 the sums are 1 - 5 + 18, 2 - 6 + 20 and 3 - 7 + 22.
    EXPECT_EQ(read_vector(out), (std::array<float, 3>{14, 16, 18}));
    // A huge z would swamp the result if it took part. The output still holds 18 in z from the
    // call before, so the 0 must really be written.
    ram.write_f32(in + 8, 1e9f);
    call_slot(fmtx_, fm::slot::transform_xy, {m, out, in});
    EXPECT_EQ(read_vector(out), (std::array<float, 3>{-4, -4, 0})) << "z is 0 whatever in.z holds";

    const uint32_t r = new_matrix({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // The 3x3 part comes out doubled and the translation halved, 13 to 6.5, while column 3 keeps
    // 4, 8, 12 and 16. Source and destination are the same matrix here.
    caller().word(r).word(r).single(2).single(4).call_export(fmtx_, fm::slot::rescale);
    EXPECT_EQ(read_matrix(r), (Matrix16{2, 4, 6, 4, 10, 12, 14, 8, 18, 20, 22, 12, 6.5f, 7, 7.5f, 16}));

    const uint32_t src = new_matrix(identity16);
    // The destination is filled with nines so that an element the call fails to write would show.
    const uint32_t dst = new_matrix({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    // The origin is kept by the module between calls, so it has to be set before sub_origin; the
    // second sub_origin below still uses it.
    caller().single(1).single(2).single(3).call_export(fmtx_, fm::slot::set_origin);
    call_slot(fmtx_, fm::slot::sub_origin, {dst, src});
    EXPECT_EQ(read_matrix(dst), (Matrix16{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1}));
    call_slot(fmtx_, fm::slot::sub_origin, {src, src});
    EXPECT_EQ(read_matrix(src), read_matrix(dst));

    const uint32_t rows = new_matrix({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // Each getter writes three floats and leaves out column 3. The negated ones flip every sign,
    // and two different slots return row 1.
    const std::pair<uint32_t, std::array<float, 3>> getters[] = {
        {fm::slot::get_row_0, {1, 2, 3}},       {fm::slot::get_row_0_neg, {-1, -2, -3}},
        {fm::slot::get_row_1, {5, 6, 7}},       {fm::slot::get_row_1_neg, {-5, -6, -7}},
        {fm::slot::get_row_2, {9, 10, 11}},     {fm::slot::get_row_2_neg, {-9, -10, -11}},
        {fm::slot::get_row_1_again, {5, 6, 7}}, {fm::slot::get_translation, {13, 14, 15}},
    };
    for (const auto& [slot, expected] : getters) {
        call_slot(fmtx_, slot, {out, rows});
        EXPECT_EQ(read_vector(out), expected) << slot;
    }
}

TEST_F(FloatMatrixAlgebra, TransposeKeepsColumnAndRowThreeAndWorksInPlace) {
    const Matrix16 m = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Element 2 moves from (0, 1) to (1, 0) and 5 takes its place, while 4, 8, 12 and the last row
    // stay where they were.
    const Matrix16 expected = {1, 5, 9, 4, 2, 6, 10, 8, 3, 7, 11, 12, 13, 14, 15, 16};
    const uint32_t dst = alloc(64);
    // The destination is fresh memory, so column 3 and row 3 have to be copied from the source,
    // not merely left alone.
    call_slot(fmtx_, fm::slot::transpose_3x3, {dst, new_matrix(m)});
    EXPECT_EQ(read_matrix(dst), expected);
    const uint32_t same = new_matrix(m);
    // In place, both elements of a pair must be read before either is written, or 2 would be lost
    // when 5 overwrites it.
    call_slot(fmtx_, fm::slot::transpose_3x3, {same, same});
    EXPECT_EQ(read_matrix(same), expected);
}

} // namespace float_matrices_algebra_test
