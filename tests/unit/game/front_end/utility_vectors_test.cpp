// The vector helpers: 2D arithmetic with the image's shortest normalised length, the
// reflection off a wall, the transforms that ignore a translation and work in place,
// results that land on their own operands, interpolation, and the bounce with the
// image's slowest speed.
#include <gtest/gtest.h>

#include <cmath>

#include "utility_world.h"

namespace front_end_test {
namespace utility_vectors_test {
namespace {

using Floats = std::vector<float>;

// Each test puts its operands in guest memory with vec, calls one export slot through misc_call,
// and checks f0 for a returned scalar or floats_at for a written vector. Vectors travel as
// addresses and scalars as raw bits, all in integer words. Every vec call allocates a new block,
// so operands overlap only where a test passes one address twice. Blocks keep their contents
// between calls, so the order of calls matters wherever an earlier result is read or overwritten.
// Exact comparison is used where the expected arithmetic rounds the same way, and a tolerance
// where a bounce renormalises.
class Vectors : public UtilityWorld {};

TEST_F(Vectors, PlanarLengthsAndNormalisation) {
    const uint32_t v = vec({3.0f, 4.0f});
    const uint32_t out = vec({9.0f, 9.0f});
    EXPECT_EQ(misc_call(misc_slot::vec2_length_squared, {v}).f0, 25.0f);
    EXPECT_EQ(misc_call(misc_slot::vec2_length, {v}).f0, 5.0f);
    EXPECT_EQ(misc_call(misc_slot::vec2_normalize, {out, v}).f0, 5.0f);
    // Written as a product with the reciprocal, since a direct division can round differently and
    // EXPECT_EQ allows no difference.
    EXPECT_EQ(floats_at(out, 2), (Floats{3.0f * (1.0f / 5.0f), 4.0f * (1.0f / 5.0f)}));
    put_floats(v, {0.0f, 0.0f});
    // The output still holds the previous unit vector, so the zeros read next prove that a zero
    // input is written out and not just skipped.
    EXPECT_EQ(misc_call(misc_slot::vec2_normalize, {out, v}).f0, 0.0f);
    EXPECT_EQ(floats_at(out, 2), (Floats{0.0f, 0.0f}));
    // The image's shortest length decides: at it the vector is normalised, below it not.
    const float shortest = data_float(misc_state::vec2_smallest_length);
    // This is 1/64, whose square is also exact in a float, so the computed length meets the limit
    // without rounding to either side. The 0.015 used below counts as too short only while this
    // value holds.
    ASSERT_EQ(shortest, 0.015625f);
    put_floats(v, {shortest, 0.0f});
    EXPECT_EQ(misc_call(misc_slot::vec2_normalize, {v, v}).f0, shortest);
    EXPECT_EQ(floats_at(v, 2), (Floats{1.0f, 0.0f}));
    // Just under the limit the returned length is 0, not 0.015, and the vector is cleared even
    // when it is its own source.
    put_floats(v, {0.0f, 0.015f});
    EXPECT_EQ(misc_call(misc_slot::vec2_normalize, {v, v}).f0, 0.0f);
    EXPECT_EQ(floats_at(v, 2), (Floats{0.0f, 0.0f}));
}

TEST_F(Vectors, PlanarArithmeticMayWriteOntoAnOperand) {
    const Floats a = {1.5f, -2.0f};
    const Floats b = {4.0f, 0.5f};
    const float s = 2.5f;
    struct Case {
        const char* name;
        uint32_t slot;
        // A scaled slot takes four words, with the factor between the two vectors, and gives a + s
        // * b.
        bool scaled;
        Floats expected;
    };
    // The values are exact in binary, so strict equality holds; add scaled gives (11.5, -0.75).
    const Case cases[] = {{"add", misc_slot::vec2_add, false, {5.5f, -1.5f}},
                          {"sub", misc_slot::vec2_sub, false, {-2.5f, -2.5f}},
                          {"add scaled", misc_slot::vec2_add_scaled, true, {1.5f + s * 4.0f, -2.0f + s * 0.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Round 0 writes to a separate vector, round 1 onto the first operand and round 2 onto the
        // second. Both operands are made anew each round because an aliased call destroys one of
        // them.
        for (int alias = 0; alias < 3; ++alias) {
            const uint32_t pa = vec({a[0], a[1]});
            const uint32_t pb = vec({b[0], b[1]});
            const uint32_t out = alias == 0 ? vec({0, 0}) : alias == 1 ? pa : pb;
            // The list type is spelled out because a conditional expression cannot choose between
            // bare braced lists.
            misc_call(c.slot, c.scaled ? std::initializer_list<uint32_t>{out, pa, bits(s), pb}
                                       : std::initializer_list<uint32_t>{out, pa, pb});
            EXPECT_EQ(floats_at(out, 2), c.expected) << alias;
        }
    }
    const uint32_t pa = vec({a[0], a[1]});
    EXPECT_EQ(misc_call(misc_slot::vec2_dot, {pa, vec({b[0], b[1]})}).f0, 1.5f * 4.0f + -2.0f * 0.5f);
    // The factor comes before the source here, and pa is both source and output: (1.5, -2) times
    // -2 is (-3, 4).
    misc_call(misc_slot::vec2_scale, {pa, bits(-2.0f), pa});
    EXPECT_EQ(floats_at(pa, 2), (Floats{-3.0f, 4.0f}));
    // The 7 is a sentinel behind the two floats; a copy that wrote a third would overwrite it.
    const uint32_t copy = vec({0, 0, 7});
    misc_call(misc_slot::vec2_copy, {copy, pa});
    EXPECT_EQ(floats_at(copy, 3), (Floats{-3.0f, 4.0f, 7.0f}));
}

TEST_F(Vectors, AReflectionOffAWall) {
    const uint32_t n = vec({0.0f, 1.0f});
    const uint32_t v = vec({1.0f, -2.0f});
    const uint32_t out = vec({0, 0});
    struct Case {
        float k;
        Floats expected;
    };
    // k scales the speed given back along the normal, while x stays as it was. The normal part of
    // v is -2, so y becomes -2 + (1 + k) * 2: 2 for k = 1, 0 for k = 0 and 1 for k = 0.5.
    for (const Case& c : {Case{1.0f, {1.0f, 2.0f}}, Case{0.0f, {1.0f, 0.0f}}, Case{0.5f, {1.0f, 1.0f}}}) {
        misc_call(misc_slot::vec2_reflect, {out, n, v, bits(c.k)});
        EXPECT_EQ(floats_at(out, 2), c.expected) << c.k;
    }
    misc_call(misc_slot::vec2_reflect, {v, n, v, bits(1.0f)});
    EXPECT_EQ(floats_at(v, 2), (Floats{1.0f, 2.0f})) << "onto its own velocity";
}

TEST_F(Vectors, TransformsUseTheUpperLeftBlockInPlace) {
    // The 99s fill the fourth column and 100, 200, 300 the translation row, so reading any of them
    // by mistake would visibly shift a result.
    const Floats m = {2, 3, 5, 99, 7, 11, 13, 99, 17, 19, 23, 99, 100, 200, 300, 1};
    const uint32_t matrix = alloc(64);
    put_floats(matrix, {2, 3, 5, 99, 7, 11, 13, 99, 17, 19, 23, 99, 100, 200, 300, 1});
    const uint32_t v2 = vec({0.5f, -1.0f});
    misc_call(misc_slot::vec2_transform, {v2, matrix});
    // The vector multiplies from the left, giving (-6, -9.5). The second component needs the old
    // x, so the routine must read both inputs before it stores over them.
    EXPECT_EQ(floats_at(v2, 2), (Floats{m[0] * 0.5f + -1.0f * m[4], m[1] * 0.5f + m[5] * -1.0f}));
    const uint32_t v3 = vec({0.5f, -1.0f, 2.0f});
    misc_call(misc_slot::vec3_rotate, {v3, matrix});
    EXPECT_EQ(floats_at(v3, 3), (Floats{(m[0] * 0.5f + m[4] * -1.0f) + m[8] * 2.0f,
                                        (m[1] * 0.5f + m[5] * -1.0f) + m[9] * 2.0f,
                                        (m[2] * 0.5f + m[6] * -1.0f) + m[10] * 2.0f}));
    const uint32_t identity = alloc(64);
    put_floats(identity, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1});
    put_floats(v3, {0.5f, -1.0f, 2.0f});
    misc_call(misc_slot::vec3_rotate, {v3, identity});
    EXPECT_EQ(floats_at(v3, 3), (Floats{0.5f, -1.0f, 2.0f})) << "the translation is ignored";
}

TEST_F(Vectors, ThreeAndFourFloatArithmetic) {
    const uint32_t a = vec({1.0f, 2.0f, 3.0f, 4.0f});
    const uint32_t b = vec({0.5f, -1.0f, 8.0f, -2.0f});
    // The fourth float stays 0 through the three-float calls, which shows that they write only
    // twelve bytes.
    const uint32_t out = vec({0, 0, 0, 0});
    misc_call(misc_slot::vec3_add, {out, a, b});
    EXPECT_EQ(floats_at(out, 4), (Floats{1.5f, 1.0f, 11.0f, 0.0f}));
    misc_call(misc_slot::vec3_sub, {out, a, b});
    EXPECT_EQ(floats_at(out, 4), (Floats{0.5f, 3.0f, -5.0f, 0.0f}));
    misc_call(misc_slot::vec3_scale, {out, bits(3.0f), b});
    EXPECT_EQ(floats_at(out, 4), (Floats{1.5f, -3.0f, 24.0f, 0.0f}));
    misc_call(misc_slot::vec4_add_scaled, {out, a, bits(0.5f), b});
    EXPECT_EQ(floats_at(out, 4), (Floats{1.25f, 1.5f, 7.0f, 3.0f}));
    // From here b holds (1.25, 1.5, 7, 3), and the interpolation below uses these values, not the
    // ones b was created with.
    misc_call(misc_slot::vec4_add_scaled, {b, a, bits(0.5f), b});
    EXPECT_EQ(floats_at(b, 4), (Floats{1.25f, 1.5f, 7.0f, 3.0f})) << "onto its own operand";
    misc_call(misc_slot::vec3_copy, {out, a});
    // The last 3 is left over from the four-float call; copying a fourth float would have brought
    // in a's 4.
    EXPECT_EQ(floats_at(out, 4), (Floats{1.0f, 2.0f, 3.0f, 3.0f}));
    for (const float t : {0.0f, 1.0f, 0.25f}) {
        misc_call(misc_slot::vec3_lerp, {out, a, b, bits(t)});
        const float u = 1.0f - t;
        // At t = 0 this is a and at t = 1 it is b; at 0.25 the x is 0.3125 + 0.75 = 1.0625.
        EXPECT_EQ(floats_at(out, 3), (Floats{1.25f * t + 1.0f * u, 1.5f * t + 2.0f * u, 7.0f * t + 3.0f * u})) << t;
    }
}

TEST_F(Vectors, ABounceKeepsTheSpeedTimesKAndOnlyAddsTheNormalPart) {
    const uint32_t n = vec({0.0f, 1.0f, 0.0f});
    struct Case {
        Floats v;
        float k;
        Floats expected;
    };
    // Twice the size of the unit direction's normal part is added along the normal, then the sum
    // is renormalised and given the old speed times k. For (3, -4) the direction (0.6, -0.8) gains
    // 1.6 and becomes (0.6, 0.8), which at speed 5 is (3, 4). The second case already moves
    // outward and keeps its direction.
    const Case cases[] = {{{0.0f, -2.0f, 0.0f}, 0.5f, {0.0f, 1.0f, 0.0f}},
                          {{0.0f, 2.0f, 0.0f}, 0.5f, {0.0f, 1.0f, 0.0f}},
                          {{3.0f, -4.0f, 0.0f}, 1.0f, {3.0f, 4.0f, 0.0f}}};
    for (const Case& c : cases) {
        const uint32_t v = vec({c.v[0], c.v[1], c.v[2]});
        misc_call(misc_slot::vec3_bounce, {v, n, bits(c.k)});
        const Floats got = floats_at(v, 3);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[i], c.expected[i], 1.0e-6f) << c.v[1] << " " << i;
        }
    }
    // A velocity leaving the surface at a slant is pushed further out: (3, 4) gains 2 x 0.8 upward.
    const uint32_t leaving = vec({3.0f, 4.0f, 0.0f});
    misc_call(misc_slot::vec3_bounce, {leaving, n, bits(1.0f)});
    // The direction (0.6, 2.4) is about 2.474 long, so at speed 5 the result is near (1.213,
    // 4.851).
    const double ux = 0.6, uy = 0.8 + 1.6, l = std::sqrt(ux * ux + uy * uy);
    EXPECT_NEAR(float_at(leaving), 5.0 * ux / l, 1.0e-6);
    EXPECT_NEAR(float_at(leaving + 4), 5.0 * uy / l, 1.0e-6);
    // Slower than the image's slowest bouncing speed: left alone.
    ASSERT_EQ(data_float(misc_state::bounce_smallest_speed), 0.046875f);
    // With k = 0.5 an unchanged vector also shows that the speed is not scaled below the limit.
    const uint32_t slow = vec({0.0f, -0.046f, 0.0f});
    misc_call(misc_slot::vec3_bounce, {slow, n, bits(0.5f)});
    EXPECT_EQ(floats_at(slow, 3), (Floats{0.0f, -0.046f, 0.0f}));
    // A speed equal to the limit still bounces, so the comparison must let equality through.
    const uint32_t at_limit = vec({0.0f, -0.046875f, 0.0f});
    misc_call(misc_slot::vec3_bounce, {at_limit, n, bits(1.0f)});
    EXPECT_NEAR(float_at(at_limit + 4), 0.046875f, 1.0e-8f);
}

} // namespace
} // namespace utility_vectors_test
} // namespace front_end_test
