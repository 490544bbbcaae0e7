// The ground contact resolution on a car made by the create export, level at the origin of
// its axes, with the routines it hands on to (the ground constraint, the idle-contact keeper,
// the tyre forces and the force application) standing as probes that log their calls: the
// lost contact, the empty list, the single and paired impulses, the ground planes of four and
// three contacts, the release of a car that had three, the skipped first solve and the
// contacts kept or handed to the idle keeper; against answers worked out here, the two-axle
// plane at uneven heights, the bypass of a fast car a few frames on two wheels, the hold
// that keeps a velocity, the slip axes of a steered wheel, the friction the first solve
// takes, and the yaw flag by the sign of the tyres' yaw moment.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "car_motion_world.h"

namespace car_motion_ground_contacts_test {
namespace {

using namespace vehicle_test;
namespace wheel_entry = game::vehicle::car_motion::wheel_entry;
namespace udyn_slot = game::engine::dynamics::slot;

struct Probed {
    uint32_t offset;
    std::vector<uint32_t> words;
};
std::vector<Probed>& probed() {
    static std::vector<Probed> calls;
    return calls;
}
template <uint32_t Offset>
void probe(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    probed().push_back({Offset, {args.word(0), args.word(1), args.word(2)}});
}

class GroundContacts : public CarMotionWorld {
protected:
    GroundContacts() {
        const std::pair<uint32_t, void (*)(uint8_t*, trelic_context*)> probes[] = {
            {motn::motn_constrainToGround_offset, probe<motn::motn_constrainToGround_offset>},
            {motn::motn_enterGroundWheel_offset, probe<motn::motn_enterGroundWheel_offset>},
            {motn::motn_frictionLimit_offset, probe<motn::motn_frictionLimit_offset>},
            {motn::motn_addWheelForce_offset, probe<motn::motn_addWheelForce_offset>}};
        for (const auto& [offset, function] : probes) {
            module_stand_ins_.push_back({motn::module.tag(), offset, function});
        }
    }
    void SetUp() override {
        probed().clear();
        CarMotionWorld::SetUp();
        r_ = create_car(new_owner());
        const uint32_t identity = identity_matrix();
        for (uint32_t i = 0; i < 16; ++i) {
            ram.write_u32(r_ + car::inverse_transform + 4 * i, ram.read_u32(identity + 4 * i));
            ram.write_u32(r_ + car::transform + 4 * i, ram.read_u32(identity + 4 * i));
        }
    }
    /// Contacts on the given wheels, each with the world normal (x, y, z).
    void contacts(std::initializer_list<uint32_t> wheels, float x = 0.0f, float y = 0.0f, float z = 1.0f) {
        uint32_t i = 0;
        for (const uint32_t k : wheels) {
            const uint32_t e = r_ + car::wheel_contacts + wheel_entry::size * i++;
            ram.write_u32(e, k);
            put_floats(e + wheel_entry::normal, {x, y, z});
        }
        ram.write_u16(r_ + car::wheel_contact_count, static_cast<uint16_t>(wheels.size()));
    }
    void previous(std::initializer_list<uint16_t> wheels) {
        uint32_t i = 0;
        for (const uint16_t k : wheels) {
            ram.write_u16(r_ + car::previous_ground_wheels + 2 * i++, k);
        }
        ram.write_u16(r_ + car::previous_ground_wheel_count, static_cast<uint16_t>(wheels.size()));
    }
    /// One call, with the kept list emptied first as the motion step does.
    void resolve() {
        ram.write_u16(r_ + car::ground_wheel_count, 0);
        routine(motn::motn_resolveContacts_offset, {r_, 0x12345678});
    }
    std::vector<Probed> calls_of(uint32_t offset) {
        std::vector<Probed> found;
        for (const Probed& p : probed()) {
            if (p.offset == offset) {
                found.push_back(p);
            }
        }
        return found;
    }
    float c32(uint32_t field) { return float_at(r_ + field); }
    float b(uint32_t i) { return float_at(ram.read_u32(image() + motn_state::contact_impulses) + 4 * i); }
    float a(uint32_t i, uint32_t k) {
        return float_at(ram.read_u32(ram.read_u32(image() + motn_state::contact_matrix) + 4 * i) + 4 * k);
    }
    /// A(i, i) of a contact on wheel k with an upward normal: m' + |r x n|^2 weighted by I'.
    float diagonal(uint32_t k) {
        const float rx = field(wheel_at(r_, k) + wheel::contact_arm);
        const float ry = field(wheel_at(r_, k) + wheel::contact_arm + 4);
        return c32(car::inverse_mass) + (ry * ry * c32(car::inverse_inertia) + rx * rx * c32(car::inverse_inertia + 4));
    }
    uint32_t r_ = 0;
};

TEST_F(GroundContacts, LosingEveryContactAfterThreeOnlySetsTheLostState) {
    previous({0, 1, 2});
    contacts({});
    ram.write_u16(r_ + car::yaw_flag, 7);
    resolve();
    EXPECT_EQ(ram.read_u16(r_ + car::state), 4);
    EXPECT_EQ(ram.read_u16(r_ + car::yaw_flag), 7);
    EXPECT_EQ(ram.read_u16(r_ + car::ground_wheel_count), 0);
    EXPECT_TRUE(probed().empty());
    EXPECT_TRUE(calls_to(udyn_tag).empty());
}

TEST_F(GroundContacts, AnEmptyListAfterFewerThanThreeStillRunsTheForceStep) {
    previous({1});
    contacts({});
    ram.write_u16(r_ + car::yaw_flag, 7);
    resolve();
    EXPECT_EQ(ram.read_u16(r_ + car::state), 0);
    EXPECT_EQ(ram.read_u16(r_ + car::yaw_flag), 0);
    ASSERT_EQ(probed().size(), 1u);
    EXPECT_EQ(probed()[0].offset, motn::motn_constrainToGround_offset);
    EXPECT_EQ(probed()[0].words, (std::vector<uint32_t>{r_, 0, 0}));
    EXPECT_TRUE(calls_to(udyn_tag).empty());
}

TEST_F(GroundContacts, OneContactIsStoppedByAnImpulseOfAtMostTenOverItsMass) {
    contacts({0});
    put_floats(r_ + car::body_velocity, {0.0f, 0.0f, 3.0f});
    resolve();
    EXPECT_TRUE(calls_to(udyn_tag).empty()) << "a contact moving away takes no impulse";

    put_floats(r_ + car::body_velocity, {0.0f, 0.0f, -25.0f});
    resolve();
    EXPECT_NEAR(a(0, 0), diagonal(0), 1e-6f);
    const float j = 10.0f / a(0, 0);
    EXPECT_NEAR(c32(car::body_velocity + 8), -25.0f + c32(car::inverse_mass) * j, 1e-4f);
    EXPECT_NEAR(c32(car::world_velocity + 8), c32(car::body_velocity + 8), 1e-6f);
    const std::vector<SpyCall> syncs = calls_to(udyn_tag, udyn_slot::set_body_vector);
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_EQ(syncs[0].word(1), 20u);
    EXPECT_EQ(syncs[1].word(1), 21u);
    EXPECT_EQ(syncs[0].word(4), ram.read_u32(r_ + car::body_velocity + 8));
}

TEST_F(GroundContacts, TwoApproachingContactsTakeBothImpulsesAsSolvedEvenANegativeOne) {
    contacts({0, 1});
    // The car rolls onto wheel 0 (approach -3) while wheel 1 barely comes down (-0.1).
    const float rx = field(wheel_at(r_, 0) + wheel::contact_arm);
    put_floats(r_ + car::body_velocity, {0.0f, 0.0f, -1.55f});
    put_floats(r_ + car::angular_velocity, {0.0f, 1.45f / rx, 0.0f});
    resolve();
    const float det = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    EXPECT_LT((a(0, 0) * 0.1f - a(1, 0) * 3.0f) / det, 0.0f) << "the second impulse solves negative";
    EXPECT_EQ(calls_to(udyn_tag, udyn_slot::set_body_vector).size(), 2u);
    // Both impulses applied as solved leave both contact points at rest along the normal.
    for (const uint32_t k : {0u, 1u}) {
        const float x = field(wheel_at(r_, k) + wheel::contact_arm);
        const float y = field(wheel_at(r_, k) + wheel::contact_arm + 4);
        const float u = c32(car::body_velocity + 8) + (c32(car::angular_velocity) * y - c32(car::angular_velocity + 4) * x);
        EXPECT_NEAR(u, 0.0f, 1e-4f) << k;
    }
}

TEST_F(GroundContacts, FourLevelContactsGiveAStraightUpPlaneAndThreeAreTurnedUp) {
    previous({0, 1, 2, 3});
    contacts({0, 1, 2, 3});
    resolve();
    EXPECT_EQ(c32(car::ground_normal_body), 0.0f);
    EXPECT_EQ(ram.read_u32(r_ + car::ground_normal_body + 4), 0x80000000u) << "-0.0";
    EXPECT_EQ(c32(car::ground_normal_body + 8), 1.0f);
    EXPECT_EQ(c32(car::ground_normal + 8), 1.0f);

    // Wheels 0, 2, 1 in that order wind clockwise seen from above: the cross product points down.
    previous({0, 2, 1});
    contacts({0, 2, 1});
    put_floats(wheel_at(r_, 0) + wheel::contact_arm + 8, {-0.25f});
    resolve();
    EXPECT_GT(c32(car::ground_normal_body + 8), 0.9f);
    const float nx = c32(car::ground_normal_body), ny = c32(car::ground_normal_body + 4), nz = c32(car::ground_normal_body + 8);
    EXPECT_NEAR(nx * nx + ny * ny + nz * nz, 1.0f, 1e-5f);
}

TEST_F(GroundContacts, TwoContactsAfterThreeProjectOntoTheStoredPlaneAndReleaseWithoutSolving) {
    previous({0, 1, 2});
    contacts({0, 1});
    put_floats(r_ + car::ground_normal_body, {0.0f, 0.0f, 1.0f});
    put_floats(r_ + car::ground_normal, {0.0f, 0.0f, 1.0f});
    put_floats(r_ + car::body_velocity, {1.0f, 4.0f, -2.0f});
    put_floats(r_ + car::angular_velocity, {0.5f, -0.25f, 0.75f});
    ram.write_u16(r_ + car::yaw_flag, 7);
    resolve();
    EXPECT_EQ(c32(car::body_velocity + 8), 0.0f);
    EXPECT_EQ(c32(car::angular_velocity), 0.0f);
    EXPECT_EQ(c32(car::angular_velocity + 4), 0.0f);
    EXPECT_EQ(c32(car::angular_velocity + 8), 0.75f);
    EXPECT_NEAR(c32(car::ground_travel), 0.24253562f, 1e-6f);
    EXPECT_NEAR(c32(car::ground_travel + 4), 0.9701425f, 1e-6f);
    ASSERT_EQ(probed().size(), 3u);
    EXPECT_EQ(probed()[0].words, (std::vector<uint32_t>{r_, 0, 1}));
    EXPECT_EQ(probed()[1].offset, motn::motn_enterGroundWheel_offset);
    EXPECT_EQ(probed()[1].words, (std::vector<uint32_t>{r_, wheel_at(r_, 0), r_ + car::wheel_contacts}));
    EXPECT_EQ(probed()[2].words[1], wheel_at(r_, 1));
    EXPECT_EQ(ram.read_u16(r_ + car::yaw_flag), 7) << "no force step ran";
}

TEST_F(GroundContacts, AnUnchangedSetSkipsTheFirstSolveAndLastFramesLoadsDriveTheRollingResistance) {
    previous({0, 1, 2, 3});
    contacts({0, 1, 2, 3});
    const float load = 1.5f;
    for (uint32_t k = 0; k < 4; ++k) {
        put_floats(wheel_at(r_, k) + wheel::force, {0.0f, 0.0f, load});
        put_floats(wheel_at(r_, k) + wheel::contact_velocity + 4, {k < 2 ? 1.0f : 0.125f});
        put_floats(wheel_at(r_, k) + wheel::drive_force, {2.0f});
    }
    // Gravity pulls the car down: every wheel pushes in the second solve.
    put_floats(r_ + car::linear_accel, {0.0f, 0.0f, -9.5f});
    resolve();
    const float rolling = params_of(r_).f32(params::rolling_resistance);
    EXPECT_FLOAT_EQ(field(wheel_at(r_, 0) + wheel::drive_force), 2.0f - load * rolling);
    EXPECT_FLOAT_EQ(field(wheel_at(r_, 2) + wheel::drive_force), 2.0f) << "a slip inside the dead band";
    EXPECT_EQ(calls_of(motn::motn_frictionLimit_offset).size(), 4u);
    EXPECT_EQ(calls_of(motn::motn_frictionLimit_offset)[0].words[2], 4u);
    EXPECT_EQ(calls_of(motn::motn_addWheelForce_offset).size(), 4u);
    EXPECT_EQ(ram.read_u16(r_ + car::ground_wheel_count), 4);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_GT(field(wheel_at(r_, k) + wheel::normal_force), 0.0f) << k;
    }
    EXPECT_EQ(c32(car::linear_accel_base + 8), -9.5f);
    EXPECT_EQ(probed().back().words, (std::vector<uint32_t>{r_, 0, 0}));
}

TEST_F(GroundContacts, AContactWithoutAPushIsHandedToTheIdleKeeper) {
    previous({2});
    contacts({2});
    // Nothing pulls the car down: the solved force is exactly 0.
    resolve();
    EXPECT_EQ(b(0), 0.0f);
    EXPECT_EQ(calls_of(motn::motn_addWheelForce_offset).size(), 0u);
    ASSERT_EQ(calls_of(motn::motn_enterGroundWheel_offset).size(), 1u);
    EXPECT_EQ(calls_of(motn::motn_enterGroundWheel_offset)[0].words[1], wheel_at(r_, 2));
    EXPECT_EQ(ram.read_u16(r_ + car::ground_wheel_count), 0);
}

TEST_F(GroundContacts, FourContactsAtUnevenHeightsGiveTheTwoAxlePlane) {
    previous({0, 1, 2, 3});
    contacts({0, 1, 2, 3});
    const float h[4] = {0.125f, 0.375f, -0.25f, 0.0625f};
    for (uint32_t k = 0; k < 4; ++k) {
        put_floats(wheel_at(r_, k) + wheel::contact_arm + 8, {h[k]});
    }
    resolve();
    const game::kit::GuestRecord p = params_of(r_);
    const float t0 = p.f32(params::front_half_track), t1 = p.f32(params::rear_half_track);
    const float d0 = p.f32(params::front_axle), d1 = p.f32(params::rear_axle);
    const float f = (h[1] - h[0]) * 0.5f / t0;
    const float g = (h[3] - h[2]) * 0.5f / t1;
    const float s1 = (f - g) * d1 / (d0 + d1) + g;
    const float c1 = std::sqrt(1.0f / (1.0f + s1 * s1));
    const float s2 = ((h[1] + h[0]) * 0.5f - (h[3] + h[2]) * 0.5f) / (d0 + d1);
    const float c2 = std::sqrt(1.0f / (1.0f + s2 * s2));
    EXPECT_FLOAT_EQ(c32(car::ground_normal_body), s1 * c1);
    EXPECT_FLOAT_EQ(c32(car::ground_normal_body + 4), -c1 * s2 * c2);
    EXPECT_FLOAT_EQ(c32(car::ground_normal_body + 8), c1 * c2);
    EXPECT_FLOAT_EQ(c32(car::ground_normal + 4), -c1 * s2 * c2) << "turned into the world by the level car's identity";
}

TEST_F(GroundContacts, AFastUprightCarAFewFramesOnTwoWheelsTakesTheStoredPlaneAndIsReleased) {
    params_of(r_).set_f32(params::bypass_speed, 3.0f);
    const float n[3] = {0.0f, 0.28f, 0.96f};
    struct Case {
        int16_t partial_frames;
        bool bypassed;
    };
    for (const Case& k : {Case{3, true}, Case{7, true}, Case{0, false}, Case{8, false}}) {
        probed().clear();
        previous({0, 1});
        contacts({0, 1});
        ram.write_u16(r_ + car::partial_contact_frames, static_cast<uint16_t>(k.partial_frames));
        put_floats(r_ + car::ground_normal_body, {n[0], n[1], n[2]});
        put_floats(r_ + car::ground_normal, {n[0], n[1], n[2]});
        put_floats(r_ + car::body_velocity, {3.0f, 4.0f, -1.0f});
        put_floats(r_ + car::angular_velocity, {0.0f, 0.0f, 0.75f});
        ram.write_u16(r_ + car::yaw_flag, 7);
        resolve();
        if (!k.bypassed) {
            EXPECT_EQ(ram.read_u16(r_ + car::yaw_flag), 0) << k.partial_frames << ": the impulses and the force step";
            continue;
        }
        // Moving into the plane's contacts: the velocity loses its part along the stored
        // normal, the rotation keeps only its part about it.
        const float d = 3.0f * n[0] + 4.0f * n[1] + -1.0f * n[2];
        EXPECT_FLOAT_EQ(c32(car::body_velocity + 4), 4.0f - n[1] * d) << k.partial_frames;
        EXPECT_FLOAT_EQ(c32(car::body_velocity + 8), -1.0f - n[2] * d) << k.partial_frames;
        const float about = 0.75f * n[2];
        EXPECT_EQ(c32(car::angular_velocity), 0.0f) << k.partial_frames;
        EXPECT_FLOAT_EQ(c32(car::angular_velocity + 4), n[1] * about) << k.partial_frames;
        EXPECT_FLOAT_EQ(c32(car::angular_velocity + 8), n[2] * about) << k.partial_frames;
        EXPECT_EQ(ram.read_u16(r_ + car::yaw_flag), 7) << k.partial_frames << ": no force step";
        ASSERT_EQ(probed().size(), 3u) << k.partial_frames;
        EXPECT_EQ(probed()[0].words, (std::vector<uint32_t>{r_, 0, 1}));
        EXPECT_EQ(calls_of(motn::motn_enterGroundWheel_offset).size(), 2u);
    }
}

TEST_F(GroundContacts, OnThreeContactsAHoldOfThreeKeepsAVelocityThatLeavesThePlane) {
    for (const uint16_t hold : {uint16_t{3}, uint16_t{0}}) {
        spy_calls().clear();
        previous({0, 1, 2});
        contacts({0, 1, 2});
        ram.write_u16(r_ + car::hold_state, hold);
        put_floats(r_ + car::body_velocity, {1.0f, 2.0f, 0.5f});
        // A yaw rate alone leaves every contact's approach at the car's rise.
        put_floats(r_ + car::angular_velocity, {0.0f, 0.0f, 0.75f});
        resolve();
        const bool kept = hold == 3;
        EXPECT_EQ(c32(car::body_velocity + 8), kept ? 0.5f : 0.0f) << hold;
        EXPECT_EQ(c32(car::angular_velocity + 8), 0.75f) << hold;
        EXPECT_EQ(calls_to(udyn_tag, udyn_slot::set_body_vector).size(), kept ? 0u : 2u) << hold;
    }
}

TEST_F(GroundContacts, OnOneOrTwoContactsTheSlipIsReadAlongTheSteeredOrTheTangentAxes) {
    previous({0, 2});
    contacts({0, 2});
    put_floats(r_ + car::steer_cos, {0.8f, 0.6f});
    put_floats(r_ + car::body_velocity, {1.0f, 2.0f, 0.0f});
    resolve();
    // The steered wheel heads along (s, c, 0): its axes are (c, -s, 0) and (s, c, 0).
    const uint32_t front = wheel_at(r_, 0);
    EXPECT_FLOAT_EQ(field(front + wheel::heading_axes), 0.8f);
    EXPECT_FLOAT_EQ(field(front + wheel::heading_axes + 4), -0.6f);
    EXPECT_FLOAT_EQ(field(front + wheel::heading_axes + 12), 0.6f);
    EXPECT_FLOAT_EQ(field(front + wheel::heading_axes + 16), 0.8f);
    EXPECT_FLOAT_EQ(field(front + wheel::contact_velocity), 1.0f * 0.8f - 2.0f * 0.6f);
    EXPECT_FLOAT_EQ(field(front + wheel::contact_velocity + 4), 1.0f * 0.6f + 2.0f * 0.8f);
    // The other takes the contact's tangents, t1 = (1, 0, 0) and t2 = (0, 1, 0) on level ground.
    const uint32_t rear = wheel_at(r_, 2);
    EXPECT_FLOAT_EQ(field(rear + wheel::contact_velocity), 1.0f);
    EXPECT_FLOAT_EQ(field(rear + wheel::contact_velocity + 4), 2.0f);
}

TEST_F(GroundContacts, TheFirstSolveTakesLastFramesFrictionOnlyForAnUnchangedSetAndFeedsTheRollingResistance) {
    const float rolling = params_of(r_).f32(params::rolling_resistance);
    const uint32_t w = wheel_at(r_, 2);
    const float rx = field(w + wheel::contact_arm), ry = field(w + wheel::contact_arm + 4);
    const float rz = field(w + wheel::contact_arm + 8);
    const float ix = c32(car::inverse_inertia), iy = c32(car::inverse_inertia + 4);
    const float f1 = 0.5f, f2 = -0.75f, gravity = -9.5f;
    // On level ground t1 = (1, 0, 0), t2 = (0, 1, 0): the normal acceleration one unit of each
    // friction force gives at the contact itself.
    const float c1 = -rx * rz * iy;
    const float c2 = -ry * rz * ix;
    struct Case {
        const char* name;
        bool same_set;
        uint16_t trigger;
        bool friction_in_first; // else: the first solve skipped
    };
    const Case cases[] = {{"a changed set", false, 0, false},
                          {"an unchanged set with a trigger", true, 1, true},
                          {"an unchanged set without one", true, 0, false}};
    for (const Case& k : cases) {
        if (k.same_set) {
            previous({2});
        } else {
            previous({3});
        }
        contacts({2});
        ram.write_u16(r_ + car::ground_wheel_flag, k.trigger);
        ram.write_u16(r_ + car::body_contact_count, 0);
        ram.write_u16(r_ + car::point_contact_count, 0);
        put_floats(r_ + car::wall_timer_side, {0.0f});
        put_floats(w + wheel::force, {f1, f2, 3.0f});
        put_floats(w + wheel::drive_force, {1.0f});
        put_floats(r_ + car::body_velocity, {0.0f, 2.0f, 0.0f}); // rolls forward: sg = 1
        put_floats(r_ + car::angular_velocity, {0.0f, 0.0f, 0.0f});
        put_floats(r_ + car::linear_accel, {0.0f, 0.0f, gravity});
        put_floats(r_ + car::angular_accel, {0.0f, 0.0f, 0.0f});
        resolve();
        const float a00 = a(0, 0);
        const float with_friction = (-gravity - (c1 * f1 + c2 * f2)) / a00;
        const float first = k.same_set ? (k.friction_in_first ? with_friction : 3.0f) : -gravity / a00;
        const float drive = 1.0f - first * (rolling * 1.0f);
        EXPECT_NEAR(field(w + wheel::drive_force), drive, 1e-5f * std::fabs(drive)) << k.name;
        EXPECT_NEAR(field(w + wheel::normal_force), with_friction, 1e-5f * with_friction)
            << k.name << ": the second solve";
    }
}

TEST_F(GroundContacts, TheYawFlagFollowsTheSignOfTheTyresYawMomentThenTheYawRate) {
    previous({0, 1, 2, 3});
    contacts({0, 1, 2, 3});
    const game::kit::GuestRecord p = params_of(r_);
    const float t0 = p.f32(params::front_half_track), t1 = p.f32(params::rear_half_track);
    const float d0 = p.f32(params::front_axle), d1 = p.f32(params::rear_axle);
    // Forces of wheel j: t1 (+0x0C), t2 (+0x10), drive (+0x24), side (+0x28). Each set lets
    // one term of the moment lead, so that a term of the wrong sign turns the flag.
    struct Forces {
        float f[4][4];
    };
    const float e = 1.0f / 1024.0f; // a side force that counts but hardly turns
    const Forces sets[] = {
        {{{0, 0, 0, e}, {0, 0, 0, e}, {0, 0, 0, 1}, {1, 0, 0, 1}}}, // w3 t1
        {{{0, 0, 0, e}, {0, 0, 0, e}, {0, 1, 0, 1}, {0, 0, 0, 1}}}, // w2 t2
        {{{0, 0, 1, e}, {0, 0, 0, e}, {0, 0, 0, 1}, {0, 0, 0, 1}}}, // w0 drive
        {{{0, 0, 0, e}, {0, 0, 1, e}, {0, 0, 0, 1}, {0, 0, 0, 1}}}, // w1 drive
        {{{0, 0, 0, 1}, {0, 0, 0, e}, {0, 0, 0, 1}, {0, 0, 0, 1}}}, // w0 side
        {{{0, 0, 0, e}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}}}, // w1 side
    };
    float cf = 0.0f, sf = 0.0f;
    const auto moment = [&](const Forces& s) {
        const auto w = [&](uint32_t j, uint32_t k) { return s.f[j][k]; };
        return d1 * (w(3, 0) + w(2, 0)) + t1 * (w(2, 1) - w(3, 1)) - sf * d0 * (w(0, 2) + w(1, 2)) +
               cf * t0 * (w(0, 2) - w(1, 2)) - (w(0, 3) + w(1, 3)) * d0 * cf - (w(0, 3) - w(1, 3)) * t0 * sf;
    };
    const auto set_forces = [&](const Forces& s) {
        for (uint32_t j = 0; j < 4; ++j) {
            put_floats(wheel_at(r_, j) + wheel::force, {s.f[j][0], s.f[j][1]});
            put_floats(wheel_at(r_, j) + wheel::drive_force, {s.f[j][2], s.f[j][3]});
            put_floats(wheel_at(r_, j) + wheel::contact_velocity + 4, {0.0f}); // no rolling resistance
        }
    };
    struct Yaw {
        float factor, input, angle, forward;
    };
    // Steering nearly straight, then nearly across: the steered terms lead in turn.
    for (const auto& [c, s_] : {std::pair{0.99f, 0.14f}, std::pair{0.14f, 0.99f}}) {
        cf = c;
        sf = s_;
        put_floats(r_ + car::steer_cos, {cf, sf});
        for (const Forces& s : sets) {
            const float m = moment(s);
            ASSERT_GT(std::fabs(m), 0.01f);
            for (const Yaw& y : {Yaw{1.0f, 0.0f, 0.0f, 5.0f}, Yaw{-1.0f, 0.0f, 1.0f, 5.0f}}) {
                set_forces(s);
                put_floats(r_ + car::body_velocity, {0.0f, y.forward, 0.0f});
                put_floats(r_ + car::angular_velocity, {0.0f, 0.0f, 0.5f});
                put_floats(r_ + car::steer_delta, {y.factor});
                put_floats(r_ + car::steer_input, {y.input});
                put_floats(r_ + car::steer_angle, {y.angle});
                resolve();
                const uint16_t expected = m * y.factor > 0.0f ? 1 : (y.angle * 0.5f > 0.0f ? 2 : 0);
                EXPECT_EQ(ram.read_u16(r_ + car::yaw_flag), expected)
                    << "moment " << m << " factor " << y.factor << " cos " << cf;
            }
        }
    }
    // No flag: steering input held, a slow car, a wheel without side force.
    struct Off {
        const char* name;
        float input, forward, side_3;
    };
    for (const Off& k : {Off{"steering held", 0.5f, 5.0f, 1.0f},
                         Off{"slow", 0.0f, image_float(motn_state::yaw_flag_least_speed), 1.0f},
                         Off{"three wheels with side force", 0.0f, 5.0f, 0.0f}}) {
        set_forces(sets[0]);
        put_floats(wheel_at(r_, 3) + wheel::side_force, {k.side_3});
        put_floats(r_ + car::body_velocity, {0.0f, k.forward, 0.0f});
        put_floats(r_ + car::angular_velocity, {0.0f, 0.0f, 0.5f});
        put_floats(r_ + car::steer_delta, {0.0f});
        put_floats(r_ + car::steer_input, {k.input});
        put_floats(r_ + car::steer_angle, {1.0f});
        ram.write_u16(r_ + car::yaw_flag, 7);
        resolve();
        EXPECT_EQ(ram.read_u16(r_ + car::yaw_flag), 0) << k.name;
    }
}

} // namespace
} // namespace car_motion_ground_contacts_test
