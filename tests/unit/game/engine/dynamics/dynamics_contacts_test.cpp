// Contact preparation checked against a double-precision reference written here: the
// normal, lever arms, surface velocities, sliding direction and speed, and the weighted
// directions of both bodies; restitution scaled by the approach speed with the contact
// callback able to change the record; the friction ramp from the image's speeds; the
// body-solver mode; the planar normal; a kinematic object at the start, end and middle of
// the step; surface values of static geometry; and the collider's callback slots.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "contact_reference.h"
#include "dynamics_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics_contact_record.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {
namespace dynamics_contacts_test {
namespace {

namespace isct = game::engine::collision_queries;
namespace contact = udyn::contact;
using game::kit::Arguments;
using namespace contact_reference;

// The tag is half of the key under which the spies are looked up; the slot number is the other
// half. One tag stands for the module that answers surface queries, the other for the module that
// owns the callbacks given to the collider.
constexpr uint32_t isct_tag = four_cc("isct");
constexpr uint32_t callback_tag = four_cc("MODL");
// Two slots of the same module keep the contact callback of SetUp apart from the handler that the
// callback-slot test installs, so replacing one behaviour leaves the other in place.
constexpr uint32_t contact_slot = 7;
constexpr uint32_t other_slot = 8;

/// The hits the contact callback and the other body's impact hook saw.
std::vector<std::array<uint32_t, 4>>& heard() {
    // The log is static because the recording lambdas capture nothing and need somewhere to write.
    // It outlives each test, so SetUp empties it, and tests that run several cases clear it again
    // before each one.
    static std::vector<std::array<uint32_t, 4>> log;
    return log;
}

// Each test gets one body with one collider, a one-segment shape, a hit and a contact record that
// points at both. A test fills in the parties, runs contact_prepare on the record and reads the
// results back from guest memory.
class DynamicsContacts : public DynamicsWorld {
protected:
    // The offset handed to the base is that of the impact hook, whose calls the tests later count
    // through own_calls_to.
    DynamicsContacts() : DynamicsWorld({}, {udyn::udyn_callBodyHook8_offset}) {}

    void SetUp() override {
        heard().clear();
        DynamicsWorld::SetUp();
        // This default behaviour only records its four argument words. A test that needs the
        // callback to do more, such as changing the record, assigns a new lambda under the same
        // key.
        spy_behaviours()[{callback_tag, contact_slot}] = [](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            heard().push_back({args.word(0), args.word(1), args.word(2), args.word(3)});
        };
        b_ = slot(udyn::slot::create_body).v0;
        c_ = slot(udyn::slot::create_collider).v0;
        slot(udyn::slot::add_body_part, {b_, c_});
        // Restitution 0.8 and friction 0.9 are the factors behind the expected values in the tests
        // below, which repeat them as literals. Changing them here means changing those too.
        slot(udyn::slot::set_collider_param, {c_, udyn::collider_param::restitution, bits(0.8f)});
        slot(udyn::slot::set_collider_param, {c_, udyn::collider_param::friction, bits(0.9f)});
        object_ = zeroed(isct::collider::size);
        // The terrain id has to reach the surface query unchanged, so the static terrain test
        // looks for this same number among the arguments.
        ram.write_u32(object_ + isct::collider::terrain_id, 0x7E44);
        shape_ = zeroed(isct::shape::size);
        ram.write_u32(object_ + isct::collider::shape, shape_);
        ram.write_u32(shape_ + isct::shape::segment_count, 1);
        // The two end points differ in every coordinate, so a mix-up of ends or axes shows up. The
        // body-solver test picks the start point, (-0.5, 2, 0.75), through end point index 1.
        const uint32_t element = zeroed(isct::segment::size);
        put_floats(element + udyn::segment::end, {0.5f, 1.0f, -0.25f});
        put_floats(element + udyn::segment::start, {-0.5f, 2.0f, 0.75f});
        ram.write_u32(shape_ + isct::shape::segments, element);
        ram.write_u32(c_ + udyn::collider::collision_object, object_);
        h_ = zeroed(udyn::hit::size);
        x_ = zeroed(contact::size);
        // The contact refers to the hit and the collider by address, so preparation can write back
        // into the hit as well; several tests read the hit's point, normal or kind afterwards.
        ram.write_u32(x_ + contact::hit, h_);
        ram.write_u32(x_ + contact::collider, c_);
        put_hit({0, 0, 1}, {0, 0, 0});
    }

    void put_vec(uint32_t at, const V& v) {
        put_floats(at, {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])});
    }
    V vec(uint32_t at) {
        const std::vector<float> f = floats_at(at, 3);
        return {f[0], f[1], f[2]};
    }
    // A row takes 16 bytes: three floats and a fourth word that is zero. The translation fills the
    // fourth row at 0x30 and ends with 1.0 at 0x3C, so a whole pose is 64 bytes.
    void put_rotation(uint32_t m, const M& r, const V& translation) {
        for (uint32_t row = 0; row < 3; ++row) {
            put_vec(m + 16 * row, r[row]);
            ram.write_u32(m + 16 * row + 12, 0);
        }
        put_vec(m + 0x30, translation);
        ram.write_u32(m + 0x3C, bits(1.0f));
    }
    /// A body record set up as `p` describes (poses, inverse orientation, centre, velocities, factors).
    void put_body(uint32_t b, const Party& p) {
        // The pose and the start pose are made equal, so the body is in the same place whatever
        // fraction of the step a test asks for.
        put_rotation(b + udyn::body::pose, p.rotation, p.position);
        put_rotation(b + udyn::body::start_pose, p.rotation, p.position);
        // For a pure rotation the transpose is the inverse. This holds because the sine and cosine
        // pairs used here are of unit length, for example 0.6 and 0.8 with 0.36 + 0.64 = 1.
        put_rotation(b + udyn::body::inverse_orientation, transposed(p.rotation), {0, 0, 0});
        put_vec(b + udyn::body::centre, p.centre);
        put_vec(b + udyn::body::velocity, p.velocity);
        put_vec(b + udyn::body::angular_velocity, p.angular);
        put_vec(b + udyn::body::axis_factors, p.linear_factors);
        put_vec(b + udyn::body::second_axis_factors, p.angular_factors);
    }
    void put_hit(const V& normal, const V& point) {
        put_vec(h_ + udyn::hit::normal, normal);
        put_vec(h_ + udyn::hit::point, point);
    }
    // A kind and an address go together: static geometry is passed with address 0, while the other
    // kinds need a live body or kinematic object.
    void against(uint16_t kind, uint32_t other) {
        ram.write_u16(x_ + contact::against, kind);
        ram.write_u32(x_ + contact::other, other);
    }
    // The upper half of the mode word is filled with junk, so the tests pass only if the routine
    // looks at the low 16 bits. The fraction travels as the raw bits of a float.
    void prepare(uint16_t mode, float t) { slot(udyn::slot::contact_prepare, {x_, 0xABCD0000u | mode, bits(t)}); }
    // The callback is registered as an address that guest code can call, and 0xC0DE is its user
    // argument, which has to come back as the second word of the call.
    void use_contact_callback() {
        slot(udyn::slot::collider_set_callback,
             {c_, udyn::collider::contact_callback, game::kit::export_slot(rdram(), get(callback_tag), contact_slot),
              0xC0DE});
    }
    // The tolerance of 2e-5 leaves room for single-precision rounding in the engine against the
    // double-precision expectation, and the index in the message tells which component is off.
    void expect_vec(uint32_t at, const V& v, const std::string& what) {
        const V got = vec(at);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[i], v[i], 2e-5) << what << "[" << i << "]";
        }
    }
    /// A body alone against static geometry: identity pose, centre at the origin.
    Party resting(const V& velocity) {
        // With no spin, no centre offset and unit factors, the surface velocity equals the body's
        // velocity and the weighted vectors equal the unweighted ones, so expected values can be
        // worked out by hand.
        return {turned(0, 1), {0, 0, 0}, {0, 0, 0}, velocity, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}};
    }

    uint32_t b_ = 0, c_ = 0, object_ = 0, shape_ = 0, h_ = 0, x_ = 0;
};

TEST_F(DynamicsContacts, AContactBetweenTwoBodiesMatchesTheDoublePrecisionReference) {
    // The centre differs from the position, the rotations are not trivial and the factors are
    // unequal per axis, so a swapped frame, lever or axis changes a result instead of cancelling
    // out.
    const Party own{turned(0.6, 0.8), {1.8, 3.1, 0.2},  {1.9, 3.2, 0.4},   {0.5, -0.25, -0.5},
                    {0.3, -0.2, 0.5}, {0.5, 0.25, 2.0}, {1.5, 0.75, 0.125}};
    const Party other{turned(-0.28, 0.96), {2.4, 2.1, 2.0},   {2.5, 2.0, 2.2}, {0.2, 0.4, 0.6},
                      {-0.1, 0.2, 0.05},   {0.75, 1.25, 0.5}, {0.25, 2.5, 1.0}};
    const uint32_t o = slot(udyn::slot::create_body).v0;
    put_body(b_, own);
    put_body(o, other);
    const V normal{0, 0.6, 0.8};
    const V point{2, 3, 1};
    put_hit(normal, point);
    against(contact::other_body, o);
    use_contact_callback();
    prepare(contact::at_fraction, 0.5f);

    const Reference x = reference(own, &other, normal, point);
    // These guards hold the chosen numbers in the branches under test. If the inputs were edited
    // so that the bodies separated or slid at 2.0 or faster, the formulas below would no longer
    // apply, and the test stops here.
    ASSERT_LT(x.nv, 0.0);
    ASSERT_GT(x.nv, -1.5) << "approaching slower than the full-restitution speed";
    ASSERT_GT(x.speed, 0.5) << "sliding within the friction ramp";
    ASSERT_LT(x.speed, 2.0);
    expect_vec(x_ + contact::normal, x.normal, "normal");
    expect_vec(x_ + contact::local_normal, x.n, "n");
    expect_vec(x_ + contact::lever, x.r, "r");
    expect_vec(x_ + contact::surface_velocity, x.sv, "v + w x r");
    expect_vec(x_ + contact::lever_normal, x.rn, "r x n");
    expect_vec(x_ + contact::sliding, x.sliding, "sliding");
    expect_vec(x_ + contact::local_sliding, x.t, "t");
    expect_vec(x_ + contact::lever_sliding, x.rt, "r x t");
    expect_vec(x_ + contact::other_local_normal, x.n2, "n'");
    expect_vec(x_ + contact::other_lever, x.r2, "r'");
    expect_vec(x_ + contact::other_surface_velocity, x.sv2, "v' + w' x r'");
    expect_vec(x_ + contact::other_local_sliding, x.t2, "t'");
    expect_vec(x_ + contact::other_lever_normal, x.rn2, "r' x n'");
    expect_vec(x_ + contact::other_lever_sliding, x.rt2, "r' x t'");
    EXPECT_NEAR(float_at(x_ + contact::normal_velocity), x.nv, 2e-5);
    EXPECT_NEAR(float_at(x_ + contact::sliding_speed), x.speed, 2e-5);
    // Below an approach speed of 1.5 the collider's 0.8 is scaled down in proportion: at -0.75 the
    // factor is 0.5 and the result 0.4.
    EXPECT_NEAR(float_at(x_ + contact::restitution), 0.8 * (x.nv / -1.5), 2e-5);
    // The record keeps the collider's full coefficient. The ramp enters only through the weighted
    // rows checked next.
    EXPECT_FLOAT_EQ(float_at(x_ + contact::friction), 0.9f);

    // The friction ramp of the image: full from 2.0, none to 0.5, over a divisor of 1.25.
    const double mu = 0.9 * (x.speed - 0.5) / 1.25;
    // The linear factors multiply component by component, in the body's own frame. The combined
    // row subtracts the friction part first and is weighted afterwards; with a sliding speed of
    // 1.0, mu would be 0.9 * 0.5 / 1.25 = 0.36.
    expect_vec(x_ + contact::weighted_normal, times(own.linear_factors, x.n), "L n");
    expect_vec(x_ + contact::weighted_sliding, times(own.linear_factors, x.t), "L t");
    expect_vec(x_ + contact::weighted_row, times(own.linear_factors, sub(x.n, scaled(x.t, mu))), "L (n - mu t)");
    expect_vec(x_ + contact::weighted_turn_normal, times(own.angular_factors, x.rn), "A r x n");
    expect_vec(x_ + contact::weighted_turn_sliding, times(own.angular_factors, x.rt), "A r x t");
    expect_vec(x_ + contact::weighted_turn_row, times(own.angular_factors, sub(x.rn, scaled(x.rt, mu))),
               "A (r x n - mu r x t)");
    // The second body's rows use its own factors and its own local vectors, so a row weighted with
    // the first body's factors would fail here.
    expect_vec(x_ + contact::other_weighted_normal, times(other.linear_factors, x.n2), "L' n'");
    expect_vec(x_ + contact::other_weighted_row, times(other.linear_factors, sub(x.n2, scaled(x.t2, mu))),
               "L' (n' - mu t')");
    expect_vec(x_ + contact::other_weighted_turn_row, times(other.angular_factors, sub(x.rn2, scaled(x.rt2, mu))),
               "A' (r' x n' - mu r' x t')");

    // Approaching: the contact callback heard of it, and the other body's impact hook.
    ASSERT_EQ(heard().size(), 1u);
    EXPECT_EQ(heard()[0][0], x_);
    EXPECT_EQ(heard()[0][1], 0xC0DEu);
    EXPECT_EQ(heard()[0][2], c_);
    // The hook receives the other body and the contact, in that order, and exactly once for one
    // preparation.
    ASSERT_EQ(own_calls_to(udyn::udyn_callBodyHook8_offset).size(), 1u);
    EXPECT_EQ(own_calls_to(udyn::udyn_callBodyHook8_offset)[0].word(0), o);
    EXPECT_EQ(own_calls_to(udyn::udyn_callBodyHook8_offset)[0].word(1), x_);
}

TEST_F(DynamicsContacts, RestitutionScalesWithTheApproachSpeedAsTheCallbackLeavesIt) {
    struct Case {
        float vz;
        float callback_sets; // 0: the callback changes nothing
        float restitution;
        size_t calls;
    };
    // The division is done in double and only the product is rounded to float. The results are
    // compared exactly, so the order and width of these operations matter.
    const auto scaled_by = [](float v) { return static_cast<float>(0.8f * (static_cast<double>(v) / -1.5)); };
    const Case cases[] = {
        {-3.0f, 0, 0.8f, 1},
        {-0.75f, 0, 0.4f, 1},
        {0.3f, 0, scaled_by(0.3f), 0}, // separating: -0.2 of it, and no callback
        {0.0f, 0, 0.0f, 1},
        {-0.1f, 0, scaled_by(-0.1f), 1}, // the double's scale rounds apart from a single's here
        {-0.75f, -3.0f, 0.8f, 1},        // the callback's faster approach counts
    };
    // This proves that the -0.1 case can tell the two ways of rounding apart; if they agreed, the
    // exact comparison below would say nothing about the precision used.
    ASSERT_NE(scaled_by(-0.1f), 0.8f * (-0.1f / -1.5f));
    use_contact_callback();
    against(contact::static_geometry, 0);
    // This kind of hit makes no surface query, which keeps the static contact free of calls the
    // test does not set up.
    ram.write_u32(h_ + udyn::hit::kind, static_cast<uint32_t>(udyn::hit::display_object_kind));
    for (const Case& k : cases) {
        const std::string seen = "vz " + std::to_string(k.vz) + ", callback " + std::to_string(k.callback_sets);
        heard().clear();
        // The body is written anew for each case, and its velocity along the normal (0, 0, 1) is
        // simply vz.
        put_body(b_, resting({0, 0, k.vz}));
        const float set = k.callback_sets;
        spy_behaviours()[{callback_tag, contact_slot}] = [set](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            heard().push_back({args.word(0), args.word(1), args.word(2), args.word(3)});
            if (set != 0.0f) {
                // The callback overwrites the approach speed in the record while preparation is
                // running. With -3.0 in place of -0.75 the expected restitution is the full 0.8,
                // not 0.4, so it has to be derived after the callback returns.
                game::kit::guest_put_f32(rdram, args.word(0) + contact::normal_velocity, set);
            }
        };
        prepare(contact::at_fraction, 1.0f);
        // At zero speed the quotient may carry a minus sign; the comparison treats both zeros as
        // equal.
        EXPECT_EQ(float_at(x_ + contact::restitution), k.restitution) << seen;
        EXPECT_EQ(heard().size(), k.calls) << seen;
    }
    EXPECT_TRUE(own_calls_to(udyn::udyn_callBodyHook8_offset).empty()) << "static geometry has no impact hook";
}

TEST_F(DynamicsContacts, FrictionRampsInBetweenTheImagesSlidingSpeeds) {
    // The expected values below are computed from these three numbers, so the test stops at once
    // if the image holds others.
    ASSERT_EQ(image_float(udyn::state::friction_full_speed), 2.0f);
    ASSERT_EQ(image_float(udyn::state::friction_zero_speed), 0.5f);
    ASSERT_EQ(image_float(udyn::state::friction_ramp_length), 1.25f);
    struct Case {
        float speed;
        float mu;
    };
    // Both end speeds are in the table: 0.5 still gives no friction and 2.0 gives all of it. At
    // 1.75 the ramp has already come to the full value, 0.9 * 1.25 / 1.25 = 0.9.
    const Case cases[] = {{0.0f, 0.0f},
                          {0.25f, 0.0f},
                          {0.5f, 0.0f},
                          {1.0f, 0.9f * (1.0f - 0.5f) / 1.25f},
                          {1.75f, 0.9f * (1.75f - 0.5f) / 1.25f},
                          {2.0f, 0.9f},
                          {3.0f, 0.9f}};
    against(contact::static_geometry, 0);
    ram.write_u32(h_ + udyn::hit::kind, static_cast<uint32_t>(udyn::hit::display_object_kind));
    for (const Case& k : cases) {
        const std::string seen = "sliding at " + std::to_string(k.speed);
        // The -1 along the normal keeps the contact approaching, while the x component is the
        // whole sliding velocity.
        put_body(b_, resting({k.speed, 0, -1}));
        prepare(contact::at_fraction, 1.0f);
        EXPECT_FLOAT_EQ(float_at(x_ + contact::sliding_speed), k.speed) << seen;
        // A contact that does not slide has no direction to normalise, so the direction has to
        // come out as zero and not as a division by zero.
        EXPECT_FLOAT_EQ(float_at(x_ + contact::sliding), k.speed > 0 ? 1.0f : 0.0f) << seen;
        EXPECT_EQ(floats_at(x_ + contact::sliding + 4, 2), (std::vector<float>{0, 0})) << seen;
        // L = 1: the row is n - mu t = (-mu, 0, 1).
        EXPECT_FLOAT_EQ(float_at(x_ + contact::weighted_row), -k.mu) << seen;
        // The sliding direction is perpendicular to the normal, so friction of whatever size
        // leaves the normal component of the row at exactly 1.
        EXPECT_EQ(float_at(x_ + contact::weighted_row + 8), 1.0f) << seen;
    }
}

TEST_F(DynamicsContacts, TheBodySolversModeMovesThePointOntoTheElementAndClearsTheResponse) {
    // Position and centre coincide, so the lever in the body's frame is the segment's end point
    // itself.
    const Party own{turned(0.6, 0.8), {1, 2, 3}, {1, 2, 3}, {0, 0, 1}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}};
    const uint32_t o = slot(udyn::slot::create_body).v0;
    put_body(b_, own);
    put_body(o, resting({0, 0, 0}));
    against(contact::other_body, o);
    // The response area is filled with 5.0 beforehand, so the zeros checked later must have been
    // written by the preparation.
    for (uint32_t i = 0; i < udyn::contact::other_weighted_floats; ++i) {
        ram.write_u32(x_ + contact::other_weighted_row + 4 * i, bits(5.0f));
    }
    // Index 1 selects the segment's start point; the hit point left by SetUp is the origin and has
    // to be replaced.
    ram.write_u16(x_ + contact::end_point, 1);
    use_contact_callback();
    prepare(0, 1.0f);

    // The second end point (-0.5, 2, 0.75) at the body's pose: turned, then moved by (1, 2, 3).
    const V world = add(rot(V{-0.5, 2, 0.75}, own.rotation), own.position);
    // Turning (-0.5, 2, 0.75) by sine 0.6 and cosine 0.8 gives (-1.6, 1.3, 0.75), and the
    // translation makes it (-0.6, 3.3, 3.75).
    expect_vec(h_ + udyn::hit::point, world, "hit point");
    expect_vec(x_ + contact::lever, {-0.5, 2, 0.75}, "r");
    EXPECT_EQ(float_at(x_ + contact::restitution), 0.0f);
    EXPECT_EQ(float_at(x_ + contact::friction), 0.0f);
    EXPECT_EQ(floats_at(x_ + contact::other_weighted_row, udyn::contact::other_weighted_floats),
              std::vector<float>(udyn::contact::other_weighted_floats, 0.0f));
    // Separating (own velocity along the normal), yet the callback still hears of it.
    EXPECT_GT(float_at(x_ + contact::normal_velocity), 0.0f);
    EXPECT_EQ(heard().size(), 1u);
    // Although the other party is a body here, its impact hook stays silent in this mode, unlike
    // in the fraction mode of the first test.
    EXPECT_TRUE(own_calls_to(udyn::udyn_callBodyHook8_offset).empty());
}

TEST_F(DynamicsContacts, APlanarBodyTurnsANormalOutOfItsPlaneBelowTheThreshold) {
    struct Case {
        V axis;
        V normal;
        float first, second;
        V expected;
    };
    // The thresholds are chosen so that using the wrong one would flip the outcome. In the first
    // case the normal has 0.8 along the axis: below 0.9, so that part is removed and (0.6, 0, 0)
    // is normalised to (1, 0, 0), whereas 0.5 would have left it alone.
    const Case cases[] = {
        {{0, 1, 0}, {0.6, 0.8, 0}, 0.5f, 0.9f, {1, 0, 0}},     // axis z not above: the second threshold
        {{0, 1, 0}, {0.6, 0.8, 0}, 0.9f, 0.7f, {0.6, 0.8, 0}}, // at 0.8 it holds
        {{0, 0, 1}, {0.8, 0, 0.6}, 0.7f, 0.5f, {1, 0, 0}},     // axis z above: the first
    };
    against(contact::static_geometry, 0);
    ram.write_u32(h_ + udyn::hit::kind, static_cast<uint32_t>(udyn::hit::display_object_kind));
    put_body(b_, resting({0, 0, 0}));
    ram.write_u16(b_ + udyn::body::plane_flag, 1);
    for (const Case& k : cases) {
        put_vec(b_ + udyn::body::plane_axis, k.axis);
        ram.write_u32(b_ + udyn::body::plane_first, bits(k.first));
        ram.write_u32(b_ + udyn::body::plane_second, bits(k.second));
        put_hit(k.normal, {0, 0, 0});
        prepare(contact::at_fraction, 1.0f);
        // The turned normal is written back into the hit and not just into the contact, so later
        // readers of either record see the same direction.
        expect_vec(h_ + udyn::hit::normal, k.expected, "hit normal");
        expect_vec(x_ + contact::normal, k.expected, "contact normal");
    }
}

TEST_F(DynamicsContacts, AKinematicObjectIsTakenAtTheStartTheEndOrInBetween) {
    const uint32_t k = slot(udyn::slot::create_object).v0;
    // The two ends of the step differ in place, orientation, velocity and spin, so a value taken
    // from the wrong end is visible in the results.
    put_rotation(k + udyn::kinematic::pose, turned(0, 1), {4, 0, 0});
    put_rotation(k + udyn::kinematic::inverse_orientation, turned(0, 1), {0, 0, 0});
    put_vec(k + udyn::kinematic::centre, {4, 0, 0});
    put_vec(k + udyn::kinematic::velocity, {1, 0, 2});
    put_vec(k + udyn::kinematic::angular_velocity, {0, 0, 0.04});
    put_rotation(k + udyn::kinematic::previous_pose, turned(1, 0), {2, 0, 0}); // a quarter turn
    put_vec(k + udyn::kinematic::previous_centre, {2, 0, 0});
    put_vec(k + udyn::kinematic::previous_velocity, {1, 0, 1});
    put_vec(k + udyn::kinematic::previous_angular_velocity, {0, 0, 0.02});
    // In both poses the centre equals the translation, (4, 0, 0) now and (2, 0, 0) before, so
    // there is no offset between them.
    ram.write_u32(k + udyn::kinematic::centre_offset_length, 0);
    Party own = resting({0, 0, 0});
    own.rotation = turned(0.6, 0.8); // its start pose turns the object's start velocity
    put_body(b_, own);
    against(contact::kinematic_object, k);
    put_hit({0, 0, 1}, {3, 1, 0});

    prepare(contact::at_fraction, 1.0f);
    // At the end the lever is (3, 1, 0) - (4, 0, 0) = (-1, 1, 0). Spin 0.04 about z adds (-0.04,
    // -0.04, 0) to the velocity (1, 0, 2), which gives (0.96, -0.04, 2).
    expect_vec(x_ + contact::other_lever, {-1, 1, 0}, "r' at the end");
    expect_vec(x_ + contact::other_surface_velocity, {0.96, -0.04, 2}, "v' + w' x r' at the end");
    EXPECT_NEAR(float_at(x_ + contact::normal_velocity), -2.0, 1e-6);
    // A kinematic object takes no share in the response, so its weighted values are zero.
    EXPECT_EQ(floats_at(x_ + contact::other_weighted_row, udyn::contact::other_weighted_floats),
              std::vector<float>(udyn::contact::other_weighted_floats, 0.0f));

    // Negative zero has to count as the start of the step, so the test for zero must go by value
    // and not by bit pattern.
    prepare(contact::at_fraction, -0.0f);
    // (1, 1, 0) from the old centre, in the quarter-turned frame: (1, -1, 0).
    expect_vec(x_ + contact::other_lever, {1, -1, 0}, "r' at the start");
    // The start spin of 0.02 with lever (1, -1, 0) adds (0.02, 0.02, 0) to the start velocity (1,
    // 0, 1).
    expect_vec(x_ + contact::other_surface_velocity, {1.02, 0.02, 1}, "v' + w' x r' at the start");

    // Half way: velocities blended, the pose integrated from the previous one over half the
    // step with the start velocity turned by the body's start pose; the orientation stays
    // (the mean spin is below the image's least).
    const float t = 0.5f;
    prepare(contact::at_fraction, t);
    const double dt = static_cast<double>(image_float(udyn::state::time_step)) * t;
    // The start velocity becomes (0.8, 0.6, 1) through the body's rotation, and the blended
    // velocity (1, 0, 1.5) becomes (0, 1, 1.5) through the object's quarter turn. The centre moves
    // by their average over half the time step.
    const V start_world = rot(V{1, 0, 1}, own.rotation);
    const V end_world = rot(V{1, 0, 1.5}, turned(1, 0));
    const V centre = add(V{2, 0, 0}, scaled(add(start_world, end_world), dt * 0.5));
    const V r2 = rot(sub(V{3, 1, 0}, centre), transposed(turned(1, 0)));
    expect_vec(x_ + contact::other_lever, r2, "r' half way");
    expect_vec(x_ + contact::other_surface_velocity, add(cross(V{0, 0, 0.03}, r2), V{1, 0, 1.5}),
               "v' + w' x r' half way");
    // The body is at rest and both rotations are about z, so only the blended z velocity, halfway
    // between 1 and 2, counts along the normal.
    EXPECT_NEAR(float_at(x_ + contact::normal_velocity), -1.5, 1e-6);
}

TEST_F(DynamicsContacts, StaticTerrainAsksForItsSurfaceValuesAndAPassThroughClassMakesATrigger) {
    against(contact::static_geometry, 0);
    put_body(b_, resting({0, 0, -1}));
    put_hit({0, 0, 1}, {1, 2, 3});
    ram.write_u32(h_ + udyn::hit::key, 0x03000042);
    // Surface 3 leaves the hit's kind as it was and surface 4 turns it into kind 4, so the pair
    // shows that only the second makes a trigger.
    for (const uint32_t surface : {3u, 4u}) {
        // The kind is set again on each pass because preparation may change it.
        ram.write_u32(h_ + udyn::hit::kind, static_cast<uint32_t>(udyn::hit::collision_object_kind));
        spy_behaviours()[{isct_tag, isct::slot::tri_flow}] = [surface](uint8_t*, trelic_context* ctx) {
            ctx->r2 = 0x10000u | surface; // only the low 16 bits count
        };
        spy_calls().clear();
        prepare(contact::at_fraction, 1.0f);
        const std::vector<SpyCall> asked = calls_to(isct_tag, isct::slot::tri_flow);
        ASSERT_EQ(asked.size(), 1u);
        // The query gets the address inside the contact where the values go, the terrain id of the
        // collider's own collision object, the hit's key and the address of the hit point.
        EXPECT_EQ(asked[0].word(0), x_ + contact::surface_values);
        EXPECT_EQ(asked[0].word(1), 0x7E44u);
        EXPECT_EQ(asked[0].word(2), 0x03000042u);
        EXPECT_EQ(floats_at(asked[0].word(3), 3), (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(ram.read_u32(h_ + udyn::hit::kind), surface == 4 ? 4u : 1u);
    }
    // A display object's hit asks nothing.
    spy_calls().clear();
    ram.write_u32(h_ + udyn::hit::kind, static_cast<uint32_t>(udyn::hit::display_object_kind));
    prepare(contact::at_fraction, 1.0f);
    EXPECT_TRUE(calls_to(isct_tag, isct::slot::tri_flow).empty());
}

TEST_F(DynamicsContacts, TheCollidersCallbackSlotsAreSetAndCalledWithTheirArguments) {
    const uint32_t function = game::kit::export_slot(rdram(), get(callback_tag), other_slot);
    spy_behaviours()[{callback_tag, other_slot}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        heard().push_back({args.word(0), args.word(1), args.word(2), args.word(3)});
    };
    // Functions and user arguments lie in two parallel arrays. Giving each slot its own argument,
    // 0x500 plus its index, lets one handler tell later which slot was called.
    for (uint32_t s = 0; s < udyn::collider::callback_slots; ++s) {
        slot(udyn::slot::collider_set_callback, {c_, s, function, 0x500 + s});
        EXPECT_EQ(ram.read_u32(c_ + udyn::collider::callbacks + 4 * s), function);
        EXPECT_EQ(ram.read_u32(c_ + udyn::collider::callback_arguments + 4 * s), 0x500 + s);
    }
    // A seventh slot would lie over the user words and past the record: nothing is written.
    const uint32_t after = ram.read_u32(c_ + udyn::collider::size);
    slot(udyn::slot::collider_set_callback, {c_, 6, 0x1234, 0x5678});
    // The first argument word is where a function stored under index 6 would land, so it must
    // still hold the value from slot 0.
    EXPECT_EQ(ram.read_u32(c_ + udyn::collider::callback_arguments), 0x500u);
    EXPECT_EQ(ram.read_u32(c_ + udyn::collider::size), after);
    slot(udyn::slot::collider_set_callback, {0, 1, 0x1234, 0x5678}); // no collider: nothing

    // Touched ids are 32-bit words and touched kinds 16-bit halves, hence the different strides
    // for the same index 3.
    ram.write_u32(object_ + isct::collider::touched_ids + 4 * 3, 0xD0B1);
    ram.write_u16(object_ + isct::collider::touched_kind + 2 * 3, 0x2A);
    uint16_t event_kind = 0;
    uint32_t event_id = 0;
    spy_behaviours()[{callback_tag, other_slot}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        heard().push_back({args.word(0), args.word(1), args.word(2), args.word(3)});
        // Only slot 5 receives an event record as its first word; slots 1 and 2 pass a collider
        // and a contact there. The fields are read during the call, while the record is certain to
        // be filled.
        if (args.word(1) == 0x505) {
            event_id = game::kit::guest_word(rdram, args.word(0) + udyn::crossing_event::id);
            event_kind = game::kit::guest_u16(rdram, args.word(0) + udyn::crossing_event::kind);
        }
    };
    routine(udyn::udyn_colliderCallSlot1_offset, {c_});
    routine(udyn::udyn_colliderNotifyContact_offset, {c_, x_});
    // The upper half 0x7 must be dropped, leaving index 3, which is the entry prepared above.
    routine(udyn::udyn_colliderNotifyEvent_offset, {c_, 0x70003});
    ASSERT_EQ(heard().size(), 3u);
    EXPECT_EQ(heard()[0][0], c_);
    EXPECT_EQ(heard()[0][1], 0x501u);
    EXPECT_EQ(heard()[1][0], x_);
    EXPECT_EQ(heard()[1][1], 0x502u);
    EXPECT_EQ(heard()[1][2], c_);
    EXPECT_EQ(heard()[2][1], 0x505u);
    EXPECT_EQ(heard()[2][2], c_);
    EXPECT_EQ(heard()[2][3], 3u) << "the event index's low 16 bits";
    EXPECT_EQ(event_id, 0xD0B1u);
    EXPECT_EQ(event_kind, 0x2Au);

    // Empty slots call nothing.
    heard().clear();
    // A zero function marks a slot as empty. The three routines are then run again with the same
    // collider, and the handler must hear nothing.
    for (const uint32_t s : {1u, 2u, 5u}) {
        slot(udyn::slot::collider_set_callback, {c_, s, 0, 0});
    }
    routine(udyn::udyn_colliderCallSlot1_offset, {c_});
    routine(udyn::udyn_colliderNotifyContact_offset, {c_, x_});
    routine(udyn::udyn_colliderNotifyEvent_offset, {c_, 3});
    EXPECT_TRUE(heard().empty());
}

} // namespace
} // namespace dynamics_contacts_test
} // namespace engine_test
