// Road points, frames and headings of positions on the track of the examples, and the
// ring of the map marker in a 4-bit image: the centre and the edges of the road, the
// frame's rows (right = forward x up), the heading through the utility module's angle,
// the smooth heading blended towards the neighbour of the half the position is in (and
// left as stored at either end), and the marker's eight pixels in both nibbles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "track_world.h"

namespace engine_test {
namespace track_data_frames_test {
namespace {

namespace sr = synthetic_rom;
using tdta::track_key::make;

class TrackFrames : public TrackWorld {
protected:
    void SetUp() override {
        tracks_ = {sr::track::track_file(ladder_track(), false)};
        TrackWorld::SetUp();
        load_track(0);
    }

    uint32_t segment(uint32_t key) { return tdta_call(tdta::slot::segment, {key}).v0; }
    uint16_t fraction_at(float c) { return static_cast<uint16_t>(cell_f32(tdta::state::road_fraction_scale) * c); }

    /// The smooth heading and climb of a position.
    std::pair<float, float> smooth(uint32_t pos) {
        const uint32_t out = alloc(8);
        tdta_call(tdta::slot::smooth_heading, {pos, out, out + 4});
        return {float_at(out), float_at(out + 4)};
    }
};

TEST_F(TrackFrames, RoadPointsLieAlongTheSegmentAndAcrossItsWidth) {
    put_floats(segment(make(1, 1)), {0.0f, 0.6f, 0.8f}); // its up vector
    struct Case {
        const char* what;
        float c, lateral;
        std::vector<float> road;
    };
    const Case cases[] = {
        {"the centre", 0.0f, 0.0f, {0.0f, 50.0f, 0.0f}},
        {"the right edge", 0.0f, 1.0f, {4.0f, 50.0f, 0.0f}},
        {"half along, a quarter left", 0.5f, -0.5f, {-2.0f, 55.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t pos = new_pos(make(1, 1), fraction_at(c.c), 0.0f, c.lateral);
        const uint32_t key = alloc(4);
        const uint32_t road = vec3(9, 9, 9);
        const uint32_t up = vec3(9, 9, 9);
        EXPECT_EQ(tdta_call(tdta::slot::cursor_to_world, {key, pos, road, up}).v0, key);
        EXPECT_EQ(word(key), make(1, 1));
        const std::vector<float> got = floats_at(road, 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[k], c.road[k], 1.0e-3f) << k;
        }
        EXPECT_EQ(floats_at(up, 3), (std::vector<float>{0.0f, 0.6f, 0.8f}));
        tdta_call(tdta::slot::cursor_to_world, {key, pos, 0, 0}); // neither output written
    }
}

TEST_F(TrackFrames, TheFrameHasRightForwardUpAndTheRoadPoint) {
    const uint32_t pos = new_pos(make(0, 2), fraction_at(0.5f), 0.0f, 0.5f);
    const uint32_t m = alloc(64);
    put_floats(m, std::initializer_list<float>{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    tdta_call(tdta::slot::track_frame, {pos, m});
    const std::vector<float> frame = floats_at(m, 16);
    const std::vector<float> expected = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 25, 0, 1};
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(frame[k], expected[k], 1.0e-4f) << k;
    }
    EXPECT_EQ(calls_to(four_cc("FMTX"), game::engine::float_matrices::slot::identity).size(), 1u);
}

TEST_F(TrackFrames, HeadingsComeFromTheUtilityModulesAngle) {
    struct Case {
        float fx, fy;
    };
    for (const Case c : {Case{0.0f, 1.0f}, Case{1.0f, 0.0f}, Case{-0.6f, 0.8f}}) {
        put_floats(segment(make(2, 1)) + tdta::segment::forward, {c.fx, c.fy, 0.25f});
        EXPECT_FLOAT_EQ(tdta_call(tdta::slot::heading, {make(2, 1)}).f0, misc_angle(-c.fx, c.fy));
        const std::vector<SpyCall> angles = calls_to(misc_tag, game::front_end::utility::slot::atan2);
        ASSERT_FALSE(angles.empty());
        EXPECT_EQ(angles.back().f12, -c.fx);
        EXPECT_EQ(angles.back().f14, c.fy);
    }
    EXPECT_EQ(tdta_call(tdta::slot::heading, {make(-1, 0)}).f0, 0.0f);
}

TEST_F(TrackFrames, SmoothHeadingsBlendTowardsTheNeighbourOfTheirHalf) {
    // Segment (0, 0) forward +y, segment (0, 1) forward +x.
    put_floats(segment(make(0, 1)) + tdta::segment::forward, {1.0f, 0.0f, 0.0f});
    const auto expect_blend = [](std::pair<float, float> got, float x, float y) {
        const float n = std::sqrt(x * x + y * y);
        EXPECT_FLOAT_EQ(got.first, misc_angle(-x / n, y / n));
        EXPECT_FLOAT_EQ(got.second, 0.0f);
    };
    // A quarter into segment 1: weight 0.75 from segment 0 towards segment 1.
    expect_blend(smooth(new_pos(make(0, 1), fraction_at(0.25f))), 0.75f, 0.25f);
    // Three quarters into segment 0: weight 0.25 towards segment 1.
    expect_blend(smooth(new_pos(make(0, 0), fraction_at(0.75f))), 0.25f, 0.75f);
    const auto blends = calls_to(misc_tag, game::front_end::utility::slot::vec3_lerp);
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_FLOAT_EQ(blends[0].single_word(3), 0.75f);
    EXPECT_FLOAT_EQ(blends[1].single_word(3), 0.25f);

    // At the first segment's first half and the last segment's second half, the stored
    // forward vector, not normalised.
    put_floats(segment(make(0, 0)) + tdta::segment::forward, {0.0f, 0.6f, 0.8f});
    EXPECT_EQ(smooth(new_pos(make(0, 0), fraction_at(0.25f))), (std::pair{misc_angle(-0.0f, 0.6f), 0.8f}));
    put_floats(segment(make(2, 4)) + tdta::segment::forward, {2.0f, 0.0f, 3.0f});
    EXPECT_EQ(smooth(new_pos(make(2, 4), fraction_at(0.5f))), (std::pair{misc_angle(-2.0f, 0.0f), 3.0f}));
    EXPECT_EQ(calls_to(misc_tag, game::front_end::utility::slot::vec3_lerp).size(), 2u);
}

TEST_F(TrackFrames, TheMapMarkerRingsItsBlockInBothNibbles) {
    constexpr uint32_t width = 16;
    constexpr uint32_t rows = 8;
    constexpr uint32_t row_bytes = width / 2;
    const uint32_t image = alloc(row_bytes * rows);
    const uint32_t plot = tdta::module.address_of(tdta::tdta_plotMapMarker_offset);
    struct Case {
        int16_t x, y;
        // Per row: the bytes of the row as the marker leaves them over a 0x00 image.
        std::vector<std::vector<uint8_t>> marked;
    };
    const Case cases[] = {
        {5, 3, {{}, {}, {0, 0, 0x0F, 0xF0}, {0, 0, 0xF0, 0x0F}, {0, 0, 0xF0, 0x0F}, {0, 0, 0x0F, 0xF0}}},
        {4, 3, {{}, {}, {0, 0, 0xFF, 0x00}, {0, 0x0F, 0x00, 0xF0}, {0, 0x0F, 0x00, 0xF0}, {0, 0, 0xFF, 0x00}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        for (uint32_t k = 0; k < row_bytes * rows; ++k) {
            ram.write_u8(image + k, 0);
        }
        caller()
            .word(static_cast<uint32_t>(c.x))
            .word(static_cast<uint32_t>(c.y))
            .word(image)
            .word(row_bytes)
            .call(plot);
        for (uint32_t y = 0; y < rows; ++y) {
            for (uint32_t b = 0; b < row_bytes; ++b) {
                const std::vector<uint8_t>& row = y < c.marked.size() ? c.marked[y] : std::vector<uint8_t>{};
                EXPECT_EQ(ram.read_u8(image + y * row_bytes + b), b < row.size() ? row[b] : 0) << y << "," << b;
            }
        }
    }
    // Other halves keep their values.
    for (uint32_t k = 0; k < row_bytes * rows; ++k) {
        ram.write_u8(image + k, 0x55);
    }
    caller().word(5).word(3).word(image).word(row_bytes).call(plot);
    EXPECT_EQ(ram.read_u8(image + 2 * row_bytes + 2), 0x5F);
    EXPECT_EQ(ram.read_u8(image + 3 * row_bytes + 2), 0xF5);
    EXPECT_EQ(ram.read_u8(image + 3 * row_bytes + 1), 0x55);
}

} // namespace
} // namespace track_data_frames_test
} // namespace engine_test
