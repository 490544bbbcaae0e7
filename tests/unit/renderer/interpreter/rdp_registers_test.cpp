// The RDP's registers: 1-based stacks that ignore a push when full and a pop at one
// entry, setters that mark only what changed, image addresses masked to emulated RAM,
// origins, and framebuffer pairs opened only when something is drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/rdp_fixture.h"

namespace rdp_registers_test {
namespace {

using Vexo::DrawAttribute;

// Each test drives one group of register setters, then reads back the stored registers, the dirty
// mask in `state` or the framebuffer pairs in the workload. The mask gathers one bit per
// DrawAttribute, with the enum value as the bit position, and keeps it until a test writes zero.
// Tests that measure marks therefore clear it just before the step of interest. The pair tests
// depend on call order: an image setter only changes registers, and the next draw or explicit pair
// check acts on the change.
uint32_t bit(DrawAttribute attribute) {
    return 1u << static_cast<uint32_t>(attribute);
}

class RDPRegistersTest : public test::RDPFixture {
protected:
    // Marks made while the base fixture is built would otherwise count in the tests that compare
    // the whole mask for equality.
    RDPRegistersTest() { state.dirtyAttributes = 0; }
};

// One row per stack lets a single loop check them all. The push and pop members take plain member
// function pointers, which std::function calls with the RDP as their object.
struct StackCase {
    std::string name;
    std::function<void(Vexo::RDP&)> push;
    std::function<void(Vexo::RDP&)> pop;
    std::function<int32_t(const Vexo::RDP&)> depth;
    DrawAttribute attribute;
};

TEST_F(RDPRegistersTest, StacksStopAtSixteenEntriesAndOnlyPopsThatDecrementMark) {
    const std::vector<StackCase> stacks = {
        {"combine", &Vexo::RDP::pushCombine, &Vexo::RDP::popCombine, [](const Vexo::RDP& r) { return r.combineDepth; },
         DrawAttribute::Combine},
        {"env", &Vexo::RDP::pushEnvColor, &Vexo::RDP::popEnvColor, [](const Vexo::RDP& r) { return r.envDepth; },
         DrawAttribute::EnvColor},
        {"prim", &Vexo::RDP::pushPrimColor, &Vexo::RDP::popPrimColor, [](const Vexo::RDP& r) { return r.primDepth; },
         DrawAttribute::PrimColor},
        {"blend", &Vexo::RDP::pushBlendColor, &Vexo::RDP::popBlendColor,
         [](const Vexo::RDP& r) { return r.blendDepth; }, DrawAttribute::BlendColor},
        {"fog", &Vexo::RDP::pushFogColor, &Vexo::RDP::popFogColor, [](const Vexo::RDP& r) { return r.fogDepth; },
         DrawAttribute::FogColor},
        {"fill", &Vexo::RDP::pushFillColor, &Vexo::RDP::popFillColor, [](const Vexo::RDP& r) { return r.fillDepth; },
         DrawAttribute::FillColor},
        {"scissor", &Vexo::RDP::pushScissor, &Vexo::RDP::popScissor, [](const Vexo::RDP& r) { return r.scissorDepth; },
         DrawAttribute::Scissor},
    };
    for (const StackCase& stack : stacks) {
        SCOPED_TRACE(stack.name);
        // The stack starts at one entry, so 15 of these 20 pushes grow it to 16 and the last 5
        // must leave the depth alone.
        for (int i = 0; i < 20; ++i) {
            stack.push(rdp());
        }
        EXPECT_EQ(stack.depth(rdp()), 16);
        EXPECT_EQ(state.dirtyAttributes, 0u); // pushes mark nothing

        int marks = 0;
        for (int i = 0; i < 20; ++i) {
            // The mask is sticky, so it is cleared before each pop; otherwise one early mark would
            // be counted again for every later pop.
            state.dirtyAttributes = 0;
            stack.pop(rdp());
            marks += (state.dirtyAttributes & bit(stack.attribute)) != 0 ? 1 : 0;
        }
        EXPECT_EQ(stack.depth(rdp()), 1);
        // Going from 16 entries to 1 takes 15 pops. The other 5 find a single entry and must
        // neither change the depth nor mark the attribute.
        EXPECT_EQ(marks, 15);
        state.dirtyAttributes = 0;
    }
}

TEST_F(RDPRegistersTest, APushCopiesTheCurrentEntryAndAPopReturnsToTheEarlierOne) {
    // The first two arguments scale differently: 128 reads back as 0.5 in x, in steps of 1/256,
    // and 16 as 0.5 in y, in steps of 1/32. The colour carries red in its top byte.
    rdp().setPrimColor(128, 16, 0xFF000000);
    rdp().pushPrimColor();
    EXPECT_EQ(rdp().currentPrimColor(), (Vexo::float4{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(rdp().currentPrimLod().x, 0.5f);
    // Changes every value on the pushed entry, so a pop that failed to step back, or entries
    // sharing storage, would show up in the checks below.
    rdp().setPrimColor(0, 0, 0x0000FF00);
    rdp().popPrimColor();
    EXPECT_EQ(rdp().currentPrimColor(), (Vexo::float4{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(rdp().currentPrimLod().y, 0.5f);

    // The scissor origins are stacked beside the rectangle. Only the left one is set on the bottom
    // entry, so after the push entry 1 must hold the copied 0 on the left and still have no origin
    // on the right.
    rdp().scissorOriginLeft[0] = 0;
    rdp().pushScissor();
    EXPECT_EQ(rdp().currentScissor(), (Vexo::FixedRect(0, 0, 8192, 8192)));
    EXPECT_EQ(rdp().currentScissorOriginLeft(), 0);
    EXPECT_EQ(rdp().currentScissorOriginRight(), Vexo::AlignRecord::NoOrigin);
}

TEST_F(RDPRegistersTest, SettingTheCurrentCombineOrOtherModesAgainMarksNothing) {
    rdp().setCombine(0xFC12345689ABCDEFull);
    rdp().setOtherMode(0x00EF3456, 0x89ABCDEF);
    EXPECT_EQ(state.dirtyAttributes, bit(DrawAttribute::Combine) | bit(DrawAttribute::OtherMode));
    state.dirtyAttributes = 0;
    rdp().setCombine(0xFC12345689ABCDEFull);
    rdp().setOtherMode(0x00EF3456, 0x89ABCDEF);
    EXPECT_EQ(state.dirtyAttributes, 0u);
    // Only the lowest bit of the second word differs, F to E, so the comparison must cover both
    // words in full.
    rdp().setOtherMode(0x00EF3456, 0x89ABCDEE);
    EXPECT_EQ(state.dirtyAttributes, bit(DrawAttribute::OtherMode));
}

TEST_F(RDPRegistersTest, ImageAddressesAreMaskedTo24BitsOr31WithExtendedAddressing) {
    struct Case {
        uint32_t address;
        bool extended;
        uint32_t expected;
    };
    // The extended flag alone does not widen the mask. With it set, 0x81000000 keeps 0x01000000,
    // but 0x01000000, which lacks the top bit, is still cut to 24 bits and becomes 0.
    for (const Case& c : {Case{0x81000000, false, 0x000000}, Case{0x81000000, true, 0x01000000},
                          Case{0x01000000, false, 0x000000}, Case{0x01000000, true, 0x000000},
                          Case{0x80123456, false, 0x123456}}) {
        state.extendRDRAM = c.extended;
        rdp().setTextureImage(0, 2, 16, c.address);
        EXPECT_EQ(rdp().texture.address, c.expected) << std::hex << c.address << " extended " << c.extended;
        rdp().setDepthImage(c.address);
        EXPECT_EQ(rdp().depthAddress, c.expected);
    }
}

TEST_F(RDPRegistersTest, OriginsBelow2048PlaceRelativeToTheColourImage) {
    // The colour image comes first because its width scales the origin: 320 * 1024 / 256 = 1280 is
    // added to the coordinate.
    rdp().setColorImage(0, 2, 320, 0x100000);
    EXPECT_EQ(rdp().applyOrigin(100, 1024), 100 + 1280);
    // The division drops the remainder: 320 * 2047 / 256 is 2558.75, so 2558 is added. From 2048
    // on the coordinate is returned unchanged.
    EXPECT_EQ(rdp().applyOrigin(100, 2047), 100 + static_cast<int32_t>(320u * 2047u / 256u));
    EXPECT_EQ(rdp().applyOrigin(100, 2048), 100);
}

TEST_F(RDPRegistersTest, ExtendedFlagsReplaceTheirOwnBitsAndLastOneFrame) {
    rdp().setExtendedFlags1(3);
    rdp().setExtendedFlag0(1);
    rdp().setExtendedFlag3(1);
    // This field is two bits wide, at bits 1 and 2. The earlier 3 had set both (0b110); writing 2
    // must clear bit 1 and leave bits 0 and 3, giving 0b1101. An OR without clearing would give
    // 0b1111.
    rdp().setExtendedFlags1(2);
    EXPECT_EQ(rdp().extendedFlags, 0b1101u);
    EXPECT_EQ(state.dirtyAttributes, bit(DrawAttribute::ExtendedFlags));
    rdp().setExtendedRectMode(2);
    Vexo::AlignRecord align;
    align.originLeft = 0;
    rdp().setRectAlign(align);
    rdp().resetExtended();
    EXPECT_EQ(rdp().extendedFlags, 0u);
    EXPECT_EQ(rdp().extendedRectMode, 0);
    EXPECT_EQ(rdp().rectAlign, Vexo::AlignRecord());
}

TEST_F(RDPRegistersTest, TileIndicesOutsideTheEightTilesWrapInsideThem) {
    // Indices are taken modulo 8: 9 becomes 1, 0xFF becomes 7 and 12 becomes 4.
    rdp().setTile(9, 2, 1, 16, 256, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(rdp().tiles[1].tmem, 256);
    rdp().setTileSize(0xFF, 4, 4, 60, 60);
    EXPECT_EQ(rdp().tiles[7].lrs, 60);
    rdp().setTileReplacementHash(12, 0xABCD);
    EXPECT_EQ(rdp().tileReplacementHash[4], 0xABCDu);
    // The clear wraps its index the same way as the set, or the hash stored through 12 would stay
    // in entry 4. A cleared entry holds 0.
    rdp().clearTileReplacementHash(12);
    EXPECT_EQ(rdp().tileReplacementHash[4], 0u);
}

TEST_F(RDPRegistersTest, AFramebufferPairOpensOnlyWhenSomethingIsDrawn) {
    rdp().setColorImage(0, 2, 320, 0x100000);
    rdp().setDepthImage(0x200000);
    EXPECT_EQ(workload().fbPairCount, 0u); // an image set and never drawn opens nothing

    // The draw opens the pair, which takes its colour and depth addresses from the registers at
    // that moment; the pending image change is then used up.
    test::RecordingFrameStages::draw(rdp(), 2);
    ASSERT_EQ(workload().fbPairCount, 1u);
    EXPECT_FALSE(rdp().colorImageChanged);
    EXPECT_EQ(workload().fbPairs[0].colorImage.address, 0x100000u);
    EXPECT_EQ(workload().fbPairs[0].depthImageAddress, 0x200000u);

    rdp().setColorImage(0, 2, 320, 0x100000); // the same image again
    test::RecordingFrameStages::draw(rdp(), 2);
    EXPECT_EQ(workload().fbPairCount, 1u);

    rdp().setColorImage(0, 2, 320, 0x180000);
    test::RecordingFrameStages::draw(rdp(), 2);
    ASSERT_EQ(workload().fbPairCount, 2u);
    // The reason is stored on the pair being closed, not on the one that opens, so it is read from
    // index 0 although pair 1 now exists.
    EXPECT_EQ(workload().fbPairs[0].flushReason, Vexo::FlushReason::ColorImageChanged);
    EXPECT_EQ(workload().fbPairs[0].drawCallCount, 1u); // both draws were one draw call
    EXPECT_STREQ(Vexo::flushReasonText(workload().fbPairs[0].flushReason), "The color image was changed.");

    rdp().setDepthImage(0x280000);
    test::RecordingFrameStages::draw(rdp(), 2);
    // A depth image change alone also splits the pair: pair 1 closes with this reason while the
    // colour image stays at 0x180000.
    EXPECT_EQ(workload().fbPairs[1].flushReason, Vexo::FlushReason::DepthImageChanged);
    EXPECT_STREQ(Vexo::flushReasonText(static_cast<Vexo::FlushReason>(9)), "No valid reason provided.");
}

TEST_F(RDPRegistersTest, AnEmptyPairThatWasEndedIsReusedAndEndsAgain) {
    // A pair opened before a draw that recorded nothing (a culled triangle) and ended
    // by the next image is taken over by the next image, and its own end is recorded.
    rdp().setColorImage(0, 2, 320, 0x100000);
    // Opens pair 0 for the first image without any draw, which leaves it empty.
    rdp().checkFramebufferPair();
    rdp().setColorImage(0, 2, 320, 0x180000);
    test::RecordingFrameStages::draw(rdp(), 2);
    ASSERT_EQ(workload().fbPairCount, 1u);
    EXPECT_EQ(workload().fbPairs[0].colorImage.address, 0x180000u);
    // The reused pair must count as open again, although the image change had already ended it
    // once while empty.
    EXPECT_FALSE(workload().allFramebufferPairsEnded());

    rdp().setColorImage(0, 2, 320, 0x200000);
    test::RecordingFrameStages::draw(rdp(), 2);
    EXPECT_EQ(workload().fbPairCount, 2u);
    EXPECT_EQ(workload().fbPairs[0].flushReason, Vexo::FlushReason::ColorImageChanged);
    // Pair 0 has ended and pair 1 is still open. If the end of the empty pair had stayed counted,
    // this would be 2.
    EXPECT_EQ(workload().fbPairEndedCount, 1u);
}

TEST_F(RDPRegistersTest, ResetLeavesOneEntryPerStackAndTheFullScissor) {
    // Leaves an extra entry and non-zero registers behind, so that the reset has something to
    // undo.
    rdp().pushCombine();
    rdp().setCombine(5);
    rdp().setConvert(1, 2, 3, 4, 5, 6);
    rdp().setKeyR(255, 255, 0);
    rdp().reset();
    EXPECT_EQ(rdp().combineDepth, 1);
    EXPECT_EQ(rdp().currentCombine(), 0u);
    EXPECT_EQ(rdp().convert, (std::array<int32_t, 6>{}));
    EXPECT_EQ(rdp().keyCenter, Vexo::float4{});
    EXPECT_EQ(rdp().currentScissor(), (Vexo::FixedRect(0, 0, 8192, 8192)));
    EXPECT_EQ(rdp().currentScissorOriginLeft(), 2048);
    // The table of command lengths, indexed by command number, must be filled after a reset.
    // Lengths differ per command, here from 1 to 22, so four entries are sampled.
    EXPECT_EQ(rdp().commandWordCount[0x0F], 22);
    EXPECT_EQ(rdp().commandWordCount[0x08], 4);
    EXPECT_EQ(rdp().commandWordCount[0x25], 2);
    EXPECT_EQ(rdp().commandWordCount[0x3F], 1);
}

} // namespace
} // namespace rdp_registers_test
