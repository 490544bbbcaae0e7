// The button layouts: masks to indices through the module's table, resetting a custom layout
// to the defaults, loading and committing it (a Controller Pak note's unknown mask included),
// capturing a press on the selected row with its swap, the entry's reset of both layouts,
// and players without a custom layout.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "selection_world.h"

namespace selection_button_layouts_test {
namespace {

using namespace selection_test;

/// The module's mask table: a different order from the capture order, so that a mask written
/// to main data is seen to come from the table.
constexpr std::array<uint32_t, 13> module_masks = {0x4000, 0x8000, 0x0004, 0x0001, 0x0008, 0x0010, 0x0002,
                                                   0x2000, 0x0100, 0x0400, 0x0200, 0x0800, 0x0020};
// These are positions in module_masks, one per action. The tests read the first nine, since a
// layout has nine actions. Action 0, for example, has index 12, which stands for mask 0x0020.
constexpr std::array<uint32_t, 11> default_indices = {12, 3, 0, 7, 9, 1, 4, 11, 6, 2, 5};
/// The buttons of index 0..12 as a capture looks for them.
constexpr std::array<uint32_t, 13> capture_order = {0x0020, 0x0800, 0x0200, 0x0400, 0x0100, 0x2000, 0x0002,
                                                    0x0010, 0x0008, 0x0001, 0x0004, 0x8000, 0x4000};
// Neither table above holds this mask, so the tests use it as a button that has no index and that
// a capture must pass over.
constexpr uint32_t start_button = 0x1000;

// What the test tells the CONT spy and what the spy reports back: the mask of buttons to answer as
// newly pressed, and the player argument of each question in call order.
struct PadState {
    uint32_t newly_pressed = 0;
    std::vector<uint32_t> players_asked;
};
// The spy's lambda captures nothing, so it reaches the state through this function. The static
// outlives a single test, which is why SetUp resets it.
PadState& pad() {
    static PadState state;
    return state;
}

// Loads the module over a spied pad and replaces its mask and default tables with the ones above.
// The helpers address one action's word in the three places a layout is kept: the module's record
// of indices, the active map and the custom map, both of masks.
class SelectionButtonLayouts : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        pad() = PadState{};
        // Answers 1 when the asked mask shares a bit with newly_pressed. With 0x8004 pressed,
        // asking for 0x0004 gives 1 and asking for 0x0010 gives 0.
        spy_behaviours()[{four_cc("CONT"), cont_slot::is_pressed}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            pad().players_asked.push_back(a.word(0));
            game::kit::return_unsigned(ctx, (pad().newly_pressed & a.word(1)) != 0 ? 1 : 0);
        };
        load();
        // This has to follow load(), which brings in the image's own tables; written earlier,
        // these values would be lost.
        for (uint32_t i = 0; i < module_masks.size(); ++i) {
            ram.write_u32(cell(slct_state::button_masks + 4 * i), module_masks[i]);
        }
        for (uint32_t i = 0; i < default_indices.size(); ++i) {
            ram.write_u32(cell(slct_state::default_buttons + 4 * i), default_indices[i]);
        }
    }

    uint32_t record_word(uint32_t player, uint32_t action) {
        return cell(slct_state::layout_indices + player * slct::layout_record_bytes + 4 * action);
    }
    // Read as signed, because a record holds -1 for a mask that the table lacks.
    int32_t record(uint32_t player, uint32_t action) {
        return static_cast<int32_t>(ram.read_u32(record_word(player, action)));
    }
    void set_record(uint32_t player, const std::array<int32_t, 9>& indices) {
        for (uint32_t i = 0; i < 9; ++i) {
            ram.write_u32(record_word(player, i), static_cast<uint32_t>(indices[i]));
        }
    }
    // A map is nine 4-byte masks, so 36 bytes separate one player from the next: player 1's action
    // 2 lies 36 + 8 = 44 bytes from the start.
    static uint32_t active(uint32_t player, uint32_t action) {
        return slct_globals::button_maps + 36 * player + 4 * action;
    }
    static uint32_t custom(uint32_t player, uint32_t action) {
        return slct_globals::custom_button_maps + 36 * player + 4 * action;
    }
    // Signed so that a test can choose player -1, which is stored as 0xFFFF.
    void set_player(int16_t player) { ram.write_u16(cell(slct_state::current_player), static_cast<uint16_t>(player)); }
    /// Marks the maps of main data and the cells where a third and a fourth record would lie
    /// (the slide state and what follows it; a commit's request is its own).
    void mark_neighbourhood() {
        // Four players' active maps of 36 bytes. Each mark carries the low half of its own
        // address, so a word copied from a neighbour shows up as well as a foreign value.
        for (uint32_t a = slct_globals::button_maps; a < slct_globals::button_maps + 4 * 36; a += 4) {
            ram.write_u32(a, 0xDEAD0000u | (a & 0xFFFF));
        }
        // The two custom maps take 72 bytes; the other 16 lie just past them and catch a write for
        // a third player.
        for (uint32_t a = slct_globals::custom_button_maps; a < slct_globals::custom_button_maps + 72 + 16; a += 4) {
            ram.write_u32(a, 0xBEEF0000u | (a & 0xFFFF));
        }
        for (uint32_t a = cell(slct_state::slide_in_x); a < cell(slct_state::slide_in_x) + 88; a += 4) {
            ram.write_u32(a, 0xFACE0000u | (a & 0xFFFF));
        }
        // Any nonzero value will do: the tests expect a reset to bring this word to 0.
        ram.write_u32(slct_globals::layout_reset_word, 77);
    }
    // Words below the two given ends are not looked at, since the caller expects them to change.
    // Passing active(0, 0) and custom(0, 0) therefore checks everything that was marked. The slide
    // state is checked whatever the ends are.
    bool neighbourhood_unchanged_past(uint32_t maps_end, uint32_t custom_end) {
        for (uint32_t a = maps_end; a < slct_globals::button_maps + 4 * 36; a += 4) {
            if (ram.read_u32(a) != (0xDEAD0000u | (a & 0xFFFF)))
                return false;
        }
        for (uint32_t a = custom_end; a < slct_globals::custom_button_maps + 72 + 16; a += 4) {
            if (ram.read_u32(a) != (0xBEEF0000u | (a & 0xFFFF)))
                return false;
        }
        for (uint32_t a = cell(slct_state::slide_in_x); a < cell(slct_state::slide_in_x) + 88; a += 4) {
            if (a != cell(slct_state::action_request) && ram.read_u32(a) != (0xFACE0000u | (a & 0xFFFF)))
                return false;
        }
        return true;
    }
};

TEST_F(SelectionButtonLayouts, AMaskGivesTheFirstIndexOfTheModulesTableOrMinusOne) {
    // Mask 0x0008 now stands at both 4 and 9, and the case below expects 4, so a search from the
    // end of the table would fail.
    ram.write_u32(cell(slct_state::button_masks + 4 * 9), module_masks[4]); // a mask twice
    const struct {
        uint32_t mask;
        int32_t index;
    } cases[] = {{module_masks[0], 0}, {module_masks[12], 12}, {module_masks[4], 4}, {start_button, -1}, {0, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int32_t>(run(slct::slct_buttonIndexOfMask_offset, {c.mask}).v0), c.index)
            << std::hex << c.mask;
    }
}

TEST_F(SelectionButtonLayouts, ResetGivesThePlayerTheDefaultsInTheRecordAndBothMaps) {
    mark_neighbourhood();
    set_player(1);
    run(slct::slct_resetCurrentLayout_offset);
    // For action 0 the record must hold 12 and both maps module_masks[12], which is 0x0020:
    // indices stay in the module, masks go to main data.
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(record(1, i), static_cast<int32_t>(default_indices[i])) << i;
        EXPECT_EQ(ram.read_u32(active(1, i)), module_masks[default_indices[i]]) << i;
        EXPECT_EQ(ram.read_u32(custom(1, i)), module_masks[default_indices[i]]) << i;
        EXPECT_EQ(ram.read_u32(active(0, i)), 0xDEAD0000u | (active(0, i) & 0xFFFF)) << "player 0's map is left";
        EXPECT_EQ(record(0, i), 0) << i;
    }
    // Literal addresses for player 1's first active word and last custom word. The loop above
    // finds its words through the slct_globals constants, so it could not notice if those moved.
    EXPECT_EQ(ram.read_u32(0x8002CCD4u), module_masks[default_indices[0]]);
    EXPECT_EQ(ram.read_u32(0x8002D060u), module_masks[default_indices[8]]);
    EXPECT_TRUE(neighbourhood_unchanged_past(active(2, 0), custom(2, 0)));
    EXPECT_EQ(ram.read_u32(slct_globals::layout_reset_word), 0u);

    // This routine takes the player as its argument. The current player is still 1 here, yet
    // player 0's maps are the ones that must change.
    run(slct::slct_resetCustomLayout_offset, {0});
    EXPECT_EQ(ram.read_u32(active(0, 8)), module_masks[default_indices[8]]);
    EXPECT_EQ(ram.read_u32(custom(0, 0)), module_masks[default_indices[0]]);
}

TEST_F(SelectionButtonLayouts, TheEntryResetsBothCustomLayoutsWhenMainDataAsks) {
    // SetUp has already loaded the module, so it is released first; the request is then in place
    // when the second load runs the entry.
    release(slct::module.tag());
    mark_neighbourhood();
    ram.write_u8(slct_globals::layout_reset, 1);
    load(); // with the synthetic image's own tables: its default layout
    // Throttle A, brake B, C-down, shift up R, shift down Z, horn C-right, C-up, C-left, L.
    constexpr std::array<uint32_t, 9> image_layout = {0x8000, 0x4000, 0x0004, 0x0010, 0x2000,
                                                      0x0001, 0x0008, 0x0002, 0x0020};
    for (uint32_t player = 0; player < 2; ++player) {
        for (uint32_t i = 0; i < 9; ++i) {
            EXPECT_EQ(ram.read_u32(active(player, i)), image_layout[i]) << player << ", " << i;
            EXPECT_EQ(ram.read_u32(custom(player, i)), image_layout[i]) << player << ", " << i;
        }
    }
    // The marks are nonzero, so a clear that ran past player 1's maps would read as 0 here.
    EXPECT_NE(ram.read_u32(active(2, 0)), 0u) << "the third player's map is left";
    EXPECT_NE(ram.read_u32(custom(2, 0)), 0u) << "so are the bytes after the custom maps";
    EXPECT_EQ(ram.read_u8(slct_globals::layout_reset), 0u);
    EXPECT_EQ(ram.read_u32(slct_globals::layout_reset_word), 0u);
}

TEST_F(SelectionButtonLayouts, APlayerWithoutACustomLayoutWritesOnlyInsideItsOwnActiveMap) {
    // Players 2 and 3 have an active map but no custom one; -1 has neither, so for it no mark at
    // all may change.
    for (const int16_t player : {int16_t{2}, int16_t{3}, int16_t{-1}}) {
        mark_neighbourhood();
        set_player(player);
        run(slct::slct_resetCurrentLayout_offset);
        if (player >= 0) {
            const auto p = static_cast<uint32_t>(player);
            for (uint32_t i = 0; i < 9; ++i) {
                EXPECT_EQ(ram.read_u32(active(p, i)), module_masks[default_indices[i]]) << player << ", " << i;
            }
            // Cleared, the map reads as the neighbourhood again for the checks below.
            for (uint32_t i = 0; i < 9; ++i) {
                ram.write_u32(active(p, i), 0xDEAD0000u | (active(p, i) & 0xFFFF));
            }
        }
        EXPECT_EQ(ram.read_u32(slct_globals::layout_reset_word), 0u);
        run(slct::slct_loadCustomLayout_offset, {static_cast<uint32_t>(player)});
        // A real button is pressed, so the capture has an index to store and would leave a trace
        // if it wrote a record for this player.
        pad().newly_pressed = capture_order[5];
        ram.write_u32(cell(slct_state::awaiting_button), 1);
        run(slct::slct_captureButton_offset);
        EXPECT_EQ(ram.read_u32(cell(slct_state::awaiting_button)), 0u) << "the wait still ends";
        run(slct::slct_commitCustomLayout_offset);
        EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 1u) << "the page still changes";
        EXPECT_TRUE(neighbourhood_unchanged_past(active(0, 0), custom(0, 0))) << player;
    }
}

TEST_F(SelectionButtonLayouts, LoadThenCommitGivesBackTheMapAndAsksForThePageAction) {
    mark_neighbourhood();
    const std::array<uint32_t, 9> map = {0x0020, 0x8000, 0x4000, 0x0100, 0x0200, 0x2000, 0x0001, 0x0008, 0x0010};
    for (uint32_t i = 0; i < 9; ++i) {
        ram.write_u32(custom(0, i), map[i]);
    }
    run(slct::slct_loadCustomLayout_offset, {0});
    // Positions of the masks in module_masks: 0x0020 is at 12, 0x0100 at 8 and 0x0200 at 10.
    const std::array<int32_t, 9> expected = {12, 1, 0, 8, 10, 7, 3, 4, 5};
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(record(0, i), expected[i]) << i;
    }
    EXPECT_EQ(record(1, 0), 0) << "player 1's record is left";

    set_player(0);
    run(slct::slct_commitCustomLayout_offset);
    EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), handler(8));
    EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 1u);
    // The active map held only marks before the commit, so its masks can come only from the
    // record. The custom map shows that mask to index and back loses nothing.
    for (uint32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(ram.read_u32(custom(0, i)), map[i]) << i;
        EXPECT_EQ(ram.read_u32(active(0, i)), map[i]) << i;
    }
    // The roll direction among them: the commit leaves it.
    EXPECT_TRUE(neighbourhood_unchanged_past(active(1, 0), custom(1, 0)));
}

TEST_F(SelectionButtonLayouts, AMaskOfAPakNoteTheTableLacksLoadsAsMinusOneAndCommitsAsTheFirstButton) {
    // Action i gets the mask at position i, so an untouched action loads as its own number; action
    // 5 is checked that way below.
    for (uint32_t i = 0; i < 9; ++i) {
        ram.write_u32(custom(1, i), module_masks[i]);
    }
    ram.write_u32(custom(1, 4), start_button);
    ram.write_u32(custom(1, 6), 0x00C0);
    // Index -1 applied directly to the table would fetch this word. The commit must write
    // module_masks[0] instead, so 0x5555 must not turn up in a map.
    ram.write_u32(cell(slct_state::button_masks - 4), 0x5555); // the word before the table
    run(slct::slct_loadCustomLayout_offset, {1});
    EXPECT_EQ(record(1, 4), -1);
    EXPECT_EQ(record(1, 6), -1);
    EXPECT_EQ(record(1, 5), 5);

    set_player(1);
    run(slct::slct_commitCustomLayout_offset);
    EXPECT_EQ(ram.read_u32(active(1, 4)), module_masks[0]);
    EXPECT_EQ(ram.read_u32(custom(1, 6)), module_masks[0]);
    EXPECT_EQ(ram.read_u32(active(1, 5)), module_masks[5]);
}

TEST_F(SelectionButtonLayouts, ACaptureGivesTheRowThePressedButtonAndSwapsWithTheActionThatHadIt) {
    // Row 3 holds index 8 and index 4 belongs to action 7. Indices 2, 6, 9 and 11 are free, which
    // the cases below rely on.
    const std::array<int32_t, 9> start = {12, 1, 0, 8, 10, 7, 3, 4, 5};
    // A captured index counts in capture_order. Pressing capture_order[4] gives row 3 index 4, and
    // action 7, which had 4, takes the row's old 8. With entries 9 and 2 pressed together, 2 wins
    // because it is looked for first.
    const struct {
        const char* what;
        uint32_t pressed;
        bool wait_ends;
        std::array<int32_t, 9> after;
    } cases[] = {
        {"nothing pressed", 0, false, start},
        {"START alone", start_button, false, start},
        {"the row's own button", capture_order[8], true, start},
        {"another action's button", capture_order[4], true, {12, 1, 0, 4, 10, 7, 3, 8, 5}},
        {"a button no action has", capture_order[6], true, {12, 1, 0, 6, 10, 7, 3, 4, 5}},
        {"START with A", start_button | capture_order[11], true, {12, 1, 0, 11, 10, 7, 3, 4, 5}},
        {"two buttons: the first in the order",
         capture_order[9] | capture_order[2],
         true,
         {12, 1, 0, 2, 10, 7, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        set_record(1, start);
        // Player 0's record is zeroed so that a swap that reached the wrong player would show.
        set_record(0, {});
        set_player(1);
        ram.write_u16(cell(slct_state::controls_row), 3);
        ram.write_u32(cell(slct_state::awaiting_button), 1);
        // A nonzero time tells a restarted blink, 0, from one left alone, 0.75.
        ram.write_u32(cell(slct_state::blink_time), bits(0.75f));
        pad() = PadState{};
        pad().newly_pressed = c.pressed;
        run(slct::slct_captureButton_offset);
        EXPECT_EQ(ram.read_u32(cell(slct_state::awaiting_button)), c.wait_ends ? 0u : 1u) << c.what;
        EXPECT_EQ(float_at(cell(slct_state::blink_time)), c.wait_ends ? 0.0f : 0.75f) << c.what;
        for (uint32_t i = 0; i < 9; ++i) {
            EXPECT_EQ(record(1, i), c.after[i]) << c.what << ", action " << i;
            EXPECT_EQ(record(0, i), 0) << c.what;
        }
        // Without this check the loop below would pass on an empty list, even if the pad had never
        // been asked.
        ASSERT_FALSE(pad().players_asked.empty());
        for (const uint32_t asked : pad().players_asked) {
            EXPECT_EQ(asked, 1u) << "the current player's pad";
        }
        // The maps wait for the commit.
        EXPECT_EQ(ram.read_u32(active(1, 3)), 0u) << c.what;
    }
}

} // namespace
} // namespace selection_button_layouts_test
