// The menu module's input slots against a pad the test sets: the vertical list's latch
// and wrap frame by frame, inactive and hidden items stepped over, back before the
// inactive-list test, held directions and triggers at the image's odd thresholds, the
// value stepper's shared countdown (running at load), the developer GUI's gate, and the
// module's export table at two load addresses with its state put back by a reload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_world.h"

namespace front_end_test {
namespace menu_input_test {
namespace {

namespace dir = game::front_end::menu::direction;
namespace button = game::front_end::menu::button;
namespace latch = game::front_end::menu::latch;

// Adds two helpers to the menu world: one that runs a single frame of the vertical list, and one
// that lays out the latch memory that call needs. Cursor, latches and countdown live in emulated
// memory, so the tests read them back from there after each call.
class MenuInput : public MenuWorld {
protected:
    // Runs one frame for one player. The direction comes back in v0, while the cursor and the
    // latches change in memory, so a caller checks those separately.
    uint32_t navigate(uint32_t latches, int32_t player, uint32_t l) {
        return menu_call(menu_slot::navigate_vertical, {latches, static_cast<uint32_t>(player), l}).v0;
    }
    // Builds one latch record per player. Every byte first gets its own value, 0xA0 plus its
    // offset, so a write to a wrong byte shows up later; a plain zero fill would hide stray zeros.
    uint32_t latches() {
        const uint32_t at = alloc(4 * latch::bytes);
        for (uint32_t i = 0; i < 4 * latch::bytes; ++i) {
            ram.write_u8(at + i, static_cast<uint8_t>(0xA0 + i));
        }
        // Both latches start clear, so the first push a test makes counts as a new one.
        for (uint32_t p = 0; p < 4; ++p) {
            ram.write_u8(at + latch::bytes * p + latch::up, 0);
            ram.write_u8(at + latch::bytes * p + latch::down, 0);
        }
        return at;
    }
};

// The four values are sums of powers of two (5/16, -7/16, -9/16, 11/16), so a float holds them
// exactly and plain equality is enough. The later tests put the stick on these exact values.
TEST_F(MenuInput, TheThresholdsComeFromTheImage) {
    EXPECT_EQ(data_float(menu_state::up_threshold), 0.3125f);
    EXPECT_EQ(data_float(menu_state::down_threshold), -0.4375f);
    EXPECT_EQ(data_float(menu_state::left_threshold), -0.5625f);
    EXPECT_EQ(data_float(menu_state::right_threshold), 0.6875f);
}

TEST_F(MenuInput, AHeldPushMovesTheCursorOnceAndTheListWraps) {
    // One row is one frame: the pad going in, then the direction, cursor and latch bytes expected
    // after the call.
    struct Frame {
        const char* what;
        float y;
        uint32_t pressed;
        uint32_t result;
        int16_t cursor;
        uint8_t up_latch, down_latch;
    };
    // The rows depend on their order, since cursor and latches carry over. For example, the first
    // row wraps 0 to 4, the second is held and stays at 4, the neutral third clears the latch, and
    // only then can the fourth move 4 to 3. A row added in the middle shifts the expectations
    // after it.
    const Frame frames[] = {
        {"stick up from item 0 wraps to the last", 0.5f, 0, dir::up, 4, 1, 0},
        {"held up: still up, no move", 0.9f, 0, dir::up, 4, 1, 0},
        {"at the threshold exactly is neutral", 0.3125f, 0, dir::none, 4, 0, 0},
        {"pushed again: one more", 0.4f, 0, dir::up, 3, 1, 0},
        {"straight to down clears the up latch", -0.5f, 0, dir::down, 4, 0, 1},
        {"held down", -0.5f, 0, dir::down, 4, 0, 1},
        {"short of the down threshold is neutral", -0.4375f, 0, dir::none, 4, 0, 0},
        {"the D-pad's down press wraps to item 0", 0.0f, button::down, dir::down, 0, 0, 1},
        {"the press is over: neutral", 0.0f, 0, dir::none, 0, 0, 0},
        {"the D-pad's up press", 0.0f, button::up, dir::up, 4, 1, 0},
        {"a second up press in the next frame finds the latch set", 0.0f, button::up, dir::up, 4, 1, 0},
    };
    // List and latches are made once, outside the loop, because the sequence relies on what
    // earlier frames left in them.
    const uint32_t l = list({1, 1, 1, 1, 1}, 0);
    const uint32_t e = latches();
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        // The whole pad is replaced, so nothing from the previous frame lingers; a field not named
        // here goes back to zero.
        pads_[2] = {.y = f.y, .pressed = f.pressed};
        EXPECT_EQ(navigate(e, 2, l), f.result);
        EXPECT_EQ(cursor_of(l), f.cursor);
        EXPECT_EQ(ram.read_u8(e + 2 * latch::bytes + latch::up), f.up_latch);
        EXPECT_EQ(ram.read_u8(e + 2 * latch::bytes + latch::down), f.down_latch);
    }
    // Only player 2's two latch bytes were touched.
    for (uint32_t i = 0; i < 4 * latch::bytes; ++i) {
        // Three kinds of byte are told apart: player 2's latches, checked in the loop above; the
        // other players' latches, still 0; and everything else, still at its fill value. The
        // comparison with 0xA0 + i holds while i stays below 0x60, where the fill still fits in a
        // byte.
        const bool player_2_latch = i == 2 * latch::bytes + latch::up || i == 2 * latch::bytes + latch::down;
        const bool latch_byte = i % latch::bytes == latch::up || i % latch::bytes == latch::down;
        if (!player_2_latch) {
            EXPECT_EQ(ram.read_u8(e + i), latch_byte ? 0 : 0xA0 + i) << "byte " << i;
        }
    }
}

// The items are of kinds 1, 0, 2, 1, 1, so positions 1 and 2 can't hold the cursor. Down from 0
// passes both and stops at 3; up from 3 passes both again and stops at 0.
TEST_F(MenuInput, InactiveAndHiddenItemsAreSteppedOver) {
    struct Case {
        const char* what;
        int16_t from;
        float y;
        int16_t to;
    };
    const Case cases[] = {{"down from 0 over an inactive and a hidden item", 0, -1.0f, 3},
                          {"up from 3 back over them", 3, 1.0f, 0},
                          {"down from the last wraps to 0", 4, -1.0f, 0},
                          {"up from 0 wraps to the last", 0, 1.0f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t l = list({1, 0, 2, 1, 1}, c.from);
        // Each case also gets fresh latches in the call below, so its push is a new one and moves
        // the cursor.
        pads_[0] = {.y = c.y};
        navigate(latches(), 0, l);
        EXPECT_EQ(cursor_of(l), c.to);
    }
}

TEST_F(MenuInput, AListWithNothingToSelectKeepsItsCursorAndTheCallReturns) {
    // MENDED behaviour: the search goes once round instead of for ever.
    const uint32_t l = list({0, 2, 0}, 1);
    pads_[0] = {.y = -1.0f};
    // The direction reports the push even though the cursor could not move, so a result other than
    // none does not prove that the selection changed.
    EXPECT_EQ(navigate(latches(), 0, l), dir::down);
    EXPECT_EQ(cursor_of(l), 1);
    const uint32_t empty = list({}, 0);
    pads_[0] = {.y = 1.0f};
    EXPECT_EQ(navigate(latches(), 0, empty), dir::up);
    // With a count of 0 there is no last item to wrap to; a cursor set to count - 1 would read -1,
    // the value that marks a list inactive.
    EXPECT_EQ(cursor_of(empty), 0);
}

// A cursor of -1 makes a list inactive. Back still answers there while accept does not, which
// fixes the order of the tests inside the slot; B together with A gives back for the same reason.
TEST_F(MenuInput, ConfirmAndBackTestBackFirst) {
    struct Case {
        const char* what;
        uint32_t held;
        int16_t cursor;
        uint32_t result;
    };
    const Case cases[] = {
        {"B on an inactive list", button::b, -1, dir::back},
        {"A on an inactive list", button::a, -1, dir::none},
        {"A", button::a, 2, dir::accept},
        {"START", button::start, 0, dir::accept},
        {"B with A", button::a | button::b, 1, dir::back},
        {"nothing", button::up | button::l, 1, dir::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Player 1's list is the second of the run.
        const uint32_t lists = list({1, 1, 1}, 0);
        // Player 1's record shares the items of the first record but has its own cursor. The first
        // record stays active at cursor 0, so a slot that read it by mistake would accept in the
        // second case, where none is expected.
        write_list(lists + menu::list::bytes, 3, 1, c.cursor, ram.read_u32(lists + menu::list::items));
        pads_[1] = {.held = c.held};
        EXPECT_EQ(menu_call(menu_slot::confirm_or_back, {1, lists}).v0, c.result);
    }
}

// These two slots are given a player and a page but no latch record, so they answer from the
// current pad alone. A stick exactly on a threshold counts as neutral.
TEST_F(MenuInput, HeldDirectionsAndTriggersAnswerEveryFrame) {
    struct Case {
        const char* what;
        Pad pad;
        int16_t cursor;
        uint32_t horizontal;
        uint32_t trigger;
    };
    const Case cases[] = {
        {"stick left", {.x = -0.6f}, 0, dir::left, dir::none},
        {"stick at the left threshold", {.x = -0.5625f}, 0, dir::none, dir::none},
        {"D-pad left", {.held = button::left}, 0, dir::left, dir::none},
        {"stick right", {.x = 0.7f}, 0, dir::right, dir::none},
        {"stick at the right threshold", {.x = 0.6875f}, 0, dir::none, dir::none},
        {"D-pad right", {.held = button::right}, 0, dir::right, dir::none},
        {"left wins over right", {.held = button::left | button::right}, 0, dir::left, dir::none},
        {"L", {.held = button::l}, 0, dir::none, dir::left_trigger},
        {"R", {.held = button::r}, 0, dir::none, dir::right_trigger},
        {"L wins over R", {.held = button::l | button::r}, 0, dir::none, dir::left_trigger},
        {"an inactive list takes nothing", {.x = -1.0f, .held = button::l}, -1, dir::none, dir::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t lists = list({1, 1}, 0);
        // Player 3 reads the fourth record, which list() reserves but does not fill, so it has to
        // be written here before the page is used.
        write_list(lists + 3 * menu::list::bytes, 2, 1, c.cursor, ram.read_u32(lists + menu::list::items));
        const uint32_t p = page(0, lists, {{0, 0}});
        pads_[3] = c.pad;
        EXPECT_EQ(menu_call(menu_slot::horizontal_direction, {3, p}).v0, c.horizontal);
        EXPECT_EQ(menu_call(menu_slot::trigger_direction, {3, p}).v0, c.trigger);
    }
}

// The gate must come before everything else in each slot: no direction, no cursor move, no latch
// change and no question to the pad module.
TEST_F(MenuInput, WhileTheDeveloperMenuIsShownNoSlotTakesInput) {
    const uint32_t l = list({1, 1, 1}, 1);
    const uint32_t e = latches();
    // An ordinary neutral frame clears the latches. Setting this one beforehand shows that a gated
    // call leaves them as they were.
    ram.write_u8(e + latch::up, 1);
    const uint32_t p = page(0, l, {{0, 0}});
    // The pad holds something for each of the four slots at once, so every none below is due to
    // the gate and not to an idle pad.
    pads_[0] = {.x = -1.0f, .y = -1.0f, .held = button::a | button::b | button::l, .pressed = button::down};
    gui_shown_ = true;
    EXPECT_EQ(navigate(e, 0, l), dir::none);
    EXPECT_EQ(menu_call(menu_slot::confirm_or_back, {0, l}).v0, dir::none);
    EXPECT_EQ(menu_call(menu_slot::horizontal_direction, {0, p}).v0, dir::none);
    EXPECT_EQ(menu_call(menu_slot::trigger_direction, {0, p}).v0, dir::none);
    EXPECT_EQ(cursor_of(l), 1);
    EXPECT_EQ(ram.read_u8(e + latch::up), 1);
    EXPECT_EQ(ram.read_u8(e + latch::down), 0);
    EXPECT_TRUE(calls_to(four_cc("rply")).empty());
}

// The arguments are the value's address, its maximum, the step, a word that differs between the
// two loops, and the page.
TEST_F(MenuInput, TheValueStepperStepsOnEveryFourthCallWithOneCountdownForAll) {
    const uint32_t lists = list({1}, 0);
    const uint32_t p = page(0, lists, {{0, 0}});
    const uint32_t value = alloc(8);
    ram.write_u32(value, 2);
    pads_[0] = {.x = 1.0f};
    // The image's countdown is 2: the first two calls only count it down.
    std::vector<uint32_t> values;
    for (int call = 0; call < 14; ++call) {
        menu_call(menu_slot::step_value_with_repeat, {value, 4, 1, 0xDEAD, p});
        values.push_back(ram.read_u32(value));
    }
    // The third call finds the countdown run out and steps 2 to 3. Three calls then only count,
    // the seventh steps 3 to 4, and from there the maximum holds the value.
    EXPECT_EQ(values, (std::vector<uint32_t>{2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4}));
    // The countdown ran out while the value stood at its max: left steps at once, down to
    // 0, and stops there (a test for zero, not a clamp).
    pads_[0] = {.held = button::left};
    // The second run goes on with the same value and the same countdown; only the record of
    // results starts anew.
    values.clear();
    for (int call = 0; call < 16; ++call) {
        menu_call(menu_slot::step_value_with_repeat, {value, 4, 2, 0, p});
        values.push_back(ram.read_u32(value));
    }
    // With a step of 2 the first call takes 4 to 2 and the fifth takes 2 to 0, four calls apart as
    // before. The steps land on 0 exactly.
    EXPECT_EQ(values, (std::vector<uint32_t>{2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Only player 0 is read, whoever calls.
    for (const SpyCall& c : calls_to(four_cc("rply"))) {
        EXPECT_EQ(c.word(0), 0u);
    }
}

// A normal item is one of kind 1; -1 stands for none found, also for an empty list. The byte
// questions treat any nonzero byte as set.
TEST_F(MenuInput, TheListQuestionsAnswerForTheirTables) {
    struct Items {
        std::vector<int16_t> kinds;
        int32_t first_normal;
    };
    const Items lists[] = {{{0, 2, 5, 1, 1}, 3}, {{1}, 0}, {{0, 2, 3}, -1}, {{}, -1}};
    for (const Items& c : lists) {
        uint32_t l = 0;
        // list() takes an initializer list, which can't be made from a vector at run time, so each
        // length is spelled out. The default reads five kinds; a row of another length needs its
        // own case or it would index past the vector's end.
        switch (c.kinds.size()) {
        case 0: l = list({}, 0); break;
        case 1: l = list({c.kinds[0]}, 0); break;
        case 3: l = list({c.kinds[0], c.kinds[1], c.kinds[2]}, 0); break;
        default: l = list({c.kinds[0], c.kinds[1], c.kinds[2], c.kinds[3], c.kinds[4]}, 0); break;
        }
        EXPECT_EQ(static_cast<int32_t>(menu_call(menu_slot::first_normal_item, {l}).v0), c.first_normal)
            << c.kinds.size() << " items";
    }
    struct Bytes {
        std::vector<uint8_t> bytes;
        uint32_t n;
        uint32_t all_set, all_clear;
    };
    // A count of 0 or less looks at no byte, so both questions answer 1. In the last row 0x10002
    // is cut to 2, and both of those bytes are zero. With three set bytes and one clear, a count
    // of 4 makes both answer 0.
    const Bytes cases[] = {
        {{1, 7, 255, 0}, 3, 1, 0}, {{1, 7, 255, 0}, 4, 0, 0}, {{0, 0, 0, 9}, 3, 0, 1},
        {{0, 0, 0, 9}, 4, 0, 0},   {{0, 1}, 0, 1, 1},         {{0, 1}, 0xFFFF, 1, 1}, // -1 as s16
        {{0, 0}, 0x10002, 0, 1},                                                      // only the low 16 bits
    };
    for (const Bytes& c : cases) {
        const uint32_t at = alloc(8);
        for (size_t i = 0; i < c.bytes.size(); ++i) {
            ram.write_u8(at + static_cast<uint32_t>(i), c.bytes[i]);
        }
        EXPECT_EQ(menu_call(menu_slot::all_bytes_set, {at, c.n}).v0, c.all_set) << "n " << c.n;
        EXPECT_EQ(menu_call(menu_slot::all_bytes_clear, {at, c.n}).v0, c.all_clear) << "n " << c.n;
    }
}

TEST_F(MenuInput, EveryExportStandsAtItsRoutineAtEitherAddressAndAReloadResetsTheState) {
    ASSERT_EQ(menu_slot::count, 17u);
    // Captures the fixture and not an address, so the second call, after the reload, checks the
    // new block.
    const auto check_exports = [this] {
        for (uint32_t slot = 0; slot < menu_slot::count; ++slot) {
            EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + menu::exports[slot]) << "slot " << slot;
        }
        // The loop takes its expectations from the menu's own export list; these two fixed offsets
        // check that list against something outside it.
        EXPECT_EQ(ram.read_u32(block_ + 4 * menu_slot::navigate_vertical), image() + 0xF8u);
        EXPECT_EQ(ram.read_u32(block_ + 4 * menu_slot::draw_text), image() + 0x143Cu);
    };
    check_exports();
    // Use the shared state: the pulse and the countdown move.
    const uint32_t t = text("x");
    menu_call(menu_slot::draw_pulsing_text, {0, 0, 1, 2, 3, t});
    const uint32_t lists = list({1}, 0);
    // The pad is untouched and so centred, yet the countdown still goes from 2 to 1: it runs down
    // without any direction being held.
    menu_call(menu_slot::step_value_with_repeat, {alloc(4), 1, 1, 0, page(0, lists, {{0, 0}})});
    // One drawing takes the level from its loaded 195 down by 15.
    EXPECT_EQ(ram.read_u16(image() + menu_state::pulse_level), 180u);
    EXPECT_EQ(ram.read_u8(image() + menu_state::repeat_countdown), 1u);

    const uint32_t first_block = block_;
    // Taken just before the release, so that only calls made by the shutdown itself could change
    // the count.
    const size_t calls = spy_calls().size();
    release(menu::module.tag());
    EXPECT_EQ(spy_calls().size(), calls) << "the shutdown calls nobody";
    // The freed block taken by something else: the module loads elsewhere.
    const uint32_t spacer = alloc(4 * menu_slot::count + 0x167C);
    // Replaces block_, so image() and the checks below refer to the new copy. The neighbours'
    // handles, published in SetUp, stay in place.
    load();
    EXPECT_NE(block_, first_block);
    check_exports();
    // The state lives in the module's own data, so a fresh load brings back 195, falling, and a
    // countdown of 2, with nothing kept from the 180 and 1 seen before.
    EXPECT_EQ(ram.read_u16(image() + menu_state::pulse_level), 195u);
    EXPECT_EQ(ram.read_u16(image() + menu_state::pulse_rising), 0u);
    EXPECT_EQ(ram.read_u8(image() + menu_state::repeat_countdown), 2u);
    EXPECT_NE(spacer, 0u);
}

} // namespace
} // namespace menu_input_test
} // namespace front_end_test
