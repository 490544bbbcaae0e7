// The debug texts as FONT would print them (STRG's formatter a stand-in that writes
// its format with the values): the timing lines in two columns and the unit an option
// picks, the counter lines with the per-second column, the free-heap line, and the
// pages that print nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug_display_world.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {
namespace debug_display_text_test {
namespace {

namespace udbg = game::engine::debug_display;
namespace stat_slot = game::engine::render_state::slot;

constexpr std::array<uint32_t, 4> yellow = {255, 255, 0, 255};
constexpr std::array<uint32_t, 4> red = {255, 0, 0, 255};

struct Line {
    int32_t x;
    int32_t y;
    std::string text;
    bool operator==(const Line&) const = default;
};

void PrintTo(const Line& line, std::ostream* os) {
    *os << "(" << line.x << ", " << line.y << ", \"" << line.text << "\")";
}

class DebugDisplayText : public DebugDisplayWorld {
protected:
    /// A ring whose oldest frame lasts 0.0625 s, with graphics tasks of 0.046875 s (list
    /// B) and 0.03125 s (list A) and audio tasks of 0.09375 s (B) and 0.125 s (A).
    void set_timed_ring() {
        std::array<RingFrame, 5> frames{};
        frames[3] = {4.0,
                     {{4.0, 42}, {4.03125, 43}, {4.25, 41}, {4.375, 44}},
                     {{4.0, 42}, {4.015625, 43}, {4.046875, 48}, {4.5, 41}, {4.59375, 44}}};
        frames[4].start = 4.0625;
        set_ring(2, frames);
    }
    std::vector<Line> lines() {
        std::vector<Line> out;
        for (const Printed& p : printed_) {
            out.push_back({p.x, p.y, p.text});
        }
        return out;
    }
    /// The render-state calls as (slot, first word).
    std::vector<std::pair<uint32_t, uint32_t>> state_calls() {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const SpyCall& call : calls_to(four_cc("STAT"))) {
            out.emplace_back(call.slot, call.slot == stat_slot::set_flags || call.slot == stat_slot::clear_flags
                                            ? call.word(0)
                                            : 0u);
        }
        return out;
    }
    const std::vector<std::pair<uint32_t, uint32_t>> text_state = {
        {stat_slot::push, 0}, {stat_slot::set_flags, 0xFFF}, {stat_slot::clear_flags, 0x80F00000u}, {stat_slot::pop, 0}};
};

TEST_F(DebugDisplayText, TheTimingLinesFillTwoColumnsInTheUnitTheOptionPicks) {
    set_timed_ring();
    struct Case {
        uint32_t flags;
        uint32_t option;
        std::vector<Line> want;
    };
    // Line height 9: the next line of a column is 12 lower. Units 62.5 and, for option 1, 1250.
    const Case cases[] = {
        {0x05, 0, {{25, 70, "f<3"}, {25, 82, "r<1"}}},
        {0x10, 1, {{95, 70, "b<156"}}},
        {0x1F, 1, {{25, 70, "f<78"}, {25, 82, "g<58"}, {25, 94, "r<39"}, {95, 70, "a<117"}, {95, 82, "b<156"}}},
        {0x0A, 0, {{25, 70, "g<2"}, {95, 70, "a<5"}}},
        {0x00, 0, {}},
        // The words are read as bytes: flags 0x105 are 0x05 and option 0x101 is 1.
        {0x105, 0x101, {{25, 70, "f<78"}, {25, 82, "r<39"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        printed_.clear();
        spy_calls().clear();
        debug_slot(udbg::slot::draw, {c.flags, udbg::page::text, c.option});
        EXPECT_EQ(lines(), c.want);
        for (const Printed& p : printed_) {
            EXPECT_EQ(p.colour, yellow);
            EXPECT_EQ(p.font, 6u) << "the image's debug font";
        }
        EXPECT_EQ(state_calls(), text_state);
    }
}

TEST_F(DebugDisplayText, PagesWithoutAnythingToShowDrawNothing) {
    set_timed_ring();
    debug_slot(udbg::slot::draw, {0x1F, 3, 0});
    debug_slot(udbg::slot::draw, {0x1F, 0x100, 0}) ; // page 0 in the low byte
    debug_slot(udbg::slot::draw_counters, {0, udbg::page::text});
    debug_slot(udbg::slot::draw_counters, {0x1FF, 3});
    debug_slot(udbg::slot::draw_counters, {0x1FF, 1});
    debug_slot(udbg::slot::draw_free_heap, {udbg::page::text, 1});
    debug_slot(udbg::slot::draw_free_heap, {0, 3});
    EXPECT_TRUE(printed_.empty());
    EXPECT_TRUE(calls_to(four_cc("STAT")).empty());
    EXPECT_TRUE(calls_to(four_cc("GEOM")).empty());
    EXPECT_TRUE(calls_to(four_cc("FMTX")).empty());
}

TEST_F(DebugDisplayText, TheCounterLinesGoDownFrom110AndShowARateOnlyWithAGraphicsTimeAndBitNine) {
    spy_behaviours()[{four_cc("STAT"), stat_slot::statistic}] = [](uint8_t* rdram, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 100 + 7 * game::kit::Arguments(rdram, ctx).word(0));
    };
    const char* names[] = {"Kzero", "Kone", "Ktwo", "Kthree", "Kfour", "Kfive", "Ksix", "Kseven", "Keight"};
    {
        SCOPED_TRACE("all nine, no graphics time in the ring: no rate column though bit 9 is set");
        debug_slot(udbg::slot::draw_counters, {0x3FF, udbg::page::text});
        std::vector<Line> want;
        for (int32_t k = 0; k < 9; ++k) {
            want.push_back({25, 110 + 12 * k, std::string(names[k]) + "~" + std::to_string(100 + 7 * k)});
        }
        EXPECT_EQ(lines(), want);
        EXPECT_EQ(state_calls().front(), text_state.front());
        EXPECT_EQ(state_calls().back(), text_state.back());
        EXPECT_EQ(printed_[0].colour, yellow);
        EXPECT_EQ(printed_[0].font, 0xFFFFFFFFu) << "the counters keep the font they find";
    }
    set_timed_ring(); // list B's graphics task: 0.046875 s
    {
        SCOPED_TRACE("two counters with a graphics time: the rate with bit 9 only");
        printed_.clear();
        debug_slot(udbg::slot::draw_counters, {0x204 | 0x100, udbg::page::text});
        EXPECT_EQ(lines(), (std::vector<Line>{{25, 110, "Ktwo~114"},
                                              {125, 110, std::to_string(static_cast<int32_t>(114 / 0.046875)) + "/s"},
                                              {25, 122, "Keight~156"},
                                              {125, 122, "3328/s"}}));
        printed_.clear();
        debug_slot(udbg::slot::draw_counters, {0x004, udbg::page::text});
        EXPECT_EQ(lines(), (std::vector<Line>{{25, 110, "Ktwo~114"}}));
    }
    std::vector<uint32_t> asked;
    for (const SpyCall& call : calls_to(four_cc("STAT"), stat_slot::statistic)) {
        asked.push_back(call.word(0));
    }
    EXPECT_EQ(asked.size(), 9u + 2u + 1u);
    EXPECT_EQ(asked[8], 8u);
}

TEST_F(DebugDisplayText, TheFreeHeapLineShowsTheHeapsFreeBytesInRedOnPageTwo) {
    debug_slot(udbg::slot::set_font, {2});
    const uint32_t free_bytes = free_total();
    debug_slot(udbg::slot::draw_free_heap, {0xEE, udbg::page::text});
    EXPECT_EQ(lines(), (std::vector<Line>{{40, 200, "h" + std::to_string(static_cast<int32_t>(free_bytes)) + "!"}}));
    ASSERT_EQ(printed_.size(), 1u);
    EXPECT_EQ(printed_[0].colour, red);
    EXPECT_EQ(printed_[0].font, 2u);
    EXPECT_EQ(state_calls(), text_state);
}

} // namespace
} // namespace debug_display_text_test
} // namespace engine_test
