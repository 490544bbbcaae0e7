// The shared graphics constants against the console's documented command words: a
// wrong shift or selector here would be written by the game and read back by the
// interpreter the same wrong way, so no round trip between the two would notice it.
#include "renderer/common/console_graphics.h"

#include <gtest/gtest.h>

namespace console_graphics_test {

using namespace rcp;

// Render modes as the console's library spells them.
static_assert(G_RM_PASS == 0x0C080000);
static_assert(G_RM_OPA_SURF == 0x0C084000 && G_RM_OPA_SURF2 == 0x03024000);
static_assert(G_RM_ZB_OPA_SURF == 0x00442230 && G_RM_ZB_OPA_SURF2 == 0x00112230);
static_assert(G_RM_AA_ZB_OPA_SURF == 0x00442078 && G_RM_AA_ZB_OPA_SURF2 == 0x00112078);
static_assert(G_RM_XLU_SURF == 0x00404240 && G_RM_XLU_SURF2 == 0x00104240);
static_assert(G_RM_ZB_XLU_SURF == 0x00404A50 && G_RM_ZB_XLU_SURF2 == 0x00104A50);
static_assert(G_RM_AA_XLU_SURF == 0x004041C8 && G_RM_AA_XLU_SURF2 == 0x001041C8);
static_assert(G_RM_AA_ZB_XLU_SURF == 0x004049D8 && G_RM_AA_ZB_XLU_SURF2 == 0x001049D8);
static_assert(G_RM_AA_ZB_XLU_INTER2 == 0x001045D8);
static_assert(G_RM_CLD_SURF2 == 0x00104340 && G_RM_ZB_CLD_SURF2 == 0x00104B50);
static_assert(G_RM_ZB_OPA_DECAL2 == 0x00112E10 && G_RM_AA_ZB_OPA_DECAL2 == 0x00112D58);
static_assert(G_RM_ZB_XLU_DECAL2 == 0x00104E50 && G_RM_AA_ZB_XLU_DECAL2 == 0x00104DD8);

// Other-mode values and the F3DEX2 command words built from the fields.
static_assert(G_CYC_2CYCLE == 0x00100000 && G_CYC_FILL == 0x00300000 && G_TF_BILERP == 0x2000);
static_assert(G_TT_RGBA16 == 0x8000 && G_TP_PERSP == 0x80000 && G_CD_DISABLE == 0xC0 && G_ZS_PRIM == 4);
static_assert(f3dex2::otherModeWord0(f3dex2::G_SETOTHERMODE_L, G_MDSFT_RENDERMODE, 29) == 0xE200001C);
static_assert(f3dex2::otherModeWord0(f3dex2::G_SETOTHERMODE_L, G_MDSFT_ALPHACOMPARE, 2) == 0xE2001E01);
static_assert(f3dex2::otherModeWord0(f3dex2::G_SETOTHERMODE_H, G_MDSFT_CYCLETYPE, 2) == 0xE3000A01);
static_assert(f3dex2::otherModeWord0(f3dex2::G_SETOTHERMODE_H, G_MDSFT_RGBDITHER, 2) == 0xE3001801);
static_assert(f3dex2::geometryModeWord0(G_ZBUFFER) == 0xD9FFFFFE);
static_assert(f3dex2::geometryModeWord0(G_LIGHTING | f3dex2::G_CULL_BACK) == 0xD9FDFBFF);
static_assert(f3dex2::moveWordWord0(G_MW_FOG, 0) == 0xDB080000);
static_assert(f3dex2::moveWordWord0(G_MW_CLIP, G_MWO_CLIP_RPY) == 0xDB04001C);
static_assert(f3dex2::moveMemoryWord0(f3dex2::G_MV_VIEWPORT, 0, 16) == 0xDC080008);
static_assert(f3dex2::moveMemoryWord0(f3dex2::G_MV_LIGHT, f3dex2::G_MVO_LOOKATY, 16) == 0xDC08030A);
static_assert(imageWord0(G_SETCIMG, G_IM_FMT_RGBA, G_IM_SIZ_16b, 320) == 0xFF10013F);

// The combiner's shade mode in both cycles.
constexpr CombineCycle shade{G_CCMUX_0, G_CCMUX_0, G_CCMUX_0, G_CCMUX_SHADE,
                             G_ACMUX_0, G_ACMUX_0, G_ACMUX_0, G_ACMUX_SHADE};
static_assert(combineWords(shade, shade).w0 == 0xFCFFFFFF && combineWords(shade, shade).w1 == 0xFFFE793C);

TEST(ConsoleGraphics, BitRangesPlaceAndReadTheirBitsOnly) {
    struct Case {
        BitRange range;
        uint32_t value;
        uint32_t placed;
    };
    const Case cases[] = {
        {OtherModeH::CycleType, 3, 0x00300000},
        {OtherModeH::CycleType, 7, 0x00300000}, // bits beyond the range are dropped
        {OtherModeL::RenderMode, 0xFFFFFFFF, 0xFFFFFFF8},
        {BitRange{0, 32}, 0xFFFFFFFF, 0xFFFFFFFF},
        {Opcode, 0x1DE, 0xDE000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.range.place(c.value), c.placed) << c.range.shift << "/" << c.range.length;
        EXPECT_EQ(c.range.of(c.placed), c.value & c.range.lowMask());
    }
}

TEST(ConsoleGraphics, BlenderCyclesReadBackTheirSelectors) {
    for (uint32_t cycle : {1u, 2u}) {
        const uint32_t word = GBL_c(cycle, G_BL_CLR_MEM, G_BL_A_SHADE, G_BL_CLR_FOG, G_BL_0);
        const BlenderCycle selectors = blenderCycle(cycle);
        EXPECT_EQ(selectors.p.of(word), G_BL_CLR_MEM);
        EXPECT_EQ(selectors.a.of(word), G_BL_A_SHADE);
        EXPECT_EQ(selectors.m.of(word), G_BL_CLR_FOG);
        EXPECT_EQ(selectors.b.of(word), G_BL_0);
        EXPECT_EQ(word & ~OtherModeL::Blender.mask(), 0u);
    }
}

} // namespace console_graphics_test
