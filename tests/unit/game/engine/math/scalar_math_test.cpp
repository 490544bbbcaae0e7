// The scalar math module loaded from the synthetic image, whose constants are unusual
// (a changed sine coefficient, degree ranges, an odd seed): every answer follows the
// constants the image carries, and with the customary constants written over them the
// functions approximate the mathematical ones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine_world.h"
#include "game/engine/math/scalar_math.h"

namespace engine_test {
namespace scalar_math_test {
namespace {

namespace math = game::engine::scalar_math;
namespace cell = game::engine::scalar_math::state;

// Turns the tests' degrees into radians; the module's own constants are read from its image.
constexpr float pi = 3.14159265358979f;

// The fixture calls MATH's slots and keeps a second computation of sine and cosine beside them.
// That reference reads its constants from the loaded image at each call, so it follows a constant
// that a test has overwritten, and the two can be compared bit for bit.
class ScalarMath : public EngineWorld {
protected:
    void SetUp() override {
        EngineWorld::SetUp();
        block_ = acquire(four_cc("MATH"));
        ASSERT_NE(block_, 0u);
        image_ = image_of(four_cc("MATH"), block_);
    }

    // These three pass their floats in argument order and return the float result register, so
    // they suit slots that take and return floats only.
    float one(uint32_t slot, float x) { return caller().single(x).call_export(block_, slot).f0; }
    float two(uint32_t slot, float x, float y) { return caller().single(x).single(y).call_export(block_, slot).f0; }
    float three(uint32_t slot, float x, float y, float z) {
        return caller().single(x).single(y).single(z).call_export(block_, slot).f0;
    }

    // Guest memory is big-endian, so the word at the lower address is the high half of the double.
    double data_double(uint32_t offset) {
        return std::bit_cast<double>((uint64_t{ram.read_u32(image_ + offset)} << 32) |
                                     ram.read_u32(image_ + offset + 4));
    }
    float data_float(uint32_t offset) { return float_at(image_ + offset); }
    // The inverse of data_double. It changes the loaded copy in guest RAM, so the module's later
    // calls use the new value.
    void set_double(uint32_t offset, double value) {
        const auto b = std::bit_cast<uint64_t>(value);
        ram.write_u32(image_ + offset, static_cast<uint32_t>(b >> 32));
        ram.write_u32(image_ + offset + 4, static_cast<uint32_t>(b));
    }

    /// The sine and cosine as the module's algorithm gives them with the constants now in its data.
    double polynomial(double d) {
        // Evaluates d + d^3 * (c0 + c1 s + c2 s^2 + c3 s^3) from the highest coefficient down. The
        // coefficients are stored lowest first, 8 bytes apart. The grouping must stay as it is, or
        // the last bits would no longer match.
        const double s = d * d;
        const double p =
            ((data_double(cell::sine_coefficients + 24) * s + data_double(cell::sine_coefficients + 16)) * s +
             data_double(cell::sine_coefficients + 8)) *
                s +
            data_double(cell::sine_coefficients);
        return d + (s * d) * p;
    }
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. The quotient must fit an int32;
    // the largest input here, 2.5e8, gives about 8e7.
    static int32_t nearest(double q) {
        return static_cast<int32_t>(q >= 0 ? std::trunc(q + 0.5) : std::trunc(q - 0.5));
    }
    float reference_sin(float x) {
        const double a = std::fabs(static_cast<double>(x));
        if (a < 1.5) {
            return a < std::ldexp(1.0, -12) ? x : static_cast<float>(polynomial(x));
        }
        // Takes off the nearest multiple of pi. For x = 2.0 the quotient is about 0.64, so n = 1
        // and d is about -1.14; the polynomial gives about -0.91, and the odd n turns it back to
        // 0.91.
        const int32_t n = nearest(x * data_double(cell::inverse_pi));
        // Pi is subtracted in two parts, the large one first, so that what pi_high leaves out is
        // still taken off when n is large.
        const double d = (x - n * data_double(cell::pi_high)) - n * data_double(cell::pi_low);
        const float r = static_cast<float>(polynomial(d));
        return (n & 1) != 0 ? -r : r;
    }
    float reference_cos(float x) {
        const double a = std::fabs(static_cast<double>(x));
        // Cosine is even, so the absolute value serves, and it is computed as a sine shifted by
        // half a period. For x = 1.0, n = 1 and m = 0.5, so d is about -0.57; its sine, about
        // -0.54, is negated for the odd n.
        const int32_t n = nearest(a * data_double(cell::inverse_pi) + 0.5);
        const double m = n - 0.5;
        const float r =
            static_cast<float>(polynomial((a - m * data_double(cell::pi_high)) - m * data_double(cell::pi_low)));
        return (n & 1) != 0 ? -r : r;
    }

    uint32_t block_ = 0;
    uint32_t image_ = 0;
};

TEST_F(ScalarMath, TheSquareRootIsGuardedBelowZeroOnly) {
    struct Case {
        float x;
        uint32_t expected;
    };
    // Results are compared as bits because 0.0 == -0.0 would hide which zero came back.
    const Case cases[] = {
        {-4.0f, bits(0.0f)},
        {-0.0f, bits(-0.0f)}, // not below zero: the library's root of -0.0
        {6.25f, bits(2.5f)},
        {2.0f, bits(std::sqrt(2.0f))},
        {std::numeric_limits<float>::infinity(), bits(std::numeric_limits<float>::infinity())},
        {-std::numeric_limits<float>::infinity(), bits(0.0f)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bits(one(math::slot::sqrt, c.x)), c.expected) << c.x;
    }
    // NaN does not compare below zero, so it passes the guard and reaches the root. Its bit
    // pattern is not fixed, hence the separate check.
    EXPECT_TRUE(std::isnan(one(math::slot::sqrt, std::numeric_limits<float>::quiet_NaN())));
}

TEST_F(ScalarMath, SineAndCosineFollowTheImagesPolynomialBitForBit) {
    // The inputs cover both sides of the 2^-12 and 1.5 limits, odd and even multiples of pi, and
    // magnitudes just short of 2^28, where the sine would become 0.
    const float inputs[] = {0.0f, 1.0e-5f,   -2.0e-4f,  0.3f,  1.0f,   1.49f,    1.5f,     -1.5f,  2.0f,
                            3.0f, -3.14159f, 4.712389f, 10.0f, -57.3f, 1000.25f, 12345.5f, 1.0e6f, -2.5e8f};
    for (const float x : inputs) {
        EXPECT_EQ(bits(one(math::slot::sin, x)), bits(reference_sin(x))) << x;
        EXPECT_EQ(bits(one(math::slot::cos, x)), bits(reference_cos(x))) << x;
    }
    // The image's last coefficient is not the customary one, and the module uses it.
    EXPECT_GT(std::fabs(one(math::slot::sin, 1.4f) - std::sin(1.4f)), 1.0e-5f);
}

TEST_F(ScalarMath, SineAndCosineEdges) {
    EXPECT_EQ(bits(one(math::slot::sin, 1.0e-4f)), bits(1.0e-4f)) << "below 2^-12 the argument comes back";
    // From this size on the answer is a plain +0.0 and no reduction is tried; -2.5e8 in the test
    // above is still reduced.
    EXPECT_EQ(bits(one(math::slot::sin, std::ldexp(1.0f, 28))), bits(0.0f));
    EXPECT_EQ(bits(one(math::slot::cos, -std::ldexp(1.0f, 29))), bits(0.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The answer for NaN is a word stored in the image, so it is compared as bits: if that word
    // were itself a NaN, a float comparison would fail.
    EXPECT_EQ(bits(one(math::slot::sin, nan)), ram.read_u32(image_ + cell::sine_of_nan));
    EXPECT_EQ(bits(one(math::slot::cos, nan)), ram.read_u32(image_ + cell::cosine_of_nan));
    EXPECT_EQ(bits(one(math::slot::sin, std::numeric_limits<float>::infinity())), bits(0.0f));
    // cos 0: n = 1, so the polynomial's value of -pi/2 is negated (off 1 by the image's changed coefficient).
    EXPECT_NEAR(one(math::slot::cos, 0.0f), 1.0f, 1.0e-3f);
    EXPECT_EQ(
        bits(one(math::slot::cos, 0.0f)),
        bits(-static_cast<float>(polynomial(-(0.5 * data_double(cell::pi_high)) - 0.5 * data_double(cell::pi_low)))));
    // The tangent is the quotient of the two results after their rounding to float, not of the
    // doubles behind them.
    EXPECT_EQ(bits(one(math::slot::tan, 0.7f)), bits(one(math::slot::sin, 0.7f) / one(math::slot::cos, 0.7f)));
}

TEST_F(ScalarMath, WithTheCustomaryCoefficientsSineAndCosineMatchADoubleReference) {
    // Replaces the highest coefficient, the factor of s^3; the others stay as the image has them.
    set_double(cell::sine_coefficients + 24, 2.6000551604662847e-6);
    // Runs from -94.6 to 94.6, about thirty multiples of pi each way, so the reduction is tested
    // along with the polynomial.
    for (int i = -2000; i <= 2000; ++i) {
        const float x = static_cast<float>(i) * 0.0473f;
        EXPECT_NEAR(one(math::slot::sin, x), std::sin(static_cast<double>(x)), 3.0e-7) << x;
        EXPECT_NEAR(one(math::slot::cos, x), std::cos(static_cast<double>(x)), 3.0e-7) << x;
    }
}

TEST_F(ScalarMath, TheArcTangentsQuadrantsAndZeros) {
    const float k3 = data_float(cell::atan_steep_offset);
    const float k5 = data_float(cell::atan_flat_left);
    // Both arguments zero would make the ratio 0 / 0; the answer is +0.0 whatever their signs.
    EXPECT_EQ(bits(two(math::slot::atan2, 0.0f, 0.0f)), bits(0.0f));
    EXPECT_EQ(bits(two(math::slot::atan2, -0.0f, -0.0f)), bits(0.0f));
    EXPECT_EQ(two(math::slot::atan2, 0.0f, -1.0f), k5);
    EXPECT_EQ(two(math::slot::atan2, 1.0f, 0.0f), k3);
    EXPECT_EQ(two(math::slot::atan2, -1.0f, 0.0f), -k3);
    EXPECT_EQ(two(math::slot::atan2, 0.0f, 2.0f), 0.0f);
    EXPECT_EQ(two(math::slot::atan2, 1.0f, -0.0f), k3) << "-0.0 counts as the right half-plane";

    // Every direction lands in its own quadrant, with the image's coefficients.
    const float k1 = data_float(cell::atan_linear), k2 = data_float(cell::atan_quadratic);
    const float k4 = data_float(cell::atan_steep_left);
    // Steps of 7 from -179 miss 0, 90 and -90, so neither ax nor ay is 0 and the ratio below is
    // always defined.
    for (int degrees = -179; degrees <= 180; degrees += 7) {
        const float y = std::sin(static_cast<float>(degrees) * pi / 180.0f);
        const float x = std::cos(static_cast<float>(degrees) * pi / 180.0f);
        const float ax = std::fabs(x), ay = std::fabs(y);
        const bool swapped = ay > ax;
        // The smaller side over the larger keeps t within 0 to 1, where the two-term formula fits.
        // The branches then move that angle to its place: 73 degrees is found as 17 from the
        // vertical, 108 as 18 past it and 157 as 23 short of the half turn.
        const float t = swapped ? ax / ay : ay / ax;
        float a = ((swapped ? ay - ax : ax - ay) * k2) * t + k1 * t;
        if (x >= 0.0f && swapped) {
            a = k3 - a;
        } else if (x < 0.0f) {
            a = swapped ? a + k4 : k5 - a;
        }
        const float got = two(math::slot::atan2, y, x);
        // The sign of y is applied last, so the lower half-plane mirrors the upper exactly.
        EXPECT_EQ(bits(got), bits(y < 0.0f ? -a : a)) << degrees;
        EXPECT_NEAR(got, static_cast<float>(degrees) * pi / 180.0f, 0.02f) << degrees;
    }
}

TEST_F(ScalarMath, ArcSineAndArcCosineAtTheirEnds) {
    // An argument past the end answers as the end itself does.
    EXPECT_EQ(one(math::slot::asin, 2.0f), one(math::slot::asin, 1.0f));
    EXPECT_EQ(one(math::slot::asin, -1.0f), -one(math::slot::asin, 1.0f));
    EXPECT_EQ(one(math::slot::asin, 1.0f), data_float(cell::atan_steep_offset)) << "atan2(1, 0)";
    EXPECT_EQ(one(math::slot::asin, 0.0f), 0.0f);
    EXPECT_EQ(one(math::slot::acos, 1.0f), 0.0f);
    EXPECT_EQ(one(math::slot::acos, -1.0f), data_float(cell::acos_of_minus_one));
    EXPECT_EQ(one(math::slot::acos, 1.5f), 0.0f) << "outside [-1, 1] the guarded root gives 0";
    // Within the image's end tolerance (2^-10) of either end.
    EXPECT_EQ(one(math::slot::acos, 0.9995f), 0.0f);
    // The limit is 1 - 2^-10, about 0.99902: 0.9995 lies beyond it and gets the end's constant,
    // while 0.998 in the next check is still computed.
    EXPECT_EQ(one(math::slot::acos, -0.9995f), data_float(cell::acos_of_minus_one));
    EXPECT_NE(one(math::slot::acos, 0.998f), 0.0f);
    EXPECT_NEAR(one(math::slot::acos, 0.5f), std::acos(0.5f), 0.02f);
    EXPECT_NEAR(one(math::slot::asin, 0.5f), std::asin(0.5f), 0.02f);
}

TEST_F(ScalarMath, WrapAndFoldStayWithinTheImagesBounds) {
    struct Case {
        float angle;
        float wrapped;
        float folded;
    };
    // The image's ranges are in degrees: wrap to [-180, 180], fold to [-90, 90].
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},       {180.0f, 180.0f, 0.0f},     {-180.0f, -180.0f, 0.0f}, {190.0f, -170.0f, -10.0f},
        {-190.0f, 170.0f, 10.0f}, {900.0f, 180.0f, 0.0f},     {-900.0f, -180.0f, 0.0f}, {90.0f, 90.0f, 90.0f},
        {100.0f, 100.0f, 80.0f},  {-100.0f, -100.0f, -80.0f}, {270.0f, -90.0f, -90.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(one(math::slot::wrap_angle, c.angle), c.wrapped) << c.angle;
        EXPECT_EQ(one(math::slot::fold_angle, c.angle), c.folded) << c.angle;
    }
}

TEST_F(ScalarMath, TheGeneratorRunsFromTheImagesSeedAndFromAnyOther) {
    uint32_t state = image_word(four_cc("MATH"), cell::random_state);
    // Reading the seed does not advance the generator, so the loop starts from the same state.
    EXPECT_EQ(call_slot(block_, math::slot::get_random_seed).v0, state);
    for (int i = 0; i < 20; ++i) {
        // The unsigned product wraps modulo 2^32, as the generator needs. Bits 16 to 30 of the new
        // state, divided by 32768, give a value from 0 up to but not including 1.
        state = state * 1103515245u + 12345u;
        EXPECT_EQ(call_slot(block_, math::slot::random).f0, static_cast<float>((state >> 16) & 0x7FFF) / 32768.0f) << i;
    }
    // Seed 0 makes the first state 12345, whose upper half is 0, hence 0.0. The next state has
    // 21468 in its fifteen bits, and 21468 / 32768 = 0.6551513671875.
    call_slot(block_, math::slot::seed_random, {0});
    EXPECT_EQ(call_slot(block_, math::slot::random).f0, 0.0f);
    EXPECT_EQ(call_slot(block_, math::slot::random).f0, 0.6551513671875f);
    EXPECT_EQ(call_slot(block_, math::slot::random).f0, 0.3048095703125f);
}

TEST_F(ScalarMath, TheCountRegisterValueIsDividedByTheModulesDivisor) {
    const float divisor = data_float(cell::count_divisor);
    for (int i = 0; i < 5; ++i) {
        // The count cannot be foreseen, so the test holds the result to its bounds: sixteen bits
        // reach at most 65535 before the division.
        const float r = call_slot(block_, math::slot::random_from_count).f0;
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 65535.0f / divisor);
    }
    // With a divisor of 1 the low half of the count comes back whole.
    ram.write_u32(image_ + cell::count_divisor, bits(1.0f));
    for (int i = 0; i < 5; ++i) {
        const float r = call_slot(block_, math::slot::random_from_count).f0;
        EXPECT_EQ(r, std::trunc(r));
        EXPECT_LE(r, 65535.0f);
    }
}

TEST_F(ScalarMath, ClampAbsoluteValuesAndHypotenuses) {
    // The arguments are the value, the upper bound and then the lower bound.
    EXPECT_EQ(three(math::slot::clamp, 5.0f, 3.0f, 1.0f), 3.0f);
    EXPECT_EQ(three(math::slot::clamp, 0.0f, 3.0f, 1.0f), 1.0f);
    EXPECT_EQ(three(math::slot::clamp, 2.0f, 3.0f, 1.0f), 2.0f);
    EXPECT_EQ(three(math::slot::clamp, 5.0f, 1.0f, 3.0f), 1.0f) << "upper below lower: above upper gives upper";
    // The most negative integer has no positive counterpart in 32 bits, so its negation wraps to
    // itself.
    EXPECT_EQ(call_slot(block_, math::slot::abs_int, {0x80000000u}).v0, 0x80000000u);
    EXPECT_EQ(call_slot(block_, math::slot::abs_int, {static_cast<uint32_t>(-7)}).v0, 7u);
    // The sign of -0.0 survives, so callers cannot count on a cleared sign bit.
    EXPECT_EQ(bits(one(math::slot::abs, -0.0f)), bits(-0.0f));
    EXPECT_EQ(one(math::slot::abs, -2.5f), 2.5f);
    EXPECT_EQ(two(math::slot::hypot2, 3.0f, 4.0f), 5.0f);
    EXPECT_EQ(three(math::slot::hypot3, 2.0f, 3.0f, 6.0f), 7.0f);
}

} // namespace
} // namespace scalar_math_test
} // namespace engine_test
