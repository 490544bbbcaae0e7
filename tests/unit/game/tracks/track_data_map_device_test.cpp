// The course map of the synthetic course shown on lavapipe with the validation layer:
// tdta's map of the player on the start line, drawn through the program's matrices,
// vectors and utility module into an 80 x 72 4-bit image with the ring of the car behind,
// then shown as an I4 texture rectangle (every texel two pixels wide and high) in a
// 176 x 160 picture the renderer writes back into emulated RAM. The course's points and
// straights are looked for where the map's scale and origin place them, the closing
// chord the walk never reaches and the infield as the texture's black, the ring about
// its car with its middle empty, and the player's own car without one.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../support/guest_frame_device.h"
#include "first_picture_scene.h"
#include "frame_prologue.h"
#include "game/ai/drivers.h"
#include "track_world.h"

namespace engine_test {
namespace track_data_map_device_test {
namespace {

namespace sr = synthetic_rom;
namespace map = tdta::course_map;
namespace c = test::first_picture::command;

constexpr uint32_t aimd_tag = four_cc("aimd");
constexpr int32_t map_width = 80;
constexpr int32_t map_height = 72;
constexpr uint32_t map_bytes = map_width * map_height / 2;
/// Each map texel covers texel_pixels x texel_pixels of the picture, from (map_left, map_top).
constexpr uint32_t texel_pixels = 2;
constexpr uint32_t map_left = 8;
constexpr uint32_t map_top = 8;
constexpr uint32_t picture_width = 176;
constexpr uint32_t picture_height = 160;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);

constexpr uint32_t G_IM_FMT_I = 4, G_IM_SIZ_4b = 0, G_TX_CLAMP = 2, load_tile = 7, render_tile = 0;

/// The picture's 5-bit intensity of a map texel: I4 widened to a byte, then to 5 bits.
constexpr uint16_t shown(uint32_t intensity) {
    const uint32_t byte = (intensity << 4) | intensity;
    const uint32_t five = byte >> 3;
    return static_cast<uint16_t>((five << 11) | (five << 6) | (five << 1));
}
/// A picture pixel without its coverage bit.
constexpr uint16_t colour_of(uint16_t pixel) {
    return pixel & 0xFFFEu;
}

struct MapPixel {
    int32_t x, y;
};

class CourseMapOnDevice : public TrackWorld {
protected:
    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    CourseMapOnDevice() : TrackWorld({aimd_tag, four_cc("GMGR")}) { use_program_float_matrices(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        tracks_ = {sr::track::track_file(sr::track::course_track(course_), true)};
        TrackWorld::SetUp();
        load_track(sr::track::synthetic_track_id);
        motion_ = alloc(0x120);
        players_ = alloc(8);
        ram.write_u32(players_ + map::car_motion, motion_);
        // Texture loads read whole 64-bit words.
        image_ = (alloc(map_bytes + 8) + 7) & ~7u;
        ram.fill(image_, map_bytes, 0);
        frame_ = alloc(0x300);
        records_ = alloc(0x100);
        colour_ = (alloc(picture_width * picture_height * 2 + 64) + 63) & ~63u;
        spy_behaviours()[{aimd_tag, game::ai::drivers::slot::leader_node}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, leader_);
        };
    }
    void TearDown() override {
        TrackWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    uint32_t car_at(sr::track::Vec3 at) {
        const uint32_t car = alloc(0x400);
        put_floats(car + map::car_position, {at.x, at.y, at.z});
        put_floats(car + map::player_heading, {0.0f});
        return car;
    }
    /// The player's car at the course's start line, on the track's first key.
    void player_on_start_line() {
        player_ = car_at(sr::track::course_points(course_)[0]);
        ram.write_u32(players_ + map::player, player_);
        ram.write_u32(motion_ + map::motion_track_pos + tdta::track_pos::key, tdta::track_key::make(0, 0));
        ram.write_u16(motion_ + map::motion_track_pos + tdta::track_pos::fraction, 0);
    }
    /// The race order from the leader back, as the AI drivers keep it.
    void race_order(const std::vector<uint32_t>& cars) {
        leader_ = 0;
        for (auto car = cars.rbegin(); car != cars.rend(); ++car) {
            const uint32_t node = alloc(0x1C);
            ram.write_u32(node + game::ai::drivers::rank_node::behind, leader_);
            ram.write_u32(node + game::ai::drivers::rank_node::car, *car);
            leader_ = node;
        }
        ram.write_u32(tdta::module_words::ai_drivers, acquire(aimd_tag));
    }
    void draw_map() { tdta_call(tdta::slot::draw_track_map, {players_, image_, map_width, map_height}); }

    /// The map pixel of a world point with the player's car at the start line and heading
    /// along the map's y: the image's scale about the map's origin.
    MapPixel map_pixel_of(sr::track::Vec3 p) {
        const sr::track::Vec3 car = sr::track::course_points(course_)[0];
        const float scale = cell_f32(tdta::state::map_scale);
        return {static_cast<int32_t>(std::trunc((p.x - car.x) * scale + static_cast<float>(map::origin_x))),
                static_cast<int32_t>(std::trunc((p.y - car.y) * scale + static_cast<float>(map::origin_y)))};
    }

    /// The frame: the prologue's background fill, then the map as an I4 texture loaded as
    /// one block (as 16-bit texels, four of its own to each) and drawn enlarged by a
    /// rectangle; returns its address.
    uint32_t write_frame();

    /// The picture pixels of one map texel: expects all of them in `intensity`. The renderer
    /// lays a rectangle's edges half a pixel in at its sample positions, so the pixels of
    /// its first column and row show the texel half over the background and are left out.
    void expect_texel(MapPixel at, uint32_t intensity, const std::string& what) {
        for (uint32_t dy = 0; dy < texel_pixels; ++dy) {
            for (uint32_t dx = 0; dx < texel_pixels; ++dx) {
                const uint32_t x = map_left + texel_pixels * static_cast<uint32_t>(at.x) + dx;
                const uint32_t y = map_top + texel_pixels * static_cast<uint32_t>(at.y) + dy;
                if (x == map_left || y == map_top) {
                    continue;
                }
                EXPECT_EQ(colour_of(picture(x, y)), shown(intensity))
                    << what << ": map " << at.x << ", " << at.y << " (picture " << x << ", " << y << ")";
            }
        }
    }
    uint16_t picture(uint32_t x, uint32_t y) { return ram.read_u16(colour_ + 2 * (y * picture_width + x)); }

    static pravik::RenderDevice* device() { return Suite::gpu->device; }
    static Vexo::ShaderLibrary* library() { return Suite::library.get(); }

    const sr::track::CourseDescription course_ = sr::track::synthetic_course();
    uint32_t player_ = 0;

private:
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };

    uint32_t motion_ = 0, players_ = 0, image_ = 0, leader_ = 0;
    uint32_t frame_ = 0, records_ = 0, colour_ = 0;
};

uint32_t CourseMapOnDevice::write_frame() {
    std::array<double, 16> identity{};
    for (uint32_t k = 0; k < 16; ++k) {
        identity[k] = (k % 5 == 0) ? 1.0 : 0.0;
    }
    const std::array<uint32_t, 16> words = test::first_picture::matrix_words(identity);
    for (uint32_t k = 0; k < 16; ++k) {
        ram.write_u32(records_ + 4 * k, words[k]);
        ram.write_u32(records_ + 64 + 4 * k, words[k]);
    }
    uint32_t at = test::frame_prologue::write(ram, frame_,
                                              {.colour_image = colour_,
                                               .width = picture_width,
                                               .height = picture_height,
                                               .clear = test::frame_prologue::Clear::background,
                                               .background_5551 = background,
                                               .records = records_});
    const auto emit = [&](uint32_t w0, uint32_t w1) {
        ram.write_u32(at, w0);
        ram.write_u32(at + 4, w1);
        at += 8;
    };
    const std::array<uint32_t, 2> texel = c::combine_pass(c::TEXEL0_INPUT, c::TEXEL0_INPUT);
    emit(c::op(c::G_RDPPIPESYNC), 0);
    emit(texel[0], texel[1]);
    emit(c::op(c::G_SETTIMG) | c::field(G_IM_FMT_I, 21, 3) | c::field(c::G_IM_SIZ_16b, 19, 2), image_ & 0x1FFFFFFFu);
    emit(c::op(c::G_SETTILE) | c::field(G_IM_FMT_I, 21, 3) | c::field(c::G_IM_SIZ_16b, 19, 2),
         c::field(load_tile, 24, 3));
    emit(c::op(c::G_RDPLOADSYNC), 0);
    // A row of 4-bit texels is width / 16 64-bit words; the step per word sets TMEM's odd-row swap.
    const uint32_t words_per_row = map_width / 16;
    const uint32_t sixteen_bit_texels = (map_width * map_height + 3) / 4;
    emit(c::op(c::G_LOADBLOCK), c::field(load_tile, 24, 3) | c::field(sixteen_bit_texels - 1, 12, 12) |
                                    c::field((2048 + words_per_row - 1) / words_per_row, 0, 12));
    emit(c::op(c::G_RDPPIPESYNC), 0);
    emit(c::op(c::G_SETTILE) | c::field(G_IM_FMT_I, 21, 3) | c::field(G_IM_SIZ_4b, 19, 2) |
             c::field((map_width / 2 + 7) / 8, 9, 9),
         c::field(render_tile, 24, 3) | c::field(G_TX_CLAMP, 18, 2) | c::field(G_TX_CLAMP, 8, 2));
    emit(c::op(c::G_SETTILESIZE), c::field(render_tile, 24, 3) | c::field((map_width - 1) << 2, 12, 12) |
                                      c::field((map_height - 1) << 2, 0, 12));
    const int right = static_cast<int>(map_left + texel_pixels * map_width);
    const int bottom = static_cast<int>(map_top + texel_pixels * map_height);
    emit(c::op(c::G_TEXRECT) | c::field(c::pixels(right), 12, 12) | c::field(c::pixels(bottom), 0, 12),
         c::field(render_tile, 24, 3) | c::field(c::pixels(static_cast<int>(map_left)), 12, 12) |
             c::field(c::pixels(static_cast<int>(map_top)), 0, 12));
    emit(c::op(c::G_RDPHALF_1), 0);                  // s, t = 0
    const uint32_t step = (1u << 10) / texel_pixels; // texels a pixel, 5.10
    emit(c::op(c::G_RDPHALF_2), c::field(step, 16, 16) | c::field(step, 0, 16));
    emit(c::op(c::G_RDPFULLSYNC), 0);
    emit(c::op(c::G_ENDDL), 0);
    return frame_;
}

TEST_F(CourseMapOnDevice, TheCourseAndTheRingOfTheCarBehindShowWhereTheMapPlacesThem) {
    player_on_start_line();
    // The car behind, on the grid's second row to the right of the start line.
    const sr::track::Vec3 behind = {130.0f, 60.0f, 0.0f};
    race_order({player_, car_at(behind)});
    draw_map();
    {
        test::GuestFrameDevice gpu(device(), library(), rdram());
        gpu.draw(write_frame());
    }

    const std::vector<sr::track::Vec3> points = sr::track::course_points(course_);
    const MapPixel start = map_pixel_of(points[0]);
    ASSERT_EQ(start.x, map::origin_x);
    ASSERT_EQ(start.y, map::origin_y);
    {
        SCOPED_TRACE("every point of the course, reached by the walk forward from the start line");
        for (size_t k = 0; k < points.size(); ++k) {
            expect_texel(map_pixel_of(points[k]), 7, "point " + std::to_string(k));
        }
    }
    {
        SCOPED_TRACE("the straights, the whole rows between their ends");
        const MapPixel bottom_end = map_pixel_of(points[course_.straight_segments]);
        const MapPixel top_start = map_pixel_of(points[course_.straight_segments + course_.bend_segments]);
        const MapPixel top_end = map_pixel_of(points[2 * course_.straight_segments + course_.bend_segments]);
        ASSERT_EQ(bottom_end.y, start.y);
        ASSERT_EQ(top_start.y, top_end.y);
        for (int32_t x = start.x; x <= bottom_end.x; ++x) {
            expect_texel({x, start.y}, 7, "the bottom straight");
        }
        for (int32_t x = top_end.x; x <= top_start.x; ++x) {
            expect_texel({x, top_start.y}, 7, "the top straight");
        }
        expect_texel({start.x + 10, start.y - 1}, 0, "above the bottom straight");
        expect_texel({start.x + 10, start.y + 1}, 0, "below the bottom straight");
    }
    {
        SCOPED_TRACE("the chord from the last point back to the start line, which no walk reaches");
        const MapPixel last = map_pixel_of(points.back());
        ASSERT_LT(last.x + 2, start.x - 2);
        for (int32_t x = last.x + 2; x <= start.x - 2; ++x) {
            expect_texel({x, start.y}, 0, "the closing chord");
            expect_texel({x, last.y}, 0, "the closing chord");
        }
    }
    {
        SCOPED_TRACE("the infield, the rows above the course and the picture around the map");
        // Between the straights' ends, 20 units in from both of them.
        const sr::track::Vec3 bottom_end = points[course_.straight_segments];
        const MapPixel infield_low = map_pixel_of({points[0].x, points[0].y + 20.0f, 0.0f});
        const MapPixel infield_high = map_pixel_of({bottom_end.x, bottom_end.y + 2.0f * course_.radius - 20.0f, 0.0f});
        for (int32_t y = infield_low.y; y <= infield_high.y; y += 3) {
            for (int32_t x = infield_low.x; x <= infield_high.x; x += 3) {
                expect_texel({x, y}, 0, "the infield");
            }
        }
        for (int32_t x = 0; x < map_width; x += 4) {
            expect_texel({x, 2}, 0, "above the course");
        }
        // A pixel beyond each edge: the one right after the last column and row is half covered.
        for (const auto& [x, y] : {std::array<uint32_t, 2>{map_left - 1, map_top + 40},
                                   {map_left + texel_pixels * map_width + 1, map_top + 40},
                                   {map_left + 60, map_top - 1},
                                   {map_left + 60, map_top + texel_pixels * map_height + 1}}) {
            EXPECT_EQ(picture(x, y), background) << "picture " << x << ", " << y;
        }
    }
    {
        SCOPED_TRACE("the ring about the car behind, its middle empty, and none about the player's own");
        const MapPixel car = map_pixel_of(behind);
        for (const auto& [dx, dy] : {std::pair{0, -1}, {1, -1}, {-1, 0}, {2, 0}, {-1, 1}, {2, 1}, {0, 2}, {1, 2}}) {
            expect_texel({car.x + dx, car.y + dy}, 15, "the ring at " + std::to_string(dx) + ", " + std::to_string(dy));
        }
        for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}, {-1, -1}, {2, 2}, {3, 0}}) {
            expect_texel({car.x + dx, car.y + dy}, 0,
                         "inside and at the corners of the ring, " + std::to_string(dx) + ", " + std::to_string(dy));
        }
        expect_texel({start.x - 1, start.y}, 0, "left of the player's car");
        expect_texel({start.x, start.y - 1}, 0, "above the player's car");
    }
}

} // namespace
} // namespace track_data_map_device_test
} // namespace engine_test
