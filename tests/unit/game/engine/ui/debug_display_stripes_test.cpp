// The timing strips as the geometry module is asked to fill them (GEOM and GMGR spies on
// a 320 x 240 screen): a strip's columns at 2000 pixels a second from x 26, cut and
// dropped at the screen's edges; the four rows over the ring's window with the task
// carried over from before it; the ruler's eight boxes; and the task page's screen
// camera around them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "debug_display_world.h"

namespace engine_test {
namespace debug_display_stripes_test {
namespace {

namespace udbg = game::engine::debug_display;
namespace stat_slot = game::engine::render_state::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;

struct Fill {
    int32_t x0, y0, x1, y1;
    std::array<float, 4> colour;
    bool operator==(const Fill&) const = default;
};

void PrintTo(const Fill& f, std::ostream* os) {
    *os << "(" << f.x0 << ", " << f.y0 << ", " << f.x1 << ", " << f.y1 << " in " << f.colour[0] << ", "
        << f.colour[1] << ", " << f.colour[2] << ", " << f.colour[3] << ")";
}

/// A strip's column from seconds, as the module's single-precision scale gives it.
int32_t column(double seconds) {
    return static_cast<int32_t>(std::trunc(26.0f + static_cast<float>(seconds) * 1000.0f * 2.0f));
}

class DebugDisplayStripes : public DebugDisplayWorld {
protected:
    /// The fills asked of GEOM, each with the colour GMGR was given last before it.
    std::vector<Fill> fills() {
        std::vector<Fill> out;
        std::array<float, 4> colour{-1, -1, -1, -1};
        for (const SpyCall& call : spy_calls()) {
            if (call.tag == four_cc("GMGR") && call.slot == gmgr_slot::set_prim_fill_color_f) {
                colour = {call.f12, call.f14, call.single_word(2), call.single_word(3)};
            } else if (call.tag == four_cc("GEOM") && call.slot == game::engine::geometry_builder::slot::fill_rect) {
                out.push_back({static_cast<int32_t>(call.word(0)), static_cast<int32_t>(call.word(1)),
                               static_cast<int32_t>(call.word(2)), static_cast<int32_t>(call.word(3)), colour});
            }
        }
        return out;
    }
    void strip(float start, float end, uint32_t y, uint32_t r, uint32_t g, uint32_t b) {
        caller().single(start).single(end).word(y).word(r).word(g).word(b).call(cell(udbg::qzDebugDrawStrip_offset));
    }
};

TEST_F(DebugDisplayStripes, AStripsColumnsComeFromItsSecondsAndTheScreensEdgesCutOrDropIt) {
    struct Case {
        std::string name;
        float start, end;
        std::vector<std::array<int32_t, 2>> columns; // none when dropped
    };
    const Case cases[] = {
        {"a sixtieth of a second from the window's start", 0.0f, 1.0f / 60.0f, {{26, 59}}},
        {"a negative start", -0.0005f, 0.01f, {}},
        {"an end left of the start", 0.01f, 0.005f, {}},
        {"an end beyond the screen is cut at its last column", 0.1f, 0.2f, {{226, 319}}},
        {"a start beyond the screen", 0.1475f, 0.2f, {}},
        {"a start and end in one column widen to two", 0.005f, 0.0052f, {{36, 37}}},
        {"a start on the edge column after the screen still goes to GEOM", 0.147f, 0.15f, {{320, 319}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spy_calls().clear();
        // y is the low half of its word; the colours the low bytes of theirs.
        strip(c.start, c.end, 0x70037, 0x1FF, 0, 0x180);
        std::vector<Fill> want;
        for (const auto& [x0, x1] : c.columns) {
            want.push_back({x0, 55, x1, 57, {1.0f, 0.0f, 128.0f / 255.0f, 1.0f}});
        }
        EXPECT_EQ(fills(), want);
    }
}

TEST_F(DebugDisplayStripes, TheRulerIsEightBoxesBlackAndTheImagesGreyInTurn) {
    routine(udbg::qzDebugDrawRuler_offset);
    const int32_t edges[] = {26, 58, 92, 126, 158, 192, 226, 258, 292};
    std::vector<Fill> want;
    for (uint32_t k = 0; k < 8; ++k) {
        const float level = k % 2 == 0 ? 0.0f : 0.4375f;
        want.push_back({edges[k], 45, edges[k + 1], 63, {level, level, level, 1.0f}});
    }
    EXPECT_EQ(fills(), want);
    const std::vector<SpyCall> state = calls_to(four_cc("STAT"));
    ASSERT_EQ(state.size(), 4u);
    EXPECT_EQ(state[0].slot, stat_slot::push);
    EXPECT_EQ(state[1].slot, stat_slot::set_flags);
    EXPECT_EQ(state[1].word(0), 0xFFFu);
    EXPECT_EQ(state[2].slot, stat_slot::clear_flags);
    EXPECT_EQ(state[2].word(0), 0x80F00000u);
    EXPECT_EQ(state[3].slot, stat_slot::pop);
}

TEST_F(DebugDisplayStripes, TheRowsDrawEachTaskOfTheWindowAndOneRunningWhenItBegan) {
    // Current frame 2: the window is frames 3, 4, 0 and 1 from the start of frame 3.
    constexpr double t0 = 8.0;
    std::array<RingFrame, 5> frames{};
    frames[3] = {t0,
                 {{8.00390625, 43}, {8.005859375, 41}, {8.009765625, 42}, {8.015625, 44}, {8.01953125, 43}},
                 {{8.02734375, 41}, {8.029296875, 44}}};
    frames[4] = {8.03125, {{8.03515625, 41}}, {{8.0390625, 42}}};
    frames[0] = {8.0625, {{8.06640625, 44}}, {{8.0703125, 43}, {8.072265625, 42}, {8.07421875, 48}}};
    frames[1] = {8.09375, {{8.09765625, 42}}, {}};
    frames[2] = {8.125, {{8.12890625, 43}}, {{8.12890625, 43}}}; // the current frame: ends no strip
    set_ring(2, frames);
    routine(udbg::qzDebugDrawSpanRows_offset);

    const std::array<float, 4> blue = {0, 0, 1, 1}, magenta = {1, 0, 1, 1}, green = {0, 1, 0, 1}, red = {1, 0, 0, 1};
    const auto fill = [&](double from, double to, int32_t y, std::array<float, 4> colour) {
        return Fill{column(from - t0), y, column(to - t0), y + 2, colour};
    };
    const std::vector<Fill> want = {
        // List A's graphics: an end before any start means a task ran when the window began;
        // the start in the window's last frame ends in the current one, which is not walked.
        Fill{26, 60, column(8.00390625 - t0), 62, blue},
        fill(8.009765625, 8.01953125, 60, blue),
        // List A's audio: a start first, so nothing carried; the second task over two frames.
        fill(8.005859375, 8.015625, 55, magenta),
        fill(8.03515625, 8.06640625, 55, magenta),
        // List B's graphics: the RSP's 43 ends it (the RDP's 48 plays no part in a row).
        fill(8.0390625, 8.0703125, 50, green),
        fill(8.02734375, 8.029296875, 45, red),
    };
    EXPECT_EQ(fills(), want);
}

TEST_F(DebugDisplayStripes, AWindowWithoutTaskEventsCarriesTheCurrentFramesEnd) {
    std::array<RingFrame, 5> frames{};
    frames[1].start = 2.0;
    frames[0] = {2.03125, {{2.0625, 44}, {2.078125, 41}}};
    set_ring(0, frames);
    routine(udbg::qzDebugDrawSpanRows_offset);
    EXPECT_EQ(fills(), (std::vector<Fill>{{26, 55, column(0.0625), 57, {1, 0, 1, 1}}}));
}

TEST_F(DebugDisplayStripes, TheTaskPageSetsAScreenCameraThenDrawsTheRulerAndTheRows) {
    std::array<RingFrame, 5> frames{};
    frames[1] = {1.0, {{1.0009765625, 42}, {1.00390625, 43}}};
    set_ring(0, frames);
    debug_slot(udbg::slot::draw, {0xFF, udbg::page::strips, 7});

    const std::vector<SpyCall> matrices = calls_to(four_cc("FMTX"));
    ASSERT_EQ(matrices.size(), 4u);
    EXPECT_EQ(matrices[0].slot, fmtx_slot::ortho_2d);
    EXPECT_EQ(matrices[0].single_word(1), 0.0f);
    EXPECT_EQ(matrices[0].single_word(2), 320.0f);
    EXPECT_EQ(matrices[0].single_word(3), 0.0f);
    EXPECT_EQ(matrices[0].single_word(4), 240.0f);
    EXPECT_EQ(matrices[1].slot, fmtx_slot::set_projection);
    EXPECT_EQ(matrices[1].word(0), matrices[0].word(0));
    EXPECT_EQ(matrices[2].slot, fmtx_slot::identity);
    EXPECT_EQ(matrices[3].slot, fmtx_slot::set_view);
    EXPECT_EQ(matrices[3].word(0), matrices[2].word(0));
    const std::vector<SpyCall> viewports = calls_to(four_cc("GMGR"), gmgr_slot::push_viewport);
    ASSERT_EQ(viewports.size(), 1u);
    EXPECT_EQ(viewports[0].registers(), (std::array<uint32_t, 4>{0, 319, 0, 239}));
    EXPECT_TRUE(calls_to(four_cc("GMGR"), gmgr_slot::apply_viewport).empty()) << "and it is never popped";

    const std::vector<Fill> seen = fills();
    ASSERT_EQ(seen.size(), 9u) << "the eight boxes, then the one task";
    EXPECT_EQ(seen[8], (Fill{column(0.0009765625), 60, column(0.00390625), 62, {0, 0, 1, 1}}));
    std::vector<std::pair<uint32_t, uint32_t>> state;
    for (const SpyCall& call : calls_to(four_cc("STAT"))) {
        state.emplace_back(call.slot, call.slot == stat_slot::clear_flags ? call.word(0) : 0u);
    }
    const std::vector<std::pair<uint32_t, uint32_t>> want = {
        {stat_slot::push, 0}, {stat_slot::set_flags, 0}, {stat_slot::clear_flags, 0x80F00000u}, {stat_slot::pop, 0},
        {stat_slot::push, 0}, {stat_slot::set_flags, 0}, {stat_slot::clear_flags, 0x00F00000u}, {stat_slot::pop, 0}};
    EXPECT_EQ(state, want) << "the rows leave the mode word's top bit alone";
}

} // namespace
} // namespace debug_display_stripes_test
} // namespace engine_test
