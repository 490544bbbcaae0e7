// The player module's entry and shutdown, loaded from the synthetic image through the
// engine's qzModuleAcquire: the export table, the speed scale, the neighbours in the
// game's order, the profiling sections, the textures and fonts by player count and game
// mode, the HUD tables for one and two players (and kept as loaded for more), the
// sound handles reset and stopped in the game's order.
#include <gtest/gtest.h>

#include <algorithm>

#include "player_world.h"

namespace vehicle_test {
namespace player_module_test {
namespace {

// The tests load the module into the emulated memory, then compare what its entry left there with
// what the main segment and the spied neighbours recorded. Module data is reached through cell(),
// since the module may land at a different address on each load. The entry reads the player count,
// game mode, scene variant and sizing texture while it runs, so a test sets these before load() or
// reload(). Export addresses, textures, HUD pairs and sound handles are each read back after that
// one run.
constexpr uint32_t qztx = four_cc("QZTX");
constexpr uint32_t qzft = four_cc("QZFT");

class PlayerModule : public PlayerWorld {
protected:
    // Entries are (type tag, id) pairs in the order the module asked for them, so comparing the
    // whole list also checks order and duplicates.
    std::vector<std::pair<uint32_t, uint32_t>> acquired() { return player_main_segment().acquired_assets; }
    bool acquired_texture(uint32_t id) {
        const auto all = acquired();
        return std::find(all.begin(), all.end(), std::make_pair(qztx, id)) != all.end();
    }
    // A table entry is 4 bytes, two signed halfwords: index 0 reads +0 and +2, index 1 reads +4
    // and +6.
    std::pair<int16_t, int16_t> hud(uint32_t table, uint32_t index) {
        return {static_cast<int16_t>(ram.read_u16(cell(table + 4 * index))),
                static_cast<int16_t>(ram.read_u16(cell(table + 4 * index + 2)))};
    }
};

TEST_F(PlayerModule, TheExportTableHoldsItsRoutinesWhereverTheModuleLandsAndItsTwoDataCells) {
    load();
    const uint32_t first = image();
    // The two data slots hold the address of a cell; the others hold the image's base plus the
    // routine's fixed offset, which is why the table has to be rebuilt on each load.
    for (uint32_t slot = 0; slot < plyr::slot::count; ++slot) {
        const uint32_t address = ram.read_u32(block_ + 4 * slot);
        if (slot == plyr::slot::hud_off) {
            EXPECT_EQ(address, cell(plyr_state::hud_off));
        } else if (slot == plyr::slot::speed_scale) {
            EXPECT_EQ(address, cell(plyr_state::speed_scale));
        } else {
            EXPECT_EQ(address, first + plyr::exports[slot]) << slot;
        }
    }
    // Loaded again, it stands elsewhere and its table follows.
    release(plyr::module.tag());
    // This block is taken between the release and the second load so that the module cannot simply
    // land in the space it has just given back; otherwise the two image addresses could be equal
    // and the relocation would go untested.
    alloc(0x200);
    load();
    EXPECT_NE(image(), first);
    EXPECT_EQ(ram.read_u32(block_ + 4 * plyr::slot::create_player), image() + plyr::plyr_createPlayer_offset);
}

TEST_F(PlayerModule, TheEntryTakesTheSpeedScaleAcquiresItsNeighboursAndNamesItsProfilingSections) {
    load();
    EXPECT_EQ(float_at(cell(plyr_state::speed_scale)), 1.25f) << "from 0x674C, not the 9.0 loaded";
    EXPECT_EQ(ram.read_u32(cell(plyr_state::motion_module)), get(four_cc("motn")));
    EXPECT_EQ(ram.read_u32(cell(plyr_state::car_module)), get(four_cc("cara")));
    EXPECT_EQ(ram.read_u32(cell(plyr_state::results_module)), get(four_cc("resu")));
    const std::vector<uint32_t> loads(engine_test::spy_loads().begin(), engine_test::spy_loads().end());
    // Turns a tag into its place in the load order; a tag that was not loaded gets the list's
    // length, past every real index.
    const auto at = [&loads](uint32_t tag) { return std::find(loads.begin(), loads.end(), tag) - loads.begin(); };
    EXPECT_LT(at(four_cc("motn")), at(four_cc("cara")));
    EXPECT_LT(at(four_cc("cara")), at(four_cc("resu")));

    EXPECT_EQ(player_main_segment().profile_names,
              (std::vector<std::string>{"PLYRDYN", "PLYRCARA", "PLYRAUDIO", "PLYRMISC"}));
    // The second name's slot goes to +0x6B40 and the third's to +0x6B3C.
    EXPECT_EQ(ram.read_u32(cell(plyr_state::profile_slot_0)), 21u);
    EXPECT_EQ(ram.read_u32(cell(plyr_state::profile_slot_2)), 22u);
    EXPECT_EQ(ram.read_u32(cell(plyr_state::profile_slot_1)), 23u);
    EXPECT_EQ(ram.read_u32(cell(plyr_state::profile_slot_3)), 24u);
}

TEST_F(PlayerModule, OnePlayerAcquiresTheSoloTexturesAndClearsABufferTheSizingTextureGivesItsSize) {
    const uint32_t sizing = alloc(0x20);
    // The buffer's size comes from this halfword, so 0x30 here means the 48 bytes checked below.
    // It must be written before load(), because the entry makes the buffer.
    ram.write_u16(sizing + 0x1A, 0x30);
    player_main_segment().sizing_texture = sizing;
    ram.write_u32(plyr_globals::text_set, 1);
    load(1);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {qztx, 251}, {qztx, 252}, {qztx, 54},  {qztx, 55}, {qztx, 212}, {qztx, 222}, {qztx, 45}, {qztx, 202},
        {qzft, 3},   {qzft, 7},   {qzft, 8},   {qztx, 73}, {qztx, 231}, {qztx, 232}};
    EXPECT_EQ(acquired(), expected) << "game mode 2 off: no texture 46; no scene variant: no row texture";
    const uint32_t buffer = ram.read_u32(cell(plyr_state::solo_buffer));
    // An ASSERT, because the loop below would otherwise read from address 0 upwards.
    ASSERT_NE(buffer, 0u);
    for (uint32_t k = 0; k < 0x30; ++k) {
        EXPECT_EQ(ram.read_u8(buffer + k), 0u);
    }
}

TEST_F(PlayerModule, WithoutTheSizingTextureNoBufferIsMade) {
    load(1);
    EXPECT_EQ(ram.read_u32(cell(plyr_state::solo_buffer)), 0u);
    EXPECT_TRUE(acquired_texture(54));
}

TEST_F(PlayerModule, TextureFortySixOnlyInGameModeTwoWithOnePlayer) {
    struct Case {
        int32_t players;
        uint32_t mode_word;
        uint8_t mode_flag;
        bool acquired;
    };
    // Either the word equal to 2 or a nonzero flag is enough. The word 3 fails, so the test is for
    // equality and not for "2 or more", and a second player rules the texture out even when the
    // word is 2.
    const Case cases[] = {{1, 2, 0, true}, {1, 0, 1, true}, {1, 0, 0, false}, {2, 2, 0, false}, {1, 3, 0, false}};
    load();
    for (const Case& c : cases) {
        // The braces turn the byte into an int; a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << c.players << " players, mode " << c.mode_word << " flag " << int{c.mode_flag});
        // The mode is written before the reload because the entry alone decides on the texture. A
        // false case that follows a true one also needs the reload to start with a fresh list of
        // assets.
        ram.write_u32(plyr_globals::game_mode, c.mode_word);
        ram.write_u8(plyr_globals::game_mode_flag, c.mode_flag);
        reload(c.players);
        EXPECT_EQ(acquired_texture(46), c.acquired);
    }
}

TEST_F(PlayerModule, ASceneVariantAcquiresItsRowTextureAndThirteenFiftySevenANegativeOneNeither) {
    ram.write_u32(scene_ + 0x0C, 4);
    load(2);
    EXPECT_TRUE(acquired_texture(245)) << "row 4's first word";
    EXPECT_TRUE(acquired_texture(1357));
    EXPECT_FALSE(acquired_texture(251)) << "two players take no solo textures";
    // The variant is stored as a word, so -1 becomes 0xFFFFFFFF; it stands for no variant and must
    // not be used as a row number.
    ram.write_u32(scene_ + 0x0C, static_cast<uint32_t>(-1));
    reload(2);
    EXPECT_FALSE(acquired_texture(1357));
}

TEST_F(PlayerModule, TheHudTablesAreLaidOutForOneAndTwoPlayersAndKeptAsLoadedForMore) {
    struct Table {
        uint32_t table;
        std::pair<int16_t, int16_t> solo, first, second;
    };
    // Each row gives the pair for a lone player, then the pairs for the first and second of two
    // players. The score's pairs are both zero with two players.
    const Table tables[] = {
        {plyr_state::hud_panel, {235, 36}, {235, 133}, {235, 30}},
        {plyr_state::hud_speed, {25, 188}, {24, 189}, {24, 18}},
        {plyr_state::hud_score, {26, 20}, {0, 0}, {0, 0}},
        {plyr_state::hud_position, {232, 19}, {236, 121}, {236, 17}},
        {plyr_state::hud_lap, {236, 173}, {238, 176}, {238, 73}},
        {plyr_state::hud_time, {208, 199}, {209, 201}, {209, 98}},
        {plyr_state::hud_unused, {127, 22}, {127, 124}, {127, 20}},
    };
    load(1);
    for (uint32_t k = 0; k < std::size(tables); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(hud(tables[k].table, 0), tables[k].solo);
        // The loaded image gives table k four consecutive values from 301 + 4k, so each halfword
        // can be told apart: table 2 holds 309, 310, 311, 312, and its second pair is (311, 312).
        const int16_t loaded = static_cast<int16_t>(301 + 4 * k);
        EXPECT_EQ(hud(tables[k].table, 1), std::make_pair(static_cast<int16_t>(loaded + 2), static_cast<int16_t>(loaded + 3)))
            << "one player leaves the second pair as loaded";
    }
    // Three players come after two on purpose: the loaded values are expected again, so the reload
    // must bring back the module's own data and not keep the two-player layout.
    for (const int32_t players : {2, 3}) {
        reload(players);
        for (uint32_t k = 0; k < std::size(tables); ++k) {
            SCOPED_TRACE(testing::Message() << players << " players, table " << k);
            const int16_t loaded = static_cast<int16_t>(301 + 4 * k);
            if (players == 2) {
                EXPECT_EQ(hud(tables[k].table, 0), tables[k].first);
                EXPECT_EQ(hud(tables[k].table, 1), tables[k].second);
            } else {
                EXPECT_EQ(hud(tables[k].table, 0), std::make_pair(loaded, static_cast<int16_t>(loaded + 1)));
            }
        }
    }
}

TEST_F(PlayerModule, TheEntryResetsAndTheShutdownStopsTheEightHandlesInTheGamesOrder) {
    load();
    const uint32_t handles = cell(plyr_state::module_sounds);
    // Handles are 8 bytes apart, so the order by index is 1, 2, 0, then 3 to 7. The same list
    // serves for the reset and the stop.
    const std::vector<uint32_t> order = {handles + 8,  handles + 16, handles,      handles + 24,
                                         handles + 32, handles + 40, handles + 48, handles + 56};
    std::vector<uint32_t> reset;
    for (const SpyCall& call : calls_to(four_cc("sndm"), plyr::sndm_slot::init_handle)) {
        reset.push_back(call.word(0));
    }
    EXPECT_EQ(reset, order);
    // Drops the calls made by the entry, so that the loop below sees the shutdown's calls alone
    // and can reject one to another module or slot.
    spy_calls().clear();
    plyr_call(plyr::slot::shutdown);
    std::vector<uint32_t> stopped;
    for (const SpyCall& call : spy_calls()) {
        EXPECT_EQ(call.tag, four_cc("sndm")) << "the shutdown releases nothing";
        EXPECT_EQ(call.slot, plyr::sndm_slot::stop_handle);
        stopped.push_back(call.word(0));
    }
    EXPECT_EQ(stopped, order);
}

} // namespace
} // namespace player_module_test
} // namespace vehicle_test
