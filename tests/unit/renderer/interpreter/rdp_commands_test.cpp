// The RDP command table in both of its modes: command words written from the RDP's
// bit layouts go in, register values, recorded primitives and full syncs come out. Each case runs once as a display list (opcode = id with bits 6 and 7 set) and
// once as a raw RDP command buffer (opcode = id).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/rdp_fixture.h"

namespace rdp_commands_test {
namespace {

using test::encodeField;
namespace rdp = test::rdp;

// Command words are written here, below the colour and depth images that the tests place from
// 0x200000 upwards.
constexpr uint32_t ListAddress = 0x10000;

// One command with its expected effect. The opcode byte is left out of w0Fields because it depends
// on the mode, and the test adds it. The check receives the mode for the one command whose stored
// value contains that byte.
struct DecodeCase {
    std::string name;
    uint8_t id;
    uint32_t w0Fields; // bits 0-23 of the first word
    uint32_t w1;
    std::function<void(const Vexo::State&, const test::RecordingFrameStages&, bool highLevel)> check;
};

constexpr float by255(uint32_t value) {
    return static_cast<float>(value) / 255.0f;
}

// The enumerator is a bit position in dirtyAttributes, not a mask.
uint32_t attributeBit(Vexo::DrawAttribute attribute) {
    return 1u << static_cast<uint32_t>(attribute);
}

std::vector<DecodeCase> decodeCases() {
    using Vexo::DrawAttribute;
    return {
        {"set key GB", rdp::SetKeyGB, encodeField(0xABC, 12, 12) | 0xDEF, 0x11223344,
         [](const Vexo::State& s, const auto&, bool) {
             // The second word holds centre and scale bytes in turn, green first: 0x11 and 0x22,
             // then blue's 0x33 and 0x44. Red stays 0 because the state is reset before each case.
             EXPECT_EQ(s.rdp->keyCenter, (Vexo::float4{0.0f, by255(0x11), by255(0x33), 0.0f}));
             EXPECT_EQ(s.rdp->keyScale, (Vexo::float4{0.0f, by255(0x22), by255(0x44), 0.0f}));
             EXPECT_EQ(s.rdp->keyWidth, (std::array<uint32_t, 3>{0, 0xABC, 0xDEF}));
             EXPECT_NE(s.dirtyAttributes & attributeBit(DrawAttribute::Key), 0u);
         }},
        {"set key R", rdp::SetKeyR, 0, encodeField(0xFFF, 16, 12) | 0x5566,
         [](const Vexo::State& s, const auto&, bool) {
             // Only the red entries are checked, with centre 0x55 above scale 0x66 in the low half
             // of the second word.
             EXPECT_EQ(s.rdp->keyCenter.x, by255(0x55));
             EXPECT_EQ(s.rdp->keyScale.x, by255(0x66));
             EXPECT_EQ(s.rdp->keyWidth[0], 0xFFFu);
         }},
        {"set convert", rdp::SetConvert,
         encodeField(0x101, 13, 9) | encodeField(0x0F2, 4, 9) | encodeField(0x1A3 >> 5, 0, 4),
         encodeField(0x1A3 & 31, 27, 5) | encodeField(0x104, 18, 9) | encodeField(0x0A5, 9, 9) | 0x1F6,
         [](const Vexo::State& s, const auto&, bool) {
             // The third coefficient is split across the two words: 0x1A3 has 0xD as its upper
             // four bits and 3 as its lower five, and (0xD << 5) | 3 gives 0x1A3 again. The
             // registers hold the nine bits as they are, without sign extension, so 0x101 stays
             // 257.
             EXPECT_EQ(s.rdp->convert, (std::array<int32_t, 6>{0x101, 0x0F2, 0x1A3, 0x104, 0x0A5, 0x1F6}));
             EXPECT_NE(s.dirtyAttributes & attributeBit(DrawAttribute::Convert), 0u);
         }},
        {"set scissor", rdp::SetScissor, encodeField(0x010, 12, 12) | 0x020,
         encodeField(2, 24, 2) | encodeField(0x500, 12, 12) | 0x3C0,
         [](const Vexo::State& s, const auto&, bool) {
             // The corners are in quarter pixels: 0x500 is 1280 / 4 = 320 and 0x3C0 is 960 / 4 =
             // 240.
             EXPECT_EQ(s.rdp->currentScissor(), Vexo::FixedRect(0x010, 0x020, 0x500, 0x3C0));
             EXPECT_EQ(s.rdp->currentScissorMode(), 2);
             EXPECT_NE(s.dirtyAttributes & attributeBit(DrawAttribute::Scissor), 0u);
         }},
        {"set primitive depth", rdp::SetPrimDepth, 0, (0x7FFFu << 16) | 0xFFFF,
         [](const Vexo::State& s, const auto&, bool) {
             // The two halves use different divisors, and the low half is read as unsigned, so
             // 0xFFFF gives about 1 and not a negative step. The expected values multiply by the
             // reciprocal because the comparison is exact and a division could round differently.
             EXPECT_EQ(s.rdp->currentPrimDepth().x, 32767.0f * (1.0f / 32767.0f));
             EXPECT_EQ(s.rdp->currentPrimDepth().y, 65535.0f * (1.0f / 65535.0f));
         }},
        // The high word is the command's 24 low bits: the command byte never reaches it.
        {"set other modes", rdp::SetOtherModes, 0xEF3456, 0x89ABCDEF,
         [](const Vexo::State& s, const auto&, bool) {
             EXPECT_EQ(s.rdp->otherMode, 0x00EF345689ABCDEFull);
             EXPECT_NE(s.dirtyAttributes & attributeBit(DrawAttribute::OtherMode), 0u);
         }},
        {"set tile size", rdp::SetTileSize, encodeField(0x123, 12, 12) | 0x456,
         encodeField(5, 24, 3) | encodeField(0x789, 12, 12) | 0xABC,
         [](const Vexo::State& s, const auto&, bool) {
             // The first word gives the upper left corner and the second the lower right, with the
             // tile index in bits 24 to 26 of the second.
             const Vexo::TileDescriptor& tile = s.rdp->tiles[5];
             EXPECT_EQ(tile.uls, 0x123);
             EXPECT_EQ(tile.ult, 0x456);
             EXPECT_EQ(tile.lrs, 0x789);
             EXPECT_EQ(tile.lrt, 0xABC);
         }},
        {"load block", rdp::LoadBlock, 0, encodeField(7, 24, 3) | encodeField(0x3F, 12, 12) | 0x800,
         [](const Vexo::State& s, const auto&, bool) {
             // A block load also overwrites the size fields of the tile it loads through, so a
             // later reader of the tile sees these values.
             EXPECT_EQ(s.rdp->tiles[7].lrs, 0x3F);
             EXPECT_EQ(s.rdp->tiles[7].lrt, 0x800); // the dxt
             ASSERT_EQ(s.currentWorkload()->loadOperations.size(), 1u);
             EXPECT_EQ(s.currentWorkload()->loadOperations[0].type, Vexo::LoadOperationType::Block);
         }},
        {"load tile", rdp::LoadTile, encodeField(4, 12, 12) | 8, encodeField(6, 24, 3) | encodeField(60, 12, 12) | 40,
         [](const Vexo::State& s, const auto&, bool) {
             ASSERT_EQ(s.currentWorkload()->loadOperations.size(), 1u);
             const Vexo::LoadOperation& op = s.currentWorkload()->loadOperations[0];
             EXPECT_EQ(op.type, Vexo::LoadOperationType::Tile);
             EXPECT_EQ(op.tileIndex, 6);
             // The operation keeps its own copy of the coordinates, in the command's units.
             EXPECT_EQ((std::array<uint16_t, 4>{op.uls, op.ult, op.lrs, op.lrt}),
                       (std::array<uint16_t, 4>{4, 8, 60, 40}));
         }},
        {"load TLUT", rdp::LoadTLUT, 0, encodeField(1, 24, 3) | encodeField(60, 12, 12),
         [](const Vexo::State& s, const auto&, bool) {
             ASSERT_EQ(s.currentWorkload()->loadOperations.size(), 1u);
             EXPECT_EQ(s.currentWorkload()->loadOperations[0].type, Vexo::LoadOperationType::TLUT);
         }},
        {"set tile", rdp::SetTile,
         encodeField(2, 21, 3) | encodeField(1, 19, 2) | encodeField(0x1FF, 9, 9) | encodeField(0x155, 0, 9),
         encodeField(3, 24, 3) | encodeField(9, 20, 4) | encodeField(2, 18, 2) | encodeField(13, 14, 4) |
             encodeField(11, 10, 4) | encodeField(1, 8, 2) | encodeField(6, 4, 4) | encodeField(14, 0, 4),
         [](const Vexo::State& s, const auto&, bool) {
             // Fields the command does not carry, such as the tile's size, must keep their
             // defaults, because the whole descriptor is compared. The second word's fields all
             // have different values, so two of them swapped would be noticed.
             Vexo::TileDescriptor expected;
             expected.fmt = 2;
             expected.siz = 1;
             expected.line = 0x1FF;
             expected.tmem = 0x155;
             expected.palette = 9;
             expected.cmt = 2;
             expected.maskt = 13;
             expected.shiftt = 11;
             expected.cms = 1;
             expected.masks = 6;
             expected.shifts = 14;
             EXPECT_EQ(s.rdp->tiles[3], expected);
             EXPECT_NE(s.dirtyAttributes & attributeBit(DrawAttribute::Texture), 0u);
         }},
        {"fill rectangle", rdp::FillRectangle, encodeField(0x4FC, 12, 12) | 0x3BC,
         encodeField(0x008, 12, 12) | 0x00C,
         [](const Vexo::State& s, const auto&, bool) {
             // One-cycle mode after the reset: the edges as given.
             EXPECT_EQ(s.drawCall.rect, Vexo::FixedRect(0x008, 0x00C, 0x4FC, 0x3BC));
         }},
        {"set fill color", rdp::SetFillColor, 0, 0x00010001,
         [](const Vexo::State& s, const auto&, bool) { EXPECT_EQ(s.rdp->currentFillColor(), 0x00010001u); }},
        {"set fog color", rdp::SetFogColor, 0, 0xFF804000,
         [](const Vexo::State& s, const auto&, bool) {
             // Colours are unpacked from the top byte down as red, green, blue and alpha.
             EXPECT_EQ(s.rdp->currentFogColor(), (Vexo::float4{1.0f, by255(0x80), by255(0x40), 0.0f}));
         }},
        {"set blend color", rdp::SetBlendColor, 0, 0x01020304,
         [](const Vexo::State& s, const auto&, bool) {
             EXPECT_EQ(s.rdp->currentBlendColor(), (Vexo::float4{by255(1), by255(2), by255(3), by255(4)}));
         }},
        {"set primitive color", rdp::SetPrimColor, encodeField(31, 8, 5) | 255, 0x10203040,
         [](const Vexo::State& s, const auto&, bool) {
             EXPECT_EQ(s.rdp->currentPrimColor(), (Vexo::float4{by255(0x10), by255(0x20), by255(0x30), by255(0x40)}));
             // The level fraction is the low byte over 256 and the minimum level is five bits over
             // 32, so even the largest values used here stay below 1.
             EXPECT_EQ(s.rdp->currentPrimLod().x, 255.0f / 256.0f);
             EXPECT_EQ(s.rdp->currentPrimLod().y, 31.0f / 32.0f);
         }},
        {"set environment color", rdp::SetEnvColor, 0, 0xFFFFFFFF,
         [](const Vexo::State& s, const auto&, bool) {
             EXPECT_EQ(s.rdp->currentEnvColor(), (Vexo::float4{1.0f, 1.0f, 1.0f, 1.0f}));
         }},
        // The whole command: its first word, command byte included, in the low half.
        {"set combine", rdp::SetCombine, 0x123456, 0x89ABCDEF,
         [](const Vexo::State& s, const auto&, bool highLevel) {
             const uint64_t opcode = highLevel ? 0xFC : 0x3C;
             // The two modes store different values for the same combiner: 0x89ABCDEFFC123456 from
             // a display list and 0x89ABCDEF3C123456 from a raw buffer. Code that compares
             // combiners across modes has to mask out that byte.
             EXPECT_EQ(s.rdp->currentCombine(), (0x89ABCDEFull << 32) | (opcode << 24) | 0x123456);
         }},
        {"set texture image", rdp::SetTextureImage, encodeField(3, 21, 3) | encodeField(2, 19, 2) | 319, 0x80123456,
         [](const Vexo::State& s, const auto&, bool) {
             // The command stores the width less one, so 319 means 320. The top byte of the
             // address is dropped: 0x80123456 becomes 0x123456.
             EXPECT_EQ(s.rdp->texture, (Vexo::TextureImage{0x123456, 3, 2, 320}));
         }},
        {"set depth image", rdp::SetDepthImage, 0, 0x00300000,
         [](const Vexo::State& s, const auto&, bool) {
             EXPECT_EQ(s.rdp->depthAddress, 0x300000u);
             EXPECT_TRUE(s.rdp->depthImageChanged);
         }},
        {"set color image", rdp::SetColorImage, encodeField(0, 21, 3) | encodeField(2, 19, 2) | 0xFFF, 0x00200000,
         [](const Vexo::State& s, const auto&, bool) {
             // The largest width field, 0xFFF, gives 4096, so the width must be held in more than
             // 12 bits.
             EXPECT_EQ(s.rdp->colorImage, (Vexo::TextureImage{0x200000, 0, 2, 4096}));
             EXPECT_TRUE(s.rdp->colorImageChanged);
         }},
        {"full sync", rdp::FullSync, 0, 0,
         [](const Vexo::State& s, const test::RecordingFrameStages& stages, bool) {
             // The DP interrupt follows the full sync.
             ASSERT_EQ(stages.calls.size(), 1u);
             EXPECT_EQ(stages.calls[0], (test::StageCall{"fullSync", {0}}));
             // 0x20 is the DP bit of the MI interrupt register.
             EXPECT_EQ(*s.miInterruptReg, 0x20u);
         }},
    };
}

// The parameter is true for display lists and false for raw buffers. Only the decode cases run
// under it; the tests on RDPCommandTest choose their mode themselves.
class RDPCommandsTest : public test::RDPFixture, public testing::WithParamInterface<bool> {};
class RDPCommandTest : public test::RDPFixture {};

TEST_P(RDPCommandsTest, EachCommandDecodesItsFields) {
    const bool highLevel = GetParam();
    for (const DecodeCase& decode : decodeCases()) {
        SCOPED_TRACE(decode.name);
        // The reset comes first, and the dirty bits are cleared after it, so that a bit found by a
        // check was set by the command. The load operations, stage calls and interrupt are emptied
        // by hand as well, because several checks expect exactly one entry.
        state.resetAll();
        state.dirtyAttributes = 0;
        workload().loadOperations.clear();
        stages.calls.clear();
        miInterrupt = 0;
        // Setting bits 6 and 7 turns an id such as 0x3C into the display-list opcode 0xFC.
        const uint8_t opcode = highLevel ? static_cast<uint8_t>(decode.id | 0xC0) : decode.id;
        auto list = at(ListAddress);
        list.command(encodeField(opcode, 24, 8) | decode.w0Fields, decode.w1);
        // A display list runs until its end command, while a raw buffer is bounded by the end
        // address and needs none.
        if (highLevel) {
            list.end();
            runDisplayList(ListAddress);
        } else {
            runRaw(ListAddress, list.address());
        }
        decode.check(state, stages, highLevel);
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, RDPCommandsTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "HighLevel" : "Raw"; });

TEST_F(RDPCommandTest, SyncCommandsAndTheNoOperationChangeNothing) {
    for (const bool highLevel : {true, false}) {
        state.dirtyAttributes = 0;
        auto list = at(ListAddress);
        for (const uint8_t id : {rdp::NoOp, rdp::LoadSync, rdp::PipeSync, rdp::TileSync}) {
            // The no-operation keeps its bare id in both modes; only the sync commands get the two
            // upper bits in a display list.
            const uint8_t opcode = highLevel && id != rdp::NoOp ? static_cast<uint8_t>(id | 0xC0) : id;
            // The second word is all ones, so a handler that decoded it by mistake would be likely
            // to leave a mark.
            list.command(encodeField(opcode, 24, 8), 0xFFFFFFFF);
        }
        if (highLevel) {
            list.end();
            runDisplayList(ListAddress);
        } else {
            runRaw(ListAddress, list.address());
        }
        EXPECT_EQ(state.dirtyAttributes, 0u);
        EXPECT_TRUE(stages.calls.empty());
    }
}

TEST_F(RDPCommandTest, ADisplayListTextureRectangleTakesTheNextTwoCommandsWhateverTheyAre) {
    // Two fill-colour commands stand where the half-word commands go: they are consumed
    // as coordinates, never run, and the walk goes on after them.
    const uint32_t coordinates = encodeField(0x8020, 16, 16) | 0x0040; // s = -32736, t = 64
    const uint32_t steps = encodeField(0x1000, 16, 16) | 0xFC00;       // dsdx 4.0, dtdy -1.0
    // 0xE5 is the flipped rectangle. Its first word holds the lower right corner, and its second
    // holds tile 2 and the upper left. The blend colour at the end shows where the walk resumes.
    at(ListAddress)
        .setImage(rdp::SetColorImage, 0, 2, 320, 0x380000)
        .command(encodeField(0xE5, 24, 8) | encodeField(0x100, 12, 12) | 0x0C0,
                 encodeField(2, 24, 3) | encodeField(0x010, 12, 12) | 0x020)
        .command(encodeField(0xF7, 24, 8), coordinates)
        .command(encodeField(0xF7, 24, 8), steps)
        .command(encodeField(0xF9, 24, 8), 0xFF000000)
        .end();
    runDisplayList(ListAddress);

    EXPECT_EQ(state.drawCall.rect, Vexo::FixedRect(0x010, 0x020, 0x100, 0x0C0));
    EXPECT_EQ(state.drawCall.textureTile, 2);
    EXPECT_EQ(state.drawCall.rectDsdx, 0x1000);
    // The step is kept as its raw 16-bit pattern, so -1.0 reads back as 0xFC00.
    EXPECT_EQ(state.drawCall.rectDtdy, 0xFC00);
    // s = -32736 and t = 64 in 10.5 start the quad; flipped, t runs along x.
    ASSERT_EQ(workload().rawTriangleTexcoords.size(), 6u);
    // 0x8020 must be read as signed: -32736 / 32 = -1023, and 64 / 32 = 2.
    EXPECT_EQ(workload().rawTriangleTexcoords[0], (Vexo::float2{-1023.0f, 2.0f}));
    // The rectangle is (0x100 - 0x010) / 4 = 60 pixels wide. With t running along x at -1.0 per
    // pixel, the next corner has t = 2 - 60 = -58, while s does not move.
    EXPECT_EQ(workload().rawTriangleTexcoords[1], (Vexo::float2{-1023.0f, -58.0f}));
    // Still the initial value: had either consumed command run, its second word would be here.
    EXPECT_EQ(rdp().currentFillColor(), 0u);
    EXPECT_EQ(rdp().currentBlendColor().x, 1.0f); // the command after them ran
}

TEST_F(RDPCommandTest, ATextureRectangleAtTheEndOfRDRAMDrawsNothingAndTheWalkStops) {
    // The rectangle and one half-word command fit; the second would lie past the end.
    const uint32_t last = test::ConsoleRam::size - 16;
    at(last).command(encodeField(0xE4, 24, 8) | encodeField(64, 12, 12) | 64, 0).rdpHalf1(0);
    testing::internal::CaptureStderr();
    runDisplayList(last);
    const std::string log = testing::internal::GetCapturedStderr();
    // The draw state must be untouched: the rectangle is given up before any part of it is
    // applied.
    EXPECT_EQ(state.drawCall.textureOn, 0);
    EXPECT_NE(log.find("walked out of RDRAM"), std::string::npos);
}

TEST_F(RDPCommandTest, ARawTextureRectangleCarriesItsCoordinatesInItsSecondWord) {
    // The colour image is set directly, so that the buffer holds nothing but the commands under
    // test.
    rdp().setColorImage(0, 2, 320, 0x380000);
    auto list = at(ListAddress);
    list.rawTextureRectangle(0x010, 0x020, 0x100, 0x0C0, 1, 0x0020, 0x0040, 0x0400, 0x0800);
    list.rawSetFillColor(0x12345678);
    runRaw(ListAddress, list.address());

    EXPECT_EQ(state.drawCall.rect, Vexo::FixedRect(0x010, 0x020, 0x100, 0x0C0));
    EXPECT_EQ(state.drawCall.textureTile, 1);
    EXPECT_EQ(state.drawCall.rectDsdx, 0x400);
    EXPECT_EQ(state.drawCall.rectDtdy, 0x800);
    ASSERT_EQ(workload().rawTriangleTexcoords.size(), 6u);
    // The start coordinates have five fraction bits: 0x20 / 32 = 1 and 0x40 / 32 = 2.
    EXPECT_EQ(workload().rawTriangleTexcoords[0], (Vexo::float2{1.0f, 2.0f}));
    // The fill colour runs only if the walk steps over all 16 bytes of the rectangle, not just its
    // first 8.
    EXPECT_EQ(rdp().currentFillColor(), 0x12345678u);
}

TEST_F(RDPCommandTest, ARawTextureRectangleCutBetweenTwoBuffersRunsWhenComplete) {
    auto list = at(ListAddress);
    list.rawTextureRectangle(0x010, 0x020, 0x100, 0x0C0, 1, 0x0020, 0x0040, 0x0400, 0x0800);
    // The last four of the 16 bytes, which hold dsdx and dtdy, are left for the second buffer.
    const uint32_t cut = ListAddress + 12;
    runRaw(ListAddress, cut);
    EXPECT_EQ(state.drawCall.textureOn, 0);
    runRaw(cut, list.address());
    EXPECT_EQ(state.drawCall.rect, Vexo::FixedRect(0x010, 0x020, 0x100, 0x0C0));
    // This value comes from the second buffer, the position above from the first, so both parts
    // have been joined.
    EXPECT_EQ(state.drawCall.rectDtdy, 0x800);
}

TEST_F(RDPCommandTest, ARawTriangleWithoutBlocksHasNoColourNoTextureAndNoDepth) {
    // The heights are in quarter lines, so 96, 64 and 32 mean 24, 16 and 8. The x values and
    // slopes have 16 fraction bits, so 0x8000 is a slope of 0.5.
    auto list = at(ListAddress);
    // yl = 24, ym = 16, yh = 8; xl = 40, xh = 10, dxhdy = 0.5; tile 3, 2 levels.
    list.word(encodeField(rdp::TriangleFirst, 24, 8) | encodeField(2, 19, 3) | encodeField(3, 16, 3) | 96)
        .word((64u << 16) | 32)
        .word(40u << 16)
        .word(0)
        .word(10u << 16)
        .word(0x8000)
        .word(0)
        .word(0);
    rdp().setColorImage(0, 2, 320, 0x380000);
    runRaw(ListAddress, list.address());

    EXPECT_EQ(state.drawCall.textureTile, 3);
    // The command's level field holds 2 and reads back as 3, since it stores the count less one.
    EXPECT_EQ(state.drawCall.textureLevels, 3);
    EXPECT_EQ(state.drawCall.triangleCount, 1u);
    // The first two corners lie on the long edge: it starts at (10, 8) and reaches x = 10 + 0.5 x
    // (24 - 8) = 18 at y = 24. The third is xl at the middle height, (40, 16).
    EXPECT_EQ(workload().rawTrianglePositions, (std::vector<Vexo::float4>{
                                       {10.0f, 8.0f, 0.0f, 1.0f}, {18.0f, 24.0f, 0.0f, 1.0f}, {40.0f, 16.0f, 0.0f, 1.0f}}));
    // Colours and texture coordinates are still added, as zeros, so the lists keep one entry per
    // corner.
    EXPECT_EQ(workload().rawTriangleColors, std::vector<Vexo::float4>(3));
    EXPECT_EQ(workload().rawTriangleTexcoords, std::vector<Vexo::float2>(3));
}

TEST_F(RDPCommandTest, ARawTriangleInterpolatesItsShadeTextureAndDepthBlocks) {
    // Edges as above: d0 = 0, d1 = 16, dm = 8 and dx = 26 across the span at ym.
    std::array<uint32_t, 44> words{};
    // Opcode 0x0F has all three optional blocks after the edges: shade starts at entry 8, texture
    // at 24 and depth at 40. Entries not set below stay zero.
    words[0] = encodeField(0x0F, 24, 8) | 96;
    words[1] = (64u << 16) | 32;
    words[2] = 40u << 16;
    words[4] = 10u << 16;
    words[5] = 0x8000;
    // Shade: red 100 + 1 per x + 2 per edge; green 50.5 flat.
    words[8] = (100u << 16) | 50;
    words[10] = 1u << 16;
    // Whole and fractional parts lie in separate words. This is the fraction of green, 0x8000 /
    // 65536 = 0.5, which belongs to the 50 in words[8].
    words[12] = 0x8000;
    words[16] = 2u << 16;
    // Texture: s 64 + 1 per x, t 32 + 2 per edge, in 1/32 texels; no perspective.
    words[24] = (64u << 16) | 32;
    words[26] = 1u << 16;
    // The low half holds t's step along the edge; s has none in the high half.
    words[32] = 2;
    // Depth: 0.5 + 1/256 per edge.
    words[40] = 0x40000000;
    // Depth is scaled so that 0x40000000 is 0.5, which makes this step 0x00800000 equal to 1/256.
    words[42] = 0x00800000;
    auto list = at(ListAddress);
    for (const uint32_t word : words) {
        list.word(word);
    }
    rdp().setColorImage(0, 2, 320, 0x380000);
    runRaw(ListAddress, list.address());

    const std::vector<Vexo::float4>& colors = workload().rawTriangleColors;
    const std::vector<Vexo::float4>& positions = workload().rawTrianglePositions;
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[0], (Vexo::float4{100.0f / 255.0f, 50.5f / 255.0f, 0.0f, 0.0f}));
    // The far end of the long edge is 16 lines down: 100 + 2 x 16 = 132.
    EXPECT_EQ(colors[1], (Vexo::float4{132.0f / 255.0f, 50.5f / 255.0f, 0.0f, 0.0f}));
    // The third corner is 8 lines down and 26 pixels across: 100 + 2 x 8 + 26 x 1 = 142.
    EXPECT_EQ(colors[2], (Vexo::float4{142.0f / 255.0f, 50.5f / 255.0f, 0.0f, 0.0f}));
    // In 1/32 texels the corners are (64, 32), (64, 32 + 2 x 16 = 64) and (64 + 26 = 90, 32 + 2 x
    // 8 = 48).
    EXPECT_EQ(workload().rawTriangleTexcoords,
              (std::vector<Vexo::float2>{{2.0f, 1.0f}, {2.0f, 2.0f}, {90.0f / 32.0f, 1.5f}}));
    EXPECT_EQ(positions[0].z, 0.5f);
    // 16 lines add 16 / 256 = 0.0625, and the third corner's 8 lines add half of that.
    EXPECT_EQ(positions[1].z, 0.5625f);
    EXPECT_EQ(positions[2].z, 0.53125f);
}

TEST_F(RDPCommandTest, FullSyncRaisesTheDPInterruptInRawModeToo) {
    auto list = at(ListAddress);
    list.rawFullSync();
    runRaw(ListAddress, list.address());
    // Exactly one call is expected, so the sync may not be reported a second time when the buffer
    // ends.
    ASSERT_EQ(stages.calls.size(), 1u);
    EXPECT_EQ(stages.calls[0].name, "fullSync");
    EXPECT_EQ(miInterrupt, 0x20u);
}

} // namespace
} // namespace rdp_commands_test
