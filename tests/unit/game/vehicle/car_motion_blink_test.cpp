// The blink step and the car contact filter: a pending launch speed, the blink told to the car
// object with its 0.16 s period (and ended at once in water or a wreck), and contacts with
// player and computer cars dropped while either party blinks.
#include <gtest/gtest.h>

#include "car_motion_world.h"

namespace car_motion_blink_test {
namespace {

using namespace vehicle_test;
namespace cara_slot = game::car::car::slot;
namespace aimd_slot = game::ai::drivers::slot;
namespace plyr_slot = game::vehicle::player::slot;

// Runs the blink step and the car contact filter on a car in guest memory, then judges them by the
// car's fields and by the calls recorded for other modules. A test sets the blink state and time
// with blink(), runs a step, and compares the fields with the list that shown() collects. The
// recorded calls are shared by these helpers and pile up until cleared, so a test that loops over
// cases clears them at the start of each case.
class Blinking : public CarMotionWorld {
protected:
    void SetUp() override {
        CarMotionWorld::SetUp();
        owner_ = new_owner();
        r_ = create_car(owner_);
        // Drops the calls recorded while the owner and the car were made, so the lists a test
        // compares start out empty.
        spy_calls().clear();
    }
    void blink_step() { routine(motn::motn_blinkStep_offset, {r_}); }
    // As the tests use it, state 2 is a requested blink, 1 a running one and 0 none. The time is
    // in seconds and a step takes 1/30 s off it.
    void blink(uint8_t state, float time) {
        ram.write_u8(r_ + car::blink_state, state);
        put_floats(r_ + car::blink_time, {time});
    }
    /// The values of each key-27 call of cara export 5 so far.
    std::vector<uint32_t> shown() {
        std::vector<uint32_t> values;
        for (const SpyCall& c : calls_to(cara_tag, cara_slot::set)) {
            EXPECT_EQ(c.word(0), car_object_);
            EXPECT_EQ(c.word(1), 27u);
            EXPECT_EQ(c.word(3), 0u);
            values.push_back(c.word(2));
        }
        return values;
    }
    uint32_t owner_ = 0, r_ = 0;
};

TEST_F(Blinking, ALaunchSpeedIsAppliedOnceAtTheStepsStart) {
    put_floats(r_ + car::angular_velocity, {1, 2, 3});
    put_floats(r_ + car::body_velocity, {4, 5, 6});
    // A launch speed of 0 means none is pending, so the first step must leave the velocities
    // alone.
    put_floats(r_ + car::launch_speed, {0.0f});
    blink_step();
    EXPECT_EQ(floats_at(r_ + car::body_velocity, 3), std::vector<float>({4, 5, 6}));
    put_floats(r_ + car::launch_speed, {22.5f});
    blink_step();
    // The launch replaces the whole body velocity instead of adding to it: {4, 5, 6} becomes {0,
    // 22.5, 0}, and the spin is cleared with it.
    EXPECT_EQ(floats_at(r_ + car::body_velocity, 3), std::vector<float>({0, 22.5f, 0}));
    EXPECT_EQ(floats_at(r_ + car::angular_velocity, 3), std::vector<float>({0, 0, 0}));
    // The step overwrites the speed it used with -10, so 22.5 does not stay pending for the next
    // step.
    EXPECT_EQ(float_at(r_ + car::launch_speed), -10.0f);
    EXPECT_TRUE(shown().empty()); // no blink
}

TEST_F(Blinking, ARequestedBlinkWithNoTimeBlinksOneFrameThenEnds) {
    // The AI module has to be present here, because the end of the blink is also checked by the
    // call it receives.
    ram.write_u32(motn::neighbours::ai_drivers, acquire(aimd_tag));
    blink(2, 0.0f);
    blink_step();
    EXPECT_EQ(ram.read_u8(r_ + car::blink_state), 1);
    // A time of exactly 0 is not yet over. The first step turns state 2 into 1, hides the car and
    // leaves -1/30; the second finds a negative time, shows the car again and clears both fields.
    EXPECT_FLOAT_EQ(float_at(r_ + car::blink_time), -1.0f / 30.0f);
    EXPECT_EQ(shown(), std::vector<uint32_t>({0}));
    blink_step();
    EXPECT_EQ(ram.read_u8(r_ + car::blink_state), 0);
    EXPECT_EQ(float_at(r_ + car::blink_time), 0.0f);
    EXPECT_EQ(shown(), std::vector<uint32_t>({0, 1}));
    const auto ended = calls_to(aimd_tag, aimd_slot::suspend_body_callbacks);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].word(0), 0u);
}

TEST_F(Blinking, ThePeriodShowsTheCarAboveEightyOfEach160Milliseconds) {
    struct Case {
        float time;
        uint32_t shown;
    };
    // The phase is the time modulo 0.16 s, taken before the frame is subtracted. 0.100 s shows the
    // car, although 0.100 - 1/30 = 0.067 would hide it. 0.240 s leaves 0.080, which is not above
    // the limit and hides it; 0.245 s leaves 0.085 and shows it.
    for (const Case& c : {Case{0.100f, 1}, Case{0.050f, 0}, Case{0.240f, 0}, Case{0.245f, 1}}) {
        SCOPED_TRACE(c.time);
        spy_calls().clear();
        blink(1, c.time);
        blink_step();
        EXPECT_EQ(shown(), std::vector<uint32_t>({c.shown}));
        EXPECT_FLOAT_EQ(float_at(r_ + car::blink_time), c.time - 1.0f / 30.0f);
    }
}

TEST_F(Blinking, InWaterOrAWreckTheBlinkEndsAtOnceWithoutTellingTheCar) {
    for (const uint16_t state : {5, 7}) {
        for (const bool with_ai : {false, true}) {
            SCOPED_TRACE(state);
            spy_calls().clear();
            ram.write_u32(motn::neighbours::ai_drivers, with_ai ? acquire(aimd_tag) : 0);
            ram.write_u16(r_ + car::state, state);
            // A full second is left on the blink, so it can end in this step only because of the
            // car's state.
            blink(1, 1.0f);
            blink_step();
            EXPECT_EQ(ram.read_u8(r_ + car::blink_state), 0);
            EXPECT_EQ(float_at(r_ + car::blink_time), 0.0f);
            EXPECT_TRUE(shown().empty());
            // The AI module is told of the end when its word is set; with a zero word the step
            // must get by without the call.
            EXPECT_EQ(calls_to(aimd_tag, aimd_slot::suspend_body_callbacks).size(), with_ai ? 1u : 0u);
        }
    }
}

TEST_F(Blinking, TheContactFilterDropsCarContactsWhileEitherCarBlinks) {
    const uint32_t other_owner = new_owner();
    const uint32_t other = create_car(other_owner);
    answer(plyr_tag, plyr_slot::player_of_channel, other_owner);
    struct Case {
        const char* name;
        uint8_t own_blink;
        int32_t player;
        int32_t driver; // -2: no AI module
        uint8_t players_blink;
        bool dropped;
    };
    // A blinking car drops the contact if the other object is found as a player's car or an AI
    // driver's. A steady car drops it only for a player's car that is itself blinking, so the last
    // row keeps its contact although the other car's blink state is 1.
    const Case cases[] = {
        {"blinking, the other is no car", 1, -1, -1, 0, false},
        {"blinking, the other a player car", 2, 0, -1, 0, true},
        {"blinking, the other an AI car", 1, -1, 3, 0, true},
        {"blinking, no AI module", 1, -1, -2, 0, false},
        {"steady, a player car that blinks", 0, 1, -1, 1, true},
        {"steady, a player car that does not", 0, 1, -1, 0, false},
        {"steady, an AI car", 0, -1, 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spy_calls().clear();
        ram.write_u8(r_ + car::blink_state, c.own_blink);
        ram.write_u8(other + car::blink_state, c.players_blink);
        answer(plyr_tag, plyr_slot::find_by_display_object, static_cast<uint32_t>(c.player));
        // A driver of -2 leaves the module word at zero, which is different from a module that
        // answers -1 for no driver found.
        ram.write_u32(motn::neighbours::ai_drivers, c.driver == -2 ? 0 : acquire(aimd_tag));
        answer(aimd_tag, aimd_slot::find_driver_by_object, static_cast<uint32_t>(c.driver));
        const uint32_t contact = zeroed(16);
        // 0x55 is just a nonzero mark: a dropped contact has its response set to 0, a kept one
        // must come back unchanged.
        ram.write_u16(contact + game::vehicle::car_motion::contact::response, 0x55);
        routine(motn::motn_carContactFilter_offset, {r_, contact, 0x1234});
        EXPECT_EQ(ram.read_u16(contact + game::vehicle::car_motion::contact::response), c.dropped ? 0 : 0x55);
        EXPECT_EQ(calls_to(plyr_tag, plyr_slot::find_by_display_object).at(0).word(0), 0x1234u);
        // The other player's record matters when this car is steady, since that is when the other
        // car's blink state decides.
        if (c.own_blink == 0 && c.player >= 0) {
            EXPECT_EQ(calls_to(plyr_tag, plyr_slot::player_of_channel).at(0).word(0), static_cast<uint32_t>(c.player));
        }
    }
}

} // namespace
} // namespace car_motion_blink_test
