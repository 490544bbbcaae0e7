// A box body dropped onto the synthetic terrain and stepped frame by frame through the
// world step, with the program's own dynamics, collision, display object, terrain and
// query modules: it falls freely under the frames' gravity, and dropped onto the flat it
// comes to rest and onto the ramp it slides at the speed where the image's ramped friction
// balances the slope, its corners never sunk into the ground by the push-out's
// dead band (a contact's depth, the body's contact tolerance added, below the band's upper
// bound is not pushed out), and two runs give the same poses bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>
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

TEST(AFallingBox, DroppedOntoTheFlatRestsAndOntoTheRampSlidesAtTheFrictionsBalanceWithinThePushOutsBandAndTheSameTwice) {
    const float c = 2.0f / std::sqrt(5.0f), s = 1.0f / std::sqrt(5.0f); // the ramp's slope
    Box on_flat{{150.0f, 50.0f, 1.0f}};
    on_flat.friction = 1.0f;
    // Turned to the ramp and 0.5 above it. The image's friction reaches its coefficient only
    // from a sliding speed of 2 and is none below 0.5: once landed the box slides down and
    // settles at the speed where the ramped friction balances the slope (for 4: 0.65625).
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

    const double zero_speed = image.cell_f32(udyn::state::friction_zero_speed);
    const double ramp_length = image.cell_f32(udyn::state::friction_ramp_length);
    for (const Drop& drop : drops) {
        SCOPED_TRACE(drop.where);
        const DropResult first = drop_box(drop, frames);
        ASSERT_EQ(first.poses.size(), frames);
        if (drop.ground.rise == 0.0f) {
            EXPECT_LT(stepped_world::length(first.velocity), sticking) << "at rest";
        } else {
            // mu (s - zero) / ramp = tan t: the friction balances gravity's pull along the ramp.
            const double balance = zero_speed + ramp_length * drop.ground.rise / drop.box.friction;
            EXPECT_NEAR(stepped_world::length(first.velocity), balance, 0.02 * balance) << "sliding at the balance";
        }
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

// In resting and sliding contact, against closed forms: on the ramp a box set down from rest
// or sliding down at 3 accelerates along it at g (sin t - mu cos t) once it slides fast enough
// for the image's whole friction (a box whose coefficient is above tan t slows down at that
// rate); on the flat a box set down at rest stays there. Each frame's gravity acts on a body in
// contact as on a free one, and its contacts keep it out of the ground.
/// The ramp of row 1 (see Ground), as the closed forms below take it.
constexpr double rise = 0.5;
const double cos_t = 1.0 / std::sqrt(1.0 + rise * rise), sin_t = rise * cos_t;

/// The lowest clearance of the box's bottom corners above the ground (`clearance` of a point).
template <typename Clearance>
double lowest_corner(const SteppedWorld& world, uint32_t b, const Vec3& h, Clearance clearance) {
    double lowest = 1e9;
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            lowest = std::min(lowest, clearance(world.world_point(b, {sx * h[0], sy * h[1], -h[2]})));
        }
    }
    return lowest;
}

struct SlopeCase {
    const char* name;
    float friction;
    float start_speed; // down the ramp
};

class ABoxOnTheRamp : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(ABoxOnTheRamp, AcceleratesAlongItAsTheClosedFormOnceItSlidesWithItsWholeFriction) {
    const SlopeCase& param = GetParam();
    SteppedWorld world;
    ASSERT_TRUE(world.ready());
    const double band = game::kit::guest_f64(world.rdram(), udyn::module.address_of(udyn::state::push_band_upper));
    const double full_speed = world.cell_f32(udyn::state::friction_full_speed);
    const float c = static_cast<float>(cos_t), s = static_cast<float>(sin_t);
    // Down the ramp is -x (and down): the box's bottom on the ramp, turned to it.
    const Vec3 down = {-c, 0.0f, -s};
    Box box{{185.0f, 150.0f, static_cast<float>(rise * 85.0) + 0.25f / c}};
    box.friction = param.friction;
    box.rotation = {Vec3{c, 0, s}, Vec3{0, 1, 0}, Vec3{-s, 0, c}};
    box.velocity = {down[0] * param.start_speed, 0.0f, down[2] * param.start_speed};
    const uint32_t b = world.add_box_body(box);
    const double g = -world.gravity[2], dt = world.frame_time;
    const double expected = g * (sin_t - param.friction * cos_t);
    const Ground on_ramp{static_cast<float>(rise)};
    const auto ramp = [&](const Vec3& p) { return on_ramp.clearance(p); };

    const auto along = [&] {
        const Vec3 v = world.world_velocity(b);
        return v[0] * down[0] + v[1] * down[1] + v[2] * down[2];
    };
    // Measured over 20 frames from the first at which the box slides with its whole
    // friction, a few frames on so the ramp of the friction is behind it.
    constexpr int settle = 1, span = 20, most_frames = 120;
    int first_full = -1;
    double from_speed = 0.0, lowest = 1e9;
    for (int n = 1; n <= most_frames; ++n) {
        world.step();
        lowest = std::min(lowest, lowest_corner(world, b, box.half_extents, ramp));
        ASSERT_GT(lowest, -band) << "frame " << n << ": sunk into the ramp";
        const double speed = along();
        if (first_full < 0 && speed >= full_speed) {
            first_full = n;
        }
        if (first_full > 0 && n == first_full + settle) {
            from_speed = speed;
        }
        if (first_full > 0 && n == first_full + settle + span) {
            const double measured = (speed - from_speed) / (span * dt);
            EXPECT_NEAR(measured, expected, 0.05 * std::fabs(expected)) << "from frame " << first_full + settle;
            // Resting on its bottom all the way: neither sunk nor jumping off the ramp.
            EXPECT_LT(lowest_corner(world, b, box.half_extents, ramp), band);
            return;
        }
        // Slowing down below the whole friction ends the measurement early.
        if (first_full > 0 && speed < full_speed) {
            const double measured = (speed - from_speed) / ((n - first_full - settle) * dt);
            ASSERT_GT(n, first_full + settle + 5) << "too short a slide to measure";
            EXPECT_NEAR(measured, expected, 0.05 * std::fabs(expected)) << "from frame " << first_full + settle;
            return;
        }
    }
    FAIL() << "never slid with its whole friction (" << full_speed << ") for " << settle + span << " frames; speed "
           << along() << " after " << most_frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(FromRestAndSliding, ABoxOnTheRamp,
                         ::testing::Values(SlopeCase{"FromRestNoFriction", 0.0f, 0.0f},
                                           SlopeCase{"FromRestFrictionQuarter", 0.25f, 0.0f},
                                           SlopeCase{"SlidingNoFriction", 0.0f, 3.0f},
                                           SlopeCase{"SlidingFrictionQuarter", 0.25f, 3.0f},
                                           SlopeCase{"SlidingFrictionOneSlowsDown", 1.0f, 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ABoxOnTheFlat, SetDownAtRestStaysThereWithoutCreepingOrSinking) {
    SteppedWorld world;
    ASSERT_TRUE(world.ready());
    const double band = game::kit::guest_f64(world.rdram(), udyn::module.address_of(udyn::state::push_band_upper));
    for (const float friction : {0.0f, 1.0f}) {
        SCOPED_TRACE(friction);
        Box box{{150.0f, 50.0f, 0.25f}};
        box.friction = friction;
        SteppedWorld flat;
        ASSERT_TRUE(flat.ready());
        const uint32_t b = flat.add_box_body(box);
        const auto height = [](const Vec3& p) { return static_cast<double>(p[2]); };
        double most_drift = 0.0, lowest = 1e9, fastest = 0.0;
        for (int n = 1; n <= 300; ++n) {
            flat.step();
            const Vec3 p = flat.position(b);
            ASSERT_NEAR(p[2], 0.25, band) << "frame " << n;
            lowest = std::min(lowest, lowest_corner(flat, b, box.half_extents, height));
            most_drift = std::max(most_drift, std::hypot(p[0] - 150.0, p[1] - 50.0));
            fastest = std::max<double>(fastest, stepped_world::length(flat.world_velocity(b)));
        }
        EXPECT_GT(lowest, -band);
        EXPECT_LT(most_drift, 1e-3);
        // At rest: no more than one frame's gravity before the contact takes it.
        EXPECT_LT(fastest, -world.gravity[2] * world.frame_time * 1.01);
        EXPECT_LT(stepped_world::length(flat.angular_velocity(b)), 1e-3);
    }
}

// A box dropped spinning lands on a corner or an edge, tumbles and comes to rest on a face.
// With unit mass and unit axis factors its energy is 0.5 v.v + 0.5 w.w + g z, and it never
// ends a frame above the energy it was dropped with: the impacts are inelastic and the
// friction only takes. (Single frames may rise by the push-out's lift: a corner sunk past the
// band is set the contact tolerance above the ground at the velocity it had, some 0.3 of
// energy, which the next landing takes back.) Its corners stay within the band of the ground,
// and with friction it ends at rest.
struct SpinCase {
    const char* name;
    Vec3 spin;
    float friction;
    float height;
};

class ASpinningBox : public ::testing::TestWithParam<SpinCase> {};

TEST_P(ASpinningBox, DroppedOnTheFlatNeverGainsEnergyStaysOutOfTheGroundAndComesToRest) {
    const SpinCase& param = GetParam();
    SteppedWorld world;
    ASSERT_TRUE(world.ready());
    const double band = game::kit::guest_f64(world.rdram(), udyn::module.address_of(udyn::state::push_band_upper));
    const float sticking = world.cell_f32(udyn::state::sticking_speed);
    Box box{{150.0f, 50.0f, param.height}};
    box.friction = param.friction;
    box.spin = param.spin;
    const uint32_t b = world.add_box_body(box);
    const double g = -world.gravity[2];
    const auto energy = [&] {
        const Vec3 v = world.world_velocity(b), w = world.angular_velocity(b);
        return 0.5 * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) + 0.5 * (w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) +
               g * world.position(b)[2];
    };
    const double start = energy();
    const double tolerance = game::kit::guest_f32(world.rdram(), b + udyn::body::contact_tolerance);
    const auto height = [](const Vec3& p) { return static_cast<double>(p[2]); };
    double lowest = 1e9;
    for (int n = 1; n <= 300; ++n) {
        world.step();
        if (n == 1) {
            ASSERT_EQ(world.angular_velocity(b), param.spin) << "spinning from the start";
        }
        ASSERT_LE(energy(), start * (1.0 + 1e-6)) << "frame " << n;
        for (const float sz : {-1.0f, 1.0f}) {
            lowest = std::min(lowest, lowest_corner(world, b, {box.half_extents[0], box.half_extents[1],
                                                               sz * box.half_extents[2]}, height));
        }
        ASSERT_GT(lowest, -(band - tolerance)) << "frame " << n;
    }
    // Friction of 1 holds it still; with less, the image's friction curve (none below a
    // sliding speed of 0.5) lets it slide and turn on.
    if (param.friction >= 1.0f) {
        EXPECT_LT(stepped_world::length(world.world_velocity(b)), sticking) << "at rest";
        EXPECT_LT(stepped_world::length(world.angular_velocity(b)), sticking);
    }
}

INSTANTIATE_TEST_SUITE_P(OnCornersAndEdges, ASpinningBox,
                         ::testing::Values(SpinCase{"Friction1", {2.0f, 3.0f, 1.0f}, 1.0f, 1.0f},
                                           SpinCase{"NoFriction", {2.0f, 3.0f, 1.0f}, 0.0f, 1.0f},
                                           SpinCase{"FrictionHalfFaster", {4.0f, 1.0f, 5.0f}, 0.5f, 1.5f},
                                           // Comes to rest sliding and turning slowly on its face.
                                           SpinCase{"Friction1SettlingOnAFace", {3.0f, -2.0f, 4.0f}, 1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace dynamics_falling_body_scenario_test
