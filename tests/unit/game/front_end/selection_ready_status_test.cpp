// The ready status of the car pages: the two captions right-aligned, the ready text beside
// each confirmed player at the page's positions, and the sound manager's marks, which only a
// flag of exactly 1 sets and which are set with one player too.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/ui/font.h"
#include "selection_world.h"

namespace selection_ready_status_test {
namespace {

using namespace selection_test;
namespace font_slot = game::engine::font::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr uint32_t car_page = 0x1FE60;
// An odd height makes the halving in the ready text's y position show its rounding.
constexpr int32_t line_height = 11;

class SelectionReadyStatus : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        auto& behave = spy_behaviours();
        // Gives every character a width of 7, counting bytes up to the terminating zero. A text of
        // five letters measures 35, and the width() helper must use the same 7 for the expected
        // positions to agree.
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            uint32_t length = 0;
            for (const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
                 game::kit::guest_u8(rdram, text + length) != 0; ++length) {
            }
            game::kit::return_unsigned(ctx, 7 * length);
        };
        behave[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, line_height);
        };
        load();
        show(car_page);
        ram.write_u32(slct_globals::text_variant, 1);
        // Loading the module and showing the page may call the spied modules too. Clearing here
        // leaves just the calls of the routine under test.
        spy_calls().clear();
    }
    void confirm(uint8_t first, uint8_t second) {
        // The confirmation flags are consecutive bytes, one per player.
        ram.write_u8(cell(slct_state::player_confirmed), first);
        ram.write_u8(cell(slct_state::player_confirmed + 1), second);
    }
    int32_t width(uint32_t text) { return 7 * static_cast<int32_t>(text_at(text).size()); }
    /// Player p's ready position in the page's position record.
    std::pair<int32_t, int32_t> position(uint32_t p) {
        // The page holds a pointer to its position record. The ready positions start four bytes in
        // and take four bytes per player, a 16-bit x followed by a 16-bit y: player 1 has x at
        // byte 8 and y at byte 10. The casts keep negative coordinates negative.
        const uint32_t record = ram.read_u32(cell(car_page) + slct::page::positions) + 4 + 4 * p;
        return {static_cast<int16_t>(ram.read_u16(record)), static_cast<int16_t>(ram.read_u16(record + 2))};
    }
    std::vector<uint32_t> marked() { return calls_words(four_cc("sndm"), sndm_slot::disable_player_cues, 0); }
};

TEST_F(SelectionReadyStatus, TwoPlayersSeeTheirCaptionsAndTheReadyTextOfEachConfirmedPlayer) {
    ram.write_u32(slct_globals::players, 2);
    // Two different nonzero flags, so that showing the text and quieting the cues can be told
    // apart in one run.
    confirm(2, 1);
    run(slct::slct_drawPlayerReady_offset);

    const uint32_t variant = 1;
    const auto prints = calls_to(four_cc("FONT"), font_slot::print);
    ASSERT_EQ(prints.size(), 2u);
    const int32_t caption_y[] = {206, 20};
    for (uint32_t k = 0; k < 2; ++k) {
        // Each text variant has four label pointers. With variant 1 the captions are entries 4 and
        // 5, at bytes 16 and 20.
        const uint32_t caption = ram.read_u32(cell(slct_state::two_player_labels + 4 * (4 * variant + k)));
        // The x is 268 less the caption's width, so a caption of ten characters starts at 198 and
        // ends at 268. The fourth register is compared with itself, which leaves it unchecked.
        EXPECT_EQ(prints[k].registers(),
                  (std::array<uint32_t, 4>{static_cast<uint32_t>(268 - width(caption)),
                                           static_cast<uint32_t>(caption_y[k]), caption, prints[k].word(3)}));
    }
    const auto colours = calls_to(four_cc("FONT"), font_slot::set_colour);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].registers(), (std::array<uint32_t, 4>{90, 90, 90, 255}));
    // Font 1 is selected first and font 0 last, in that order.
    EXPECT_EQ(calls_words(four_cc("FONT"), font_slot::set, 0), (std::vector<uint32_t>{1, 0}));

    const uint32_t ready = ram.read_u32(cell(slct_state::confirm_texts + 4 * variant));
    const int32_t height = static_cast<int32_t>(ram.read_u32(cell(car_page) + slct::page::text_height));
    const auto texts = calls_to(four_cc("menu"), menu_slot::draw_text);
    ASSERT_EQ(texts.size(), 2u);
    for (uint32_t p = 0; p < 2; ++p) {
        SCOPED_TRACE("player " + std::to_string(p));
        const auto [x, y] = position(p);
        // The text ends at the page's x and is lowered by half of the two heights together, using
        // integer division. A text height of 20 would give (20 + 11) / 2 = 15. The remaining words
        // are the third coordinate, the colour with its alpha, the text pointer and a final 1.
        const int32_t expected[] = {x - width(ready), y - (height + line_height) / 2, 0, 210, 210, 210, 255,
                                    static_cast<int32_t>(ready), 1};
        for (size_t w = 0; w < 9; ++w) {
            EXPECT_EQ(static_cast<int32_t>(texts[p].word(w)), expected[w]) << "word " << w;
        }
    }
    // A flag of 2 shows the text but only a flag of 1 quiets the player's cues.
    EXPECT_EQ(marked(), (std::vector<uint32_t>{1}));
}

TEST_F(SelectionReadyStatus, OnePlayerSeesNothingButStillHasItsCuesQuieted) {
    struct Row {
        int32_t players;
        uint8_t first, second;
        std::vector<uint32_t> marks;
        size_t texts;
    };
    // The marks are player numbers in call order, while texts is just a number of draws. The row
    // with three players separates the two loops: three marks but two texts.
    const Row rows[] = {
        {1, 1, 1, {0}, 0},    // the second flag lies past the players
        {1, 0, 0, {}, 0},
        {2, 0, 0, {}, 0},     // captions alone
        {2, 1, 0, {0}, 1},
        {3, 1, 1, {0, 1, 2}, 2}, // texts for the first two, marks for every player (the third's flag is 1)
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("players " + std::to_string(row.players) + " flags " + std::to_string(row.first) + " " +
                     std::to_string(row.second));
        ram.write_u32(slct_globals::players, static_cast<uint32_t>(row.players));
        confirm(row.first, row.second);
        // The third flag is set in every row, so a mark for player 2 in a row with fewer players
        // would show that the loop ran past the count.
        ram.write_u8(cell(slct_state::player_confirmed + 2), 1);
        spy_calls().clear();
        run(slct::slct_drawPlayerReady_offset);
        EXPECT_EQ(marked(), row.marks);
        EXPECT_EQ(calls_to(four_cc("menu"), menu_slot::draw_text).size(), row.texts);
        // The captions depend on the player count alone. They are printed for two or more players
        // even when nobody has confirmed.
        EXPECT_EQ(calls_to(four_cc("FONT"), font_slot::print).size(), row.players >= 2 ? 2u : 0u);
    }
}

} // namespace
} // namespace selection_ready_status_test
