// Refreshing the draw call: setters mark attributes, a primitive closes the draw call when
// anything is marked and refreshes what was marked; the combiner's inputs decide how
// many texture tiles a draw call samples, and each gets its GPU and CPU records.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "../support/rdp_fixture.h"
#include "../support/texture_cache_device.h"
#include "renderer/common/configuration.h"
#include "renderer/interpreter/combiner_inputs.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/workload.h"

namespace draw_call_update_test {
namespace {

using Vexo::CombinerInputKind;
using Vexo::CombineWords;
using test::RecordingFrameStages;

// Checks how RDP setters, the combiner's inputs and texture loads shape the recorded draw calls,
// their tiles and their framebuffers. The combiner tests decode hand-built combine words with free
// functions; the fixture tests set RDP state, draw, and read the open call in the state or the
// closed ones in the workload. A draw first closes the open call if an attribute is marked, then
// refreshes the marked parts, so a call's record appears after the next change or an explicit
// flush. Ending a pair registers its images with the framebuffer manager, which later loads and
// CPU-write checks rely on. The last fixture adds a host-memory device and a worker so that the
// real frame end can run.
constexpr uint32_t OneCycle = 0u << 20;
constexpr uint32_t TwoCycle = 1u << 20;
constexpr uint32_t CopyCycle = 2u << 20;
constexpr uint32_t FillCycle = 3u << 20;

/// The raw fields of one combiner cycle.
struct Cycle {
    // Zero defaults let a case name just the field under test; the remaining fields encode as
    // input 0.
    uint32_t colorA = 0, colorB = 0, colorC = 0, colorD = 0;
    uint32_t alphaA = 0, alphaB = 0, alphaC = 0, alphaD = 0;
};

/// The combine words of two cycles, from the set-combine layout.
CombineWords combine(const Cycle& first, const Cycle& second) {
    using test::encodeField;
    CombineWords words;
    // First- and second-cycle fields are interleaved across the two words, so the same field has a
    // different position in each cycle. Colour A of 1, for example, becomes 1 << 20 in the first
    // cycle and 1 << 5 in the second.
    words.L = encodeField(first.colorA, 20, 4) | encodeField(first.colorC, 15, 5) | encodeField(first.alphaA, 12, 3) |
              encodeField(first.alphaC, 9, 3) | encodeField(second.colorA, 5, 4) | encodeField(second.colorC, 0, 5);
    words.H = encodeField(first.colorB, 28, 4) | encodeField(second.colorB, 24, 4) |
              encodeField(second.alphaA, 21, 3) | encodeField(second.alphaC, 18, 3) |
              encodeField(first.colorD, 15, 3) | encodeField(first.alphaB, 12, 3) | encodeField(first.alphaD, 9, 3) |
              encodeField(second.colorD, 6, 3) | encodeField(second.alphaB, 3, 3) | encodeField(second.alphaD, 0, 3);
    return words;
}

uint64_t combineValue(const CombineWords& words) {
    // The high word goes in the upper half, the order in which setCombine takes its 64-bit value.
    return (static_cast<uint64_t>(words.H) << 32) | words.L;
}

// The same raw number means different inputs in different slots: colour 6 is ONE in A and D,
// KEY_CENTER in B and KEY_SCALE in C. The decoder therefore needs the slot as well as the value,
// and returns one code numbering shared by all colour slots and another for alpha.
TEST(CombinerInputs, FieldsMapToTheirInputCodes) {
    struct Case {
        Cycle cycle;
        bool colour;
        CombinerInputKind kind;
        uint32_t code;
        const char* name;
    };
    const std::vector<Case> cases = {
        {{.colorA = 7}, true, CombinerInputKind::A, 16, "C_NOISE"},
        {{.colorA = 6}, true, CombinerInputKind::A, 19, "C_ONE"},
        {{.colorA = 9}, true, CombinerInputKind::A, 20, "C_ZERO"},
        {{.colorB = 6}, true, CombinerInputKind::B, 6, "C_KEY_CENTER"},
        {{.colorB = 7}, true, CombinerInputKind::B, 17, "C_K4"},
        {{.colorC = 6}, true, CombinerInputKind::C, 7, "C_KEY_SCALE"},
        {{.colorC = 9}, true, CombinerInputKind::C, 10, "C_TEXEL1_ALPHA"},
        {{.colorC = 15}, true, CombinerInputKind::C, 18, "C_K5"},
        {{.colorC = 16}, true, CombinerInputKind::C, 20, "C_ZERO"},
        {{.colorD = 6}, true, CombinerInputKind::D, 19, "C_ONE"},
        {{.colorD = 7}, true, CombinerInputKind::D, 20, "C_ZERO"},
        {{.alphaA = 6}, false, CombinerInputKind::A, 8, "A_ONE"},
        {{.alphaB = 7}, false, CombinerInputKind::B, 9, "A_ZERO"},
        {{.alphaC = 0}, false, CombinerInputKind::C, 6, "A_LOD_FRACTION"},
        {{.alphaC = 6}, false, CombinerInputKind::C, 7, "A_PRIM_LOD_FRAC"},
        {{.alphaC = 3}, false, CombinerInputKind::C, 3, "A_PRIMITIVE"},
        {{.alphaD = 1}, false, CombinerInputKind::D, 1, "A_TEXEL0"},
    };
    for (const Case& c : cases) {
        // Runs each case through both encodings, which catches a field read from the other cycle's
        // bit position.
        for (const bool second : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (second ? " second cycle" : " first cycle"));
            const CombineWords words = second ? combine({}, c.cycle) : combine(c.cycle, {});
            const uint32_t code =
                c.colour ? Vexo::colorInput(words, c.kind, second) : Vexo::alphaInput(words, c.kind, second);
            EXPECT_EQ(code, c.code);
            EXPECT_STREQ(c.colour ? Vexo::colorInputName(code) : Vexo::alphaInputName(code), c.name);
        }
    }
}

// In one-cycle mode the second cycle's fields are the ones that count, which is why TEXEL0 placed
// in the first cycle alone reports no use. Copy mode uses texel 0 and fill mode no texel, whatever
// the combiner says.
TEST(CombinerInputs, TexelUseFollowsTheCycleType) {
    struct Case {
        const char* name;
        CombineWords words;
        uint32_t otherModeHigh;
        // Affects the one-cycle reading of C_TEXEL1_ALPHA: loosely it counts as texel 0, exactly
        // as texel 1.
        bool exact;
        bool texel0;
        bool texel1;
    };
    const std::vector<Case> cases = {
        // In a two-cycle mode the second cycle's texel 1 is the next pixel's texel 0.
        {"two-cycle, TEXEL1 in the second cycle", combine({}, {.colorA = 2}), TwoCycle, false, true, false},
        {"two-cycle, TEXEL1 in the first cycle", combine({.colorA = 2}, {}), TwoCycle, false, false, true},
        {"two-cycle, TEXEL0 alpha in colour C", combine({.colorC = 8}, {}), TwoCycle, false, true, false},
        {"copy", combine({}, {}), CopyCycle, false, true, false},
        {"fill", combine({.colorA = 1}, {.colorA = 1}), FillCycle, false, false, false},
        {"one-cycle, C_TEXEL1_ALPHA, loose", combine({}, {.colorC = 9}), OneCycle, false, true, false},
        {"one-cycle, C_TEXEL1_ALPHA, exact", combine({}, {.colorC = 9}), OneCycle, true, false, true},
        {"one-cycle, TEXEL0 only in the first cycle", combine({.colorA = 1}, {}), OneCycle, false, false, false},
        {"one-cycle, nothing", combine({}, {}), OneCycle, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Vexo::usesTexel(c.words, c.otherModeHigh, 0, c.exact), c.texel0);
        EXPECT_EQ(Vexo::usesTexel(c.words, c.otherModeHigh, 1, c.exact), c.texel1);
    }
}

class DrawCallUpdateTest : public test::RDPFixture {
protected:
    DrawCallUpdateTest() {
        // The state keeps a pointer to the fixture's configuration, so a test can change
        // copyWithGPU between two calls and the next load or draw sees the new value.
        state.core.emulatorConfig = &emulator;
        // 320 pixels of 2 bytes make 640 bytes per row, the figure behind the byte counts expected
        // further down.
        rdp().setColorImage(0, 2, 320, 0x100000);
        rdp().setDepthImage(0x200000);
    }

    // With nothing marked, the triangles are added to the open draw call; otherwise that call is
    // closed first and these start a new one.
    void draw(uint32_t triangles = 1) { RecordingFrameStages::draw(rdp(), triangles); }

    /// Closes what is open and returns every closed draw call in order.
    std::vector<Vexo::DrawCall> closedDrawCalls() {
        // The open call is not in any projection until it is flushed, so without this the last run
        // of draws would be absent from the result.
        state.flush();
        std::vector<Vexo::DrawCall> all;
        for (uint32_t p = 0; p < workload().fbPairCount; ++p) {
            for (const Vexo::Projection& projection : workload().fbPairs[p].projections) {
                all.insert(all.end(), projection.drawCalls.begin(), projection.drawCalls.end());
            }
        }
        return all;
    }

    // Closes the current pair as one that drew all of a 320x240 16-bit colour image.
    void drawWholeColorImage() {
        draw();
        // Closes the call while its pair is still the current one. The rectangle and the pair's
        // end below then apply to a pair that already holds its drawing.
        state.flush();
        // Rectangle edges are in quarter pixels, hence the shifts: 320 << 2 is 1280. The bottom
        // edge is what gives the framebuffer its 240 rows when the pair ends.
        workload().fbPairs[workload().currentFramebufferPairIndex()].drawColorRect =
            Vexo::FixedRect(0, 0, 320 << 2, 240 << 2);
        state.endFramebufferPair(Vexo::FlushReason::ColorImageChanged);
    }

    // A load of the colour image's top-left 32x16 pixels into TMEM word 0.
    void loadFromColorImage() {
        // Same address, pixel size and width as the colour image, so the load falls on the known
        // framebuffer if a pair drawing it has been ended before.
        rdp().setTextureImage(0, 2, 320, 0x100000);
        // A line of 8 TMEM words is 64 bytes, which holds exactly the 32 two-byte pixels of a
        // loaded row.
        rdp().setTile(0, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
        // The lower-right corner is inclusive, so 31 and 15 in quarter pixels cover 32 by 16
        // pixels.
        rdp().loadTile(0, 0, 0, 31 << 2, 15 << 2);
    }

    Vexo::EmulatorConfiguration emulator{.copyWithGPU = false}; // tests that copy with the GPU say so
};

// Six draws end as two calls. Setters compare with the current state, so repeating the combine
// words, the other mode or the colour image marks nothing and opens no new call; the one real
// change, to two-cycle mode, splits the run after three triangles.
TEST_F(DrawCallUpdateTest, OneDrawCallPerRunOfIdenticalState) {
    const CombineWords texel0 = combine({}, {.colorA = 1});
    rdp().setCombine(combineValue(texel0));
    rdp().setOtherMode(OneCycle, 0);
    draw();
    draw();
    rdp().setCombine(combineValue(texel0)); // the same state again
    rdp().setOtherMode(OneCycle, 0);
    draw();
    rdp().setOtherMode(TwoCycle, 0x30);
    draw();
    draw();
    // Were the repeated image treated as a change, the sixth triangle would land in a separate
    // call.
    rdp().setColorImage(0, 2, 320, 0x100000); // the same image again
    draw();

    const std::vector<Vexo::DrawCall> calls = closedDrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].triangleCount, 3u);
    EXPECT_EQ(calls[1].triangleCount, 3u);
    EXPECT_EQ(calls[0].callIndex, 0u);
    EXPECT_EQ(calls[1].callIndex, 1u);
    EXPECT_EQ(calls[0].otherMode.high, OneCycle);
    EXPECT_EQ(calls[1].otherMode.high, TwoCycle);
    EXPECT_EQ(calls[1].otherMode.low, 0x30u);
    // Each call carries what was marked when it was closed: the new other mode closed the first.
    EXPECT_EQ(calls[0].attributesChanged, 1u << static_cast<uint32_t>(Vexo::DrawAttribute::OtherMode));
    // The second call was closed by the explicit flush with nothing marked, so its mask is empty.
    EXPECT_EQ(calls[1].attributesChanged, 0u);
    EXPECT_TRUE(workload().fbPairs[0].depthRead);
    EXPECT_TRUE(workload().fbPairs[0].depthWrite);
}

// A reset marks everything but leaves a triangle count of zero. The next draw therefore finds
// attributes to refresh and nothing to record, and the values set before the reset must all arrive
// in the new open call.
TEST_F(DrawCallUpdateTest, TheFirstDrawAfterAResetClosesNothingAndTakesEverything) {
    rdp().setEnvColor(0xFF000000);
    rdp().setFillColor(0x00010001);
    rdp().setConvert(1, 2, 3, 4, 5, 6);
    rdp().setKeyR(255, 0, 0);
    rdp().setPrimDepth(0x7FFF, 0);
    rdp().setExtendedFlag0(1);
    state.resetDrawCall();
    // The low 28 bits, one per attribute; the upper four stay clear.
    EXPECT_EQ(state.dirtyAttributes, 0x0FFFFFFFu);
    draw();
    EXPECT_EQ(state.dirtyAttributes, 0u);
    EXPECT_EQ(workload().drawCallCount, 0u); // closed nothing
    const Vexo::DrawCall& call = state.drawCall;
    // The colour word has red in its top byte, so 0xFF000000 unpacks to 255 / 255 = 1.0 for red
    // and zero for the rest.
    EXPECT_EQ(call.rdpParams.envColor, (Vexo::float4{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(call.fillColor, 0x00010001u);
    EXPECT_EQ(call.rdpParams.convertK[5], 6);
    EXPECT_EQ(call.rdpParams.keyCenter.x, 1.0f);
    // 0x7FFF, the largest 15-bit depth, is scaled to exactly 1.0.
    EXPECT_EQ(call.rdpParams.primDepth.x, 1.0f);
    EXPECT_EQ(call.extendedFlags, 1u);
    EXPECT_EQ(call.scissorRect, (Vexo::FixedRect(0, 0, 8192, 8192)));
    // 2048 is 0x800, the origin value with which an edge is not moved.
    EXPECT_EQ(call.scissorLeftOrigin, 2048);
}

// Each round appends its tiles to the workload's arrays, so the test checks the count in the call
// and also that the call's range reaches exactly to the arrays' end.
TEST_F(DrawCallUpdateTest, TheTileCountFollowsTheCombinerAndTheCycleType) {
    struct Case {
        const char* name;
        CombineWords words;
        uint32_t otherModeHigh;
        uint32_t tiles;
    };
    const std::vector<Case> cases = {
        {"copy", combine({}, {}), CopyCycle, 1},
        {"fill", combine({}, {.colorA = 1}), FillCycle, 0},
        {"one-cycle C_TEXEL1_ALPHA", combine({}, {.colorC = 9}), OneCycle, 1},
        {"two-cycle TEXEL1 first", combine({.colorA = 2}, {}), TwoCycle, 2},
        {"LOD on: the texture levels", combine({}, {}), OneCycle | (1u << 16), 3},
    };
    // Written straight into the open call, and still there in the last round because closing a
    // call keeps its state. The LOD case takes its 3 tiles from here, not from the combiner.
    state.drawCall.textureLevels = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rdp().setCombine(combineValue(c.words));
        rdp().setOtherMode(c.otherModeHigh, 0);
        // No setter saw the direct write to textureLevels, so the attribute is marked by hand to
        // have the tiles rebuilt.
        state.setAttribute(Vexo::DrawAttribute::Texture);
        draw();
        EXPECT_EQ(state.drawCall.tileCount, c.tiles);
        // tileIndex is where the call's tiles begin. With fill mode's count of 0 it simply equals
        // the array's size.
        EXPECT_EQ(workload().rdpTiles.size(), state.drawCall.tileIndex + c.tiles);
        // A tile's GPU and CPU records share one index, so the two arrays have to grow together.
        EXPECT_EQ(workload().drawTiles.size(), workload().rdpTiles.size());
    }
}

// A native sampler can be chosen when the clamped tile's size equals the size its mask wraps at.
// With a mask of 5, or 32 texels, a right edge of 31 gives a tile 32 wide and a native sampler; an
// edge of 32 gives 33 texels, which no longer match, and the sampler falls back to 0.
TEST_F(DrawCallUpdateTest, TileRecordsSampleNativelyOnlyWhenAClampedTileSpansItsMask) {
    struct Case {
        uint16_t lrs;
        uint32_t sampler;
    };
    rdp().setCombine(combineValue(combine({}, {})));
    rdp().setOtherMode(CopyCycle, 0);
    state.drawCall.textureOn = 1;
    // Selects the tile the draw samples; the tile settings below must go to the same number 2 to
    // be seen.
    state.drawCall.textureTile = 2;
    // masks 5 with clamp on S; no mask on T (clamp forced).
    rdp().setTile(2, 0, 2, 8, 16, 0, 0, 2, 0, 5, 1, 12);
    for (const Case& c : {Case{31 << 2, 9}, Case{32 << 2, 0}}) {
        rdp().setTileSize(2, 0, 0, c.lrs, 15 << 2);
        draw();
        const Vexo::RDPTile& gpu = workload().rdpTiles.back();
        const Vexo::DrawTile& cpu = workload().drawTiles.back();
        EXPECT_EQ(gpu.nativeSampler, c.sampler) << c.lrs;
        // The GPU record holds the mask as a size, 1 << 5 = 32, while a mask of 0 stays 0 and
        // means no wrapping.
        EXPECT_EQ(gpu.masks, 32u);
        EXPECT_EQ(gpu.maskt, 0u);
        EXPECT_EQ(gpu.cmt, 2u);
        // Line and TMEM address are given in 8-byte words and stored in bytes: 8 words become 64
        // and word 16 becomes 128.
        EXPECT_EQ(gpu.stride, 64u);
        EXPECT_EQ(gpu.address, 128u);
        // Shifts become multipliers. Values above 10 shift left by 16 minus the value, so 12 gives
        // 2 to the power 4 = 16, while a shift of 1 to the right gives 0.5.
        EXPECT_EQ(gpu.shifts, 16.0f);
        EXPECT_EQ(gpu.shiftt, 0.5f);
        // Tile edges arrive in quarter texels and are stored in whole ones, so 31 << 2 becomes
        // 31.0.
        EXPECT_EQ(gpu.lrs, static_cast<float>(c.lrs) / 4.0f);
        EXPECT_EQ(cpu.valid, 1);
        EXPECT_EQ(cpu.rdpTileIndex, 2);
        EXPECT_EQ(cpu.sampleWidth, 32); // the mask limits it
        EXPECT_EQ(cpu.sampleHeight, 16);
        // 64 bytes per line divided by 2 bytes per texel.
        EXPECT_EQ(cpu.lineWidth, 32u);
    }
}

// An invalid tile still gets both of its records, so the arrays stay aligned and back() can be
// used for either half of the test.
TEST_F(DrawCallUpdateTest, ATileWithoutALineIsInvalidAndA32BitTileCanExceedTMEM) {
    rdp().setCombine(combineValue(combine({}, {})));
    rdp().setOtherMode(CopyCycle, 0);
    state.drawCall.textureOn = 1;
    // A 32-bit texel is split over the two halves of TMEM with 2 bytes in each. A line of 16 words
    // is 128 bytes per half, or 64 texels, and the 32 rows set below need 4096 bytes of a half
    // that has 2048.
    rdp().setTile(0, 0, 3, 16, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().setTileSize(0, 0, 0, 31 << 2, 31 << 2);
    draw();
    EXPECT_EQ(workload().drawTiles.back().exceedsTMEM, 1);
    EXPECT_EQ(workload().drawTiles.back().lineWidth, 64u);

    // A line of 0 words gives the rows no length, so the tile cannot be addressed and its stride
    // is 0.
    rdp().setTile(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    draw();
    EXPECT_EQ(workload().drawTiles.back().valid, 0);
    EXPECT_EQ(workload().rdpTiles.back().stride, 0u);
}

// One load leaves one tile copy behind, and the cases then view the same texels through different
// tile settings. The option is read again at the draw: switching it off makes the tile sample TMEM
// even though a copy exists.
TEST_F(DrawCallUpdateTest, ADrawTileOverFramebufferTexelsSamplesItsTileCopyWithCopyWithGPU) {
    drawWholeColorImage();
    // Switched on for the load alone, since the copy is created there; the loop then sets the
    // option for each draw.
    emulator.copyWithGPU = true;
    loadFromColorImage();
    emulator.copyWithGPU = false;
    rdp().setCombine(combineValue(combine({}, {})));

    struct Case {
        const char* name;
        bool copyWithGPU;
        uint8_t fmt, siz;
        uint32_t tlut;
        bool found;
        uint32_t width;
        uint8_t reinterpret;
    };
    // The copy has 32 pixels of 2 bytes per row, so one-byte texels see 64 of them. The last
    // column is 1 where the pixels cannot be used as they are, because the texel size differs or a
    // palette is looked up.
    const std::vector<Case> cases = {
        {"option off: TMEM, though it holds framebuffer texels", false, 0, 2, 0, false, 0, 0},
        {"as loaded", true, 0, 2, 0, true, 32, 0},
        {"16-bit pixels read as I8: twice as wide", true, 4, 1, 0, true, 64, 1},
        {"through a palette", true, 0, 2, 0x8000, true, 32, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.copyWithGPU = c.copyWithGPU;
        // The palette case sets bit 15 of the high other-mode word, which enables the texture
        // lookup table.
        rdp().setOtherMode(CopyCycle | c.tlut, 0);
        rdp().setTile(0, c.fmt, c.siz, 8, 0, 0, 0, 0, 0, 0, 0, 0);
        draw();
        const Vexo::DrawTile& tile = workload().drawTiles.back();
        // True in the first case as well: where the texels came from is tracked separately from
        // whether the copy is sampled.
        EXPECT_TRUE(tile.fromFramebuffer);
        EXPECT_EQ(tile.tileCopy.found, c.found);
        if (c.found) {
            EXPECT_EQ(tile.tileCopy.id, 1u);
            EXPECT_EQ(tile.tileCopy.width, c.width);
            EXPECT_EQ(tile.tileCopy.height, 16u);
            EXPECT_EQ(tile.tileCopy.values[0], c.reinterpret);
            // The copy keeps the size code of the pixels it was made from, 2, also when the tile
            // reads them as 8-bit texels.
            EXPECT_EQ(tile.tileCopy.copySiz(), 2);
            EXPECT_EQ(workload().rdpTiles.back().nativeSampler, 0u);
        }
    }
}

// A call stores its loads as a start and a count into one running list, so the ranges must follow
// each other without gap or overlap: 0 to 1 for the first call and 2 for the second. The repeated
// loadTile is a separate operation even though it is identical to the one before.
TEST_F(DrawCallUpdateTest, EachDrawCallOwnsTheLoadsRecordedSinceThePreviousOne) {
    rdp().setTextureImage(0, 2, 16, 0x30000);
    rdp().setTile(0, 0, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(0, 0, 0, 15 << 2, 3 << 2);
    rdp().loadTile(0, 0, 0, 15 << 2, 3 << 2);
    draw();
    // A load made after a draw belongs to the next call, so it has to close the open one and not
    // extend its range.
    rdp().loadBlock(0, 0, 0, 15, 0);
    draw();
    const std::vector<Vexo::DrawCall> calls = closedDrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].loadOperationStart, 0u);
    EXPECT_EQ(calls[0].loadOperationCount, 2u);
    EXPECT_EQ(calls[1].loadOperationStart, 2u);
    EXPECT_EQ(calls[1].loadOperationCount, 1u);
}

TEST_F(DrawCallUpdateTest, EndingAPairMovesPendingOperationsAndRecordsItsFramebuffers) {
    // The depth update bit makes the pair a writer of depth, so its depth image is registered
    // along with the colour image.
    rdp().setOtherMode(OneCycle, 0x20);
    draw();
    state.flush();
    Vexo::FramebufferPair& pair = workload().fbPairs[0];
    pair.drawColorRect = Vexo::FixedRect(0, 0, 320 << 2, 240 << 2);
    // Half the height of the colour rectangle on purpose, so that the 120 depth rows can be told
    // apart from the 240 colour rows below.
    pair.drawDepthRect = Vexo::FixedRect(0, 0, 320 << 2, 120 << 2);
    Vexo::FramebufferOperation operation;
    operation.type = Vexo::FramebufferOperationType::CreateTileCopy;
    state.pendingLoadOperations.push_back(operation);
    state.pendingUploadIndices.push_back(4);
    state.displayListAddress = 0x1234;

    state.endFramebufferPair(Vexo::FlushReason::DisplayListsProcessed);
    EXPECT_EQ(pair.flushReason, Vexo::FlushReason::DisplayListsProcessed);
    EXPECT_EQ(pair.startFbOperations.size(), 1u);
    EXPECT_EQ(pair.startFbUploads, std::vector<uint32_t>{4});
    EXPECT_TRUE(state.pendingLoadOperations.empty());
    EXPECT_EQ(pair.displayListAddress, 0x1234u);
    EXPECT_TRUE(rdp().colorImageChanged && rdp().depthImageChanged);
    const Vexo::Framebuffer* color = state.framebufferManager.find(0x100000);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->height, 240u);
    // 153600 bytes, the full 240 rows of 640 bytes that the pair drew.
    EXPECT_EQ(color->gpuOwnedExtent, 640u * 240u);
    const Vexo::Framebuffer* depth = state.framebufferManager.find(0x200000);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->siz, 2);

    Vexo::State::RenderToRamPass pass{state};
    Vexo::State::RenderToRamPass::PairFramebuffers framebuffers;
    // The lookup takes the pair's index and fills the result from the framebuffers registered
    // above, so it can succeed only after the pair has ended.
    ASSERT_TRUE(pass.pairFramebuffers(0, framebuffers));
    EXPECT_EQ(framebuffers.rows, 240u);
    EXPECT_EQ(framebuffers.depthWidth, 320u);
    EXPECT_EQ(framebuffers.depthRowEnd, 120u);
    EXPECT_EQ(framebuffers.color, color);

    // All pairs ended: a second end changes nothing.
    state.endFramebufferPair(Vexo::FlushReason::ColorImageChanged);
    EXPECT_EQ(pair.flushReason, Vexo::FlushReason::DisplayListsProcessed);
    EXPECT_EQ(workload().fbPairEndedCount, 1u);
}

// A copy is identified by what it covers, so loading the same rectangle again finds the existing
// copy and queues no second operation. The TMEM bookkeeping must likewise end with one region and
// not two stacked ones.
TEST_F(DrawCallUpdateTest, ALoadFromAKnownFramebufferCreatesOneTileCopyPerRectangle) {
    // The pair has to end first: until then no framebuffer is registered at this address and the
    // load would count as plain RAM.
    drawWholeColorImage();
    emulator.copyWithGPU = true;
    loadFromColorImage();
    loadFromColorImage(); // the same rectangle again: the copy is reused

    ASSERT_EQ(state.pendingLoadOperations.size(), 1u);
    const Vexo::FramebufferOperation& operation = state.pendingLoadOperations[0];
    EXPECT_EQ(operation.type, Vexo::FramebufferOperationType::CreateTileCopy);
    EXPECT_EQ(operation.id, 1u);
    EXPECT_EQ(operation.framebufferAddress, 0x100000u);
    // The copy's edges are exclusive and in whole pixels, unlike the inclusive quarter-pixel
    // corners of the load: 31 << 2 becomes 32.
    EXPECT_EQ(operation.tile.right, 32u);
    EXPECT_EQ(operation.tile.bottom, 16u);
    EXPECT_EQ(operation.tile.lineWidth, 32u);
    // The second load trimmed away the first one's words.
    const std::list<Vexo::TMEMRegion>& regions = state.framebufferManager.tmemRegions.regions();
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions.front().tileCopyId, 1u);
    // Regions are measured in 8-byte TMEM words. Fifteen full lines of 64 bytes plus the 64 bytes
    // of the last row are 1024 bytes, or 128 words.
    EXPECT_EQ(regions.front().end - regions.front().start, (8u * 8 * 15 + 8 * 8) / 8);
    EXPECT_EQ(regions.front().drawn, 1);

    // A load from outside any framebuffer forgets the words it overwrites.
    rdp().setTextureImage(0, 2, 320, 0x300000);
    rdp().loadTile(0, 0, 0, 31 << 2, 15 << 2);
    EXPECT_TRUE(state.framebufferManager.tmemRegions.regions().empty());
}

// Ending a pair updates the framebuffers it drew and also any other that shares their memory, so
// three framebuffers are inspected here.
TEST_F(DrawCallUpdateTest, ClosingAPairRecordsTheDrawingOnItsFramebuffers) {
    // Another framebuffer in the rows this pair draws.
    bool changed = false;
    // Row 10 of the colour image, at 640 bytes a row, so it lies inside the 240 rows drawn below
    // and must come out marked as overlapped.
    state.framebufferManager.get(0x100000 + 640 * 10, 2, 64, 4, changed);
    rdp().setOtherMode(OneCycle | (2u << 6), 0x20); // dither mode 2, depth update
    draw();
    state.flush();
    Vexo::FramebufferPair& pair = workload().fbPairs[0];
    pair.drawColorRect = Vexo::FixedRect(0, 0, 320 << 2, 240 << 2);
    pair.drawDepthRect = Vexo::FixedRect(0, 0, 320 << 2, 240 << 2);
    state.endFramebufferPair(Vexo::FlushReason::ColorImageChanged);

    const Vexo::Framebuffer* color = state.framebufferManager.find(0x100000);
    const Vexo::Framebuffer* depth = state.framebufferManager.find(0x200000);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    // The hash covers every byte the pair drew, 153600, so that later CPU writes anywhere in the
    // image can be noticed.
    EXPECT_EQ(color->hashedBytes, 640u * 240u);
    EXPECT_EQ(color->fmt, 0);
    EXPECT_EQ(depth->fmt, 5);
    EXPECT_NE(color->modifiedTimestamp, 0u);
    // Colour and depth are stamped together as one drawing event; a stamp of 0 would mean never
    // modified.
    EXPECT_EQ(depth->modifiedTimestamp, color->modifiedTimestamp);
    EXPECT_EQ(color->dominantDitherMode(), 2u);
    EXPECT_EQ(color->widthChanged, 0); // read by the pair, then cleared
    EXPECT_EQ(state.framebufferManager.find(0x100000 + 640 * 10)->overlapped, 1);
}

// Hands out host memory for buffers, so that framebuffer uploads run without a GPU.
struct HostBufferDevice : test::TextureCacheDevice {
    // Just the size of the description is used; the other resources still come from the base
    // device.
    std::unique_ptr<pravik::RenderBuffer> createBuffer(const pravik::RenderBufferDesc& desc) override {
        return std::make_unique<test::HostBuffer>(desc.size);
    }
};

// Declared before the fixture's State and workloads, so the device and worker outlive
// the framebuffer changes and snapshots made on them.
struct HostDeviceHolder {
    HostBufferDevice device;
    // The worker takes the device's address while being constructed, so the device has to be
    // declared above it.
    Vexo::RenderWorker worker{&device, "Framebuffer Graphics", pravik::RenderCommandListType::DIRECT};
    Vexo::ShaderLibrary library{false, false};
};
// The holder comes first in the base list because bases are constructed in that order and
// destroyed in reverse. Swapping the two would destroy the worker while the fixture's state still
// uses it.
class DrawCallUpdateOnHostDeviceTest : protected HostDeviceHolder, public DrawCallUpdateTest {
protected:
    // Two frames drawn into the whole colour image; after the second the framebuffer is
    // the CPU's, with its changes still to find.
    void drawTwoFramesForTheCPU() {
        // The worker and the shader library are linked before the first draw, since the real frame
        // end below needs both.
        state.core.worker = &worker;
        queue.links.shaderLibrary = &library;
        state.rdp->frameStages = nullptr; // the real frame end
        state.checkFramebuffers();         // the first frame knows no framebuffer

        drawWholeColorImage();
        state.fullSync();
        // The frame end sets the flag again, allowing one check in the new frame.
        ASSERT_TRUE(state.checkFramebuffersPending);
        state.checkFramebuffers(); // untouched since the frame end
        EXPECT_TRUE(state.pendingDiscardAddresses.empty());
        EXPECT_NE(state.framebufferManager.find(0x100000), nullptr);
        // The snapshot covers the drawn image, 153600 bytes, and gives the check something to
        // compare RAM with.
        EXPECT_EQ(workload().ramSnapshots.find(0, 0x100000)->length, 640u * 240u);

        // Leaves the new frame's check still pending, so a caller can write to RAM first and then
        // have checkFramebuffers discover it.
        drawWholeColorImage();
        state.fullSync();
    }
};

TEST_F(DrawCallUpdateOnHostDeviceTest, TheFirstPixelTheCPUWroteIsUploadedWithoutForgettingTheFramebuffer) {
    drawTwoFramesForTheCPU();
    // Byte 100 is within pixel 50 of the first row. Flipping all its bits guarantees a difference
    // whatever value was there.
    ram.rdram()[0x100000 + 100] ^= 0xFF; // the game's CPU writes a pixel
    state.checkFramebuffers();
    // The flag was cleared by the call above; a second scan would risk queueing the same change
    // twice, which the counts of 1 below rule out.
    state.checkFramebuffers(); // once per frame
    // Only the pixels it changed count: the first write found is uploaded, not a redraw.
    EXPECT_TRUE(state.pendingDiscardAddresses.empty());
    ASSERT_NE(state.framebufferManager.find(0x100000), nullptr);
    EXPECT_EQ(state.framebufferManager.find(0x100000)->changedBytes, 0u);
    EXPECT_EQ(workload().changesPool.changes.size(), 1u);
    // The change is recorded in the workload and a matching operation waits in the state until the
    // next pair or load takes it over.
    EXPECT_EQ(state.pendingLoadOperations.size(), 1u);
}

TEST_F(DrawCallUpdateOnHostDeviceTest, AFramebufferTheCPURewroteIsFoundAtTheNextFrameAndForgotten) {
    drawTwoFramesForTheCPU();
    // The CPU has already changed a quarter of its bytes; one more pixel makes it a redraw.
    state.framebufferManager.find(0x100000)->changedBytes = 640u * 240u / 4;
    ram.rdram()[0x100000 + 100] ^= 0xFF;
    state.checkFramebuffers();
    // The state drops its own framebuffer at once but also queues the address, because the side
    // that runs the workloads has to drop it as well.
    EXPECT_EQ(state.pendingDiscardAddresses, std::vector<uint32_t>{0x100000});
    EXPECT_EQ(state.framebufferManager.find(0x100000), nullptr);

    // The next pair forgets it on the workload thread's side too.
    drawWholeColorImage();
    EXPECT_EQ(workload().fbPairs[0].discardAddresses, std::vector<uint32_t>{0x100000});
    EXPECT_TRUE(state.pendingDiscardAddresses.empty());
}

TEST_F(DrawCallUpdateTest, ObjectGroupsCountTheirDrawCalls) {
    // The group is identified by this variable's address; its value plays no part.
    int key = 0;
    state.beginObjectGroup(&key);
    draw();
    // A real change of mode, so the group spans two draw calls and its count can be told from a
    // single one.
    rdp().setOtherMode(TwoCycle, 0);
    draw();
    // The second call is still open at this point and has to be included in the count of 2.
    state.endObjectGroup();
    state.beginObjectGroup(&key);
    state.endObjectGroup(); // no draw: no record
    ASSERT_EQ(workload().objectGroups.size(), 1u);
    EXPECT_EQ(workload().objectGroups[0].count, 2u);
    EXPECT_EQ(workload().objectGroups[0].firstDrawCallIndex, 0u);
    EXPECT_EQ(state.objectGroup.key, nullptr);
}

// Lights with the same direction are merged into one group whose weights add up, so two identical
// full-red lights give one group of weight 2.0. The ambient light has no direction and is summed
// separately.
TEST_F(DrawCallUpdateTest, LightsAreSummedByDirectionPerProjection) {
    auto light = [](uint8_t r, int8_t dx) {
        Vexo::RSPLightRecord record;
        record.bytes[0] = r;
        // The direction is a signed byte in the record; the cast keeps its bit pattern, so a
        // negative value would survive too.
        record.bytes[8] = static_cast<uint8_t>(dx);
        return record;
    };
    state.rsp->numLights = 2;
    state.rsp->lights[0] = light(255, 127);
    state.rsp->lights[1] = light(255, 127);
    // The ambient light sits right after the directional ones, at index numLights, so the 2 set
    // above decides which record is read as ambient.
    state.rsp->lights[2] = light(51, 0); // the ambient light
    // The lights were written directly into the RSP, so nothing has marked them yet; without this
    // the draw would not sum them.
    state.setAttribute(Vexo::DrawAttribute::Lights);
    draw();
    state.flush();
    const Vexo::LightSummary& summary = workload().fbPairs[0].projections.back().lightSummary;
    ASSERT_EQ(summary.groups.size(), 1u);
    // A component of 127 is normalised to 127 / 127 = 1.0.
    EXPECT_EQ(summary.groups[0].direction, (Vexo::float3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(summary.groups[0].weightSum, 2.0f);
    EXPECT_EQ(summary.ambientColorSum.x, 51.0f / 255.0f);
    EXPECT_EQ(summary.ambientCount, 1u);
}

} // namespace
} // namespace draw_call_update_test
