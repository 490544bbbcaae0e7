// The element probe over the synthetic terrain with the program's own collision queries,
// display objects, terrain and models answering: a body whose collider carries the
// four-wheeled car's collision object, moved by the body's pose through the collider
// update, probes its first wheel's lower end point against the flat, the ramp, the wall
// and the top of a box placement.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "collider_car_stage.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"

namespace dynamics_probe_scenario_test {
namespace {

namespace udyn = game::engine::dynamics;
using game::kit::guest_f32;

// The wheel's lower end point sits 1.0 below the centre at (-1, -0.5) from it.
constexpr float wheel_x = -1.0f;
constexpr float wheel_y = -0.5f;
constexpr float wheel_bottom = -1.0f;
// The box stands 2 x 2 across and 0.5 high on the flat around (120, 50).
constexpr float box_x = 120.0f;
constexpr float box_y = 50.0f;
constexpr float box_top = 0.5f;

class ProbeOverTheSyntheticTerrain : public ::testing::Test {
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

    std::unique_ptr<collider_car::Stage> stage_;
    uint32_t dynamics_ = 0, body_ = 0, collider_ = 0, hit_ = 0, out_ = 0, up_ = 0;
};

TEST_F(ProbeOverTheSyntheticTerrain, AnEndPointSunkIntoTheGroundTouchesByItsDepthAlongTheNormal) {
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

TEST_F(ProbeOverTheSyntheticTerrain, AnEndPointRestingAboveABoxTouchesItWithinTheReachAndTolerance) {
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

} // namespace
} // namespace dynamics_probe_scenario_test
