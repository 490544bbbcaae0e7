// A whole race through the program's own race, player, car motion, AI, track data,
// dynamics, collision, terrain and controller modules, frame by frame as the game runs the
// race state: the intro runs out, the view settles, the race goes live and loads the AI
// drivers for the scene, the countdown counts its four seconds with its cues, the scripted
// player drives three laps along the first straight with three AI cars about it, the
// player module places the player at the finish distance, the finish message runs out and
// the race asks the results module for the finished state.
#include <gtest/gtest.h>

#include "race_timeline_world.h"

namespace race_modules_timeline_test {
namespace {

using namespace race_timeline_world;

class RaceModulesTimeline : public RaceTimelineWorld {};

TEST_F(RaceModulesTimeline, FromTheIntroOverThreeLapsToTheResults) {
    load_race();
    ASSERT_EQ(views_.size(), 1u);
    const uint32_t view = views_[0];
    EXPECT_EQ(ram.read_u32(player_ + rc::player_record::view), view);
    EXPECT_EQ(ram.read_u32(aimd::module_words::ai_drivers), 0u) << "no drivers before the race goes live";
    // The player stands on the start line, facing along the course.
    EXPECT_NEAR(car_distance(), start_line, 0.5f);
    EXPECT_GT(car_forward()[0], 0.99f);

    ASSERT_TRUE(run_until([&] { return phase() == rc::phase::ready; }, 300));
    EXPECT_NEAR(frame_, 240, 1); // the intro's eight seconds
    // Live: the drivers loaded for the scene, three on the grid, the player a racer of theirs.
    ASSERT_NE(ram.read_u32(aimd::module_words::ai_drivers), 0u);
    EXPECT_EQ(driver_count(), ai_cars);
    EXPECT_NE(ram.read_u32(player_ + rc::player_record::driver), 0u);

    ram.write_u32(view + rc::player_view::camera_phase, 0); // the view settles, as the camera tells
    ASSERT_TRUE(run_until([&] { return phase() == rc::phase::countdown; }, 10));
    const int countdown_start = frame_;
    const float distance_at_countdown = car_distance();
    ASSERT_TRUE(run_until([&] { return phase() == rc::phase::racing; }, 300));
    EXPECT_NEAR(frame_ - countdown_start, 120, 1); // four seconds
    EXPECT_NEAR(car_distance(), distance_at_countdown, 0.5f) << "the car waits for the start";
    std::vector<uint32_t> cues;
    for (const SoundPlayed& played : sounds_played_) {
        if (race_handle(played.handle)) {
            cues.push_back(played.sound);
        }
    }
    // The track's intro cue, ready, then three, two, one, and the start.
    EXPECT_EQ(cues, (std::vector<uint32_t>{118, 169, 111, 112, 110, 109}));
    const int start_frame = frame_;

    // The race: the player drives the three laps on the straight, the AI cars race on.
    int finish_frame = -1;
    uint32_t ai_ahead_at_finish = 0;
    float lowest = 1.0e9f, highest = -1.0e9f, widest = 0.0f;
    const bool finished = run_until(
        [&] {
            if (finish_frame < 0 && finish_place() != 0) {
                finish_frame = frame_;
                for (uint32_t i = 0; i < ai_cars; ++i) {
                    ai_ahead_at_finish += field(driver(i), aimd::driver::track_distance) > car_distance() ? 1 : 0;
                }
            }
            if (finish_frame < 0) {
                const std::vector<float> at = car_position();
                lowest = std::min(lowest, at[2]);
                highest = std::max(highest, at[2]);
                widest = std::max(widest, std::abs(at[1] - straight_y));
            }
            return phase() == rc::phase::finished;
        },
        1500);
    ASSERT_TRUE(finished) << "distance " << car_distance() << " at frame " << frame_;
    ASSERT_GT(finish_frame, start_frame);
    EXPECT_GE(car_distance(), finish_distance);
    EXPECT_LT(widest, 3.0f) << "the car kept to the straight";
    EXPECT_LT(highest - lowest, 1.0f) << "the car stayed on the flat";
    const float race_seconds = static_cast<float>(finish_frame - start_frame) * frame_seconds;
    EXPECT_GT(race_seconds, laps * lap_length / 30.0f) << "no faster than the car can go";
    EXPECT_LT(race_seconds, 30.0f);
    // The place is the drivers' race order: behind every AI car further along.
    EXPECT_EQ(finish_place(), static_cast<int32_t>(ai_ahead_at_finish + 1));
    // The race time kept at the finish is the drivers' finish time of the player's racer.
    EXPECT_NEAR(ram.read_f64(player_ + plyr::record::race_time), race_seconds, 0.2);
    for (uint32_t i = 0; i < ai_cars; ++i) {
        EXPECT_GT(field(driver(i), aimd::driver::track_distance), start_line) << "AI car " << i << " raced";
    }

    // The finish message runs its five seconds; then the race ends and asks for the results.
    EXPECT_NEAR(frame_ - finish_frame, 150, 3);
    EXPECT_EQ(results_states_, (std::vector<uint32_t>{1}));
    EXPECT_EQ(results_frame_, frame_);
    EXPECT_EQ(ram.read_u32(rc_globals::results_state), 1u);
    EXPECT_EQ(ram.read_u32(rc_globals::cars) & 0xFF000000u, 0u) << "the player races no more";
}

} // namespace
} // namespace race_modules_timeline_test
