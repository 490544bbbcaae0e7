// The layout choice page: the choice steps once per push with wrap and its text follows in the
// same frame (a damaged save's choice above 3 reads as the player's own layout), the confirm by
// A, START or B (a preset copied into the active map, the own layout on to the controls page
// by A only), the draw's order of state pushes and pops, projection and title, and the leave.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/font.h"
#include "game/kit/guest_arguments.h"
#include "selection_scene_trace.h"

namespace selection_layout_choice_page_test {
namespace {

using namespace selection_scene_trace;
using Steps = std::vector<std::string>;
namespace font_slot = game::engine::font::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;

// Bits as they appear in the mask the page passes to is_pressed; two can be combined in one case,
// as the confirm test does with A and B.
constexpr uint32_t a_button = 0x8000, b_button = 0x4000, start_button = 0x1000;

// One mask shared with the spy lambda, which captures nothing. It keeps its value between updates
// and between tests until it is written again.
uint32_t& newly_pressed() {
    static uint32_t mask = 0;
    return mask;
}
void callouts(uint8_t*, trelic_context*) {
    note("callouts");
}
// Writes the three arguments out as signed numbers, so the position and the last argument can be
// checked as part of the trace.
void item_arrows(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    note("arrows " + std::to_string(a.signed_word(0)) + " " + std::to_string(a.signed_word(1)) + " " +
         std::to_string(a.signed_word(2)));
}

// The tests drive the page through three routines, update, draw and leave. Callouts and item
// arrows are replaced by notes, which keeps the calls those helpers would make out of the draw's
// trace.
class SelectionLayoutChoicePage : public SelectionSceneWorld {
protected:
    SelectionLayoutChoicePage() {
        const uint32_t tag = slct::module.tag();
        module_stand_ins_.push_back({tag, slct::slct_drawCallouts_offset, callouts});
        module_stand_ins_.push_back({tag, slct::slct_drawItemArrows_offset, item_arrows});
    }
    void SetUp() override {
        SelectionSceneWorld::SetUp();
        newly_pressed() = 0;
        // Looks at the mask alone and ignores which controller is asked about, so the same press
        // reaches player 0 and player 1.
        spy_behaviours()[{four_cc("CONT"), cont_slot::is_pressed}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            game::kit::return_unsigned(ctx, (newly_pressed() & a.word(1)) != 0 ? 1 : 0);
        };
        show(slct_state::layout_choice_page);
        // No direction counts as held at the start, so the first push of a test is a fresh one.
        ram.write_u32(cell(slct_state::layout_last_direction), 0);
    }
    void set_player(int16_t player) { ram.write_u16(cell(slct_state::current_player), static_cast<uint16_t>(player)); }
    // One 32-bit word per player. It is read as signed, though the tests also plant values beyond
    // the valid 0 to 3.
    int32_t choice(uint32_t player) {
        return static_cast<int32_t>(ram.read_u32(slct_globals::layout_choices + 4 * player));
    }
    void set_choice(uint32_t player, int32_t c) {
        ram.write_u32(slct_globals::layout_choices + 4 * player, static_cast<uint32_t>(c));
    }
    /// The text the page's item shows in `variant`, and the image's text of choice `c` there.
    uint32_t item_text(uint32_t variant) {
        return ram.read_u32(item(slct_state::layout_choice_page, 0) + slct::item::texts + 4 * variant);
    }
    // Four choices per variant, four bytes each: variant 2 with choice 3 is entry 11, byte 44.
    uint32_t choice_text(uint32_t variant, int32_t c) {
        return ram.read_u32(cell(slct_state::layout_choice_texts + 4 * (4 * variant + static_cast<uint32_t>(c))));
    }
    void update() { run(slct::slct_updateLayoutChoicePage_offset); }
    // A map is nine actions of four bytes, hence the 36 bytes from one player to the next. The
    // presets have the same shape, so a copy can be compared action by action.
    uint32_t active(uint32_t player, uint32_t action) { return ram.read_u32(slct_globals::button_maps + 36 * player + 4 * action); }
    uint32_t preset(uint32_t which, uint32_t action) { return ram.read_u32(cell(slct_state::presets + 36 * which + 4 * action)); }
};

// Left adds one and right takes one away, modulo 4, and just on a frame whose direction differs
// from the one before. A choice above 3 is first taken as 3.
TEST_F(SelectionLayoutChoicePage, TheChoiceStepsOncePerPushWithWrapAndItsTextFollows) {
    struct Case {
        const char* what;
        int32_t start;
        std::vector<uint32_t> directions; // one per frame: 0 none, 1 left, 2 right
        int32_t end;
    };
    // Three frames of left from 1 end at 2, while left, none, left end at 3. The stored 200 reads
    // as 3 and the step then wraps it to 0.
    const Case cases[] = {
        {"left from the own layout", 3, {1}, 0},
        {"right from the first preset", 0, {2}, 3},
        {"a held push steps once", 1, {1, 1, 1}, 2},
        {"a frame without direction between two pushes", 1, {1, 0, 1}, 3},
        {"right twice, let go between", 2, {2, 0, 2, 0}, 0},
        {"a damaged save's choice reads as the own layout", 7, {0}, 3},
        {"and steps from there", 200, {1}, 0},
    };
    for (const Case& c : cases) {
        for (const int16_t player : {int16_t{0}, int16_t{1}}) {
            SCOPED_TRACE(testing::Message() << c.what << ", player " << player);
            set_player(player);
            // Player 0 runs with variant 2 and player 1 with variant 1, so both text columns are
            // checked.
            ram.write_u32(slct_globals::text_variant, 2u - static_cast<uint32_t>(player));
            // Without this reset, player 1's run of the first case would open with the left that
            // player 0's run ended on, and the push would count as held.
            ram.write_u32(cell(slct_state::layout_last_direction), 0);
            set_choice(static_cast<uint32_t>(player), c.start);
            for (const uint32_t d : c.directions) {
                answers().direction = d;
                update();
                // The item shows the choice of this very frame.
                EXPECT_EQ(item_text(2u - static_cast<uint32_t>(player)),
                          choice_text(2u - static_cast<uint32_t>(player), choice(static_cast<uint32_t>(player))));
            }
            EXPECT_EQ(choice(static_cast<uint32_t>(player)), c.end);
            // The choice is kept twice, as a word and as a byte per player, and both must agree
            // after the update.
            EXPECT_EQ(ram.read_u8(slct_globals::layout_choice_bytes + static_cast<uint32_t>(player)), c.end);
            EXPECT_EQ(ram.read_u32(cell(slct_state::layout_last_direction)), c.directions.back());
        }
    }
    // A third player's choice steps too, but the two players' copies are left alone.
    for (uint32_t b = 0; b < 4; ++b) {
        // Marks 0xA0 to 0xA3 make a stray write visible in the two players' bytes and in the two
        // after them.
        ram.write_u8(slct_globals::layout_choice_bytes + b, 0xA0 + b);
    }
    set_player(2);
    set_choice(2, 1);
    ram.write_u32(cell(slct_state::layout_last_direction), 0);
    answers().direction = 1;
    update();
    EXPECT_EQ(choice(2), 2);
    for (uint32_t b = 0; b < 4; ++b) {
        EXPECT_EQ(ram.read_u8(slct_globals::layout_choice_bytes + b), 0xA0 + b) << b;
    }
}

// A preset, choice 0 to 2, is copied into the player's map and schedules handler 1 with roll 1.
// The own layout copies nothing: A schedules handler 10 with roll 0, B takes handler 1 like a
// preset.
TEST_F(SelectionLayoutChoicePage, AConfirmAppliesAPresetOrGoesOnToTheControlsPage) {
    struct Case {
        int32_t choice;
        uint32_t pressed;
        // A value of -1 means that no action may be scheduled.
        int32_t handler, roll;
        bool applied;
    };
    // A and B together on choice 3 give handler 10, so A is decided first. The last row presses
    // nothing and must leave map and request alone.
    const Case cases[] = {
        {0, a_button, 1, 1, true},     {1, start_button, 1, 1, true}, {2, b_button, 1, 1, true},
        {3, a_button, 10, 0, false},   {3, b_button, 1, 1, false},    {3, a_button | b_button, 10, 0, false},
        {1, 0, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "choice " << c.choice << ", pressed 0x" << std::hex << c.pressed);
        set_player(1);
        set_choice(1, c.choice);
        for (uint32_t a = 0; a < 9; ++a) {
            // Every action gets its own mark, so a partial copy or one shifted by an entry fails
            // at the action concerned.
            ram.write_u32(slct_globals::button_maps + 36 + 4 * a, 0xBEEF0000u + a);
        }
        free_latches();
        ram.write_u32(cell(slct_state::action_request), 0);
        ram.write_u32(cell(slct_state::pending_action), 0);
        ram.write_u32(cell(slct_state::roll_direction), static_cast<uint32_t>(-1));
        ram.write_u32(cell(slct_state::previous_page), 0);
        answers().direction = 0;
        newly_pressed() = c.pressed;
        update();

        // The parent page and player 1's two latches are set in every case, even the one without a
        // press; player 0's select latch stays free.
        EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), parent_of(slct_state::layout_choice_page));
        EXPECT_EQ(latch(1, slct::latch::select), 1);
        EXPECT_EQ(latch(1, slct::latch::back), 1);
        EXPECT_EQ(latch(0, slct::latch::select), 0);
        if (c.handler < 0) {
            EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 0u);
        } else {
            EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 1u);
            EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), handler(c.handler));
            EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(slct_state::roll_direction))), c.roll);
        }
        for (uint32_t a = 0; a < 9; ++a) {
            EXPECT_EQ(active(1, a), c.applied ? preset(static_cast<uint32_t>(c.choice), a) : 0xBEEF0000u + a) << a;
        }
    }
}

// The screen is given as 401 by 233 so that the two sizes in use can be told apart: the projection
// follows these numbers, while the title is centred on a width of 320.
TEST_F(SelectionLayoutChoicePage, TheDrawPairsItsPushesAndCentresTheTitleOnTheGameScreen) {
    auto& behave = spy_behaviours();
    behave[{four_cc("GMGR"), gmgr_slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_signed(ctx, 401);
    };
    behave[{four_cc("GMGR"), gmgr_slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_signed(ctx, 233);
    };
    // An odd width makes the rounding visible: 320 - 77 is 243, and half of that is cut to 121.
    // Centring on 401 would give 162.
    behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_signed(ctx, 77);
    };
    ram.write_u16(cell(slct_state::controls_sprite), 0x2B);
    ram.write_u32(slct_globals::text_variant, 1);
    set_player(1);
    // The item arrows are drawn when the switch is -1 and left out at 0; the rest of the trace is
    // the same.
    for (const int32_t arrows : {-1, 0}) {
        SCOPED_TRACE(arrows);
        spy_calls().clear();
        events() = Events{};
        ram.write_u32(cell(slct_state::arrow_switch), static_cast<uint32_t>(arrows));
        run(slct::slct_drawLayoutChoicePage_offset);

        // The page holds a pointer to its positions, and the first two halfwords there are the
        // coordinates the arrows are expected at.
        const uint32_t positions = ram.read_u32(cell(slct_state::layout_choice_page) + slct::page::positions);
        Steps expected = {"STAT 20", "STAT 3",  "STAT 4",  "SPRT 4",  "STAT 21", "GMGR 34", "GMGR 33",
                          "GMGR 22", "GMGR 34", "GMGR 33", "FMTX 22", "FMTX 29", "STAT 20", "STAT 3",
                          "STAT 4",  "FMTX 7",  "FMTX 31", "callouts", "FMTX 28", "STAT 21"};
        if (arrows == -1) {
            expected.push_back("arrows " + std::to_string(static_cast<int16_t>(ram.read_u16(positions))) + " " +
                               std::to_string(static_cast<int16_t>(ram.read_u16(positions + 2))) + " 1");
        }
        expected.insert(expected.end(), {"FONT 1", "FONT 6", "menu 16"});
        EXPECT_EQ(trace(), expected);

        // The STAT calls run 20, 3, 4, 21 and then the same again, so indices 1 and 2 are the
        // settings of the first group and 5 and 6 those of the second.
        const auto stat = calls_to(four_cc("STAT"));
        EXPECT_EQ(stat[1].word(0), 0x04800000u);
        EXPECT_EQ(stat[2].word(0), 0x00600000u);
        EXPECT_EQ(stat[5].word(0), 0x00800000u);
        EXPECT_EQ(stat[6].word(0), 0xBE7C0000u);
        EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::draw_one).at(0).word(0), 0x2Bu);
        EXPECT_EQ(calls_to(four_cc("GMGR"), gmgr_slot::push_viewport).at(0).registers(),
                  (std::array<uint32_t, 4>{0, 401, 0, 233}));
        // The projection spans the graphics manager's pixels, the view is the identity.
        const auto fmtx = calls_to(four_cc("FMTX"));
        // The far edges are one less than the sizes, 400 and 232, whereas the viewport above takes
        // the full 401 and 233.
        EXPECT_EQ(fmtx[0].single_word(1), 0.0f);
        EXPECT_EQ(fmtx[0].single_word(2), 400.0f);
        EXPECT_EQ(fmtx[0].single_word(3), 0.0f);
        EXPECT_EQ(fmtx[0].single_word(4), 232.0f);
        EXPECT_EQ(fmtx[1].word(0), fmtx[0].word(0)) << "the same matrix made the projection";
        EXPECT_EQ(fmtx[3].word(0), fmtx[2].word(0));

        // Three prompts per variant: for variant 1 the title is entry 5, the third of its group.
        const uint32_t title = ram.read_u32(cell(slct_state::control_prompts + 4 * (3 * 1 + 2)));
        EXPECT_EQ(calls_to(four_cc("FONT"), font_slot::set).at(0).word(0), 11u);
        EXPECT_EQ(calls_to(four_cc("FONT"), font_slot::get_text_width).at(0).word(0), title);
        // The words are position 121 and 55, font 11 as set before, three colour parts of 210,
        // 255, the title and a final 1.
        const SpyCall text = calls_to(four_cc("menu"), menu_slot::draw_text).at(0);
        EXPECT_EQ((std::vector<uint32_t>{text.word(0), text.word(1), text.word(2), text.word(3), text.word(4),
                                         text.word(5), text.word(6), text.word(7), text.word(8)}),
                  (std::vector<uint32_t>{121, 55, 11, 210, 210, 210, 255, title, 1}))
            << "(320 - 77) / 2, toward zero";
    }
}

// The two GMGR and TANM calls have to come before the first release, and the sprite is freed after
// the picture and both texts.
TEST_F(SelectionLayoutChoicePage, TheLeaveGivesBackThePictureTexturesAndSprite) {
    ram.write_u16(cell(slct_state::controls_sprite), 0x2B);
    run(slct::slct_leaveLayoutChoicePage_offset);
    EXPECT_EQ(trace(), (Steps{"GMGR 29", "TANM 2", "release QZBT 29", "release QZTX 1462", "release QZTX 1463",
                              "SPRT 2"}));
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::free).at(0).word(0), 0x2Bu);
    // Unlike the intro page, which writes -1 over its sprite words, this page leaves the old index
    // in place, so the word does not tell whether the sprite is still held.
    EXPECT_EQ(ram.read_u16(cell(slct_state::controls_sprite)), 0x2B) << "the word keeps the freed index";
}

} // namespace
} // namespace selection_layout_choice_page_test
