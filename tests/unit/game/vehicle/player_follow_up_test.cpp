// A player's follow-up after the motion step: the body's velocities read back and turned
// into world axes, the height above the ground (with and without ground below), the
// ground normal kept only without contacts, speed, odometer and direction sign, the
// clearance handed to the car object, the car audio's engine sound, and the race
// progress: the running clock, the finish freeze with its position and, in game mode
// 2, its main-data write.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "player_world.h"

namespace vehicle_test {
namespace player_follow_up_test {
namespace {

// A test feeds the step through body_velocity_, body_spin_, ground_height_ and position_, runs it
// with follow(), and reads the outcome from guest memory and from the recorded calls.
class PlayerFollowUp : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        load();
        record_ = create(0);
        // A non-zero handle makes the step read the body back from the dynamics; with zero it
        // leaves out that and the ground query.
        ram.write_u32(plyr_globals::dynamics_world, 0xD0D0);
        ram.write_u32(car_object_ + game::car::car::car_record::loaded_type, 2);
        // A body-to-world rotation of a quarter turn about z.
        put_floats(car_ + motion::transform, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 10.5f, 1});
        put_floats(params_ + 0x10, {0.75f});
        put_floats(plyr_globals::frame_time, {0.25f});
        // Whatever loading and creating the player recorded is dropped here, so the counts in the
        // tests cover the follow-up alone.
        spy_calls().clear();
        player_main_segment().profile_events.clear();
    }
    void follow() { plyr_call(plyr::slot::update_after_motion, {record_}); }
    // Expects exactly one property call since the last clear, so a test that runs follow() twice
    // must clear the calls in between before using this. The empty SpyCall keeps a failed count
    // from indexing an empty list.
    SpyCall car_properties() {
        const auto calls = calls_to(four_cc("cara"), plyr::cara_slot::set);
        EXPECT_EQ(calls.size(), 1u);
        return calls.empty() ? SpyCall{} : calls[0];
    }
    /// The clearance the car object was given (key 29's double).
    double clearance() {
        const SpyCall p = car_properties();
        return std::bit_cast<double>((uint64_t{p.word(12)} << 32) | p.word(13));
    }
    // Progress needs both the aimd handle and the player's own tracker; a test that sets the
    // handle alone gets no aimd call.
    void use_tracker() {
        ram.write_u32(plyr_words::ai_drivers, acquire(four_cc("aimd")));
        ram.write_u32(record_ + plyr_record::tracker, tracker_);
    }

    uint32_t record_ = 0;
};

TEST_F(PlayerFollowUp, TheBodysVelocitiesComeBackAndTheCarIsMeasuredOverTheGround) {
    // The length of this vector is the square root of 9 + 16 + 144, which is the speed of 13
    // expected below.
    body_velocity_ = {3.0f, 4.0f, 12.0f};
    body_spin_ = {0.5f, -0.25f, 2.0f};
    ground_height_ = 9.0f;
    put_floats(car_ + motion::position, {5.0f, 6.0f, 10.5f});
    put_floats(car_ + motion::odometer, {100.0f});
    follow();
    EXPECT_EQ(floats_at(car_ + motion::body_velocity, 3), (std::vector<float>{3.0f, 4.0f, 12.0f}));
    EXPECT_EQ(floats_at(car_ + motion::angular_velocity, 3), (std::vector<float>{0.5f, -0.25f, 2.0f}));
    // The quarter turn sends body x to world y and body y to world -x, so (3, 4, 12) becomes (-4,
    // 3, 12).
    EXPECT_EQ(floats_at(car_ + motion::world_velocity, 3), (std::vector<float>{-4.0f, 3.0f, 12.0f}));
    const SpyCall ground = calls_to(four_cc("isct"), plyr::isct_slot::terrain_height).at(0);
    EXPECT_EQ(ground.word(3), 0u);
    EXPECT_EQ(ground.word(4), car_ + motion::position);
    EXPECT_EQ(ground.word(5), 5u) << "the record's terrain set";
    EXPECT_EQ(float_at(car_ + motion::ground_height), 1.5f);
    EXPECT_EQ(floats_at(car_ + motion::ground_normal, 3), (std::vector<float>{0.0f, 0.6f, 0.8f}))
        << "no contacts: the ground's normal";
    EXPECT_EQ(float_at(car_ + motion::speed), 13.0f);
    // The odometer adds frame time x speed x 3.5, here 11.375, with the speed worked out in this
    // same step.
    EXPECT_EQ(float_at(car_ + motion::odometer), 100.0f + 0.25f * 13.0f * 3.5f);
    EXPECT_EQ(float_at(car_ + motion::direction_sign), 1.0f);
    // The height of 1.5 less the 0.75 from the parameters, plus 0.0625, gives 0.8125.
    EXPECT_EQ(clearance(), 1.5 - 0.75 + 0.0625);
    // The read-back is timed in its own section, the car object's update and the audio in theirs.
    const std::vector<std::pair<char, int32_t>> timed = {{'+', 23}, {'-', 23}, {'+', 21}, {'-', 21}, {'+', 22}, {'-', 22}};
    EXPECT_EQ(player_main_segment().profile_events, timed);
}

TEST_F(PlayerFollowUp, OverNoGroundTheHeightIsZeroInStatesOneAndThreeAndTheAbsoluteZOtherwise) {
    ground_found_ = false;
    put_floats(car_ + motion::position, {0.0f, 0.0f, 31.0f});
    struct Case {
        uint16_t state;
        float height;
    };
    for (const Case c : {Case{1, 0.0f}, Case{3, 0.0f}, Case{0, 31.0f}, Case{2, 31.0f}}) {
        SCOPED_TRACE(c.state);
        spy_calls().clear();
        ram.write_u16(car_ + motion::state, c.state);
        follow();
        EXPECT_EQ(float_at(car_ + motion::ground_height), c.height);
        // With no ground found the normal is set straight up in all four states.
        EXPECT_EQ(floats_at(car_ + motion::ground_normal, 3), (std::vector<float>{0.0f, 0.0f, 1.0f}));
    }
}

TEST_F(PlayerFollowUp, WithContactsTheGroundNormalIsLeftAndABuriedCarHasNoClearance) {
    put_floats(car_ + motion::ground_normal, {0.25f, 0.5f, 0.75f});
    ram.write_u16(car_ + motion::wheel_contact_count, 2);
    // A height of 0 gives 0 - 0.75 + 0.0625 = -0.6875, which must be raised to zero before it
    // reaches the car object.
    ground_height_ = 10.5f; // the car's own height: 0.0 above the ground, below its ride height
    put_floats(car_ + motion::position, {5.0f, 6.0f, 10.5f});
    follow();
    EXPECT_EQ(floats_at(car_ + motion::ground_normal, 3), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    // Two wheels in contact are enough to leave the normal alone, and the absence of a copy shows
    // that it was not rewritten.
    EXPECT_TRUE(calls_to(four_cc("FVEC"), plyr::fvec_slot::copy).empty());
    EXPECT_EQ(clearance(), 0.0);
}

TEST_F(PlayerFollowUp, TheDirectionSignFollowsTheForwardVelocityAndMinusZeroGivesZero) {
    struct Case {
        float forward, sign;
    };
    const Case cases[] = {{2.5f, 1.0f}, {-0.001f, -1.0f}, {0.0f, 0.0f}, {-0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward);
        body_velocity_ = {0.0f, c.forward, 0.0f};
        follow();
        // Compared bit by bit, because -0.0f == 0.0f holds for floats and a result of minus zero
        // would pass unnoticed.
        EXPECT_EQ(bits(float_at(car_ + motion::direction_sign)), bits(c.sign));
    }
}

TEST_F(PlayerFollowUp, WithoutADynamicsWorldNothingIsReadBackAndTheClearanceIsZero) {
    ram.write_u32(plyr_globals::dynamics_world, 0);
    // With nothing read back the speed is not worked out anew, so this earlier value is what the
    // car object must be given.
    put_floats(car_ + motion::speed, {8.5f});
    follow();
    EXPECT_TRUE(calls_to(four_cc("udyn")).empty());
    EXPECT_TRUE(calls_to(four_cc("isct")).empty());
    EXPECT_EQ(clearance(), 0.0);
    const SpyCall p = car_properties();
    EXPECT_EQ(std::bit_cast<double>((uint64_t{p.word(2)} << 32) | p.word(3)), 8.5) << "the speed as kept";
    EXPECT_EQ(calls_to(four_cc("cara"), plyr::cara_slot::animate).at(0).word(0), car_object_);
}

TEST_F(PlayerFollowUp, TheCarAudioTakesAChangedEngineSoundAndIsDrivenEveryFrame) {
    follow();
    // The sound records are 20 bytes each, and index 2 is the loaded type the fixture gave the car
    // object.
    const uint32_t record_2 = cell(plyr_state::engine_sounds) + 2 * 20;
    EXPECT_EQ(ram.read_u32(car_audio_ + 0x0C), record_2);
    EXPECT_EQ(calls_to(four_cc("caud"), plyr::caud_slot::apply_engine_sound).size(), 1u);
    spy_calls().clear();
    // The car audio already holds this record's address, so the sound must not be applied again,
    // while the update still comes each frame.
    follow();
    EXPECT_TRUE(calls_to(four_cc("caud"), plyr::caud_slot::apply_engine_sound).empty()) << "unchanged";
    const std::vector<SpyCall> audio = calls_to(four_cc("caud"));
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].slot, plyr::caud_slot::update);
    const std::vector<SpyCall> around = calls_to(four_cc("esnd"));
    ASSERT_EQ(around.size(), 2u);
    EXPECT_EQ(around[0].slot, plyr::esnd_slot::attach);
    EXPECT_EQ(around[0].word(1), 0u) << "the player index";
    EXPECT_EQ(around[1].slot, plyr::esnd_slot::update);
}

TEST_F(PlayerFollowUp, BeforeTheFinishTheRaceTimeFollowsTheClock) {
    use_tracker();
    put_floats(plyr_globals::finish_distance, {500.0f});
    put_floats(car_ + motion::track_distance, {499.5f});
    put_floats(plyr_globals::race_clock, {61.375f});
    put_floats(car_ + motion::speed, {22.0f});
    // The step works the speed out again from the body's velocity, so this has to give 22 too; the
    // value written to the car alone would be replaced.
    body_velocity_ = {0.0f, 22.0f, 0.0f};
    follow();
    const SpyCall progress = calls_to(four_cc("aimd"), plyr::aimd_slot::update_racer).at(0);
    // The fourth register is compared with itself, which leaves it unchecked. The speed travels as
    // raw float bits in an integer register.
    EXPECT_EQ(progress.registers(), (std::array<uint32_t, 4>{tracker_, bits(22.0f), car_ + motion::track_progress,
                                                             progress.word(3)}));
    EXPECT_EQ(f64_at(record_ + plyr_record::race_time), 61.375);
    EXPECT_EQ(ram.read_u32(record_ + plyr_record::finish_position), 0u);
    EXPECT_EQ(ram.read_u32(camera_ + 0x140), 0u);
}

TEST_F(PlayerFollowUp, ReachingTheFinishDistanceFreezesTimeAndPositionAndWritesTheCounterInGameModeTwo) {
    struct Case {
        int32_t game_mode;
        bool written;
    };
    for (const Case c : {Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.game_mode);
        use_tracker();
        // The first case ends with the player finished, and a finished player follows no progress.
        // Clearing the position and the camera's word starts the second case as an unfinished
        // race.
        ram.write_u32(record_ + plyr_record::finish_position, 0);
        ram.write_u32(camera_ + 0x140, 0);
        // A marker value: game mode 2 must replace it with the score of 17, and game mode 1 must
        // leave it as it is.
        ram.write_u32(plyr_globals::finisher_score, 0xEEEE);
        ram.write_u32(plyr_globals::game_mode, static_cast<uint32_t>(c.game_mode));
        ram.write_u32(record_ + plyr_record::score, 17);
        put_floats(plyr_globals::finish_distance, {500.0f});
        put_floats(car_ + motion::track_distance, {500.0f}); // equal counts as finished
        // The frozen time comes from the tracker and not from the race clock, so the two are given
        // different values, 183.625 and 190.
        put_floats(tracker_ + 0x18, {183.625f});
        put_floats(plyr_globals::race_clock, {190.0f});
        position_ = 3;
        follow();
        EXPECT_EQ(f64_at(record_ + plyr_record::race_time), 183.625);
        EXPECT_EQ(ram.read_u32(record_ + plyr_record::finish_position), 3u);
        EXPECT_EQ(ram.read_u32(camera_ + 0x140), 1u);
        EXPECT_EQ(ram.read_u32(plyr_globals::finisher_score), c.written ? 17u : 0xEEEEu);

        // Frozen: later frames follow no progress.
        spy_calls().clear();
        put_floats(plyr_globals::race_clock, {200.0f});
        follow();
        EXPECT_TRUE(calls_to(four_cc("aimd")).empty());
        EXPECT_EQ(f64_at(record_ + plyr_record::race_time), 183.625);
    }
}

TEST_F(PlayerFollowUp, WithoutATrackerTheRaceTimeIsNeverUpdated) {
    // The module is present, so the missing tracker is what must keep the step from calling it and
    // from replacing the 4.5 with the clock's 61.
    ram.write_u32(plyr_words::ai_drivers, acquire(four_cc("aimd")));
    game::kit::guest_put_f64(rdram(), record_ + plyr_record::race_time, 4.5);
    put_floats(plyr_globals::race_clock, {61.0f});
    follow();
    EXPECT_TRUE(calls_to(four_cc("aimd")).empty());
    EXPECT_EQ(f64_at(record_ + plyr_record::race_time), 4.5);
}

} // namespace
} // namespace player_follow_up_test
} // namespace vehicle_test
