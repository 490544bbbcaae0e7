// Entering and leaving game states: the state table, the attract cycle, the scene's
// track, the switch reset; and the main segment's state changes through the game module:
// the state's module by tag, its exports called by the frame, the next state requested,
// the engine rebuilt and the game module loaded afresh with its data as the file has it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/effects/particle_effects.h"
#include "game/engine/environment/environment.h"
#include "game/engine/render_core/render_state.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/game_globals.h"
#include "game/race/level_stub.h"
#include "game_flow_world.h"

namespace game_flow_states_test {
namespace {

using namespace race_test;
namespace ms = game::main_segment;

class GameFlowStates : public GameFlowWorld {
protected:
    // Some exports are the address of a switch word in the module's data. This returns that
    // address for the module in the given slot, which must be filled first.
    uint32_t switch_word(uint32_t slot_index, uint32_t slot) {
        return game::kit::export_slot(rdram(), slot_word(slot_index), slot);
    }
};

TEST_F(GameFlowStates, EntersTheStateTablesModuleAfterTheScene) {
    load();
    // Track 9 is set so that the scene's argument can be told from the 0 that the first state
    // passes below.
    ram.write_u32(gf_globals::current_track, 9);
    spy_calls().clear();
    game_call(gf::slot::enter_state, {5});
    EXPECT_NE(get(four_cc("race")), 0u);
    EXPECT_EQ(ram.read_u32(cell(gf_state::state_module)), get(four_cc("race")));
    EXPECT_EQ(flow_main_segment().assets, (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("QZDS"), 6}}));
    EXPECT_EQ(calls_to(four_cc("scen"), 5).at(0).word(0), 9u);
    // Slot 2 of "TANM" has to come before slot 1.
    EXPECT_EQ(tags_and_slots(calls_to(four_cc("TANM"))),
              (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("TANM"), 2}, {four_cc("TANM"), 1}}));
    // Nobody asked for the switch reset, so its call to the MIDI module must not happen.
    EXPECT_TRUE(calls_to(four_cc("MIDI"), 11).empty());

    spy_calls().clear();
    game_call(gf::slot::enter_state, {14});
    EXPECT_EQ(calls_to(four_cc("scen"), 5).at(0).word(0), 0u); // the first state prepares no track
    EXPECT_EQ(ram.read_u32(cell(gf_state::state_module)), get(four_cc("slct")));
}

TEST_F(GameFlowStates, TheAttractCycle) {
    load();
    // The scene answers 100 plus the index it is asked for, so the resulting track shows which
    // place in the cycle was used.
    spy_behaviours()[{four_cc("scen"), 1}] = [](uint8_t* rdram, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 100 + game::kit::Arguments(rdram, ctx).word(0));
    };
    struct Case {
        int32_t length, index;
        uint32_t track, next;
    };
    // The index is used and then moved on by one: length 3 at index 2 gives 102 and leaves 3, and
    // index 3 starts again at 0. Length 7 still takes index 5 but starts again at 6. A zero or
    // negative length uses index 0 whatever the index was.
    const Case cases[] = {{3, 0, 100, 1}, {3, 2, 102, 3}, {3, 3, 100, 1}, {7, 5, 105, 6},
                          {7, 6, 100, 1}, {0, 0, 100, 1}, {0, 4, 100, 1}, {-2, 0, 100, 1}};
    for (const Case& c : cases) {
        // States 3 and 4 share the cycle. The words are written again for each, because entering a
        // state moves the index on.
        for (const uint32_t attract : {3u, 4u}) {
            ram.write_u32(gf_globals::attract_cycle_length, static_cast<uint32_t>(c.length));
            ram.write_u32(gf_globals::attract_index, static_cast<uint32_t>(c.index));
            game_call(gf::slot::enter_state, {attract});
            EXPECT_EQ(ram.read_u32(gf_globals::current_track), c.track) << c.length << " " << c.index;
            EXPECT_EQ(ram.read_u32(gf_globals::attract_index), c.next) << c.length << " " << c.index;
        }
    }
    ram.write_u32(gf_globals::attract_index, 2);
    game_call(gf::slot::enter_state, {5});
    EXPECT_EQ(ram.read_u32(gf_globals::attract_index), 2u); // other states leave the cycle
}

TEST_F(GameFlowStates, TheSwitchResetTurnsEverySubsystemBackOn) {
    load();
    // Skid marks, rain and flags belong to the running state, so load() leaves their slots alone
    // and the test has to fill them before it can look up their switches.
    ram.write_u32(gf_words::skid_marks, acquire(four_cc("skid")));
    ram.write_u32(gf_words::rain, acquire(four_cc("rain")));
    ram.write_u32(gf_words::state_extra, acquire(four_cc("flag")));
    ram.write_u32(gf_globals::reset_switches, 1);
    ram.write_u32(gf_globals::switch_word_cc, 5);
    const uint32_t skid = switch_word(48, 5), rain = switch_word(55, 9), flag = switch_word(61, 6);
    const uint32_t fog = switch_word(8, game::engine::environment::slot::fog_overlay_off);
    const uint32_t blank = switch_word(8, game::engine::environment::slot::environment_blank);
    const uint32_t stat_1 = switch_word(27, game::engine::render_state::slot::shared_word_1);
    const uint32_t stat_2 = switch_word(27, game::engine::render_state::slot::shared_word_2);
    // The particle effects are absent: the other switches are still set.
    ram.write_u32(gf_words::particle_effects, 0);
    // 0x77 is neither 0 nor 1, so every switch must really be written to pass, whichever way it
    // goes.
    for (const uint32_t word : {skid, rain, flag, fog, blank, stat_1, stat_2}) {
        ram.write_u32(word, 0x77);
    }
    game_call(gf::slot::enter_state, {5});
    EXPECT_EQ(ram.read_u32(gf_globals::switch_word_cc), 0u);
    EXPECT_EQ(ram.read_u32(gf_globals::switch_word_d4), 1u);
    // The same call that stays away when no reset is asked for.
    EXPECT_EQ(calls_to(four_cc("MIDI"), 11).size(), 1u);
    // Suppress flags go off, enable words on.
    EXPECT_EQ(ram.read_u32(skid), 0u);
    EXPECT_EQ(ram.read_u32(fog), 0u);
    EXPECT_EQ(ram.read_u32(blank), 0u);
    EXPECT_EQ(ram.read_u32(rain), 0u); // the rain's word suspends it
    EXPECT_EQ(ram.read_u32(flag), 0u); // the flags' word hides them
    EXPECT_EQ(ram.read_u32(stat_1), 1u);
    EXPECT_EQ(ram.read_u32(stat_2), 1u);
}

TEST_F(GameFlowStates, LeavingReleasesTheStateModuleHoweverOftenItWasTaken) {
    load();
    // Every acquire adds a hold on the module, so one release would leave it loaded. Leaving has
    // to let go until none is left, yet the shutdown in slot 0 may run just once.
    for (int k = 0; k < 3; ++k) {
        acquire(four_cc("race"));
    }
    ram.write_u32(cell(gf_state::state_module), get(four_cc("race")));
    game_call(gf::slot::leave_state, {5});
    EXPECT_EQ(get(four_cc("race")), 0u);
    EXPECT_EQ(calls_to(four_cc("race"), 0).size(), 1u); // unloaded once, its shutdown run
    EXPECT_EQ(ram.read_u32(cell(gf_state::state_module)), 0u);
    // A state whose module is not loaded only forgets it.
    ram.write_u32(cell(gf_state::state_module), 0x1234);
    game_call(gf::slot::leave_state, {3});
    EXPECT_EQ(ram.read_u32(cell(gf_state::state_module)), 0u);
}

TEST_F(GameFlowStates, TheMainSegmentChangesStatesThroughTheGameModule) {
    ram.write_u32(ms::qzFirstInit, 0);
    ram.write_f32(ms::game_state::settle_margin, 0.25f);
    // Both state words start at -1, which is no state, so the first change has nothing to leave.
    ram.write_u32(gf_globals::current_game_state, static_cast<uint32_t>(-1));
    ram.write_u32(ms::game_globals::record + ms::game_globals::next_game_state, static_cast<uint32_t>(-1));
    // The first state's module asks for the race in its update.
    spy_behaviours()[{four_cc("slct"), 1}] = [](uint8_t* rdram, trelic_context*) {
        game::kit::guest_word(rdram, gf_globals::next_game_state) = static_cast<uint32_t>(gf::race_state);
    };
    call(qzSetGameState, {static_cast<uint32_t>(gf::first_state)});
    const uint32_t first_game = ram.read_u32(ms::qzGameModule);
    ASSERT_EQ(first_game, get(four_cc("game")));
    // The module's image follows its export table, so data offsets are counted from the block plus
    // the table's size.
    const uint32_t first_image = first_game + file_of(four_cc("game")).module.header.export_size;
    EXPECT_EQ(ram.read_u32(first_game + 4 * gf::slot::film_roll_request), first_image + gf_state::film_roll_request);
    EXPECT_EQ(ram.read_u32(first_image + gf_state::state_module), get(four_cc("slct")));

    // A frame runs the state's module; a module stores its per-state slot words.
    ram.write_u32(gf_globals::dev_tools_enabled, 1);
    ram.write_u32(gf_globals::perf_display, 1);
    // Two per-state slots are filled on purpose. The game module's set-up leaves such slots alone,
    // so the zeros found after the change come from the state change itself.
    ram.write_u32(gf_words::slot_word(47), get(four_cc("scen")));
    ram.write_u32(gf_words::slot_word(63), acquire(four_cc("volt")));
    call_slot(first_game, gf::slot::frame);
    EXPECT_EQ(calls_to(four_cc("slct"), 1).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("slct"), 2).size(), 1u);
    EXPECT_NE(ram.read_u32(first_image + gf_state::frame_rate_index), file_word(gf_state::frame_rate_index));
    const uint32_t next = ram.read_u32(gf_globals::next_game_state);
    ASSERT_EQ(next, static_cast<uint32_t>(gf::race_state));

    // Cleared so that the list below holds only the loads of the second state.
    spy_loads().clear();
    call(qzSetGameState, {next});
    EXPECT_EQ(get(four_cc("slct")), 0u); // left and unloaded
    EXPECT_EQ(calls_to(four_cc("slct"), 0).size(), 1u);
    EXPECT_EQ(ram.read_u32(gf_globals::current_game_state), static_cast<uint32_t>(gf::race_state));
    // The heap was rebuilt: every module loads again, in the set-up's order, then the state's.
    std::vector<uint32_t> loads = taken_tags();
    loads.push_back(four_cc("race"));
    EXPECT_EQ(spy_loads(), loads);
    EXPECT_EQ(ram.read_u32(gf_words::slot_word(47)), 0u);
    EXPECT_EQ(ram.read_u32(gf_words::slot_word(63)), 0u);
    for (const auto& [slot, tag] : owned_slot_modules()) {
        EXPECT_EQ(ram.read_u32(gf_words::slot_word(slot)), get(tag)) << "slot " << slot;
    }
    // The address is read again because the game module was loaded anew; the first block and image
    // no longer count.
    const uint32_t second_game = ram.read_u32(ms::qzGameModule);
    const uint32_t second_image = second_game + file_of(four_cc("game")).module.header.export_size;
    EXPECT_EQ(ram.read_u32(second_image + gf_state::state_module), get(four_cc("race")));
    // The index the frame moved is back at the file's value and the first-frame mark is 0, so
    // nothing of the old state's data is carried over.
    EXPECT_EQ(ram.read_u32(second_image + gf_state::frame_rate_index), file_word(gf_state::frame_rate_index));
    EXPECT_EQ(ram.read_u32(second_image + gf_state::first_frame_done), 0u);
}

class LevelStub : public GameFlowWorld {};

TEST_F(LevelStub, RegistersTwoEmptyExports) {
    const uint32_t block = acquire(four_cc("lev1"));
    ASSERT_NE(block, 0u);
    const uint32_t image = image_of(four_cc("lev1"), block);
    // The two exports point into the module's own image, eight bytes apart.
    EXPECT_EQ(ram.read_u32(block), image + 0x3C);
    EXPECT_EQ(ram.read_u32(block + 4), image + 0x44);
    // Loading may have recorded calls, so the list is emptied first. Both exports must then return
    // without calling any spied module.
    spy_calls().clear();
    call_slot(block, game::race::level_stub::slot::shutdown);
    call_slot(block, game::race::level_stub::slot::update);
    EXPECT_TRUE(spy_calls().empty());
}

} // namespace
} // namespace game_flow_states_test
