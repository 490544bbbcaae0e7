// The game module's entry: the slot table it fills and clears, the order its modules load
// in, its exports, the profiling sections, the words of the globals a state starts from,
// the frame divider, the engine parameter records and the dynamics world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/engine/terrain/terrain.h"
#include "game/main_segment/engine_parameters.h"
#include "game_flow_world.h"

namespace game_flow_setup_test {
namespace {

using namespace race_test;
namespace ms = game::main_segment;
namespace record = gf::parameter_record;

class GameFlowSetup : public GameFlowWorld {};

TEST_F(GameFlowSetup, FillsEveryOwnedSlotInLoadOrderAndLeavesThePerStateSlots) {
    // Words of the running state's modules that the set-up must not touch.
    const uint32_t per_state[] = {47, 48, 49, 50, 53, 54, 55, 61, 63, 64, 65, 66, 67};
    // Each slot gets a value of its own, such as 0xC0DE002F for slot 47, so a word that was
    // cleared, overwritten or swapped with another shows up.
    for (const uint32_t slot : per_state) {
        ram.write_u32(gf_words::slot_word(slot), 0xC0DE0000u + slot);
    }
    // Slots 22 and 35 start non-zero, so the zeros found later can only come from the set-up
    // clearing them.
    ram.write_u32(gf_words::slot_word(22), 0x1234);
    ram.write_u32(gf_words::slot_word(35), 0x5678);
    load();

    // Compares order as well as content: a module loaded too early, too late or twice fails here.
    EXPECT_EQ(spy_loads(), taken_tags());
    for (const auto& [slot, tag] : owned_slot_modules()) {
        EXPECT_EQ(slot_word(slot), get(tag)) << "slot " << slot;
        EXPECT_NE(slot_word(slot), 0u) << "slot " << slot;
    }
    EXPECT_EQ(slot_word(22), 0u);
    EXPECT_EQ(slot_word(35), 0u);
    for (const uint32_t slot : per_state) {
        EXPECT_EQ(slot_word(slot), 0xC0DE0000u + slot) << "slot " << slot;
    }
    // The asset loaders stay loaded for the state without a slot of their own.
    EXPECT_NE(get(four_cc("QZVL")), 0u);
}

/// The cartridge has no ripples: the directory does not know their tag.
class GameFlowWithoutRipples : public GameFlowWorld {
protected:
    // The tag is left out in the constructor because the test framework runs SetUp() after it, and
    // the world is built there.
    GameFlowWithoutRipples() { left_out_.insert(four_cc("ripl")); }
};

TEST_F(GameFlowWithoutRipples, AModuleTheDirectoryLacksLeavesItsSlotEmpty) {
    // The old value must be replaced by zero, not just left alone, or later code would take 0x9999
    // for a module. Slot 58 being filled shows that one missing module does not stop the others
    // from loading.
    ram.write_u32(gf_words::slot_word(57), 0x9999);
    load();
    EXPECT_EQ(slot_word(57), 0u);
    EXPECT_NE(slot_word(58), 0u);
}

TEST_F(GameFlowSetup, ExportsProfilingAndTheWordsAStateStartsFrom) {
    // These words start with values the set-up has to change or use: the pause and the float must
    // go to zero, and divider index 2 picks the third word of the divider table, at byte offset 8.
    ram.write_u16(gf_globals::paused, 1);
    ram.write_f32(gf_globals::cleared_at_setup, 3.5f);
    ram.write_u32(gf_globals::divider_index, 2);
    load();

    // This export is the address of a data word, not of a routine. Other code writes its request
    // through it, and 0xFFFFFFFF means there is none.
    EXPECT_EQ(ram.read_u32(block_ + 4 * gf::slot::film_roll_request), cell(gf_state::film_roll_request));
    EXPECT_EQ(ram.read_u32(cell(gf_state::film_roll_request)), 0xFFFFFFFFu);
    EXPECT_EQ(ram.read_u32(block_ + 4 * gf::slot::enter_state), cell(gf::game_enterState_offset));
    // The sections are added in this order, and the order decides the handle each one gets.
    const std::vector<std::string> added = {"add FRAME",     "add IDLE",   "add UPDATE",     "add DRAW",
                                            "add GFX BEGIN", "add GFXEND", "add SCRN DRAW",  "add STATE DRAW",
                                            "add OVERLAYS",  "add SNDM",   "add DEV UPDATE", "add EFFECTS UP",
                                            "add STATE UPD"};
    EXPECT_EQ(flow_main_segment().log, added);
    // The cells are listed in the order the sections are added, not by address. Handles count up
    // from 5 here, so FRAME's 5 is in 0x2218 and STATE UPD's 17 in 0x220C.
    const uint32_t handle_cells[] = {0x2218, 0x2210, 0x21E8, 0x21EC, 0x2214, 0x21F0, 0x21F8,
                                     0x21F4, 0x21FC, 0x2208, 0x2200, 0x2204, 0x220C};
    for (uint32_t k = 0; k < std::size(handle_cells); ++k) {
        EXPECT_EQ(ram.read_u32(cell(handle_cells[k])), 5 + k);
    }
    EXPECT_EQ(ram.read_u16(gf_globals::paused), 0u);
    EXPECT_EQ(ram.read_f32(gf_globals::cleared_at_setup), 0.0f);
    // Exactly one divider is set, taken from the module's own table.
    EXPECT_EQ(flow_main_segment().dividers, std::vector<uint32_t>{file_word(gf_state::frame_dividers + 8)});
    EXPECT_EQ(calls_to(four_cc("TERR"), game::engine::terrain::slot::set_sector_culling).at(0).word(0), 0u);
    // The dynamics buffers are made before the world, whose handle the globals keep.
    const auto udyn = tags_and_slots(calls_to(four_cc("udyn")));
    EXPECT_EQ(udyn, (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("udyn"), 1}, {four_cc("udyn"), 70}}));
    EXPECT_EQ(ram.read_u32(gf_globals::dynamics_world), dynamics_world);
}

TEST_F(GameFlowSetup, AFreshStartIsMarkedOnlyWithoutAReplayOrTheOtherWord) {
    struct Case {
        uint16_t replay;
        uint32_t other;
        uint32_t marked;
    };
    // Either a replay or a non-zero other word is enough to leave the start unmarked.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 0}, Case{0, 3, 0}}) {
        ram.write_u16(gf_globals::replay, c.replay);
        ram.write_u32(gf_globals::setup_word_0c, c.other);
        // Starting from 7 shows that the word is written in both outcomes, as 1 or as 0.
        ram.write_u32(gf_globals::setup_word_54, 7);
        load();
        EXPECT_EQ(ram.read_u32(gf_globals::setup_word_54), c.marked) << c.replay << " " << c.other;
        // The module must be let go before the next case, since its set-up runs only when it is
        // loaded anew.
        release(gf::module.tag());
    }
}

TEST_F(GameFlowSetup, ParameterRecordsFollowThePlayersTheStateAndTheTrack) {
    struct Case {
        int32_t players, game_state, track;
        int32_t a, b, c;
        uint16_t voices, pool, slots, channels;
    };
    // The first three values depend on players, state and track together: in state 5 on track 8
    // one player gets 7500 and two get 12500, and two on track 3 get 9500. The last four change
    // only with state 6 in these cases, whatever the number of players: 128, 4000, 24 and 16 in
    // place of 40, 1500, 16 and 8.
    const Case cases[] = {
        {1, 5, 8, 7500, 200, 1000, 40, 1500, 16, 8},   {2, 5, 8, 12500, 400, 1550, 40, 1500, 16, 8},
        {2, 5, 3, 9500, 300, 1250, 40, 1500, 16, 8},   {2, 6, 3, 20000, 2000, 6000, 128, 4000, 24, 16},
        {1, 6, 3, 7500, 200, 1000, 128, 4000, 24, 16}, {3, 14, 8, 7500, 200, 1000, 40, 1500, 16, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, state " << c.game_state << ", track " << c.track);
        ram.write_u32(gf_globals::players, static_cast<uint32_t>(c.players));
        ram.write_u32(gf_globals::current_game_state, static_cast<uint32_t>(c.game_state));
        ram.write_u32(gf_globals::current_track, static_cast<uint32_t>(c.track));
        load();
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(record::graphics + 0x18))), c.a);
        EXPECT_EQ(static_cast<int16_t>(ram.read_u16(cell(record::key_8))), c.b);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(record::key_14))), c.c);
        EXPECT_EQ(ram.read_u16(cell(record::audio)), c.voices);
        EXPECT_EQ(ram.read_u16(cell(record::audio + 4)), c.pool);
        EXPECT_EQ(ram.read_u16(cell(record::audio + 0x10)), c.slots);
        EXPECT_EQ(ram.read_u16(cell(record::key_4 + 2)), c.channels);
        // This field is the same in every case.
        EXPECT_EQ(ram.read_u16(cell(record::audio + 0x14)), 720u);
        release(gf::module.tag());
    }
}

TEST_F(GameFlowSetup, RecordsKeepTheFilesOtherFieldsAndReachTheEngineByKey) {
    // The source is a full word but the record's field is a half, so only 0xF00D arrives, at
    // 0x21C8. The other source is copied whole to 0x21DC.
    ram.write_u32(gf_globals::parameter_18_source, 0x0001F00Du);
    ram.write_u32(gf_globals::parameter_17_source, 0x4242);
    load();
    const std::pair<uint32_t, uint32_t> written[] = {{0x2128, 4},  {0x212C, 50}, {0x2154, 20},  {0x21A0, 18},
                                                     {0x21A4, 8},  {0x21AC, 12}, {0x21B0, 180}, {0x21B8, 420},
                                                     {0x21C0, 60}, {0x21D0, 32}, {0x21D4, 16},  {0x21DC, 0x4242}};
    for (const auto& [offset, value] : written) {
        EXPECT_EQ(ram.read_u32(cell(offset)), value) << std::hex << offset;
    }
    // These fields are 16 bits wide and some share a word, as 0x2188 and 0x218A do, so they are
    // read as halves.
    const std::pair<uint32_t, uint16_t> halves[] = {{0x2144, 50}, {0x2188, 8},   {0x218A, 360},   {0x218C, 16},
                                                    {0x2190, 40}, {0x2194, 360}, {0x21C8, 0xF00D}};
    for (const auto& [offset, value] : halves) {
        EXPECT_EQ(ram.read_u16(cell(offset)), value) << std::hex << offset;
    }
    EXPECT_EQ(ram.read_u8(cell(0x21A8)), 4u);
    // Fields the set-up leaves keep the file's words.
    EXPECT_EQ(ram.read_u16(cell(0x213E)), 2u); // the file's two framebuffers
    EXPECT_EQ(ram.read_u16(cell(0x2146)), 12u);
    // Compared with the file's own words, so a set-up that filled a whole record instead of single
    // fields would fail.
    for (const uint32_t offset : {0x2130u, 0x214Cu, 0x2168u, 0x2178u, 0x2198u, 0x21B4u, 0x21D8u}) {
        EXPECT_EQ(ram.read_u32(cell(offset)), file_word(offset)) << std::hex << offset;
    }
    // The engine is given the address of each record inside the loaded module, not its values.
    // Keys do not follow the order of the records: key 6 is at 0x2154 and key 1 at 0x2130. The
    // addresses hold only while this copy of the module stays loaded.
    const std::pair<int32_t, uint32_t> keyed[] = {{11, 0x2128}, {6, 0x2154},  {1, 0x2130},  {8, 0x2158},  {14, 0x215C},
                                                  {2, 0x2160},  {3, 0x2180},  {4, 0x2190},  {15, 0x21A0}, {9, 0x21AC},
                                                  {10, 0x21B0}, {12, 0x21C0}, {18, 0x21C8}, {20, 0x21D0}, {17, 0x21D8}};
    for (const auto& [key, offset] : keyed) {
        EXPECT_EQ(ram.read_u32(ms::engine_parameter_word(key)), cell(offset)) << "key " << key;
    }
}

} // namespace
} // namespace game_flow_setup_test
