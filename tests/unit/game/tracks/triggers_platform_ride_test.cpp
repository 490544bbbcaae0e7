// An animated trigger object as a rigid body in the program's own dynamics world: a
// platform (a display object of the stage's solid box model) takes a body through
// trig_attachBodies, and every frame it moves, trig_followBodies hands the body its
// part's new matrix (through the program's utility, model and display-object modules)
// and the world steps. The body follows the platform with its speed, and a box body
// dropped on the platform comes to rest on it and rides it up, never sinking into it.
#include <gtest/gtest.h>

#include <cstdint>

#include "../engine/dynamics/stepped_world.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/models.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_call.h"
#include "game/kit/module_exports.h"
#include "game/tracks/triggers.h"
#include "guest_map/main_segment/game_globals.h"

namespace triggers_platform_ride_test {
namespace {

namespace trig = game::tracks::triggers;
namespace obj_field = game::tracks::triggers::trig_object;
namespace dobj = game::engine::display_objects;
namespace globals = game::main_segment::game_globals;
using game::kit::four_cc;
using stepped_world::bits;
using stepped_world::SteppedWorld;
using stepped_world::Vec3;

constexpr float platform_x = 150.0f, platform_y = 50.0f, platform_z = 2.0f;
constexpr float platform_top = platform_z + 0.5f; // the solid model is 0.5 high from its placement
constexpr Vec3 box_half = {0.5f, 0.5f, 0.25f};

class PlatformRide : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ready());
        collider_car::Stage& s = world.stage();
        namespace words = trig::module_words;
        word(words::display_objects) = s.objects;
        word(words::float_matrices) = acquire(game::engine::float_matrices::module.tag());
        word(words::dynamics) = world.dynamics();
        word(words::utility) = acquire(game::front_end::utility::module.tag());
        word(game::front_end::utility::neighbours::models) = acquire(game::engine::models::module.tag());
        word(globals::record + globals::dynamics_world) = world.world();
        word(globals::record + globals::frame_time) = bits(world.frame_time);

        platform_ = s.call(s.objects, dobj::slot::alloc, {});
        s.call(s.objects, dobj::slot::set_model, {platform_, collider_car::solid_model});
        s.call(s.objects, dobj::slot::add_flags, {platform_, dobj::flag::queried});
        place(platform_z);

        const uint32_t triggers = acquire(trig::module.tag());
        ASSERT_NE(triggers, 0u);
        object_ = s.alloc(obj_field::size);
        for (uint32_t k = 0; k < obj_field::size; k += 4) {
            word(object_ + k) = 0;
        }
        word(object_ + obj_field::object) = platform_;
        for (uint32_t i = 0; i < obj_field::body_slots; ++i) {
            word(object_ + obj_field::body_parts + 4 * i) = 0xFFFFFFFFu;
        }
        trelic_context ctx = test::make_context();
        game::kit::GuestCall(rdram(), &ctx, game::kit::GuestCall::Prototype::variadic)
            .word(object_)
            .word(0)
            .word(trig::body_list_end | 0xFFFF0000u)
            .call_export(triggers, trig::slot::attach_bodies);
        body_ = word(object_ + obj_field::bodies);
    }

    uint8_t* rdram() { return world.rdram(); }
    uint32_t& word(uint32_t address) { return game::kit::guest_word(rdram(), address); }
    uint32_t acquire(uint32_t tag) { return test::v0(test::call(rdram(), qzModuleAcquire, {tag})); }
    /// The platform's root at height z.
    void place(float z) {
        collider_car::Stage& s = world.stage();
        const uint32_t m = s.new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, platform_x, platform_y, z, 1});
        s.call(s.objects, dobj::slot::set_joint_matrix, {platform_, 0, m});
        z_ = z;
    }
    /// One frame: the platform moves by `rise`, its body follows it, the world steps.
    void frame(float rise) {
        place(z_ + rise);
        trelic_context ctx = test::make_context();
        game::kit::GuestCall::call_with_words(rdram(), &ctx, trig::module.address_of(trig::trig_followBodies_offset),
                                              {object_});
        world.step();
    }

    SteppedWorld world;
    uint32_t platform_ = 0;
    uint32_t object_ = 0;
    uint32_t body_ = 0;
    float z_ = 0.0f;
};

TEST_F(PlatformRide, ABoxOnTheMovingPlatformRestsOnItAndRidesItUp) {
    ASSERT_NE(body_, 0u);
    const float resting = platform_top + box_half[2];
    const uint32_t box = world.add_box_body({{platform_x, platform_y, resting + 0.05f}, box_half});
    for (int k = 0; k < 30; ++k) {
        frame(0.0f);
    }
    EXPECT_NEAR(world.position(box)[2], resting, 0.005f) << "it settles on the platform";
    const float above = resting - platform_z;
    for (int k = 0; k < 60; ++k) {
        SCOPED_TRACE(k);
        frame(0.05f);
        const float gap = world.position(box)[2] - z_;
        EXPECT_GE(gap, above - 0.02f) << "never sunk past the contacts' tolerance";
        EXPECT_LE(gap, above + 0.05f) << "carried, not thrown";
    }
    EXPECT_NEAR(world.position(box)[2], resting + 3.0f, 0.01f);
}

TEST_F(PlatformRide, ThePlatformsBodyFollowsItsPartAndMovesWithItsSpeed) {
    namespace kinematic = game::engine::dynamics::kinematic;
    ASSERT_NE(body_, 0u);
    EXPECT_EQ(word(body_ + kinematic::display_object), platform_);
    EXPECT_EQ(word(body_ + kinematic::world), world.world());
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        frame(0.05f);
        EXPECT_FLOAT_EQ(game::kit::guest_f32(rdram(), body_ + kinematic::position + 8), z_);
        if (k > 0) {
            EXPECT_NEAR(game::kit::guest_f32(rdram(), body_ + kinematic::world_velocity + 8), 0.05f / world.frame_time,
                        1e-3f);
        }
    }
}

} // namespace
} // namespace triggers_platform_ride_test
