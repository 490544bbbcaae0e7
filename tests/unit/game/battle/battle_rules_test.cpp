// The battle's running frame: the time result (winner by letters, draws, the statistics),
// the pause request on the start button, the frozen frame behind the pause menu, and the
// services of a running frame in their order, with the goal marker and the all-kinds sound.
// The routines of the battle that the frame runs stand in at their offsets and log.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle_world.h"
#include "game/car/car_audio.h"
#include "game/car/replay.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/ui/controller.h"
#include "game/main_segment/profiling.h"
#include "game/race/pause.h"
#include "game/vehicle/player.h"

namespace battle_rules_test {
namespace {

using namespace battle_test;
namespace ms = game::main_segment;
namespace cont_slot = game::engine::controller::slot;
namespace rply_slot = game::car::replay::slot;
namespace paus_slot = game::race::pause::slot;
namespace caud_slot = game::car::car_audio::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace battle_options = game::battle::battle::options;

// An offset into the battle state: the count of letters at which a player counts as holding every
// kind. SetUp writes 6 there, so scores of 6 and 7 qualify and 5 does not.
constexpr uint32_t letter_kinds = battle_state::letters + batl::letter_set::target;
constexpr uint32_t goal_marker = 77;
constexpr uint32_t world = 0x80345670u;
// Subtracted again in names(): a profiling call that carries 34 is logged as slot 3, since 34 - 31
// = 3.
constexpr uint32_t profile_base = 31; // profiling slot k holds profile_base + k
constexpr float cue_volume = 0.8125f;

/// A routine of the battle or a profiling call, with the spies' calls logged before it.
struct Event {
    std::string name;
    uint32_t word;
    // Routines and spied services are logged in two separate lists. The length of the spy log at
    // this moment places one among the other: equal lengths for two events mean no spied call ran
    // between them.
    size_t spy_calls_before;
    int32_t phase; // the battle's phase when it ran
};
// One log shared by all tests of the process, so it has to be emptied in SetUp and between the
// cases of a test that counts events.
std::vector<Event>& events() {
    static std::vector<Event> e;
    return e;
}
// The logging routines are plain functions without access to the fixture, so the address of the
// phase reaches them through this global. SetUp must set it before the first frame runs.
uint32_t g_phase_address = 0;

// Each name gives a separate function, and so a separate pointer to register at an offset, though
// all share this body.
template <const char* Name>
void logging_stand_in(uint8_t* rdram, trelic_context* ctx) {
    // The first argument is whatever the routine was called with: the player's address for
    // updatePlayer and checkPickups, the profiling slot's value for the two profiling calls.
    const uint32_t word = game::kit::Arguments(rdram, ctx).word(0);
    events().push_back({Name, word, spy_calls().size(), game::kit::guest_s32(rdram, g_phase_address)});
}
// Named arrays, because a string literal cannot be a template argument for a const char*
// parameter.
constexpr char update_player[] = "updatePlayer", check_pickups[] = "checkPickups", bumps[] = "applyBumps",
               letters[] = "updateLetters", boxes[] = "updateBoxes", shots[] = "updateShots",
               prof_start[] = "profStart", prof_stop[] = "profStop";

class BattleRules : public BattleWorld {
protected:
    // Both lists are filled in the constructor, so they are complete before SetUp loads the
    // module. batl_updateRunning is not in them: frame() runs the real routine, and only what it
    // calls is replaced by logging.
    BattleRules() {
        const uint32_t tag = batl::module.tag();
        module_stand_ins_ = {{tag, batl::batl_updatePlayer_offset, logging_stand_in<update_player>},
                             {tag, batl::batl_checkPickups_offset, logging_stand_in<check_pickups>},
                             {tag, batl::batl_applyBumps_offset, logging_stand_in<bumps>},
                             {tag, batl::batl_updateLetters_offset, logging_stand_in<letters>},
                             {tag, batl::batl_updateBoxes_offset, logging_stand_in<boxes>},
                             {tag, batl::batl_updateShots_offset, logging_stand_in<shots>}};
        main_segment_stand_ins_ = {{ms::qzProfStart_address, logging_stand_in<prof_start>, true},
                                   {ms::qzProfStop_address, logging_stand_in<prof_stop>, true}};
    }
    void SetUp() override {
        BattleWorld::SetUp();
        load();
        ram.write_u32(cell(batl_state::pause_module), acquire(four_cc("paus")));
        ram.write_u32(cell(batl_state::player_module), acquire(four_cc("plyr")));
        g_phase_address = battle(battle_state::phase);
        // Five distinct values, so that a call with the wrong slot shows up under another number
        // in names().
        for (uint32_t k = 0; k < 5; ++k) {
            ram.write_u32(cell(batl_state::profile_slots + 4 * k), profile_base + k);
        }
        ram.write_u32(battle(letter_kinds), 6);
        ram.write_u32(battle(battle_state::goal_marker), goal_marker);
        // -1 stands for no winner. Starting from it lets a test tell a frame that named nobody
        // from one that named player 0.
        ram.write_u32(battle(battle_state::winner), static_cast<uint32_t>(-1));
        // Objects are made for every possible player, not just the two who play by default.
        // objects_ has four entries, so max_players must not exceed four.
        for (uint32_t i = 0; i < batl::max_players; ++i) {
            objects_[i] = alloc(128);
            ram.write_u32(objects_[i] + batl::player_object::number, i);
            ram.write_u32(player(i, battle_player::object), objects_[i]);
        }
        set_players(2);
        // The volume is a value with an exact float form, which the sound test expects to find
        // again among the arguments of play_handle.
        spy_behaviours()[{four_cc("sndm"), sndm_slot::get_volume_scale_b}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, cue_volume);
        };
        // Cleared last, so that calls logged during the setup do not shift the positions and
        // counts the tests compare, such as the six spy calls before the first section.
        spy_calls().clear();
        events().clear();
    }

    // The number of players is kept both in the globals and in the battle's state. Both are
    // written together so that they never disagree in a test.
    void set_players(uint32_t n) {
        ram.write_u32(batl_globals::players, n);
        ram.write_u32(battle(battle_state::player_count), n);
    }
    // Writes only as many players as the list has, and the others keep their former scores. Zero
    // all four first when going from a longer list to a shorter one.
    void set_scores(const std::vector<int32_t>& scores) {
        for (uint32_t i = 0; i < scores.size(); ++i) {
            ram.write_u32(player(i, battle_player::score), static_cast<uint32_t>(scores[i]));
        }
    }
    // The limit is in whole minutes, with 0 for none, while the clock is a float in seconds: a
    // limit of 3 is passed once the clock is above 180.
    void set_time(int32_t minutes, float elapsed) {
        ram.write_u32(batl_globals::options + battle_options::time_limit, static_cast<uint32_t>(minutes));
        ram.write_u32(battle(battle_state::elapsed), bits(elapsed));
    }
    std::array<int32_t, 4> words_at(uint32_t address) {
        std::array<int32_t, 4> w{};
        for (uint32_t i = 0; i < 4; ++i) {
            w[i] = static_cast<int32_t>(ram.read_u32(address + 4 * i));
        }
        return w;
    }
    std::array<uint8_t, 4> cars() {
        return {ram.read_u8(batl_globals::cars), ram.read_u8(batl_globals::cars + 1), ram.read_u8(batl_globals::cars + 2),
                ram.read_u8(batl_globals::cars + 3)};
    }
    // One word write clears the four car bytes that cars() reads.
    void clear_cars() { ram.write_u32(batl_globals::cars, 0); }
    void frame() { run(batl::batl_updateRunning_offset); }
    // Profiling events get their slot number appended, so the order of the sections can be read
    // from the names. The battle's own routines keep their bare names.
    std::vector<std::string> names() {
        std::vector<std::string> n;
        for (const Event& e : events()) {
            n.push_back(e.name + (e.name.starts_with("prof") ? " " + std::to_string(e.word - profile_base) : ""));
        }
        return n;
    }
    long count_of(const std::string& name) {
        const std::vector<std::string> n = names();
        return std::count(n.begin(), n.end(), name);
    }
    int32_t phase() { return static_cast<int32_t>(ram.read_u32(battle(battle_state::phase))); }
    int32_t winner() { return static_cast<int32_t>(ram.read_u32(battle(battle_state::winner))); }

    std::array<uint32_t, 4> objects_{};
};

struct TimeCase {
    const char* name;
    uint32_t players;
    std::vector<int32_t> scores;
    int32_t minutes;
    float elapsed; // before the frame
    bool ends;
    int32_t winner;
};

TEST_F(BattleRules, TheTimeLimitNamesTheWinnerByLettersAndCountsEveryPlayersBattles) {
    // The first two cases fix the comparison as strict and made on the clock before it advances:
    // 180.0 does not end the round, though the same frame moves the clock to about 180.03, while
    // 180.0078125 does.
    const TimeCase cases[] = {
        {"three minutes, not yet past", 2, {1, 3}, 3, 180.0f, false, -1},
        {"three minutes, just past", 2, {1, 3}, 3, 180.0078125f, true, 1},
        {"no time limit", 2, {1, 3}, 0, 100000.0f, false, -1},
        {"shared lead", 4, {2, 4, 4, 1}, 1, 61.0f, true, -1},
        {"no letters at all", 4, {0, 0, 0, 0}, 6, 361.0f, true, -1},
        {"three players", 3, {3, 5, 2}, 2, 121.0f, true, 1},
        {"the first player leads", 3, {5, 4, 0}, 2, 121.0f, true, 0},
        {"the last player leads", 4, {1, 2, 3, 4}, 5, 301.0f, true, 3},
        {"the leader of two players", 2, {2, 0}, 4, 241.5f, true, 0},
    };
    // Unequal starting counts, so that a change to the wrong player shows. If player 1 wins, the
    // wins become 5, 12, 2, 7 and the others 10, 3, 15, 7.
    const std::array<int32_t, 4> wins_before = {5, 11, 2, 7}, non_wins_before = {9, 3, 14, 6};
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_players(c.players);
        // Clears what a case with more players left behind, as the next call may write only two or
        // three scores.
        set_scores({0, 0, 0, 0});
        set_scores(c.scores);
        set_time(c.minutes, c.elapsed);
        // A case that ends leaves the phase at result and perhaps a winner, so both are put back
        // before the next frame.
        ram.write_u32(battle(battle_state::phase), static_cast<uint32_t>(batl::phase::running));
        ram.write_u32(battle(battle_state::winner), static_cast<uint32_t>(-1));
        for (uint32_t i = 0; i < 4; ++i) {
            ram.write_u32(batl_globals::battle_wins + 4 * i, static_cast<uint32_t>(wins_before[i]));
            ram.write_u32(batl_globals::battle_non_wins + 4 * i, static_cast<uint32_t>(non_wins_before[i]));
        }
        frame();
        EXPECT_EQ(phase(), c.ends ? batl::phase::result : batl::phase::running);
        EXPECT_EQ(winner(), c.winner);
        std::array<int32_t, 4> wins = wins_before, non_wins = non_wins_before;
        if (c.ends) {
            // All four count a battle not won, the players who did not play included.
            for (int32_t& n : non_wins) {
                ++n;
            }
            // In a draw the winner is -1 and this is skipped: all four keep the added battle not
            // won and nobody gains a win.
            if (c.winner >= 0) {
                --non_wins[static_cast<size_t>(c.winner)];
                ++wins[static_cast<size_t>(c.winner)];
            }
        }
        EXPECT_EQ(words_at(batl_globals::battle_wins), wins);
        EXPECT_EQ(words_at(batl_globals::battle_non_wins), non_wins);
        // The rest of the frame runs: the clock advances and the pick-ups are checked.
        EXPECT_FLOAT_EQ(float_at(battle(battle_state::elapsed)), c.elapsed + 1.0f / 30.0f);
        EXPECT_EQ(count_of("checkPickups"), static_cast<long>(c.players));
        // checkPickups is counted per case, so the events of this frame must not carry over.
        events().clear();
    }
}

// With 60.5 seconds on the clock and a limit of one minute, the time result comes first in the
// frame. The phase logged inside checkPickups proves that the pick-ups run afterwards, with the
// phase already changed, once for each of the two players.
TEST_F(BattleRules, TheFrameTheTimeRunsOutStillChecksThePickUpsForTheGoal) {
    set_scores({4, 4});
    set_time(1, 60.5f);
    frame();
    ASSERT_EQ(winner(), -1);
    std::vector<int32_t> phases_at_pickups;
    for (const Event& e : events()) {
        if (e.name == "checkPickups") {
            phases_at_pickups.push_back(e.phase);
        }
    }
    EXPECT_EQ(phases_at_pickups, (std::vector<int32_t>{batl::phase::result, batl::phase::result}));
}

TEST_F(BattleRules, ARunningFrameRunsTheServicesInTheirOrderAndMarksTheHumanCars) {
    set_time(0, 12.25f);
    // The dynamics section runs only when this word is not zero.
    ram.write_u32(batl_globals::dynamics_world, world);
    // Starts the car bytes at zero, so the ones expected below can only come from this frame.
    clear_cars();
    frame();
    // The sections run in the order 0, 3, 2, 1, not by number. The checks below index into this
    // list: 1 and 2 are the player updates, 4 and 5 enclose the dynamics step, 13 and 14 are the
    // pick-up checks.
    EXPECT_EQ(names(), (std::vector<std::string>{"profStart 0", "updatePlayer", "updatePlayer", "profStop 0",
                                                 "profStart 3", "profStop 3", "profStart 2", "applyBumps",
                                                 "updateLetters", "updateBoxes", "updateShots", "profStop 2",
                                                 "profStart 1", "checkPickups", "checkPickups", "profStop 1"}));
    EXPECT_EQ(events()[1].word, player(0));
    EXPECT_EQ(events()[2].word, player(1));
    EXPECT_EQ(events()[13].word, player(0));
    EXPECT_EQ(events()[14].word, player(1));
    EXPECT_FLOAT_EQ(float_at(battle(battle_state::elapsed)), 12.25f + 1.0f / 30.0f);
    EXPECT_EQ(cars(), (std::array<uint8_t, 4>{1, 1, 0, 0}));

    // The listeners and the players' flags come first, the goal marker is hidden inside the first section.
    const auto listeners = calls_to(four_cc("caud"), caud_slot::bind_listener);
    ASSERT_EQ(listeners.size(), 2u);
    EXPECT_EQ(listeners[1].registers()[0], objects_[1]);
    EXPECT_EQ(listeners[1].word(1), 1u);
    const auto flags = calls_to(four_cc("caud"), caud_slot::unmute_car);
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].word(0), 0u);
    EXPECT_EQ(flags[1].word(0), 1u);
    // Two listener bindings, two unmutes and two button looks make the six.
    EXPECT_EQ(events()[0].spy_calls_before, 6u); // after the two start button looks
    const auto hidden = calls_to(four_cc("DOBJ"), dobj_slot::clear_flags);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].word(0), goal_marker);
    EXPECT_EQ(hidden[0].word(1), 2u);
    // The seventh call is the hiding of the marker, which falls between the start of section 0 and
    // the first player's update.
    EXPECT_EQ(events()[1].spy_calls_before, 7u);

    // The world steps by the frame's time inside its own section.
    const auto step_time = calls_to(four_cc("udyn"), udyn_slot::set_time_step);
    ASSERT_EQ(step_time.size(), 1u);
    EXPECT_EQ(step_time[0].word(0), 0u);
    EXPECT_FLOAT_EQ(step_time[0].single_word(1), 1.0f / 30.0f);
    const auto step = calls_to(four_cc("udyn"), udyn_slot::world_step);
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(step[0].word(0), world);
    // Exactly two spied calls lie between the start and stop of section 3, which matches the time
    // step being set and the world being stepped.
    EXPECT_EQ(events()[4].spy_calls_before + 2, events()[5].spy_calls_before);
}

// No world is written here, so the whole of section 3 is skipped, its profiling calls included,
// while the bumps are still applied.
TEST_F(BattleRules, WithoutADynamicsWorldNothingSteps) {
    frame();
    EXPECT_TRUE(calls_to(four_cc("udyn")).empty());
    EXPECT_EQ(count_of("profStart 3"), 0);
    EXPECT_EQ(count_of("applyBumps"), 1);
}

TEST_F(BattleRules, TheGoalMarkerShowsWhileSomeoneHoldsEveryKindAndTheSoundGreetsEachCompletion) {
    struct Step {
        std::vector<int32_t> scores;
        // Once for each player who holds every kind, so two holders give 2.
        int shown;   // the marker shown this many times after its hiding
        bool sound;  // sound 151 this frame
    };
    // The steps build on each other, as the flags in holds_all_kinds last from frame to frame. The
    // sound needs a change from below 6 to 6 or more: player 1 reaching 6 in the fourth step plays
    // it, staying at 6 does not, and player 0 falling to 5 and returning to 6 plays it again.
    const Step steps[] = {
        {{5, 2}, 0, false}, {{6, 2}, 1, true},  {{6, 2}, 1, false}, {{7, 6}, 2, true},
        {{5, 6}, 1, false}, {{6, 6}, 2, true},  {{6, 6}, 2, false}, {{0, 0}, 0, false},
    };
    int frame_number = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(frame_number++);
        set_scores(step.scores);
        // Keeps only this frame's calls, as shown and played are counted per step.
        spy_calls().clear();
        frame();
        const auto shown = calls_to(four_cc("DOBJ"), dobj_slot::add_flags);
        EXPECT_EQ(static_cast<int>(shown.size()), step.shown);
        for (const SpyCall& c : shown) {
            EXPECT_EQ(c.word(0), goal_marker);
            EXPECT_EQ(c.word(1), 2u);
        }
        const auto played = calls_to(four_cc("sndm"), sndm_slot::play_handle);
        ASSERT_EQ(played.size(), step.sound ? 1u : 0u);
        if (step.sound) {
            const auto cleared = calls_to(four_cc("sndm"), sndm_slot::init_handle);
            ASSERT_EQ(cleared.size(), 1u);
            // The handle that is initialised must be the very one that is then played.
            EXPECT_EQ(cleared[0].word(0), played[0].word(0));
            EXPECT_EQ(played[0].word(1), 151u);
            EXPECT_EQ(played[0].word(2), 0x7FFFu);
            EXPECT_FLOAT_EQ(played[0].single_word(3), cue_volume);
            EXPECT_FLOAT_EQ(played[0].single_word(4), 0.5f);
        }
        for (uint32_t i = 0; i < 2; ++i) {
            // One word per player, set at 6 or more and back to 0 when the letters drop below it.
            EXPECT_EQ(ram.read_u32(cell(batl_state::holds_all_kinds + 4 * i)), step.scores[i] >= 6 ? 1u : 0u);
        }
    }
}

TEST_F(BattleRules, TheStartButtonAsksForThePauseMenuOnlyWhileNothingHoldsTheBattle) {
    struct PauseCase {
        uint16_t paused, replay, race_phase;
        bool requested;
    };
    // Any one of the three words being non-zero blocks the request. 0xFFFF shows that the paused
    // word is not merely compared with 1.
    const PauseCase cases[] = {
        {0, 0, 0, true}, {1, 0, 0, false}, {0, 0, 2, false}, {0xFFFF, 0, 0, false}, {0, 1, 0, false}};
    // Only pad 1 reports the button, and only for the mask 0x1000. The request must therefore
    // carry 1, the pad that pressed, after pad 0 was asked and answered no.
    spy_behaviours()[{four_cc("CONT"), cont_slot::is_pressed}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments a(rdram, ctx);
        game::kit::return_unsigned(ctx, a.word(0) == 1 && a.word(1) == 0x1000 ? 1 : 0);
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.paused) + " " + std::to_string(c.replay) + " " + std::to_string(c.race_phase));
        ram.write_u16(batl_globals::paused, c.paused);
        ram.write_u16(batl_globals::replay, c.replay);
        ram.write_u16(batl_globals::race_phase, c.race_phase);
        spy_calls().clear();
        frame();
        const auto requests = calls_to(four_cc("rply"), rply_slot::request_pause);
        ASSERT_EQ(requests.size(), c.requested ? 1u : 0u);
        if (c.requested) {
            EXPECT_EQ(requests[0].word(0), 1u);
            const auto asked = calls_to(four_cc("CONT"), cont_slot::is_pressed);
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_EQ(asked[0].word(0), 0u);
        }
    }
}

TEST_F(BattleRules, BehindThePauseMenuTheBattleStandsFrozen) {
    set_time(0, 42.5f);
    // A non-zero replay word is what sends the frame down the frozen path.
    ram.write_u16(batl_globals::replay, 1);
    // With a world present, the absence of dynamics calls below comes from the freeze and not from
    // a missing world.
    ram.write_u32(batl_globals::dynamics_world, world);
    clear_cars();
    frame();
    EXPECT_TRUE(events().empty());
    EXPECT_FLOAT_EQ(float_at(battle(battle_state::elapsed)), 42.5f);
    EXPECT_EQ(cars(), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    std::vector<std::pair<uint32_t, uint32_t>> calls;
    // The whole spy log is compared as pairs of module and slot, so an extra, missing or reordered
    // call fails the test.
    for (const SpyCall& c : spy_calls()) {
        calls.emplace_back(c.tag, c.slot);
    }
    // The pause menu is updated first, then each player in turn has the car's audio updated and
    // the player's sound stopped.
    EXPECT_EQ(calls, (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("paus"), paus_slot::update},
                                                                 {four_cc("caud"), caud_slot::update},
                                                                 {four_cc("plyr"), plyr_slot::stop_player_sound},
                                                                 {four_cc("caud"), caud_slot::update},
                                                                 {four_cc("plyr"), plyr_slot::stop_player_sound}}));
    // Entries 1 and 2 of the log belong to the first player, 3 and 4 to the second, so both must
    // carry the second player's object.
    EXPECT_EQ(spy_calls()[3].word(0), objects_[1]);
    EXPECT_EQ(spy_calls()[4].word(0), objects_[1]);
}

// The limit is checked before the frame freezes: 130 seconds is past two minutes, so player 1 wins
// with two letters to none, yet the clock stays at 130 because the rest of the frame does not run.
TEST_F(BattleRules, ATimeLimitPassedBehindThePauseMenuStillEndsTheBattle) {
    set_scores({0, 2});
    set_time(2, 130.0f);
    ram.write_u16(batl_globals::replay, 1);
    frame();
    EXPECT_EQ(phase(), batl::phase::result);
    EXPECT_EQ(winner(), 1);
    EXPECT_FLOAT_EQ(float_at(battle(battle_state::elapsed)), 130.0f);
}

} // namespace
} // namespace battle_rules_test
