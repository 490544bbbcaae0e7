// The selection module's menu input helpers: the toggle and the three steppers act once per
// push of left or right (each with its own last-direction table per player), wrap as each of
// them does at its limits, and the latch re-arming of page entry holds every button latch.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "selection_world.h"

namespace selection_input_test {
namespace {

using namespace selection_test;

// The tests store these answers in the last-direction tables as they stand. The tables are zeroed
// to mean that nothing is held, so none has to be the zero value there too.
constexpr uint32_t none = slct::action::none;
constexpr uint32_t left = slct::action::left;
constexpr uint32_t right = slct::action::right;

enum class Width { word, half, byte, toggle };

// One small cell in guest memory stands for the edited menu value at whichever width a test asks
// for. A call goes through step(), which sets the menu's answer and runs the routine on that cell;
// get() then reads the value back and last() the direction the routine kept.
class SelectionInput : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        show(slct_state::page_1fc38);
        // The routines take the value's address, so it has to live in guest memory and not in a
        // member of the fixture.
        value_ = game::kit::engine_heap_allocate(rdram(), &ctx_, 16);
        ram.write_u32(value_, 0);
        // The tables come with the image; every test starts with no direction held.
        for (const Width width : {Width::word, Width::half, Width::byte, Width::toggle}) {
            // Clearing comes after load(), which brings the tables in. An entry left non-zero
            // would make a test's first push count as held and change nothing.
            for (uint32_t player = 0; player < 4; ++player) {
                ram.write_u32(cell(last_table(width) + 4 * player), 0);
            }
        }
        set_player(0);
    }

    uint32_t routine(Width width) const {
        switch (width) {
        case Width::word: return slct::slct_stepValueFromInput_offset;
        case Width::half: return slct::slct_stepShortFromInput_offset;
        case Width::byte: return slct::slct_stepByteFromInput_offset;
        case Width::toggle: return slct::slct_toggleFromInput_offset;
        }
        return 0;
    }
    uint32_t last_table(Width width) const {
        switch (width) {
        case Width::word: return slct_state::last_direction_int;
        case Width::half: return slct_state::last_direction_short;
        case Width::byte: return slct_state::last_direction_byte;
        case Width::toggle: return slct_state::last_direction_toggle;
        }
        return 0;
    }
    // Writes only the width's own bytes from the start of the cell, and the others keep what they
    // held. The table-driven loops therefore zero the whole word before they put a new start
    // value.
    void put(Width width, int32_t value) {
        switch (width) {
        case Width::word: ram.write_u32(value_, static_cast<uint32_t>(value)); break;
        case Width::half: ram.write_u16(value_, static_cast<uint16_t>(value)); break;
        case Width::byte:
        case Width::toggle: ram.write_u8(value_, static_cast<uint8_t>(value)); break;
        }
    }
    // Words and halves come back signed, bytes and toggles unsigned: a half of 0x8000 reads as
    // -32768, while a byte that fell below 0 reads as 255. Expected values have to follow the same
    // convention.
    int32_t get(Width width) {
        switch (width) {
        case Width::word: return static_cast<int32_t>(ram.read_u32(value_));
        case Width::half: return static_cast<int16_t>(ram.read_u16(value_));
        case Width::byte:
        case Width::toggle: return ram.read_u8(value_);
        }
        return 0;
    }
    /// One call with the menu answering `direction`; the routine's answer.
    uint32_t step(Width width, uint32_t direction, int32_t minimum = 0, int32_t maximum = 0) {
        // The answer must be set before the run, because the routine asks the menu during the
        // call. What comes back in v0 is that direction and not the new value, so tests read the
        // value separately with get().
        answers().direction = direction;
        return run(routine(width), {value_, static_cast<uint32_t>(minimum), static_cast<uint32_t>(maximum)}).v0;
    }
    int32_t last(Width width, uint32_t player) {
        return static_cast<int32_t>(ram.read_u32(cell(last_table(width) + 4 * player)));
    }
    void set_player(int16_t player) { ram.write_u16(cell(slct_state::current_player), static_cast<uint16_t>(player)); }

    uint32_t value_ = 0;
};

struct Limits {
    const char* name;
    Width width;
    int32_t minimum, maximum, start;
    uint32_t direction;
    int32_t expected;
};

TEST_F(SelectionInput, EachStepperWrapsAtItsLimitsAsItDoes) {
    // The rows show that left wraps only on the minimum and right only on the maximum: 9 in the
    // range 0..3 goes left to 8, not to 3. Narrow values are cut to their width before the upper
    // check, so byte 255 plus 1 is 0, which is not above 255 and stays 0 although the minimum is
    // 1. The lowest int is written as a subtraction because its positive counterpart does not fit
    // in an int literal.
    const Limits cases[] = {
        {"word left at the minimum takes the maximum", Width::word, 0, 7, 0, left, 7},
        {"word right at the maximum takes the minimum", Width::word, 0, 7, 7, right, 0},
        {"word steps inside the range", Width::word, -3, 3, -1, left, -2},
        {"word above the maximum falls by one", Width::word, 0, 3, 9, left, 8},
        {"word below the minimum rises by one", Width::word, 2, 5, -4, right, -3},
        {"word's step wraps as the console's add does", Width::word, -2147483647 - 1, 5, -2147483647 - 1, left,
         2147483647},
        {"half left at the minimum takes the maximum", Width::half, -2, 2, -2, left, 2},
        {"half right at the maximum takes the minimum", Width::half, 1, 4, 4, right, 1},
        {"half's step is re-read as 16 bits before the comparison", Width::half, 0, 40000, 32767, right, -32768},
        {"half's step down from the lowest s16 wraps to the highest", Width::half, -32768, 10, -32768, left, 32767},
        {"byte left at the minimum takes the maximum", Width::byte, 0, 3, 0, left, 3},
        {"byte right at the maximum takes the minimum", Width::byte, 0, 3, 3, right, 0},
        {"byte below the minimum keeps falling", Width::byte, 1, 3, 0, left, 255},
        {"byte's increment wraps before the comparison", Width::byte, 1, 255, 255, right, 0},
        {"byte steps inside the range", Width::byte, 2, 9, 5, right, 6},
        {"toggle turns 0 on with left", Width::toggle, 0, 0, 0, left, 1},
        {"toggle turns 1 off with right", Width::toggle, 0, 0, 1, right, 0},
        {"toggle turns 2 into 1", Width::toggle, 0, 0, 2, left, 1},
        {"toggle turns 2 into 1 with right", Width::toggle, 0, 0, 2, right, 1},
    };
    for (const Limits& c : cases) {
        // Without this, a row with the same direction as the row before it would count as still
        // held and leave its start value unchanged. Clearing entry 0 is enough, since SetUp made
        // player 0 current.
        ram.write_u32(cell(last_table(c.width)), 0);
        ram.write_u32(value_, 0);
        put(c.width, c.start);
        EXPECT_EQ(step(c.width, c.direction, c.minimum, c.maximum), c.direction) << c.name;
        EXPECT_EQ(get(c.width), c.expected) << c.name;
        EXPECT_EQ(last(c.width, 0), static_cast<int32_t>(c.direction)) << c.name;
    }
}

TEST_F(SelectionInput, AValueChangesOncePerPushNotWhileHeldNorOnAStraightReversal) {
    // The menu's answers frame by frame, and the value after each (range 0..9, from 5).
    struct Frame {
        uint32_t direction;
        int32_t after;
    };
    const std::vector<Frame> frames = {
        {right, 6}, {right, 6}, {right, 6}, {none, 6}, {right, 7}, // held steps once, again after release
        {left, 7},                                                 // straight from right to left: nothing
        {none, 7},  {left, 6},  {none, 6},                         // a blocked menu answers none
    };
    // The range 0..9 is never reached from 5 by these frames, so the three widths must give the
    // same values and no wrap can hide a missed or doubled step.
    for (const Width width : {Width::word, Width::half, Width::byte}) {
        ram.write_u32(value_, 0);
        put(width, 5);
        for (size_t k = 0; k < frames.size(); ++k) {
            step(width, frames[k].direction, 0, 9);
            EXPECT_EQ(get(width), frames[k].after) << "routine at 0x" << std::hex << routine(width) << ", frame " << k;
            // The direction is kept even on frames that change nothing. That is why left straight
            // after right is still blocked and only the none that follows frees the next push.
            EXPECT_EQ(last(width, 0), static_cast<int32_t>(frames[k].direction));
        }
    }
    put(Width::toggle, 0);
    for (const uint32_t direction : {left, left, none, right, right}) {
        step(Width::toggle, direction);
    }
    EXPECT_EQ(get(Width::toggle), 0) << "two pushes turn the toggle on and off again";
}

TEST_F(SelectionInput, EachRoutineAndEachPlayerKeepTheirOwnHeldDirection) {
    // A direction held on a word row does not block a byte row, nor player 1's push player 2's.
    set_player(1);
    step(Width::word, right, 0, 9);
    put(Width::byte, 4);
    // The returned direction alone would not prove a step, since a held push returns it too; the
    // value going from 4 to 5 on the next line does.
    EXPECT_EQ(step(Width::byte, right, 0, 9), right);
    EXPECT_EQ(get(Width::byte), 5);
    EXPECT_EQ(last(Width::word, 1), static_cast<int32_t>(right));
    // Player 0's entry stays clear after player 1's push, so the table is indexed by the current
    // player and not shared.
    EXPECT_EQ(last(Width::word, 0), 0);

    set_player(2);
    // The whole word is rewritten because the byte test before it left its own byte in the same
    // cell.
    ram.write_u32(value_, 3);
    step(Width::word, right, 0, 9);
    EXPECT_EQ(get(Width::word), 4) << "player 1's held right does not hold player 2's";
    // The menu is asked for the current player on the current page.
    const auto asked = calls_to(four_cc("menu"), menu_slot::horizontal_direction);
    ASSERT_FALSE(asked.empty());
    // The last call is the one made for player 2, so an index kept from player 1 would show here
    // as 1.
    EXPECT_EQ(asked.back().word(0), 2u);
    EXPECT_EQ(asked.back().word(1), cell(slct_state::page_1fc38));
}

TEST_F(SelectionInput, AnotherAnswerOfTheMenuChangesNothingButIsKeptAsHeld) {
    put(Width::word, 5);
    EXPECT_EQ(step(Width::word, slct::action::up, 0, 9), slct::action::up);
    EXPECT_EQ(get(Width::word), 5);
    EXPECT_EQ(last(Width::word, 0), static_cast<int32_t>(slct::action::up));
    // Up was kept as the last direction, and any kept answer other than none blocks the next push,
    // even one on the other axis.
    step(Width::word, right, 0, 9);
    EXPECT_EQ(get(Width::word), 5) << "a push that follows another answer without a neutral frame";
}

TEST_F(SelectionInput, ReArmingHoldsEveryButtonLatchAndClearsTheConfirmations) {
    // The fill differs from both 0 and 1, so a byte that the routine sets can be told from one it
    // leaves alone.
    for (uint32_t b = 0; b < 4 * slct::latch::record_bytes; ++b) {
        ram.write_u8(cell(slct_state::input_latches + b), 0x40);
    }
    for (uint32_t p = 0; p < 4; ++p) {
        ram.write_u8(cell(slct_state::player_confirmed + p), 1);
    }
    // A marker just past the four players' flags shows whether the clearing runs one byte too far.
    ram.write_u8(cell(slct_state::player_confirmed + 4), 0x77);
    run(slct::slct_resetFlagRecords_offset);
    for (uint32_t p = 0; p < 4; ++p) {
        for (uint32_t which = 0; which < slct::latch::count; ++which) {
            EXPECT_EQ(latch(p, which), 1) << "player " << p << " latch " << which;
        }
        EXPECT_EQ(latch(p, 6), 0x40) << "the record's last two bytes are no latches";
        EXPECT_EQ(latch(p, 7), 0x40);
        EXPECT_EQ(ram.read_u8(cell(slct_state::player_confirmed + p)), 0) << p;
    }
    EXPECT_EQ(ram.read_u8(cell(slct_state::player_confirmed + 4)), 0x77);
}

} // namespace
} // namespace selection_input_test
