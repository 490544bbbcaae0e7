// The race's messages and cue sounds from the synthetic image: the cue table (each cue's
// sound, handle and volume factor, and each sounding once), the countdown centred in
// every viewport, the start message's second, the finishing places, the time panel of
// results kind 5, the record message, the announcer's phrases and the profiling meters.
#include <gtest/gtest.h>

#include <bit>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/front_end/utility.h"
#include "game/race/results.h"
#include "race_module_world.h"

namespace race_test {
namespace race_messages_test {
namespace {

namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace resu_slot = game::race::results::slot;

// What the sound module's spy answers as the volume scale. An expected cue volume is this times
// the cue's own factor, for example 0.5 * 0.25 = 0.125 for intro cue 0.
constexpr float announcement_volume = 0.5f;

class RaceMessages : public RaceWorld {
protected:
    void SetUp() override {
        RaceWorld::SetUp();
        random_ = 0.0f;
        record_ = 0;
        auto& behave = spy_behaviours();
        behave[{four_cc("sndm"), sndm_slot::get_volume_scale_b}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, announcement_volume);
        };
        // The spies for the random value and the record rank read the fixture's fields when they
        // are called, so a test can change the answer between two draws without registering them
        // again.
        behave[{four_cc("MATH"), math_slot::random}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, random_);
        };
        behave[{four_cc("resu"), resu_slot::rank_track_record}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, record_);
        };
    }
    /// The sounds played: (handle, sound, priority, volume, rate).
    struct Played {
        uint32_t handle, sound, priority;
        float volume, rate;
        // The volumes are compared exactly. That works because the factors used here are all exact
        // binary fractions, so their product with 0.5 has no rounding error.
        bool operator==(const Played&) const = default;
    };
    // Reads the whole call log since it was last cleared, so sounds from earlier draws of the same
    // test are included, in the order they were played.
    std::vector<Played> played() {
        std::vector<Played> out;
        for (const SpyCall& c : calls_to(four_cc("sndm"), sndm_slot::play_handle)) {
            out.push_back({c.word(0), c.word(1), c.word(2), c.single_word(3), c.single_word(4)});
        }
        return out;
    }
    void place_player(uint32_t i, uint32_t place, float finish_timer) {
        ram.write_u32(players_[i].record + rc::player_record::place, place);
        put_floats(players_[i].record + rc::player_record::finish_timer, {finish_timer});
    }
    // The timer selects what is drawn: above zero the start message, at zero that message's sound
    // is stopped, and the tests use -1 to reach the finishing places and results.
    void draw_racing(float timer_value) {
        set_timer(timer_value);
        routine(rc::race_drawRacing_offset);
    }

    float random_ = 0.0f;
    uint32_t record_ = 0;
};

TEST_F(RaceMessages, EachCueSoundsOnceOnItsHandleAtItsVolume) {
    struct Case {
        const char* name;
        std::function<void()> trigger;
        uint32_t sound;
        uint32_t handle;
        float factor; // of the module file, 1 for none
    };
    // The cue is captured by value and the routine runs only when the case is triggered, after the
    // module has been loaded; the table itself is built before any load.
    const auto intro = [this](uint32_t cue) {
        return [this, cue]() { routine(rc::race_playIntroCue_offset, {cue}); };
    };
    const auto countdown = [this](float t) {
        return [this, t]() {
            set_timer(t);
            routine(rc::race_drawCountdown_offset);
        };
    };
    const auto place = [this](uint32_t cue) {
        return [this, cue]() { routine(rc::race_playPlaceCue_offset, {cue}); };
    };
    // Intro cues are not in the order of their sounds: cue 5 plays 116 on 0x4A38 and cue 1 plays
    // 117 on 0x4A40. From sound 116 to 120 the handles rise by 8 with the sound number.
    const Case cases[] = {
        {"intro 0", intro(0), 115, rc_state::intro_handles[0], 0.25f},
        {"intro 1", intro(1), 117, 0x4A40, 0.375f},
        {"intro 2", intro(2), 119, 0x4A50, 0.5f},
        {"intro 3", intro(3), 118, 0x4A48, 0.40625f},
        {"intro 4", intro(4), 120, 0x4A58, 0.53125f},
        {"intro 5", intro(5), 116, 0x4A38, 0.3125f},
        {"ready", [this]() { routine(rc::race_drawReady_offset); }, 169, rc_state::ready_handle, 0.625f},
        {"countdown third", countdown(3.5f), 111, rc_state::countdown_third_handle, 0.4375f},
        {"countdown second", countdown(2.5f), 112, rc_state::countdown_second_handle, 0.5625f},
        {"countdown first", countdown(1.5f), 110, rc_state::countdown_first_handle, 0.875f},
        {"start", [this]() { draw_racing(0.5f); }, 109, rc_state::start_handle, 0.75f},
        {"record",
         [this]() {
             record_ = 1;
             place_player(0, 1, 2.0f);
             // Clearing the pending announcement keeps the announcer quiet, so the record's sound
             // is the only one the placed player causes.
             ram.write_u32(cell(rc_state::announcement_pending), 0);
             draw_racing(-1.0f);
         },
         197, rc_state::record_handle, 1.0f},
        {"place 0", place(0), 212, rc_state::place_handle, 1.0f},
        {"place 1", place(1), 213, rc_state::place_handle, 1.0f},
        {"place 2", place(2), 214, rc_state::place_handle, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cues share their sounded flags, so every case needs a freshly loaded image; otherwise
        // one intro cue would silence the next.
        load(1);
        ram.write_u32(cell(rc_state::ready_cue_armed), 1);
        spy_calls().clear();
        // The second trigger must add no sound, which is what the count of one below checks.
        c.trigger();
        c.trigger();
        const auto sounds = played();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0], (Played{cell(c.handle), c.sound, 0x7FFF, announcement_volume * c.factor, 0.5f}));
        unload();
    }
}

TEST_F(RaceMessages, SharedFlagsSoundTheFirstCueOnlyAndOutOfRangeCuesNone) {
    load(1);
    // 6 and 3 are the first values past the intro cues 0 to 5 and the place cues 0 to 2. They run
    // before the valid cues, while nothing has sounded yet, so a flag cannot be what keeps them
    // quiet.
    routine(rc::race_playIntroCue_offset, {6});
    routine(rc::race_playPlaceCue_offset, {3});
    EXPECT_TRUE(played().empty());
    // The intro cues share one flag and the place cues another: intro 2 silences intro 4, yet
    // place 1 still sounds and then silences place 0.
    routine(rc::race_playIntroCue_offset, {2});
    routine(rc::race_playIntroCue_offset, {4});
    routine(rc::race_playPlaceCue_offset, {1});
    routine(rc::race_playPlaceCue_offset, {0});
    const auto sounds = played();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].sound, 119u);
    EXPECT_EQ(sounds[1].sound, 213u);
}

TEST_F(RaceMessages, TheCountdownStandsInTheMiddleOfEveryViewportAndStopsThePreviousCount) {
    load(4);
    set_timer(4.5f);
    routine(rc::race_drawCountdown_offset);
    // "III" is 18 wide and 8 high in the world's font.
    EXPECT_EQ(drawn_texts().size(), 4u);
    // The 320 by 240 screen is cut into quarters with centres at x 80 or 240 and y 60 or 180.
    // Taking off half the text's size gives 80 - 9 = 71 and 60 - 4 = 56 for the first.
    const std::pair<int32_t, int32_t> at[] = {{71, 56}, {231, 56}, {71, 176}, {231, 176}};
    for (size_t k = 0; k < 4 && k < drawn_texts().size(); ++k) {
        EXPECT_EQ(drawn_texts()[k], (DrawnText{at[k].first, at[k].second, 0, {251, 204, 30, 255}, "III"}));
    }
    const auto stopped = calls_to(four_cc("sndm"), sndm_slot::stop_handle);
    // The text is drawn once per viewport, but the stop is made once for the whole draw.
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].word(0), cell(rc_state::countdown_first_handle));
    drawn_texts().clear();
    set_timer(1.5f);
    routine(rc::race_drawCountdown_offset);
    EXPECT_EQ(drawn_texts().at(0).text, "GO");
    ram.write_u16(rc_globals::paused, 1);
    drawn_texts().clear();
    routine(rc::race_drawCountdown_offset);
    EXPECT_TRUE(drawn_texts().empty());
}

TEST_F(RaceMessages, TheStartMessageShowsWhileTheTimerIsAboveZero) {
    load(1);
    draw_racing(0.5f);
    ASSERT_EQ(drawn_texts().size(), 1u);
    // A single player has the full screen, centre (160, 120). Five characters of width 6 take 30,
    // hence the 15 to the left.
    EXPECT_EQ(drawn_texts()[0], (DrawnText{160 - 15, 120 - 4, 0, {251, 204, 30, 255}, "GO L0"}));
    drawn_texts().clear();
    spy_calls().clear();
    // Zero itself already counts as over: no text is drawn and the start sound's handle is
    // stopped.
    draw_racing(0.0f);
    EXPECT_TRUE(drawn_texts().empty());
    const auto stopped = calls_to(four_cc("sndm"), sndm_slot::stop_handle);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].word(0), cell(rc_state::start_handle));
}

TEST_F(RaceMessages, APlacedPlayerGetsItsPlaceAndARetiredOneOnlyItsTimerRunDown) {
    ram.write_u32(rc_globals::language, 1);
    load(2);
    // The finish timer is already below zero; this draw shows the place and sets finish_shown.
    place_player(0, 2, -0.5f);
    ram.write_u8(players_[1].record + rc::player_record::retired, 1);
    put_floats(players_[1].record + rc::player_record::finish_timer, {1.0f});
    random_ = 0.5f;
    draw_racing(-1.0f);
    // Player 0's viewport is the left half of the top: centre (80, 60).
    ASSERT_EQ(drawn_texts().size(), 1u);
    EXPECT_EQ(drawn_texts()[0], (DrawnText{80 - 15, 60 + 8, 0, {251, 204, 30, 255}, "PLACE"}));
    EXPECT_EQ(ram.read_u32(players_[0].record + rc::player_record::finish_shown), 1u);
    // One draw takes 0.25 off the retired player's timer, and that player gets neither a text nor
    // the shown mark.
    EXPECT_FLOAT_EQ(float_at(players_[1].record + rc::player_record::finish_timer), 0.75f);
    EXPECT_EQ(ram.read_u32(players_[1].record + rc::player_record::finish_shown), 0u);
    // The place announcement of place 2 with a random value below 1: phrase 199.
    const auto sounds = played();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].handle, cell(rc_state::announcer_handle));
    EXPECT_EQ(sounds[0].sound, 199u);
    EXPECT_EQ(ram.read_u32(cell(rc_state::announcement_pending)), 0u);
}

TEST_F(RaceMessages, ResultsKindFiveShowsTheRecordAndThePlayersTime) {
    ram.write_u32(rc_globals::race_kind, 5);
    put_floats(rc_globals::track_records + 100 * track_slot, {83.456f});
    load(1);
    place_player(0, 1, 2.0f);
    // The player's time is stored as a double, unlike the record and the timers, which are written
    // as single floats.
    game::kit::guest_put_f64(rdram(), players_[0].record + rc::player_record::time, 61.5);
    record_ = 1;
    draw_racing(-1.0f);
    // Each line is centred on x 160 by half its width: 7 characters give 21, 8 give 24 and 9 give
    // 27. Lines of a block stand 16 apart. The times are cut to hundredths, so 83.456 reads
    // 1:23.45. Comparing the whole list also rules out a place text.
    const std::vector<DrawnText> expected = {
        {160 - 21, 160, 0, {30, 227, 255, 255}, "BEST L0"},
        {160 - 24, 160 - 16, 1, {251, 204, 30, 255}, "R1:23.45"},
        {160 - 24, 100, 0, {30, 227, 255, 255}, "YOURS L0"},
        {160 - 24, 100 - 16, 1, {210, 210, 210, 255}, "T1:01.50"},
        {160 - 27, 100 - 32, 1, {251, 204, 30, 255}, "RECORD L0"},
    };
    EXPECT_EQ(drawn_texts(), expected);
}

TEST_F(RaceMessages, TheAnnouncerPicksItsPhraseByCueAndRandomValue) {
    struct Case {
        int32_t cue;
        float random;
        std::vector<uint32_t> sounds; // on the announcer's handle, then the place cues'
    };
    // Cue 1 chooses among three phrases by the random value, while cue 4 leaves 201 for 210 only
    // when the value reaches 1. Cue 8 goes on to the place cues: 0.5 gives place cue 1, sound 213,
    // and 0.9 gives place cue 2, sound 214.
    const Case cases[] = {{1, 0.1f, {198}}, {1, 0.5f, {208}}, {1, 0.9f, {209}}, {2, 0.9f, {199}}, {3, 0.0f, {200}},
                          {4, 0.99f, {201}}, {4, 1.0f, {210}}, {5, 0.7f, {211}}, {7, 0.0f, {211}}, {8, 0.5f, {213}},
                          {8, 0.9f, {214}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cue << " " << c.random);
        // An announcement uses up the pending flag, and loading the module again sets it for the
        // next case.
        load(1);
        spy_calls().clear();
        random_ = c.random;
        routine(rc::race_announcePlace_offset, {static_cast<uint32_t>(c.cue)});
        std::vector<uint32_t> sounds;
        for (const Played& p : played()) {
            sounds.push_back(p.sound);
        }
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(ram.read_u32(cell(rc_state::announcement_pending)), 0u);
        // Cues 5 to 7 have a fixed phrase and must not ask for a random value; the others ask
        // exactly once.
        EXPECT_EQ(calls_to(four_cc("MATH"), math_slot::random).size(), c.cue >= 5 && c.cue <= 7 ? 0u : 1u);
        unload();
    }
}

TEST_F(RaceMessages, TheAnnouncerIgnoresCuesOutsideItsRangeAndAnEmptyPending) {
    load(1);
    // The valid cues are 1 to 8; the last value here is -1 as a signed number. A refused cue
    // leaves the announcement pending, so a later valid one can still use it.
    for (const uint32_t cue : {0u, 9u, 0xFFFFFFFFu}) {
        routine(rc::race_announcePlace_offset, {cue});
    }
    EXPECT_EQ(ram.read_u32(cell(rc_state::announcement_pending)), 1u);
    ram.write_u32(cell(rc_state::announcement_pending), 0);
    routine(rc::race_announcePlace_offset, {1});
    // With nothing pending, even a valid cue returns before it asks for a random value.
    EXPECT_TRUE(calls_to(four_cc("MATH")).empty());
    EXPECT_TRUE(played().empty());
}

TEST_F(RaceMessages, TheProfilingMetersShowWithTheDeveloperToolsAtLevelTwo) {
    load(1);
    ram.write_u32(rc_globals::dev_tools, 1);
    // Level 1 draws no meters even with the developer tools on. The log is not cleared between the
    // two draws, so the count of five below relies on this first one adding none.
    ram.write_u32(rc_globals::perf_display, 1);
    race_call(rc::slot::draw);
    EXPECT_TRUE(calls_to(four_cc("misc"), misc_slot::draw_profile_line).empty());
    ram.write_u32(rc_globals::perf_display, 2);
    race_call(rc::slot::draw);
    const auto meters = calls_to(four_cc("misc"), misc_slot::draw_profile_line);
    ASSERT_EQ(meters.size(), 5u);
    // The meters are listed in drawing order, each 10 below the one before, from 150 to 110. Their
    // second argument does not follow that order: MDRV2 has 22 but comes last.
    const std::tuple<std::string, uint32_t, uint32_t> expected[] = {
        {"MDRV", 21, 150}, {"MINPUT", 23, 140}, {"MWORLD", 24, 130}, {"MAFTER", 25, 120}, {"MDRV2", 22, 110}};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(std::make_tuple(race_text(rdram(), meters[k].word(0)), meters[k].word(1), meters[k].word(2)),
                  expected[k]);
    }
}

} // namespace
} // namespace race_messages_test
} // namespace race_test
