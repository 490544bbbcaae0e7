// The world simulation's earliest hits on the synthetic terrain, with the program's own
// dynamics, collision, display object, terrain and query modules: two bodies drop onto
// the flat, the first on two wheels whose lower end points reach the ground 0.04 of the
// step apart. By the image's tie tolerance of 0.1 both are hits of one moment; with a
// tolerance of 0.01 only the earlier is. The fractions match a double-precision
// reference of where each end point's straight path meets the plane z = 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <vector>

#include "collider_car_stage.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "stand_in_modules.h"
#include "synthetic_rom/terrain_files.h"

namespace dynamics_earliest_hit_scenario_test {
namespace {

namespace udyn = game::engine::dynamics;
namespace isct = game::engine::collision_queries;
namespace tf = synthetic_rom::terrain;
using game::kit::guest_f32;
using game::kit::guest_word;

/// One wheel of a body: its x in the body frame and its end points' heights.
struct Wheel {
    float x;
    float bottom;
    float top;
};

/// A body's drop over the flat: its centre from (x, y, from) to (x, y, to).
struct Drop {
    float x;
    float y;
    float from;
    float to;
    std::vector<Wheel> wheels;
};

/// Where the straight path of a point at height h below the centre meets z = 0.
double crossing(const Drop& d, double h) {
    return (double{d.from} + h) / (double{d.from} - double{d.to});
}

class EarliestHitsOnTheSyntheticTerrain : public ::testing::Test {
protected:
    void SetUp() override {
        stage_ = std::make_unique<collider_car::Stage>(std::vector<collider_car::Placed>{},
                                                       std::array<float, 3>{0, 0, 0});
        ASSERT_TRUE(stage_->ready());
        dynamics_ = test::v0(test::call(rdram(), qzModuleAcquire, {udyn::module.tag()}));
        ASSERT_NE(dynamics_, 0u);
        world_ = call(udyn::slot::world_create, {});
        call(udyn::slot::world_prepare, {world_});
    }

    uint8_t* rdram() {
        return stage_->ram.rdram();
    }
    uint32_t call(uint32_t slot, std::initializer_list<uint32_t> words) {
        return stage_->call(dynamics_, slot, words);
    }
    uint32_t queries(uint32_t slot, std::initializer_list<uint32_t> words) {
        return stage_->call(stage_->queries, slot, words);
    }
    static uint32_t bits(float v) {
        return std::bit_cast<uint32_t>(v);
    }

    void put_pose(uint32_t at, float x, float y, float z) {
        stage_->put_floats(at, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
    }

    /// A body of mode -1 in the world with one collider whose shape holds the wheels,
    /// its collision object at the start pose and the body at the end pose.
    uint32_t add_body(const Drop& d, uint32_t display_object) {
        const uint32_t b = call(udyn::slot::create_body, {});
        call(udyn::slot::set_body_float, {b, udyn::body_param::mode, bits(-1.0f)});
        call(udyn::slot::set_body_float, {b, udyn::body_param::reach, bits(2.0f)});
        call(udyn::slot::set_body_world, {b, world_});
        guest_word(rdram(), b + udyn::body::display_object) = display_object;
        const uint32_t object = queries(isct::slot::collider_create, {});
        const uint32_t shape = queries(isct::slot::shape_create, {});
        for (const Wheel& w : d.wheels) {
            const uint32_t segment = stage_->alloc(isct::segment::size);
            stage_->put_floats(segment + isct::segment::end, {w.x, 0.0f, w.bottom});
            stage_->put_floats(segment + isct::segment::start, {w.x, 0.0f, w.top});
            guest_word(rdram(), segment + isct::segment::flags) = 0;
            queries(isct::slot::shape_add_segment, {shape, segment, 0});
        }
        queries(isct::slot::collider_set_param, {object, isct::key::transform_mode, bits(1.0f)});
        queries(isct::slot::collider_set_param,
                {object, isct::key::terrain_id, bits(static_cast<float>(tf::synthetic_terrain_id))});
        queries(isct::slot::collider_set_shape, {object, shape});
        queries(isct::slot::collider_set_mask, {object, 0x0F});
        const uint32_t c = call(udyn::slot::create_collider, {});
        call(udyn::slot::add_body_part, {b, c});
        call(udyn::slot::set_collider_shape, {c, object});
        call(udyn::slot::set_collider_param, {c, udyn::collider_param::enabled, bits(1.0f)});
        // The collider's update keeps where the end points were and takes the new pose.
        put_pose(b + udyn::body::pose, d.x, d.y, d.from);
        game::kit::GuestCall(rdram(), &stage_->ctx)
            .word(c)
            .call(udyn::module.address_of(udyn::udyn_updateCollider_offset));
        put_pose(b + udyn::body::start_pose, d.x, d.y, d.from);
        put_pose(b + udyn::body::pose, d.x, d.y, d.to);
        return b;
    }

    void simulate() {
        game::kit::GuestCall(rdram(), &stage_->ctx)
            .word(world_)
            .call(udyn::module.address_of(udyn::udyn_worldSimulate_offset));
    }

    /// Contact record c's hit, if the step kept one there.
    uint32_t contact_hit(uint32_t b, uint32_t c) {
        return guest_word(rdram(), b + udyn::body::contacts + udyn::body::contact_bytes * c + udyn::contact::hit);
    }

    std::unique_ptr<collider_car::Stage> stage_;
    uint32_t dynamics_ = 0;
    uint32_t world_ = 0;
};

TEST_F(EarliestHitsOnTheSyntheticTerrain, TwoWheelsReachingTheFlatWithinTheImagesToleranceAreOneMoment) {
    const uint32_t tolerance_cell = udyn::module.address_of(udyn::state::earliest_hit_tolerance);
    ASSERT_EQ(guest_f32(rdram(), tolerance_cell), 0.1f);
    // Row 0 of the synthetic terrain is flat at z = 0.
    const Drop two_wheels{150.0f, 50.0f, 2.0f, -0.5f, {{-1.0f, -1.0f, 0.25f}, {1.0f, -0.9f, 0.25f}}};
    const Drop one_wheel{60.0f, 50.0f, 1.5f, 0.5f, {{0.0f, -1.0f, 0.25f}}};
    struct Case {
        const char* name;
        float tolerance;
        bool tie;
    };
    for (const Case& k : {Case{"the image's 0.1", 0.1f, true}, Case{"a tolerance of 0.01", 0.01f, false}}) {
        SCOPED_TRACE(k.name);
        game::kit::guest_put_f32(rdram(), tolerance_cell, k.tolerance);
        game::kit::guest_word(rdram(), world_ + udyn::world::body_count) = 0;
        const uint32_t first = add_body(two_wheels, 100);
        const uint32_t second = add_body(one_wheel, 101);
        // Contact record 1 is written only by a tie.
        guest_word(rdram(), first + udyn::body::contacts + udyn::body::contact_bytes + udyn::contact::hit) = 0;

        simulate();
        const double earlier = crossing(two_wheels, -1.0), later = crossing(two_wheels, -0.9);
        ASSERT_LT(later - earlier, 0.1);
        ASSERT_GT(later - earlier, 0.01);
        EXPECT_NEAR(guest_f32(rdram(), first + udyn::body::fraction), earlier, 1e-5);
        const uint32_t hit0 = contact_hit(first, 0);
        ASSERT_EQ(hit0, first + udyn::body::hits);
        EXPECT_NEAR(guest_f32(rdram(), hit0 + udyn::hit::fraction), earlier, 1e-5);
        EXPECT_NEAR(guest_f32(rdram(), hit0 + udyn::hit::point + 8), 0.0f, 1e-5f);
        EXPECT_EQ(guest_word(rdram(), first + udyn::body::contacts + udyn::contact::element), 0u);
        const uint32_t hit1 = contact_hit(first, 1);
        if (k.tie) {
            ASSERT_EQ(hit1, first + udyn::body::hits + udyn::body::hit_bytes);
            EXPECT_NEAR(guest_f32(rdram(), hit1 + udyn::hit::fraction), later, 1e-5);
            EXPECT_EQ(
                guest_word(rdram(), first + udyn::body::contacts + udyn::body::contact_bytes + udyn::contact::element),
                1u);
        } else {
            EXPECT_EQ(hit1, 0u);
        }
        // The second body, alone over the flat further on, keeps its own single hit.
        EXPECT_NEAR(guest_f32(rdram(), second + udyn::body::fraction), crossing(one_wheel, -1.0), 1e-5);
        // Both hits face up, towards where each body started.
        EXPECT_NEAR(guest_f32(rdram(), hit0 + udyn::hit::normal + 8), 1.0f, 1e-6f);
    }
}

} // namespace
} // namespace dynamics_earliest_hit_scenario_test
