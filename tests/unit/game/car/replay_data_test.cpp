// The replay's data: frames' durations as bytes, the run-length encoding of one and two
// pads, START left out, the full buffer, and a scripted drive recorded and played back
// through the program's controller module, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/engine/math/scalar_math.h"
#include "replay_world.h"

namespace replay_data_test {

using namespace replay_world;

constexpr uint16_t button_a = 0x8000, button_b = 0x4000, button_z = 0x2000, button_start = 0x1000;

class ReplayData : public ReplayWorld {
protected:
    void SetUp() override {
        ReplayWorld::SetUp();
        pads()[0].present = true;
        pads()[1].present = true;
        load_controller();
        set_game_state(5);
    }
    void load(int32_t players = 1) {
        load_replay(players);
        slot(rply::slot::start_session);
    }
};

TEST_F(ReplayData, ThreeHundredFramesOfOneInputGiveRunsOf254And44) {
    load();
    pads()[0] = {true, false, button_a, 12, -3};
    for (int k = 0; k < 300; ++k) {
        frame();
    }
    EXPECT_EQ(cells().u8(rply::state::new_entry_pending), 0);
    EXPECT_EQ(buffer().s32(rply::buffer::entry_index), 1);
    EXPECT_EQ(run_length(0), 254);
    EXPECT_EQ(run_length(1), 44);
    EXPECT_EQ(entry(0), (std::array<int32_t, 3>{12, -3, button_a}));
    EXPECT_EQ(entry(1), entry(0));
    EXPECT_EQ(buffer().s32(rply::buffer::frame_index), 300);
    EXPECT_EQ(buffer().s32(rply::buffer::frame_count), 299) << "the last recorded frame's index";
    EXPECT_EQ(buffer().s32(rply::buffer::entry_count), 1);
}

TEST_F(ReplayData, FrameTimesAreStoredAsWholeMillisecondsUnderEachCeiling) {
    struct Case {
        float seconds;
        uint8_t one_player;
        uint8_t two_players;
    };
    // The image's ceilings: 0.2375 s for one player, 0.1925 s for two.
    const Case cases[] = {
        {0.0f, 1, 1},
        {0.0339f, 33, 33},
        {0.3f, 255, 255},
        {0.2f, 200, 255},
        {0.2375f, 237, 255},
        {0.001f, 1, 1},
        {-0.5f, 12, 12}, // the low byte of -500
        {std::numeric_limits<float>::quiet_NaN(), 255, 255},
    };
    for (const int32_t players : {1, 2}) {
        SCOPED_TRACE(players);
        load(players);
        for (uint32_t k = 0; k < std::size(cases); ++k) {
            set_frame_time(cases[k].seconds);
            frame();
            EXPECT_EQ(millis(k), players == 1 ? cases[k].one_player : cases[k].two_players) << cases[k].seconds;
        }
        release(four_cc("rply"));
    }
}

TEST_F(ReplayData, StartIsNeverRecordedAndNeverPlayedBack) {
    load();
    pads()[0].buttons = button_a;
    frame();
    pads()[0].buttons = button_a | button_start;
    frame();
    EXPECT_EQ(buffer().s32(rply::buffer::entry_index), 0) << "START alone starts no entry";
    EXPECT_EQ(run_length(0), 1);
    pads()[0].buttons = button_start | button_z;
    frame();
    EXPECT_EQ(entry(1)[2], button_z);
    frame();

    slot(rply::slot::start_session);
    set_replay(1);
    pads()[0].buttons = button_start; // the live pad holds START all along
    for (int k = 0; k < 2; ++k) {
        frame();
        EXPECT_EQ(call_slot(controller_, cont::slot::get_buttons, {0}).v0 & button_start, 0u);
    }
    EXPECT_EQ(slot(rply::slot::buttons, {0}).v0, button_start) << "the pad hub reports the live pad";
}

TEST_F(ReplayData, TwoPlayersShareOneEntryIndexThatEitherPadMovesOn) {
    load(2);
    pads()[0] = {true, false, button_a, 5, 0};
    pads()[1] = {true, false, button_b, 0, -7};
    frame();
    frame();
    pads()[1].y = -8; // only pad 1 changes
    frame();
    frame();
    pads()[0].buttons = 0; // only pad 0 changes
    frame();
    EXPECT_EQ(buffer().s32(rply::buffer::entry_index), 2);
    EXPECT_EQ((std::vector<int>{run_length(0), run_length(1), run_length(2)}), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(entry(0), (std::array<int32_t, 3>{5, 0, button_a}));
    EXPECT_EQ(entry(1), (std::array<int32_t, 3>{5, 0, button_a}));
    EXPECT_EQ(entry(2), (std::array<int32_t, 3>{5, 0, 0}));
    EXPECT_EQ(entry(0, rply::buffer::pad1_entries), (std::array<int32_t, 3>{0, -7, button_b}));
    EXPECT_EQ(entry(1, rply::buffer::pad1_entries), (std::array<int32_t, 3>{0, -8, button_b}));
    EXPECT_EQ(entry(2, rply::buffer::pad1_entries), (std::array<int32_t, 3>{0, -8, button_b}));
}

TEST_F(ReplayData, AFullBufferStopsRecordingAndDropsTheEntryThatDidNotFit) {
    struct Case {
        int32_t players;
        int32_t last_entry;
    };
    for (const Case& c : {Case{1, 3599}, Case{2, 1799}}) {
        SCOPED_TRACE(c.players);
        load(c.players);
        frame();
        buffer().set_s32(rply::buffer::entry_index, c.last_entry);
        buffer().set_s32(rply::buffer::frame_index, 100);
        const std::vector<uint8_t> before = ram.read_bytes(rply::buffer::address, rply::buffer::size);
        pads()[0].buttons = button_z;
        frame();
        EXPECT_EQ(buffer().s32(rply::buffer::entry_index), c.last_entry + 1);
        EXPECT_EQ(cells().u8(rply::state::replay_full), 1);
        std::vector<uint8_t> after = ram.read_bytes(rply::buffer::address, rply::buffer::size);
        // Only the indices, the counts and the frame's duration changed.
        for (uint32_t k = 0; k < 16; ++k) {
            after[k] = before[k];
        }
        after[rply::buffer::frame_millis + 100] = before[rply::buffer::frame_millis + 100];
        EXPECT_EQ(after, before);
        frame();
        EXPECT_EQ(buffer().s32(rply::buffer::frame_index), 101) << "nothing more is recorded";
        release(four_cc("rply"));
        pads()[0].buttons = 0;
    }
    // The frame limit.
    load();
    buffer().set_s32(rply::buffer::frame_index, rply::buffer::max_frames);
    frame();
    EXPECT_EQ(cells().u8(rply::state::replay_full), 1);
    EXPECT_EQ(buffer().s32(rply::buffer::frame_index), rply::buffer::max_frames);
}

TEST_F(ReplayData, PlaybackRunsEachEntryOneFrameMoreThanItsRunAndPassesTheFrameBeforesButtons) {
    load();
    // A held from the first frame for three frames, then B for one, then nothing for two.
    const uint16_t script[] = {button_a, button_a, button_a, button_b, 0, 0, button_z};
    for (const uint16_t buttons : script) {
        pads()[0].buttons = buttons;
        frame();
    }
    EXPECT_EQ((std::vector<int>{run_length(0), run_length(1), run_length(2), run_length(3)}),
              (std::vector<int>{2, 0, 1, 0}));
    slot(rply::slot::start_session);
    set_replay(1);
    pads()[0].buttons = 0;
    std::vector<uint32_t> now, before, pressed_a;
    while (paused() == 0) {
        frame();
        if (paused() != 0) {
            break;
        }
        const game::kit::GuestRecord port(rdram(), cont::port_state_address(image_of(four_cc("CONT"), controller_), 0));
        now.push_back(port.u16(cont::port_state::buttons));
        before.push_back(port.u16(cont::port_state::prev_buttons));
        pressed_a.push_back(call_slot(controller_, cont::slot::is_pressed, {0, button_a}).v0);
    }
    // The recording's last entry starts at its last frame, so its entry count is the one
    // before: playback stops two frames before the recording's end.
    EXPECT_EQ(now, (std::vector<uint32_t>{button_a, button_a, button_a, button_b, 0}));
    EXPECT_EQ(before, (std::vector<uint32_t>{0, button_a, button_a, button_a, button_b}));
    EXPECT_EQ(pressed_a, (std::vector<uint32_t>{1, 0, 0, 0, 0})) << "held from the start counts as pressed";
}

// ---- The round trip -----------------------------------------------------------------------

/// A car that stands in for the motion step: its pose follows the controller module's
/// port (buttons, a button's press edge, the stick), the frame time and MATH's random
/// source, so a replay reproduces it exactly only if all of them come back.
struct Pose {
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    float speed = 0.0f;
    bool operator==(const Pose&) const = default;
};

class ReplayRoundTrip : public ReplayData {
protected:
    Pose step(Pose p, uint32_t port) {
        const uint32_t buttons = call_slot(controller_, cont::slot::get_buttons, {port}).v0;
        const bool hop = call_slot(controller_, cont::slot::is_pressed, {port, button_b}).v0 != 0;
        const float steer = call_slot(controller_, cont::slot::get_stick, {port, 0}).f0;
        const float throttle = call_slot(controller_, cont::slot::get_stick, {port, 1}).f0;
        const float noise =
            call_slot(ram.read_u32(rply::neighbour_words::scalar_math), game::engine::scalar_math::slot::random).f0;
        const float t = frame_time();
        const float accel = (buttons & button_a) != 0 ? 9.0f + throttle : -3.0f;
        p.speed = std::max(0.0f, p.speed + accel * t);
        p.heading += steer * 1.7f * t + (noise - 0.5f) * 0.02f + (hop ? 0.25f : 0.0f);
        p.x += std::sin(p.heading) * p.speed * t;
        p.y += std::cos(p.heading) * p.speed * t;
        return p;
    }

    /// The scripted input of `port` at `frame`: runs of buttons, a sweeping stick, START
    /// now and then, and a change on the last frame.
    static Pad input(uint32_t port, int frame, int frames) {
        Pad pad{true, false, 0, 0, 0};
        const int segment = (frame + 13 * static_cast<int>(port)) / 37;
        pad.buttons =
            static_cast<uint16_t>((segment % 3 != 2 ? button_a : 0) | (segment % 5 == 1 ? button_b : 0) |
                                  (frame % 97 == 50 ? button_start : 0) | (frame == frames - 1 ? button_z : 0));
        pad.x = static_cast<int8_t>(((frame / 9) % 33 - 16) * 5);
        pad.y = static_cast<int8_t>(port == 0 ? 70 : ((frame / 50) % 2 == 0 ? 30 : -40));
        return pad;
    }
    /// Whole milliseconds, so that the recorded byte gives the same frame time back.
    static float frame_seconds(int frame) { return static_cast<float>(16 + (frame * 7) % 21) / 1000.0f; }
};

TEST_F(ReplayRoundTrip, ARecordedDriveIsPlayedBackWithTheSamePosesFrameByFrame) {
    constexpr int frames = 602; // the last frame or two of a recording are never played
    for (const int32_t players : {1, 2}) {
        SCOPED_TRACE(players);
        const auto cars = static_cast<uint32_t>(players);
        load(players);
        std::vector<std::array<Pose, 2>> driven;
        std::array<Pose, 2> pose{};
        for (int f = 0; f < frames; ++f) {
            for (uint32_t p = 0; p < cars; ++p) {
                pads()[p] = input(p, f, frames);
            }
            set_frame_time(frame_seconds(f));
            frame();
            ASSERT_EQ(millis(static_cast<uint32_t>(f)), 16 + (f * 7) % 21);
            for (uint32_t p = 0; p < cars; ++p) {
                pose[p] = step(pose[p], p);
            }
            driven.push_back(pose);
        }
        EXPECT_GT(buffer().s32(rply::buffer::entry_count), 30) << "the drive has many entries";

        // Played back over live pads that do something else, with a wrong frame time each frame.
        slot(rply::slot::start_session);
        set_replay(1);
        pose = {};
        int played = 0;
        for (int f = 0; f < frames; ++f) {
            pads()[0] = {true, false, button_b, -80, -80};
            pads()[1] = {true, false, 0, 80, 0};
            set_frame_time(0.5f);
            frame();
            if (paused() != 0) {
                break;
            }
            for (uint32_t p = 0; p < cars; ++p) {
                pose[p] = step(pose[p], p);
                ASSERT_EQ(pose[p], driven[static_cast<size_t>(f)][p]) << "frame " << f << " car " << p;
            }
            ++played;
        }
        EXPECT_GE(played, 600);
        EXPECT_EQ(replay_mode(), 2);
        release(four_cc("rply"));
        set_replay(0);
        set_paused(0);
    }
}

} // namespace replay_data_test
