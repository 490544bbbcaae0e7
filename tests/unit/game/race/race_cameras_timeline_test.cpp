// The race's timeline with the program's camera and screen layout: the player's view is a
// camera the real camera module made on its own channel, the race hands it its phases,
// and once the race is live the screen layout runs it each frame as a chase camera that
// keeps behind the player's car as it drives along the first straight.
#include <gtest/gtest.h>

#include <cmath>

#include "game/engine/objects/display_objects.h"
#include "race_timeline_world.h"

namespace race_cameras_timeline_test {
namespace {

using namespace race_timeline_world;
namespace cam = game::car::camera::record;
namespace chan = game::engine::view_channels;

class RaceCamerasTimeline : public RaceTimelineWorld {
protected:
    RaceCamerasTimeline() : RaceTimelineWorld(real_cameras_and_cars()) {}

    std::vector<float> eye() { return vec_at(views_.at(0) + cam::view_position); }
};

TEST_F(RaceCamerasTimeline, TheChaseCameraFollowsThePlayersCarOverTheRace) {
    load_race();
    ASSERT_EQ(views_.size(), 1u);
    const uint32_t view = views_[0];
    ASSERT_NE(view, 0u);
    EXPECT_EQ(ram.read_u16(view + cam::channel), 0u) << "the first channel the channels handed out";
    EXPECT_EQ(ram.read_u32(view + cam::target), ram.read_u32(player_ + rc::player_record::car));

    ASSERT_TRUE(run_until([&] { return phase() == rc::phase::ready; }, 300));
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(view + cam::control_mode)), 2) << "the fly-in";
    // The camera ends its fly-in itself and the race counts down.
    ASSERT_TRUE(run_until([&] { return phase() == rc::phase::countdown; }, 120));
    ASSERT_TRUE(run_until([&] { return phase() == rc::phase::racing; }, 300));
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(view + cam::control_mode)), rc::phase::countdown)
        << "the race hands the camera its chase mode at the countdown";

    // Settle the chase, then watch it over the straight.
    ASSERT_FALSE(run_until([&] { return finish_place() != 0; }, 30));
    const std::vector<float> car_then = car_position();
    const std::vector<float> eye_then = eye();
    spy_calls().clear();
    ASSERT_FALSE(run_until([&] { return finish_place() != 0; }, 60));
    const std::vector<float> car_now = car_position();
    const std::vector<float> eye_now = eye();
    const float car_moved = car_now[0] - car_then[0];
    ASSERT_GT(car_moved, 5.0f) << "the car drives on";
    EXPECT_NEAR(eye_now[0] - eye_then[0], car_moved, 0.25f * car_moved) << "the camera keeps pace";
    const float gap = std::hypot(car_now[0] - eye_now[0], car_now[1] - eye_now[1], car_now[2] - eye_now[2]);
    EXPECT_GT(gap, 1.0f);
    EXPECT_LT(gap, 40.0f);
    EXPECT_LT(eye_now[0], car_now[0]) << "behind the car, which faces +x";
    for (const float v : eye_now) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

TEST_F(RaceCamerasTimeline, EachFrameHandsTheChannelItsCamera) {
    load_race();
    spy_calls().clear();
    frame();
    // frame() empties the log: count one frame's calls through a behaviour instead.
    int handed = 0;
    spy_behaviours()[{four_cc("CHAN"), chan::slot::set_camera}] = [&handed](uint8_t*, trelic_context*) { ++handed; };
    for (int k = 0; k < 3; ++k) {
        frame();
    }
    EXPECT_EQ(handed, 3);
}

TEST_F(RaceCamerasTimeline, TheCarModuleShowsEveryCarInThePlayersViewEachFrame) {
    load_race();
    EXPECT_EQ(frame_callbacks_.size(), 1u);
    EXPECT_EQ(view_callbacks_.size(), 1u);
    ASSERT_TRUE(run_until([&] { return phase() == rc::phase::racing; }, 600));
    ASSERT_EQ(driver_count(), ai_cars);
    namespace dobj = game::engine::display_objects;
    int shown = 0, hidden = 0;
    auto& b = spy_behaviours();
    b[{four_cc("DOBJ"), dobj::slot::add_flags}] = [&shown](uint8_t*, trelic_context*) { ++shown; };
    b[{four_cc("DOBJ"), dobj::slot::clear_flags}] = [&hidden](uint8_t*, trelic_context*) { ++hidden; };
    // A frame without the view's callback counts the other modules' calls.
    const std::vector<uint32_t> callbacks = view_callbacks_;
    view_callbacks_.clear();
    frame();
    const int others_shown = shown, others = shown + hidden;
    shown = hidden = 0;
    view_callbacks_ = callbacks;
    frame();
    EXPECT_EQ(shown + hidden - others, 1 + static_cast<int>(ai_cars)) << "the player's car and the AI cars";
    EXPECT_GE(shown - others_shown, static_cast<int>(ai_cars)) << "the AI cars are in the player's view";
}

} // namespace
} // namespace race_cameras_timeline_test
