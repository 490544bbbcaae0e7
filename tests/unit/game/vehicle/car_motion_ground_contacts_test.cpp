// The ground contact resolution on a car made by the create export, level at the origin of
// its axes, with the routines it hands on to (the ground constraint, the idle-contact keeper,
// the tyre forces and the force application) standing as probes that log their calls: the
// lost contact, the empty list, the single and paired impulses, the ground planes of four and
// three contacts, the release of a car that had three, the skipped first solve and the
// contacts kept or handed to the idle keeper.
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
    void resolve() { routine(motn::motn_resolveContacts_offset, {r_, 0x12345678}); }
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

} // namespace
} // namespace car_motion_ground_contacts_test
