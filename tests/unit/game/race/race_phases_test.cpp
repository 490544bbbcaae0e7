// The race's frame from the synthetic image: the calls of each phase in order (paused
// and not), the intro's skip gating, the ready phase's wait for the views, the
// countdown's four seconds, the pause request, the end of the race with the results
// state it asks for, and the playback camera's leader.
#include <gtest/gtest.h>

#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/car/car_audio.h"
#include "game/car/replay.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/float_matrices.h"
#include "game/race/pause.h"
#include "game/race/results.h"
#include "game/tracks/triggers.h"
#include "game/vehicle/car_motion.h"
#include "race_module_world.h"

namespace race_test {
namespace race_phases_test {
namespace {

namespace camm_slot = game::car::camera::slot;
namespace cara_slot = game::car::car::slot;
namespace caud_slot = game::car::car_audio::slot;
namespace rply_slot = game::car::replay::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace font_slot = game::engine::font::slot;
namespace paus_slot = game::race::pause::slot;
namespace resu_slot = game::race::results::slot;
namespace trig_slot = game::tracks::triggers::slot;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace menu_slot = game::front_end::menu::slot;

constexpr uint32_t world = 0x80345670u; // the level's dynamics world, never dereferenced here
using Call = std::pair<uint32_t, uint32_t>;

// Runs single updates or draws of the race against spies and compares the recorded calls with an
// expected order. The button answers and the results state come from the fixture, so a test
// chooses what the race sees by setting held_, pressed_ and the words in emulated RAM before the
// call.
class RacePhases : public RaceWorld {
protected:
    void SetUp() override {
        RaceWorld::SetUp();
        held_ = {};
        pressed_ = {};
        auto& behave = spy_behaviours();
        // The first argument picks the controller and the second is a button mask, so with
        // held_[1] at button_start a question about controller 1 and a mask with that bit answers
        // 1. The & 3 keeps the index inside the four entries.
        behave[{four_cc("rply"), rply_slot::button_held}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_unsigned(ctx, (held_[args.word(0) & 3] & args.word(1)) != 0 ? 1 : 0);
        };
        // Kept apart from the held buttons because the phases ask differently: the intro and ready
        // phases ask what is held, while the running countdown and race ask what was pressed, for
        // the pause.
        behave[{four_cc("rply"), rply_slot::button_pressed}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_unsigned(ctx, (pressed_[args.word(0) & 3] & args.word(1)) != 0 ? 1 : 0);
        };
        // The results module takes the state it is given.
        behave[{four_cc("resu"), resu_slot::set_state}] = [](uint8_t* rdram, trelic_context* ctx) {
            // Without this write the word would keep its old value after the request, since the
            // spy runs no results code. It also outlives the call, so a test with several cases
            // has to put the word back to 0 itself.
            game::kit::guest_word(rdram, rc_globals::results_state) = game::kit::Arguments(rdram, ctx).word(0);
        };
    }
    /// The calls of one update, without the profiler's.
    std::vector<Call> update_calls() {
        // Dropping the earlier calls first, those of the load included, leaves exactly one update
        // in the log, which lets the tests compare whole sequences with ==.
        spy_calls().clear();
        race_call(rc::slot::update, {0});
        return tags_and_slots(spy_calls());
    }
    std::vector<Call> draw_calls() {
        spy_calls().clear();
        race_call(rc::slot::draw);
        return tags_and_slots(spy_calls());
    }
    void set_paused(bool paused) { ram.write_u16(rc_globals::paused, paused ? 1 : 0); }
    // A place other than 0 means the player has finished; 0 means still racing or retired.
    void set_place(uint32_t i, uint32_t place) { ram.write_u32(players_[i].record + rc::player_record::place, place); }

    std::array<uint32_t, 4> held_{};
    std::array<uint32_t, 4> pressed_{};
};

// The expected lists are for two players, so per-player calls appear twice. While running, input
// and listener are handled player by player, then the world is stepped once, and only then does
// each player get its update after the motion.
TEST_F(RacePhases, EachPhaseUpdatesInItsOrder) {
    load(2);
    ram.write_u32(rc_globals::dynamics_world, world);
    const Call results{four_cc("resu"), resu_slot::update};
    const Call input{four_cc("plyr"), plyr_slot::process_input};
    const Call listener{four_cc("caud"), caud_slot::bind_listener};
    const Call after{four_cc("plyr"), plyr_slot::update_after_motion};
    const Call step{four_cc("udyn"), udyn_slot::set_time_step};
    const Call world_step{four_cc("udyn"), udyn_slot::world_step};
    const Call start_pressed{four_cc("rply"), rply_slot::button_pressed};
    // Both paused rows share this list: no input, no time step and no world step, only the pause
    // module and the sound calls, with the audio update and the stopped player sound alternating
    // for the two players.
    const std::vector<Call> frozen = {results,
                                      {four_cc("paus"), paus_slot::update},
                                      {four_cc("caud"), caud_slot::update},
                                      {four_cc("plyr"), plyr_slot::stop_player_sound},
                                      {four_cc("caud"), caud_slot::update},
                                      {four_cc("plyr"), plyr_slot::stop_player_sound},
                                      {four_cc("caud"), caud_slot::current_track}};
    // Only the running race has this call, once for each player between its input and its
    // listener; the countdown row differs from the racing row by it and by the vehicle step after
    // the world step.
    const Call timed{four_cc("trig"), trig_slot::update_timed_objects};
    struct Case {
        const char* name;
        int32_t phase;
        bool paused;
        std::vector<Call> calls;
    };
    const Case cases[] = {
        {"intro",
         rc::phase::intro,
         false,
         {results,
          {four_cc("FMTX"), fmtx_slot::copy},
          {four_cc("camm"), camm_slot::set_view_matrix},
          {four_cc("FMTX"), fmtx_slot::rotate},
          {four_cc("rply"), rply_slot::button_held},
          {four_cc("rply"), rply_slot::button_held}}},
        {"ready",
         rc::phase::ready,
         false,
         {results,
          {four_cc("cara"), cara_slot::update},
          {four_cc("cara"), cara_slot::update},
          {four_cc("rply"), rply_slot::button_held},
          {four_cc("rply"), rply_slot::start_session}}},
        {"countdown", rc::phase::countdown, false,
         {results, start_pressed, start_pressed, input, listener, input, listener, step, world_step, after, after}},
        {"countdown paused", rc::phase::countdown, true, frozen},
        {"racing",
         rc::phase::racing,
         false,
         {results, start_pressed, start_pressed, input, timed, listener, input, timed, listener, step, world_step,
          {four_cc("motn"), motn_slot::step_vehicles}, after, after}},
        {"racing paused", rc::phase::racing, true, frozen},
        {"finished", rc::phase::finished, false, {results, {four_cc("plyr"), plyr_slot::stop_player_sound}}},
        {"no phase", 9, false, {results}},
    };
    // Every row writes all the state it depends on, because an update can move the race on: the
    // ready row, with both views settled, already reaches start_session and so changes phase,
    // timer and views for whatever follows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_camera_phase(0, 0);
        set_camera_phase(1, 0);
        set_phase(c.phase);
        // Far enough from the countdown's end for one update: a quarter second takes 4.5 to 4.25,
        // and the phase ends only below 1.0.
        set_timer(4.5f);
        set_paused(c.paused);
        // The global race phase has to agree with the phase of the row; 0 is the value the
        // countdown leaves there when the race starts.
        ram.write_u16(rc_globals::race_phase, c.phase == rc::phase::racing ? 0 : 3);
        EXPECT_EQ(update_calls(), c.calls);
    }
}

TEST_F(RacePhases, EachPhaseDrawsItsMessageAndThePauseMenuWhilePaused) {
    load(1);
    // With the cue armed the ready message is expected to come with its sound, the volume query
    // and play_handle between the text and the flush. The end of the intro leaves the same 1 in
    // this word.
    ram.write_u32(cell(rc_state::ready_cue_armed), 1);
    const Call hook{four_cc("plyr"), plyr_slot::draw_hook};
    const Call results{four_cc("resu"), resu_slot::draw};
    const Call pause{four_cc("paus"), paus_slot::draw};
    set_phase(rc::phase::ready);
    EXPECT_EQ(draw_calls(), (std::vector<Call>{hook,
                                               {four_cc("FONT"), font_slot::set_scale},
                                               {four_cc("FONT"), font_slot::set},
                                               {four_cc("FONT"), font_slot::get_text_width},
                                               {four_cc("FONT"), font_slot::get_line_height},
                                               {four_cc("menu"), menu_slot::draw_text},
                                               {four_cc("sndm"), sndm_slot::get_volume_scale_b},
                                               {four_cc("sndm"), sndm_slot::play_handle},
                                               {four_cc("FONT"), font_slot::flush},
                                               results}));
    set_paused(true);
    for (const int32_t p : {rc::phase::countdown, rc::phase::racing}) {
        SCOPED_TRACE(p);
        set_phase(p);
        set_timer(-1.0f);
        const auto calls = draw_calls();
        // Guards the index size() - 2 below and makes sure that the hook, the pause menu and the
        // results are three separate calls. The message calls between them are left open, as they
        // differ by phase.
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front(), hook);
        EXPECT_EQ(calls[calls.size() - 2], pause);
        EXPECT_EQ(calls.back(), results);
    }
    // The paused flag is still set here, so this also shows that the pause menu belongs to the
    // countdown and the race only, not to the finished phase.
    set_phase(rc::phase::finished);
    EXPECT_EQ(draw_calls(), (std::vector<Call>{hook, results}));
    ram.write_u16(rc_globals::replay, 1); // a playback draws only the results
    EXPECT_EQ(draw_calls(), (std::vector<Call>{results}));
}

// An update is a quarter second, so the press on frame 6 comes at 1.5 seconds and is ignored,
// while the one on frame 10 comes at 2.5 seconds and ends the intro.
TEST_F(RacePhases, TheIntroCanBeCutOnlyAfterItsFirstTwoSeconds) {
    for (const auto& [press_frame, cut] : {std::pair{6, false}, std::pair{10, true}}) {
        SCOPED_TRACE(press_frame);
        load(2);
        for (int frame_number = 1; frame_number <= press_frame; ++frame_number) {
            // The button is down on the last frame alone; held from the start, it could not show
            // which frame made the cut.
            held_[0] = frame_number == press_frame ? rc::button_a : 0;
            race_call(rc::slot::update, {0});
        }
        EXPECT_EQ(phase(), cut ? rc::phase::ready : rc::phase::intro);
        if (cut) {
            // Cutting the intro has to leave the ready phase set up: its timer at 5.0, the views
            // in camera phase 2, the ready cue armed and the two QZBT assets released once each,
            // in this order.
            EXPECT_FLOAT_EQ(timer(), 5.0f);
            EXPECT_EQ(ram.read_u32(players_[1].view + rc::player_view::camera_phase), 2u);
            EXPECT_EQ(ram.read_u32(cell(rc_state::ready_cue_armed)), 1u);
            const auto& released = race_main_segment().released_assets;
            EXPECT_EQ(released, (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("QZBT"), 53}, {four_cc("QZBT"), 79}}));
        }
        unload();
        // The list of releases is kept outside the loaded race, so it is emptied after the unload;
        // otherwise the second pass would compare the first pass's releases as well.
        race_main_segment().released_assets.clear();
    }
}

TEST_F(RacePhases, TheReadyPhaseWaitsForEveryViewUnlessAButtonIsHeld) {
    load(2);
    set_phase(rc::phase::ready);
    set_camera_phase(0, 0);
    set_camera_phase(1, 2); // a view that never settles
    // Forty updates are ten seconds, so neither the first view having settled nor that much
    // waiting is enough to start the countdown.
    for (int k = 0; k < 40; ++k) {
        race_call(rc::slot::update, {0});
    }
    EXPECT_EQ(phase(), rc::phase::ready);
    // One held button on the second controller is enough, although it is that player's view which
    // has not settled.
    held_[1] = rc::button_start;
    race_call(rc::slot::update, {0});
    EXPECT_EQ(phase(), rc::phase::countdown);
    EXPECT_FLOAT_EQ(timer(), 5.0f);
    EXPECT_EQ(ram.read_u32(players_[0].view + rc::player_view::camera_phase), 3u);
    // The log covers all 41 updates, so a single call means that the session starts with the
    // countdown and not during the wait.
    EXPECT_EQ(calls_to(four_cc("rply"), rply_slot::start_session).size(), 1u);
}

TEST_F(RacePhases, TheCountdownLastsFourSecondsAndTheRaceClockIsCapped) {
    load(1);
    set_phase(rc::phase::countdown);
    set_timer(5.0f);
    int frames = 0;
    // The bound of 100 makes a countdown that never ends fail on the frame count instead of
    // hanging the test.
    while (phase() == rc::phase::countdown && frames < 100) {
        race_call(rc::slot::update, {0});
        ++frames;
    }
    EXPECT_EQ(frames, 17); // 5.0 falls below 1.0 on the seventeenth quarter second
    EXPECT_EQ(ram.read_u16(rc_globals::race_phase), 0u);
    // One more quarter second would give 5999.65, which the cap brings down to 5999.5. The same
    // update also finds the player placed and puts the view into camera phase 5.
    put_floats(rc_globals::race_clock, {5999.4f});
    set_place(0, 2);
    race_call(rc::slot::update, {0});
    EXPECT_FLOAT_EQ(float_at(rc_globals::race_clock), 5999.5f);
    EXPECT_EQ(ram.read_u32(players_[0].view + rc::player_view::camera_phase), 5u);
}

TEST_F(RacePhases, StartAsksForThePauseOnlyFromAPlayerStillRacing) {
    load(2);
    set_phase(rc::phase::racing);
    ram.write_u16(rc_globals::race_phase, 0);
    set_place(0, 1);
    // Player 0 keeps pressing through both updates but already has a place, so the one request
    // found at the end must carry index 1.
    pressed_[0] = rc::button_start;
    race_call(rc::slot::update, {0});
    EXPECT_TRUE(calls_to(four_cc("rply"), rply_slot::request_pause).empty());
    pressed_[1] = rc::button_start;
    race_call(rc::slot::update, {0});
    const auto requests = calls_to(four_cc("rply"), rply_slot::request_pause);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].word(0), 1u);
}

// The race ends once finish_shown is set for both players. With places 1 and 2 it asks for state
// 1; with both retired and no place it asks for state 8.
TEST_F(RacePhases, TheEndOfTheRaceAsksTheResultsForFinishedOrAllRetired) {
    struct Case {
        const char* name;
        bool retired;
        uint32_t state;
    };
    for (const Case& c : {Case{"finished", false, 1}, Case{"all retired", true, 8}}) {
        SCOPED_TRACE(c.name);
        // The set_state spy left the previous case's state in this word, so it is cleared before
        // the race is loaded again.
        ram.write_u32(rc_globals::results_state, 0);
        load(2);
        set_phase(rc::phase::racing);
        for (uint32_t i = 0; i < 2; ++i) {
            ram.write_u32(players_[i].record + rc::player_record::finish_shown, 1);
            ram.write_u8(players_[i].record + rc::player_record::retired, c.retired ? 1 : 0);
            set_place(i, c.retired ? 0 : i + 1);
        }
        spy_calls().clear();
        race_call(rc::slot::update, {0});
        const auto states = calls_to(four_cc("resu"), resu_slot::set_state);
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0].word(0), c.state);
        EXPECT_EQ(phase(), rc::phase::finished);
        EXPECT_EQ(calls_to(four_cc("rply"), rply_slot::stop_session).size(), 1u);
        // The word holds one byte for each car, the first car in the highest byte, so the two
        // players' bytes are 0 and the other two are 1.
        EXPECT_EQ(ram.read_u32(rc_globals::cars), 0x00000101u); // the two players have left the race
        const auto silenced = calls_to(four_cc("caud"), caud_slot::silence_car);
        ASSERT_EQ(silenced.size(), 2u);
        EXPECT_EQ(silenced[1].registers()[0], 0xA1u);
        EXPECT_EQ(silenced[1].registers()[1], 0xB1u);
        unload();
    }
}

TEST_F(RacePhases, APlaybacksCameraFollowsTheLeaderTiesKeepingTheLowerIndex) {
    load(3, true);
    // Progress 5, 7, 7 makes players 1 and 2 tie for the lead, and index 1 must win. The first
    // player's view is then aimed at that car, not at its own.
    put_floats(players_[0].motion + rc::motion_record::progress, {5.0f});
    put_floats(players_[1].motion + rc::motion_record::progress, {7.0f});
    put_floats(players_[2].motion + rc::motion_record::progress, {7.0f});
    spy_calls().clear();
    race_call(rc::slot::update, {0});
    EXPECT_EQ(ram.read_u32(players_[0].view + rc::player_view::target), players_[1].car);
    const auto follow = calls_to(four_cc("camm"), camm_slot::set_attributes);
    ASSERT_EQ(follow.size(), 1u);
    EXPECT_EQ(follow[0].registers(), (std::array<uint32_t, 4>{players_[0].view, 19, players_[1].motion + 256, 0}));
    EXPECT_TRUE(calls_to(four_cc("rply"), rply_slot::request_pause).empty());
}

} // namespace
} // namespace race_phases_test
} // namespace race_test
