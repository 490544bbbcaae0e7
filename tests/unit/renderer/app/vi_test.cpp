// The VI snapshot's derived values and the history's frame-rate estimate.
#include <gtest/gtest.h>

#include <bit>

#include "renderer/common/draw_call.h"
#include "renderer/common/vi.h"
#include "renderer/common/vi_history.h"

namespace vi_test {
namespace {

using Vexo::VI;

// An NTSC 320 x 240 16-bit picture as games program it.
VI ntsc320() {
    VI vi;
    vi.status = 0x0000320E; // 16-bit, gamma, divot off
    vi.origin = 0x100280;   // one line of 320 16-bit pixels past 0x100000
    vi.width = 320;
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = (37u << 16) | 511u; // 474 half-lines
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    return vi;
}

VI withVerticalActive(uint32_t halfLines) {
    VI vi = ntsc320();
    vi.vStart = (37u << 16) | (37u + halfLines);
    return vi;
}

TEST(VI, ViewHeightIsRoundedToAMultipleOfFourWithHalvesGoingUp) {
    struct Case {
        uint32_t halfLines;
        uint32_t height;
    };
    // h0 = half-lines / 2 at unit vertical scale.
    for (const Case& c : {Case{474, 240}, Case{472, 240}, Case{470, 236}, Case{2, 4}, Case{480, 244}}) {
        const Vexo::ViewSize size = withVerticalActive(c.halfLines).viewRectangle();
        EXPECT_EQ(size.width, 320u) << c.halfLines;
        EXPECT_EQ(size.height, c.height) << c.halfLines;
    }
}

TEST(VI, EmptyOrInvertedActiveAreaShowsNothing) {
    VI vi = ntsc320();
    vi.vStart = (100u << 16) | 100u;
    EXPECT_EQ(vi.viewRectangle().width, 0u);
    EXPECT_EQ(vi.viewRectangle().height, 0u);
    vi.vStart = (200u << 16) | 100u; // end before start
    EXPECT_EQ(vi.viewRectangle().height, 0u);
    vi = ntsc320();
    vi.width = 0;
    EXPECT_EQ(vi.viewRectangle().height, 0u);
}

TEST(VI, InterlacedLineHoldingTwoFieldsHalvesTheWidthAndDoublesTheHeight) {
    VI vi = ntsc320();
    vi.status |= 0x40; // serrate
    vi.width = 640;
    vi.hStart = (108u << 16) | 748u; // 640 screen pixels
    vi.xScale = 0x200;               // scanning 320 framebuffer pixels
    vi.vStart = (35u << 16) | 509u;  // 474 half-lines
    const Vexo::ViewSize size = vi.viewRectangle();
    EXPECT_EQ(size.width, 320u);
    EXPECT_EQ(size.height, 476u); // 474 x 1024 / 1024 rounded to a multiple of 4

    vi.xScale = 0x400; // the line really scans 640 pixels: no halving
    EXPECT_EQ(vi.viewRectangle().width, 640u);
    EXPECT_EQ(vi.viewRectangle().height, 240u);
}

TEST(VI, FramebufferAddressStepsBackOneLineTwoOnTheOddInterlacedField) {
    VI vi = ntsc320();
    EXPECT_EQ(vi.fbAddress(), 0x100000u);
    vi.status = (vi.status & ~3u) | 3u; // 32-bit: a line is 1280 bytes
    vi.origin = 0x100500;
    EXPECT_EQ(vi.fbAddress(), 0x100000u);
    vi.status |= 0x40;
    vi.current = 1;
    vi.origin = 0x100A00;
    EXPECT_EQ(vi.fbAddress(), 0x100000u);
    vi.current = 2; // even field: one line
    EXPECT_EQ(vi.fbAddress(), 0x100500u);
    vi.origin = 0x200; // less than a line before the start of RDRAM
    EXPECT_EQ(vi.fbAddress(), 0x200u);
}

TEST(VI, TypeDecidesVisibilityAndPixelSize) {
    VI vi = ntsc320();
    EXPECT_TRUE(vi.visible());
    EXPECT_EQ(vi.fbSiz(), 2);
    vi.status = (vi.status & ~3u) | 1u; // reserved type: shown, but no pixel size and the origin as is
    EXPECT_TRUE(vi.visible());
    EXPECT_EQ(vi.fbSiz(), 0);
    EXPECT_EQ(vi.fbAddress(), vi.origin);
    vi.status &= ~3u;
    EXPECT_FALSE(vi.visible());
    vi = ntsc320();
    vi.hStart = 748; // start field 0
    EXPECT_FALSE(vi.visible());
}

TEST(VI, SameDisplayIgnoresOriginStatusAndTiming) {
    const VI a = ntsc320();
    VI b = a;
    b.origin = 0x200280;
    b.status ^= 0x8;
    b.current = 7;
    b.hStart |= 0xFC000000u; // bits outside the start and end fields
    EXPECT_TRUE(a.sameDisplay(b));
    EXPECT_TRUE(a.differs(b));
    b.yScale = 0x200;
    EXPECT_FALSE(a.sameDisplay(b));
    EXPECT_FALSE(a.differs(a));
}

TEST(VI, GammaScaleAndOffsets) {
    VI vi = ntsc320();
    EXPECT_EQ(std::bit_cast<uint32_t>(vi.gamma()), 0x3EE8BA2Eu);
    vi.status &= ~0x8u;
    EXPECT_EQ(vi.gamma(), 1.0f);
    vi.xScale = (512u << 16) | 0x200;
    EXPECT_EQ(vi.xScaleFactor(), 2.0f);
    EXPECT_EQ(vi.xOffset(), 0.5f);
    EXPECT_EQ(vi.yScaleFactor(), 1.0f);
}

TEST(VI, SnapshotMasksTheRegisters) {
    uint32_t values[VI::RegisterCount];
    const uint32_t* pointers[VI::RegisterCount];
    for (uint32_t i = 0; i < VI::RegisterCount; ++i) {
        values[i] = 0xFFFFFFFF;
        pointers[i] = &values[i];
    }
    const VI vi = VI::fromRegisters(pointers);
    EXPECT_EQ(vi.status, 0xFFFFFFFFu);
    EXPECT_EQ(vi.origin, 0xFFFFFFu);
    EXPECT_EQ(vi.width, 0xFFFu);
    EXPECT_EQ(vi.intr, 0x3FFu);
    EXPECT_EQ(vi.current, 0x3FFu);
    EXPECT_EQ(vi.vSync, 0x3FFu);
    EXPECT_EQ(vi.hSync, 0xFFFFFFFFu);
    EXPECT_EQ(vi.yScale, 0xFFFFFFFFu);
}

TEST(VIHistory, FirstPushWritesSlotOneAndEqualFieldCountsGiveTheRate) {
    Vexo::VIHistory history;
    history.push(ntsc320(), 320);
    EXPECT_EQ(history.index, 1);
    EXPECT_EQ(history.current().width, 320u);
    EXPECT_EQ(history.current().vi, ntsc320());

    struct Case {
        uint32_t a, b, c, rate;
    };
    for (const Case& c : {Case{2, 2, 2, 30}, Case{1, 1, 1, 60}, Case{4, 4, 4, 15}, Case{2, 2, 3, 0},
                          Case{0, 0, 0, 0}}) {
        Vexo::VIHistory h;
        h.pushFieldCount(c.a);
        h.pushFieldCount(c.b);
        h.pushFieldCount(c.c);
        EXPECT_EQ(h.rateFromFieldCounts(), c.rate) << c.a << "," << c.b << "," << c.c;
    }
}

TEST(StateHelpers, UnitTexelStepsAndDirtyFlags) {
    Vexo::DrawCall call;
    call.rectDsdx = 0x0400;
    call.rectDtdy = 0xFC00;
    EXPECT_TRUE(Vexo::hasUnitTexelSteps(call));
    call.rectDtdy = 0x0200;
    EXPECT_FALSE(Vexo::hasUnitTexelSteps(call));

    Vexo::DirtyFlags flags;
    EXPECT_FALSE(flags.any());
    flags.assign(0x5);
    EXPECT_TRUE(flags.test(34)); // bits wrap at 32
    flags.reset(2);
    EXPECT_EQ(flags.flags, 1u);
    flags.clear();
    EXPECT_FALSE(flags.any());
}

} // namespace
} // namespace vi_test
