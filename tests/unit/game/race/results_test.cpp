// The results module from the synthetic image: its entry and lookups, the track's best
// times, the collection and ranking of the cars' records, the state machine of every kind
// of results through to the next game state with A pressed on every frame, the series
// progression's unlock levels, the spacing of the announcer's cues and the draw
// dispatcher's table of pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/render_state.h"
#include "results_world.h"

namespace race_test {
namespace results_test {
namespace {

namespace sndm_slot = game::engine::sound_manager::slot;
namespace paus_slot = game::race::pause::slot;
namespace menu_slot = game::front_end::menu::slot;
namespace rs = game::race::results::results_state;
constexpr uint32_t a_button = resu::button::a;

// Fixture for tests that run the module's own state machine. The spied pause module stands in for
// the menus, records_ supplies the cars' results and pressed_ the pads' buttons, so a test can go
// from set_state to the next game state by calling frame().
class Results : public ResultsWorld {
protected:
    void SetUp() override {
        ResultsWorld::SetUp();
        // The pause module's menus end the results by asking for the start state, unless a
        // state is asked for already.
        spy_behaviours()[{four_cc("paus"), paus_slot::update}] = [this](uint8_t*, trelic_context*) {
            if (next_state() == -1) {
                ram.write_u32(resu_globals::next_game_state, 14);
            }
        };
    }
    /// The player (car 0) and `others` named cars, the player's time first.
    void field(float player_time, uint32_t others) {
        // Call this before load(): entry works out the car count from this cell, so a later write
        // would leave the module with the old count.
        ram.write_u32(resu_globals::opponent_count, others);
        records_ = {{player_time, 0.0f, 0, 0}};
        const uint32_t rival = alloc(16);
        write_text(rival, "RIVAL");
        for (uint32_t i = 1; i <= others; ++i) {
            // The rivals finish 10 s apart behind the player: a player time of 200 gives 210, 220
            // and 230. No two cars tie, and each record has its own car index.
            records_.push_back({player_time + 10.0f * static_cast<float>(i), 0.0f, static_cast<int16_t>(i),
                                rival});
        }
    }
    /// Frames with A pressed on every pad until the results end; the states met in order.
    std::vector<int32_t> run_with_a_pressed() {
        pressed_ = {{0, a_button}, {1, a_button}};
        // The list opens with the state already in force, so an expected list begins with the
        // state given to set_state.
        std::vector<int32_t> states{results_state()};
        // 200 frames of a quarter second make 50 s. A state that never ends therefore fails the
        // caller's comparison instead of hanging the test, and a table, which holds for at least
        // 59 s without a press, can only have been left because of A.
        for (int frame_index = 0; frame_index < 200 && results_state() != rs::none; ++frame_index) {
            frame(0.25f);
            // The state is sampled once per frame and noted only when it changes. A state entered
            // and left within one frame does not appear in the list.
            if (results_state() != states.back()) {
                states.push_back(results_state());
            }
        }
        return states;
    }
    /// The sound manager's calls of `slot` that played `id` (given in word `id_word`).
    std::vector<SpyCall> cue_plays(uint32_t slot, size_t id_word, uint32_t id) {
        // The position of the id depends on the slot: play_handle takes the handle first and the
        // id in word 1, while play_one_shot has the id in word 0. Hence the id_word parameter.
        std::vector<SpyCall> plays;
        for (const SpyCall& c : calls_to(four_cc("sndm"), slot)) {
            if (c.word(id_word) == id) {
                plays.push_back(c);
            }
        }
        return plays;
    }
    // The menu numbers passed to the pause module since the spy's calls were last cleared, in call
    // order. An empty list means the results ended without opening a menu.
    std::vector<uint32_t> menus_opened() {
        std::vector<uint32_t> menus;
        for (const SpyCall& c : calls_to(four_cc("paus"), paus_slot::open_menu)) {
            menus.push_back(c.word(0));
        }
        return menus;
    }
};

TEST_F(Results, EntryCountsTheCarsAndResetsTheSixSoundHandles) {
    struct Case {
        uint32_t players, opponents, cars;
    };
    // The counts are written before load() because entry reads them. 3 players and 9 opponents
    // would make 12 cars and are held to 8; 1 and 2 give 3; 4 and 0 give 4.
    for (const Case c : {Case{3, 9, 8}, Case{1, 2, 3}, Case{4, 0, 4}}) {
        spy_calls().clear();
        clear_drawn();
        ram.write_u32(resu_globals::players, c.players);
        ram.write_u32(resu_globals::opponent_count, c.opponents);
        load();
        EXPECT_EQ(ram.read_u32(cell(resu_state::car_count)), c.cars) << c.players << " + " << c.opponents;
        const auto resets = calls_to(four_cc("sndm"), sndm_slot::init_handle);
        ASSERT_EQ(resets.size(), 6u);
        for (uint32_t i = 0; i < 6; ++i) {
            // The handles lie 8 bytes apart and are reset in ascending order, so the third call
            // must carry sound_handles + 16.
            EXPECT_EQ(resets[i].word(0), cell(resu_state::sound_handles + 8 * i));
        }
        EXPECT_NE(ram.read_u32(cell(resu_state::menu_module)), 0u);
        EXPECT_NE(ram.read_u32(cell(resu_state::pause_module)), 0u);
        // Releasing the module lets the next case's load() run the entry again with that case's
        // counts.
        release(resu::module.tag());
    }
}

TEST_F(Results, ShutdownStopsTheHandlesAndFreesBothEmitters) {
    load();
    // Drops the calls made while loading, so those found below come from shutdown alone.
    spy_calls().clear();
    clear_drawn();
    resu_call(resu::slot::shutdown);
    const auto stops = calls_to(four_cc("sndm"), sndm_slot::stop_handle);
    ASSERT_EQ(stops.size(), 6u);
    // Ties the named cell to its place in the array: the tick handle is the fourth of the six
    // stopped.
    EXPECT_EQ(stops[3].word(0), cell(resu_state::tick_handle));
    const auto frees = calls_to(four_cc("EMIT"), game::engine::emitters::slot::stop);
    ASSERT_EQ(frees.size(), 2u);
    // Shutdown calls the emitters' stop for both even when the word it passes is 0; it does not
    // skip them.
    EXPECT_EQ(frees[0].word(0), 0u);
    EXPECT_EQ(frees[1].word(0), 0u);
}

TEST_F(Results, LookupsReadTheImagesTablesWithTheirClamps) {
    load();
    EXPECT_EQ(resu_call(resu::slot::class_target, {2}).v0, 52u);
    struct Case {
        int32_t row, column;
        uint32_t value;
    };
    // A negative index ends on the same 338 as one that is too high, as the pairs (-1, 9) and (7,
    // -3) match (3, 5). The casts in the call pass -1 as 0xFFFFFFFF.
    for (const Case c : {Case{0, 0, 3}, Case{1, 2, 117}, Case{-1, 9, 338}, Case{7, -3, 338}, Case{3, 5, 338}}) {
        EXPECT_EQ(resu_call(resu::slot::class_track_value, {static_cast<uint32_t>(c.row), static_cast<uint32_t>(c.column)}).v0,
                  c.value)
            << c.row << ", " << c.column;
    }
    struct Points {
        int32_t position;
        int32_t points;
    };
    // Unlike the lookup above, a position out of range is not clamped but scores nothing: -1 gives
    // 0, where clamping to first place would give 13.
    for (const Points p : {Points{0, 13}, Points{3, 4}, Points{7, 0}, Points{-1, 0}, Points{9, 0}}) {
        EXPECT_EQ(static_cast<int32_t>(resu_call(resu::slot::position_points, {static_cast<uint32_t>(p.position)}).v0),
                  p.points)
            << p.position;
    }
}

TEST_F(Results, ReplayIsRequestedOnlyOutsideAReplay) {
    load();
    resu_call(resu::slot::request_replay);
    EXPECT_EQ(ram.read_u16(resu_globals::replay), 1u);
    EXPECT_EQ(next_state(), 5);
    // Puts the request back to none while the replay flag stays at 1. If the second call wrote 5
    // again, it would show here.
    ram.write_u32(resu_globals::next_game_state, static_cast<uint32_t>(-1));
    resu_call(resu::slot::request_replay);
    EXPECT_EQ(next_state(), -1);
}

TEST_F(Results, BestTimesInsertionAndRank) {
    struct Case {
        const char* what;
        float time;
        int32_t place;
        uint32_t rank;
        std::vector<float> after;
    };
    // The two calls count differently. The insertion returns a place from 0, with 5 for not
    // entered; the rank counts from 1, with 0 for not entered. A time of 75 s goes behind 60 and
    // 70, so its place is 2 and its rank 3.
    const Case cases[] = {
        {"better than all five moves every entry down", 55.0f, 0, 1, {55, 60, 70, 80, 90}},
        {"between the second and third", 75.0f, 2, 3, {60, 70, 75, 80, 90}},
        {"equal to a stored time goes behind it", 70.0f, 2, 3, {60, 70, 70, 80, 90}},
        {"just better than the fifth", 99.5f, 4, 5, {60, 70, 80, 90, 99.5f}},
        {"equal to the fifth is not entered", 100.0f, 5, 0, {60, 70, 80, 90, 100}},
        {"slower than the fifth is not entered", 130.0f, 5, 0, {60, 70, 80, 90, 100}},
    };
    load();
    for (const Case& c : cases) {
        // Each case starts again from 60, 70, 80, 90 and 100 s held by N0 to N4, because the
        // insertion in the case before has changed the table.
        for (uint32_t i = 0; i < 5; ++i) {
            ram.write_u32(record_time(i), bits(60.0f + 10.0f * static_cast<float>(i)));
            write_text(record_name(i), "N" + std::to_string(i));
        }
        write_text(resu_globals::player_name, "PLAYER");
        // The rank is asked for before the insertion, since afterwards the new time would itself
        // be in the table and be compared with its equal.
        EXPECT_EQ(resu_call_time(resu::slot::rank_track_record, c.time).v0, c.rank) << c.what;
        EXPECT_EQ(floats_at(record_time(0), 5), (std::vector<float>{60, 70, 80, 90, 100})) << c.what << ": rank changes nothing";
        EXPECT_EQ(static_cast<int32_t>(resu_call_time(resu::slot::insert_track_record, c.time).v0), c.place) << c.what;
        EXPECT_EQ(floats_at(record_time(0), 5), c.after) << c.what;
        for (int32_t i = 0; i < 5; ++i) {
            // Names must move together with their times. Entries before the new place keep their
            // number and those behind it come from one place higher up: place 2 gives N0, N1,
            // PLAYER, N2, N3, and N4 drops out. With place 5 nothing moves.
            const std::string expected = i == c.place ? "PLAYER" : "N" + std::to_string(i < c.place || c.place == 5 ? i : i - 1);
            EXPECT_EQ(text_at(record_name(static_cast<uint32_t>(i))), expected) << c.what << ", place " << i;
        }
    }
}

TEST_F(Results, CollectionNamesProjectsAndRanksTheCars) {
    ram.write_u32(resu_globals::opponent_count, 3);
    ram.write_u32(resu_globals::race_kind, 1);
    ram.write_u32(resu_globals::race_distance, bits(1000.0f));
    ram.write_u32(resu_globals::race_clock, bits(300.0f));
    const uint32_t other = 0x80300000u;
    // A record holds time, distance covered, car index and the address of the name. The indices
    // deliberately differ from the order of the records, so results filed by record position would
    // fail. The second car's projection is 50 s x 1000 / 500 = 100 s.
    records_ = {{100.0f, 0.0f, 2, 0},        // the player, the whole race
                {50.0f, 500.0f, 0, other},   // half the race: 100 s projected
                {0.0f, 1000.0f, 1, other},   // no time: the race clock
                {90.0f, 1000.0f, 3, other}};
    load();
    resu_call(resu::slot::set_state, {rs::start});
    EXPECT_EQ(ram.read_u32(resu_globals::player_car), 2u);
    // The table holds one 4-byte address per car, so + 8 is car 2. The player's record has no name
    // address, and the name comes from player_name instead.
    EXPECT_EQ(ram.read_u32(resu_globals::car_name_texts + 8), resu_globals::player_name);
    EXPECT_EQ(ram.read_u32(resu_globals::car_name_texts), other);
    // Listed by car index: car 0 has the projected 100 s, car 1 the race clock's 300 s, car 2 is
    // the player and car 3 keeps its 90 s.
    EXPECT_EQ(floats_at(resu_globals::finish_times, 4), (std::vector<float>{100.0f, 300.0f, 100.0f, 90.0f}));
    // Projecting a time leaves the distance as it was, so car 0 keeps 500. The player's distance
    // of 0 is stored as the full 1000.
    EXPECT_EQ(floats_at(resu_globals::car_distances, 4), (std::vector<float>{500.0f, 1000.0f, 1000.0f, 1000.0f}));
    // Cars 0 and 2 tie at 100 s: the lower index ranks first.
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < 4; ++i) {
        order.push_back(ram.read_u32(cell(resu_state::finish_order + 4 * i)));
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 0, 2, 1}));
    // Ranks count from 0: the player, car 2, stands third behind cars 3 and 0.
    EXPECT_EQ(ram.read_u32(resu_globals::player_rank), 2u);
}

TEST_F(Results, TwoTimedCarsTakeTheImagesNamesAndTheMarkedTime) {
    ram.write_u32(resu_globals::opponent_count, 1);
    ram.write_u32(resu_globals::race_kind, 3);
    ram.write_u32(resu_globals::language, 1);
    // Marks car 1, whose finish time then becomes 599.5 s in place of the 65 s in its record.
    ram.write_u8(resu_globals::car_marks + 1, 1);
    records_ = {{80.0f, 0.0f, 0, 0}, {65.0f, 0.0f, 1, 0x80300000u}};
    load();
    resu_call(resu::slot::set_state, {rs::start});
    // The names come from the image's texts for language 1. The name address in the second record
    // is not used for this kind of race.
    EXPECT_EQ(text_at(ram.read_u32(resu_globals::car_name_texts)), "CAR0L1");
    EXPECT_EQ(text_at(ram.read_u32(resu_globals::car_name_texts + 4)), "CAR1L1");
    EXPECT_EQ(floats_at(resu_globals::finish_times, 2), (std::vector<float>{80.0f, 599.5f}));
    // 80 s enters behind the equal third time; the marked 599.5 s does not enter.
    EXPECT_EQ(ram.read_u32(resu_globals::new_record_ranks), 3u);
    EXPECT_EQ(ram.read_u32(resu_globals::new_record_ranks + 4), 5u);
    // The new entry, at index 3, begins with an empty name rather than the player's name or that
    // of the entry it displaced.
    EXPECT_EQ(ram.read_u8(record_name(3)), 0u);
    EXPECT_EQ(ram.read_u32(cell(resu_state::entry_index)), 0u);
}

TEST_F(Results, CollectionIsSkippedWithoutComputerDrivers) {
    ram.write_u32(resu_words::drivers, 0);
    // A value planted before the start state: if it is still there afterwards, the collection has
    // not written the finish times.
    ram.write_u32(resu_globals::finish_times, bits(77.0f));
    ram.write_u32(resu_globals::race_kind, 1);
    load();
    resu_call(resu::slot::set_state, {rs::start});
    EXPECT_EQ(float_at(resu_globals::finish_times), 77.0f);
    EXPECT_TRUE(calls_to(four_cc("aimd")).empty());
}

// One run from the start state (1) to none (0). `states` is what run_with_a_pressed() must return,
// and `menus` the menus opened on the way.
struct Scenario {
    const char* what;
    int32_t kind;
    float player_time; // below 100 s is a new best time
    bool save_file;
    int32_t series_race_index, series_race_count, race_class;
    std::vector<int32_t> states;
    int32_t next_game_state;
    std::vector<uint32_t> menus;
};

TEST_F(Results, EveryKindRunsItsStatesToTheNextGameState) {
    // A time of 50 s beats the stored fifth time and adds state 3 to the path; the single race and
    // kind 5 also go through name entry, state 2, which the series leaves out. Race indices count
    // from 0, so index 2 of 3 is the last race. With a save file the run ends through state 12 and
    // menu 6.
    const Scenario scenarios[] = {
        {"single race, no best time", 1, 200.0f, false, 0, 1, 0, {1, 5, 8, 0}, 14, {2}},
        {"single race, best time, save file", 1, 50.0f, true, 0, 1, 0, {1, 2, 3, 5, 12, 0}, 14, {6}},
        {"single race, best time, no save file", 1, 50.0f, false, 0, 1, 0, {1, 2, 3, 5, 8, 0}, 14, {2}},
        {"kind 5, no best time", 5, 200.0f, false, 0, 1, 0, {1, 8, 0}, 14, {2}},
        {"kind 5, best time", 5, 50.0f, false, 0, 1, 0, {1, 2, 3, 8, 0}, 14, {2}},
        {"series, race to come, on the podium", 2, 200.0f, false, 0, 3, 1, {1, 4, 5, 6, 8, 0}, 5, {5}},
        {"series, last race won", 2, 200.0f, false, 2, 3, 2, {1, 4, 5, 6, 10, 11, 0}, 7, {}},
        {"series, last race won, save file", 2, 200.0f, true, 2, 3, 2, {1, 4, 5, 6, 10, 12, 0}, 5, {6}},
        {"series, best time", 2, 50.0f, false, 0, 3, 1, {1, 3, 4, 5, 6, 8, 0}, 5, {5}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        // Every scenario needs a fresh world: a best time entered by one would change the table
        // that decides the next one's path. The first TearDown ends the world the test framework
        // set up, and the framework's own TearDown ends the last one.
        TearDown();
        SetUp();
        ram.write_u32(resu_globals::race_kind, static_cast<uint32_t>(s.kind));
        ram.write_u16(resu_globals::save_file_chosen, s.save_file ? 1 : 0);
        ram.write_u16(resu_globals::series_race_index, static_cast<uint16_t>(s.series_race_index));
        ram.write_u32(resu_globals::series_race_count, static_cast<uint32_t>(s.series_race_count));
        ram.write_u32(resu_globals::race_class, static_cast<uint32_t>(s.race_class));
        field(s.player_time, 3);
        load();
        resu_call(resu::slot::set_state, {rs::start});
        EXPECT_EQ(run_with_a_pressed(), s.states);
        EXPECT_EQ(next_state(), s.next_game_state);
        EXPECT_EQ(menus_opened(), s.menus);
    }
}

TEST_F(Results, WinningTheLastRaceRaisesTheUnlocksAndCallsTheVictory) {
    struct Case {
        int32_t race_class;
        int32_t player_place; // by points, from the player's time among three others
        std::vector<int32_t> unlocks;
        int32_t next_game_state;
    };
    // In the two winning rows the levels follow the class: class 0 gives 3, 6 and 2, class 2 gives
    // 5, 10 and 4. Second place still raises the first level, while fourth place raises nothing.
    // The award level starts at 4 and stays there in every row.
    const Case cases[] = {
        {2, 0, {5, 10, 4, 4}, 7},
        {0, 0, {3, 6, 2, 4}, 7},
        {2, 1, {5, 0, 0, 4}, 14},
        {3, 3, {0, 0, 0, 4}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.race_class);
        TearDown();
        SetUp();
        ram.write_u32(resu_globals::race_kind, 2);
        ram.write_u16(resu_globals::series_race_index, 1);
        ram.write_u32(resu_globals::series_race_count, 2);
        ram.write_u32(resu_globals::race_class, static_cast<uint32_t>(c.race_class));
        ram.write_u32(resu_globals::award_level, 4);
        ram.write_u32(resu_globals::current_track, 9);
        field(200.0f, 3);
        // Replaces the 200 s from field() with a time halfway between the rivals' 210, 220 and 230
        // s: place 0 gives 205 s, place 1 gives 215 s and place 3 gives 235 s. It has to be
        // written before the start state collects the records.
        records_[0].time = 205.0f + 10.0f * static_cast<float>(c.player_place);
        load();
        resu_call(resu::slot::set_state, {rs::start});
        run_with_a_pressed();
        std::vector<int32_t> unlocks;
        // The order matches the `unlocks` list of each case: levels a, b and c, then the award
        // level.
        for (uint32_t level : {resu_globals::unlock_level_a, resu_globals::unlock_level_b, resu_globals::unlock_level_c,
                               resu_globals::award_level}) {
            unlocks.push_back(static_cast<int32_t>(ram.read_u32(level)));
        }
        EXPECT_EQ(unlocks, c.unlocks);
        // A won series also chooses the track for what follows: the current track goes from 9 to
        // 33 and the rotation points to track_slot.
        if (c.next_game_state == 7) {
            EXPECT_EQ(next_state(), 7);
            EXPECT_EQ(ram.read_u32(resu_globals::current_track), 33u);
            EXPECT_EQ(ram.read_u32(resu_globals::track_rotation), track_slot);
        } else {
            // The other rows need a state other than 7 and the track left at the 9 written above.
            EXPECT_NE(next_state(), 7);
            EXPECT_EQ(ram.read_u32(resu_globals::current_track), 9u);
        }
    }
}

TEST_F(Results, NameEntryAndSummaryAreNotLeftByAnA) {
    ram.write_u32(resu_globals::race_kind, 1);
    load();
    pressed_ = {{0, a_button}};
    for (const int32_t state : {rs::name_entry, rs::summary}) {
        resu_call(resu::slot::set_state, {static_cast<uint32_t>(state)});
        // Written after set_state so that entering the state cannot replace it. With 60 s to go,
        // the single update has no time limit to leave by, and only the press could end the state.
        ram.write_u32(resu_globals::state_time_limit, bits(60.0f));
        resu_call(resu::slot::update);
        EXPECT_EQ(results_state(), state);
    }
    // The counterpart: the same press does move the best times on to the table, which shows that
    // the button reaches the module.
    resu_call(resu::slot::set_state, {rs::best_times});
    resu_call(resu::slot::update);
    EXPECT_EQ(results_state(), rs::table);
}

TEST_F(Results, ATableLeftByItsLimitWithoutAPress) {
    ram.write_u32(resu_globals::race_kind, 1);
    field(200.0f, 1);
    load();
    resu_call(resu::slot::set_state, {rs::table});
    // 59 s without a press keep the table up, and the last frame brings the total to 60.5 s, so
    // the limit lies between the two.
    for (int i = 0; i < 59; ++i) {
        frame(1.0f);
    }
    EXPECT_EQ(results_state(), rs::table);
    frame(1.5f);
    EXPECT_EQ(results_state(), rs::menu);
}

TEST_F(Results, CuesPlayOnceSpacedTwoSecondsAndWaitForTheVoiceLevel) {
    load();
    ram.write_u32(resu_globals::voice_level, 0);
    ram.write_u32(resu_globals::game_time, bits(10.0f));
    spy_calls().clear();
    clear_drawn();
    // The threshold cue is asked for while voices are off: it stays pending.
    ram.write_u32(resu_globals::race_kind, 2);
    ram.write_u32(resu_globals::count_target, 0);
    ram.write_u32(resu_globals::state_time, bits(1.0f));
    pressed_ = {{0, a_button}};
    // With A pressed, the draw skips the count straight to its target of 40, past the threshold,
    // instead of counting up over many frames.
    ram.write_u32(resu_globals::count_target, 40); // a skip reaches class 0's threshold of 37
    resu_call(resu::slot::set_state, {rs::summary});
    // Set again because set_state has run since the first write; the draw must find the page one
    // second old.
    ram.write_u32(resu_globals::state_time, bits(1.0f));
    resu_call(resu::slot::draw);
    EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::play_one_shot).empty());
    // A nonzero cell marks the cue as still wanted. It goes back to 0 once the cue has been
    // played.
    EXPECT_NE(ram.read_u32(cell(resu_state::threshold_cue)), 0u);

    // With voices on, the first cue (long after the last) plays at once on a handle of its own.
    ram.write_u32(resu_globals::voice_level, 5);
    ram.write_u32(resu_globals::game_time, bits(20.0f));
    // Makes the count unfinished and puts it back to 0, so that the next draw works through the
    // summary's count again with voices on.
    ram.write_u32(cell(resu_state::count_finished), 0);
    ram.write_u32(cell(resu_state::count_shown), 0);
    resu_call(resu::slot::draw);
    auto plays = cue_plays(sndm_slot::play_handle, 1, 235);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].word(1), 235u);
    EXPECT_EQ(plays[0].single_word(4), 0.5f);
    EXPECT_EQ(ram.read_u32(cell(resu_state::threshold_cue)), 0u);
    // The cue did not have to wait, so the time kept for spacing is the current game time.
    EXPECT_EQ(float_at(cell(resu_state::last_cue_end)), 20.0f);

    // A second cue half a second later waits 1.5 s: spaced by 37.5 x 1.5 = 56.
    ram.write_u32(resu_globals::game_time, bits(20.5f));
    // One expected flag makes the summary ask for its second cue, number 245.
    ram.write_u32(resu_globals::flags_expected, 1);
    resu_call(resu::slot::draw);
    const auto spaced = calls_to(four_cc("sndm"), sndm_slot::play_one_shot);
    ASSERT_EQ(spaced.size(), 1u);
    EXPECT_EQ(spaced[0].word(0), 245u);
    // The earliest time for this cue is 20 + 2 = 22 s, which is 1.5 s after 20.5 s. The product is
    // 56.25, and the fraction is dropped.
    EXPECT_EQ(spaced[0].word(3), 56u);
    // What is kept is the time the delayed cue starts, 20.5 + 1.5, not the time of the call. A
    // further cue would be spaced from 22 s.
    EXPECT_EQ(float_at(cell(resu_state::last_cue_end)), 22.0f);
    // Each cue plays once.
    resu_call(resu::slot::draw);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::play_one_shot).size(), 1u);
    EXPECT_EQ(cue_plays(sndm_slot::play_handle, 1, 235).size(), 1u);
}

/// The draw dispatcher with the pages standing in at their offsets, each noting its call.
std::vector<uint32_t>& pages_called() {
    static std::vector<uint32_t> called;
    return called;
}
template <uint32_t Offset>
void page_stand_in(uint8_t*, trelic_context*) {
    pages_called().push_back(Offset);
}

class ResultsDispatch : public ResultsWorld {
protected:
    ResultsDispatch() {
        module_stand_ins_ = {
            {resu::module.tag(), resu::resu_drawNameEntry_offset, page_stand_in<resu::resu_drawNameEntry_offset>},
            {resu::module.tag(), resu::resu_drawTrackRecords_offset, page_stand_in<resu::resu_drawTrackRecords_offset>},
            {resu::module.tag(), resu::resu_drawSummaryPage_offset, page_stand_in<resu::resu_drawSummaryPage_offset>},
            {resu::module.tag(), resu::resu_drawResultsTable_offset, page_stand_in<resu::resu_drawResultsTable_offset>},
            {resu::module.tag(), resu::resu_drawPlayersResultsTable_offset, page_stand_in<resu::resu_drawPlayersResultsTable_offset>},
            {resu::module.tag(), resu::resu_drawStandingsPage_offset, page_stand_in<resu::resu_drawStandingsPage_offset>},
            {resu::module.tag(), resu::resu_drawDimPanel_offset, page_stand_in<resu::resu_drawDimPanel_offset>},
            {resu::module.tag(), resu::resu_playEndCue_offset, page_stand_in<resu::resu_playEndCue_offset>}};
    }
};

TEST_F(ResultsDispatch, EachStateDrawsItsPage) {
    struct Case {
        int32_t state, kind;
        std::vector<uint32_t> pages;
        uint32_t pause_draws;
    };
    // State 5 is the one split by kind: kinds 1 and 3 share one table, while kind 2 draws the
    // players' table. States 8 and 12 draw no page of their own and leave the picture to the pause
    // module.
    const Case cases[] = {
        {0, 1, {}, 0},
        {1, 1, {}, 0},
        {2, 1, {resu::resu_drawNameEntry_offset}, 0},
        {3, 1, {resu::resu_drawTrackRecords_offset}, 0},
        {4, 2, {resu::resu_drawSummaryPage_offset}, 0},
        {5, 1, {resu::resu_drawResultsTable_offset}, 0},
        {5, 3, {resu::resu_drawResultsTable_offset}, 0},
        {5, 2, {resu::resu_drawPlayersResultsTable_offset}, 0},
        {6, 2, {resu::resu_drawStandingsPage_offset}, 0},
        {7, 1, {resu::resu_drawDimPanel_offset}, 0},
        {8, 1, {}, 1},
        {10, 1, {resu::resu_playEndCue_offset}, 0},
        {11, 1, {}, 0},
        {12, 1, {}, 1},
        {13, 1, {}, 0},
    };
    load();
    for (const Case& c : cases) {
        pages_called().clear();
        spy_calls().clear();
        clear_drawn();
        // The state is written straight into its cell instead of through set_state, so nothing
        // done on entering a state mixes with the calls of the draw.
        ram.write_u32(resu_globals::results_state, static_cast<uint32_t>(c.state));
        ram.write_u32(resu_globals::race_kind, static_cast<uint32_t>(c.kind));
        ram.write_u32(resu_globals::player_rank, 0);
        resu_call(resu::slot::draw);
        EXPECT_EQ(pages_called(), c.pages) << "state " << c.state << ", kind " << c.kind;
        EXPECT_EQ(calls_to(four_cc("paus"), paus_slot::draw).size(), c.pause_draws) << "state " << c.state;
        // These states must not call any spied module at all, which is stricter than drawing no
        // page.
        if (c.state <= 1 || c.state == 11 || c.state >= 13) {
            EXPECT_TRUE(spy_calls().empty()) << "state " << c.state;
        }
    }
}

TEST_F(ResultsDispatch, TheFinaleAndTheSeriesResultScreens) {
    load();
    ram.write_u32(resu_globals::results_state, rs::finale);
    ram.write_u32(resu_globals::language, 1);
    resu_call(resu::slot::draw);
    auto texts = drawn_texts();
    ASSERT_EQ(texts.size(), 3u);
    // The title in font 0, orange, at 140 - h/2; the next two in the language's font 11.
    EXPECT_EQ(texts[0].text, "FA1");
    EXPECT_EQ(texts[0].x, 160 - 9);
    EXPECT_EQ(texts[0].y, 135);
    EXPECT_EQ(texts[0].font, 0u);
    EXPECT_EQ((std::vector<uint32_t>{texts[0].r, texts[0].g, texts[0].b}), (std::vector<uint32_t>{255, 127, 30}));
    EXPECT_EQ(texts[1].text, "FB1");
    EXPECT_EQ(texts[1].y, 115);
    EXPECT_EQ(texts[1].font, 11u);
    EXPECT_EQ(texts[2].text, "FD1");
    EXPECT_EQ(texts[2].y, 101);
    auto cheers = calls_to(four_cc("sndm"), sndm_slot::play_handle);
    ASSERT_EQ(cheers.size(), 1u);
    EXPECT_EQ(cheers[0].word(0), cell(resu_state::cheer_handle));
    EXPECT_EQ(cheers[0].word(1), 168u);
    EXPECT_EQ(cheers[0].single_word(3), 0.625f);
    // The calls are not cleared between the two draws, so a total of one means the cheer starts on
    // the first draw and is not started again on the second.
    resu_call(resu::slot::draw);
    EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::play_handle).size(), 1u);

    spy_calls().clear();
    clear_drawn();
    ram.write_u32(resu_globals::results_state, rs::series_result);
    // Rank 2 is third place, counted from 0, so this is the page of a player who did not win the
    // series. It plays a random cue through the pause module.
    ram.write_u32(resu_globals::player_rank, 2);
    resu_call(resu::slot::draw);
    texts = drawn_texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "RA1");
    EXPECT_EQ(texts[0].y, 130);
    EXPECT_EQ(texts[1].text, "RB1");
    EXPECT_EQ(texts[1].y, 110);
    EXPECT_EQ(calls_to(four_cc("paus"), paus_slot::play_random_cue).size(), 1u);
}

} // namespace
} // namespace results_test
} // namespace race_test
