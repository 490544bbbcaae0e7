// A drive recorded by the replay module and played back, with the real car motion under the
// player: the pad through CONT, the replay's update, the player's control step, the car
// motion and the dynamics' world step on the synthetic terrain. The recording's bytes go to
// a second stage built the same way; played back there over a pad that does something
// else, the car takes the same pose, bit for bit, every frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "game/car/replay.h"
#include "game/kit/guest_memory.h"
#include "player_drive_stage.h"

namespace replay_drive_test {
namespace {

namespace rply = game::car::replay;
namespace motn = game::vehicle::car_motion;

constexpr int frames = 602; // the last frame or two of a recording are never played
constexpr uint16_t throttle_button = 0x8000;
constexpr uint16_t brake_button = 0x4000;

/// The car's pose: its transform and velocities, as bits.
using Pose = std::array<uint32_t, 16 + 6>;

Pose pose_of(player_drive_stage::Stage& s) {
    Pose p{};
    for (uint32_t k = 0; k < 16; ++k) {
        p[k] = s.word(s.motion + motn::car::transform + 4 * k);
    }
    for (uint32_t k = 0; k < 3; ++k) {
        p[16 + k] = s.word(s.motion + motn::car::body_velocity + 4 * k);
        p[19 + k] = s.word(s.motion + motn::car::angular_velocity + 4 * k);
    }
    return p;
}

/// The scripted pad: throttle in runs with the brake now and then, and a stick that sweeps
/// gently from side to side, keeping the car on the terrain's flat row.
player_drive_stage::Pad scripted(int frame) {
    const int run = frame / 40;
    player_drive_stage::Pad pad;
    pad.buttons = static_cast<uint16_t>((run % 4 != 3 ? throttle_button : 0) | (run % 4 == 3 ? brake_button : 0));
    pad.raw_x = static_cast<int8_t>(((frame / 6) % 21 - 10) * 6);
    return pad;
}

std::unique_ptr<player_drive_stage::Stage> new_stage() {
    auto s = std::make_unique<player_drive_stage::Stage>();
    if (!s->ready() || !s->place(130.0f, 70.0f, -std::numbers::pi_v<float> / 2.0f) || !s->load_replay()) {
        return nullptr;
    }
    s->call(s->replay, rply::slot::start_session, {}); // as a race starts, recording or playing
    return s;
}

/// Whole milliseconds, so that the recorded byte gives the frame time back.
float frame_seconds(int frame) {
    return static_cast<float>(30 + frame % 7) / 1000.0f;
}

TEST(ReplayDrive, ARecordedDriveIsPlayedBackWithTheSameCarPosesFrameByFrame) {
    std::vector<Pose> driven;
    std::vector<uint8_t> recording;
    {
        auto s = new_stage();
        ASSERT_NE(s, nullptr);
        float path = 0.0f;
        bool on_the_flat = true;
        for (int f = 0; f < frames; ++f) {
            const auto before = s->position();
            player_drive_stage::pad() = scripted(f);
            game::kit::guest_put_f32(s->rdram(), rply::main_data::frame_time, frame_seconds(f));
            s->frame();
            driven.push_back(pose_of(*s));
            const auto after = s->position();
            path += std::hypot(after[0] - before[0], after[1] - before[1]);
            on_the_flat = on_the_flat && after[1] > 5.0f && after[1] < 95.0f;
        }
        EXPECT_GT(game::kit::guest_s32(s->rdram(), rply::buffer::address + rply::buffer::entry_count), 20);
        EXPECT_GT(path, 60.0f) << "the drive went some way";
        EXPECT_TRUE(on_the_flat) << "the drive stayed on the terrain's flat row";
        for (uint32_t k = 0; k < rply::buffer::size; ++k) {
            recording.push_back(game::kit::guest_u8(s->rdram(), rply::buffer::address + k));
        }
    }

    auto s = new_stage();
    ASSERT_NE(s, nullptr);
    for (uint32_t k = 0; k < rply::buffer::size; ++k) {
        game::kit::guest_put_u8(s->rdram(), rply::buffer::address + k, recording[k]);
    }
    s->call(s->replay, rply::slot::start_session, {});
    game::kit::guest_put_u16(s->rdram(), rply::main_data::replay, 1);
    int played = 0;
    for (int f = 0; f < frames; ++f) {
        player_drive_stage::pad() = {brake_button, -80, 40};
        game::kit::guest_put_f32(s->rdram(), rply::main_data::frame_time, 0.5f);
        s->frame();
        if (game::kit::guest_s16(s->rdram(), rply::main_data::paused) != 0) {
            break;
        }
        ASSERT_EQ(pose_of(*s), driven[static_cast<size_t>(f)]) << "frame " << f;
        ++played;
    }
    EXPECT_GE(played, 600);
    EXPECT_EQ(game::kit::guest_s16(s->rdram(), rply::main_data::replay), 2) << "the replay ended";
}

} // namespace
} // namespace replay_drive_test

