// The picture pages' enter and leave handlers: the one-picture page (the shared centred sprite
// reused, the options' working copies, the menus' first items, the revealed cheats' item), the
// records page's three pictures of track 0 and their leave (the centred sprite freed and -1,
// so the next enter makes a new one), and the layout choice page's set-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/kit/guest_arguments.h"
#include "selection_scene_trace.h"

namespace selection_picture_pages_test {
namespace {

using namespace selection_scene_trace;
using Steps = std::vector<std::string>;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr uint32_t one_picture_page = 0x1C848; // two entries, the first of ten items
constexpr uint32_t records_page = 0x1C824;

class SelectionPicturePages : public SelectionSceneWorld {
protected:
    void SetUp() override {
        SelectionSceneWorld::SetUp();
        auto& behave = spy_behaviours();
        // A width of 45 and a height of 27 put a centred sprite at 160 - 22 = 138 and 120 - 13 =
        // 107, the position the tests below expect.
        behave[{four_cc("SPRT"), sprt_slot::get_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, 45);
        };
        behave[{four_cc("SPRT"), sprt_slot::get_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, 27);
        };
        // Handles count up from here, one for each allocation, so a handle tells which allocation
        // it came from.
        answers().next_handle = 0x80;
    }
    // Reads a picture id from one of the world's tables of signed 16-bit entries, so expectations
    // follow the table's contents instead of repeating them.
    int16_t table(uint32_t offset, int32_t track) {
        return static_cast<int16_t>(ram.read_u16(cell(offset + 2 * static_cast<uint32_t>(track))));
    }
    // The first n argument words of one set call. The index counts set calls alone, not all sprite
    // calls, and at() throws if there was no such call.
    std::vector<uint32_t> set_words(size_t call, size_t n) {
        const auto sets = calls_to(four_cc("SPRT"), sprt_slot::set);
        std::vector<uint32_t> w;
        for (size_t k = 0; k < n; ++k) {
            w.push_back(sets.at(call).word(k));
        }
        return w;
    }
    // Turns a signed value into the unsigned word it has as a call argument, so -1 would become
    // 0xFFFFFFFF.
    static uint32_t word(int32_t v) { return static_cast<uint32_t>(v); }
};

TEST_F(SelectionPicturePages, TheOnePicturePageReusesTheCentredSpriteAndSetsItsMenusUp) {
    show(one_picture_page);
    // A sprite is already held, so the trace below has no "SPRT 1", the allocation.
    ram.write_u16(cell(slct_state::page_sprite), 0x33);
    // Not 0, so that the handler's reset of the action to 0 can be seen.
    ram.write_u16(cell(slct_state::select_action), 5);
    // Five different bytes, so the order of the working copies can be read from their values.
    // 0x33, option 17A, is not among the four copies checked.
    const uint8_t options[] = {0x11, 0x22, 0x33, 0x44, 0x55}; // 0x80025E68 .. 0x80025E6C
    for (uint32_t k = 0; k < 5; ++k) {
        ram.write_u8(slct_globals::option_178 + k, options[k]);
    }
    // The item that the menu query answers with; both menus should take it as their current item.
    answers().first_selectable = 2;
    run(slct::slct_enterPicturePage_offset);

    const std::string bitmap = std::to_string(table(slct_state::record_pictures, 0));
    // One "menu 6" for each of the page's two menus, then the picture. "SPRT 7" is the set call,
    // first for the picture and last for the position, with the two size queries between.
    EXPECT_EQ(trace(), (Steps{"sound options", "menu 6", "menu 6", "acquire QZBT " + bitmap, "SPRT 7", "SPRT 5",
                              "SPRT 6", "SPRT 7"}));
    EXPECT_EQ(set_words(0, 4), (std::vector<uint32_t>{0x33, 9, word(table(slct_state::record_pictures, 0)), 0}));
    EXPECT_EQ(set_words(1, 7), (std::vector<uint32_t>{0x33, 2, 138, 107, 3, 1, 0}));
    EXPECT_EQ(ram.read_u16(cell(slct_state::page_sprite)), 0x33);
    EXPECT_EQ(ram.read_u16(cell(slct_state::select_action)), 0);
    EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 12u);
    // Options 178, 17C, 17B and 179, in that order.
    EXPECT_EQ((std::vector<uint8_t>{ram.read_u8(cell(slct_state::option_work_bytes)),
                                    ram.read_u8(cell(slct_state::option_work_bytes + 1)),
                                    ram.read_u8(cell(slct_state::option_work_bytes + 2)),
                                    ram.read_u8(cell(slct_state::option_work_bytes + 3))}),
              (std::vector<uint8_t>{0x11, 0x55, 0x44, 0x22}));
    const auto firsts = calls_to(four_cc("menu"), menu_slot::first_normal_item);
    EXPECT_EQ(firsts.at(0).word(0), page_entry(one_picture_page, 0));
    EXPECT_EQ(firsts.at(1).word(0), page_entry(one_picture_page, 1));
    EXPECT_EQ(current_item(one_picture_page, 0), 2);
    EXPECT_EQ(current_item(one_picture_page, 1), 2);
}

TEST_F(SelectionPicturePages, ARevealedCheatMakesItem9SelectableAndAPageWithoutMenusHasNoneSetUp) {
    show(one_picture_page);
    struct Case {
        const char* name;
        int32_t revealed; // which of the 18 bytes is set, -1 none
        int16_t state;
    };
    const Case cases[] = {{"none revealed", -1, 0}, {"the first", 0, 1}, {"only the last", 17, 1}};
    for (const Case& c : cases) {
        // Writes all 18 flags for each case, so a flag set by the case before is cleared again.
        for (uint32_t k = 0; k < 18; ++k) {
            ram.write_u8(slct_globals::cheat_revealed_flags + k, static_cast<int32_t>(k) == c.revealed ? 1 : 0);
        }
        // Put back to 0 because the handler may have made it 1 in the case before. The unrevealed
        // case then shows that the handler leaves it at 0.
        ram.write_u16(item(one_picture_page, 9) + slct::item::state, 0);
        // The last case has nothing but byte 17 set, so a scan that stopped early would miss it
        // and leave item 9 at 0.
        run(slct::slct_enterPicturePage_offset);
        EXPECT_EQ(item_state(one_picture_page, 9), c.state) << c.name;
        EXPECT_EQ(item_state(one_picture_page, 4), 2) << c.name; // another item keeps its state
    }
    // A page of no menu entries runs no menu set-up.
    ram.write_u16(cell(one_picture_page) + slct::page::entry_count, 0);
    // Drops the queries made by the runs above, which would otherwise be found by the check that
    // there are none.
    spy_calls().clear();
    run(slct::slct_enterPicturePage_offset);
    EXPECT_TRUE(calls_to(four_cc("menu"), menu_slot::first_normal_item).empty());
}

TEST_F(SelectionPicturePages, TheRecordsPageHoldsTrack0sPicturesAndItsLeaveGivesThemBack) {
    show(records_page);
    // Not 0, so it shows that the enter resets the track: the pictures expected are those of track
    // 0, not of track 4.
    ram.write_u32(cell(slct_state::record_track), 4);
    // No centred sprite is held, so this enter allocates three sprites, not two.
    ram.write_u16(cell(slct_state::page_sprite), static_cast<uint16_t>(-1));
    run(slct::slct_enterRecords_offset);
    // The parameter hides the fixture's method of the same name, hence the this-> in the call.
    const auto id = [&](uint32_t table, int32_t track) { return std::to_string(this->table(table, track)); };
    // Three pictures are acquired, three sprites allocated, and each sprite given its picture.
    // After that each sprite is measured and placed in turn, so set calls 0 to 2 give pictures and
    // 3 to 5 give positions.
    EXPECT_EQ(trace(), (Steps{"sound options",
                              "sndm " + std::to_string(sndm_slot::suppress_cue),
                              "sndm " + std::to_string(sndm_slot::suppress_cue),
                              "menu 6",
                              "acquire QZBT " + id(slct_state::record_first_pictures, 0),
                              "acquire QZBT " + id(slct_state::record_second_pictures, 0),
                              "acquire QZBT " + id(slct_state::record_pictures, 0),
                              "SPRT 1",
                              "SPRT 1",
                              "SPRT 1",
                              "SPRT 7",
                              "SPRT 7",
                              "SPRT 7",
                              "SPRT 5",
                              "SPRT 6",
                              "SPRT 7",
                              "SPRT 5",
                              "SPRT 6",
                              "SPRT 7",
                              "SPRT 5",
                              "SPRT 6",
                              "SPRT 7"}));
    EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), (std::vector<uint32_t>{12, 171}));
    EXPECT_EQ(ram.read_u32(cell(slct_state::record_track)), 0u);
    EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 9u);
    // The handles show the order of allocation: the second record sprite comes first with 0x80,
    // then the first with 0x81, and the centred one last with 0x82.
    EXPECT_EQ(ram.read_u16(cell(slct_state::record_sprites + 2)), 0x80);
    EXPECT_EQ(ram.read_u16(cell(slct_state::record_sprites)), 0x81);
    EXPECT_EQ(ram.read_u16(cell(slct_state::page_sprite)), 0x82);
    // This sprite is centred across the screen, x 138, but sits lower than the centred one, at y
    // 181 against 107.
    EXPECT_EQ(set_words(3, 11), (std::vector<uint32_t>{0x81, 2, 138, 181, 11, 1, 12, 0, 3, 0, 0}));
    EXPECT_EQ(set_words(5, 7), (std::vector<uint32_t>{0x82, 2, 138, 107, 3, 1, 0}));

    // Leave on the track the page shows now.
    ram.write_u32(cell(slct_state::record_track), 3);
    spy_calls().clear();
    events() = Events{};
    run(slct::slct_leaveRecords_offset);
    // The pictures are released before the sprites are freed, in the order in which the enter
    // acquired them.
    EXPECT_EQ(trace(), (Steps{"GMGR 29", "TANM 2", "release QZBT " + id(slct_state::record_first_pictures, 3),
                              "release QZBT " + id(slct_state::record_second_pictures, 3),
                              "release QZBT " + id(slct_state::record_pictures, 3), "SPRT 2", "SPRT 2", "SPRT 2"}));
    // The order of allocation again: the second record sprite, the first, then the centred one.
    EXPECT_EQ(calls_words(four_cc("SPRT"), sprt_slot::free, 0), (std::vector<uint32_t>{0x80, 0x81, 0x82}));
    EXPECT_EQ(static_cast<int16_t>(ram.read_u16(cell(slct_state::page_sprite))), -1);

    // The next enter makes the centred sprite anew.
    spy_calls().clear();
    run(slct::slct_enterRecords_offset);
    // Three allocations because the leave stored -1. The handles run on with 0x83 and 0x84 for the
    // record sprites, so the centred one gets 0x85.
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::alloc).size(), 3u);
    EXPECT_EQ(ram.read_u16(cell(slct_state::page_sprite)), 0x85);
}

TEST_F(SelectionPicturePages, TheLayoutChoicePageShowsThePlayersChoiceForTheOtherPlayersListenerMuted) {
    struct Case {
        int16_t player;
        uint32_t variant, choice;
    };
    // The cases differ in player, variant and choice, so a value taken from the wrong player or a
    // fixed variant shows.
    const Case cases[] = {{0, 0, 3}, {1, 2, 1}};
    for (const Case& c : cases) {
        show(slct_state::layout_choice_page);
        ram.write_u16(cell(slct_state::options_toggle), static_cast<uint16_t>(c.player));
        ram.write_u32(slct_globals::text_variant, c.variant);
        // One 32-bit choice for each player, so player 1's lies 4 bytes after player 0's.
        ram.write_u32(slct_globals::layout_choices + 4 * static_cast<uint32_t>(c.player), c.choice);
        // Neither the current item 5 nor the arrow switch 0 is the value expected after the enter,
        // which must make them 0 and -1.
        set_current_item(slct_state::layout_choice_page, 5);
        ram.write_u32(cell(slct_state::arrow_switch), 0);
        spy_calls().clear();
        events() = Events{};
        // Goes through the general page enter with the page's address as argument, so the trace
        // also covers the picture and the two textures acquired ahead of the sprite.
        run(slct::slct_enterPage_offset, {cell(slct_state::layout_choice_page)});

        EXPECT_EQ(trace(),
                  (Steps{"acquire QZBT 29", "acquire QZTX 1462", "acquire QZTX 1463", "SPRT 1", "SPRT 7", "SPRT 5",
                         "SPRT 6", "SPRT 7", "sound options", "sndm " + std::to_string(sndm_slot::suppress_cue),
                         "sndm " + std::to_string(sndm_slot::set_cue_player_count),
                         "sndm " + std::to_string(sndm_slot::disable_player_cues)}))
            << c.player;
        // Read back instead of written as a number, because each case allocates a sprite and the
        // handles keep counting up.
        const uint32_t sprite = ram.read_u16(cell(slct_state::controls_sprite));
        EXPECT_EQ(set_words(0, 4), (std::vector<uint32_t>{sprite, 9, 29, 0}));
        EXPECT_EQ(set_words(1, 7), (std::vector<uint32_t>{sprite, 2, 138, 107, 3, 1, 0}));
        EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 13u);
        EXPECT_EQ(ram.read_u16(cell(slct_state::current_player)), static_cast<uint16_t>(c.player));
        EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), std::vector<uint32_t>{12});
        EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::set_cue_player_count, 0), std::vector<uint32_t>{2});
        // With two players the other one is 1 minus the player: choosing for player 0 disables the
        // cues of player 1, and the other way round.
        EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::disable_player_cues, 0),
                  std::vector<uint32_t>{word(1 - c.player)});
        // An item holds one text address of 4 bytes for each variant, so variant 2 is read 8 bytes
        // into its texts.
        const uint32_t text = ram.read_u32(item(slct_state::layout_choice_page, 0) + slct::item::texts + 4 * c.variant);
        // The cases give "LAY3 V0" and "LAY1 V2", the number being the player's stored choice.
        EXPECT_EQ(text_at(text), "LAY" + std::to_string(c.choice) + " V" + std::to_string(c.variant));
        EXPECT_EQ(current_item(slct_state::layout_choice_page), 0);
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(slct_state::arrow_switch))), -1);
    }
}

} // namespace
} // namespace selection_picture_pages_test
