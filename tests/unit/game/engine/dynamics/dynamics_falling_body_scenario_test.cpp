// A box body dropped onto the synthetic terrain and stepped frame by frame through the
// world step, with the program's own dynamics, collision, display object, terrain and
// query modules: it falls freely under the frames' gravity, and dropped onto the flat and
// onto the ramp it comes to rest, its corners never sunk into the ground by the push-out's
// dead band (a contact's depth, the body's contact tolerance added, below the band's upper
// bound is not pushed out), and two runs give the same poses bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "stepped_world.h"

namespace dynamics_falling_body_scenario_test {
namespace {

namespace udyn = game::engine::dynamics;
using stepped_world::Box;
using stepped_world::Pose;
using stepped_world::SteppedWorld;
using stepped_world::Vec3;

TEST(AFallingBox, FallsFreelyUnderTheFramesGravityUntilItMeetsTheGround) {
    SteppedWorld world;
    ASSERT_TRUE(world.ready());
    const float from = 1.0f;
    const uint32_t b = world.add_box_body({{150.0f, 50.0f, from}});
    const double dt = world.frame_time, g = -world.gravity[2];
    for (uint32_t n = 1; n <= 10; ++n) {
        world.step();
        SCOPED_TRACE(n);
        // The trapezoidal rule is exact under constant gravity.
        EXPECT_NEAR(world.position(b)[2], from - 0.5 * g * dt * dt * n * n, 2e-6);
        EXPECT_NEAR(world.world_velocity(b)[2], -g * dt * n, 2e-6);
        EXPECT_EQ(game::kit::guest_f32(world.rdram(), b + udyn::body::fraction), 1.0f) << "nothing hit yet";
    }
}

/// The synthetic terrain under a point: row 0 flat at z = 0, row 1 ramps rising along x
/// by 0.5 a unit from each cell's start.
struct Ground {
    float rise; // z per unit of x
    double height(const Vec3& p) const { return rise * std::fmod(static_cast<double>(p[0]), 100.0); }
    /// How far a point lies above the ground along its normal (negative: sunk into it).
    double clearance(const Vec3& p) const { return (p[2] - height(p)) / std::sqrt(1.0 + rise * rise); }
};

/// A drop and what 300 frames of it gave.
struct Drop {
    const char* where;
    Ground ground;
    Box box;
};
struct DropResult {
    std::vector<Pose> poses;
    double deepest = 0.0; // the lowest clearance of a bottom corner at the end of any frame
    Vec3 velocity{};
    Vec3 spin{};
    float contact_tolerance = 0.0f;
};

DropResult drop_box(const Drop& drop, uint32_t frames) {
    SteppedWorld world;
    DropResult out;
    if (!world.ready()) {
        ADD_FAILURE() << "no world";
        return out;
    }
    const uint32_t b = world.add_box_body(drop.box);
    const Vec3& h = drop.box.half_extents;
    for (uint32_t n = 0; n < frames; ++n) {
        world.step();
        out.poses.push_back(world.pose(b));
        for (const float sx : {-1.0f, 1.0f}) {
            for (const float sy : {-1.0f, 1.0f}) {
                const Vec3 corner = world.world_point(b, {sx * h[0], sy * h[1], -h[2]});
                out.deepest = std::min(out.deepest, drop.ground.clearance(corner));
            }
        }
    }
    out.velocity = world.world_velocity(b);
    out.spin = world.angular_velocity(b);
    out.contact_tolerance = game::kit::guest_f32(world.rdram(), b + udyn::body::contact_tolerance);
    return out;
}

TEST(AFallingBox, DroppedOntoTheFlatAndTheRampComesToRestWithinThePushOutsBandAndTheSameTwice) {
    const float c = 2.0f / std::sqrt(5.0f), s = 1.0f / std::sqrt(5.0f); // the ramp's slope
    Box on_flat{{150.0f, 50.0f, 1.0f}};
    on_flat.friction = 1.0f;
    // Turned to the ramp and 0.5 above it. The image's friction reaches its coefficient only
    // from a sliding speed of 2 and is none below 0.5: a coefficient of 1 would leave the box
    // sliding down at the speed where the friction balances the slope (1.125, above the
    // sticking speed); 4 stops it on its way down.
    Box on_ramp{{110.0f, 150.0f, 5.0f + 0.25f / c + 0.5f}};
    on_ramp.friction = 4.0f;
    on_ramp.rotation = {Vec3{c, 0, s}, Vec3{0, 1, 0}, Vec3{-s, 0, c}};
    const Drop drops[] = {{"flat", {0.0f}, on_flat}, {"ramp", {0.5f}, on_ramp}};
    constexpr uint32_t frames = 300;

    SteppedWorld image;
    ASSERT_TRUE(image.ready());
    const float sticking = image.cell_f32(udyn::state::sticking_speed);
    ASSERT_EQ(sticking, 0.4375f);
    const double band = game::kit::guest_f64(image.rdram(), udyn::module.address_of(udyn::state::push_band_upper));
    ASSERT_EQ(band, 0.03125);

    for (const Drop& drop : drops) {
        SCOPED_TRACE(drop.where);
        const DropResult first = drop_box(drop, frames);
        ASSERT_EQ(first.poses.size(), frames);
        EXPECT_LT(stepped_world::length(first.velocity), sticking) << "at rest";
        EXPECT_LT(stepped_world::length(first.spin), sticking);
        // A sunk corner is pushed out once its depth and the contact tolerance reach the band.
        EXPECT_GT(first.deepest, -(band - first.contact_tolerance));
        const Pose& last = first.poses.back();
        EXPECT_NEAR(drop.ground.clearance({last[12], last[13], last[14]}), drop.box.half_extents[2], 0.01)
            << "resting on its bottom";

        const DropResult second = drop_box(drop, frames);
        ASSERT_EQ(second.poses.size(), frames);
        using Bits = std::array<uint32_t, 16>;
        for (uint32_t n = 0; n < frames; ++n) {
            const Bits a = std::bit_cast<Bits>(first.poses[n]), b = std::bit_cast<Bits>(second.poses[n]);
            ASSERT_EQ(a, b) << "frame " << n;
        }
    }
}

} // namespace
} // namespace dynamics_falling_body_scenario_test
