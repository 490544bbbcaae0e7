// Body levelling to the wheel contacts: the height, pitch and roll the contact list gives
// for one to four wheels (pairs on an axle, diagonal pairs, three wheels with one lifted, a
// denominator below the image's threshold, a pitch exactly at it), the limiter with target
// heights in mode 0, and lists the fit has no case for.
#include <gtest/gtest.h>

#include <cmath>

#include "car_motion_world.h"

namespace car_motion_levelling_test {
namespace {

using namespace vehicle_test;
namespace wheel_entry = game::vehicle::car_motion::wheel_entry;
namespace car_object = game::vehicle::car_motion::car_object;

// The image's block: half tracks 0.78125 and 0.84375, axles 1.3125 and 1.4375 (L = 2.75);
// rideHeight 0.1875.
constexpr float front_track = 0.78125f;
constexpr float rear_axle = 1.4375f;
constexpr float wheelbase = 2.75f;
constexpr float ride = 0.1875f;

struct Contact {
    uint32_t wheel;
    float c; // A - B wanted: A = ride - extension (extension -0.3125, so A = 0.5), B = the wheel's height
};

class Levelling : public CarMotionWorld {
protected:
    void SetUp() override {
        CarMotionWorld::SetUp();
        owner_ = new_owner();
        r_ = create_car(owner_, 0, 0, 0, 3.0f);
        ASSERT_EQ(float_at(r_ + car::ride_height), ride);
        ASSERT_EQ(params_of(r_).f32(params::rear_axle), rear_axle);
    }
    /// The contact list in mode 1's terms; wheels not listed are lifted.
    void contacts(std::initializer_list<Contact> list) {
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_u16(wheel_at(r_, k) + wheel::off_ground, 1);
        }
        uint32_t n = 0;
        for (const Contact& c : list) {
            const uint32_t w = wheel_at(r_, c.wheel);
            put_floats(w + wheel::extension, {-0.3125f});
            put_floats(w + wheel::height, {0.5f - c.c});
            ram.write_u16(w + wheel::off_ground, 0);
            ram.write_u32(r_ + car::wheel_contacts + wheel_entry::size * n, c.wheel);
            ++n;
        }
        ram.write_u16(r_ + car::wheel_contact_count, static_cast<uint16_t>(n));
    }
    void level(uint32_t mode, uint32_t matrix, uint32_t targets = 0) {
        routine(motn::motn_levelBody_offset, {r_, mode, matrix, targets});
    }
    std::vector<float> row(uint32_t m, uint32_t i) { return floats_at(m + 16 * i, 3); }
    void expect_row(uint32_t m, uint32_t i, std::vector<float> v) {
        const std::vector<float> got = row(m, i);
        for (uint32_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(got[j], v[j], 2e-6) << "row " << i << " [" << j << "]";
        }
    }
    void scramble_inverse() {
        for (uint32_t i = 0; i < 16; ++i) {
            put_floats(r_ + car::inverse_transform + 4 * i, {9.0f});
        }
    }
    bool inverse_written() { return float_at(r_ + car::inverse_transform) != 9.0f; }

    uint32_t owner_ = 0;
    uint32_t r_ = 0;
};

TEST_F(Levelling, OneContactMovesOnlyTheHeightAndStillWritesTheInverse) {
    contacts({{2, 0.25f}});
    scramble_inverse();
    const uint32_t m = r_ + car::transform;
    level(1, m);
    expect_row(m, 0, {1, 0, 0});
    expect_row(m, 1, {0, 1, 0});
    expect_row(m, 2, {0, 0, 1});
    expect_row(m, 3, {0, 0, 3.25f});
    EXPECT_TRUE(inverse_written());
    EXPECT_EQ(floats_at(r_ + car::inverse_transform, 16), floats_at(m, 16)); // a transposed identity
}

TEST_F(Levelling, TwoWheelsOnAnAxleGiveHeightAndRollAndTwoOnDifferentAxlesHeightAndPitch) {
    const uint32_t m = r_ + car::transform;
    // Front pair: B1 - B0 = 0.1, so the roll tangent is -SB = -0.05 / 0.78125 = -0.064.
    contacts({{0, 0.25f}, {1, 0.15f}});
    level(1, m);
    const float roll = -0.1f * 0.5f / front_track;
    const float c = 1.0f / std::sqrt(roll * roll + 1.0f);
    expect_row(m, 3, {0, 0, 3.2f});
    expect_row(m, 0, {c, 0, -roll * c});
    expect_row(m, 1, {0, 1, 0});
    expect_row(m, 2, {roll * c, 0, c});

    // A diagonal pair: pitch (C0 - C3) / L and the height from the rear wheel towards the front.
    put_floats(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 1});
    contacts({{3, 0.1f}, {0, 0.3f}});
    level(1, m);
    const float pitch = (0.3f - 0.1f) / wheelbase;
    const float cp = 1.0f / std::sqrt(pitch * pitch + 1.0f);
    expect_row(m, 3, {0, 0, 3.0f + (pitch * rear_axle + 0.1f)});
    expect_row(m, 0, {1, 0, 0});
    expect_row(m, 1, {0, cp, pitch * cp});
    expect_row(m, 2, {0, -pitch * cp, cp});
}

TEST_F(Levelling, ThreeWheelsTakeTheLiftedWheelsValueFromTheOtherSide) {
    const uint32_t m = r_ + car::transform;
    struct Case {
        const char* name;
        std::initializer_list<Contact> list;
        float front;
        float rear;
    };
    // Front pair at 0.2 and 0.4 (D_F 0.3); wheel 2 lifted: D_R = D_F - C1 + C3; wheel 3
    // lifted: D_R = C2 + D_F - C0. The rear pair down and wheel 0 lifted: D_F = D_R - C3 + C1.
    const Case cases[] = {{"wheel 2 lifted", {{0, 0.2f}, {1, 0.4f}, {3, 0.1f}}, 0.3f, 0.3f - 0.4f + 0.1f},
                          {"wheel 3 lifted", {{0, 0.2f}, {1, 0.4f}, {2, 0.1f}}, 0.3f, 0.1f + (0.3f - 0.2f)},
                          {"wheel 0 lifted", {{2, 0.2f}, {3, 0.2f}, {1, 0.5f}}, 0.2f - 0.2f + 0.5f, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_floats(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 1});
        contacts(c.list);
        level(1, m);
        const float pitch = (c.front - c.rear) / wheelbase;
        EXPECT_NEAR(float_at(m + 0x38), 3.0f + (rear_axle * pitch + c.rear), 2e-6);
        const float cp = 1.0f / std::sqrt(pitch * pitch + 1.0f);
        EXPECT_NEAR(float_at(m + 0x18), pitch * cp, 2e-6); // row 1's z: the pitch turn
    }
}

TEST_F(Levelling, FourWheelsBlendTheAxleRollsAndANearlyPerpendicularFrontStopsTheRollFit) {
    const uint32_t m = r_ + car::transform;
    // Front B1 - B0 = -0.1 (roll 0.064), rear B3 - B2 = -0.2 (0.2 / 2 / 0.84375), pitch 0 as both pairs mean 0.2.
    contacts({{0, 0.15f}, {1, 0.25f}, {2, 0.1f}, {3, 0.3f}});
    scramble_inverse();
    level(1, m);
    const float front_roll = 0.05f / front_track;
    const float rear_roll = 0.1f / 0.84375f;
    const float roll = (rear_axle * (front_roll - rear_roll)) / wheelbase + rear_roll;
    const float c = 1.0f / std::sqrt(roll * roll + 1.0f);
    expect_row(m, 3, {0, 0, 3.2f});
    expect_row(m, 0, {c, 0, -roll * c});
    EXPECT_TRUE(inverse_written());

    // A front pair whose slopes are 1 and -1 (A1 - A0 = 2 x half track, B the other way): the
    // denominator 0 is below the image's 0.125, so there is no roll and no inverse, while the
    // height and pitch still apply.
    put_floats(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 1});
    contacts({{0, 0.2f}, {1, 0.2f}, {2, 0.1f}, {3, 0.1f}});
    put_floats(wheel_at(r_, 0) + wheel::extension, {-0.3125f + front_track});
    put_floats(wheel_at(r_, 1) + wheel::extension, {-0.3125f - front_track});
    put_floats(wheel_at(r_, 0) + wheel::height, {0.3f + front_track});
    put_floats(wheel_at(r_, 1) + wheel::height, {0.3f - front_track});
    scramble_inverse();
    level(1, m);
    EXPECT_FALSE(inverse_written());
    expect_row(m, 0, {1, 0, 0});
    const float pitch = (0.2f - 0.1f) / wheelbase;
    EXPECT_NEAR(float_at(m + 0x38), 3.0f + (rear_axle * pitch + 0.1f), 2e-6);
}

TEST_F(Levelling, APitchExactlyAtTheThresholdTurnsNothing) {
    const uint32_t m = r_ + car::transform;
    const float threshold = image_float(motn_state::pitch_threshold); // 1/256
    contacts({{3, 0.0f}, {0, threshold * wheelbase}});
    level(1, m);
    expect_row(m, 1, {0, 1, 0});
    expect_row(m, 2, {0, 0, 1});
}

TEST_F(Levelling, WithTargetsTheRollIsLimitedTwiceAndTheHeightByItsRate) {
    // Mode 0: A = ride - the second height (0 here), B = ride - target: C is the target.
    const uint32_t m = identity_matrix(0, 0, 3);
    for (uint32_t k = 0; k < 4; ++k) {
        put_floats(wheel_at(r_, k) + wheel::second_height, {0.0f});
        ram.write_u16(wheel_at(r_, k) + wheel::off_ground, 0);
        ram.write_u32(r_ + car::wheel_contacts + wheel_entry::size * k, k);
    }
    ram.write_u16(r_ + car::wheel_contact_count, 4);
    // Targets with a roll tangent of 1 on both axles and a pitch of 0.9375 / 2.75.
    const uint32_t targets = new_floats({1.0f, 1.0f + 2 * front_track, 0.0f, 2 * 0.84375f});
    put_floats(car_object_ + car_object::pitch_rate, {6.0f, 1.5f, 0.0f}); // +0x424, +0x428, +0x42C
    scramble_inverse();
    level(0, m, targets);
    // The limiter scales a correction by rate x frame time: roll 1 -> 0.2 -> 0.01; the height goes to 0.
    const float pitch = (1.78125f - 0.84375f) / wheelbase;
    const float cp = 1.0f / std::sqrt(pitch * pitch + 1.0f);
    const float roll = 0.01f;
    const float cr = 1.0f / std::sqrt(roll * roll + 1.0f);
    expect_row(m, 3, {0, 0, 3});
    EXPECT_NEAR(float_at(m), cr, 2e-6);
    EXPECT_NEAR(float_at(m + 8), -roll * cr * cp, 2e-6);
    EXPECT_NEAR(float_at(m + 0x18), pitch * cp, 2e-6);
    EXPECT_FALSE(inverse_written()); // mode 0
}

TEST_F(Levelling, ListsWithoutACaseLeaveTheMatrixWhereItIs) {
    const uint32_t m = r_ + car::transform;
    struct Case {
        const char* name;
        uint16_t count;
        uint32_t first_wheel;
    };
    for (const Case& c : {Case{"no contact", 0, 0}, Case{"five contacts", 5, 1}, Case{"a wheel index of 7", 1, 7}}) {
        SCOPED_TRACE(c.name);
        put_floats(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 1});
        contacts({});
        for (uint32_t k = 0; k < 5; ++k) {
            ram.write_u32(r_ + car::wheel_contacts + wheel_entry::size * k, k == 0 ? c.first_wheel : k % 4);
        }
        ram.write_u16(r_ + car::wheel_contact_count, c.count);
        level(1, m);
        EXPECT_EQ(floats_at(m, 16), std::vector<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 1}));
    }
}

} // namespace
} // namespace car_motion_levelling_test
