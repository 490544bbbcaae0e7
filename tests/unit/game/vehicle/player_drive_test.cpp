// A player driving the synthetic course: a scripted pad through the program's CONT, the
// player's control step and the real car motion on the synthetic terrain, with the
// dynamics' world step after it, as a race frame runs them. The pad's driver holds its
// speed and steers by what it sees: along the first straight, round in a U-turn, back
// along the course, and round again. The wrong-way warning shows once the car has pointed
// against the course for two and a half seconds, and goes the frame it points along it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "player_drive_stage.h"

namespace vehicle_test {
namespace player_drive_test {
namespace {

namespace plyr = game::vehicle::player;

constexpr uint16_t throttle_button = 0x8000; // A in the stage's layout
constexpr uint16_t brake_button = 0x4000;    // B
constexpr float line_y = 70.0f;              // the first straight runs along +x here
constexpr float cruising_speed = 8.0f;
/// The raw stick byte CONT reads as fully over.
constexpr float full_stick = 68.0f;

/// One frame of the drive: what the car did and whether the warning showed.
struct Frame {
    bool shown;
    bool backwards; // the car's forward axis against the straight's direction
};

class PlayerDrive : public ::testing::Test {
protected:
    void SetUp() override {
        stage_ = std::make_unique<player_drive_stage::Stage>();
        ASSERT_TRUE(stage_->ready());
        // On the first straight, facing along it (+x).
        ASSERT_TRUE(stage_->place(130.0f, line_y, -std::numbers::pi_v<float> / 2.0f));
    }
    void TearDown() override { stage_.reset(); }

    /// The driver's stick: towards `direction` (+1 along the straight, -1 against it) on the
    /// straight's line; fully right while it still faces away from it (a U-turn).
    int8_t steer_towards(float direction) {
        const auto f = stage_->forward();
        const auto p = stage_->position();
        const float along = direction * f[0];
        if (along < 0.5f) {
            return static_cast<int8_t>(full_stick);
        }
        const float heading_error = std::atan2(direction * f[1], along); // > 0: turned left of the line
        const float left_of_line = direction * (p[1] - line_y);
        const float steer = std::clamp(2.0f * heading_error + 0.15f * left_of_line, -1.0f, 1.0f);
        return static_cast<int8_t>(std::lround(full_stick * steer));
    }
    /// `frames` frames driving towards `direction` at the driver's cruising speed.
    std::vector<Frame> drive(int frames, float direction) {
        std::vector<Frame> out;
        for (int k = 0; k < frames; ++k) {
            player_drive_stage::pad().buttons = stage_->speed() < cruising_speed ? throttle_button : 0;
            player_drive_stage::pad().raw_x = steer_towards(direction);
            const bool shown = stage_->frame();
            out.push_back({shown, stage_->forward()[0] < 0.0f});
        }
        return out;
    }

    std::unique_ptr<player_drive_stage::Stage> stage_;
};

int first(const std::vector<Frame>& frames, bool Frame::*field, bool value = true) {
    for (size_t k = 0; k < frames.size(); ++k) {
        if (frames[k].*field == value) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

TEST_F(PlayerDrive, TheWrongWayWarningAppearsWhenTheCarTurnsRoundAndGoesWhenItTurnsBack) {
    const float start = stage_->course_distance();
    const std::vector<Frame> along = drive(60, 1.0f);
    EXPECT_EQ(first(along, &Frame::shown), -1) << "two seconds the right way";
    EXPECT_GT(stage_->course_distance(), start + 5.0f) << "the pad's throttle drove it along the course";
    EXPECT_LT(std::fabs(stage_->position()[1] - line_y), 1.0f) << "the pad's stick kept it on the line";

    const std::vector<Frame> back = drive(150, -1.0f);
    const int turned = first(back, &Frame::backwards);
    ASSERT_GE(turned, 0) << "the U-turn";
    ASSERT_EQ(first(std::vector<Frame>(back.begin() + turned, back.end()), &Frame::backwards, false), -1)
        << "it keeps facing back";
    // The timer counts a thirtieth at a time from the frame it first points back, until past 2.5.
    const float dt = stage_->f32(plyr::globals::frame_time);
    int expected = turned;
    for (float t = dt; !(t > 2.5f); t += dt) {
        ++expected;
    }
    EXPECT_EQ(first(back, &Frame::shown), expected);
    EXPECT_TRUE(std::all_of(back.begin() + expected, back.end(), [](const Frame& f) { return f.shown; }))
        << "it stays while facing back";
    EXPECT_LT(stage_->course_distance(), start) << "driven back along the course";
    EXPECT_LT(std::fabs(stage_->off_course()), 1.0f) << "on the course, near its line";

    const std::vector<Frame> again = drive(60, 1.0f);
    const int turned_back = first(again, &Frame::backwards, false);
    ASSERT_GE(turned_back, 0) << "the second U-turn";
    EXPECT_EQ(first(again, &Frame::shown, false), turned_back) << "gone the frame it points along the course";
    EXPECT_EQ(stage_->wrong_way_time(), 0.0f);
}

TEST_F(PlayerDrive, HeldOnTheBrakeTheCarStaysAndThePadsBrakeReachesTheMotionStep) {
    player_drive_stage::pad().buttons = brake_button;
    for (int k = 0; k < 30; ++k) { // landing and settling on its springs
        stage_->frame();
    }
    const auto settled = stage_->position();
    for (int k = 0; k < 30; ++k) {
        stage_->frame();
    }
    EXPECT_NEAR(stage_->position()[0], settled[0], 0.01f);
    EXPECT_EQ(stage_->word(stage_->player + plyr::record::brake), 1u);
    EXPECT_EQ(stage_->word(stage_->player + plyr::record::throttle), 0u);
}

TEST_F(PlayerDrive, TheResetButtonPutsACarOffTheLineBackOnTheCourse) {
    constexpr uint16_t reset_button = 0x0020; // L, as the stage's layout sets it here
    stage_->set_u32(plyr::globals::button_layouts + 0x18, reset_button);
    ASSERT_TRUE(stage_->place(140.0f, line_y - 12.0f, -std::numbers::pi_v<float> / 2.0f));
    player_drive_stage::pad() = {};
    for (int k = 0; k < 20; ++k) { // landing and settling
        stage_->frame();
    }
    const float distance = stage_->course_distance();
    ASSERT_GT(std::fabs(stage_->position()[1] - line_y), 10.0f);

    // The watch asks the car motion to put the car back (its state 6), which the motion
    // step of the same control step does.
    player_drive_stage::pad().buttons = reset_button;
    stage_->frame();
    EXPECT_LT(std::fabs(stage_->position()[1] - line_y), 0.5f) << "on the course's line";
    EXPECT_NEAR(stage_->course_distance(), distance, 1.0f) << "where it was";
    EXPECT_GT(stage_->forward()[0], 0.9f) << "facing along the course";
    EXPECT_NEAR(stage_->speed(), 17.8816f, 0.5f) << "restarted at forty miles an hour";
    player_drive_stage::pad().buttons = 0;
    stage_->frame();
    EXPECT_GT(stage_->course_distance(), distance + 0.3f) << "moving on";
}

} // namespace
} // namespace player_drive_test
} // namespace vehicle_test
