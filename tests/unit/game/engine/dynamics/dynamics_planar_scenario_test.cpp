// Bodies held to a plane, stepped frame by frame through the world step with the program's
// own dynamics, collision, display object, terrain and query modules on the synthetic terrain
// (without gravity): a body turning about x only, sunk into the wall of row 2 (y = 250,
// facing -y), whose collision pass pushes it out about its axis with the axis variant's own
// lopsided dead bands, one for the translation and one for the turn; and two bodies held to
// the same plane meeting through their display objects, where the pair test asks the
// collision module whether the face an element point entered faces that point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/kit/guest_memory.h"
#include "stepped_world.h"

namespace dynamics_planar_scenario_test {
namespace {

namespace udyn = game::engine::dynamics;
namespace isct = game::engine::collision_queries;
using stepped_world::bits;
using stepped_world::SteppedWorld;
using stepped_world::Vec3;

constexpr float wall_y = 250.0f;
/// A planar body's thresholds on the cosine of a hit normal to its axis: a hit whose cosine
/// lies below counts as a wall (the wall's normal is at right angles to an axis along x).
constexpr float wall_cosine = 0.5f;

uint32_t collider_of(SteppedWorld& world, uint32_t b) {
    return game::kit::guest_word(world.rdram(), b + udyn::body::colliders);
}

/// The body's collider shape made the elements from its centre (point 1) to each tip (point 0),
/// then synchronised again so that its first step starts from them.
void reshape(SteppedWorld& world, uint32_t b, const std::vector<Vec3>& tips) {
    const uint32_t object =
        game::kit::guest_word(world.rdram(), collider_of(world, b) + udyn::collider::collision_object);
    const uint32_t shape = game::kit::guest_word(world.rdram(), object + isct::collider::shape);
    for (uint32_t k = 0; k < tips.size(); ++k) {
        const uint32_t segment = game::kit::guest_word(world.rdram(), shape + isct::shape::segments + 4 * k);
        world.stage().put_floats(segment + isct::segment::end, {tips[k][0], tips[k][1], tips[k][2]});
        world.stage().put_floats(segment + isct::segment::start, {0.0f, 0.0f, 0.0f});
    }
    game::kit::guest_word(world.rdram(), shape + isct::shape::segment_count) = static_cast<uint32_t>(tips.size());
    world.call(udyn::slot::sync_body, {b});
}

/// Holds the body to the plane at right angles to `axis` (export 44).
void hold_to_plane(SteppedWorld& world, uint32_t b, const Vec3& axis) {
    const uint32_t at = world.stage().alloc(12);
    world.stage().put_floats(at, {axis[0], axis[1], axis[2]});
    world.call(udyn::slot::set_body_plane_constraint, {b, at, bits(wall_cosine), bits(wall_cosine)});
}

void set_body_float(SteppedWorld& world, uint32_t b, uint32_t id, float value) {
    world.call(udyn::slot::set_body_float, {b, id, bits(value)});
}

uint32_t collision_result(SteppedWorld& world, uint32_t b) {
    return game::kit::guest_u16(world.rdram(), b + udyn::body::collision_result);
}

/// A dead band of the dynamics module's cells: a depth counts at or beyond either bound.
class DeadBand {
public:
    DeadBand(SteppedWorld& world, uint32_t lower, uint32_t upper)
        : rdram_(world.rdram()), lower_(udyn::module.address_of(lower)), upper_(udyn::module.address_of(upper)) {}

    double lower() const { return game::kit::guest_f64(rdram_, lower_); }
    double upper() const { return game::kit::guest_f64(rdram_, upper_); }
    /// Each bound written as the other's negation: the band's lopsidedness the other way round.
    void mirror() const {
        const double l = lower(), u = upper();
        game::kit::guest_put_f64(rdram_, lower_, -u);
        game::kit::guest_put_f64(rdram_, upper_, -l);
    }
    bool counts(double depth) const { return depth <= lower() || depth >= upper(); }
    /// Far enough from both bounds that single-precision depths fall on the intended side.
    bool clear_of(double depth) const { return std::fabs(depth - lower()) > 1e-3 && std::fabs(depth - upper()) > 1e-3; }

private:
    uint8_t* rdram_;
    uint32_t lower_, upper_;
};

/// How far a point lies behind the wall.
float behind_wall(const Vec3& p) {
    return p[1] - wall_y;
}

// A body turning about x with one element whose tip starts behind the wall by `behind`: its
// one contact has depth behind + the contact tolerance, and the axis variant translates only
// when that depth lies outside its own band [-0.09375, 0.046875] (beside the pivoting push's
// -0.0625 and 0.03125), which is lopsided: -0.09 stays where +0.09 moves.
TEST(APlanarBodyInTheWall, IsTranslatedOutOnlyByADepthOutsideTheAxisVariantsBand) {
    struct Case {
        std::string name;
        float behind;
        float tolerance;
        bool planar = true;
        bool mirrored_band = false;
    };
    const Case cases[] = {
        {"just inside the upper bound", 0.045f, 0.0f},
        {"without the plane: the pivoting push's band moves the same depth", 0.045f, 0.0f, false},
        {"just beyond the upper bound", 0.05f, 0.0f},
        {"just inside the lower bound", 0.01f, -0.1f},
        {"the same magnitude above zero", 0.09f, 0.0f},
        {"bounds written mirrored: +0.09 stays", 0.09f, 0.0f, true, true},
        {"bounds written mirrored: -0.09 is pulled in to the tolerance", 0.01f, -0.1f, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SteppedWorld world;
        ASSERT_TRUE(world.ready());
        world.gravity = {0.0f, 0.0f, 0.0f};
        const DeadBand axis_band(world, udyn::state::axis_push_band_lower, udyn::state::axis_push_band_upper);
        ASSERT_EQ(axis_band.lower(), -0.09375);
        ASSERT_EQ(axis_band.upper(), 0.046875);
        if (k.mirrored_band) {
            axis_band.mirror();
        }
        const Vec3 tip = {0.0f, 1.0f, 0.0f};
        const uint32_t b = world.add_box_body({{150.0f, wall_y - tip[1] + k.behind, 10.0f}});
        reshape(world, b, {tip});
        if (k.planar) {
            hold_to_plane(world, b, {1, 0, 0});
        }
        set_body_float(world, b, udyn::body_param::contact_tolerance, k.tolerance);
        ASSERT_NEAR(behind_wall(world.world_point(b, tip)), k.behind, 2e-5);
        const double depth = double{k.behind} + k.tolerance;
        const DeadBand band =
            k.planar ? axis_band : DeadBand(world, udyn::state::push_band_lower, udyn::state::push_band_upper);
        ASSERT_TRUE(band.clear_of(depth));
        const bool moves = band.counts(depth);
        const Vec3 asked = world.position(b);

        world.step();
        EXPECT_EQ(collision_result(world, b), 1u) << "the collision pass pushed out (or kept) and wrote back";
        const Vec3 now = world.position(b);
        EXPECT_EQ(now[0], asked[0]);
        EXPECT_EQ(now[2], asked[2]);
        if (moves) {
            EXPECT_NEAR(now[1], asked[1] - depth, 3e-5) << "moved out along the wall's normal by the depth";
            EXPECT_NEAR(behind_wall(world.world_point(b, tip)), -k.tolerance, 3e-5);
        } else {
            EXPECT_EQ(now[1], asked[1]) << "left alone";
        }
        EXPECT_EQ(world.pose(b), stepped_world::placement(stepped_world::unturned, now)) << "not turned";
    }
}

// Two tips in the plane at right angles to x, 0.5 apart in z, the lower one (the pivot, the
// shorter push) shallower: with its depth inside the translation band the body is not moved,
// and the deeper contact turns the body about x through the pivot only when its depth lies
// outside the turn band [-0.01171875, 0.0234375], lopsided the other way: +0.02 stays where
// -0.02 turns.
TEST(APlanarBodyInTheWall, TurnsAboutItsAxisOnlyForASecondDepthOutsideTheTurnBand) {
    struct Case {
        std::string name;
        float deep_behind, pivot_behind; // how far each tip starts behind the wall
        float tolerance;
        bool mirrored_band = false;
    };
    const Case cases[] = {
        {"just inside the upper bound", 0.02f, 0.01f, 0.0f},
        {"beyond the upper bound", 0.03f, 0.01f, 0.0f},
        {"just inside the lower bound", 0.09f, 0.05f, -0.1f},
        {"the same magnitude as +0.02 below zero: pulled in", 0.08f, 0.05f, -0.1f},
        {"bounds written mirrored: +0.02 turns", 0.02f, 0.01f, 0.0f, true},
        {"bounds written mirrored: -0.02 stays", 0.08f, 0.05f, -0.1f, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SteppedWorld world;
        ASSERT_TRUE(world.ready());
        world.gravity = {0.0f, 0.0f, 0.0f};
        const DeadBand turn_band(world, udyn::state::axis_turn_band_lower, udyn::state::axis_turn_band_upper);
        ASSERT_EQ(turn_band.lower(), -0.01171875);
        ASSERT_EQ(turn_band.upper(), 0.0234375);
        if (k.mirrored_band) {
            turn_band.mirror();
        }
        const Vec3 deep = {0.0f, 1.0f, 0.25f};
        const Vec3 pivot = {0.0f, 1.0f - (k.deep_behind - k.pivot_behind), -0.25f};
        const uint32_t b = world.add_box_body({{150.0f, wall_y - deep[1] + k.deep_behind, 10.0f}});
        reshape(world, b, {deep, pivot});
        hold_to_plane(world, b, {1, 0, 0});
        set_body_float(world, b, udyn::body_param::contact_tolerance, k.tolerance);
        const Vec3 pivot_at = world.world_point(b, pivot);
        ASSERT_NEAR(behind_wall(world.world_point(b, deep)), k.deep_behind, 2e-5);
        ASSERT_NEAR(behind_wall(pivot_at), k.pivot_behind, 2e-5);
        const double pivot_depth = double{k.pivot_behind} + k.tolerance;
        const DeadBand axis_band(world, udyn::state::axis_push_band_lower, udyn::state::axis_push_band_upper);
        ASSERT_TRUE(axis_band.clear_of(pivot_depth));
        ASSERT_FALSE(axis_band.counts(pivot_depth)) << "not translated";
        const double depth = double{k.deep_behind} + k.tolerance;
        ASSERT_TRUE(turn_band.clear_of(depth));
        const bool turns = turn_band.counts(depth);
        const stepped_world::Pose before = world.pose(b);

        world.step();
        EXPECT_EQ(collision_result(world, b), 1u);
        const stepped_world::Pose after = world.pose(b);
        if (!turns) {
            EXPECT_EQ(after, before) << "left alone";
            continue;
        }
        // Turned about x only, through the pivot, until the deep tip's depth is resolved.
        EXPECT_NE(after, before);
        EXPECT_EQ(after[0], 1.0f);
        EXPECT_EQ(after[1], 0.0f);
        EXPECT_EQ(after[2], 0.0f);
        EXPECT_EQ(after[12], before[12]);
        const Vec3 pivot_now = world.world_point(b, pivot);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(pivot_now[i], pivot_at[i], 3e-5) << "the pivot stays";
        }
        EXPECT_NEAR(behind_wall(world.world_point(b, deep)), -k.tolerance, 1e-4);
    }
}

// Two boxes of the solid model at one height on a line along x, B at rest and A coming on
// slowly with one element whose tip (1.25 ahead of its centre) starts 0.1 inside B's box:
// the tip never crosses a face, so the sweep finds no impact, and A's collision pass meets B
// through its display object in the pair test. The point started inside, so the face it
// counts as entered is B's side nearest to it, -x; with both bodies held to the plane at
// right angles to z the collision module is asked whether that face faces the point: the
// image's quadrant direction (+0.8125 times the signs of the point's x and y, +x +y here)
// turned by A's pose gives -0.8125 against the face's normal -x, not beyond 0.1875, so the
// hit is dropped and A stays inside; the scale written negated makes it face. A counted
// contact pushes A out along the face's normal within the plane, and when both are held to
// planes that agree (or neither is) B takes half the move; the contact's impulse stops A
// as against a fixed wall and leaves B as it was.
TEST(TwoPlanarBodiesInThePairTest, CountTheEnteredFaceOnlyWhenTheQuadrantQueryFindsItFacingThePoint) {
    struct Case {
        std::string name;
        bool a_planar, b_planar;
        bool scale_negated;
        bool counted, shared;
    };
    const Case cases[] = {
        {"neither held: no quadrant query", false, false, false, true, true},
        {"both held, the image's quadrant scale: the face does not face the point", true, true, false, false, false},
        {"both held, the quadrant scale negated: it does", true, true, true, true, true},
        {"only A held: no quadrant query, and the planes do not agree to share", true, false, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SteppedWorld world;
        ASSERT_TRUE(world.ready());
        world.gravity = {0.0f, 0.0f, 0.0f};
        const uint32_t scale = isct::module.address_of(isct::state::quadrant_scale);
        ASSERT_EQ(game::kit::guest_f64(world.rdram(), scale), 0.8125);
        ASSERT_EQ(game::kit::guest_f64(world.rdram(), isct::module.address_of(isct::state::quadrant_threshold)),
                  0.1875);
        if (k.scale_negated) {
            game::kit::guest_put_f64(world.rdram(), scale, -0.8125);
        }
        const Vec3 half = stepped_world::solid_model_half_extents;
        const Vec3 tip = {1.25f, 0.0f, 0.0f};
        const float inside = 0.1f, speed = 0.3f;
        const uint32_t a = world.add_box_body({{150.0f, 50.0f, 20.0f}, half, 0.0f, 0.0f, true, {speed, 0, 0}});
        const uint32_t b =
            world.add_box_body({{150.0f + tip[0] + half[0] - inside, 50.0f, 20.0f}, half, 0.0f, 0.0f, true});
        reshape(world, a, {tip});
        reshape(world, b, {{-0.5f, 0, 0}});
        if (k.a_planar) {
            hold_to_plane(world, a, {0, 0, 1});
        }
        if (k.b_planar) {
            hold_to_plane(world, b, {0, 0, 1});
        }
        const float tolerance = game::kit::guest_f32(world.rdram(), a + udyn::body::contact_tolerance);
        const Vec3 a_asked = {150.0f + speed * world.frame_time, 50.0f, 20.0f};
        const Vec3 b_at = world.position(b);

        world.step();
        EXPECT_EQ(game::kit::guest_f32(world.rdram(), a + udyn::body::fraction), 1.0f) << "no impact pass";
        const Vec3 pa = world.position(a), pb = world.position(b);
        const Vec3 va = world.world_velocity(a), vb = world.world_velocity(b);
        for (const uint32_t body : {a, b}) {
            EXPECT_EQ(world.position(body)[1], 50.0f) << "nothing across the line";
            EXPECT_EQ(world.position(body)[2], 20.0f) << "nothing along the axis";
            EXPECT_EQ(world.world_velocity(body)[1], 0.0f);
            EXPECT_EQ(world.world_velocity(body)[2], 0.0f);
            EXPECT_EQ(world.angular_velocity(body), (Vec3{0, 0, 0}));
            EXPECT_EQ(world.pose(body), stepped_world::placement(stepped_world::unturned, world.position(body)))
                << "not turned";
        }
        if (!k.counted) {
            EXPECT_EQ(collision_result(world, a), 0u) << "nothing to resolve";
            EXPECT_NEAR(pa[0], a_asked[0], 1e-5) << "A moved on as asked, further into B";
            EXPECT_EQ(pb, b_at);
            EXPECT_EQ(va[0], speed);
            EXPECT_EQ(vb[0], 0.0f);
            continue;
        }
        EXPECT_EQ(collision_result(world, a), 1u) << "pushed out and written back";
        // The tip's depth past B's face plus A's contact tolerance, taken by A alone or shared.
        const float depth = (a_asked[0] + tip[0]) - (b_at[0] - half[0]) + tolerance;
        const float a_share = k.shared ? 0.5f * depth : depth;
        // Positions near 150 keep steps of 1.5e-5.
        EXPECT_NEAR(pa[0], a_asked[0] - a_share, 3e-5);
        EXPECT_NEAR(pb[0], b_at[0] + (depth - a_share), 3e-5);
        EXPECT_NEAR(world.world_point(a, tip)[0], pb[0] - half[0] - tolerance, 3e-5) << "the tip at B's face";
        // The pass's own contact solve prepares its contacts as against something fixed (no
        // responses of the other party, no restitution): A's approach is taken away, B gets no
        // share of the impulse, and the momentum along the line is not kept.
        EXPECT_NEAR(va[0], 0.0f, 1e-6) << "A no longer approaches";
        EXPECT_EQ(vb[0], 0.0f) << "B takes none of the impulse";
    }
}

} // namespace
} // namespace dynamics_planar_scenario_test
