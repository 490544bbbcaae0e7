// The dynamics over the synthetic terrain with the program's own collision queries,
// display objects, terrain and models answering: a body whose collider carries the
// four-wheeled car's collision object, moved by the body's pose through the collider
// update, probes its first wheel's lower end point against the flat, the ramp, the wall
// and the top of a box placement; and its wheel contacts on the flat and a contact with a
// second body, prepared at the middle of the step, match the double-precision reference.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "collider_car_stage.h"
#include "contact_reference.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"

namespace dynamics_terrain_scenario_test {
namespace {

namespace udyn = game::engine::dynamics;
namespace isct = game::engine::collision_queries;
using game::kit::guest_f32;

// The wheel's lower end point sits 1.0 below the centre at (-1, -0.5) from it.
constexpr float wheel_x = -1.0f;
constexpr float wheel_y = -0.5f;
constexpr float wheel_bottom = -1.0f;
// The box stands 2 x 2 across and 0.5 high on the flat around (120, 50).
constexpr float box_x = 120.0f;
constexpr float box_y = 50.0f;
constexpr float box_top = 0.5f;

class DynamicsOverTheSyntheticTerrain : public ::testing::Test {
protected:
    void SetUp() override {
        stage_ = std::make_unique<collider_car::Stage>(
            std::vector<collider_car::Placed>{{box_x, box_y, collider_car::solid_model}},
            std::array<float, 3>{150.0f, 50.0f, 2.0f});
        ASSERT_TRUE(stage_->ready());
        collider_car::Stage& s = *stage_;
        dynamics_ = test::v0(test::call(s.ram.rdram(), qzModuleAcquire, {udyn::module.tag()}));
        ASSERT_NE(dynamics_, 0u);
        body_ = call(udyn::slot::create_body, {});
        game::kit::guest_word(s.ram.rdram(), body_ + udyn::body::display_object) = 0xFFFF;
        collider_ = call(udyn::slot::create_collider, {});
        call(udyn::slot::add_body_part, {body_, collider_});
        call(udyn::slot::set_collider_shape, {collider_, s.collider});
        hit_ = s.alloc(udyn::hit::size);
        out_ = s.alloc(4);
        up_ = s.alloc(12);
        s.put_floats(up_, {0, 0, 1});
    }

    uint32_t call(uint32_t slot, std::initializer_list<uint32_t> words) { return stage_->call(dynamics_, slot, words); }
    /// The body's pose at the wheel end point's `from`, then at `to`, each through the
    /// collider update: the collider keeps the first, the collision object takes the second.
    void move_end_point(std::array<float, 3> from, std::array<float, 3> to) {
        collider_car::Stage& s = *stage_;
        for (const std::array<float, 3>& at : {from, to}) {
            const float rows[16] = {
                1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at[0] - wheel_x, at[1] - wheel_y, at[2] - wheel_bottom, 1};
            for (uint32_t k = 0; k < 16; ++k) {
                game::kit::guest_put_f32(s.ram.rdram(), body_ + udyn::body::pose + 4 * k, rows[k]);
            }
            game::kit::GuestCall(s.ram.rdram(), &s.ctx)
                .word(collider_)
                .call(udyn::module.address_of(udyn::udyn_updateCollider_offset));
        }
    }
    int32_t probe(float reach) {
        collider_car::Stage& s = *stage_;
        game::kit::guest_put_f32(s.ram.rdram(), out_, 99.0f);
        return static_cast<int32_t>(
            call(udyn::slot::collider_probe, {collider_, 0, hit_, out_, 0, up_, std::bit_cast<uint32_t>(reach)}));
    }
    float out() { return guest_f32(stage_->ram.rdram(), out_); }

    void expect_vec(uint32_t at, const engine_test::contact_reference::V& v) {
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(guest_f32(stage_->ram.rdram(), at + 4 * i), v[i], 2e-5) << std::hex << at << "[" << i << "]";
        }
    }
    /// The own party's fields of a prepared contact against the reference.
    void expect_contact(uint32_t x, const engine_test::contact_reference::Reference& r) {
        expect_vec(x + udyn::contact::normal, r.normal);
        expect_vec(x + udyn::contact::local_normal, r.n);
        expect_vec(x + udyn::contact::lever, r.r);
        expect_vec(x + udyn::contact::surface_velocity, r.sv);
        expect_vec(x + udyn::contact::sliding, r.sliding);
        expect_vec(x + udyn::contact::local_sliding, r.t);
        expect_vec(x + udyn::contact::lever_normal, r.rn);
        expect_vec(x + udyn::contact::lever_sliding, r.rt);
        EXPECT_NEAR(guest_f32(stage_->ram.rdram(), x + udyn::contact::normal_velocity), r.nv, 2e-5);
        EXPECT_NEAR(guest_f32(stage_->ram.rdram(), x + udyn::contact::sliding_speed), r.speed, 2e-5);
    }

    std::unique_ptr<collider_car::Stage> stage_;
    uint32_t dynamics_ = 0, body_ = 0, collider_ = 0, hit_ = 0, out_ = 0, up_ = 0;
};

TEST_F(DynamicsOverTheSyntheticTerrain, AnEndPointSunkIntoTheGroundTouchesByItsDepthAlongTheNormal) {
    struct Case {
        const char* where;
        std::array<float, 3> from, to;
        float depth; // (1 - fraction) x (motion . normal)
    };
    const float ramp_normal_z = 1.0f / std::sqrt(1.25f);
    const Case cases[] = {
        {"flat", {150, 50, 0.5f}, {150, 50, -0.2f}, -0.2f},
        // Near the ground: the image's loaders give the cells tops below what the ramps and
        // walls reach. The ramp's cell rises 0.5 per unit along x from x 100: 1 high at x 102.
        {"ramp", {102, 150, 1.3f}, {102, 150, 0.8f}, -0.2f * ramp_normal_z},
        // The wall stands across y 250, facing -y.
        {"wall", {150, 249.8f, 0.5f}, {150, 250.3f, 0.5f}, -0.3f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.where);
        move_end_point(k.from, k.to);
        EXPECT_EQ(probe(0.25f), 1);
        EXPECT_NEAR(out(), k.depth, 1e-4f);
    }
}

TEST_F(DynamicsOverTheSyntheticTerrain, AnEndPointRestingAboveABoxTouchesItWithinTheReachAndTolerance) {
    // Coming down to 0.02 above the box's top: the motion is free, the line down finds the top.
    move_end_point({box_x, box_y, box_top + 0.1f}, {box_x, box_y, box_top + 0.02f});
    EXPECT_EQ(probe(0.05f), 1);
    EXPECT_NEAR(out(), 0.02f, 1e-5f);
    EXPECT_NEAR(guest_f32(stage_->ram.rdram(), hit_ + udyn::hit::normal + 8), 1.0f, 1e-6f);
    // A line of 2 x 0.005 does not reach the top: no touch, and the out float is left.
    EXPECT_EQ(probe(0.005f), 0);
    EXPECT_EQ(out(), 99.0f);
    // 0.3 above with a reach of 0.2: the top is within the line but beyond 0.2 + 1/16.
    move_end_point({box_x, box_y, box_top + 0.4f}, {box_x, box_y, box_top + 0.3f});
    EXPECT_EQ(probe(0.2f), 0);
    EXPECT_NEAR(out(), 0.3f, 1e-5f);
    EXPECT_EQ(probe(0.25f), 1) << "0.3 is below 0.25 + 1/16";
}

TEST_F(DynamicsOverTheSyntheticTerrain, WheelContactsOnTheFlatAndAContactWithASecondBodyMatchTheReference) {
    namespace ref = engine_test::contact_reference;
    collider_car::Stage& s = *stage_;
    uint8_t* rdram = s.ram.rdram();
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    // The body turned about z on the flat, its wheels reaching 0.6 into it; a second body beside it.
    const ref::Party own{ref::turned(0.6, 0.8), {150, 50, 0.4},  {150, 50, 0.4},     {0.5, 3.0, -1.25},
                         {0.2, -0.1, 0.4},      {0.5, 0.5, 0.5}, {0.25, 0.125, 0.75}};
    const ref::Party other{ref::turned(0, 1), {153, 50, 0.4}, {153, 50, 0.4}, {-0.5, 0.25, 0},
                           {0, 0, -0.3},      {2, 2, 2},      {1, 1.5, 0.5}};
    const uint32_t second = call(udyn::slot::create_body, {});
    for (const auto& [b, p] : {std::pair{body_, own}, std::pair{second, other}}) {
        const ref::M& r = p.rotation;
        const uint32_t pose =
            s.new_matrix({static_cast<float>(r[0][0]), static_cast<float>(r[0][1]), 0, 0, static_cast<float>(r[1][0]),
                          static_cast<float>(r[1][1]), 0, 0, 0, 0, 1, 0, static_cast<float>(p.position[0]),
                          static_cast<float>(p.position[1]), static_cast<float>(p.position[2]), 1});
        call(udyn::slot::set_body_matrix, {b, udyn::body_param::pose, pose});
        const auto vector = [&](uint32_t id, const ref::V& v) {
            call(udyn::slot::set_body_vector, {b, id, bits(static_cast<float>(v[0])), bits(static_cast<float>(v[1])),
                                               bits(static_cast<float>(v[2]))});
        };
        vector(udyn::body_param::velocity, p.velocity);
        vector(udyn::body_param::angular_velocity, p.angular);
        vector(udyn::body_param::axis_factors, p.linear_factors);
        vector(udyn::body_param::second_axis_factors, p.angular_factors);
    }
    game::kit::GuestCall(rdram, &s.ctx).word(collider_).call(udyn::module.address_of(udyn::udyn_updateCollider_offset));
    call(udyn::slot::set_collider_param, {collider_, udyn::collider_param::restitution, bits(0.5f)});
    call(udyn::slot::set_collider_param, {collider_, udyn::collider_param::friction, bits(0.75f)});
    s.set_every_contact(true);
    s.run();

    uint32_t prepared = 0;
    for (int32_t k = 0; k < s.hit_count(); ++k) {
        const game::kit::GuestRecord found = s.hit(static_cast<uint32_t>(k));
        if (found.s32(isct::hit::kind) != isct::hit_kind::triangle) {
            continue;
        }
        SCOPED_TRACE(k);
        // The wheel's hit as the step keeps it, in the body's first hit and contact.
        const uint32_t h = body_ + udyn::body::hits;
        for (uint32_t w = 0; w < udyn::hit::size; w += 4) {
            game::kit::guest_word(rdram, h + w) = game::kit::guest_word(rdram, found.address() + w);
        }
        const uint32_t x = body_ + udyn::body::contacts;
        const game::kit::GuestRecord c(rdram, x);
        c.set_u32(udyn::contact::hit, h);
        c.set_u32(udyn::contact::collider, collider_);
        c.set_u16(udyn::contact::against, udyn::contact::static_geometry);
        call(udyn::slot::contact_prepare, {x, udyn::contact::at_fraction, bits(0.5f)});

        const game::kit::GuestRecord hit(rdram, h);
        EXPECT_EQ(hit.s32(udyn::hit::kind), udyn::hit::collision_object_kind) << "the flat is no trigger";
        const ref::V normal{hit.f32(udyn::hit::normal), hit.f32(udyn::hit::normal + 4), hit.f32(udyn::hit::normal + 8)};
        EXPECT_NEAR(normal[2], 1.0, 1e-6);
        const ref::V point{hit.f32(udyn::hit::point), hit.f32(udyn::hit::point + 4), hit.f32(udyn::hit::point + 8)};
        expect_contact(x, ref::reference(own, nullptr, normal, point));
        EXPECT_FLOAT_EQ(c.f32(udyn::contact::friction), 0.75f);
        ++prepared;
    }
    EXPECT_EQ(prepared, 4u) << "one flat triangle hit per wheel";

    // Side on against the second body.
    const uint32_t h = body_ + udyn::body::hits + udyn::hit::size;
    const game::kit::GuestRecord hit(rdram, h);
    hit.set_s32(udyn::hit::kind, udyn::hit::display_object_kind);
    s.put_floats(h + udyn::hit::point, {151.75f, 50.25f, 0.5f});
    s.put_floats(h + udyn::hit::normal, {-1, 0, 0});
    const uint32_t x = body_ + udyn::body::contacts + udyn::contact::size;
    const game::kit::GuestRecord c(rdram, x);
    c.set_u32(udyn::contact::hit, h);
    c.set_u32(udyn::contact::collider, collider_);
    c.set_u16(udyn::contact::against, udyn::contact::other_body);
    c.set_u32(udyn::contact::other, second);
    call(udyn::slot::contact_prepare, {x, udyn::contact::at_fraction, bits(0.5f)});
    const ref::Reference r = ref::reference(own, &other, {-1, 0, 0}, {151.75, 50.25, 0.5});
    expect_contact(x, r);
    expect_vec(x + udyn::contact::other_lever, r.r2);
    expect_vec(x + udyn::contact::other_surface_velocity, r.sv2);
    expect_vec(x + udyn::contact::other_local_sliding, r.t2);
    expect_vec(x + udyn::contact::other_weighted_normal, ref::times(other.linear_factors, r.n2));
}

} // namespace
} // namespace dynamics_terrain_scenario_test
