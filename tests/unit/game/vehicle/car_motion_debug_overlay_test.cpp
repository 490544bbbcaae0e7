// The focus car's debug overlay and the empty export: the dispatch to the two drawers by the
// focus car and the switches, and the three strips of a wheel with their colour by the
// saturation, their lengths and widths from the module, and the matrices they are drawn
// under, read back from what the real FMTX hands the fixed-point matrix module (a spy).
#include <gtest/gtest.h>

#include <cmath>

#include "car_motion_reactions_world.h"
#include "game/engine/math/fixed_matrices.h"

namespace car_motion_debug_overlay_test {
namespace {

using namespace vehicle_test;
namespace font_slot = game::engine::font::slot;
constexpr uint32_t imtx_tag = four_cc("IMTX");
namespace imtx_slot = game::engine::fixed_matrices::slot;

class DebugOverlay : public ReactionsWorld {
protected:
    DebugOverlay() : ReactionsWorld({}, {imtx_tag}) {}

    void SetUp() override {
        ReactionsWorld::SetUp();
        owner_ = new_owner();
        r_ = create_car(owner_);
        spy_calls().clear();
    }
    /// The matrix an IMTX call was handed by value, in its 16 words of fixed point.
    static std::array<float, 16> handed_matrix(const SpyCall& call) {
        std::array<float, 16> m{};
        for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t hi = call.word(i / 2) >> (i % 2 == 0 ? 16 : 0) & 0xFFFFu;
            const uint32_t lo = call.word(8 + i / 2) >> (i % 2 == 0 ? 16 : 0) & 0xFFFFu;
            m[i] = static_cast<float>(static_cast<int32_t>(hi << 16 | lo)) / 65536.0f;
        }
        return m;
    }
    void gauges(float saturation, float b, float c, float a, float x, float y) {
        spy_calls().clear();
        game::kit::GuestCall call = caller();
        call.single(saturation).single(b).single(c).single(a).single(x).single(y);
        call.call(image() + motn::motn_drawDebugGauges_offset);
    }

    uint32_t owner_ = 0, r_ = 0;
};

TEST_F(DebugOverlay, TheFocusCarsDrawersRunByTheirSwitches) {
    struct Case {
        bool focus;
        uint32_t wheel_switch;
        uint32_t extra_switch;
        std::vector<uint32_t> drawers;
    };
    const Case cases[] = {
        {false, 1, 1, {}},
        {true, 0, 0, {}},
        {true, 5, 0, {reactions::wheel_gauges}},
        {true, 0, 7, {reactions::debug_extra}},
        {true, 0xFFFFFFFFu, 1, {reactions::wheel_gauges, reactions::debug_extra}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus << " " << c.wheel_switch << " " << c.extra_switch);
        spy_calls().clear();
        cells().set_u32(motn_state::first_car, c.focus ? r_ : 0);
        ram.write_u32(r_ + car::debug_forces, c.wheel_switch);
        cells().set_u32(motn_state::debug_extra_switch, c.extra_switch);
        slot(motn_slot::draw_debug_overlay, {0x1234});
        std::vector<uint32_t> drawers;
        for (const SpyCall& call : spy_calls()) {
            EXPECT_EQ(call.tag, motn_tag);
            EXPECT_EQ(call.word(0), r_);
            drawers.push_back(call.slot);
        }
        EXPECT_EQ(drawers, c.drawers);
    }
    // The second drawer's switch is on in the module file.
    EXPECT_EQ(image_word(motn::module.tag(), motn_state::debug_extra_switch), 7u);
}

TEST_F(DebugOverlay, TheEmptyExportDoesNothing) {
    const std::vector<uint8_t> before = ram.read_bytes(image(), motn_state::bss_end);
    for (const uint32_t word : {0u, 1u, 0xFFFFFFFFu, r_}) {
        slot(motn_slot::empty_operation, {word});
    }
    EXPECT_TRUE(spy_calls().empty());
    EXPECT_EQ(ram.read_bytes(image(), motn_state::bss_end), before);
}

TEST_F(DebugOverlay, AWheelsStripsAreColouredFromRedToGreenBySaturation) {
    struct Case {
        float saturation;
        int32_t red;
        int32_t green;
    };
    const Case cases[] = {{0.0f, 255, 0}, {1.0f, 0, 255}, {0.5f, 127, 127}, {0.25f, 191, 63}, {1.5f, -127, 382}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saturation);
        gauges(c.saturation, 40.0f, -24.0f, 3000.0f, 70.0f, 180.0f);
        const auto font = calls_to(font_tag);
        ASSERT_EQ(font.size(), 2u);
        EXPECT_EQ(font[0].slot, font_slot::set);
        EXPECT_EQ(font[0].word(0), 3u);
        EXPECT_EQ(font[1].slot, font_slot::set_colour);
        EXPECT_EQ(font[1].registers(), (std::array<uint32_t, 4>{255, 0, 0, 255}));
        const auto strips = probe_calls(reactions::gauge_strip);
        ASSERT_EQ(strips.size(), 3u);
        for (const SpyCall& strip : strips) {
            EXPECT_EQ(static_cast<int32_t>(strip.word(2)), c.red);
            EXPECT_EQ(static_cast<int32_t>(strip.word(3)), c.green);
            EXPECT_EQ(strip.word(4), 0u);
        }
    }
}

TEST_F(DebugOverlay, TheThreeStripsShowTheForcesUnderTheirOwnMatrices) {
    const float a = 3000.0f, b = 40.0f, c = -24.0f, x = -70.0f, y = 180.0f;
    gauges(0.75f, b, c, a, x, y);
    // Lengths and widths of the module file: each strip a force times its factor.
    const float lengths[3] = {image_float(motn_state::gauge_length_a) * a, image_float(motn_state::gauge_length_b) * b,
                              image_float(motn_state::gauge_length_c) * c};
    const float widths[3] = {image_float(motn_state::gauge_width_a), image_float(motn_state::gauge_width_b),
                             image_float(motn_state::gauge_width_c)};
    EXPECT_EQ(lengths[0], 23.4375f);
    const auto strips = probe_calls(reactions::gauge_strip);
    ASSERT_EQ(strips.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(strips[i].f12, lengths[i]) << i;
        EXPECT_EQ(strips[i].f14, widths[i]) << i;
    }
    // Each strip between a matrix loaded (mode 1) and popped.
    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const auto& call : call_order()) {
        if (call.first != font_tag) {
            order.push_back(call);
        }
    }
    const std::pair<uint32_t, uint32_t> load{imtx_tag, imtx_slot::emit}, pop{imtx_tag, imtx_slot::pop},
        strip{motn_tag, reactions::gauge_strip};
    EXPECT_EQ(order,
              (std::vector<std::pair<uint32_t, uint32_t>>{load, strip, pop, load, strip, pop, load, strip, pop}));
    const auto loads = calls_to(imtx_tag, imtx_slot::emit);
    ASSERT_EQ(loads.size(), 3u);
    // Rows of each matrix (with the fixed point's rounding): strip 1 turned a quarter about x,
    // strip 2 a quarter back about z, strip 3 not turned; all at (x, y, 0).
    const float turned_x[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loads[i].word(16) & 0xFFFFu, 1u);
        const std::array<float, 16> m = handed_matrix(loads[i]);
        EXPECT_NEAR(m[12], x, 1e-4f);
        EXPECT_NEAR(m[13], y, 1e-4f);
        EXPECT_NEAR(m[14], 0.0f, 1e-4f);
        if (i == 1) {
            // About z: rows 0 and 1 trade places, one of them negated; row 2 stays.
            EXPECT_NEAR(m[0], 0.0f, 1e-4f);
            EXPECT_NEAR(std::fabs(m[1]), 1.0f, 1e-4f);
            EXPECT_NEAR(std::fabs(m[4]), 1.0f, 1e-4f);
            EXPECT_NEAR(m[5], 0.0f, 1e-4f);
            EXPECT_NEAR(m[1], -m[4], 1e-4f);
            EXPECT_NEAR(m[10], 1.0f, 1e-4f);
            continue;
        }
        const float* rows = i == 0 ? turned_x : identity;
        for (uint32_t r = 0; r < 3; ++r) {
            for (uint32_t k = 0; k < 3; ++k) {
                EXPECT_NEAR(m[4 * r + k], rows[3 * r + k], 1e-4f) << r << "," << k;
            }
        }
    }
}

} // namespace
} // namespace car_motion_debug_overlay_test
