// The plane queries: segment against segment (the box tests, the image's vertical slope
// values, the normal toward A's start, the clamped parameter) against a double-precision
// intersection; a point against a segment with B's y as an integer; the share of a
// segment inside a circle; the signed share beyond a disc's plane; and the ground
// heights under a point over a spied terrain, with the image's start values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/engine/terrain/terrain.h"
#include "utility_world.h"

namespace front_end_test {
namespace utility_plane_queries_test {
namespace {

using Floats = std::vector<float>;
namespace terr_slot = game::engine::terrain::slot;

class PlaneQueries : public UtilityWorld {
protected:
    explicit PlaneQueries(std::set<uint32_t> spied = {}) : UtilityWorld(std::move(spied)) {}

    struct Meeting {
        uint32_t met;
        float t;
        Floats normal;
    };
    Meeting segments(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
        const uint32_t t = vec({-9.0f});
        const uint32_t normal = vec({-9.0f, -9.0f, -9.0f});
        game::kit::GuestCall call = caller();
        call.single(x1).single(y1).single(x2).single(y2).single(x3).single(y3).single(x4).single(y4);
        const uint32_t met = misc_call(call.word(t).word(normal), misc_slot::segments_intersect).v0;
        return {met, float_at(t), floats_at(normal, 3)};
    }
};

TEST_F(PlaneQueries, CrossingSegmentsGiveTheParameterAndTheNormalTowardTheFirstStart) {
    const Meeting x = segments(0, 0, 2, 2, 0, 2, 2, 0);
    EXPECT_EQ(x.met, 1u);
    EXPECT_NEAR(x.t, 0.5f, 1.0e-6f);
    EXPECT_NEAR(x.normal[0], -0.70710678, 1.0e-6);
    EXPECT_NEAR(x.normal[1], -0.70710678, 1.0e-6);
    EXPECT_EQ(x.normal[2], 0.0f);
    // Against a double-precision intersection: t along A, B's normal on A's start's side.
    struct Case {
        double x1, y1, x2, y2, x3, y3, x4, y4;
    };
    const Case cases[] = {{0, 0, 4, 1, 1, -2, 2, 3}, {-1, 3, 5, -1, 0, -2, 1, 4}, {3, 3, -1, 0, 0, 3, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x3 << "," << c.y3);
        const Meeting m = segments(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4);
        ASSERT_EQ(m.met, 1u);
        const double dxa = c.x2 - c.x1, dya = c.y2 - c.y1, dxb = c.x4 - c.x3, dyb = c.y4 - c.y3;
        const double t = ((c.x3 - c.x1) * dyb - (c.y3 - c.y1) * dxb) / (dxa * dyb - dya * dxb);
        EXPECT_NEAR(m.t, t, 1.0e-5);
        const double l = std::hypot(dxb, dyb);
        const double side = (c.x1 - c.x3) * (-dyb / l) + (c.y1 - c.y3) * (dxb / l);
        const double sign = side >= 0 ? 1 : -1;
        EXPECT_NEAR(m.normal[0], sign * -dyb / l, 1.0e-6);
        EXPECT_NEAR(m.normal[1], sign * dxb / l, 1.0e-6);
    }
}

TEST_F(PlaneQueries, SegmentsThatDoNotMeetWriteNothingOrOnlyTheNormal) {
    const Meeting apart = segments(0, 0, 1, 1, 5, 5, 6, 7);
    EXPECT_EQ(apart.met, 0u);
    EXPECT_EQ(apart.normal, (Floats{-9, -9, -9}));
    EXPECT_EQ(apart.t, -9.0f);
    // Parallel and not vertical: the meeting point is undefined and fails the box.
    const Meeting parallel = segments(0, 0, 4, 2, 0, 1, 4, 3);
    EXPECT_EQ(parallel.met, 0u);
    EXPECT_EQ(parallel.normal, (Floats{-9, -9, -9}));
    // Two vertical segments count as parallel.
    const Meeting verticals = segments(1, 0, 1, 4, 1, 1, 1, 3);
    EXPECT_EQ(verticals.met, 0u);
    EXPECT_EQ(verticals.normal, (Floats{-9, -9, -9}));
    // The meeting point lies outside A's box (B's extent is not tested again).
    EXPECT_EQ(segments(0, 0, 1, 1, 2, -1, 3, 4).met, 0u);
    EXPECT_EQ(segments(0, 0, 4, 4, 0, 2, 0.5f, 1.75f).met, 1u) << "B's line meets A although B stops short";
}

TEST_F(PlaneQueries, VerticalSegmentsMeetThroughTheImagesSlopeValues) {
    ASSERT_EQ(data_float(misc_state::vertical_slope), 1.0e9f);
    ASSERT_EQ(data_float(misc_state::vertical_marker), 2.0e9f);
    // A vertical: X = x1 on B's line.
    const Meeting a_vertical = segments(1, -1, 1, 3, 0, 0, 2, 2);
    EXPECT_EQ(a_vertical.met, 1u);
    EXPECT_NEAR(a_vertical.t, 0.5f, 1.0e-6f);
    // B vertical: X = x3 on A's line.
    const Meeting b_vertical = segments(0, 0, 4, 2, 3, -5, 3, 5);
    EXPECT_EQ(b_vertical.met, 1u);
    EXPECT_NEAR(b_vertical.t, 0.75f, 1.0e-6f);
    EXPECT_EQ(b_vertical.normal, (Floats{-1, 0, 0})) << "toward A's start at x 0";
    // A segment whose slope is the marker is taken for a vertical one.
    const Meeting steep = segments(0, 0, 1, 2.0e9f, 0, 1, 1, 1);
    EXPECT_EQ(steep.met, 1u);
    EXPECT_NEAR(steep.t, 0.5e-9, 1.0e-15) << "met at x1 = 0, one unit up A's steep line";
}

TEST_F(PlaneQueries, APointAgainstASegment) {
    const uint32_t out = vec({9, 9, 9});
    const auto point = [&](float px, float py, float ax, float ay, float bx, int32_t by) {
        put_floats(out, {9, 9, 9});
        game::kit::GuestCall call = caller();
        call.single(px).single(py).single(ax).single(ay).single(bx).signed_word(by);
        const float t = misc_call(call.word(out).word(out + 4).word(out + 8), misc_slot::point_to_segment).f0;
        Floats values = floats_at(out, 3);
        values.insert(values.begin(), t);
        return values; // t, length, side, distance
    };
    EXPECT_EQ(point(1, 1, 0, 0, 2, 0), (Floats{0.5f, 2.0f, -0.5f, 1.0f}));
    EXPECT_EQ(point(3, -2, 0, 0, 2, 0), (Floats{1.5f, 2.0f, 1.0f, 2.0f}));
    EXPECT_EQ(point(0, 5, 0, 0, 0, 4), (Floats{1.25f, 4.0f, 0.0f, 0.0f}));
    // B's y is an integer word: -3 as -3, not as a float pattern.
    const Floats slanted = point(0, 0, 4, 0, 0, -3);
    EXPECT_EQ(slanted[1], 5.0f);
    EXPECT_NEAR(slanted[0], 16.0 / 25.0, 1.0e-6);
    EXPECT_NEAR(slanted[3], 12.0 / 5.0, 1.0e-6);
    // A segment at most the image's point length: 1.0 everywhere, its length stored as computed.
    ASSERT_EQ(data_float(misc_state::point_segment_squared), 0.0001f);
    EXPECT_EQ(point(5, 5, 2, 0, 2.005f, 0), (Floats{1.0f, 2.005f - 2.0f, 1.0f, 1.0f}));
    EXPECT_NE(point(5, 5, 2, 0, 2.011f, 0)[0], 1.0f);
}

TEST_F(PlaneQueries, TheShareOfASegmentInsideACircle) {
    const uint32_t fraction = vec({9});
    const auto inside = [&](float ax, float ay, float bx, float by, float r) {
        game::kit::GuestCall call = caller();
        call.single(ax).single(ay).single(bx).single(by).single(0.0f).single(0.0f).single(r).word(fraction);
        const uint32_t met = misc_call(call, misc_slot::segment_in_circle).v0;
        return std::make_pair(met, float_at(fraction));
    };
    EXPECT_EQ(inside(-2, 0, 2, 0, 1), std::make_pair(1u, 0.5f));
    EXPECT_EQ(inside(0, 0, 2, 0, 1), std::make_pair(1u, 0.5f)) << "starts inside and leaves";
    EXPECT_EQ(inside(2, 0, 0, 0, 1), std::make_pair(1u, 0.5f)) << "enters and ends inside";
    EXPECT_EQ(inside(-0.5f, 0, 0.5f, 0, 1), std::make_pair(1u, 1.0f));
    EXPECT_EQ(inside(2, 2, 3, 3, 1), std::make_pair(0u, 0.0f));
    EXPECT_EQ(inside(3, 3, 3, 3, 1), std::make_pair(0u, 0.0f)) << "a point outside";
    EXPECT_EQ(inside(4, 0, 2, 0, 1), std::make_pair(0u, 0.0f)) << "the line meets it beyond the segment";
    // A chord at distance 0.6 from the centre: its inside share against the double-precision one.
    const auto chord = inside(-2, 0.6f, 2, 0.6f, 1);
    EXPECT_EQ(chord.first, 1u);
    EXPECT_NEAR(chord.second, 2.0 * std::sqrt(1.0 - 0.36) / 4.0, 1.0e-6);
}

TEST_F(PlaneQueries, TheSignedShareBeyondADiscsPlane) {
    const uint32_t disc = vec({0, 0, 0, 0, 0, 1, 10});
    ram.write_u32(disc + misc::disc::two_sided, 0);
    const auto beyond = [&](Floats a, Floats b) {
        return misc_call(misc_slot::segment_crosses_disc, {disc, vec({a[0], a[1], a[2]}), vec({b[0], b[1], b[2]})}).f0;
    };
    EXPECT_EQ(beyond({0, 0, -1}, {0, 0, 3}), -0.75f) << "along the normal";
    EXPECT_EQ(beyond({0, 0, 3}, {0, 0, -1}), 0.0f) << "against it, one-sided";
    EXPECT_EQ(beyond({0, 0, -1}, {0, 0, -3}), 0.0f) << "no crossing";
    EXPECT_EQ(beyond({20, 0, -1}, {0, 0, 3}), 0.0f) << "a outside the disc's sphere";
    EXPECT_EQ(beyond({0, 0, -1}, {40, 0, 3}), -0.75f) << "b's distance is not tested";
    ram.write_u32(disc + misc::disc::two_sided, 1);
    EXPECT_EQ(beyond({0, 0, 3}, {0, 0, -1}), 0.25f);
    EXPECT_EQ(beyond({0, 0, 0}, {0, 0, 2}), -1.0f) << "a on the plane counts behind it";
}

// ---- Ground heights ---------------------------------------------------------------------

struct Ground {
    std::vector<float> heights; // NaN: a vertical surface, no height written
    uint32_t list = 0;
};
Ground& ground() {
    static Ground g;
    return g;
}

class GroundHeights : public PlaneQueries {
protected:
    GroundHeights() : PlaneQueries({four_cc("TERR")}) {}
    void SetUp() override {
        PlaneQueries::SetUp();
        ground() = {};
        ground().list = alloc(64);
        spy_behaviours()[{four_cc("TERR"), terr_slot::find_surfaces}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (uint32_t i = 0; i < ground().heights.size(); ++i) {
                game::kit::guest_word(rdram, ground().list + 4 * i) = 100 + i;
            }
            game::kit::guest_word(rdram, args.word(3)) = ground().list;
            game::kit::return_signed(ctx, static_cast<int32_t>(ground().heights.size()));
        };
        spy_behaviours()[{four_cc("TERR"), terr_slot::surface_height}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const float h = ground().heights.at(args.word(1) - 100);
            if (!std::isnan(h)) {
                game::kit::guest_put_f32(rdram, args.word(4), h);
            }
        };
    }
    Floats range(std::vector<float> heights, float ceiling) {
        ground().heights = std::move(heights);
        const uint32_t out = vec({9, 9});
        misc_call(misc_slot::ground_height_range, {7, bits(1.5f), bits(-2.5f), bits(ceiling), out, out + 4});
        return floats_at(out, 2);
    }
};

TEST_F(GroundHeights, TheHighestAndLowestSurfacesUnderTheCeiling) {
    const float high = data_float(misc_state::highest_start), low = data_float(misc_state::lowest_start);
    ASSERT_EQ(high, -12345.5f);
    ASSERT_EQ(low, 54321.25f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(range({}, 100), (Floats{high, low}));
    EXPECT_EQ(range({3}, 100), (Floats{3, low})) << "one surface raises only the highest";
    EXPECT_EQ(range({200}, 100), (Floats{high, low})) << "above the ceiling";
    EXPECT_EQ(range({3, 1, 8, -4, 100}, 100), (Floats{100, -4}));
    EXPECT_EQ(range({3, 5, 1}, 100), (Floats{5, 1}));
    EXPECT_EQ(range({nan, 2, nan, -1}, 100), (Floats{2, -1})) << "vertical surfaces count for nothing";
    // The terrain, the point and the list reach TERR as given.
    const auto finds = calls_to(four_cc("TERR"), terr_slot::find_surfaces);
    ASSERT_FALSE(finds.empty());
    EXPECT_EQ(finds.back().registers(), (std::array<uint32_t, 4>{7, bits(1.5f), bits(-2.5f), finds.back().word(3)}));
    const auto heights = calls_to(four_cc("TERR"), terr_slot::surface_height);
    EXPECT_EQ(heights.back().word(1), 103u);
    EXPECT_EQ(heights.back().word(2), bits(1.5f));
    EXPECT_EQ(heights.back().word(3), bits(-2.5f));
}

} // namespace
} // namespace utility_plane_queries_test
} // namespace front_end_test
