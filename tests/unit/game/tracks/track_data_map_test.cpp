// The course map on the track of the examples, with the program's matrices, vectors and
// utility module: the centre line drawn around the player's car into a 4-bit image (and
// turned over with the heading), the walk that ends at either end of the path, no map for
// a car off the path, and the rings of the other cars of the race order inside the image
// only (the player's own never); and the walk that ends once 30 of its lines fell wholly
// outside the image (a course that leaves the image and comes back is drawn back in only
// when it was out for fewer).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "game/ai/drivers.h"
#include "track_world.h"

namespace engine_test {
namespace track_data_map_test {
namespace {

namespace sr = synthetic_rom;
namespace map = tdta::course_map;
using tdta::track_key::make;

constexpr uint32_t aimd_tag = four_cc("aimd");
constexpr int32_t image_width = 64;
constexpr int32_t image_height = 40;

/// What the map needs of a race: the player's car motion and player records, an image,
/// and the race order's nodes, whose cars stand where a test puts them.
class CourseMap : public TrackWorld {
protected:
    /// The program's matrices stand in FMTX's place; the graphics manager behind them is a spy.
    explicit CourseMap(std::set<uint32_t> spied = {aimd_tag, four_cc("GMGR")}) : TrackWorld(std::move(spied)) {
        use_program_float_matrices();
    }

    void SetUp() override {
        tracks_ = {sr::track::track_file(track_, false)};
        TrackWorld::SetUp();
        load_track(0);
        motion_ = alloc(0x120);
        player_ = car_at(0.0f, 25.0f);
        players_ = alloc(8);
        ram.write_u32(players_ + map::car_motion, motion_);
        ram.write_u32(players_ + map::player, player_);
        image_ = alloc(image_width * image_height / 2);
        for (int32_t k = 0; k < image_width * image_height / 2; ++k) {
            ram.write_u8(image_ + k, 0);
        }
        place_car(make(0, 2), static_cast<uint16_t>(cell_f32(tdta::state::map_fraction_scale) / 2));
        spy_behaviours()[{aimd_tag, game::ai::drivers::slot::leader_node}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, leader_);
        };
    }

    uint32_t car_at(float x, float y) {
        const uint32_t car = alloc(0x400);
        put_floats(car + map::car_position, {x, y, 0.0f});
        put_floats(car + map::player_heading, {0.0f});
        return car;
    }
    void place_car(uint32_t key, uint16_t fraction) {
        ram.write_u32(motion_ + map::motion_track_pos + tdta::track_pos::key, key);
        ram.write_u16(motion_ + map::motion_track_pos + tdta::track_pos::fraction, fraction);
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

    void draw() { tdta_call(tdta::slot::draw_track_map, {players_, image_, image_width, image_height}); }
    /// The 4-bit pixel at (x, y), the even x in the byte's high half.
    uint8_t pixel(int32_t x, int32_t y) {
        const uint8_t byte = ram.read_u8(image_ + static_cast<uint32_t>(y * image_width / 2 + x / 2));
        return x % 2 == 0 ? byte >> 4 : byte & 0xF;
    }
    /// The map row of a point of the centre line, y world units along it.
    static int32_t row_of(float y, float heading_sign = 1.0f) {
        return static_cast<int32_t>(std::trunc(heading_sign * (y - 25.0f) * 0.3125f + 16.0f));
    }

    sr::track::TrackLayout track_ = ladder_track();
    uint32_t motion_ = 0, player_ = 0, players_ = 0, image_ = 0, leader_ = 0;
};

TEST_F(CourseMap, TheCentreLineRunsThroughTheCarFromEndToEndAndTurnsWithTheHeading) {
    for (const float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign);
        for (int32_t k = 0; k < image_width * image_height / 2; ++k) {
            ram.write_u8(image_ + k, 0);
        }
        put_floats(player_ + map::player_heading, {sign > 0 ? 0.0f : std::numbers::pi_v<float>});
        // The player a little off the centre line, so that the line's column (x 0.5 pixel
        // to the right of the player, or to the left once turned over) is clear of rounding.
        put_floats(player_ + map::car_position, {-1.6f, 25.0f, 0.0f});
        const int32_t column = sign > 0 ? map::origin_x : map::origin_x - 1;
        draw();
        // The path's first point (y 0) and its last (y 100): the walk reaches both ends.
        const int32_t first = std::min(row_of(0.0f, sign), row_of(100.0f, sign));
        const int32_t last = std::max(row_of(0.0f, sign), row_of(100.0f, sign));
        for (int32_t y = 0; y < image_height; ++y) {
            const bool on_line = y >= first && y <= last;
            EXPECT_EQ(pixel(column, y), on_line ? 7 : 0) << "row " << y;
            EXPECT_EQ(pixel(column + static_cast<int32_t>(sign), y), 0) << "row " << y;
        }
    }
}

TEST_F(CourseMap, ACarOffThePathDrawsNothing) {
    for (const uint32_t key : {make(-1, 0), make(0, -1), make(7, 0)}) {
        SCOPED_TRACE(key);
        place_car(key, 0);
        race_order({car_at(10.0f, 25.0f)});
        draw();
        for (int32_t k = 0; k < image_width * image_height / 2; ++k) {
            ASSERT_EQ(ram.read_u8(image_ + k), 0) << k;
        }
    }
}

TEST_F(CourseMap, OtherCarsAreRingedInsideTheImageAndThePlayersOwnNever) {
    struct Car {
        const char* what;
        float x, y;
        int32_t column; // -1: no ring
    };
    // Screen x = trunc(x * 0.3125 + 28); the rings need x in 1..width - 3, y in 1..height - 3.
    const Car cars[] = {
        {"inside", 10.0f, 25.0f, 31},
        {"at width - 3", 106.0f, 38.0f, image_width - 3},
        {"at width - 2", 109.2f, 51.0f, -1},
        {"at x 0", -90.0f, 64.0f, -1},
    };
    std::vector<uint32_t> order;
    for (const Car& car : cars) {
        order.push_back(car_at(car.x, car.y));
    }
    order.insert(order.begin() + 1, player_);
    race_order(order);
    draw();
    for (const Car& car : cars) {
        SCOPED_TRACE(car.what);
        const int32_t y = row_of(car.y);
        if (car.column < 0) {
            continue;
        }
        const int32_t x = car.column;
        for (const auto& [dx, dy] : {std::pair{0, -1}, {1, -1}, {-1, 0}, {2, 0}, {-1, 1}, {2, 1}, {0, 2}, {1, 2}}) {
            EXPECT_EQ(pixel(x + dx, y + dy), 0xF) << dx << ", " << dy;
        }
        EXPECT_EQ(pixel(x + 3, y), 0) << "past the ring";
    }
    // Nothing but the line at the origin's column and the two rings.
    int32_t lit = 0;
    for (int32_t y = 0; y < image_height; ++y) {
        for (int32_t x = 0; x < image_width; ++x) {
            lit += x != map::origin_x && pixel(x, y) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(lit, 2 * 8) << "the player's own car and the cars outside have no ring";
}

/// A course that leaves the image at its top for `excursion` points, crosses over to
/// x 32 (map column 38), by way of x 16 when `detour`, and comes back down through the
/// image: 2 x excursion - 1 of its lines, one more with the detour, fall wholly outside
/// before it comes back.
sr::track::TrackLayout excursion_track(uint32_t excursion, bool detour) {
    sr::track::TrackLayout layout;
    const auto add = [&layout](float x, float y) {
        layout.segments.push_back({{0, 0, 1}, {x, y, 0}, {0, 1, 0}, {1, 0, 0}, 10.0f, 8.0f});
    };
    const uint32_t top = 10 + excursion;
    for (uint32_t k = 0; k <= top; ++k) {
        add(0.0f, 10.0f * static_cast<float>(k));
    }
    if (detour) {
        add(16.0f, 10.0f * static_cast<float>(top));
    }
    for (uint32_t k = top + 1; k-- > 0;) {
        add(32.0f, 10.0f * static_cast<float>(k));
    }
    layout.sections.push_back({0, static_cast<uint32_t>(layout.segments.size())});
    return layout;
}

struct Excursion {
    uint32_t points;
    bool detour;
    uint32_t lines_outside() const { return 2 * points - 1 + (detour ? 1 : 0); }
};

class CourseMapExcursion : public CourseMap, public ::testing::WithParamInterface<Excursion> {
protected:
    CourseMapExcursion() { track_ = excursion_track(GetParam().points, GetParam().detour); }
};

TEST_P(CourseMapExcursion, TheWalkEndsOnceMoreThan29OfItsLinesFellOutsideTheImage) {
    draw();
    const bool comes_back = GetParam().lines_outside() <= 29;
    for (int32_t y = row_of(0.0f); y < image_height; ++y) {
        EXPECT_EQ(pixel(map::origin_x, y), 7) << "the way out, row " << y;
        EXPECT_EQ(pixel(38, y), comes_back ? 7 : 0) << "the way back, row " << y;
    }
}

// 29 lines outside come back in; the 30th ends the walk.
INSTANTIATE_TEST_SUITE_P(Excursions, CourseMapExcursion,
                         ::testing::Values(Excursion{15, false}, Excursion{15, true}, Excursion{16, false}));

} // namespace
} // namespace track_data_map_test
} // namespace engine_test
