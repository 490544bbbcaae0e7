// The contact helpers of the collision-query module: a segment contact finished on the
// segment record's own points and turned by a matrix, the projection on a segment's
// direction, a triangle's texture attribute and flow (against the formulas worked in
// double precision), the nearest rectangle side and the quadrant facing test with the
// image's unusual scale and threshold.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "collision_provider_world.h"
#include "game/engine/math/scalar_math.h"

namespace engine_test {
namespace collision_contact_helpers_test {
namespace {

namespace cell = isct::state;
using Floats = std::vector<float>;

class ContactHelpers : public ProviderWorld {};

TEST_F(ContactHelpers, HitFinishUsesTheSegmentRecordsOwnPoints) {
    const uint32_t seg = new_segment({1.0f, 2.0f, 3.0f}, {5.0f, -6.0f, 7.0f});
    // A quarter turn about z: (x, y, z) -> (-y, x, z) for row vectors.
    const uint32_t m = new_matrix({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 9, 9, 9, 1});
    const uint32_t h = new_hit();
    ram.write_u32(h + isct::hit::item, seg);
    put_floats(h + isct::hit::normal, {0.6f, 0.8f, 0.0f});
    for (const float t : {0.0f, 1.0f, 0.25f}) {
        ram.write_u32(h + isct::hit::t, bits(t));
        ram.write_u16(h + isct::hit::finished, 0);
        slot(isct::slot::hit_finish, {h, m});
        EXPECT_EQ(floats_at(h + isct::hit::item_point, 3), (Floats{1.0f + t * 4.0f, 2.0f + t * -8.0f, 3.0f + t * 4.0f}))
            << t;
        EXPECT_EQ(floats_at(h + isct::hit::normal_out, 3), (Floats{-0.8f, 0.6f, 0.0f})) << "no translation, " << t;
        EXPECT_EQ(record(h).u16(isct::hit::finished), 1u) << t;
    }
}

TEST_F(ContactHelpers, ProjectionOnTheSegmentsDirection) {
    const uint32_t seg = new_segment({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f});
    const uint32_t p = new_point(3.0f, -1.0f, 4.0f);
    const uint32_t out = alloc(12);
    struct Case {
        Floats v;
        Floats out;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.5f}, {1.5f, -0.5f, 2.0f}},  // along: from the start
        {{0.0f, 0.0f, -0.5f}, {1.5f, -0.5f, 1.0f}}, // against: from the end, s turned
        {{1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},   // perpendicular: nothing
    };
    for (const Case& c : cases) {
        const uint32_t v = new_point(c.v[0], c.v[1], c.v[2]);
        slot(isct::slot::segment_project, {seg, p, v, out});
        EXPECT_EQ(floats_at(out, 3), c.out) << c.v[2];
    }
}

TEST_F(ContactHelpers, TriangleTextureKindAndFlow) {
    surface_words({{7, 0x00C00123}, {8, 0x456}});
    texture_attributes({{0x123, 29}, {0x456, 4}});
    EXPECT_EQ(slot(isct::slot::tri_has_texture_kind, {3, 7, 0x7001D}).v0, 1u) << "the low 16 bits of the kind";
    EXPECT_EQ(slot(isct::slot::tri_has_texture_kind, {3, 7, 28}).v0, 0u);
    EXPECT_EQ(calls_to(four_cc("TERR"), terr_slot::surface_word).front().word(0), 3u);

    // Texture 0x123 flows by (u, v) = (0.5, -2); 0x456 has no flow.
    spy_behaviours()[{four_cc("TEXT"), game::engine::texture_binding::slot::get_scroll}] = [](uint8_t* rdram,
                                                                                              trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        if (args.word(0) == 0x123) {
            game::kit::guest_put_f32(rdram, args.word(1), 0.5f);
            game::kit::guest_put_f32(rdram, args.word(2), -2.0f);
            ctx->r2 = 0x80123450;
        }
    };
    Floats first_edge = {3.0f, -4.0f};
    spy_behaviours()[{four_cc("TERR"), terr_slot::surface_vertices}] = [&first_edge](uint8_t* rdram,
                                                                                     trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        const float v0[3] = {10.0f, 20.0f, 1.0f};
        const float v1[3] = {10.0f + first_edge[0], 20.0f + first_edge[1], 7.0f};
        for (uint32_t k = 0; k < 3; ++k) {
            game::kit::guest_put_f32(rdram, args.word(2) + 4 * k, v0[k]);
            game::kit::guest_put_f32(rdram, args.word(3) + 4 * k, v1[k]);
            game::kit::guest_put_f32(rdram, args.word(4) + 4 * k, 99.0f);
        }
    };
    const uint32_t out = alloc(8);
    put_floats(out, {-7.0f, -7.0f});
    EXPECT_EQ(slot(isct::slot::tri_flow, {out, 3, 8}).v0, 4u);
    EXPECT_EQ(floats_at(out, 2), (Floats{-7.0f, -7.0f})) << "no flow: untouched";

    EXPECT_EQ(slot(isct::slot::tri_flow, {out, 3, 7}).v0, 29u);
    // The flow turned to the first edge's direction and scaled by its length, with MATH's
    // own functions (the image's coefficients are unusual).
    const uint32_t math = acquire(four_cc("MATH"));
    namespace ms = game::engine::scalar_math::slot;
    const auto math_of = [&](uint32_t s, std::initializer_list<float> x) {
        game::kit::GuestCall c = caller();
        for (const float v : x) {
            c.single(v);
        }
        return c.call_export(math, s).f0;
    };
    const float len = math_of(ms::sqrt, {3.0f * 3.0f + -4.0f * -4.0f});
    const float theta = math_of(ms::atan2, {-4.0f / len, 3.0f / len});
    const float cos_t = math_of(ms::cos, {theta}), sin_t = math_of(ms::sin, {theta});
    EXPECT_EQ(floats_at(out, 2), (Floats{(cos_t * 0.5f + sin_t * -2.0f) * len, (sin_t * 0.5f - cos_t * -2.0f) * len}));
    release(four_cc("MATH"));

    first_edge = {0.0f, 0.0f};
    EXPECT_EQ(slot(isct::slot::tri_flow, {out, 3, 7}).v0, 29u);
    EXPECT_EQ(floats_at(out, 2), (Floats{0.0f, 0.0f})) << "a degenerate edge";
}

TEST_F(ContactHelpers, NearestRectangleSide) {
    const uint32_t r = alloc(24);
    put_floats(r, {-2.0f, -1.0f, 99.0f, 4.0f, 5.0f, 99.0f});
    struct Case {
        float x, y;
        int32_t side;
    };
    const Case cases[] = {
        {1.0f, 2.0f, 1}, // the centre: every distance ties, the first stays
        {3.5f, 2.0f, 1},   {1.0f, 4.5f, 2}, {-1.5f, 2.0f, -1}, {1.0f, -0.5f, -2}, {3.0f, 4.0f, 1}, // maxX and maxY tie
        {-1.0f, 0.0f, -1},                                                                         // minX and minY tie
    };
    for (const Case& c : cases) {
        const uint32_t p = new_point(c.x, c.y, 1000.0f);
        EXPECT_EQ(static_cast<int32_t>(slot(isct::slot::nearest_rect_side, {r, p}).v0), c.side) << c.x << " " << c.y;
    }
}

TEST_F(ContactHelpers, QuadrantFacingWithTheImagesScaleAndThreshold) {
    const double scale =
        std::bit_cast<double>(static_cast<uint64_t>(image_word(isct::module.tag(), cell::quadrant_scale)) << 32 |
                              image_word(isct::module.tag(), cell::quadrant_scale + 4));
    const double threshold =
        std::bit_cast<double>(static_cast<uint64_t>(image_word(isct::module.tag(), cell::quadrant_threshold)) << 32 |
                              image_word(isct::module.tag(), cell::quadrant_threshold + 4));
    // A half turn about z turns the quadrant direction around.
    const uint32_t identity = new_matrix(translation_matrix(5.0f, 5.0f, 5.0f));
    const uint32_t half_turn = new_matrix({-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    struct Case {
        uint32_t m;
        float x, y;
        Floats v;
    };
    const Case cases[] = {
        {identity, 0.0f, 0.0f, {0.1f, 0.2f, 9.0f}},     {identity, 0.0f, 0.0f, {-0.1f, -0.2f, 0.0f}},
        {identity, -1.0f, 2.0f, {-0.2f, 0.1f, 0.0f}},   {identity, 1.0f, -0.0f, {0.2f, 0.1f, 0.0f}},
        {identity, 1.0f, -2.0f, {0.2f, -0.1f, 0.0f}},   {half_turn, 1.0f, 1.0f, {-0.2f, -0.1f, 0.0f}},
        {identity, 1.0f, 1.0f, {0.125f, 0.125f, 0.0f}},
    };
    for (const Case& c : cases) {
        const float kx = static_cast<float>(scale * (c.x < 0.0f ? -1.0 : 1.0));
        const float ky = static_cast<float>(scale * (c.y >= 0.0f ? 1.0 : -1.0));
        const float turn = c.m == half_turn ? -1.0f : 1.0f;
        const float d = (kx * turn * c.v[0] + ky * turn * c.v[1]) + 0.0f * c.v[2];
        const uint32_t v = new_point(c.v[0], c.v[1], c.v[2]);
        EXPECT_EQ(slot(isct::slot::quadrant_facing, {c.m, bits(c.x), bits(c.y), v}).v0, threshold < d ? 1u : 0u)
            << c.x << " " << c.y << " " << c.v[0];
    }
    // (0.125, 0.125) gives d = 0.25 K, just above the image's threshold 0.1875: the data decides.
    EXPECT_EQ(slot(isct::slot::quadrant_facing, {identity, bits(1.0f), bits(1.0f), new_point(0.125f, 0.125f, 0.0f)}).v0,
              threshold < scale * 0.25 ? 1u : 0u);
}

} // namespace
} // namespace collision_contact_helpers_test
} // namespace engine_test
