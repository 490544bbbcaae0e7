// The controller poll and the shared helpers: the count of controllers up to the first empty
// port, the port records a poll writes and keeps, the pak-change handler handed over, the two
// title items that need a second controller, the arrows beside a value and the times of the
// default records in seconds.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/ui/font.h"
#include "selection_world.h"

namespace selection_controllers_test {
namespace {

using namespace selection_test;
namespace font_slot = game::engine::font::slot;
namespace record = game::front_end::selection::controller_record;

// An offset inside the module; the poll test turns it into an address with cell before comparing.
constexpr uint32_t pak_changed_handler = 0x133E0;

class SelectionControllers : public SelectionWorld {
protected:
    // The status answer is in place before the module loads, and the calls recorded up to then are
    // dropped, so a test sees just the calls of its own runs.
    void SetUp() override {
        SelectionWorld::SetUp();
        // A status with bits above the low half, so that only the half is seen to be kept.
        spy_behaviours()[{four_cc("CONT"), cont_slot::get_pak_flags}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t port = game::kit::Arguments(rdram, ctx).word(0);
            game::kit::return_unsigned(ctx, 0xABCD0000u | (0x10u + port));
        };
        load();
        spy_calls().clear();
    }
    // The records stand one after another, one per port, and offset picks the field inside one.
    uint32_t field(uint32_t port, uint32_t offset) {
        return cell(slct_state::controllers + port * slct::controller_record_bytes + offset);
    }
    int16_t read_field(uint32_t port, uint32_t offset) {
        return static_cast<int16_t>(ram.read_u16(field(port, offset)));
    }
    int32_t controller_count() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::controller_count))); }
    int16_t title_item_state(int32_t index) {
        return static_cast<int16_t>(ram.read_u16(
            cell(slct_state::title_items + static_cast<uint32_t>(index) * slct::item::bytes) + slct::item::state));
    }
    // The five states in list order, so that one comparison shows both the items that changed and
    // those that did not.
    std::vector<int16_t> title_states() {
        std::vector<int16_t> states;
        for (int32_t index = 0; index < 5; ++index) {
            states.push_back(title_item_state(index));
        }
        return states;
    }
};

TEST_F(SelectionControllers, TheCountStopsAtTheFirstEmptyPort) {
    // Port 0 empty gives 0 even with port 1 present (0b0010), and 0b1011 gives 2 because port 2 is
    // the gap, though port 3 holds a controller.
    const struct {
        uint32_t present_ports;
        int32_t count;
    } rows[] = {{0b0000, 0}, {0b0010, 0}, {0b0001, 1}, {0b1011, 2}, {0b0111, 3}, {0b1111, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "ports 0x" << std::hex << row.present_ports);
        // Four ports cannot give 9, so a poll that left the old count alone would be noticed,
        // above all in the rows that expect 0.
        ram.write_u32(cell(slct_state::controller_count), 9);
        answers().present_ports = row.present_ports;
        run(slct::slct_pollControllers_offset);
        EXPECT_EQ(controller_count(), row.count);
        for (uint32_t port = 0; port < 4; ++port) {
            // Presence is recorded past the gap too: for 0b1011 port 3 is marked present although
            // the count stops at 2.
            EXPECT_EQ(read_field(port, record::present), static_cast<int16_t>((row.present_ports >> port) & 1)) << port;
        }
    }
}

TEST_F(SelectionControllers, APollWritesEachPresentPortsRecordAndAPulledOneKeepsItsLast) {
    // The planted 7, 9 and 1 differ from what a poll writes (the port's number, 0x10 plus it, and
    // 0), so a kept field and a written one can be told apart.
    for (uint32_t port = 0; port < 4; ++port) {
        ram.write_u16(field(port, record::port), 7);
        ram.write_u16(field(port, record::pak_status), 9);
        ram.write_u16(field(port, record::pak_changed), 1);
    }
    // Port 1 alone is empty, with present ports on both sides of it.
    answers().present_ports = 0b1101;
    run(slct::slct_pollControllers_offset);
    for (const uint32_t port : {0u, 2u, 3u}) {
        EXPECT_EQ(read_field(port, record::present), 1) << port;
        EXPECT_EQ(read_field(port, record::port), static_cast<int16_t>(port));
        EXPECT_EQ(read_field(port, record::pak_status), static_cast<int16_t>(0x10 + port)) << "the low half only";
        EXPECT_EQ(read_field(port, record::pak_changed), 0) << port;
    }
    EXPECT_EQ(read_field(1, record::present), 0);
    EXPECT_EQ(read_field(1, record::port), 7);
    EXPECT_EQ(read_field(1, record::pak_status), 9);
    EXPECT_EQ(read_field(1, record::pak_changed), 1) << "only present is written for an empty port";
    EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::get_pak_flags).size(), 3u) << "asked of present ports only";
}

TEST_F(SelectionControllers, APollUpdatesTheControllersFirstAndHandsOverThePakHandlerLast) {
    run(slct::slct_pollControllers_offset);
    const auto calls = calls_to(four_cc("CONT"));
    // Two calls at least, so that front and back exist and are different calls.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().slot, cont_slot::update);
    EXPECT_EQ(calls.back().slot, cont_slot::set_pak_callback);
    EXPECT_EQ(calls.back().word(0), cell(pak_changed_handler));
    EXPECT_EQ(calls_to(four_cc("CONT"), cont_slot::set_pak_callback).size(), 1u);
}

TEST_F(SelectionControllers, OnePadHidesTheTwoTitleItemsAndMovesACursorOffThem) {
    // A cursor on item 1 or 2 goes to item 0; items 3 and 4 and the empty cursor -1 stay.
    const struct {
        int16_t cursor;
        int16_t after;
    } rows[] = {{0, 0}, {1, 0}, {2, 0}, {3, 3}, {4, 4}, {-1, -1}};
    show(slct_state::main_page);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "cursor " << row.cursor);
        // The row before left the items hidden, so they are shown again first and each row starts
        // from the same list.
        run(slct::slct_enableMultiPadItems_offset);
        // A count other than 1, so that the 1 expected below has to be written by the routine.
        ram.write_u32(cell(slct_state::controller_count), 3);
        set_current_item(slct_state::main_page, row.cursor);
        run(slct::slct_disableMultiPadItems_offset);
        EXPECT_EQ(controller_count(), 1);
        EXPECT_EQ(title_states(), (std::vector<int16_t>{1, 0, 0, 1, 1}));
        EXPECT_EQ(current_item(slct_state::main_page), row.after);
    }
}

// Both pages start with the cursor on 2. Only the page on show has it moved to 0, while the
// title's items are hidden whichever page is up.
TEST_F(SelectionControllers, TheCursorMovedIsTheCurrentPagesEvenOffTheTitle) {
    show(slct_state::page_1fbb4);
    set_current_item(slct_state::page_1fbb4, 2);
    set_current_item(slct_state::main_page, 2);
    run(slct::slct_disableMultiPadItems_offset);
    EXPECT_EQ(current_item(slct_state::page_1fbb4), 0);
    EXPECT_EQ(current_item(slct_state::main_page), 2);
    EXPECT_EQ(title_states(), (std::vector<int16_t>{1, 0, 0, 1, 1}));
}

TEST_F(SelectionControllers, TwoPadsShowTheItemsAgainAndTouchNothingElse) {
    show(slct_state::main_page);
    // Hides the items first, so that there is something to show again; this is also what sets the
    // count to 1.
    run(slct::slct_disableMultiPadItems_offset);
    set_current_item(slct_state::main_page, 4);
    run(slct::slct_enableMultiPadItems_offset);
    EXPECT_EQ(title_states(), (std::vector<int16_t>{1, 1, 1, 1, 1}));
    EXPECT_EQ(current_item(slct_state::main_page), 4);
    // Showing the items does not raise the count; the 1 is what the hiding left.
    EXPECT_EQ(controller_count(), 1);
    // Neither routine calls into another module.
    EXPECT_TRUE(spy_calls().empty());
}

TEST_F(SelectionControllers, TimesBecomeSecondsInSinglePrecision) {
    const struct {
        // Raw argument words that the routine takes as signed: the last row is -1 second and -50
        // hundredths, which gives -1.5. Seconds above 59 are simply added, as in 3 * 60 + 75 =
        // 255.
        uint32_t minutes, seconds, hundredths;
        float expected;
    } rows[] = {
        {1, 2, 50, 62.5f},
        {0, 0, 1, 0.01f},
        {3, 75, 0, 255.0f},
        // 2^24 + 1 seconds is 2^24 as a single; half a second more stays there (in double
        // precision the sum would round up to 2^24 + 2).
        {0, 16777217, 50, 16777216.0f},
        {0, 0xFFFFFFFFu, 0xFFFFFFCEu, -1.5f},
    };
    for (const auto& row : rows) {
        const float seconds = run(slct::slct_timeToSeconds_offset, {row.minutes, row.seconds, row.hundredths}).f0;
        // Comparing bits demands the exact single, where a tolerance would hide a sum made in
        // double precision. The cast also keeps the comparison free of float rules such as 0 equal
        // to -0.
        EXPECT_EQ(std::bit_cast<uint32_t>(seconds), std::bit_cast<uint32_t>(row.expected))
            << row.minutes << ":" << static_cast<int32_t>(row.seconds) << "." << static_cast<int32_t>(row.hundredths)
            << " gave " << seconds;
    }
}

// Adds a text width that can be worked out by hand and a view of the draw calls as structs. The
// arrows' places can then be stated as sums of known widths.
class SelectionItemArrows : public SelectionControllers {
protected:
    void SetUp() override {
        SelectionControllers::SetUp();
        // Seven pixels a character.
        spy_behaviours()[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
            uint32_t length = 0;
            while (game::kit::guest_u8(rdram, text + length) != 0) {
                ++length;
            }
            game::kit::return_unsigned(ctx, 7 * length);
        };
        // The variant picks which of an item's texts is measured, and with it the 84 pixels the
        // arrow test counts on.
        ram.write_u32(slct_globals::text_variant, 1);
        show(slct_state::main_page);
    }
    struct Drawn {
        int32_t x, y;
        uint32_t font, red, green, blue, alpha;
        std::string text;
        uint32_t styled;
    };
    // Turns the recorded draw calls into structs in call order. The text is read from guest memory
    // now, not at the time of the call, so ask for it before anything reuses that memory.
    std::vector<Drawn> drawn() {
        std::vector<Drawn> texts;
        for (const SpyCall& call : calls_to(four_cc("menu"), menu_slot::draw_text)) {
            texts.push_back({static_cast<int32_t>(call.word(0)), static_cast<int32_t>(call.word(1)), call.word(2),
                             call.word(3), call.word(4), call.word(5), call.word(6), text_at(call.word(7)),
                             call.word(8)});
        }
        return texts;
    }
};

TEST_F(SelectionItemArrows, TheHeldSideIsHighlightedAndTheLeftArrowClearsTheValueText) {
    // Item 0 of the title list reads "ONE PLAYER 1" in text variant 1 (84 pixels), the arrow
    // width text "WW" (14 pixels).
    const struct {
        uint32_t direction;
        const char* right;
        const char* left;
    } rows[] = {{0, ">", "<"}, {1, ">", "<!"}, {2, ">!", "<"}, {7, ">", "<"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "direction " << row.direction);
        answers().direction = row.direction;
        spy_calls().clear();
        // The y is negative to show that it reaches the draw calls with its sign; the last
        // argument is the player.
        run(slct::slct_drawItemArrows_offset, {200, static_cast<uint32_t>(-30), 1});

        const auto directions = calls_to(four_cc("menu"), menu_slot::horizontal_direction);
        ASSERT_EQ(directions.size(), 1u);
        EXPECT_EQ(directions[0].word(0), 1u) << "the player given";
        EXPECT_EQ(directions[0].word(1), cell(slct_state::main_page));

        const auto texts = drawn();
        // Both arrows are drawn whatever the direction, the right one first; the indices below
        // rely on that.
        ASSERT_EQ(texts.size(), 2u);
        const bool right_held = std::string(row.right) == ">!";
        const bool left_held = std::string(row.left) == "<!";
        // Two pixels right of the x given.
        EXPECT_EQ(texts[0].x, 202);
        EXPECT_EQ(texts[0].text, row.right);
        // The value text ends at 200, so the left arrow starts at 200 - 84 - 14 - 2 = 100: past
        // the text, the arrow's own width and the gap of two.
        EXPECT_EQ(texts[1].x, 200 - 84 - 14 - 2);
        EXPECT_EQ(texts[1].text, row.left);
        for (size_t k = 0; k < 2; ++k) {
            const bool held = k == 0 ? right_held : left_held;
            EXPECT_EQ(texts[k].y, -30);
            EXPECT_EQ(texts[k].font, 0u);
            EXPECT_EQ(texts[k].styled, 1u);
            EXPECT_EQ((std::vector<uint32_t>{texts[k].red, texts[k].green, texts[k].blue, texts[k].alpha}),
                      (held ? std::vector<uint32_t>{251, 204, 30, 255} : std::vector<uint32_t>{210, 210, 210, 255}))
                << "arrow " << k;
        }
    }
}

// Widths and draws both depend on the selected font, so the selection has to be the very first
// call and must not be repeated.
TEST_F(SelectionItemArrows, FontZeroIsSelectedOnceBeforeAnythingIsDrawn) {
    run(slct::slct_drawItemArrows_offset, {160, 100, 0});
    const auto selections = calls_to(four_cc("FONT"), font_slot::set);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].word(0), 0u);
    const auto& calls = spy_calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().tag, four_cc("FONT"));
    EXPECT_EQ(calls.front().slot, font_slot::set);
}

} // namespace
} // namespace selection_controllers_test
