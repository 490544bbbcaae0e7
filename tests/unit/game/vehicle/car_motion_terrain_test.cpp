// A car on the synthetic terrain through the program's own modules: created and registered
// with the real collision queries and dynamics, placed on the flat with the real wheel probes
// against the terrain, then dropped on compressed springs. Each frame its wheels probe the
// flat again (as the motion step does before the springs) and the spring step levels the
// body: it settles, level, at the height the rest offset and ride height give, following
// the damped spring's closed form on the way; and the same run twice is bit-identical.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "car_motion_stage.h"
#include "game/kit/guest_memory.h"
#include "game/vehicle/car_motion.h"

namespace car_motion_terrain_test {
namespace {

namespace motn = game::vehicle::car_motion;
namespace car = game::vehicle::car_motion::car;
namespace wheel = game::vehicle::car_motion::wheel;
namespace params = game::vehicle::car_motion::params;
using game::kit::guest_f32;
using game::kit::guest_put_f32;
using game::kit::guest_word;

constexpr float dt = 1.0f / 30.0f;
constexpr int frames = 90;
constexpr float dropped_deflection = 0.2f;

/// One run: the stage with its car, and the car's height after every frame.
struct SettleRun {
    std::unique_ptr<car_motion_stage::Stage> stage;
    uint32_t r = 0;
    float ground = 0.0f;
    std::vector<float> heights;
    std::vector<uint8_t> final_record;

    uint8_t* rdram() { return stage->rdram(); }
    float field(uint32_t offset) { return guest_f32(rdram(), r + offset); }
    float param(uint32_t offset) { return stage->params_f32(r, offset); }

    void drive() {
        stage = std::make_unique<car_motion_stage::Stage>(1, 0.3f);
        ASSERT_TRUE(stage->ready());
        r = stage->cars.at(0);
        ground = stage->ground;
        // Dropped: every spring compressed and still.
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t w = r + car::wheels + wheel::size * k;
            guest_put_f32(rdram(), w + wheel::extension, -dropped_deflection - param(params::rest_offset));
            guest_put_f32(rdram(), w + wheel::spring_rate, 0.0f);
        }
        for (int frame = 0; frame < frames; ++frame) {
            ASSERT_TRUE(stage->probe_wheels(r));
            stage->routine(motn::motn_springStep_offset, {r});
            heights.push_back(field(car::position + 8));
        }
        final_record.resize(car::size);
        for (uint32_t i = 0; i < car::size; ++i) {
            final_record[i] = game::kit::guest_u8(rdram(), r + i);
        }
    }
};

TEST(CarMotionOnTheSyntheticTerrain, ADroppedCarSettlesLevelOnItsSpringsAtTheRestHeight) {
    SettleRun run;
    run.drive();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(run.heights.size(), static_cast<size_t>(frames));
    // Registered with the real modules: a collision object, a collider and a body.
    EXPECT_NE(guest_word(run.rdram(), run.r + car::collision_object), 0u);
    EXPECT_NE(guest_word(run.rdram(), run.r + car::dynamics_body), 0u);

    // The body's reference point rests rideHeight + rest offset + the deflection above the
    // flat; the deflection follows the damped spring from the drop, its rate capped so that
    // the spring cannot pass the travel limits.
    const double w = run.field(car::spring_frequency), z = run.field(car::spring_damping);
    const double cap = run.field(car::spring_rate_cap);
    const double upper = run.param(params::travel_positive), lower = run.param(params::travel_negative);
    const double rest_height = double{run.field(car::ride_height)} + run.param(params::rest_offset);
    double x = dropped_deflection, v = 0.0;
    for (int frame = 0; frame < frames; ++frame) {
        const double limit = (x > 0.0 || (x == 0.0 && v > 0.0)) ? upper : lower;
        const double most = cap * cap * (limit * limit - x * x);
        if (v * v > most) {
            v = std::copysign(std::sqrt(most), v);
        }
        const double q = (v + x * z) / w;
        const double e = std::exp(-z * dt);
        const double x_next = (q * std::sin(w * dt) + x * std::cos(w * dt)) * e;
        v = ((w * q - x * z) * std::sin(w * dt) - (z * q + x * w) * std::cos(w * dt)) * e;
        x = x_next;
        EXPECT_NEAR(run.heights[frame], run.ground + rest_height + x, 5e-5) << "frame " << frame;
    }
    EXPECT_NEAR(run.heights.back(), run.ground + rest_height, 1e-4);
    EXPECT_GT(run.heights.front(), run.heights.back());
    // Level: the up row stays the world's up axis, and the heading stays.
    EXPECT_NEAR(run.field(car::transform + 32), 0.0f, 1e-5);
    EXPECT_NEAR(run.field(car::transform + 36), 0.0f, 1e-5);
    EXPECT_NEAR(run.field(car::transform + 40), 1.0f, 1e-5);
    EXPECT_NEAR(std::atan2(run.field(car::transform + 4), run.field(car::transform)), 0.3f, 1e-4);
    for (uint32_t k = 0; k < 4; ++k) {
        const float deflection =
            -run.field(car::wheels + wheel::size * k + wheel::extension) - run.param(params::rest_offset);
        EXPECT_NEAR(deflection, 0.0f, 1e-4) << k;
    }

    run.stage.reset();
    SettleRun again;
    again.drive();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(again.heights, run.heights);
    // A fresh stage gives the same heap blocks, so the records are byte for byte the same.
    EXPECT_EQ(again.final_record, run.final_record);
}

} // namespace
} // namespace car_motion_terrain_test
