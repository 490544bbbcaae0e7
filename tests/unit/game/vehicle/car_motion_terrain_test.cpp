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

#include "collider_car_stage.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/curves.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/textures/texture_binding.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_memory.h"
#include "game/vehicle/car_motion.h"

namespace car_motion_terrain_test {
namespace {

namespace motn = game::vehicle::car_motion;
namespace car = game::vehicle::car_motion::car;
namespace wheel = game::vehicle::car_motion::wheel;
namespace params = game::vehicle::car_motion::params;
namespace isct = game::engine::collision_queries;
namespace udyn = game::engine::dynamics;
using game::kit::four_cc;
using game::kit::guest_f32;
using game::kit::guest_put_f32;
using game::kit::guest_word;

constexpr float dt = 1.0f / 30.0f;
constexpr int frames = 90;
constexpr float dropped_deflection = 0.2f;

void tuner_left_out(uint8_t*, trelic_context*) {}

/// One run: the stage, the car, and its height and row 2 after every frame.
struct SettleRun {
    std::unique_ptr<collider_car::Stage> stage;
    uint32_t motion = 0, r = 0, owner = 0;
    float ground = 0.0f;
    std::vector<float> heights;
    std::vector<uint8_t> final_record;

    uint8_t* rdram() { return stage->ram.rdram(); }
    uint32_t acquire(uint32_t tag) { return test::v0(test::call(rdram(), qzModuleAcquire, {tag})); }
    uint32_t call(uint32_t module, uint32_t slot, std::initializer_list<uint32_t> words) {
        return stage->call(module, slot, words);
    }

    void set_up() {
        stage = std::make_unique<collider_car::Stage>(
            std::vector<collider_car::Placed>{}, std::array<float, 3>{250.0f, 250.0f, 50.0f},
            std::vector<game::sections::ModulePlacedFunction>{
                {motn::module.tag(), motn::pending::tune_params, tuner_left_out}});
        ASSERT_TRUE(stage->ready());
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("MATH"), motn::neighbours::scalar_math}, {four_cc("FVEC"), motn::neighbours::vectors},
            {four_cc("FMTX"), motn::neighbours::float_matrices}, {four_cc("grph"), motn::neighbours::curves},
            {four_cc("misc"), motn::neighbours::utility},   {four_cc("udyn"), motn::neighbours::dynamics},
            {four_cc("isct"), motn::neighbours::collision_queries}, {four_cc("TERR"), motn::neighbours::terrain},
            {four_cc("TEXT"), motn::neighbours::texture_binding}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u) << std::hex << tag;
            guest_word(rdram(), word) = handle;
        }
        guest_word(rdram(), motn::globals::dynamics_container) =
            call(guest_word(rdram(), motn::neighbours::dynamics), udyn::slot::world_create, {});
        guest_put_f32(rdram(), motn::globals::frame_step, dt);
        // The scene's terrain number is the synthetic terrain's; a track module's two
        // progress exports stand as the motion module's own empty routine.
        motion = acquire(motn::module.tag());
        ASSERT_NE(motion, 0u);
        const uint32_t scene = stage->alloc(64);
        const uint32_t scene_record = stage->alloc(16);
        game::kit::guest_put_u8(rdram(), scene_record + 8, synthetic_rom::terrain::synthetic_terrain_id);
        guest_word(rdram(), scene + 4 * game::world::scene::slot::scene_record) = scene_record;
        guest_word(rdram(), motn::neighbours::scene) = scene;
        const uint32_t track = stage->alloc(64);
        const uint32_t nothing = motn::module.address_of(motn::motn_emptyFirst_offset);
        for (const uint32_t s : {game::tracks::track_data::slot::update_pos, game::tracks::track_data::slot::init_pos}) {
            guest_word(rdram(), track + 4 * s) = nothing;
        }
        guest_word(rdram(), motn::neighbours::track_data) = track;

        owner = zeroed(0x80);
        const uint32_t car_object = zeroed(0x500);
        guest_put_f32(rdram(), car_object + motn::car_object::drop_scale_down, 1.0f);
        guest_put_f32(rdram(), car_object + motn::car_object::drop_scale_up, 1.0f);
        guest_word(rdram(), owner + motn::owner::car_object) = car_object;
        guest_word(rdram(), owner + motn::owner::camera) = zeroed(8);
        guest_word(rdram(), owner + motn::owner::object_set) = 0xFFFF;
        guest_word(rdram(), owner + motn::owner::collision_number) = synthetic_rom::terrain::synthetic_terrain_id;
        const uint32_t start = zeroed(64);
        for (uint32_t i = 0; i < 4; ++i) {
            guest_put_f32(rdram(), start + 20 * i, 1.0f);
        }
        r = call(motion, motn::slot::create_car, {owner, start, 0, 0});
        guest_word(rdram(), owner + motn::owner::car_motion) = r;

        const uint32_t answers = zeroed(32);
        const uint32_t point = zeroed(16);
        guest_put_f32(rdram(), point, 150.0f);
        guest_put_f32(rdram(), point + 4, 50.0f);
        guest_put_f32(rdram(), point + 8, 5.0f);
        call(guest_word(rdram(), motn::neighbours::collision_queries), isct::slot::terrain_height,
             {answers, answers + 4, answers + 8, 2, point, 0});
        ground = guest_f32(rdram(), answers + 4);
    }

    uint32_t zeroed(uint32_t bytes) {
        const uint32_t at = stage->alloc(bytes);
        for (uint32_t i = 0; i < bytes; i += 4) {
            guest_word(rdram(), at + i) = 0;
        }
        return at;
    }
    float field(uint32_t offset) { return guest_f32(rdram(), r + offset); }
    float param(uint32_t offset) { return guest_f32(rdram(), guest_word(rdram(), r + car::params) + offset); }

    /// The wheel probes of the motion step: each mount point down the probe length, in world axes.
    void probe_wheels() {
        const uint32_t query = zeroed(28);
        const float length = field(car::probe_length);
        const uint32_t queries = guest_word(rdram(), motn::neighbours::collision_queries);
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t mount = r + car::probe_points + 28 * k + 12;
            const float m[3] = {guest_f32(rdram(), mount), guest_f32(rdram(), mount + 4), guest_f32(rdram(), mount + 8)};
            for (uint32_t j = 0; j < 3; ++j) {
                const auto world = [&](float z) {
                    return field(car::transform + 48 + 4 * j) +
                           ((field(car::transform + 16 + 4 * j) * m[1] + field(car::transform + 4 * j) * m[0]) +
                            field(car::transform + 32 + 4 * j) * z);
                };
                guest_put_f32(rdram(), query + 4 * j, world(m[2] - length));
                guest_put_f32(rdram(), query + 12 + 4 * j, world(m[2]));
            }
            const uint32_t w = r + car::wheels + wheel::size * k;
            ASSERT_EQ(call(queries, isct::slot::segment_nearest_within, {query, 0xFF, 0, 0xFFFF, w + wheel::hit}), 1u)
                << "wheel " << k;
            guest_put_f32(rdram(), w + wheel::height, guest_f32(rdram(), w + wheel::hit_fraction) * length);
        }
    }

    void drive() {
        set_up();
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        const uint32_t position = zeroed(16);
        guest_put_f32(rdram(), position, 150.0f);
        guest_put_f32(rdram(), position + 4, 50.0f);
        guest_put_f32(rdram(), position + 8, ground + 3.0f);
        call(motion, motn::slot::place_car, {r, position, std::bit_cast<uint32_t>(0.3f), 0});
        ASSERT_EQ(game::kit::guest_u16(rdram(), r + car::state), 1u);
        ASSERT_EQ(game::kit::guest_u16(rdram(), r + car::wheel_contact_count), 4u);
        // Dropped: every spring compressed and still.
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t w = r + car::wheels + wheel::size * k;
            guest_put_f32(rdram(), w + wheel::extension, -dropped_deflection - param(params::rest_offset));
            guest_put_f32(rdram(), w + wheel::spring_rate, 0.0f);
        }
        const uint32_t spring_step = motn::module.address_of(motn::motn_springStep_offset);
        for (int frame = 0; frame < frames; ++frame) {
            probe_wheels();
            game::kit::GuestCall(rdram(), &stage->ctx).word(r).call(spring_step);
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
