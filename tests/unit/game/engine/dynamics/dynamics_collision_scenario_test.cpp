// Collisions stepped frame by frame through the world step, with the program's own
// dynamics, collision, display object, terrain and query modules on the synthetic terrain
// (without gravity, so nothing but the collision changes a velocity): two boxes meeting
// head-on, each the other's pair partner through its display object; a box running into the
// wall of row 2 (y = 250, facing -y) or started in it; the push-out's lopsided dead band of
// the image; and the image's table of end points per element kind, which decides which end
// points the sweep tests and which become contacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/kit/guest_memory.h"
#include "stepped_world.h"

namespace dynamics_collision_scenario_test {
namespace {

namespace udyn = game::engine::dynamics;
namespace isct = game::engine::collision_queries;
using stepped_world::SteppedWorld;
using stepped_world::Vec3;

constexpr float wall_y = 250.0f;
/// The speed below which a contact's restitution is scaled down, fixed in contact preparation.
constexpr float full_restitution_speed = 1.5f;

/// One element of a collider's shape: point 0 (the segment's end), point 1 (its start), in
/// the body's frame, and the element's kind.
struct Element {
    Vec3 point0;
    Vec3 point1;
    int32_t kind = 0;
};

uint32_t collider_of(SteppedWorld& world, uint32_t b) {
    return game::kit::guest_word(world.rdram(), b + udyn::body::colliders);
}

uint32_t shape_of(SteppedWorld& world, uint32_t b) {
    const uint32_t object = game::kit::guest_word(world.rdram(), collider_of(world, b) + udyn::collider::collision_object);
    return game::kit::guest_word(world.rdram(), object + isct::collider::shape);
}

/// The body's collider shape made `elements` (at most the harness's eight segments, each
/// keeping its flags), then synchronised again so that its first step starts from them.
void reshape(SteppedWorld& world, uint32_t b, const std::vector<Element>& elements) {
    const uint32_t shape = shape_of(world, b);
    for (uint32_t k = 0; k < elements.size(); ++k) {
        const uint32_t segment = game::kit::guest_word(world.rdram(), shape + isct::shape::segments + 4 * k);
        const Element& e = elements[k];
        world.stage().put_floats(segment + isct::segment::end, {e.point0[0], e.point0[1], e.point0[2]});
        world.stage().put_floats(segment + isct::segment::start, {e.point1[0], e.point1[1], e.point1[2]});
        game::kit::guest_word(world.rdram(), shape + isct::shape::codes + 4 * k) = static_cast<uint32_t>(e.kind);
    }
    game::kit::guest_word(world.rdram(), shape + isct::shape::segment_count) = static_cast<uint32_t>(elements.size());
    world.call(udyn::slot::sync_body, {b});
}

/// Every end point of the body's elements in the world, as the collision module placed them.
std::vector<Vec3> end_points(SteppedWorld& world, uint32_t b) {
    const uint32_t shape = shape_of(world, b);
    std::vector<Vec3> points;
    for (int32_t k = 0; k < game::kit::guest_s32(world.rdram(), shape + isct::shape::segment_count); ++k) {
        const uint32_t at = isct::shape::world_of(shape, static_cast<uint32_t>(k));
        for (const uint32_t p : {at + isct::shape::world_end, at + isct::shape::world_start}) {
            points.push_back({game::kit::guest_f32(world.rdram(), p), game::kit::guest_f32(world.rdram(), p + 4),
                              game::kit::guest_f32(world.rdram(), p + 8)});
        }
    }
    return points;
}

/// How far the body's deepest end point lies behind the wall (negative: all in front).
float deepest_behind_wall(SteppedWorld& world, uint32_t b) {
    float deepest = -1e9f;
    for (const Vec3& p : end_points(world, b)) {
        deepest = std::max(deepest, p[1] - wall_y);
    }
    return deepest;
}

float f32(SteppedWorld& world, uint32_t address) {
    return game::kit::guest_f32(world.rdram(), address);
}
double module_double(SteppedWorld& world, uint32_t offset) {
    return game::kit::guest_f64(world.rdram(), udyn::module.address_of(offset));
}
void set_body_float(SteppedWorld& world, uint32_t b, uint32_t id, float value) {
    world.call(udyn::slot::set_body_float, {b, id, stepped_world::bits(value)});
}

// Two boxes of the solid model at the same height on a line along x, A behind B. A's one
// element reaches 1.25 ahead of its centre, past its box, and meets B's box on the line
// through both centres (no turn); B's stays inside B. Each is the other's partner through
// its display object.
TEST(TwoBoxesMeetingHeadOn, KeepTheirMomentumAndPartWithTheRestitutionTheirContactUses) {
    struct Case {
        std::string name;
        float restitution;
        float second_axis_factor; // the inverse of B's mass along x (A's is 1)
        float a_speed, b_speed;
    };
    const Case cases[] = {
        {"equal masses", 0.5f, 1.0f, 3.0f, -1.0f},
        {"the second twice as heavy", 0.8f, 0.5f, 2.0f, -2.0f},
        {"slower than 1.5: the restitution scaled by the speed", 0.5f, 1.0f, 0.6f, -0.3f},
        {"slower still: the restitution term is too small to count", 0.5f, 1.0f, 0.2f, -0.1f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SteppedWorld world;
        ASSERT_TRUE(world.ready());
        world.gravity = {0.0f, 0.0f, 0.0f};
        const Vec3 half = stepped_world::solid_model_half_extents;
        // 0.01 apart: the tip meets B's face within a couple of frames at every speed.
        const uint32_t a = world.add_box_body({{150.0f, 50.0f, 20.0f}, half, k.restitution, 0.0f, true, {k.a_speed, 0, 0}});
        const uint32_t b =
            world.add_box_body({{150.0f + 1.25f + half[0] + 0.01f, 50.0f, 20.0f}, half, 0.0f, 0.0f, true, {k.b_speed, 0, 0}});
        reshape(world, a, {{{1.25f, 0, 0}, {0, 0, 0}}});
        reshape(world, b, {{{-0.5f, 0, 0}, {0, 0, 0}}});
        set_body_float(world, b, udyn::body_param::axis_factors, k.second_axis_factor);

        Vec3 va = world.world_velocity(a), vb = world.world_velocity(b);
        uint32_t frames = 0;
        while (world.world_velocity(a)[0] == k.a_speed && frames < 10) {
            va = world.world_velocity(a);
            vb = world.world_velocity(b);
            world.step();
            ++frames;
        }
        ASSERT_LT(frames, 10u) << "no impact";
        EXPECT_LT(f32(world, a + udyn::body::fraction), 1.0f) << "the sweep found the hit";

        // The restitution the contact used: the collider's, scaled below 1.5 by the approach
        // speed, and none when the term it adds to the right-hand side is below the image's least.
        const float approach = va[0] - vb[0];
        float e = f32(world, collider_of(world, a) + udyn::collider::restitution);
        ASSERT_EQ(e, k.restitution);
        if (-approach > -full_restitution_speed) {
            e = e * (-approach / -full_restitution_speed);
        }
        if (std::fabs(double{approach * e}) < module_double(world, udyn::state::least_restitution_term)) {
            e = 0.0f;
        }
        const Vec3 wa = world.world_velocity(a), wb = world.world_velocity(b);
        // The solve runs in single precision over values of the order of the speeds: its
        // roundings stay far below 1e-5 of them.
        const double tolerance = 1e-5 * std::max(1.0f, approach);
        EXPECT_NEAR(wa[0] - wb[0], -e * approach, tolerance) << "relative velocity along the line of impact";
        const float ma = 1.0f / f32(world, a + udyn::body::axis_factors);
        const float mb = 1.0f / f32(world, b + udyn::body::axis_factors);
        EXPECT_NEAR(ma * wa[0] + mb * wb[0], ma * va[0] + mb * vb[0], tolerance) << "momentum";
        for (const uint32_t body : {a, b}) {
            EXPECT_EQ(world.world_velocity(body)[1], 0.0f);
            EXPECT_EQ(world.world_velocity(body)[2], 0.0f);
            EXPECT_EQ(world.angular_velocity(body), (Vec3{0, 0, 0})) << "a blow through both centres turns neither";
        }
        // A's tip, stopped at B's face, lies in front of it.
        EXPECT_LE(world.world_point(a, {1.25f, 0, 0})[0], world.position(b)[0] - half[0] + 1e-4f);
    }
}

// The harness's boxes as they come, face to face: each one's four front corners meet the
// other's face where the other's corners are, eight contacts of one moment, each touch
// recorded by both boxes. Equal masses meeting at 3 and -1 with restitution 0.5 part as
// two single bodies would: 0 and 2 after, the momentum kept and energy lost, no turn.
TEST(TwoBoxesMeetingHeadOn, FaceToFaceOnEightCornersPartWithTheRestitutionLikeTwoSingleBodies) {
    SteppedWorld world;
    ASSERT_TRUE(world.ready());
    world.gravity = {0.0f, 0.0f, 0.0f};
    const Vec3 half = stepped_world::solid_model_half_extents;
    const uint32_t a = world.add_box_body({{150.0f, 50.0f, 20.0f}, half, 0.5f, 0.0f, true, {3.0f, 0, 0}});
    const uint32_t b = world.add_box_body({{152.01f, 50.0f, 20.0f}, half, 0.5f, 0.0f, true, {-1.0f, 0, 0}});
    uint32_t frames = 0;
    while (world.world_velocity(a)[0] == 3.0f && frames < 10) {
        world.step();
        ++frames;
    }
    ASSERT_LT(frames, 10u) << "no impact";
    const Vec3 wa = world.world_velocity(a), wb = world.world_velocity(b);
    EXPECT_NEAR(wa[0], 0.0f, 1e-5);
    EXPECT_NEAR(wb[0], 2.0f, 1e-5);
    for (const Vec3& v : {wa, wb}) {
        EXPECT_NEAR(v[1], 0.0f, 1e-5);
        EXPECT_NEAR(v[2], 0.0f, 1e-5);
    }
    for (const uint32_t body : {a, b}) {
        for (const float w : world.angular_velocity(body)) {
            EXPECT_NEAR(w, 0.0f, 1e-5) << "a blow square on both faces turns neither";
        }
    }
    const auto energy = [](const Vec3& v) { return 0.5 * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    EXPECT_LT(energy(wa) + energy(wb), energy({3, 0, 0}) + energy({-1, 0, 0}));
}

// The harness's box: eight elements from its centre (point 1) to its corners (point 0).
TEST(ABoxAgainstTheWall, RunningIntoItBouncesWithItsRestitutionAndStaysInFront) {
    SteppedWorld world;
    ASSERT_TRUE(world.ready());
    world.gravity = {0.0f, 0.0f, 0.0f};
    const float speed = 3.0f, restitution = 0.5f;
    const uint32_t b = world.add_box_body({{150.0f, 248.5f, 10.0f}, stepped_world::solid_model_half_extents, restitution,
                                           0.0f, false, {0, speed, 0}});
    const double band_upper = module_double(world, udyn::state::push_band_upper);
    for (uint32_t n = 0; n < 12 && world.world_velocity(b)[1] > 0.0f; ++n) {
        const Vec3 start = world.position(b);
        world.step();
        SCOPED_TRACE(n);
        // No end point deeper behind the wall than the push-out leaves alone.
        EXPECT_LT(deepest_behind_wall(world, b), band_upper);
        if (world.world_velocity(b)[1] < 0.0f) {
            // The impact pass, not the motion asked for (which ran on at 3 for the whole frame),
            // put it there: the front corners touch the wall at the moment of impact, then it
            // moves back for the time left at -e times its speed.
            const float asked = start[1] + speed * world.frame_time;
            const float at = f32(world, b + udyn::body::fraction);
            ASSERT_LT(at, 1.0f);
            EXPECT_GT(asked + 1.0f, wall_y) << "the motion would have crossed the wall";
            EXPECT_NEAR(world.world_velocity(b)[1], -restitution * speed, 1e-5);
            const float expected = wall_y - 1.0f - restitution * speed * (world.frame_time - world.frame_time * at);
            EXPECT_NEAR(world.position(b)[1], expected, 1e-4);
        }
    }
    ASSERT_LT(world.world_velocity(b)[1], 0.0f) << "no impact";
    world.step(4);
    EXPECT_LT(deepest_behind_wall(world, b), 0.0f);
    EXPECT_NEAR(world.world_velocity(b)[1], -restitution * speed, 1e-5);
}

// A box whose four front corners start behind the wall by a depth: the end passes' collision
// pass turns them into contacts of depth plus the body's contact tolerance and pushes the body
// out along the wall's normal, unless that depth lies inside the image's dead band
// (-1/16, 1/32), which is lopsided: a depth of +0.035 is pushed out, -0.035 (a tolerance below
// zero asks for a depth of its size) is left alone.
TEST(ABoxStartedInTheWall, IsPushedOutByItsCollisionPassUnlessItsDepthIsInsideTheLopsidedDeadBand) {
    struct Case {
        std::string name;
        float behind;    // how far the front corners start behind the wall
        std::optional<float> tolerance; // the body's contact tolerance (parameter 10), else its default
        bool mirrored_band = false;
    };
    const Case cases[] = {
        {"with the body's default tolerance", 0.05f, std::nullopt},
        {"just inside the upper bound", 0.03f, 0.0f},
        {"just beyond the upper bound", 0.035f, 0.0f},
        {"the same depth below zero, inside the lower bound", 0.065f, -0.1f},
        {"beyond the lower bound: pulled in to the tolerance", 0.03f, -0.1f},
        {"bounds written mirrored: +0.035 stays", 0.035f, 0.0f, true},
        {"bounds written mirrored: -0.035 moves", 0.065f, -0.1f, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SteppedWorld world;
        ASSERT_TRUE(world.ready());
        world.gravity = {0.0f, 0.0f, 0.0f};
        const uint32_t lower = udyn::module.address_of(udyn::state::push_band_lower);
        const uint32_t upper = udyn::module.address_of(udyn::state::push_band_upper);
        ASSERT_EQ(game::kit::guest_f64(world.rdram(), lower), -0.0625);
        ASSERT_EQ(game::kit::guest_f64(world.rdram(), upper), 0.03125);
        if (k.mirrored_band) {
            game::kit::guest_put_f64(world.rdram(), lower, -0.03125);
            game::kit::guest_put_f64(world.rdram(), upper, 0.0625);
        }
        const Vec3 half = stepped_world::solid_model_half_extents;
        const uint32_t b = world.add_box_body({{150.0f, wall_y - half[1] + k.behind, 10.0f}});
        if (k.tolerance) {
            set_body_float(world, b, udyn::body_param::contact_tolerance, *k.tolerance);
        }
        const float tolerance = f32(world, b + udyn::body::contact_tolerance);
        const float behind = deepest_behind_wall(world, b);
        ASSERT_NEAR(behind, k.behind, 2e-5);
        const double depth = behind + tolerance;
        const bool moves = depth <= game::kit::guest_f64(world.rdram(), lower) ||
                           depth >= game::kit::guest_f64(world.rdram(), upper);
        ASSERT_GT(std::fabs(depth - game::kit::guest_f64(world.rdram(), lower)), 1e-3) << "clear of the bounds";
        ASSERT_GT(std::fabs(depth - game::kit::guest_f64(world.rdram(), upper)), 1e-3) << "clear of the bounds";
        const Vec3 asked = world.position(b); // at rest: the motion asks for the start pose

        world.step();
        EXPECT_EQ(f32(world, b + udyn::body::fraction), 1.0f) << "no impact pass";
        EXPECT_EQ(game::kit::guest_u16(world.rdram(), b + udyn::body::collision_result), 1u)
            << "the collision pass pushed out (or kept) and wrote back";
        const Vec3 now = world.position(b);
        EXPECT_EQ(now[0], asked[0]);
        EXPECT_EQ(now[2], asked[2]);
        if (moves) {
            EXPECT_NEAR(now[1], asked[1] - depth, 3e-5) << "moved out along the wall's normal by the depth";
            EXPECT_NEAR(deepest_behind_wall(world, b), -tolerance, 3e-5);
        } else {
            EXPECT_EQ(now[1], asked[1]) << "left alone";
        }
        EXPECT_EQ(world.pose(b)[0], 1.0f) << "not turned";
        EXPECT_EQ(world.pose(b)[5], 1.0f) << "not turned";
    }
}

// One element running into the wall at 3 along y with its tip (reaching 1 ahead of the
// centre) at point 0 or point 1. The image sweeps two end points of an element of kind 0 and
// one of kinds 1 and 2, kind 1 from its second: an element whose tip is not among the points
// its kind sweeps is not stopped by the sweep, and the collision pass after, which takes the
// same points as contacts, leaves it through the wall.
TEST(TheImagesEndPointTable, DecidesWhichEndPointsOfAnElementAreSweptAndBecomeContacts) {
    struct Case {
        std::string name;
        bool tip_is_point0;
        int32_t kind;
        uint16_t kind0_count; // written into the table's entry for kind 0; 0 keeps the image's
        bool stopped;
    };
    const Case cases[] = {
        {"kind 0, tip at point 0", true, 0, 0, true},
        {"kind 1 sweeps only point 1: tip at point 0 missed", true, 1, 0, false},
        {"kind 0, tip at point 1", false, 0, 0, true},
        {"kind 1, tip at point 1", false, 1, 0, true},
        {"kind 2 sweeps only point 0: tip at point 1 missed", false, 2, 0, false},
        {"kind 0 with its entry written 1: tip at point 1 missed", false, 0, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SteppedWorld world;
        ASSERT_TRUE(world.ready());
        world.gravity = {0.0f, 0.0f, 0.0f};
        const uint32_t table = udyn::module.address_of(udyn::state::end_points_per_element);
        ASSERT_EQ(game::kit::guest_u16(world.rdram(), table), 2u);
        ASSERT_EQ(game::kit::guest_u16(world.rdram(), table + 2), 1u);
        ASSERT_EQ(game::kit::guest_u16(world.rdram(), table + 4), 1u);
        if (k.kind0_count != 0) {
            game::kit::guest_put_u16(world.rdram(), table, k.kind0_count);
        }
        const float speed = 3.0f, restitution = 0.5f;
        const uint32_t b = world.add_box_body(
            {{150.0f, wall_y - 1.1f, 10.0f}, stepped_world::solid_model_half_extents, restitution, 0.0f, false, {0, speed, 0}});
        const Vec3 tip = {0, 1.0f, 0}, centre = {0, 0, 0};
        reshape(world, b, {k.tip_is_point0 ? Element{tip, centre, k.kind} : Element{centre, tip, k.kind}});

        world.step(4); // 0.33 at 3 along y: the tip would cross the wall in the second frame
        const float reached = world.world_point(b, tip)[1];
        if (k.stopped) {
            EXPECT_LT(world.world_velocity(b)[1], 0.0f) << "bounced";
            EXPECT_LT(reached, wall_y);
        } else {
            EXPECT_EQ(world.world_velocity(b)[1], speed);
            EXPECT_GT(reached, wall_y + 0.1f) << "through the wall";
            EXPECT_EQ(f32(world, b + udyn::body::fraction), 1.0f);
        }
    }
}

} // namespace
} // namespace dynamics_collision_scenario_test
