// The quaternion module from the synthetic image, with a spy standing in the float
// matrix module's slots (doing FMTX's product and angle-built rotation): matrices to
// quaternions and back, the product and blend with results on their operands, the
// rate, the angles with the image's offsets, and the basis built once per load.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "engine_world.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/quaternions.h"

namespace engine_test {
namespace quaternions_test {
namespace {

namespace quat = game::engine::quaternions;
namespace cell = game::engine::quaternions::state;
namespace fmtx = game::engine::float_matrices::slot;
using Floats = std::vector<float>;
using Matrix = std::array<double, 9>;

// Each test writes its operands into guest RAM, calls a slot of the loaded QUAT module by number
// and reads the answer back from the output buffer. Quaternions lie in memory as four floats and
// matrices as sixteen, row by row. The fixture's buffers are shared within a test, so a call that
// writes onto an operand changes what the next call reads.
class Quaternions : public EngineWorld {
protected:
    void SetUp() override {
        EngineWorld::SetUp();
        // The behaviours must be in place before a test calls to_mtx, which takes its basis and
        // its product from the FMTX slots.
        behave_as_float_matrices();
        block_ = acquire(four_cc("QUAT"));
        ASSERT_NE(block_, 0u);
        q_ = alloc(16);
        p_ = alloc(16);
        out_ = alloc(16);
        m_ = alloc(64);
    }

    // Widens a 3x3 rotation to the 4x4 layout the module reads: the fourth row and column are 0
    // except for the corner 1. Element i = 6 is row 1, column 2, so rotation[5] goes to byte 24.
    void set_matrix(const Matrix& rotation) {
        for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t row = i / 4, column = i % 4;
            const double value = row < 3 && column < 3 ? rotation[3 * row + column] : (row == column ? 1.0 : 0.0);
            // The doubles are rounded to float here, which is one reason the comparisons further
            // down need a tolerance.
            ram.write_u32(m_ + 4 * i, bits(static_cast<float>(value)));
        }
    }
    // Reads back the upper 3x3 and steps over the fourth float of each row: i = 5 is row 1, column
    // 2, at byte 4 * (4 + 2) = 24. The fourth column has to be checked separately.
    Matrix matrix_at(uint32_t m) {
        Matrix r;
        for (uint32_t i = 0; i < 9; ++i) {
            r[i] = float_at(m + 4 * (4 * (i / 3) + i % 3));
        }
        return r;
    }
    // The image address is looked up on each call, so the offset is applied to the block that
    // block_ names at that moment, also after a reload.
    float data_float(uint32_t offset) { return float_at(image_of(four_cc("QUAT"), block_) + offset); }

    uint32_t block_ = 0;
    uint32_t q_ = 0;
    uint32_t p_ = 0;
    uint32_t out_ = 0;
    uint32_t m_ = 0;
};

/// The rotation matrix whose quaternion, scalar part w, the matrix conversion finds.
Matrix rotation_of(double w, double x, double y, double z) {
    // Holds for unit quaternions only. With w = z = sqrt(0.5) the first row is 0, -1, 0 and the
    // second 1, 0, 0, a quarter turn about z. The scalar comes first in the arguments, while
    // from_mtx stores it last.
    return {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
            2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
            2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
}

TEST_F(Quaternions, MatricesToQuaternionsByTheLargestOfTraceAndDiagonal) {
    set_matrix({1, 0, 0, 0, 1, 0, 0, 0, 1});
    call_slot(block_, quat::slot::from_mtx, {out_, m_});
    EXPECT_EQ(floats_at(out_, 4), (Floats{0.0f, 0.0f, 0.0f, 1.0f}));
    // The trace is -1 and m[2][2] is the largest diagonal element, so the root is taken for index
    // 2: sqrt((1 - (-1 - 1)) + 1) / 2 = 1.
    set_matrix({-1, 0, 0, 0, -1, 0, 0, 0, 1});
    call_slot(block_, quat::slot::from_mtx, {out_, m_});
    EXPECT_EQ(floats_at(out_, 4), (Floats{0.0f, 0.0f, 1.0f, 0.0f}));
    // A tie between m[1][1] and m[0][0] keeps index 0.
    set_matrix({1, 0, 0, 0, 1, 0, 0, 0, -3});
    call_slot(block_, quat::slot::from_mtx, {out_, m_});
    EXPECT_EQ(float_at(out_), 1.0f) << "q0 = sqrt((1 - (1 - 3)) + 1) / 2";

    // Any rotation: the quaternion found gives the matrix back.
    std::mt19937 random(47);
    std::normal_distribution<double> normal;
    // Four normal deviates scaled to unit length spread evenly over all rotations, so each of the
    // conversion's cases gets its share. The fixed seed makes every run use the same 200.
    for (int i = 0; i < 200; ++i) {
        double w = normal(random), x = normal(random), y = normal(random), z = normal(random);
        const double length = std::sqrt(w * w + x * x + y * y + z * z);
        w /= length, x /= length, y /= length, z /= length;
        const Matrix rotation = rotation_of(w, x, y, z);
        set_matrix(rotation);
        call_slot(block_, quat::slot::from_mtx, {out_, m_});
        const Floats q = floats_at(out_, 4);
        // Matrices are compared, not quaternions, because q and -q describe the same rotation and
        // the conversion may return either.
        const Matrix back = rotation_of(q[3], q[0], q[1], q[2]);
        for (size_t k = 0; k < 9; ++k) {
            EXPECT_NEAR(back[k], rotation[k], 2.0e-6) << i << " element " << k;
        }
    }
}

TEST_F(Quaternions, QuaternionToMatrixAndBack) {
    std::mt19937 random(11);
    std::normal_distribution<float> normal;
    for (int i = 0; i < 100; ++i) {
        float q[4];
        // Holds the sum of squares; the root is taken in the second loop, where it stays unchanged
        // while the components are divided.
        float length = 0.0f;
        for (float& c : q) {
            c = normal(random);
            length += c * c;
        }
        for (float& c : q) {
            c /= std::sqrt(length);
        }
        put_floats(q_, {q[0], q[1], q[2], q[3]});
        call_slot(block_, quat::slot::to_mtx, {m_, q_});
        // The rotation with scalar q0, turned by the basis: rows 0 and 1 exchanged, row 2 negated.
        const Matrix r = rotation_of(q[0], -q[1], -q[2], -q[3]);
        // Exchanging two rows and negating the third each flip the determinant's sign, so the
        // result is still a proper rotation and from_mtx can convert it. For q = (1, 0, 0, 0) the
        // rows are (0, 1, 0), (1, 0, 0) and (0, 0, -1).
        const Matrix expected = {r[3], r[4], r[5], r[0], r[1], r[2], -r[6], -r[7], -r[8]};
        const Matrix got = matrix_at(m_);
        for (size_t k = 0; k < 9; ++k) {
            EXPECT_NEAR(got[k], expected[k], 2.0e-6) << i << " element " << k;
        }
        // Bytes 12 and 60 are elements 3 and 15, in the fourth column that matrix_at skips.
        EXPECT_EQ(floats_at(m_ + 12, 1)[0], 0.0f);
        EXPECT_EQ(floats_at(m_ + 60, 1)[0], 1.0f);
        // And back: the matrix's quaternion rebuilds the same matrix.
        call_slot(block_, quat::slot::from_mtx, {out_, m_});
        const Floats back = floats_at(out_, 4);
        // The scalar is read from the last place here, but to_mtx took it from the first, so back
        // is not the q that went in; the matrices are what must agree. The tolerance is twice the
        // earlier one because two conversions add their errors.
        const Matrix rebuilt = rotation_of(back[3], back[0], back[1], back[2]);
        for (size_t k = 0; k < 9; ++k) {
            EXPECT_NEAR(rebuilt[k], got[k], 4.0e-6) << i << " element " << k;
        }
    }
}

TEST_F(Quaternions, TheBasisIsBuiltOncePerLoad) {
    put_floats(q_, {1.0f, 0.0f, 0.0f, 0.0f});
    call_slot(block_, quat::slot::to_mtx, {m_, q_});
    call_slot(block_, quat::slot::to_mtx, {m_, q_});
    // Two conversions have run, yet one basis may have been built: the second call has to find it
    // in the module's data.
    const auto built = calls_to(four_cc("FMTX"), fmtx::from_angles);
    ASSERT_EQ(built.size(), 1u);
    const uint32_t image = image_of(four_cc("QUAT"), block_);
    EXPECT_EQ(built[0].word(0), image + cell::basis);
    EXPECT_EQ(built[0].word(1), 0xBFC90FDBu);
    EXPECT_EQ(built[0].word(2), 0u);
    EXPECT_EQ(built[0].word(3), 0x40490FDBu);
    const auto products = calls_to(four_cc("FMTX"), fmtx::mul);
    ASSERT_EQ(products.size(), 2u);
    // The product works in place: m_ is both the destination and the left operand, with the basis
    // on the right.
    EXPECT_EQ(products[1].word(0), m_);
    EXPECT_EQ(products[1].word(1), m_);
    EXPECT_EQ(products[1].word(2), image + cell::basis);

    release(four_cc("QUAT"));
    ASSERT_NE(alloc(0x100), 0u);
    block_ = acquire(four_cc("QUAT"));
    // The flag lives in the module's own data, so a fresh load starts with it clear and the basis
    // has to be built again. block_ must be taken anew, since the old load is gone.
    EXPECT_EQ(ram.read_u32(image_of(four_cc("QUAT"), block_) + cell::basis_built), 0u);
    call_slot(block_, quat::slot::to_mtx, {m_, q_});
    // The spy's record was not cleared, so this counts one build from each load.
    EXPECT_EQ(calls_to(four_cc("FMTX"), fmtx::from_angles).size(), 2u);
}

TEST_F(Quaternions, ProductsMayLandOnEitherOperand) {
    const Floats a = {0.1f, -0.7f, 0.3f, 0.6f};
    const Floats b = {0.5f, 0.2f, -0.4f, 0.75f};
    put_floats(q_, {a[0], a[1], a[2], a[3]});
    put_floats(p_, {b[0], b[1], b[2], b[3]});
    call_slot(block_, quat::slot::mul, {out_, q_, p_});
    const Floats separate = floats_at(out_, 4);
    // The expected value is grouped as the module groups it. Float addition is not associative,
    // and another grouping could differ in the last bit and fail this exact comparison.
    EXPECT_EQ(separate[3], ((b[3] * a[3] - a[0] * b[0]) - b[1] * a[1]) - a[2] * b[2]);
    EXPECT_EQ(separate[0], ((b[3] * a[0] + b[0] * a[3]) + b[2] * a[1]) - a[2] * b[1]);
    call_slot(block_, quat::slot::mul, {q_, q_, p_});
    EXPECT_EQ(floats_at(q_, 4), separate);
    // The call before left its product in q_, so the left operand is restored; p_ still holds b.
    put_floats(q_, {a[0], a[1], a[2], a[3]});
    call_slot(block_, quat::slot::mul, {p_, q_, p_});
    EXPECT_EQ(floats_at(p_, 4), separate);

    put_floats(q_, {0.0f, 0.0f, 0.0f, 1.0f});
    put_floats(p_, {b[0], b[1], b[2], b[3]});
    call_slot(block_, quat::slot::mul, {out_, q_, p_});
    EXPECT_EQ(floats_at(out_, 4), b);
    // With the scalar last these are k and i, and k * i = j. Swapped operands would give -j, so
    // this pins the order of the product.
    put_floats(q_, {0.0f, 0.0f, 1.0f, 0.0f});
    put_floats(p_, {1.0f, 0.0f, 0.0f, 0.0f});
    call_slot(block_, quat::slot::mul, {out_, q_, p_});
    EXPECT_EQ(floats_at(out_, 4), (Floats{0.0f, 1.0f, 0.0f, 0.0f}));
}

TEST_F(Quaternions, BlendsGoAlongTheShorterArcAndComeBackNormalised) {
    // The length is 5 and the weight of b is 0, so a comes back divided by 5.
    put_floats(q_, {0.0f, 3.0f, 0.0f, 4.0f});
    put_floats(p_, {1.0f, 0.0f, 0.0f, 0.0f});
    call_slot(block_, quat::slot::blend, {out_, q_, p_, bits(0.0f)});
    EXPECT_EQ(floats_at(out_, 4), (Floats{0.0f, 3.0f / 5.0f, 0.0f, 4.0f / 5.0f}));
    // The dot product is -25, so b's sign is turned before blending. Without that the midpoint
    // would be the zero quaternion, which has no direction to normalise.
    put_floats(p_, {-0.0f, -3.0f, -0.0f, -4.0f});
    call_slot(block_, quat::slot::blend, {out_, q_, p_, bits(0.5f)});
    EXPECT_EQ(floats_at(out_, 4), (Floats{0.0f, 3.0f / 5.0f, 0.0f, 4.0f / 5.0f})) << "b = -a blends to a";
    // A blend of zero length comes back as zeros, not as the NaN that a division by the length
    // would give.
    put_floats(p_, {0.0f, 0.0f, 0.0f, 0.0f});
    put_floats(q_, {0.0f, 0.0f, 0.0f, 0.0f});
    call_slot(block_, quat::slot::blend, {out_, q_, p_, bits(0.5f)});
    EXPECT_EQ(floats_at(out_, 4), (Floats{0.0f, 0.0f, 0.0f, 0.0f}));
    put_floats(q_, {0.0f, 1.0f, 0.0f, 0.0f});
    put_floats(p_, {0.0f, 0.0f, 1.0f, 0.0f});
    call_slot(block_, quat::slot::blend, {q_, q_, p_, bits(0.5f)});
    // At weight 0.5 both components are 0.5, and the length before normalising is sqrt(0.5), so
    // each ends near 0.7071.
    const float half = 0.5f / std::sqrt(0.5f);
    EXPECT_EQ(floats_at(q_, 4), (Floats{0.0f, half, half, 0.0f}));
}

TEST_F(Quaternions, TheRateOfAUnitQuaternionAndInPlace) {
    const Floats q = {0.5f, 0.5f, 0.5f, 0.5f};
    const float a = 0.25f, b = -1.0f, c = 2.0f;
    put_floats(q_, {q[0], q[1], q[2], q[3]});
    caller().word(out_).word(q_).single(a).single(b).single(c).single(0.01f).call_export(block_, quat::slot::rate);
    // The squares sum to exactly 1, so the correcting term is exactly 0 and equality can be asked
    // for. With these numbers the rate is (-0.3125, 0.8125, 0.1875, -0.6875).
    const Floats expected = {-0.5f * (a * q[3] + (b * q[2] + c * q[1])), 0.5f * (a * q[2] + (c * q[0] - b * q[3])),
                             0.5f * ((b * q[0] + c * q[3]) - a * q[1]), 0.5f * (a * q[0] + (b * q[1] - c * q[2]))};
    EXPECT_EQ(floats_at(out_, 4), expected) << "a unit quaternion has no renormalising term";

    // Off unit length, the term is (G / h) (1 - n) with the image's gain.
    const float h = 0.5f;
    put_floats(q_, {1.0f, 0.0f, 0.0f, 0.0f});
    // The squared length n is 4 and the three rates are 0, so q0 receives the correction alone:
    // the gain over h, times -3, times 2.
    put_floats(p_, {2.0f, 0.0f, 0.0f, 0.0f});
    caller().word(out_).word(p_).single(0.0f).single(0.0f).single(0.0f).single(h).call_export(block_, quat::slot::rate);
    EXPECT_EQ(float_at(out_), (data_float(cell::rate_gain) / h) * (1.0f - 4.0f) * 2.0f);

    // In place, later components see the earlier ones replaced.
    put_floats(q_, {q[0], q[1], q[2], q[3]});
    caller().word(q_).word(q_).single(a).single(b).single(c).single(0.01f).call_export(block_, quat::slot::rate);
    // The second component now reads -0.3125 where it read 0.5: 0.5 * (0.125 + (-0.625 + 0.5)) =
    // 0, against 0.8125 with a separate output. A caller that needs the true rate must pass
    // another buffer.
    const float q0 = expected[0];
    EXPECT_EQ(float_at(q_), q0);
    EXPECT_EQ(float_at(q_ + 4), 0.5f * (a * q[2] + (c * q0 - b * q[3])));
}

TEST_F(Quaternions, AnglesTakeTheImagesOffsets) {
    const float c0 = data_float(cell::first_angle_offset);
    const float c1 = data_float(cell::third_angle_offset);
    // If the offset were 0, the checks below could not tell whether it is applied.
    ASSERT_NE(c0, 0.0f);
    // With a = -C0, b = 0 and c = C1 every half angle is 0: the identity with the cosine term in q0.
    // (The image's sine polynomial has a changed coefficient: its values are near, not exact.)
    caller().word(out_).single(-c0).single(0.0f).single(c1).call_export(block_, quat::slot::from_angles);
    const Floats identity = floats_at(out_, 4);
    EXPECT_NEAR(identity[0], 1.0f, 1.0e-3f);
    EXPECT_NEAR(identity[1], 0.0f, 1.0e-3f);
    EXPECT_NEAR(identity[2], 0.0f, 1.0e-3f);
    EXPECT_NEAR(identity[3], 0.0f, 1.0e-3f);
    // A = 0.5, B = -0.25, C = 0.125 as halves of the shifted angles.
    caller().word(out_).single(1.0f - c0).single(0.5f).single(0.25f + c1).call_export(block_, quat::slot::from_angles);
    // The offsets cancel: A = ((1 - c0) + c0) / 2, C = ((0.25 + c1) - c1) / 2, and the middle
    // angle 0.5 is halved and negated.
    const double sa = std::sin(0.5), ca = std::cos(0.5), sb = std::sin(-0.25), cb = std::cos(-0.25);
    const double sc = std::sin(0.125), cc = std::cos(0.125);
    const Floats got = floats_at(out_, 4);
    EXPECT_NEAR(got[0], (sc * sb) * sa + (cb * cc) * ca, 1.0e-3);
    EXPECT_NEAR(got[1], (cb * sc) * ca - (cc * sb) * sa, 1.0e-3);
    EXPECT_NEAR(got[2], (cc * sb) * ca + (cb * sc) * sa, 1.0e-3);
    EXPECT_NEAR(got[3], (-ca) * (sc * sb) + sa * (cb * cc), 1.0e-3);
}

} // namespace
} // namespace quaternions_test
} // namespace engine_test
