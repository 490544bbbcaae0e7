// The battle's frame: the update's phases (the running frame's cues, the result and
// standings screens moved on by any player's start or A button, the post-battle menu), the
// `cars` bytes, the draw with the pause menu and the developer timings, a car's reset and
// the spawn points of the arena.
#include <string>
#include <vector>

#include "battle_world.h"
#include "game/car/car_audio.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/ui/controller.h"
#include "game/main_segment/profiling.h"
#include "game/race/pause.h"
#include "game/vehicle/player.h"

namespace battle_frame_test {
namespace {

using namespace battle_test;
namespace ms = game::main_segment;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace cont_slot = game::engine::controller::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace caud_slot = game::car::car_audio::slot;
namespace paus_slot = game::race::pause::slot;

// Button masks as the battle passes them in the second argument of is_pressed; press() matches
// them bit by bit, so a query that combines both bits still hits.
constexpr uint32_t start_button = 0x1000;
constexpr uint32_t a_button = 0x8000;

/// The battle's own routines that stood in, with their first two arguments, and the
/// profiling starts and stops, in call order.
struct Event {
    std::string what;
    uint32_t a0;
    uint32_t a1;
    // Module routines and spied calls land in two separate logs. This count ties them together: a
    // value of 1 means exactly one spied call had been logged when the routine ran.
    size_t spy_calls_before; // spy calls logged when it ran
    // A snapshot, because a value read after the update can't tell whether the word was cleared
    // before or after this routine.
    uint32_t cars;           // the `cars` word when it ran
    bool operator==(const Event&) const = default;
};
std::vector<Event>& events() {
    static std::vector<Event> log;
    return log;
}
template <const char* Name>
void logged(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    // Logging is all this does: guest memory stays as it was, so flags that the real routine would
    // change keep their values across updates.
    events().push_back(
        {Name, args.word(0), args.word(1), spy_calls().size(), game::kit::guest_word(rdram, batl_globals::cars)});
}
/// The penalty's stand-in leaves one player in the battle.
bool& shrink_on_penalty() {
    // Handed out by reference so that a test can switch it by assignment; SetUp turns it off
    // again.
    static bool shrink = false;
    return shrink;
}
void logged_penalty(uint8_t* rdram, trelic_context* ctx);
constexpr char start_battle[] = "startBattle";
constexpr char update_running[] = "updateRunning";
constexpr char play_start_cue[] = "playStartCue";
constexpr char draw_overlays[] = "drawOverlays";
constexpr char draw_dev_timings[] = "drawDevTimings";
constexpr char penalize[] = "penalizeKnockOut";
constexpr char profile_start[] = "profStart";
constexpr char profile_stop[] = "profStop";

void logged_penalty(uint8_t* rdram, trelic_context* ctx) {
    logged<penalize>(rdram, ctx);
    // The call is logged first, then the count in guest memory drops to 1. A caller that rereads
    // the count after each penalty ends its loop here, while one that cached it would go on.
    if (shrink_on_penalty()) {
        batl::module.record(rdram, batl_state::battle).set_s32(battle_state::player_count, 1);
    }
}

// Keeps only the order of the calls; arguments and snapshots are checked separately on events().
std::vector<std::string> names(const std::vector<Event>& log) {
    std::vector<std::string> out;
    for (const Event& e : log) {
        out.push_back(e.what);
    }
    return out;
}

std::set<uint32_t> with_math_spied() {
    std::set<uint32_t> tags = BattleWorld::spied();
    // Spying on the math module as well lets a test pin the random draw and so predict the cue
    // chosen.
    tags.insert(four_cc("MATH"));
    return tags;
}

class BattleFrame : public BattleWorld {
protected:
    BattleFrame() : BattleWorld(with_math_spied()) {
        const uint32_t tag = batl::module.tag();
        // These routines belong to the battle module and are found by tag and offset, whereas the
        // profiling calls below are found by address. Both kinds write to the same log, so their
        // relative order can be checked.
        module_stand_ins_ = {{tag, batl::batl_startBattle_offset, logged<start_battle>},
                             {tag, batl::batl_updateRunning_offset, logged<update_running>},
                             {tag, batl::batl_playStartCue_offset, logged<play_start_cue>},
                             {tag, batl::batl_drawOverlays_offset, logged<draw_overlays>},
                             {tag, batl::batl_drawDevTimings_offset, logged<draw_dev_timings>},
                             {tag, batl::batl_penalizeKnockOut_offset, logged_penalty}};
        main_segment_stand_ins_ = {{ms::qzProfStart_address, logged<profile_start>, true},
                                   {ms::qzProfStop_address, logged<profile_stop>, true}};
    }
    void SetUp() override {
        BattleWorld::SetUp();
        load();
        // All four records get an object, though the tests that don't set a player count expect
        // two players. Raising the count later therefore needs no further set-up.
        for (uint32_t i = 0; i < 4; ++i) {
            objects_[i] = alloc(0x20);
            // The word at +0x8 of the object is the handle that silence_car is expected to receive
            // as its first argument.
            ram.write_u32(objects_[i] + 0x8, car_audio_handle(i));
            ram.write_u32(player(i, battle_player::object), objects_[i]);
        }
        // Left nonzero, this word would put a startBattle call in front of each running update.
        ram.write_u32(cell(batl_state::start_pending), 0);
        // The logs are emptied last, so that nothing recorded during loading counts towards a
        // test.
        events().clear();
        spy_calls().clear();
        shrink_on_penalty() = false;
    }
    void TearDown() override {
        events().clear();
        BattleWorld::TearDown();
    }
    // Handles are 0x100 apart, for example 0x80300200 for player 2, so a handle paired with the
    // wrong player shows up in the comparison.
    static uint32_t car_audio_handle(uint32_t i) { return 0x80300000u + 0x100 * i; }
    void set_phase(int32_t phase) { ram.write_u32(battle(battle_state::phase), static_cast<uint32_t>(phase)); }
    int32_t phase() const { return static_cast<int32_t>(ram.read_u32(battle(battle_state::phase))); }
    void set_battle_players(uint32_t n) { ram.write_u32(battle(battle_state::player_count), n); }
    /// Controller `pad` reports `mask` newly pressed.
    void press(uint32_t pad, uint32_t mask) {
        // Presses add up and hold for every later update until the test clears presses_. Calling
        // press() twice makes two players press in the same frame.
        presses_.emplace_back(pad, mask);
        // The handler reads presses_ through the fixture at call time, so installing it again on a
        // second press changes nothing.
        spy_behaviours()[{four_cc("CONT"), cont_slot::is_pressed}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (const auto& [p, m] : presses_) {
                // One shared bit is enough: with pad 1 holding 0x1000, a query for pad 1 and
                // 0x9000 gives 0x1000 and answers 1. Without a match no result is written here.
                if (args.word(0) == p && (args.word(1) & m) != 0) {
                    game::kit::return_unsigned(ctx, 1);
                }
            }
        };
    }
    void update() { battle_call(batl::slot::update); }
    /// The sound manager's calls as (slot, argument), 0 for the calls that take none.
    static std::vector<std::pair<uint32_t, uint32_t>> sound_calls() {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const SpyCall& call : calls_to(four_cc("sndm"))) {
            // These two take no argument, so the first argument word holds whatever was left
            // there. Replacing it with 0 keeps the comparison stable.
            const bool no_argument = call.slot == sndm_slot::allow_all_cues || call.slot == sndm_slot::update_menu_cues;
            out.emplace_back(call.slot, no_argument ? 0 : call.word(0));
        }
        return out;
    }
    static std::vector<std::pair<uint32_t, uint32_t>> menu_sound_calls() {
        // The sequence expected at the end of a result or standings frame, in this order. The
        // post-battle menu is expected to make only the last of these calls.
        return {{sndm_slot::set_category0_level, 0}, {sndm_slot::allow_all_cues, 0}, {sndm_slot::suppress_cue, 219},
                {sndm_slot::suppress_cue, 12},       {sndm_slot::suppress_cue, 14},  {sndm_slot::update_menu_cues, 0}};
    }

    uint32_t objects_[4] = {};
    std::vector<std::pair<uint32_t, uint32_t>> presses_;
};

TEST_F(BattleFrame, TheRunningFrameDrawsTheStartCuePlaysItWhileFlaggedAndRunsTheBattle) {
    // With the draw fixed at 0.8125 the chosen cue is expected to be 3, which is also the argument
    // playStartCue must get further down.
    spy_behaviours()[{four_cc("MATH"), math_slot::random}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_single(ctx, 0.8125f);
    };
    ram.write_u32(cell(batl_state::start_pending), 1);
    update();
    // The cue is drawn in this frame but not played, because start_cue_flag isn't set yet.
    EXPECT_EQ(names(events()), (std::vector<std::string>{start_battle, update_running}));
    EXPECT_EQ(ram.read_u32(cell(batl_state::start_cue)), 3u);
    EXPECT_EQ(ram.read_u32(cell(batl_state::result_cue_flag)), 1u);

    events().clear();
    ram.write_u32(cell(batl_state::start_cue_flag), 1);
    update(); // the stand-in of the start set-up left the word pending
    ASSERT_EQ(names(events()), (std::vector<std::string>{start_battle, play_start_cue, update_running}));
    EXPECT_EQ(events()[1].a0, 3u);

    events().clear();
    ram.write_u32(cell(batl_state::start_pending), 0);
    update();
    EXPECT_EQ(names(events()), (std::vector<std::string>{play_start_cue, update_running}));
}

TEST_F(BattleFrame, CarsAreClearedAtTheStartOfEveryUpdateWhateverThePhase) {
    // The phase is set again on each pass, and 7 stands for a value that no phase test here gives
    // any work to.
    for (const int32_t p : {0, 1, 2, 3, 7}) {
        set_phase(p);
        // All four bytes are nonzero, so an update that cleared only some of them would leave a
        // nonzero word.
        ram.write_u32(batl_globals::cars, 0x01010101);
        events().clear();
        update();
        EXPECT_EQ(ram.read_u32(batl_globals::cars), 0u) << "phase " << p;
        // Only the running phase reaches updateRunning, so only there can the snapshot prove that
        // the clearing came first.
        if (p == 0) {
            ASSERT_EQ(events().back().what, update_running);
            EXPECT_EQ(events().back().cars, 0u) << "cleared before the running update";
        }
    }
}

TEST_F(BattleFrame, TheResultScreenSilencesTheBattleAndAnyPlayersButtonMovesOn) {
    struct Case {
        std::vector<std::pair<uint32_t, uint32_t>> presses;
        int32_t next;
    };
    const std::vector<Case> cases = {{{}, 1},
                                     {{{1, start_button}}, 2},
                                     {{{0, a_button}}, 2},
                                     {{{2, start_button}}, 1}}; // not a player of a two-player battle
    for (const Case& c : cases) {
        // A case with an accepted press leaves the phase at 2, so each case has to start from 1
        // again.
        set_phase(1);
        presses_.clear();
        spy_behaviours().erase({four_cc("CONT"), cont_slot::is_pressed});
        for (const auto& [pad, mask] : c.presses) {
            press(pad, mask);
        }
        spy_calls().clear();
        update();
        EXPECT_EQ(phase(), c.next);

        std::vector<std::pair<uint32_t, uint32_t>> sounds;
        // The order counts as well as the set: the lists are compared element by element, with
        // these twenty stops before the menu's calls.
        for (const uint32_t id :
             {155, 107, 44, 128, 65, 106, 129, 131, 170, 175, 176, 177, 77, 134, 172, 173, 174, 160, 223, 159}) {
            sounds.emplace_back(sndm_slot::kill_sound, id);
        }
        for (const auto& call : menu_sound_calls()) {
            sounds.push_back(call);
        }
        // The same sounds are expected whether or not a button moved the phase on in this frame.
        EXPECT_EQ(sound_calls(), sounds);
        const auto stops = calls_to(four_cc("plyr"), plyr_slot::stop_player_sound);
        const auto mutes = calls_to(four_cc("caud"));
        ASSERT_EQ(stops.size(), 2u);
        ASSERT_EQ(mutes.size(), 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            // The two calls identify a car differently: stop_player_sound gets the player's
            // object, silence_car gets the handle stored in that object plus the player's index.
            EXPECT_EQ(stops[i].word(0), objects_[i]);
            EXPECT_EQ(mutes[i].slot, caud_slot::silence_car);
            EXPECT_EQ(mutes[i].word(0), car_audio_handle(i));
            EXPECT_EQ(mutes[i].word(1), i);
        }
        // Even when the phase has just become 2, the pause module isn't called; opening the menu
        // takes a press during a later update.
        EXPECT_TRUE(calls_to(four_cc("paus")).empty());
    }
}

TEST_F(BattleFrame, TheStandingsOpenThePostBattleMenuOnceForEachPlayerWhoPressed) {
    set_battle_players(3);
    for (const bool both : {false, true}) {
        // The previous pass ended in phase 3, so the standings must be set up again.
        set_phase(2);
        presses_.clear();
        press(2, a_button);
        if (both) {
            press(0, start_button);
        }
        spy_calls().clear();
        update();
        EXPECT_EQ(phase(), 3);
        const auto opens = calls_to(four_cc("paus"));
        // Pads 2 and 0 both pressed gives two opens, so the scan must go through all players and
        // not stop at the first press.
        ASSERT_EQ(opens.size(), both ? 2u : 1u);
        for (const SpyCall& open : opens) {
            EXPECT_EQ(open.slot, paus_slot::open_menu);
            EXPECT_EQ(open.word(0), 3u);
        }
        EXPECT_EQ(sound_calls(), menu_sound_calls()) << "no sound of the battle is stopped again";
        // The per-player calls follow the battle's count, here 3, and not a fixed number.
        EXPECT_EQ(calls_to(four_cc("plyr"), plyr_slot::stop_player_sound).size(), 3u);
        EXPECT_EQ(calls_to(four_cc("caud"), caud_slot::silence_car).size(), 3u);
    }
}

TEST_F(BattleFrame, ThePostBattleMenuRunsThePauseMenuAndWatchesNoButton) {
    set_phase(3);
    update();
    EXPECT_EQ(phase(), 3);
    // This is the flag that makes a running frame call playStartCue, and the menu frame is
    // expected to leave it at 1.
    EXPECT_EQ(ram.read_u32(cell(batl_state::start_cue_flag)), 1u);
    const auto menu = calls_to(four_cc("paus"));
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].slot, paus_slot::update);
    EXPECT_EQ(sound_calls(), (std::vector<std::pair<uint32_t, uint32_t>>{{sndm_slot::update_menu_cues, 0}}));
    EXPECT_EQ(calls_to(four_cc("plyr"), plyr_slot::stop_player_sound).size(), 2u);
    EXPECT_TRUE(calls_to(four_cc("CONT")).empty());

    set_phase(4);
    spy_calls().clear();
    update();
    EXPECT_TRUE(spy_calls().empty()) << "another phase does nothing";
    // The event log isn't emptied between the two updates, so this covers phase 3 as well: neither
    // phase runs the module's logged routines.
    EXPECT_TRUE(events().empty());
}

TEST_F(BattleFrame, TheDrawPutsThePauseMenuFirstWhileFrozenAndTheTimingsOnlyInMode2) {
    struct Case {
        int16_t replay;
        uint32_t dev_enabled;
        uint32_t dev_mode;
    };
    // The cases separate the two conditions for the timings: mode 2 while disabled, both met,
    // enabled in another mode, neither. The replay values 1 and 3 show that any nonzero value
    // counts as frozen, not just 1.
    for (const Case c : {Case{0, 0, 2}, Case{1, 1, 2}, Case{0, 1, 1}, Case{3, 0, 0}}) {
        ram.write_u16(batl_globals::replay, static_cast<uint16_t>(c.replay));
        ram.write_u32(batl_globals::dev_display_enabled, c.dev_enabled);
        ram.write_u32(batl_globals::dev_display_mode, c.dev_mode);
        events().clear();
        spy_calls().clear();
        battle_call(batl::slot::draw);
        const bool timings = c.dev_enabled != 0 && c.dev_mode == 2;
        // The profiling pair encloses the overlays alone; the timings are drawn after the stop and
        // so fall outside the measured span.
        std::vector<std::string> expected = {profile_start, draw_overlays, profile_stop};
        if (timings) {
            expected.push_back(draw_dev_timings);
        }
        ASSERT_EQ(names(events()), expected);
        // Start and stop must name the same slot, the word 16 bytes into profile_slots, or the
        // measurement would never be closed.
        const uint32_t drawing = ram.read_u32(cell(batl_state::profile_slots + 16));
        EXPECT_EQ(events()[0].a0, drawing);
        EXPECT_EQ(events()[2].a0, drawing);
        const auto menu = calls_to(four_cc("paus"));
        if (c.replay != 0) {
            ASSERT_EQ(menu.size(), 1u);
            EXPECT_EQ(menu[0].slot, paus_slot::draw);
            // The one spied call before the profiling start is the menu's draw, so the menu isn't
            // part of the measured time either.
            EXPECT_EQ(events()[0].spy_calls_before, 1u) << "drawn before the overlays";
        } else {
            EXPECT_TRUE(menu.empty());
        }
    }
}

TEST_F(BattleFrame, AResetCarPenalisesItsPlayersWithoutAnAttackerReadingTheCountAfterEach) {
    battle_call(batl::slot::player_was_reset, {0x80377770u});
    EXPECT_TRUE(events().empty()) << "an object of no player";

    battle_call(batl::slot::player_was_reset, {objects_[1]});
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].a0, player(1));
    // The second argument is 0 because a reset has no attacker to credit.
    EXPECT_EQ(events()[0].a1, 0u);

    // Players 0 and 2 share the object; the first penalty leaves one player in the battle,
    // so the third record is not reached.
    set_battle_players(3);
    ram.write_u32(player(2, battle_player::object), objects_[0]);
    events().clear();
    shrink_on_penalty() = true;
    battle_call(batl::slot::player_was_reset, {objects_[0]});
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].a0, player(0));

    set_battle_players(3);
    events().clear();
    shrink_on_penalty() = false;
    battle_call(batl::slot::player_was_reset, {objects_[0]});
    ASSERT_EQ(events().size(), 2u);
    // Player 2 still shares the object from the write above, and player 1, whose object differs,
    // is skipped between the two matches.
    EXPECT_EQ(events()[1].a0, player(2));
}

TEST_F(BattleFrame, SpawnPointsGoToTheirListInOrderAndAThirtyFirstIsDropped) {
    // Room for three floats, reused for every call. The lists can only hold different points if
    // each call copies the values out.
    const uint32_t position = alloc(12);
    const auto add = [&](int32_t kind, float x) {
        // The three components differ, so a swapped or repeated one would show, and quarters are
        // exact in a float, so plain equality works.
        put_floats(position, {x, x + 0.25f, -x});
        battle_call(batl::slot::add_spawn_point, {static_cast<uint32_t>(kind), position});
    };
    // Kind 1 goes to the boxes and kind 0 to the letters; adding the box first shows that the kind
    // picks the list, not the order of calls. Kinds 2 and -1 must leave both counts at 1.
    add(1, 7.5f);
    add(0, 1.5f);
    add(2, 9.0f);
    add(-1, 9.0f);
    EXPECT_EQ(ram.read_u32(battle(battle_state::letter_spawn_count)), 1u);
    EXPECT_EQ(ram.read_u32(battle(battle_state::box_spawn_count)), 1u);
    EXPECT_EQ(floats_at(battle(battle_state::letter_spawns), 3), (std::vector<float>{1.5f, 1.75f, -1.5f}));
    EXPECT_EQ(floats_at(battle(battle_state::box_spawns), 3), (std::vector<float>{7.5f, 7.75f, -7.5f}));
    // The second slot is still zero, so the rejected kinds wrote no point past the first one
    // either.
    EXPECT_EQ(floats_at(battle(battle_state::letter_spawns) + 12, 3), (std::vector<float>{0, 0, 0}));

    // Thirty more points on top of the first make 31. The one for n = 29, with x = 39, fills the
    // last slot, index 29 at byte 348; n = 30 with x = 40 must be dropped.
    for (int n = 1; n < 31; ++n) {
        add(0, 10.0f + static_cast<float>(n));
    }
    EXPECT_EQ(ram.read_u32(battle(battle_state::letter_spawn_count)), 30u);
    EXPECT_EQ(floats_at(battle(battle_state::letter_spawns) + 29 * 12, 3), (std::vector<float>{39.0f, 39.25f, -39.0f}));
    EXPECT_EQ(floats_at(battle(battle_state::box_spawns), 3), (std::vector<float>{7.5f, 7.75f, -7.5f}))
        << "the list behind is untouched";
}

} // namespace
} // namespace battle_frame_test
