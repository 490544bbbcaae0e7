// Angles against double-precision references: the wraps and folds with the image's
// asymmetric bounds and steps (and with degrees), the arc tangent with the image's
// coefficients in every octant, the two-argument arc tangent in every quadrant and its
// small-argument cut-off, arc cosine and sine with their clamps, the short exponential
// with the image's factors and series limits, spherical coordinates both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "game/engine/math/scalar_math.h"
#include "utility_world.h"

namespace front_end_test {
namespace utility_angles_test {
namespace {

namespace math_slot = game::engine::scalar_math::slot;
using Floats = std::vector<float>;

/// The game's wrap in double precision: whole steps while outside, the bounds kept.
double wrap_reference(double a, double upper, double down, double lower, double up) {
    // Both comparisons are strict, so an angle exactly on a bound stays there. The reference ends
    // only for angles that a step can move: infinity would loop here for ever, so it must not be
    // passed.
    while (a > upper) {
        a -= down;
    }
    // This loop has to come second, because a downward step can overshoot when it is longer than
    // the range. With bounds 3.25 and -3 and steps 6.5 and 6, 3.3 drops to -3.2 and is then lifted
    // to 2.8.
    while (a < lower) {
        a += up;
    }
    return a;
}

// Fixture for the tests that compare the utility module with MATH itself. `one` sends a single
// float through the module under test; `math` calls a MATH export directly, so an expected value
// can be built from the same routines and compared bit for bit.
class Angles : public UtilityWorld {
protected:
    float one(uint32_t slot, float x) { return misc_float(slot, {x}); }
    float math(uint32_t slot, std::initializer_list<float> floats) {
        game::kit::GuestCall call = caller();
        for (const float f : floats) {
            call.single(f);
        }
        // MATH's handle is read from its neighbour word in guest memory; the answer comes back in
        // f0.
        return call.call_export(ram.read_u32(misc::neighbours::scalar_math), slot).f0;
    }
};

TEST_F(Angles, DegreesWrapIntoAHalfTurnEachWayAndFoldIntoAQuarter) {
    struct Case {
        float a, wrapped, folded;
    };
    // Folding wraps first, then reflects what lies past 90 about 180, or past -90 about -180: 181
    // wraps to -179 and folds to -180 + 179 = -1. Exactly 90 or -90 is not reflected, as 270
    // shows. Every value here is exact in a float, so plain equality holds.
    const Case cases[] = {{180.0f, 180.0f, 0.0f},   {-180.0f, -180.0f, 0.0f}, {181.0f, -179.0f, -1.0f},
                          {-540.0f, -180.0f, 0.0f}, {100.0f, 100.0f, 80.0f},  {-100.0f, -100.0f, -80.0f},
                          {270.0f, -90.0f, -90.0f}, {540.0f, 180.0f, 0.0f},   {90.0f, 90.0f, 90.0f},
                          {1000.0f, -80.0f, -80.0f}, {-725.5f, -5.5f, -5.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(one(misc_slot::wrap_degrees, c.a), c.wrapped);
        EXPECT_EQ(one(misc_slot::fold_degrees, c.a), c.folded);
        // Checks the hand-written column against the reference too, so a slip in the table cannot
        // pass unnoticed.
        EXPECT_EQ(c.wrapped, static_cast<float>(wrap_reference(c.a, 180, 360, -180, 360)));
    }
}

TEST_F(Angles, TheImagesBoundsAndStepsDecideTheWrapAndTheFold) {
    // Wrap: above 3.25 take 6.5 away, below -3 add 6.
    const float u = data_float(misc_state::wrap_upper), s = data_float(misc_state::wrap_upper_step);
    const float l = data_float(misc_state::wrap_lower), t = data_float(misc_state::wrap_lower_step);
    // The worked numbers below hold only for these four constants, so a different image stops the
    // test here.
    ASSERT_EQ((Floats{u, s, l, t}), (Floats{3.25f, 6.5f, -3.0f, 6.0f}));
    // The list holds both bounds, values just past them, and angles needing several steps: 16.5
    // goes to 10, 3.5 and then -3.0, where it stays because the lower bound is in range.
    for (const float a : {3.25f, 3.5f, -3.0f, -3.5f, 10.0f, 16.5f, -9.25f, -20.0f, 0.75f, 9.7f}) {
        EXPECT_NEAR(one(misc_slot::wrap_angle, a), wrap_reference(a, u, s, l, t), 2.0e-6) << a;
    }
    EXPECT_EQ(one(misc_slot::wrap_angle, 3.5f), 3.5f - 6.5f) << "-3.0 is in range: no step back";
    EXPECT_EQ(one(misc_slot::wrap_angle, -3.5f), -3.5f + 6.0f) << "2.5, below 3.25";
    // Fold: wrap by 6.25 above 3 and 6 below -3.25, then reflect past 1.5 about 3 and past -1.75 about -3.25.
    const float fu = data_float(misc_state::fold_upper), fs = data_float(misc_state::fold_upper_step);
    const float fl = data_float(misc_state::fold_lower), ft = data_float(misc_state::fold_lower_step);
    const float upper_limit = data_float(misc_state::fold_upper_limit);
    const float lower_limit = data_float(misc_state::fold_lower_limit);
    ASSERT_EQ((Floats{fu, fs, fl, ft, upper_limit, lower_limit}), (Floats{3.0f, 6.25f, -3.25f, 6.0f, 1.5f, -1.75f}));
    for (const float a : {1.5f, 2.0f, -1.75f, -2.0f, 3.0f, 3.5f, -3.25f, -4.0f, 8.0f, -10.0f, 0.5f}) {
        double w = wrap_reference(a, fu, fs, fl, ft);
        // Reflection works on the wrapped angle, and its limits are strict too. 8.0 wraps to 1.75,
        // past 1.5, and becomes 3 - 1.75 = 1.25; 1.5 itself is left alone.
        w = w > upper_limit ? fu - w : w < lower_limit ? fl - w : w;
        EXPECT_NEAR(one(misc_slot::fold_angle, a), w, 2.0e-6) << a;
    }
    EXPECT_EQ(one(misc_slot::fold_angle, 2.0f), 3.0f - 2.0f);
    EXPECT_EQ(one(misc_slot::fold_angle, -2.0f), -3.25f + 2.0f);
    EXPECT_EQ(one(misc_slot::fold_angle, 3.5f), -3.25f - (3.5f - 6.25f)) << "wrapped to -2.75, folded about -3.25";
}

TEST_F(Angles, WrapsOfAnglesThatStepsCannotMoveEnd) {
    const float inf = std::numeric_limits<float>::infinity();
    // Infinity less a step is still infinity, so stepping alone would never finish. The module has
    // to hand the value back; NaN likewise comes out as NaN.
    EXPECT_EQ(one(misc_slot::wrap_degrees, inf), inf);
    EXPECT_EQ(one(misc_slot::wrap_angle, -inf), -inf);
    EXPECT_TRUE(std::isnan(one(misc_slot::fold_degrees, std::numeric_limits<float>::quiet_NaN())));
    // Far beyond a few turns the angle still lands in the range (the steps alone would leave 4e12 as it is).
    for (const float a : {1.0e7f, -3.0e9f, 4.0e12f}) {
        // Neighbouring floats near 4e12 are 262144 apart, so taking 360 away rounds back to the
        // same number. Only the range is checked, since at that spacing the exact angle means
        // little.
        const float w = one(misc_slot::wrap_degrees, a);
        EXPECT_LE(w, 180.0f) << a;
        EXPECT_GE(w, -180.0f) << a;
        const float r = one(misc_slot::wrap_angle, a);
        EXPECT_LE(r, 3.25f) << a;
        EXPECT_GE(r, -3.0f) << a;
    }
}

/// The module's arc tangent in double precision with the image's coefficients.
double atan_reference(double t, double k1, double k2, double k3) {
    if (t == 0.0) {
        return 0.0;
    }
    // c and s are the cosine and the absolute sine of the angle whose tangent is t, found without
    // any trigonometric call.
    const double c = std::sqrt(1.0 / (t * t + 1.0));
    const double s = std::fabs(t) * c;
    // Past 45 degrees the two swap roles, which keeps the quotient q at or below 1; the result is
    // then taken from k3 as the complement. For t = 0.75, c = 0.8, s = 0.6 and q = 0.75; t = 4/3
    // gives the same q but is inverted.
    const bool inverted = s > c;
    const double q = inverted ? c / s : s / c;
    double r = (k2 * (inverted ? s - c : c - s)) * q + k1 * q;
    r = inverted ? k3 - r : r;
    // The sign was dropped by fabs above and is put back last, which makes the function odd.
    return t < 0 ? -r : r;
}

TEST_F(Angles, TheArcTangentTakesTheImagesCoefficientsInEveryOctant) {
    const double k1 = data_float(misc_state::atan_linear), k2 = data_float(misc_state::atan_quadratic);
    const double k3 = data_float(misc_state::atan_inverted_base);
    ASSERT_EQ(static_cast<float>(k2), 0.2447f);
    // At 1 the sine equals the cosine, so the k2 term vanishes, q is 1 and k1 alone is left.
    EXPECT_EQ(one(misc_slot::atan, 1.0f), static_cast<float>(k1));
    EXPECT_EQ(one(misc_slot::atan, -1.0f), -static_cast<float>(k1));
    EXPECT_EQ(one(misc_slot::atan, 0.0f), 0.0f);
    // 0.99 and 1.01 sit either side of the swap between the plain and the inverted form, where a
    // wrong branch or base would show as a jump.
    for (const float t : {0.1f, 0.5f, 0.99f, 1.01f, 2.0f, 10.0f, 1000.0f, -0.3f, -4.0f}) {
        SCOPED_TRACE(t);
        const float got = one(misc_slot::atan, t);
        // MATH's square root is exact; the rest rounds once a step.
        EXPECT_NEAR(got, atan_reference(t, k1, k2, k3), 2.0e-6);
        EXPECT_NEAR(got, std::atan(static_cast<double>(t)), 0.02) << "an approximation of the arc tangent";
    }
}

TEST_F(Angles, TheTwoArgumentArcTangentNormalisesForMathInEveryQuadrant) {
    const float smallest = data_float(misc_state::atan2_smallest);
    ASSERT_EQ(smallest, 0.0009765625f);
    // Both arguments are below the cut-off in magnitude, so the answer is 0 although the true
    // angle lies in the second quadrant.
    EXPECT_EQ(misc_float(misc_slot::atan2, {0.0009f, -0.0009f}), 0.0f);
    EXPECT_NE(misc_float(misc_slot::atan2, {smallest, 0.0f}), 0.0f) << "the cut-off is strict";
    EXPECT_EQ(misc_float(misc_slot::atan2, {0.0f, -3.0f}), math(math_slot::atan2, {0.0f, -1.0f}));
    struct Case {
        float y, x;
    };
    // The first eight pairs put one angle in each octant; the last two lie on the axes, one of
    // them only just above the cut-off.
    const Case cases[] = {{3.0f, 4.0f}, {4.0f, 3.0f}, {4.0f, -3.0f}, {3.0f, -4.0f}, {-3.0f, -4.0f},
                          {-4.0f, -3.0f}, {-4.0f, 3.0f}, {-3.0f, 4.0f}, {0.002f, 0.0f}, {0.0f, 250.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << ", " << c.x);
        const float got = misc_float(misc_slot::atan2, {c.y, c.x});
        // Kept in float, with one reciprocal multiplied into both parts, because the next check
        // wants identical bits and dividing each part could round differently. For (3, 4) k is 0.2
        // and the pair is about (0.6, 0.8).
        const float k = 1.0f / std::sqrt(c.y * c.y + c.x * c.x);
        EXPECT_EQ(got, math(math_slot::atan2, {c.y * k, k * c.x})) << "MATH's angle of the unit pair";
        EXPECT_NEAR(got, std::atan2(static_cast<double>(c.y), static_cast<double>(c.x)), 0.015) << "its quadrant";
    }
}

TEST_F(Angles, ArcCosineAndSineClampTheirArgument) {
    EXPECT_EQ(one(misc_slot::acos, 0.0f), data_float(misc_state::acos_of_zero));
    EXPECT_EQ(data_float(misc_state::acos_of_zero), 1.5703125f) << "the image's, not MATH's";
    EXPECT_EQ(one(misc_slot::acos, 1.5f), one(misc_slot::acos, 1.0f));
    EXPECT_EQ(one(misc_slot::acos, -7.0f), one(misc_slot::acos, -1.0f));
    EXPECT_EQ(one(misc_slot::asin, -2.0f), one(misc_slot::asin, -1.0f));
    EXPECT_EQ(one(misc_slot::asin, 0.0f), 0.0f);
    // Zero is left out because the arc cosine answers it with the stored constant instead of
    // asking MATH.
    for (const float x : {1.0f, 0.9f, 0.5f, 0.1f, -0.1f, -0.6f, -1.0f}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(one(misc_slot::acos, x), math(math_slot::atan2, {std::sqrt(1.0f - x * x), x}));
        EXPECT_NEAR(one(misc_slot::acos, x), std::acos(static_cast<double>(x)), 0.015);
        // The same two values as for the arc cosine, with the arguments exchanged.
        EXPECT_EQ(one(misc_slot::asin, x), math(math_slot::atan2, {x, std::sqrt(1.0f - x * x)}));
        EXPECT_NEAR(one(misc_slot::asin, x), std::asin(static_cast<double>(x)), 0.015);
    }
    // The angle between unit vectors is the arc cosine of their dot product.
    const uint32_t a = vec({1.0f, 0.0f, 0.0f});
    // Also of unit length. Its dot product with a is 0.6, while that of a and c is 0 and so gives
    // the stored constant.
    const uint32_t b = vec({0.6f, 0.8f, 0.0f});
    const uint32_t c = vec({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(misc_call(misc_slot::vec3_angle, {a, b}).f0, one(misc_slot::acos, 0.6f));
    EXPECT_EQ(misc_call(misc_slot::vec3_angle, {a, c}).f0, 1.5703125f);
}

TEST_F(Angles, TangentIsSineOverCosine) {
    const float sine = math(math_slot::sin, {0.7f});
    // Exact equality holds only if the module does one float division of MATH's own sine and
    // cosine.
    EXPECT_EQ(one(misc_slot::tan, 0.7f), sine / math(math_slot::cos, {0.7f}));
}

// A world with MATH as a spy, so a test can set its answers, such as a cosine of exactly 0, and
// count the calls made to it.
class AnglesOverSpiedMath : public UtilityWorld {
protected:
    AnglesOverSpiedMath() : UtilityWorld({four_cc("MATH")}) {}
};

TEST_F(AnglesOverSpiedMath, ACosineOfZeroGivesAnInfiniteTangent) {
    spy_behaviours()[{four_cc("MATH"), math_slot::sin}] = [](uint8_t*, trelic_context* ctx) { ctx->f0.fl = 0.5f; };
    spy_behaviours()[{four_cc("MATH"), math_slot::cos}] = [](uint8_t*, trelic_context* ctx) { ctx->f0.fl = 0.0f; };
    EXPECT_EQ(misc_float(misc_slot::tan, {1.25f}), std::numeric_limits<float>::infinity());
    const auto sines = calls_to(four_cc("MATH"), math_slot::sin);
    ASSERT_EQ(sines.size(), 1u);
    // f12 carries the first float argument, so this shows that the angle reached the sine
    // unchanged.
    EXPECT_EQ(sines[0].f12, 1.25f);
    // The arc cosine of 0 asks MATH nothing.
    const size_t calls = spy_calls().size();
    EXPECT_EQ(misc_float(misc_slot::acos, {0.0f}), 1.5703125f);
    EXPECT_EQ(spy_calls().size(), calls);
}

TEST_F(Angles, TheShortExponentialTakesTheImagesFactorsAndSeriesLimits) {
    const double lower = data_double(misc_state::series_lower), upper = data_double(misc_state::series_upper);
    ASSERT_EQ(lower, -0.0078125);
    ASSERT_EQ(upper, 0.00390625);
    Floats factors;
    for (uint32_t k = 0; k < 4; ++k) {
        // Four consecutive floats, one for each whole part from -1 to -4.
        factors.push_back(data_float(misc_state::exp_factors + 4 * k));
    }
    // Outside -5 < x <= 0, and at -5 itself, the answer is 1.
    for (const float x : {0.5f, -6.0f, 0.0f, -5.0f, 1.0e-6f}) {
        EXPECT_EQ(one(misc_slot::exp_negative, x), 1.0f) << x;
    }
    for (const float x : {-0.5f, -0.999f, -1.0f, -1.25f, -2.75f, -3.5f, -4.5f, -4.999f, -0.003f, -2.006f}) {
        SCOPED_TRACE(x);
        // The cast truncates towards zero, so f is never positive and stays above -1: -2.75 splits
        // into -2 and -0.75 and takes factors[1]. As x stays above -5, the index cannot pass 3.
        const int whole = static_cast<int>(x);
        const double f = static_cast<double>(x) - whole;
        const double series = f > lower && f < upper ? 1.0 + f : std::exp(f);
        const double factor = whole == 0 ? 1.0 : factors[static_cast<size_t>(-1 - whole)];
        // The tolerance scales with the factor, so small results are held to the same relative
        // error as large ones.
        EXPECT_NEAR(one(misc_slot::exp_negative, x), factor * series, 3.0e-6 * factor);
    }
    // The image's e^-3 is a little off, and the result follows it.
    EXPECT_GT(std::fabs(one(misc_slot::exp_negative, -3.5f) - std::exp(-3.5)), 5.0e-6);
    // Between the limits only 1 + f is taken.
    EXPECT_EQ(one(misc_slot::exp_negative, -0.003f), 1.0f + -0.003f);
    // -0.008 lies just below the lower limit of -0.0078125, so the full exponential is used; it
    // differs from 1 + f by about 3.2e-5, far more than float rounding.
    EXPECT_NE(one(misc_slot::exp_negative, -0.008f), 1.0f + -0.008f);
}

TEST_F(Angles, SphericalCoordinatesBothWays) {
    const uint32_t out = alloc(12);
    const auto to_spherical = [&](float x, float y, float z) {
        // The 9s are markers: an output the routine failed to write would still read 9 and not a
        // stale result.
        put_floats(out, {9.0f, 9.0f, 9.0f});
        game::kit::GuestCall call = caller();
        misc_call(call.single(x).single(y).single(z).word(out).word(out + 4).word(out + 8),
                  misc_slot::cartesian_to_spherical);
        return floats_at(out, 3);
    };
    EXPECT_EQ(to_spherical(0.0f, 0.0f, 0.0f), (Floats{0.0f, 0.0f, 0.0f}));
    // On the z axis x and y are both zero, so the azimuth is 0, and the elevation is MATH's angle
    // of the unit pair (1, 0).
    EXPECT_EQ(to_spherical(0.0f, 0.0f, 2.0f), (Floats{2.0f, 0.0f, math(math_slot::atan2, {1.0f, 0.0f})}));
    // The vector passed by value in three words gives the same.
    put_floats(out, {9.0f, 9.0f, 9.0f});
    // A separate buffer, because to_spherical overwrites `out` when it is called for the
    // comparison below.
    const uint32_t by_value = alloc(12);
    misc_call(misc_slot::vector_to_spherical, {bits(3.0f), bits(4.0f), bits(0.0f), by_value, by_value + 4, by_value + 8});
    EXPECT_EQ(floats_at(by_value, 3), to_spherical(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(floats_at(by_value, 3)[0], 5.0f);
    EXPECT_NEAR(floats_at(by_value, 3)[1], std::atan2(4.0, 3.0), 0.015);

    // And back: x, y and z of radius 2 at azimuth 0.6 and elevation -0.4.
    const uint32_t xyz = alloc(12);
    game::kit::GuestCall call = caller();
    misc_call(call.single(2.0f).single(0.6f).single(-0.4f).word(xyz).word(xyz + 4).word(xyz + 8),
              misc_slot::spherical_to_cartesian);
    const Floats v = floats_at(xyz, 3);
    // t is the radius projected onto the xy plane. It is formed first, as the grouping of the
    // products affects rounding and the check below is exact.
    const float t = math(math_slot::cos, {-0.4f}) * 2.0f;
    EXPECT_EQ(v, (Floats{t * math(math_slot::cos, {0.6f}), t * math(math_slot::sin, {0.6f}),
                         2.0f * math(math_slot::sin, {-0.4f})}));
    EXPECT_NEAR(v[0], 2.0 * std::cos(-0.4) * std::cos(0.6), 2.0e-3);
    // This variant takes one address and stores the three floats in a row; it must agree bit for
    // bit with the one taking three.
    const uint32_t packed = alloc(12);
    game::kit::GuestCall to_vector = caller();
    misc_call(to_vector.single(2.0f).single(0.6f).single(-0.4f).word(packed), misc_slot::spherical_to_vector);
    EXPECT_EQ(floats_at(packed, 3), v);
}

} // namespace
} // namespace utility_angles_test
} // namespace front_end_test
