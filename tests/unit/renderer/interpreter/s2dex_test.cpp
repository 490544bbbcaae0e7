// The 2D microcodes' tables over real emulated RAM: background strips in copy and
// one-cycle form (cut, paced, wrapped at the image's bottom, clipped by the scissor),
// backgrounds that would divide by zero or never end, object texture loads with their
// status words, and the commands these tables take from the 3D families.
#include <gtest/gtest.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "../support/family_fixture.h"
#include "renderer/interpreter/s2dex_background.h"
#include "renderer/interpreter/ucode_database.h"

namespace s2dex_test {
namespace {

using test::GuestRecords;
using test::put;
namespace s2dex2 = test::s2dex2;

constexpr uint32_t ListAddress = 0x1000;
constexpr uint32_t RecordAddress = 0x2000;
constexpr uint32_t ImageAddress = 0x100000;

class S2DEXTest : public test::FamilyFixture {
protected:
    S2DEXTest() {
        useFamily(Vexo::GBIUCode::S2DEX2);
        // A 320x240 colour image, the whole of it in the scissor.
        auto list = at(0x800);
        put(list, test::f3dex2::image(0xFF, 0, 2, 320, 0x300000));
        list.setScissor(0, 0, 0, 320 << 2, 240 << 2).end();
        run(0x800);
        clearRecording();
    }

    void runOne(test::Words command) {
        auto list = at(ListAddress);
        put(list, command).end();
        run(ListAddress);
    }

    /// The texture rectangles recorded so far (each is a draw call of its own), with the
    /// texture coordinates of their upper-left corners in 10.5.
    struct Rect {
        int32_t ulx, uly, lrx, lry;
        int32_t s, t, dsdx, dtdy;
        friend bool operator==(const Rect&, const Rect&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Rect& r) {
            return out << "(" << r.ulx << "," << r.uly << ")-(" << r.lrx << "," << r.lry << ") st " << r.s << ","
                       << r.t << " step " << r.dsdx << "," << r.dtdy;
        }
    };
    std::vector<Rect> rectangles() {
        state.flush();
        std::vector<Rect> found;
        const auto& texcoords = workload().rawTriangleTexcoords;
        size_t quad = 0;
        for (uint32_t p = 0; p < workload().fbPairCount; ++p) {
            for (const Vexo::Projection& projection : workload().fbPairs[p].projections) {
                for (const Vexo::DrawCall& call : projection.drawCalls) {
                    const Vexo::float2 st = quad * 6 < texcoords.size() ? texcoords[quad * 6] : Vexo::float2{};
                    ++quad;
                    found.push_back({call.rect.ulx, call.rect.uly, call.rect.lrx, call.rect.lry,
                                     static_cast<int32_t>(st.x * 32), static_cast<int32_t>(st.y * 32),
                                     static_cast<int16_t>(call.rectDsdx), static_cast<int16_t>(call.rectDtdy)});
                }
            }
        }
        return found;
    }

    void clearRecording() {
        state.flush();
        workload().clearRecording();
        state.rdp->colorImageChanged = true; // the next rectangle opens a pair again
    }

    std::vector<Vexo::LoadOperation> tileLoads() {
        std::vector<Vexo::LoadOperation> loads;
        for (const Vexo::LoadOperation& op : workload().loadOperations) {
            if (op.type == Vexo::LoadOperationType::Tile) {
                loads.push_back(op);
            }
        }
        return loads;
    }

    /// A 64x64 16-bit image drawn unscaled to a 64x64 frame at the origin.
    static GuestRecords::Background scaledBackground() {
        GuestRecords::Background bg;
        bg.imageW = 64 << 2;
        bg.imageH = 64 << 2;
        bg.frameW = 64 << 2;
        bg.frameH = 64 << 2;
        bg.imagePtr = ImageAddress;
        bg.imageSiz = 2;
        bg.scaleW = 1024;
        bg.scaleH = 1024;
        return bg;
    }
};

TEST_F(S2DEXTest, ACopyBackgroundOfTwoAndAHalfStripsDrawsTwoRectangles) {
    GuestRecords::Background bg;
    bg.imageW = 64 << 2;
    bg.imageH = 40 << 2;
    bg.frameX = 8 << 2;
    bg.frameY = 4 << 2;
    bg.frameW = 64 << 2;
    bg.frameH = 40 << 2;
    bg.imagePtr = ImageAddress;
    bg.imageSiz = 2;
    bg.scaleH = 16 << 2; // 16 rows per strip
    records.background(RecordAddress, bg);
    runOne(s2dex2::backgroundCopy(RecordAddress));

    const auto rects = rectangles();
    ASSERT_EQ(rects.size(), 2u);
    // ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy, flip.
    EXPECT_EQ(rects[0], (Rect{32, 16, 32 + 252, 16 + 60, 0, 0, 4096, 1024}));
    EXPECT_EQ(rects[1], (Rect{32, 16 + 64, 32 + 252, 16 + 64 + 60, 0, 0, 4096, 1024}));
    const auto loads = tileLoads();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].ult, 0);
    EXPECT_EQ(loads[0].lrt, 60);
    EXPECT_EQ(loads[1].ult, 64);
    EXPECT_EQ(loads[1].lrt, 124);
    EXPECT_EQ(loads[1].lrs, 252);
    EXPECT_EQ(loads[1].texture.address, ImageAddress);
    EXPECT_EQ(rdp().tiles[0].line, 16); // 64 16-bit texels are 16 TMEM words
    EXPECT_EQ(rdp().tiles[0].lrt, 60);
}

TEST_F(S2DEXTest, BackgroundsThatWouldNeverEndOrDivideByZeroAreRefusedAndCounted) {
    struct Case {
        const char* name;
        bool copy;
        void (*change)(GuestRecords::Background&);
    };
    const Case cases[] = {
        {"copy, width 0", true, [](GuestRecords::Background& bg) { bg.imageW = 0; }},
        {"copy, height 0", true, [](GuestRecords::Background& bg) { bg.imageH = 0; }},
        {"copy, no rows per strip", true, [](GuestRecords::Background& bg) { bg.scaleH = 0; }},
        {"copy, one quarter row halved for a palette", true,
         [](GuestRecords::Background& bg) {
             bg.scaleH = 1;
             bg.imageFmt = 2;
         }},
        {"copy, texel size past 32 bits", true, [](GuestRecords::Background& bg) { bg.imageSiz = 40; }},
        {"1 cycle, width 0", false, [](GuestRecords::Background& bg) { bg.imageW = 0; }},
        {"1 cycle, height below one row", false, [](GuestRecords::Background& bg) { bg.imageH = 3; }},
        {"1 cycle, texel size past 32 bits", false, [](GuestRecords::Background& bg) { bg.imageSiz = 4; }},
        // 4-bit texels of a 600-pixel wide strip scaled by 64: a TMEM line longer than
        // TMEM, so a strip would hold no row.
        {"1 cycle, no rows per strip", false,
         [](GuestRecords::Background& bg) {
             bg.imageW = 40000;
             bg.frameW = 600;
             bg.scaleW = 0xFFFF;
             bg.imageSiz = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuestRecords::Background bg = scaledBackground();
        bg.scaleH = c.copy ? 16 << 2 : 1024;
        c.change(bg);
        records.background(RecordAddress, bg);
        clearRecording();
        const uint64_t refused = Vexo::refusedBackgroundCount();
        runOne(c.copy ? s2dex2::backgroundCopy(RecordAddress) : s2dex2::background1Cycle(RecordAddress));
        EXPECT_EQ(Vexo::refusedBackgroundCount(), refused + 1);
        EXPECT_TRUE(rectangles().empty());
        EXPECT_TRUE(workload().loadOperations.empty());
    }
}

TEST_F(S2DEXTest, OneCycleStripsTileTheFrameWithoutGaps) {
    records.background(RecordAddress, scaledBackground());
    runOne(s2dex2::background1Cycle(RecordAddress));

    // 30 rows of 16-bit texels fill TMEM; 63 rows are drawn (the image's last quarter
    // pixel column and row are not).
    const auto rects = rectangles();
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], (Rect{0, 0, 252, 120, 0, 0, 1024, 1024}));
    EXPECT_EQ(rects[1], (Rect{0, 120, 252, 240, 0, 0, 1024, 1024}));
    EXPECT_EQ(rects[2], (Rect{0, 240, 252, 252, 0, 0, 1024, 1024}));
    const auto loads = tileLoads();
    ASSERT_EQ(loads.size(), 3u);
    const uint32_t rowBytes = 128;
    EXPECT_EQ(loads[0].texture.address, ImageAddress);
    EXPECT_EQ(loads[1].texture.address, ImageAddress + 30 * rowBytes);
    EXPECT_EQ(loads[2].texture.address, ImageAddress + 60 * rowBytes);
    EXPECT_EQ(loads[0].lrt, 30 * 4 - 1);
    EXPECT_EQ(loads[2].lrt, 4 * 4 - 1);
    EXPECT_EQ(rdp().tiles[0].cms, 1);
    EXPECT_EQ(rdp().tiles[0].maskt, 15);
}

TEST_F(S2DEXTest, AStripThatCrossesTheImageBottomLoadsItsRestFromTheTop) {
    GuestRecords::Background bg = scaledBackground();
    bg.imageY = 50 << 5; // start at row 50 of 64
    records.background(RecordAddress, bg);
    runOne(s2dex2::background1Cycle(RecordAddress));

    const auto rects = rectangles();
    ASSERT_GE(rects.size(), 2u);
    EXPECT_EQ(rects[0].uly, 0);
    EXPECT_EQ(rects[0].lry, 10 << 2); // the first strip's last 10 rows
    EXPECT_EQ(rects[1].uly, 10 << 2);
    EXPECT_EQ(rects[1].lry, 40 << 2);
    for (size_t i = 1; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].uly, rects[i - 1].lry) << "strip " << i;
    }
    EXPECT_EQ(rects.back().lry, 252);

    // Rows 50 to 59, then the second strip: rows 0 to 25 of the image's top after
    // rows 60 to 63 in TMEM.
    const auto loads = tileLoads();
    ASSERT_GE(loads.size(), 3u);
    const uint32_t rowBytes = 128;
    EXPECT_EQ(loads[0].texture.address, ImageAddress + 50 * rowBytes);
    EXPECT_EQ(loads[1].texture.address, ImageAddress);
    EXPECT_EQ(loads[1].tile.tmem, 17 * 4);
    EXPECT_EQ(loads[1].lrt, 26 * 4 - 1);
    EXPECT_EQ(loads[2].texture.address, ImageAddress + 60 * rowBytes);
    EXPECT_EQ(loads[2].tile.tmem, 0);
    EXPECT_EQ(loads[2].lrt, 4 * 4 - 1);
}

TEST_F(S2DEXTest, WithTheFastPathOnAnImageNoTextureSystemSuppliesIsStillDrawnInStrips) {
    records.background(RecordAddress, scaledBackground());
    runOne(s2dex2::background1Cycle(RecordAddress));
    const auto slow = rectangles();
    clearRecording();

    enhancements.s2dexFramebufferFastPath = true;
    runOne(s2dex2::background1Cycle(RecordAddress));
    EXPECT_EQ(rectangles(), slow);
    EXPECT_FALSE(state.objectGroup.key != nullptr);

    GuestRecords::Background copy = scaledBackground();
    copy.scaleW = 0;
    copy.scaleH = 16 << 2;
    records.background(RecordAddress, copy);
    clearRecording();
    runOne(s2dex2::backgroundCopy(RecordAddress));
    EXPECT_EQ(rectangles().size(), 4u);
}

TEST_F(S2DEXTest, OneCycleBackgroundsOutsideTheScissorDrawNothingAndAZeroScaleIsOne) {
    GuestRecords::Background outside = scaledBackground();
    outside.frameX = 400 << 2;
    records.background(RecordAddress, outside);
    const uint64_t refused = Vexo::refusedBackgroundCount();
    runOne(s2dex2::background1Cycle(RecordAddress));
    EXPECT_TRUE(rectangles().empty());
    EXPECT_TRUE(workload().loadOperations.empty());
    EXPECT_EQ(Vexo::refusedBackgroundCount(), refused);

    GuestRecords::Background zeroScale = scaledBackground();
    zeroScale.scaleW = 0;
    zeroScale.scaleH = 0;
    records.background(RecordAddress, zeroScale);
    runOne(s2dex2::background1Cycle(RecordAddress));
    const auto rects = rectangles();
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0].dsdx, 1);
    EXPECT_EQ(rects[0].dtdy, 1);
    EXPECT_EQ(rects.back().lry, 256); // a scale this small covers the whole frame
}

TEST_F(S2DEXTest, AnObjectTextureIsLoadedOnceWhileItsStatusWordSaysSo) {
    GuestRecords::ObjectTexture texture;
    texture.type = 0x00FC1034; // tile load, size mask byte 0xFC
    texture.image = ImageAddress;
    texture.tmem = 0x10;
    texture.tsize = 31;
    texture.tline = 0x2010;
    texture.sid = 4; // status word 1
    texture.flag = 0x12345678;
    texture.mask = 0xFFFFFFFF;
    records.objectTexture(RecordAddress, texture);

    runOne(s2dex2::objLoadTexture(RecordAddress));
    ASSERT_EQ(workload().loadOperations.size(), 1u);
    const Vexo::LoadOperation& op = workload().loadOperations[0];
    EXPECT_EQ(op.type, Vexo::LoadOperationType::Tile);
    EXPECT_EQ(op.tileIndex, 7);
    EXPECT_EQ(op.lrs, ((31 * 4) & 0xFFC) | (0x2010 >> 12));
    EXPECT_EQ(op.lrt, 0x010);
    EXPECT_EQ(op.texture.address, ImageAddress);
    EXPECT_EQ(op.texture.width, 32);
    // f = ((32 & 0xFFFFFFFC) << 7) | 0x10; the tile takes fmt and siz from the type's second byte.
    EXPECT_EQ(rdp().tiles[7].tmem, ((32u << 7) | 0x10) & 0x1FF);
    EXPECT_EQ(rdp().tiles[7].siz, (0x100000 >> 19) & 3);
    EXPECT_EQ(rsp().objStatus[1], 0x12345678u);
    EXPECT_EQ(rsp().objLoadMarker, 0x81);

    runOne(s2dex2::objLoadTexture(RecordAddress));
    EXPECT_EQ(workload().loadOperations.size(), 1u);

    // A slot number past the four status words is loaded every time.
    texture.sid = 0x40;
    records.objectTexture(RecordAddress, texture);
    runOne(s2dex2::objLoadTexture(RecordAddress));
    runOne(s2dex2::objLoadTexture(RecordAddress));
    EXPECT_EQ(workload().loadOperations.size(), 3u);

    // A record length of 256 (0xFF in the command) copies nothing: the buffer keeps
    // the last record, whose slot still says loaded.
    texture.sid = 4;
    texture.flag = 0x1;
    records.objectTexture(RecordAddress, texture);
    runOne(s2dex2::objLoadTexture(RecordAddress, 256));
    EXPECT_EQ(workload().loadOperations.size(), 4u); // the buffer's record has slot 0x40
}

TEST_F(S2DEXTest, PaletteAndBlockTypesLoadTheirWayAndOtherTypesLoadNothing) {
    GuestRecords::ObjectTexture texture;
    texture.image = ImageAddress;
    texture.tsize = 15;
    texture.tline = 0x0800;
    texture.mask = 0;
    texture.flag = 1; // never equal to mask & status, so every command loads
    const std::pair<uint32_t, Vexo::LoadOperationType> types[] = {{0x30, Vexo::LoadOperationType::TLUT},
                                                                   {0x33, Vexo::LoadOperationType::Block}};
    for (const auto& [type, expected] : types) {
        texture.type = type;
        records.objectTexture(RecordAddress, texture);
        workload().clearRecording();
        runOne(s2dex2::objLoadTexture(RecordAddress));
        ASSERT_EQ(workload().loadOperations.size(), 1u) << type;
        EXPECT_EQ(workload().loadOperations[0].type, expected);
    }
    texture.type = 0x31;
    records.objectTexture(RecordAddress, texture);
    workload().clearRecording();
    runOne(s2dex2::objLoadTexture(RecordAddress));
    EXPECT_TRUE(workload().loadOperations.empty());
}

TEST_F(S2DEXTest, RecordsPastTheEndOfRDRAMReadAsZeros) {
    // The background record and an object texture record both start 16 bytes before
    // the end: their missing parts read as 0 (an empty background, a type that loads
    // nothing); RAM past 8 MiB is closed, so any read there would fault.
    const uint32_t nearEnd = Vexo::RDRAMSize - 16;
    const uint64_t refused = Vexo::refusedBackgroundCount();
    runOne(s2dex2::backgroundCopy(nearEnd));
    runOne(s2dex2::background1Cycle(nearEnd));
    EXPECT_EQ(Vexo::refusedBackgroundCount(), refused + 2);
    runOne(s2dex2::objLoadTexture(nearEnd, 24));
    EXPECT_TRUE(workload().loadOperations.empty());
}

TEST_F(S2DEXTest, TheOlderTableDrawsATextureRectangleOnlyBeforeItsHalfWordCommand) {
    useFamily(Vexo::GBIUCode::S2DEX);
    auto list = at(ListAddress);
    // Followed by a set-fill-colour command: nothing, and only the rectangle is consumed.
    list.command(0xE4000000 | (40 << 12) | 40, 0);
    list.setFillColor(0x11112222);
    // Followed by its two half-word commands (0xB4, 0xB3): drawn.
    list.command(0xE4000000 | (40 << 12) | 40, 0);
    put(list, {0xB4000000, 0x00200040});
    put(list, {0xB3000000, 0x04000400});
    put(list, test::f3d::end());
    run(ListAddress);
    EXPECT_EQ(rdp().currentFillColor(), 0x11112222u);
    const auto rects = rectangles();
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].s, 0x20);
    EXPECT_EQ(rects[0].t, 0x40);
}

TEST_F(S2DEXTest, MoveWordIgnoresFogAndSetsSegmentsInBothLayouts) {
    auto list = at(ListAddress);
    put(list, test::f3dex2::moveWord(8, 0, 0x12345678)); // fog: ignored
    put(list, test::f3dex2::segment(6, 0x00200000));
    list.end();
    const float fogMul = rsp().fog.mul;
    run(ListAddress);
    EXPECT_EQ(rsp().fog.mul, fogMul);
    EXPECT_EQ(rsp().segments[6], 0x00200000u);

    useFamily(Vexo::GBIUCode::S2DEX);
    list = at(ListAddress);
    put(list, test::f3d::moveWord(8, 0, 0x12345678));
    put(list, test::f3d::moveWord(6, 5 * 4, 0x00300000));
    put(list, test::f3d::end());
    run(ListAddress);
    EXPECT_EQ(rsp().fog.mul, fogMul);
    EXPECT_EQ(rsp().segments[5], 0x00300000u);
}

TEST_F(S2DEXTest, TheNewerResetClearsTheObjectStateAndTheRenderModeCommandSetsIt) {
    runOne(s2dex2::objRenderMode(0x8));
    EXPECT_EQ(rsp().objRenderMode, 0x8u);
    rsp().objStatus[2] = 7;
    rsp().objTextureBuffer[5] = 9;
    table.resetFromLoad(&state, nullptr);
    EXPECT_EQ(rsp().objRenderMode, 0u);
    EXPECT_EQ(rsp().objStatus[2], 0u);
    EXPECT_EQ(rsp().objTextureBuffer[5], 0);
    EXPECT_EQ(rsp().objLoadMarker, 0x80);
}

} // namespace

namespace {

// The game draws its 2D backgrounds by loading the 2D microcode in the middle of a
// list and back: the commands after each load decode with the loaded family's table.
TEST(S2DEXLoadTest, AMicrocodeLoadInsideAListSwitchesToThe2DTableAndBack) {
    constexpr uint32_t textAddress = 0x100000;
    constexpr uint32_t dataAddress = 0x110000;
    constexpr uint32_t text2DAddress = 0x120000;
    constexpr uint32_t data2DAddress = 0x130000;
    constexpr uint32_t segmentSize = 0x40;
    static const Vexo::GBIInstance variant3D{"F3DEX2.test", Vexo::GBIUCode::F3DEX2, {}};
    static const Vexo::GBIInstance variant2D{"S2DEX2.test", Vexo::GBIUCode::S2DEX2, {}};

    test::ConsoleRam ram;
    uint8_t* rdram = ram.rdram();
    Vexo::UCodeDatabase database;
    const auto addSegment = [&](std::vector<Vexo::GBISegment>& list, uint32_t address, uint8_t seed,
                                const Vexo::GBIInstance* variant) {
        for (uint32_t i = 0; i < segmentSize; ++i) {
            rdram[address + i] = static_cast<uint8_t>(i * seed + 1);
        }
        list.push_back({segmentSize, XXH3_64bits(rdram + address, segmentSize), {variant}});
    };
    addSegment(database.text, textAddress, 3, &variant3D);
    addSegment(database.data, dataAddress, 5, &variant3D);
    addSegment(database.text, text2DAddress, 7, &variant2D);
    addSegment(database.data, data2DAddress, 11, &variant2D);

    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter{database};
    Vexo::State state{rdram, &miInterrupt, +[] {}};
    Vexo::WorkloadQueue queue;
    interpreter.state = &state;
    state.core.interpreter = &interpreter;
    state.core.workloadQueue = &queue;
    state.rdp->setRawGBI();
    interpreter.loadUCodeGBI(textAddress, dataAddress, true);
    ASSERT_NE(interpreter.hleGBI, nullptr);
    EXPECT_EQ(interpreter.hleGBI->ucode, Vexo::GBIUCode::F3DEX2);

    test::GuestRecords records(rdram);
    GuestRecords::Background bg;
    bg.imageW = 64 << 2;
    bg.imageH = 32 << 2;
    bg.frameW = 64 << 2;
    bg.frameH = 32 << 2;
    bg.imagePtr = ImageAddress;
    bg.scaleH = 16 << 2;
    records.background(RecordAddress, bg);

    test::DisplayListEncoder list(rdram, ListAddress);
    put(list, test::f3dex2::image(0xFF, 0, 2, 320, 0x300000));
    list.loadUCode(text2DAddress, data2DAddress);
    put(list, s2dex2::objRenderMode(0x8)); // 0x0B: no command of the 3D table
    put(list, s2dex2::backgroundCopy(RecordAddress));
    list.loadUCode(textAddress, dataAddress);
    put(list, s2dex2::objRenderMode(0x4)); // in the 3D table again: nothing
    list.end();
    interpreter.processDisplayLists(ListAddress, reinterpret_cast<Vexo::DisplayList*>(rdram + ListAddress));
    state.flush();

    EXPECT_EQ(interpreter.hleGBI->ucode, Vexo::GBIUCode::F3DEX2);
    EXPECT_EQ(state.rsp->objRenderMode, 0x8u);
    uint32_t drawCalls = 0;
    for (uint32_t p = 0; p < queue.currentWorkload().fbPairCount; ++p) {
        for (const Vexo::Projection& projection : queue.currentWorkload().fbPairs[p].projections) {
            drawCalls += static_cast<uint32_t>(projection.drawCalls.size());
        }
    }
    EXPECT_EQ(drawCalls, 2u); // two strips of 16 rows
}

} // namespace
} // namespace s2dex_test

#undef XXH_INLINE_ALL
