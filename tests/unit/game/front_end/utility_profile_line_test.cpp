// The profiling line: a slot's last time read through the main segment's query, scaled
// by the image's odd factor and rounded to single precision, formatted with the image's
// bracketed format by the game's sprintf, and drawn through FONT (a spy) in red at scale
// 1 at column 160 and the caller's row, then flushed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/ui/font.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/c_library.h"
#include "game/main_segment/formatted_output.h"
#include "print_tables.h"
#include "game/main_segment/profiling.h"
#include "utility_world.h"

namespace front_end_test {
namespace utility_profile_line_test {
namespace {

namespace ms = game::main_segment;
namespace font_slot = game::engine::font::slot;
constexpr uint32_t font_tag = four_cc("FONT");

struct Drawn {
    int32_t x;
    int32_t y;
    std::string text;
};

// FONT is spied, so a draw leaves a record of its arguments instead of a picture. SetUp installs
// the spies after acquiring FONT, and the tests then compare drawn_ and scales_ in the order the
// calls came.
class ProfileLine : public UtilityWorld {
protected:
    ProfileLine() : UtilityWorld({font_tag}) {}

    void SetUp() override {
        UtilityWorld::SetUp();
        module_test::write_print_tables(ram);
        const uint32_t font = acquire(font_tag);
        ASSERT_NE(font, 0u);
        // The function under test finds FONT through this word, so it has to hold the acquired
        // address before the first draw.
        ram.write_u32(misc::neighbours::font, font);
        spy_behaviours()[{font_tag, font_slot::print}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // The text is copied out of guest memory during the call, so the later checks do not
            // depend on what the buffer holds afterwards.
            drawn_.push_back({args.signed_word(0), args.signed_word(1), ram.read_string(args.word(2))});
        };
        spy_behaviours()[{font_tag, font_slot::set_scale}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // The scale arrives as two doubles in floating-point registers, so this spy keeps the
            // values itself.
            scales_.push_back({args.double_register(0), args.double_register(1)});
        };
        label_ = alloc(16);
        ram.write_string(label_, "race");
    }

    // Plants a time directly in the slot's record, so a test knows the exact seconds without
    // running the profiler. The slot must be a real one.
    void set_last(int32_t slot, double seconds) {
        ram.write_f64(ms::profiling_slot(slot) + ms::profiling::last, seconds);
    }

    uint32_t label_ = 0;
    std::vector<Drawn> drawn_;
    std::vector<std::pair<double, double>> scales_;
};

TEST_F(ProfileLine, ASlotsLastTimeIsPrintedInRedAtItsRowAndFlushed) {
    set_last(7, 0.01);
    misc_call(misc_slot::draw_profile_line, {label_, 7, 50});

    std::vector<uint32_t> order;
    for (const SpyCall& call : calls_to(font_tag)) {
        order.push_back(call.slot);
    }
    // Comparing the whole sequence makes an extra, missing or swapped FONT call fail, not just a
    // wrong argument.
    EXPECT_EQ(order, (std::vector<uint32_t>{font_slot::set, font_slot::set_colour, font_slot::set_scale,
                                            font_slot::print, font_slot::flush}));
    EXPECT_EQ(calls_to(font_tag, font_slot::set)[0].word(0), 3u);
    EXPECT_EQ(calls_to(font_tag, font_slot::set_colour)[0].registers(), (std::array<uint32_t, 4>{255, 0, 0, 255}));
    ASSERT_EQ(scales_.size(), 1u);
    EXPECT_EQ(scales_[0], (std::pair<double, double>{1.0, 1.0}));
    ASSERT_EQ(drawn_.size(), 1u);
    EXPECT_EQ(drawn_[0].x, 160);
    EXPECT_EQ(drawn_[0].y, 50);
    // 0.01 s times the image's 1250.
    EXPECT_EQ(drawn_[0].text, "[race]  12.50!");
}

TEST_F(ProfileLine, EachLineShowsItsOwnSlotAtItsOwnRow) {
    struct Case {
        const char* name;
        int32_t slot;
        double last;
        int32_t y;
        const char* text;
    };
    // The number fills at least six columns after a space: 0.0004 * 1250 = 0.5 gives two padding
    // blanks, while 200000.02 overflows the width and gets none. Singles near 200000 lie 1/64
    // apart, so 200000.0092 becomes 200000.015625.
    const Case cases[] = {
        {"row 50", 3, 0.0004, 50, "[race]   0.50!"},
        {"row 60", 4, 0.01, 60, "[race]  12.50!"},
        // 200000.0092 in double precision, which would print as 200000.01.
        {"the product is rounded to single precision", 39, 160.00000736, 10, "[race] 200000.02!"},
        {"a slot that never ran", 0, 0.0, 230, "[race]   0.00!"},
        {"a number that names no slot answers 0", -1, 0.0, -5, "[race]   0.00!"},
    };
    // All times are stored before the first draw, so a line that read the wrong slot would show
    // another case's number. Slot -1 has no record to fill.
    for (const Case& c : cases) {
        if (c.slot >= 0) {
            set_last(c.slot, c.last);
        }
    }
    for (const Case& c : cases) {
        // The casts keep the bit patterns of negative slots and rows; the print spy reads the row
        // back as signed, so -5 must arrive as -5.
        misc_call(misc_slot::draw_profile_line, {label_, static_cast<uint32_t>(c.slot), static_cast<uint32_t>(c.y)});
    }
    ASSERT_EQ(drawn_.size(), std::size(cases));
    EXPECT_EQ(calls_to(font_tag, font_slot::flush).size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].name);
        EXPECT_EQ(drawn_[k].x, 160);
        EXPECT_EQ(drawn_[k].y, cases[k].y);
        EXPECT_EQ(drawn_[k].text, cases[k].text);
    }
}

TEST_F(ProfileLine, TheFontIsFoundThroughItsMainDataWordAtEveryCall) {
    const uint32_t first = ram.read_u32(misc::neighbours::font);
    release(font_tag);
    // Small blocks fill the heap's holes in order until one takes the module's old place,
    // wherever other modules' blocks left holes before it.
    std::vector<uint32_t> spacers;
    constexpr uint32_t spacer_bytes = 0x40;
    // Goes on until the last spacer covers the old address, that is, starts at or below it and
    // ends above it. A block ending exactly at that address does not count. The cap of 4096 ends
    // the loop if the place is never handed out.
    while (spacers.size() < 4096 && (spacers.empty() || spacers.back() > first || spacers.back() + spacer_bytes <= first)) {
        spacers.push_back(alloc(spacer_bytes));
        ASSERT_NE(spacers.back(), 0u);
    }
    const uint32_t moved = acquire(font_tag);
    ASSERT_NE(moved, first);
    // Without this store the word would still name the released block.
    ram.write_u32(misc::neighbours::font, moved);
    misc_call(misc_slot::draw_profile_line, {label_, 1, 100});
    EXPECT_EQ(drawn_.size(), 1u);
    // The spacers stay allocated until FONT has been acquired again and used, since freeing them
    // earlier would reopen its old place.
    for (const uint32_t spacer : spacers) {
        call(qzMemFree, {spacer});
    }
}

} // namespace
} // namespace utility_profile_line_test
} // namespace front_end_test
