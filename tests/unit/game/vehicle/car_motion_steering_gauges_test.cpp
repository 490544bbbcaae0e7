// The steering gauges of export 16 with the geometry builder standing in as a spy and the
// program's curve module reading the steering curves (the limit curve set to one level per
// case): the backing strip, the three bands by the limit, the target and the angle, each
// sorted left to right except the limit's, and the white tick at the input.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "car_motion_world.h"
#include "game/engine/render_core/geometry_builder.h"

namespace car_motion_steering_gauges_test {
namespace {

using namespace vehicle_test;
namespace geom_slot = game::engine::geometry_builder::slot;
constexpr uint32_t geom_tag = four_cc("GEOM");

using Rect = std::array<int32_t, 4>;
using Colour = std::array<float, 4>;

class SteeringGauges : public CarMotionWorld {
protected:
    SteeringGauges() : CarMotionWorld({geom_tag}) {}
    void SetUp() override {
        CarMotionWorld::SetUp();
        ram.write_u32(motn::neighbours::geometry, acquire(geom_tag));
        r_ = create_car(new_owner());
    }
    /// The steering limit curve of one point: `limit` at every speed.
    void level_limit(float limit) {
        cells().set_u32(motn_state::steer_limit_curve, 1);
        cells().set_f32(motn_state::steer_limit_curve + 4, 0.0f);
        cells().set_f32(motn_state::steer_limit_curve + 8, limit);
    }
    void draw(float input, float angle) {
        put_floats(r_ + car::steer_input, {input});
        put_floats(r_ + car::steer_angle, {angle});
        spy_calls().clear();
        slot(motn_slot::debug_gauges, {r_});
    }
    std::vector<Rect> rectangles() {
        std::vector<Rect> out;
        for (const SpyCall& c : calls_to(geom_tag, geom_slot::fill_rect)) {
            const auto w = c.registers();
            out.push_back({static_cast<int32_t>(w[0]), static_cast<int32_t>(w[1]), static_cast<int32_t>(w[2]),
                           static_cast<int32_t>(w[3])});
        }
        return out;
    }
    std::vector<Colour> colours() {
        std::vector<Colour> out;
        for (const SpyCall& c : calls_to(geom_tag, geom_slot::set_color)) {
            out.push_back({c.f12, c.f14, c.single_word(2), c.single_word(3)});
        }
        return out;
    }

    uint32_t r_ = 0;
};

TEST_F(SteeringGauges, TheBandsFollowLimitTargetAndAngleAndTheTickTheInput) {
    struct Case {
        const char* name;
        float limit;
        float input;
        float angle;
        Rect limit_band;
        Rect target_band;
        Rect angle_band;
        Rect tick;
    };
    // Steering response by input (module file): 0.9375 times the input.
    const Case cases[] = {
        {"centred",
         35.0f,
         0.0f,
         0.0f,
         {100, 192, 220, 199},
         {160, 193, 160, 198},
         {160, 194, 160, 197},
         {159, 189, 161, 202}},
        {"right",
         35.0f,
         1.0f,
         17.5f,
         {100, 192, 220, 199},
         {160, 193, 216, 198},
         {160, 194, 190, 197},
         {279, 189, 281, 202}},
        {"left",
         35.0f,
         -0.5f,
         -7.0f,
         {100, 192, 220, 199},
         {131, 193, 160, 198},
         {148, 194, 160, 197},
         {99, 189, 101, 202}},
        {"no limit",
         0.0f,
         1.0f,
         0.0f,
         {160, 192, 160, 199},
         {160, 193, 160, 198},
         {160, 194, 160, 197},
         {279, 189, 281, 202}},
        // A negative limit leaves the red band unsorted; its target turns the other way, sorted.
        {"negative limit",
         -14.0f,
         1.0f,
         0.0f,
         {184, 192, 136, 199},
         {137, 193, 160, 198},
         {160, 194, 160, 197},
         {279, 189, 281, 202}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level_limit(c.limit);
        draw(c.input, c.angle);
        const std::vector<Rect> expected{{40, 191, 280, 200}, c.limit_band, c.target_band, c.angle_band, c.tick};
        EXPECT_EQ(rectangles(), expected);
    }
    const float d = image_float(motn_state::steering_gauge_backing);
    const std::vector<Colour> expected{{d, d, 1.2f, 1.0f}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    EXPECT_EQ(colours(), expected);
    // Colour then rectangle, five times.
    std::vector<uint32_t> order;
    for (const SpyCall& call : spy_calls()) {
        order.push_back(call.slot);
    }
    std::vector<uint32_t> pairs;
    for (int i = 0; i < 5; ++i) {
        pairs.push_back(geom_slot::set_color);
        pairs.push_back(geom_slot::fill_rect);
    }
    EXPECT_EQ(order, pairs);
}

TEST_F(SteeringGauges, TheLimitIsTheCurveAtTheCarsSpeed) {
    // The module file's limit curve: 32.5 at 0, 17.25 at 20, 6.125 from 60 on.
    struct Case {
        float speed;
        Rect band;
    };
    for (const Case c :
         {Case{0.0f, {104, 192, 215, 199}}, Case{20.0f, {130, 192, 189, 199}}, Case{90.0f, {149, 192, 170, 199}}}) {
        SCOPED_TRACE(c.speed);
        put_floats(r_ + car::speed, {c.speed});
        draw(0.0f, 0.0f);
        EXPECT_EQ(rectangles().at(1), c.band);
    }
}

} // namespace
} // namespace car_motion_steering_gauges_test
