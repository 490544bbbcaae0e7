// The pad hub and the replay's switches: what the entry sets, the pad copies and queries
// over the program's controller module, the pause request with its calls, a finished
// playback holding the game, more than two players, and the seeds of a start.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/effects/sprite_effects.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/engine/textures/texture_sequences.h"
#include "game/front_end/utility.h"
#include "replay_world.h"

namespace replay_control_test {

using namespace replay_world;

class ReplayControl : public ReplayWorld {
protected:
    void SetUp() override {
        ReplayWorld::SetUp();
        pads()[0].present = true;
        pads()[1].present = true;
    }
    void load(int32_t players = 1) {
        load_controller();
        load_replay(players);
    }

    /// The three pause calls since the log was cleared, each as its four words.
    std::vector<std::vector<uint32_t>> pause_calls() {
        std::vector<std::vector<uint32_t>> calls;
        for (const SpyCall& call : spy_calls()) {
            if (call.tag == tanm_tag || call.tag == tseq_tag || call.tag == fxfx_tag) {
                calls.push_back({call.tag, call.slot, call.word(1), call.word(2), call.word(3)});
            }
        }
        return calls;
    }
    static std::vector<std::vector<uint32_t>> expected_pause_calls(uint32_t on) {
        return {{tanm_tag, game::engine::texture_scrolling::slot::set, 1, on, 0},
                {tseq_tag, game::engine::texture_sequences::slot::set, 6, on, 0},
                {fxfx_tag, game::effects::sprite_effects::slot::set_params, 21, on, 0}};
    }
};

TEST_F(ReplayControl, LoadingEndsAFinishedPlaybackTakesThePlayersAndClearsThePads) {
    struct Case {
        int16_t replay_before;
        int16_t replay_after;
        int32_t players;
    };
    for (const Case& c : {Case{2, 0, 1}, Case{1, 1, 2}, Case{0, 0, 4}}) {
        SCOPED_TRACE(c.replay_before);
        set_replay(c.replay_before);
        if (controller_ == 0) {
            load_controller();
        }
        load_replay(c.players);
        EXPECT_EQ(replay_mode(), c.replay_after);
        EXPECT_EQ(cells().u8(rply::state::replay_players), c.players);
        EXPECT_EQ(cells().u8(rply::state::camera_mode), 0);
        EXPECT_EQ(ram.read_bytes(rply::module.address_of(rply::state::pads), rply::pad::size * rply::pad::count),
                  std::vector<uint8_t>(rply::pad::size * rply::pad::count, 0));
        // The image's start values stand: a fresh entry pending, a leftover playback count.
        EXPECT_EQ(cells().u8(rply::state::new_entry_pending), 1);
        EXPECT_EQ(cells().s32(rply::state::run_remaining), 3);
        release(four_cc("rply"));
    }
}

TEST_F(ReplayControl, PadsAreCopiedFromTheControllerAndQueriedByEdges) {
    load();
    pads()[0] = {true, false, 0x8000 | 0x4000, 40, -20};
    pads()[1] = {true, false, 0x0020, 0, 0};
    frame();
    EXPECT_EQ(slot(rply::slot::buttons, {0}).v0, 0xC000u);
    EXPECT_EQ(slot(rply::slot::previous_buttons, {0}).v0, 0u);
    EXPECT_EQ(slot(rply::slot::stick_axis, {0, 0}).f0, call_slot(controller_, cont::slot::get_stick, {0, 0}).f0);
    EXPECT_EQ(slot(rply::slot::stick_axis, {0, 1}).f0, call_slot(controller_, cont::slot::get_stick, {0, 1}).f0);
    EXPECT_NE(slot(rply::slot::stick_axis, {0, 0}).f0, 0.0f);
    EXPECT_EQ(slot(rply::slot::stick_axis, {0, 2}).f0, 0.0f);
    EXPECT_EQ(slot(rply::slot::buttons, {1}).v0, 0x20u);
    EXPECT_EQ(slot(rply::slot::buttons, {3}).v0, 0u);
    EXPECT_EQ(slot(rply::slot::button_pressed, {0, 0x8000}).v0, 1u);
    EXPECT_EQ(slot(rply::slot::button_held, {0, 0x4001}).v0, 1u);
    EXPECT_EQ(slot(rply::slot::button_held, {0, 0x0001}).v0, 0u);

    // B goes up, A stays down and Z goes down: a mask of A and Z is not pressed, A was already down.
    pads()[0].buttons = 0x8000 | 0x2000;
    frame();
    EXPECT_EQ(slot(rply::slot::previous_buttons, {0}).v0, 0xC000u);
    EXPECT_EQ(slot(rply::slot::button_pressed, {0, 0x2000}).v0, 1u);
    EXPECT_EQ(slot(rply::slot::button_pressed, {0, 0xA000}).v0, 0u);
    EXPECT_EQ(slot(rply::slot::button_held, {0, 0x4000}).v0, 0u);
}

TEST_F(ReplayControl, APauseRequestStopsRecordingUntilItIsWithdrawn) {
    plug_rumble_pak(2);
    load();
    slot(rply::slot::start_session);
    set_game_state(5);
    frame();
    frame();
    EXPECT_EQ(buffer().s32(rply::buffer::frame_index), 2);

    spy_calls().clear();
    pak_calls().clear();
    slot(rply::slot::request_pause, {0x101}); // the low byte counts
    EXPECT_EQ(paused(), 0) << "applied by the next update";
    frame();
    EXPECT_EQ(paused(), 1);
    EXPECT_EQ(pause_calls(), expected_pause_calls(1));
    EXPECT_NE(calls_to(tanm_tag).front().word(0), 0u) << "TANM's first word is the address of a stack word";
    // Every Rumble Pak's motor is set up again and stopped.
    EXPECT_EQ(pak_routines(),
              (std::vector<std::string>{init_pak, motor_init, motor_access, motor_access, motor_access, motor_access}));
    EXPECT_EQ(buffer().s32(rply::buffer::frame_index), 2) << "nothing recorded";
    for (int k = 0; k < 3; ++k) {
        frame();
    }
    EXPECT_EQ(buffer().s32(rply::buffer::frame_index), 2) << "nothing recorded while the pause lasts";
    EXPECT_EQ(pause_calls().size(), 3u) << "the calls are made once";

    spy_calls().clear();
    pak_calls().clear();
    slot(rply::slot::request_pause, {0});
    frame();
    EXPECT_EQ(paused(), 0);
    EXPECT_EQ(pause_calls(), expected_pause_calls(0));
    EXPECT_TRUE(pak_calls().empty()) << "no motor calls at the end of a pause";
    EXPECT_EQ(buffer().s32(rply::buffer::frame_index), 3) << "the same update records its frame";
}

TEST_F(ReplayControl, AFinishedPlaybackHoldsTheGameUnlessTheGameStateIsTwo) {
    load();
    slot(rply::slot::start_session);
    set_game_state(6);
    // A recording of four frames of one input: one entry repeated three times.
    for (int k = 0; k < 4; ++k) {
        frame();
    }
    EXPECT_EQ(buffer().s32(rply::buffer::frame_count), 3);
    EXPECT_EQ(buffer().s32(rply::buffer::entry_count), 0);
    slot(rply::slot::start_session);
    set_replay(1);
    frame();
    frame();
    EXPECT_EQ(replay_mode(), 1);
    frame();
    // The entry's end is found with one frame of it still to come: the third frame is the last played.
    EXPECT_EQ(replay_mode(), 2) << "set by the update that played the last frame";
    EXPECT_EQ(paused(), 0);
    spy_calls().clear();
    frame();
    EXPECT_EQ(paused(), 1);
    EXPECT_EQ(cells().u8(rply::state::pause_request), 1);
    EXPECT_EQ(pause_calls(), expected_pause_calls(1));
    // Withdrawing the request alone is undone by the next update.
    slot(rply::slot::request_pause, {0});
    frame();
    frame();
    EXPECT_EQ(paused(), 1);

    // In game state 2 a finished playback records instead.
    set_game_state(2);
    slot(rply::slot::start_session);
    slot(rply::slot::request_pause, {0});
    frame();
    frame();
    EXPECT_EQ(paused(), 0);
    EXPECT_EQ(replay_mode(), 2);
    EXPECT_EQ(buffer().s32(rply::buffer::frame_index), 2);
}

TEST_F(ReplayControl, MoreThanTwoPlayersStopTheReplay) {
    load(3);
    slot(rply::slot::start_session);
    set_replay(1);
    frame();
    EXPECT_EQ(cells().u8(rply::state::replay_active), 0);
    EXPECT_EQ(cells().u8(rply::state::replay_full), 1);
    EXPECT_EQ(replay_mode(), 0);
    EXPECT_EQ(buffer().s32(rply::buffer::frame_index), 0);
}

TEST_F(ReplayControl, StartClearsTheClockAndSeedsBothRandomSourcesAndStopEndsRecording) {
    load();
    namespace math_slot = game::engine::scalar_math::slot;
    namespace misc_slot = game::front_end::utility::slot;
    const uint32_t math = ram.read_u32(rply::neighbour_words::scalar_math);
    const uint32_t misc = ram.read_u32(rply::neighbour_words::utility);
    std::vector<float> draws[2];
    for (std::vector<float>& draw : draws) {
        buffer().set_s32(rply::buffer::entry_index, 7);
        buffer().set_s32(rply::buffer::frame_index, 9);
        ram.write_u32(rply::main_data::game_time, bits(12.5f));
        slot(rply::slot::start_session);
        EXPECT_EQ(buffer().s32(rply::buffer::entry_index), 0);
        EXPECT_EQ(buffer().s32(rply::buffer::frame_index), 0);
        EXPECT_EQ(float_at(rply::main_data::game_time), 0.0f);
        EXPECT_EQ(call_slot(math, math_slot::get_random_seed).v0, rply::race_seed);
        draw = {call_slot(math, math_slot::random).f0, call_slot(misc, misc_slot::random).f0,
                call_slot(misc, misc_slot::random).f0};
    }
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_EQ(cells().u8(rply::state::replay_active), 1);
    set_game_state(5);
    frame();
    EXPECT_EQ(buffer().s32(rply::buffer::frame_index), 1);
    slot(rply::slot::stop_session);
    frame();
    EXPECT_EQ(buffer().s32(rply::buffer::frame_index), 1);
    EXPECT_EQ(cells().u8(rply::state::replay_active), 0);
}

} // namespace replay_control_test
