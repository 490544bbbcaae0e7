// The knocked-out player's step: its sound once per load of the module, the engine and
// horn silenced every frame, and the delay that takes the car out of play only in a game
// of several players, once.
#include <gtest/gtest.h>

#include "player_step_world.h"

namespace vehicle_test {
namespace player_knock_out_test {
namespace {

// Each call of step() stands for one frame of the knocked-out player, and the neighbours' recorded
// calls show what that frame did.
class KnockedOut : public PlayerStepWorld {
protected:
    void step() { routine(plyr::plyr_knockedOutStep_offset, {record_}); }
    // The count covers all calls since the spy was last cleared, so a test that wants a figure per
    // frame must clear the calls before each step.
    size_t taken_out() { return calls_to(four_cc("udyn"), plyr::udyn_slot::set_body_world).size(); }
};

TEST_F(KnockedOut, TheSoundPlaysOnceAtItsPlaceAndTheEngineAndHornAreSilencedEveryFrame) {
    // A delay below zero has already run out, which keeps the removal of the car out of this test.
    put_floats(record_ + plyr_record::out_delay, {-1.0f});
    // An index other than 0 shows that the right horn is picked: the handles are 8 bytes apart, so
    // player 2's lies at offset 16.
    ram.write_u32(record_ + plyr_record::index, 2);
    step();
    const uint32_t handle = cell(plyr_state::knock_out_sound);
    const SpyCall play = calls_to(four_cc("sndm"), plyr::sndm_slot::play_at_matrix).at(0);
    EXPECT_EQ(play.word(0), handle);
    EXPECT_EQ(play.word(1), 142u);
    EXPECT_EQ(play.word(2), 0x7FFFu);
    EXPECT_EQ(play.single_word(3), 0.5625f * volume_b);
    // These floats are passed as raw words, so they are compared by their bits.
    EXPECT_EQ((std::vector<uint32_t>{play.word(4), play.word(5)}), (std::vector<uint32_t>{bits(0.5f), bits(0.0f)}));
    EXPECT_EQ(floats_at(play.word(6), 16)[0], 1.0f) << "placed by the identity";
    EXPECT_EQ(calls_to(four_cc("sndm"), plyr::sndm_slot::stop_handle).at(0).word(0), handle) << "the old one stopped first";
    EXPECT_EQ(calls_to(four_cc("sndm"), plyr::sndm_slot::init_handle).at(0).word(0), handle);
    // Clearing this byte is what makes the next step skip the sound.
    EXPECT_EQ(ram.read_u8(cell(plyr_state::knock_out_pending)), 0u);

    spy_calls().clear();
    step();
    EXPECT_TRUE(calls_to(four_cc("sndm"), plyr::sndm_slot::play_at_matrix).empty());
    const SpyCall silence = calls_to(four_cc("caud"), plyr::caud_slot::silence_car).at(0);
    EXPECT_EQ(silence.registers()[0], car_audio_);
    EXPECT_EQ(silence.registers()[1], 2u);
    // With the sound no longer replayed, the horn's stop is the first one of the frame; in the
    // frame before, the first stop was for the sound's own handle.
    EXPECT_EQ(calls_to(four_cc("sndm"), plyr::sndm_slot::stop_handle).at(0).word(0),
              cell(plyr_state::horn_sound_handles + 2 * 8))
        << "the horn of the player's port";
    EXPECT_EQ(taken_out(), 0u) << "a delay already run out does nothing more";
    EXPECT_EQ(float_at(record_ + plyr_record::out_delay), -1.0f);
}

TEST_F(KnockedOut, TheDelayTakesTheCarOutOfPlayOnceWithSeveralPlayers) {
    struct Case {
        int32_t players;
        float delay;
        std::vector<size_t> out_by_frame;
    };
    // A delay of 0.25 lasts two frames and acts on the third, 0.125 acts on the second and 0 on
    // the first. One that starts below zero never acts, and the same rule stops a delay from
    // acting again once it has run out. A single player is never taken out.
    const Case cases[] = {{2, 0.25f, {0, 0, 1, 0}}, {2, 0.0f, {1, 0, 0, 0}}, {1, 0.0f, {0, 0, 0, 0}},
                          {3, 0.125f, {0, 1, 0, 0}}, {2, -0.0625f, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, delay " << c.delay);
        ram.write_u32(cell(plyr_state::player_count), static_cast<uint32_t>(c.players));
        put_floats(record_ + plyr_record::out_delay, {c.delay});
        std::vector<size_t> out;
        for (size_t frame = 0; frame < c.out_by_frame.size(); ++frame) {
            spy_calls().clear();
            step();
            out.push_back(taken_out());
            if (taken_out() != 0) {
                // Taking the car out has three parts that belong to the same frame: its body's
                // world is set, its display object loses flags, and value 27 of the car object is
                // set to 0.
                EXPECT_EQ(calls_to(four_cc("udyn"), plyr::udyn_slot::set_body_world).at(0).registers()[0], 0xB0D1u);
                EXPECT_EQ(calls_to(four_cc("DOBJ"), plyr::dobj_slot::clear_flags).at(0).registers()[0], display_object);
                const SpyCall tags = calls_to(four_cc("cara"), plyr::cara_slot::set).at(0);
                EXPECT_EQ(tags.registers(), (std::array<uint32_t, 4>{car_object_, 27, 0, 0}));
            }
        }
        EXPECT_EQ(out, c.out_by_frame);
    }
}

} // namespace
} // namespace player_knock_out_test
} // namespace vehicle_test
