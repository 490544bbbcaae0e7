// The vector module from the synthetic image: its operations on vectors in guest RAM,
// results landing on their own operands, the angle conversions with the image's unusual
// pole threshold and periods, and its calls of MATH through MATH's export table (a spy
// there sees them).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine_world.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {
namespace vectors_test {
namespace {

namespace fvec = game::engine::vectors;
namespace math_slot = game::engine::scalar_math::slot;
namespace cell = game::engine::vectors::state;

using Floats = std::vector<float>;

// Sines and cosines come from the image's MATH, whose polynomial has a changed coefficient.
constexpr float through_math = 5.0e-4f;

// The fixture loads FVEC from the image and keeps three vectors of three floats in guest RAM: two
// operands and an output. Slots take addresses, with scalars passed as the bits of a float, and
// leave vectors in memory and scalars or flags in the result registers.
class Vectors : public EngineWorld {
protected:
    void SetUp() override {
        EngineWorld::SetUp();
        block_ = acquire(four_cc("FVEC"));
        ASSERT_NE(block_, 0u);
        a_ = alloc(12);
        b_ = alloc(12);
        out_ = alloc(12);
    }

    // Takes a fresh block at each call, so several vectors can be made inside one argument list
    // without overwriting each other. There is room for three floats.
    uint32_t vec(std::initializer_list<float> values) {
        const uint32_t v = alloc(12);
        put_floats(v, values);
        return v;
    }
    // Reads a constant from the module's loaded data, so expectations follow the image's
    // thresholds.
    float data_float(uint32_t offset) { return float_at(image_of(four_cc("FVEC"), block_) + offset); }

    uint32_t block_ = 0;
    uint32_t a_ = 0;
    uint32_t b_ = 0;
    uint32_t out_ = 0;
};

TEST_F(Vectors, NormalisingThroughTheReciprocalAndAZeroVector) {
    put_floats(a_, {3.0f, 0.0f, 4.0f});
    // The sevens make a result that was never written stand out.
    put_floats(out_, {7.0f, 7.0f, 7.0f});
    EXPECT_EQ(call_slot(block_, fvec::slot::normalize, {out_, a_}).v0, 1u);
    // The module multiplies by the rounded reciprocal, which can differ in the last bit from
    // dividing by 5, so the expected values are formed the same way.
    const float r = 1.0f / 5.0f;
    EXPECT_EQ(floats_at(out_, 3), (Floats{3.0f * r, 0.0f, 4.0f * r}));

    put_floats(a_, {0.0f, 0.0f, 0.0f});
    // The returned 0 is the one sign of failure: out keeps the previous result, so a caller that
    // ignores the flag goes on with an old vector.
    EXPECT_EQ(call_slot(block_, fvec::slot::normalize, {out_, a_}).v0, 0u);
    EXPECT_EQ(floats_at(out_, 3), (Floats{3.0f * r, 0.0f, 4.0f * r})) << "out is left as it was";

    put_floats(a_, {1.0f, 2.0f, 2.0f});
    EXPECT_EQ(call_slot(block_, fvec::slot::normalize, {a_, a_}).v0, 1u);
    EXPECT_EQ(floats_at(a_, 3), (Floats{1.0f / 3.0f, 2.0f * (1.0f / 3.0f), 2.0f * (1.0f / 3.0f)}));
}

TEST_F(Vectors, EveryComponentOperationMayWriteOntoAnOperand) {
    struct Case {
        const char* name;
        uint32_t slot;
        // The scaled form has its scalar between the operands, so b moves to the fourth argument.
        bool scaled; // out, a, s(, b)
        Floats expected;
    };
    const Floats a = {1.5f, -2.0f, 3.0f};
    const Floats b = {4.0f, 0.5f, -1.0f};
    const float s = 2.5f;
    const Case cases[] = {
        {"add", fvec::slot::add, false, {5.5f, -1.5f, 2.0f}},
        {"sub", fvec::slot::sub, false, {-2.5f, -2.5f, 4.0f}},
        {"mul", fvec::slot::mul_elems, false, {6.0f, -1.0f, -3.0f}},
        {"cross",
         fvec::slot::cross,
         false,
         {a[1] * b[2] - b[1] * a[2], -(a[0] * b[2] - b[0] * a[2]), a[0] * b[1] - a[1] * b[0]}},
        {"add scaled", fvec::slot::add_scaled, true, {1.5f + 4.0f * s, -2.0f + 0.5f * s, 3.0f + -1.0f * s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An operation must read what it needs before it overwrites an operand. The cross product
        // here is (0.5, 13.5, 8.75); with out = a, storing x first and then reading a[0] again
        // would make y 12.5.
        for (int alias = 0; alias < 3; ++alias) { // separate out, out = a, out = b
            // Both operands are written again on each pass, because the pass before may have left
            // its result in one of them.
            put_floats(a_, {a[0], a[1], a[2]});
            put_floats(b_, {b[0], b[1], b[2]});
            const uint32_t out = alias == 0 ? out_ : alias == 1 ? a_ : b_;
            if (c.scaled) {
                call_slot(block_, c.slot, {out, a_, bits(s), b_});
            } else {
                call_slot(block_, c.slot, {out, a_, b_});
            }
            EXPECT_EQ(floats_at(out, 3), c.expected) << alias;
        }
    }
    // From here each step feeds the next: the scaled a_ is what gets negated, and the vector set
    // in out_ is what gets copied to b_.
    put_floats(a_, {1.5f, -2.0f, 3.0f});
    call_slot(block_, fvec::slot::scale, {a_, a_, bits(-2.0f)});
    EXPECT_EQ(floats_at(a_, 3), (Floats{-3.0f, 4.0f, -6.0f}));
    call_slot(block_, fvec::slot::negate, {out_, a_});
    EXPECT_EQ(floats_at(out_, 3), (Floats{3.0f, -4.0f, 6.0f}));
    call_slot(block_, fvec::slot::set, {out_, bits(0.25f), bits(-8.0f), bits(9.5f)});
    EXPECT_EQ(floats_at(out_, 3), (Floats{0.25f, -8.0f, 9.5f}));
    call_slot(block_, fvec::slot::copy, {b_, out_});
    EXPECT_EQ(floats_at(b_, 3), (Floats{0.25f, -8.0f, 9.5f}));
}

TEST_F(Vectors, LengthsDotsAndAngles) {
    const uint32_t a = vec({2.0f, 3.0f, 6.0f});
    const uint32_t b = vec({-1.0f, 0.5f, 2.0f});
    // 4 + 9 + 36 = 49, a perfect square, so the length can be compared exactly.
    EXPECT_EQ(call_slot(block_, fvec::slot::length_sq, {a}).f0, 49.0f);
    EXPECT_EQ(call_slot(block_, fvec::slot::length, {a}).f0, 7.0f);
    EXPECT_EQ(call_slot(block_, fvec::slot::dot, {a, b}).f0, (2.0f * -1.0f + 3.0f * 0.5f) + 6.0f * 2.0f);
    // The difference is (0, 4, 3), of length 5.
    EXPECT_EQ(call_slot(block_, fvec::slot::distance, {a, vec({2.0f, -1.0f, 3.0f})}).f0, 5.0f);

    const uint32_t parallel = vec({20.0f, 30.0f, 60.0f});
    EXPECT_NEAR(call_slot(block_, fvec::slot::cos_angle, {a, parallel}).f0, 1.0f, 1.0e-6f);
    // The dot product and the product of the lengths are both 0, so the division gives NaN.
    // Callers have to rule out zero vectors themselves.
    const float zero_angle = call_slot(block_, fvec::slot::cos_angle, {a, vec({0.0f, 0.0f, 0.0f})}).f0;
    EXPECT_FALSE(std::isfinite(zero_angle)) << "no guard for a zero length";

    const uint32_t negative_zero = vec({-0.0f, 0.0f, -0.0f});
    // Each component is compared with zero as a float: -0.0 equals 0.0 and counts as zero, while
    // the NaN below equals nothing and does not.
    EXPECT_EQ(call_slot(block_, fvec::slot::is_zero, {negative_zero}).v0, 1u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(call_slot(block_, fvec::slot::is_zero, {vec({0.0f, nan, 0.0f})}).v0, 0u);
}

TEST_F(Vectors, AnglesToAVectorAtTheImagesPoleThreshold) {
    const float threshold = data_float(cell::pole_threshold);
    // The folded pitches in this test are worked out from 1.25, so a different threshold stops it
    // here.
    ASSERT_EQ(threshold, 1.25f);
    // A pitch exactly at the threshold already counts as the pole: the heading drops out and the
    // result is exact, with no sine or cosine in it.
    for (const float heading : {0.0f, 1.0f, -2.5f}) {
        call_slot(block_, fvec::slot::from_angles, {out_, bits(heading), bits(threshold)});
        EXPECT_EQ(floats_at(out_, 3), (Floats{0.0f, 0.0f, 1.0f})) << heading;
        call_slot(block_, fvec::slot::from_angles, {out_, bits(heading), bits(-threshold)});
        EXPECT_EQ(floats_at(out_, 3), (Floats{0.0f, 0.0f, -1.0f})) << heading;
    }
    // Below the threshold, the direct formulas.
    call_slot(block_, fvec::slot::from_angles, {out_, bits(0.5f), bits(0.3f)});
    // Heading 0 points along +y and a positive heading turns towards -x; the pitch raises z.
    const Floats direct = floats_at(out_, 3);
    EXPECT_NEAR(direct[0], std::cos(0.3f) * -std::sin(0.5f), through_math);
    EXPECT_NEAR(direct[1], std::cos(0.3f) * std::cos(0.5f), through_math);
    EXPECT_NEAR(direct[2], std::sin(0.3f), through_math);
    // Above it: 7.0 wraps once by 6.5 to 0.5, which folds no further; the mirrored formulas.
    call_slot(block_, fvec::slot::from_angles, {out_, bits(0.5f), bits(7.0f)});
    // Beyond the threshold x and y change sign against the direct formulas, as the direction has
    // passed over the pole.
    const Floats mirrored = floats_at(out_, 3);
    EXPECT_NEAR(mirrored[0], std::cos(0.5f) * std::sin(0.5f), through_math);
    EXPECT_NEAR(mirrored[1], std::cos(0.5f) * -std::cos(0.5f), through_math);
    EXPECT_NEAR(mirrored[2], std::sin(0.5f), through_math);
    // 2.0 folds about the threshold to 1.25 - 2.0 = -0.75.
    call_slot(block_, fvec::slot::from_angles, {out_, bits(0.0f), bits(2.0f)});
    // z depends on the pitch alone, so it shows the fold: sin(-0.75) is about -0.68, where an
    // unfolded 2.0 would give about 0.91.
    EXPECT_NEAR(floats_at(out_, 3)[2], std::sin(-0.75f), through_math);
    // -2.0 folds about the lower bound -1.0 to -1.0 - -2.0 = 1.0.
    call_slot(block_, fvec::slot::from_angles, {out_, bits(0.0f), bits(-2.0f)});
    EXPECT_NEAR(floats_at(out_, 3)[2], std::sin(1.0f), through_math);
    // -5.0 wraps up by 6.0 to 1.0: no fold.
    call_slot(block_, fvec::slot::from_angles, {out_, bits(0.0f), bits(-5.0f)});
    // The period added from below is 6.0, while the one taken off from above is 6.5, so the two
    // directions need their own checks.
    EXPECT_NEAR(floats_at(out_, 3)[2], std::sin(1.0f), through_math);
}

TEST_F(Vectors, VectorToAnglesNormalisesItsArgumentAndInvertsTheDirectFormulas) {
    const uint32_t heading = alloc(4);
    const uint32_t pitch = alloc(4);
    put_floats(a_, {0.0f, 0.0f, 0.0f});
    // The nines show that a zero vector still gets both angles written, as 0.
    ram.write_u32(heading, bits(9.0f));
    ram.write_u32(pitch, bits(9.0f));
    call_slot(block_, fvec::slot::to_angles, {heading, pitch, a_});
    EXPECT_EQ(float_at(heading), 0.0f);
    EXPECT_EQ(float_at(pitch), 0.0f);
    EXPECT_EQ(floats_at(a_, 3), (Floats{0.0f, 0.0f, 0.0f}));

    call_slot(block_, fvec::slot::from_angles, {a_, bits(0.4f), bits(-0.6f)});
    // Makes the length 3, so that the length of 1 checked below proves to_angles writes the
    // normalised vector back into its argument. A caller that needs the original must keep a copy.
    call_slot(block_, fvec::slot::scale, {a_, a_, bits(3.0f)});
    call_slot(block_, fvec::slot::to_angles, {heading, pitch, a_});
    EXPECT_NEAR(call_slot(block_, fvec::slot::length, {a_}).f0, 1.0f, 1.0e-6f);
    // The image's arc tangent is a two-term approximation.
    EXPECT_NEAR(float_at(heading), 0.4f, 0.02f);
    // The pitch of -0.6 lies within the threshold, where from_angles uses its direct formulas, so
    // both angles can be recovered.
    EXPECT_NEAR(float_at(pitch), -0.6f, 0.02f);
}

TEST_F(Vectors, PlanarOperations) {
    const uint32_t v = alloc(8);
    const uint32_t n = alloc(8);
    const uint32_t out = alloc(8);
    call_slot(block_, fvec::slot::vec2_set, {v, bits(2.0f), bits(-3.0f)});
    call_slot(block_, fvec::slot::vec2_set, {n, bits(0.0f), bits(1.0f)});
    // The component along n is -3. A factor of 0 removes it, giving (2, 0); -1 leaves the vector
    // as it was; 1 reverses it, giving (2, 3). That is v - (1 + factor) * (v . n) * n, for n of
    // unit length.
    call_slot(block_, fvec::slot::vec2_bounce, {out, n, v, bits(0.0f)});
    EXPECT_EQ(floats_at(out, 2), (Floats{2.0f, 0.0f}));
    call_slot(block_, fvec::slot::vec2_bounce, {out, n, v, bits(-1.0f)});
    EXPECT_EQ(floats_at(out, 2), (Floats{2.0f, -3.0f}));
    call_slot(block_, fvec::slot::vec2_bounce, {out, n, v, bits(1.0f)});
    EXPECT_EQ(floats_at(out, 2), (Floats{2.0f, 3.0f}));

    put_floats(v, {3.0f, 4.0f});
    EXPECT_EQ(call_slot(block_, fvec::slot::vec2_length, {v}).f0, 5.0f);
    EXPECT_EQ(call_slot(block_, fvec::slot::vec2_normalize, {out, v}).v0, 1u);
    EXPECT_EQ(floats_at(out, 2), (Floats{3.0f / 5.0f, 4.0f / 5.0f})) << "divided, not multiplied by a reciprocal";
    put_floats(v, {0.0f, -0.0f});
    // As with three components, a zero length is reported by a returned 0, and -0.0 counts as
    // zero.
    EXPECT_EQ(call_slot(block_, fvec::slot::vec2_normalize, {out, v}).v0, 0u);
    EXPECT_EQ(call_slot(block_, fvec::slot::vec2_is_zero, {v}).v0, 1u);
    put_floats(v, {1.0f, 2.0f});
    put_floats(n, {-4.0f, 0.5f});
    // (1, 2) + 2 * (-4, 0.5) = (-7, 3), written onto the first operand.
    call_slot(block_, fvec::slot::vec2_add_scaled, {v, v, bits(2.0f), n});
    EXPECT_EQ(floats_at(v, 2), (Floats{-7.0f, 3.0f}));
    call_slot(block_, fvec::slot::vec2_negate, {v, v});
    EXPECT_EQ(floats_at(v, 2), (Floats{7.0f, -3.0f}));
}

// Names MATH as the module to be replaced by spies. FVEC is acquired in the test itself.
class VectorsWithSpiedMath : public EngineWorld {
protected:
    VectorsWithSpiedMath() : EngineWorld({four_cc("MATH")}) {}
};

TEST_F(VectorsWithSpiedMath, RootsSinesAndArcsGoThroughMathsExportTable) {
    // The root needs a real answer, because length returns it and to_angles divides by it.
    spy_behaviours()[{four_cc("MATH"), math_slot::sqrt}] = [](uint8_t*, trelic_context* ctx) {
        ctx->f0.fl = std::sqrt(ctx->f12.fl);
    };
    const uint32_t block = acquire(four_cc("FVEC"));
    const uint32_t v = alloc(12);
    put_floats(v, {2.0f, 3.0f, 6.0f});
    EXPECT_EQ(call_slot(block, fvec::slot::length, {v}).f0, 7.0f);
    ASSERT_EQ(calls_to(four_cc("MATH"), math_slot::sqrt).size(), 1u);
    // The root receives the squared length, 4 + 9 + 36.
    EXPECT_EQ(calls_to(four_cc("MATH"), math_slot::sqrt)[0].f12, 49.0f);

    // Clears the record so that the positions below count from the first call of from_angles.
    spy_calls().clear();
    call_slot(block, fvec::slot::from_angles, {v, bits(0.5f), bits(0.25f)});
    // C(pitch), S(heading), C(heading), S(pitch), in this order.
    ASSERT_EQ(spy_calls().size(), 4u);
    EXPECT_EQ(spy_calls()[0].slot, math_slot::cos);
    EXPECT_EQ(spy_calls()[0].f12, 0.25f);
    EXPECT_EQ(spy_calls()[1].slot, math_slot::sin);
    EXPECT_EQ(spy_calls()[1].f12, 0.5f);
    EXPECT_EQ(spy_calls()[2].slot, math_slot::cos);
    EXPECT_EQ(spy_calls()[3].slot, math_slot::sin);
    EXPECT_EQ(spy_calls()[3].f12, 0.25f);

    spy_calls().clear();
    const uint32_t angles = alloc(8);
    // The length is 2, so the vector is normalised to (0, 1, 0) before the arc tangent sees it;
    // that is why its second argument is 1.0 and not 2.0.
    put_floats(v, {0.0f, 2.0f, 0.0f});
    call_slot(block, fvec::slot::to_angles, {angles, angles + 4, v});
    ASSERT_EQ(calls_to(four_cc("MATH"), math_slot::atan2).size(), 1u);
    // Negating x = 0.0 gives -0.0, which equals 0.0 as a float; only the bits show that the
    // negation took place.
    EXPECT_EQ(bits(calls_to(four_cc("MATH"), math_slot::atan2)[0].f12), bits(-0.0f)) << "-x first";
    EXPECT_EQ(calls_to(four_cc("MATH"), math_slot::atan2)[0].f14, 1.0f);
    ASSERT_EQ(calls_to(four_cc("MATH"), math_slot::asin).size(), 1u);
    release(four_cc("FVEC"));
}

} // namespace
} // namespace vectors_test
} // namespace engine_test
