// The player frame step: its gate, each player's clock and gap check, the place among
// the cars (ties by table), the one-shot place and score announcements, the gaps handed
// to the motion module in the two-player race, the knock-out message, and the HUD's
// routines in their order with their gates. The HUD's routines stand in at their offsets.
#include <gtest/gtest.h>

#include <string>

#include "player_step_world.h"

namespace vehicle_test {
namespace player_frame_step_test {
namespace {

struct HudCall {
    char what;
    std::vector<uint32_t> words;
    bool operator==(const HudCall&) const = default;
};
std::vector<HudCall>& hud_calls() {
    static std::vector<HudCall> calls;
    return calls;
}
// Each pair of letter and word count makes a separate function, which gives the module a distinct
// address to call for each routine. Words must not exceed what the routine is really passed, or
// the log would hold leftovers.
template <char What, size_t Words>
void stand_in(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    std::vector<uint32_t> words;
    for (size_t k = 0; k < Words; ++k) {
        words.push_back(args.word(k));
    }
    hud_calls().push_back({What, words});
}

class FrameStep : public PlayerStepWorld {
protected:
    FrameStep() {
        const uint32_t tag = plyr::module.tag();
        // The letters used in the order strings below are set here. 'O' records no words, so only
        // its place in the order can be checked.
        module_stand_ins_ = {{tag, plyr::plyr_gapCheck_offset, stand_in<'G', 1>},
                             {tag, plyr::plyr_wrongWayWarning_offset, stand_in<'W', 2>},
                             {tag, plyr::plyr_drawTimerPanel_offset, stand_in<'T', 2>},
                             {tag, plyr::plyr_drawRevCounter_offset, stand_in<'R', 3>},
                             {tag, plyr::plyr_drawCloseUpMap_offset, stand_in<'C', 3>},
                             {tag, plyr::plyr_drawOverviewMap_offset, stand_in<'O', 0>},
                             {tag, plyr::plyr_drawRacePanel_offset, stand_in<'P', 2>}};
    }
    void SetUp() override {
        PlayerStepWorld::SetUp();
        hud_calls().clear();
        // One player by default: the first channel holds the record and the second is zero, which
        // the step must treat as no player.
        ram.write_u32(cell(plyr_state::players_by_channel), record_);
        ram.write_u32(cell(plyr_state::players_by_channel + 4), 0);
        ram.write_u8(scene_ + 0x13, 1);
        // The lambda reads target_ when the routine is called, so a test can change the target
        // between frames without installing a new behaviour.
        spy_behaviours()[{four_cc("resu"), plyr::resu_slot::class_target}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, target_);
        };
    }
    void frame() { routine(plyr::plyr_frameStep_offset); }
    // One letter per logged call, so a letter's index in this string is also the index of its call
    // in hud_calls().
    std::string hud_order() {
        std::string order;
        for (const HudCall& c : hud_calls()) {
            order += c.what;
        }
        return order;
    }
    // The count byte includes the player's own car, while the floats from 0x14 on are the others'
    // progress only: two others give a count of 3.
    void put_progress(float mine, const std::vector<float>& others) {
        put_floats(car_ + motion::track_distance, {mine});
        ram.write_u8(scene_ + 0x13, static_cast<uint8_t>(others.size() + 1));
        put_all(scene_ + 0x14, others);
    }
    // The sound numbers in playing order since spy_calls() was last cleared. They add up over
    // frames, which is how a second frame can prove that nothing played again.
    std::vector<uint32_t> announced() {
        std::vector<uint32_t> out;
        for (const Sound& s : sounds(plyr::sndm_slot::play_handle)) {
            out.push_back(s.number);
        }
        return out;
    }

    int32_t target_ = 0;
};

// The step clears its own enable word when it finds the results running. Ending the results is
// therefore not enough to restart it: the third frame runs only because the word is set again by
// hand.
TEST_F(FrameStep, NothingRunsWhileTheResultsRunOrOnceDisabledAndTheEnableWordIsCleared) {
    ram.write_u32(plyr_globals::results_running, 1);
    frame();
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_EQ(ram.read_u32(cell(plyr_state::frame_step_enabled)), 0u);
    ram.write_u32(plyr_globals::results_running, 0);
    frame();
    EXPECT_TRUE(spy_calls().empty()) << "it stays off";
    ram.write_u32(cell(plyr_state::frame_step_enabled), 1);
    frame();
    const auto viewport = calls_to(four_cc("GMGR"), plyr::gmgr_slot::push_viewport);
    ASSERT_EQ(viewport.size(), 1u);
    EXPECT_EQ(calls_to(four_cc("STAT"), plyr::stat_slot::set_flags).at(0).word(0), 0x00800000u);
    EXPECT_EQ(calls_to(four_cc("STAT"), plyr::stat_slot::clear_flags).at(0).word(0), 0x1E600000u);
    EXPECT_EQ(spy_calls().back().tag, four_cc("FONT")) << "the queued text flushed last";
    EXPECT_EQ(spy_calls().back().slot, plyr::font_slot::flush);
}

// The place is one more than the number of cars with strictly less progress, and the record keeps
// the larger of that and its old value. With 20 among 19.99, 20 and 25 only the first counts, so
// the place is 2. With 5 among 10 and 20 the place is 1, but the stored 3 stays.
TEST_F(FrameStep, ThePlaceCountsOnlyCarsWithLessProgressAndTheWorstPlaceNeverComesBack) {
    struct Case {
        float mine;
        std::vector<float> others;
        int32_t worst_before;
        int32_t worst_after;
    };
    const Case cases[] = {{20.0f, {}, 0, 1},
                          {20.0f, {20.0f, 20.0f}, 0, 1},
                          {20.0f, {19.99f, 20.0f, 25.0f}, 0, 2},
                          {50.0f, {10.0f, 20.0f, 30.0f}, 1, 4},
                          {5.0f, {10.0f, 20.0f}, 3, 3},
                          {-1.0f, {-1.5f}, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "progress " << c.mine << " among " << c.others.size());
        put_progress(c.mine, c.others);
        // The worst place so far is held in the record's lap field, and 0 stands for no place yet.
        ram.write_u32(record_ + plyr_record::lap, static_cast<uint32_t>(c.worst_before));
        frame();
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(record_ + plyr_record::lap)), c.worst_after);
    }
    // No other car at all: first.
    ram.write_u8(scene_ + 0x13, 0);
    // The last case left 2 here, and a first place would not replace it, so the field has to go
    // back to 0 before this check.
    ram.write_u32(record_ + plyr_record::lap, 0);
    frame();
    EXPECT_EQ(ram.read_u32(record_ + plyr_record::lap), 1u);
}

// Progress 30 against 10 and 20 gives place 3 in one frame, so second place is passed over
// silently and its flag stays set. At 15 the place is 2, no worse than the stored 3, so nothing
// plays.
TEST_F(FrameStep, FallingToThirdAtOnceAnnouncesOnlyThirdAndEachAnnouncementPlaysOnce) {
    put_progress(30.0f, {10.0f, 20.0f});
    frame();
    EXPECT_EQ(announced(), (std::vector<uint32_t>{121}));
    EXPECT_EQ(sounds(plyr::sndm_slot::play_handle).at(0),
              (Sound{cell(plyr_state::place_3_sound), 121, volume_b}));
    EXPECT_EQ(ram.read_u8(cell(plyr_state::place_2_flag)), 1u) << "still armed, never heard";
    spy_calls().clear();
    put_progress(15.0f, {10.0f, 20.0f});
    frame();
    EXPECT_TRUE(announced().empty());
    // A fresh player that falls to second hears it once.
    ram.write_u32(record_ + plyr_record::lap, 0);
    frame();
    frame();
    EXPECT_EQ(announced(), (std::vector<uint32_t>{114}));
}

TEST_F(FrameStep, InGameModeTwoTheScoreAnnouncementsPlayOnceAndStartTheMessage) {
    ram.write_u32(plyr_globals::game_mode, 2);
    ram.write_u32(plyr_globals::score_target_index, 3);
    struct Case {
        int32_t score;
        int32_t target;
        std::vector<uint32_t> sounds;
    };
    // Sound 166 belongs to reaching the target and 167 to reaching 100. The 100 wins over the
    // target: 100 against 90 plays 167 alone, and 100 against 120 plays it although the target is
    // not met.
    const Case cases[] = {{39, 40, {}}, {40, 40, {166}}, {100, 120, {167}}, {100, 90, {167}}, {99, 90, {166}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << ", target " << c.target);
        // The announcements are one-shot, so each case needs a freshly loaded module and a new
        // record, which must then be entered in the channel table again. Clearing the spy
        // afterwards leaves only the calls of the frames below.
        reload(1);
        record_ = create(0);
        ram.write_u32(cell(plyr_state::players_by_channel), record_);
        spy_calls().clear();
        target_ = c.target;
        ram.write_u32(record_ + plyr_record::score, static_cast<uint32_t>(c.score));
        put_floats(record_ + plyr_record::pulse_clock, {0.0f});
        frame();
        EXPECT_EQ(announced(), c.sounds);
        EXPECT_EQ(calls_to(four_cc("resu"), plyr::resu_slot::class_target).at(0).word(0), 3u);
        // An announcement sets the pulse clock to 5 in its own frame. The next frame takes off one
        // frame time of 0.125, leaving 4.875; without an announcement the clock stays at the 0
        // written above.
        EXPECT_EQ(float_at(record_ + plyr_record::pulse_clock), c.sounds.empty() ? 0.0f : 5.0f);
        frame();
        EXPECT_EQ(announced(), c.sounds) << "once";
        EXPECT_EQ(float_at(record_ + plyr_record::pulse_clock), c.sounds.empty() ? 0.0f : 4.875f) << "counting down";
    }
}

// The blink clock advances 0.125 a frame whether or not the gap check runs, and stops only for the
// pause here. The old gap of 12 must be wiped when the player is alone, since no check would
// replace it.
TEST_F(FrameStep, TheClockAndTheGapCheckRunWithTheAiDriversUnlessPausedKnockedOutOrAlone) {
    with_ai_drivers();
    put_floats(record_ + plyr_record::timer_value, {12.0f});
    position_ = 1;
    frame();
    EXPECT_EQ(float_at(record_ + plyr_record::timer_value), 0.0f) << "alone in its order: no gap";
    EXPECT_EQ(float_at(record_ + plyr_record::blink_clock), 0.125f);
    EXPECT_EQ(hud_order().find('G'), std::string::npos);
    position_ = 2;
    // Dropping the earlier frame's calls makes front() below the first call of this frame: the gap
    // check comes before the HUD's routines.
    hud_calls().clear();
    frame();
    EXPECT_EQ(hud_order().front(), 'G');
    EXPECT_EQ(hud_calls().front().words[0], record_);
    EXPECT_EQ(float_at(record_ + plyr_record::blink_clock), 0.25f);
    ram.write_u16(plyr_globals::paused, 1);
    hud_calls().clear();
    frame();
    EXPECT_EQ(float_at(record_ + plyr_record::blink_clock), 0.25f) << "paused";
    EXPECT_EQ(hud_order().find('G'), std::string::npos);
}

// The wrong-way warning and the timer come before the HUD's gates, so they still run when the HUD
// is disabled or off. The warning needs track data, and so does the close-up map. Layout 1 draws
// that map before the race panel, layout 2 draws the overview map after it, and layout 0 draws
// neither.
TEST_F(FrameStep, TheHudRunsItsRoutinesInOrderWithTheirPositionsAndGates) {
    with_track_data();
    ram.write_u8(plyr_globals::hud_enabled, 1);
    ram.write_u8(plyr_globals::hud_layout, 1);
    put_floats(car_ + motion::engine_rpm, {3500.0f});
    frame();
    EXPECT_EQ(hud_order(), "WTRCP");
    // The dial's full angle of 0.9375 is reached at 7000 rpm, so 3500 gives half of it, 0.46875.
    // The value is exact in binary, which allows comparing bits.
    const float angle = 0.5f * 0.9375f;
    EXPECT_EQ(hud_calls()[2].words, (std::vector<uint32_t>{25, 188, bits(angle)})) << "the one-player gauge";
    EXPECT_EQ(hud_calls()[3].words, (std::vector<uint32_t>{0, 235, 36})) << "the one-player panel";
    EXPECT_EQ(hud_calls()[4].words, (std::vector<uint32_t>{record_, 0}));

    struct Case {
        bool track;
        uint8_t enabled;
        int32_t hud_off;
        uint8_t layout;
        float rpm;
        const char* order;
        float angle;
    };
    // 9000 rpm is held at the full angle and -5 at zero; 7000 lands exactly on the limit. The zero
    // must be a positive one, because the bits are compared.
    const Case cases[] = {{true, 1, 0, 2, 9000.0f, "WTRPO", 0.9375f}, {false, 1, 0, 1, -5.0f, "TRP", 0.0f},
                          {true, 0, 0, 2, 0.0f, "WT", 0.0f},          {true, 1, 1, 2, 0.0f, "WT", 0.0f},
                          {true, 1, 0, 0, 7000.0f, "WTRP", 0.9375f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        hud_calls().clear();
        ram.write_u32(plyr_words::track, c.track ? acquire(four_cc("tdta")) : 0);
        ram.write_u8(plyr_globals::hud_enabled, c.enabled);
        ram.write_u32(cell(plyr_state::hud_off), static_cast<uint32_t>(c.hud_off));
        ram.write_u8(plyr_globals::hud_layout, c.layout);
        put_floats(car_ + motion::engine_rpm, {c.rpm});
        frame();
        EXPECT_EQ(hud_order(), c.order);
        // The cases that stop at the gates draw no rev counter, so they have no angle to check.
        if (hud_order().find('R') != std::string::npos) {
            EXPECT_EQ(hud_calls()[hud_order().find('R')].words[2], bits(c.angle)) << "clamped to the dial";
        }
    }
}

// The same record fills the four entries, so each turn that is really taken logs one 'T'. A count
// of 6 must not lead to a fifth or sixth turn.
TEST_F(FrameStep, ACountPastTheTablesFourEntriesStopsAtTheTable) {
    for (uint32_t k = 0; k < 4; ++k) {
        ram.write_u32(cell(plyr_state::players_by_channel + 4 * k), record_);
    }
    ram.write_u32(cell(plyr_state::player_count), 6);
    frame();
    EXPECT_EQ(hud_order(), "TTTT") << "four timers, the cells after the table not read as records";
}

// The count of 2 makes the step visit the zero second entry in both frames. In the second frame
// only the first player's timer is logged, so the empty entry was skipped and not read as a record
// at address 0.
TEST_F(FrameStep, PlayersHeldAtTheFinishOrWithoutARecordAreSkipped) {
    ram.write_u32(cell(plyr_state::player_count), 2);
    ram.write_u32(record_ + plyr_record::finish_position, 1);
    frame();
    EXPECT_TRUE(hud_calls().empty());
    ram.write_u32(record_ + plyr_record::finish_position, 0);
    frame();
    EXPECT_EQ(hud_order(), "T");
}

TEST_F(FrameStep, TwoPlayersInTheRaceHandBothGapsToTheMotionModuleInEachPlayersTurn) {
    const uint32_t second = alloc(plyr_record::bytes);
    // Zeroing the hand-made record leaves it neither held at the finish nor knocked out, so the
    // second player gets a full turn of its own.
    ram.fill(second, plyr_record::bytes, 0);
    const uint32_t second_car = alloc(motion::size);
    ram.write_u32(second + plyr_record::motion, second_car);
    put_floats(second + plyr_record::timer_value, {33.0f});
    put_floats(record_ + plyr_record::timer_value, {11.0f});
    ram.write_u32(cell(plyr_state::players_by_channel + 4), second);
    ram.write_u32(cell(plyr_state::player_count), 2);
    frame();
    const auto blends = calls_to(four_cc("motn"), plyr::motn_slot::blend_handling);
    ASSERT_EQ(blends.size(), 4u);
    // Each player's turn hands over both cars, giving the order first, second, first, second.
    // Stepping by two checks one turn at a time. The gaps 11 and 33 differ so that a mix-up of the
    // cars would show.
    for (size_t k = 0; k < 4; k += 2) {
        EXPECT_EQ(blends[k].registers()[0], car_);
        EXPECT_EQ(blends[k].registers()[1], bits(11.0f));
        EXPECT_EQ(blends[k + 1].registers()[0], second_car);
        EXPECT_EQ(blends[k + 1].registers()[1], bits(33.0f));
    }
    spy_calls().clear();
    ram.write_u32(plyr_globals::game_state, 6);
    frame();
    EXPECT_TRUE(calls_to(four_cc("motn"), plyr::motn_slot::blend_handling).empty()) << "only in the race's state";
}

// The darkness is 1 less half the remaining delay: 1.5 gives 0.25, and it would be 0 at a delay of
// 2 and 1 at 0.
TEST_F(FrameStep, AKnockedOutPlayersViewDarkensAsItsDelayRunsOutUnderItsLanguagesMessage) {
    ram.write_u8(record_ + plyr_record::knocked_out, 1);
    put_floats(record_ + plyr_record::out_delay, {1.5f});
    ram.write_u32(plyr_globals::text_set, 1);
    // The routine answers through four pointers in the order left, right, top, bottom. The
    // rectangle below takes its corners in the same order.
    spy_behaviours()[{four_cc("CHAN"), plyr::chan_slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        ram.write_u32(args.word(2), 10);
        ram.write_u32(args.word(3), 170);
        ram.write_u32(args.word(4), 20);
        ram.write_u32(args.word(5), 121);
    };
    spy_behaviours()[{four_cc("FONT"), plyr::font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 9);
    };
    struct Case {
        int32_t players;
        bool covered;
    };
    // With two players the knocked-out one's view is covered; with one player there is no cover,
    // but the message is still drawn.
    for (const Case c : {Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.players);
        // The three logs are emptied for each case because the sizes and first entries below must
        // come from this case's frame alone.
        spy_calls().clear();
        drawn_.clear();
        hud_calls().clear();
        ram.write_u32(cell(plyr_state::player_count), static_cast<uint32_t>(c.players));
        frame();
        EXPECT_TRUE(hud_calls().empty()) << "no HUD for it";
        const SpyCall view = calls_to(four_cc("CHAN"), plyr::chan_slot::get).at(0);
        EXPECT_EQ(view.registers()[0], 1u) << "the camera's view";
        EXPECT_EQ(view.registers()[1], 5u);
        const auto cover = calls_to(four_cc("GEOM"), plyr::geom_slot::set_color);
        ASSERT_EQ(cover.size(), c.covered ? 1u : 0u);
        if (c.covered) {
            EXPECT_EQ(cover[0].single_word(3), 1.0f - 1.5f * 0.5f);
            const SpyCall rect = calls_to(four_cc("STAT"), plyr::stat_slot::draw_rect).at(0);
            EXPECT_EQ(rect.registers(), (std::array<uint32_t, 4>{10, 170, 20, 121}));
        }
        // "HORS", four glyphs of seven: centred at 160, halfway down the view less half a line.
        ASSERT_EQ(drawn_.size(), 1u);
        // The height uses whole-number halves: the view from 20 to 121 is 101 high, half is 50,
        // and half the line height of 9 is 4, so the text starts at 66. It starts at 146 across,
        // whatever the view's own left and right are.
        EXPECT_EQ(drawn_[0], (Drawn{160 - 14, 20 + 50 - 4, "HORS"}));
        EXPECT_EQ(calls_to(four_cc("FONT"), plyr::font_slot::set_colour).at(0).registers(),
                  (std::array<uint32_t, 4>{245, 216, 25, 255}));
    }
}

} // namespace
} // namespace player_frame_step_test
} // namespace vehicle_test
