// A whole race on the race module from the synthetic image, frame by frame as the game
// module runs the state: the intro runs out, the views settle, the countdown counts its
// four seconds with its cues, two players race three laps (the player module's stand-in
// moves each car on at its own pace and, at the end of its third lap, gives it its place
// and finish message as the player module does), and when both messages have run out the
// race ends and asks the results module for its first state.
#include <gtest/gtest.h>

#include "game/car/camera.h"
#include "game/car/replay.h"
#include "game/engine/audio/sound_manager.h"
#include "game/race/results.h"
#include "race_module_world.h"

namespace race_test {
namespace race_timeline_test {
namespace {

namespace sndm_slot = game::engine::sound_manager::slot;
namespace resu_slot = game::race::results::slot;
namespace rply_slot = game::car::replay::slot;

constexpr float frame_seconds = 1.0f / 30.0f;
constexpr float lap_length = 100.0f;
constexpr int laps = 3;
constexpr float finish_message_seconds = 4.0f;

class RaceTimeline : public RaceWorld {
protected:
    void SetUp() override {
        RaceWorld::SetUp();
        put_floats(rc_globals::frame_time, {frame_seconds});
        drive_laps({75.0f, 60.0f}, laps, lap_length, finish_message_seconds);
        spy_behaviours()[{four_cc("resu"), resu_slot::set_state}] = [this](uint8_t* rdram, trelic_context* ctx) {
            ram.write_u32(rc_globals::results_state, game::kit::Arguments(rdram, ctx).word(0));
            results_frame_ = frame_;
        };
    }

    int results_frame_ = -1;
};

TEST_F(RaceTimeline, FromTheIntroOverThreeLapsToTheResults) {
    load(2);
    set_camera_phase(0, 0);
    set_camera_phase(1, 0);
    ASSERT_TRUE(run_until([&] { return phase() == rc::phase::ready; }, 300));
    EXPECT_NEAR(frame_, 240, 1); // the intro's eight seconds
    set_camera_phase(0, 0);        // the views settle, as the camera module tells
    set_camera_phase(1, 0);
    ASSERT_TRUE(run_until([&] { return phase() == rc::phase::countdown; }, 10));
    const int countdown_start = frame_;
    ASSERT_TRUE(run_until([&] { return phase() == rc::phase::racing; }, 300));
    EXPECT_NEAR(frame_ - countdown_start, 120, 1); // four seconds
    std::vector<uint32_t> counted;
    for (const SpyCall& c : calls_to(four_cc("sndm"), sndm_slot::play_handle)) {
        counted.push_back(c.word(1));
    }
    // The track's intro cue, ready, then three, two, one, and the start.
    EXPECT_EQ(counted, (std::vector<uint32_t>{118, 169, 111, 112, 110, 109}));
    ASSERT_TRUE(run_until([&] { return phase() == rc::phase::finished; }, 1200));

    // Player 0 does the three laps in 4 s, player 1 in 5 s; each message runs 4 s more.
    ASSERT_EQ(finish_frames_.size(), 2u);
    EXPECT_LT(finish_frames_[0], finish_frames_[1]);
    EXPECT_EQ(ram.read_u32(players_[0].record + rc::player_record::place), 1u);
    EXPECT_EQ(ram.read_u32(players_[1].record + rc::player_record::place), 2u);
    EXPECT_NEAR(frame_ - finish_frames_[1], 120, 3);
    EXPECT_EQ(results_frame_, frame_);
    const auto states = calls_to(four_cc("resu"), resu_slot::set_state);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].word(0), 1u);
    EXPECT_EQ(calls_to(four_cc("rply"), rply_slot::start_session).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("rply"), rply_slot::stop_session).size(), 1u);
    EXPECT_EQ(ram.read_u32(rc_globals::cars) & 0xFFFF0000u, 0u); // neither player races any more
    const float clock = float_at(rc_globals::race_clock);
    EXPECT_NEAR(clock, (frame_ - countdown_start - 120) * frame_seconds, 0.1f);
    // Each finish was announced; the first placed player in table order takes the
    // announcement, so both name the winner's place.
    std::vector<uint32_t> announced;
    for (const SpyCall& c : calls_to(four_cc("sndm"), sndm_slot::play_handle)) {
        if (c.word(0) == cell(rc_state::announcer_handle)) {
            announced.push_back(c.word(1));
        }
    }
    EXPECT_EQ(announced, (std::vector<uint32_t>{198, 198}));
}

} // namespace
} // namespace race_timeline_test
} // namespace race_test
