// The stuck-car watch: the reset button and where it is refused, the flip timer started
// only by a roof contact and then kept running, the side test's three frames before a
// righting push, the stuck timer on steep ground that does not carry the car, the
// environment volumes that override the timers, and the battles' report of a recovery.
#include <gtest/gtest.h>

#include "player_step_world.h"

namespace vehicle_test {
namespace player_stuck_watch_test {
namespace {

namespace car_record = game::car::car::car_record;
namespace params = game::vehicle::car_motion::params;

// Third component of the body's axis at +0x20: 1 when upright, as SetUp leaves it, near 0 on the
// side and negative upside down.
constexpr uint32_t tilt = motion::transform + 0x28;

class StuckWatch : public PlayerStepWorld {
protected:
    void SetUp() override {
        PlayerStepWorld::SetUp();
        ram.write_u32(plyr_globals::button_layouts + 0x18, 0x0200); // the reset button
        // A level car on level ground with no contacts starts none of the timers, so each test
        // sets just the condition it is about.
        put_floats(car_ + motion::transform + 0x20, {0.0f, 0.0f, 1.0f}); // upright
        put_floats(car_ + motion::ground_normal, {0.0f, 0.0f, 1.0f});
        // A recognisable word in the car object; the volume test expects it as the first argument
        // of find_volume_kind.
        ram.write_u32(car_object_ + 0x0C, 0xCAFE);
        // Zero-filled, so the byte at +0x15 is 0 and the surface does not carry the car until a
        // test sets it.
        surface_ = alloc(0x20);
        ram.fill(surface_, 0x20, 0);
        // The address is read when the spy is called, not now, so a test may change surface_
        // between two frames, also to 0 for no surface.
        spy_behaviours()[{four_cc("cara"), plyr::cara_slot::get_surface}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, surface_);
        };
        spy_behaviours()[{four_cc("envm"), plyr::envm_slot::find_volume_kind}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, volume_);
        };
    }
    // Calls the routine by its offset in the module's image, since it is reached here without a
    // slot.
    void watch() { routine(plyr::plyr_stuckCarWatch_offset, {record_}); }
    uint16_t state() { return ram.read_u16(car_ + motion::state); }
    size_t wrecks() { return calls_to(four_cc("motn"), plyr::motn_slot::wreck_car).size(); }
    // Writes entry i only; the watch also goes by body_contact_count, which a test sets itself.
    void put_body_contact(uint32_t i, int16_t kind, int32_t party) {
        ram.write_u16(car_ + plyr::motion_entries::body_contact_kind(i), static_cast<uint16_t>(kind));
        ram.write_u32(car_ + plyr::motion_entries::body_contact_party(i), static_cast<uint32_t>(party));
    }

    uint32_t surface_ = 0;
    int32_t volume_ = 0;
};

TEST_F(StuckWatch, TheResetButtonPutsTheCarBackExceptInTheBattlesAfterTheRaceOrWhenWrecked) {
    struct Case {
        int32_t game_state;
        int16_t race_phase;
        uint16_t motion_state;
        uint32_t pressed;
        uint16_t after;
    };
    // The first row presses in an ordinary race and ends in motion state 6. Phase 3 and motion
    // state 7 leave the state as it was, while phase 1 with motion state 4 still resets. In game
    // state 6 neither the layout's button 0x0200 nor 0x0020 has an effect.
    const Case cases[] = {{5, 0, 0, 0x0200, 6}, {5, 0, 0, 0, 0},      {5, 3, 0, 0x0200, 0}, {5, 0, 7, 0x0200, 7},
                          {6, 0, 0, 0x0200, 0}, {6, 0, 0, 0x0020, 0}, {5, 1, 4, 0x0200, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.game_state << ", phase " << c.race_phase << ", motion "
                                        << c.motion_state << ", pressed " << c.pressed);
        // The checks below take the first recorded call, so calls of the previous case must be
        // gone.
        spy_calls().clear();
        ram.write_u32(plyr_globals::game_state, static_cast<uint32_t>(c.game_state));
        ram.write_u16(plyr_globals::race_phase, static_cast<uint16_t>(c.race_phase));
        set_motion_state(c.motion_state);
        pressed_ = c.pressed;
        watch();
        EXPECT_EQ(state(), c.after);
        // The button is asked for even where the reset is refused, and game state 6 asks for
        // another mask.
        EXPECT_EQ(calls_to(four_cc("CONT"), plyr::cont_slot::is_pressed).at(0).word(1),
                  c.game_state == 6 ? 0x0020u : 0x0200u);
        EXPECT_TRUE(calls_to(four_cc("batl")).empty()) << "the reset is not reported";
    }
}

TEST_F(StuckWatch, OnlyARoofContactStartsTheFlipTimerWhichThenRunsWhateverTheContactsUntilItWrecksTheCar) {
    // Far enough over to count as on the roof; the -0.5 at the end of this test no longer is.
    put_floats(car_ + tilt, {-0.75f});
    ram.write_u16(car_ + motion::body_contact_count, 2);
    put_body_contact(0, 9, 4); // the roof on scenery of class 4
    put_body_contact(1, 5, 1);
    watch();
    EXPECT_EQ(float_at(record_ + plyr_record::flip_time), 0.0f) << "no roof contact of another class";
    // Kind 10 with class 1 is a roof contact that counts, so from here only the touching wheel
    // holds the timer back.
    put_body_contact(1, 10, 1);
    ram.write_u16(car_ + motion::wheel_contact_count, 1);
    watch();
    EXPECT_EQ(float_at(record_ + plyr_record::flip_time), 0.0f) << "a wheel still touches";
    ram.write_u16(car_ + motion::wheel_contact_count, 0);
    watch();
    EXPECT_EQ(float_at(record_ + plyr_record::flip_time), 0.125f);
    // What started the timer is taken away: no body contact is left and two wheels touch. It must
    // go on counting regardless, as the car is still tilted to -0.75.
    ram.write_u16(car_ + motion::body_contact_count, 0);
    ram.write_u16(car_ + motion::wheel_contact_count, 2);
    // One frame is already counted, so seven more give 8 * 0.125 = 1.0. The limit has to be
    // exceeded, not reached, so the wreck comes with the ninth frame at 1.125.
    for (int frame = 0; frame < 7; ++frame) {
        watch();
    }
    EXPECT_EQ(float_at(record_ + plyr_record::flip_time), 1.0f) << "not yet over its limit";
    EXPECT_EQ(wrecks(), 0u);
    watch();
    EXPECT_EQ(float_at(record_ + plyr_record::flip_time), 0.0f);
    const SpyCall wreck = calls_to(four_cc("motn"), plyr::motn_slot::wreck_car).at(0);
    EXPECT_EQ((std::vector<uint32_t>{wreck.word(0), wreck.word(1), wreck.word(2)}),
              (std::vector<uint32_t>{car_, car_ + motion::position, 0}));
    // Turned upright, the timer is gone at once.
    put_floats(record_ + plyr_record::flip_time, {0.5f});
    // No contact changes here; the tilt alone clears the planted half second.
    put_floats(car_ + tilt, {-0.5f});
    watch();
    EXPECT_EQ(float_at(record_ + plyr_record::flip_time), 0.0f);
}

TEST_F(StuckWatch, ACarStillOnItsSideIsPushedFromItsThirdFrameUntilItTurnsFastEnough) {
    // Lying on its side: the body's up axis along the ground, its side axis along the normal.
    put_floats(car_ + motion::transform, {0.0f, 0.0f, 1.0f});
    // The last component is the tilt of 0.25, which stays the same from frame to frame and so
    // counts as lying still.
    put_floats(car_ + motion::transform + 0x20, {1.0f, 0.0f, 0.25f});
    put_floats(params_ + params::corner_front, {2.0f});
    ram.write_u16(car_ + motion::body_contact_count, 1);
    put_body_contact(0, 1, 0);
    // 0.125 * 1.5 / 2.5 = 0.075 a frame. The results are compared exactly, so this stays in float
    // and in this order of operations.
    const float push = 0.125f * (1.0f * 1.0f * 1.5f) / 2.5f;
    std::vector<float> roll;
    for (int frame = 0; frame < 5; ++frame) {
        watch();
        roll.push_back(float_at(car_ + motion::angular_velocity + 4));
    }
    // The first frame only notes the tilt. Frames two to four bring the count to 1, 2 and 3, and
    // the push begins at 3, so the fourth value is 0.075 and the fifth 0.15.
    EXPECT_EQ(roll, (std::vector<float>{0.0f, 0.0f, 0.0f, push, push + push}))
        << "steady from the second frame, pushed from the third steady one";
    // Two pushes have been made, each adding -2.0 * 0.075 = -0.15, which gives -0.3; the 2.0 is
    // the corner_front set above.
    EXPECT_EQ(float_at(car_ + motion::body_velocity + 8), 2.0f * (-1.0f * push) + 2.0f * (-1.0f * push));
    EXPECT_EQ(ram.read_u16(record_ + plyr_record::side_frames), 4u);
    // Still below 1.5 before the frame; its push makes it 1.525, which ends the righting and
    // zeroes the count.
    put_floats(car_ + motion::angular_velocity + 4, {1.45f});
    watch();
    EXPECT_EQ(ram.read_u16(record_ + plyr_record::side_frames), 0u) << "|roll| reached 1.5: counted afresh";
    EXPECT_EQ(float_at(record_ + plyr_record::last_tilt), 0.25f);
}

TEST_F(StuckWatch, TheStuckTimerCountsOnSteepGroundThatDoesNotCarryAndClearsWithFewerThanThreeSuchWheels) {
    ram.write_u16(car_ + motion::wheel_contact_count, 4);
    for (uint32_t i = 0; i < 4; ++i) {
        ram.write_u32(car_ + plyr::motion_entries::wheel_contact(i), i);
        // Wheels 0 to 2 stand on ground whose normal has an upward part of 0.25, which is steep;
        // wheel 3, at 0.9, is not. Three steep wheels are just enough for the timer.
        put_floats(car_ + plyr::motion_entries::wheel_contact(i) + 4, {0.0f, 0.9f, i == 3 ? 0.9f : 0.25f});
    }
    put_floats(car_ + motion::speed, {4.0f});
    watch();
    EXPECT_EQ(float_at(record_ + plyr_record::stuck_time), 0.125f) << "three steep wheels, slow";
    // At 12 the car is no longer slow, which stops the counting without clearing what has been
    // counted.
    put_floats(car_ + motion::speed, {12.0f});
    watch();
    EXPECT_EQ(float_at(record_ + plyr_record::stuck_time), 0.125f) << "fast and facing nothing: kept";
    // Fast into a wall that it faces: the first point contact of kind 4 or more decides.
    ram.write_u16(car_ + motion::point_contact_count, 2);
    ram.write_u32(car_ + plyr::motion_entries::point_contact_kind(0), 4);
    put_floats(car_ + plyr::motion_entries::point_contact_direction(0), {0.0f, 0.0f, -1.0f});
    watch();
    EXPECT_EQ(float_at(record_ + plyr_record::stuck_time), 0.25f);
    // With a carrying surface no wheel counts as stuck any more, so the timer is cleared although
    // speed, wall and normals are unchanged.
    ram.write_u8(surface_ + 0x15, 1);
    watch();
    EXPECT_EQ(float_at(record_ + plyr_record::stuck_time), 0.0f) << "the surface carries the car";
    surface_ = 0;
    // A value other than zero is planted first, or the clearing could not be seen.
    put_floats(record_ + plyr_record::stuck_time, {0.5f});
    watch();
    EXPECT_EQ(float_at(record_ + plyr_record::stuck_time), 0.0f) << "a surface the car module does not answer carries";
    surface_ = alloc(0x20);
    ram.fill(surface_, 0x20, 0);
    // One more frame makes 3.125, over the limit. The car is still fast and facing the wall, so
    // the timer does count in this frame.
    put_floats(record_ + plyr_record::stuck_time, {3.0f});
    watch();
    EXPECT_EQ(state(), 6u) << "over three seconds: put back";
    EXPECT_EQ(float_at(record_ + plyr_record::stuck_time), 0.0f);
}

TEST_F(StuckWatch, EnvironmentVolumesDecideBeforeTheTimersAndTheBattlesHearOfEveryRecoveryButTheReset) {
    struct Case {
        int32_t volume;
        int32_t game_state;
        float reset_time;
        uint16_t after;
        size_t wrecked;
        size_t reported;
    };
    // Volume 1 puts the car back and volume 2 wrecks it, whatever the blocked time. Volume 3
    // decides nothing itself: there the blocked time of 2.0 puts the car back, while 0.5 in the
    // last row is too short. Only rows in game state 6 with a recovery expect a report.
    const Case cases[] = {{1, 5, 2.0f, 6, 0, 0}, {2, 5, 2.0f, 0, 1, 0}, {1, 6, 0.0f, 6, 0, 1},
                          {2, 6, 0.0f, 0, 1, 1}, {3, 6, 2.0f, 6, 0, 1}, {0, 6, 0.5f, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", state " << c.game_state);
        spy_calls().clear();
        // An earlier case may have left state 6, which would hide whether this one sets it.
        set_motion_state(0);
        volume_ = c.volume;
        ram.write_u32(plyr_globals::game_state, static_cast<uint32_t>(c.game_state));
        put_floats(record_ + plyr_record::blocked_time, {c.reset_time});
        watch();
        EXPECT_EQ(calls_to(four_cc("envm"), plyr::envm_slot::find_volume_kind).at(0).word(0), 0xCAFEu);
        EXPECT_EQ(state(), c.after);
        EXPECT_EQ(wrecks(), c.wrecked);
        const auto reports = calls_to(four_cc("batl"), plyr::batl_slot::player_was_reset);
        ASSERT_EQ(reports.size(), c.reported);
        if (!reports.empty()) {
            EXPECT_EQ(reports[0].word(0), record_);
        }
        // Just the row with volume 3 used the timer, so it alone ends at 0; the first two rows
        // keep their 2.0 because the volume decided first.
        EXPECT_EQ(float_at(record_ + plyr_record::blocked_time), c.reset_time > 1.0f && c.volume > 2 ? 0.0f : c.reset_time);
    }
}

} // namespace
} // namespace player_stuck_watch_test
} // namespace vehicle_test
