// The TMEM replay at the end of a frame: each draw call's tiles are hashed over the
// TMEM its own loads left, raw-TMEM tiles are named by all 4096 bytes and their sampled
// size, pack replacements are asked for without TMEM data, and tile copies read in
// another pixel format are reinterpreted once per distinct way of reading them.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../support/rdp_fixture.h"
#include "../support/texture_cache_device.h"
#include "renderer/common/configuration.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/hash_tmem.h"
#include "renderer/textures/texture.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/workload.h"

namespace framebuffer_pair_replay_test {
namespace {

using Vexo::DrawTile;
using Vexo::FramebufferOperation;
using Vexo::FramebufferOperationType;

constexpr uint32_t CopyCycle = 2u << 20; // samples texel 0 through tile 0
constexpr uint32_t RGBAPalette = 0x8000;
constexpr uint32_t ImageA = 0x30000;
constexpr uint32_t ImageB = 0x31000;

uint64_t rawHash(const uint8_t* bytes, size_t count, uint16_t width, uint16_t height) {
    std::vector<uint8_t> data(bytes, bytes + count);
    for (const uint16_t value : {width, height}) {
        data.push_back(static_cast<uint8_t>(value));
        data.push_back(static_cast<uint8_t>(value >> 8));
    }
    return XXH3_64bits(data.data(), data.size());
}

class FramebufferPairReplayTest : public test::RDPFixture {
protected:
    FramebufferPairReplayTest() {
        state.core.emulatorConfig = &emulator;
        state.core.enhancementConfig = &enhancement;
        state.core.textureCache = &cache;
        rdp().setColorImage(0, 2, 320, 0x100000);
        for (uint32_t i = 0; i < 0x1000; ++i) {
            ram.rdram()[ImageA + i] = static_cast<uint8_t>(i * 7 + 1);
            ram.rdram()[ImageB + i] = static_cast<uint8_t>(i * 13 + 5);
        }
        rdp().setCombine(0);
        rdp().setOtherMode(CopyCycle, 0);
        state.drawCall.textureOn = 1;
    }

    // A 16x4 16-bit texture (128 bytes) loaded into TMEM at `tmemWord` from `address`.
    void loadImage(uint32_t address, uint16_t tmemWord = 0) {
        rdp().setTextureImage(0, 2, 16, address);
        rdp().setTile(0, 0, 2, 4, tmemWord, 0, 0, 0, 0, 0, 0, 0);
        rdp().loadTile(0, 0, 0, 15 << 2, 3 << 2);
        rdp().setTileSize(0, 0, 0, 15 << 2, 3 << 2);
    }

    void draw() { test::RecordingFrameStages::draw(rdp(), 1); }

    // Closes the frame's pairs and replays them in order, as the frame end does.
    void replayFrame() {
        state.flush();
        state.endFramebufferPair(Vexo::FlushReason::DisplayListsProcessed);
        uint32_t loadCursor = 0;
        uint32_t tileCursor = 0;
        for (uint32_t p = 0; p < workload().fbPairCount; ++p) {
            state.replayFramebufferPairLoads(workload(), p, loadCursor, tileCursor);
        }
    }

    const Vexo::Texture* texture(uint64_t hash) {
        cache.waitForUploads();
        uint32_t index = 0;
        return cache.useTexture(hash, state.frameCounter, index) ? cache.getTexture(index) : nullptr;
    }

    size_t uploadsWithBytes() {
        cache.waitForUploads();
        std::lock_guard lock(workers.device.log.mutex);
        return workers.device.log.copies.size();
    }

    // Tests that render to RAM, copy with the GPU or fix ULS say so.
    Vexo::EmulatorConfiguration emulator{.renderToRAM = false, .copyWithGPU = false};
    Vexo::EnhancementConfiguration enhancement{.reinterpretationFixULS = false};
    test::TextureCacheWorkers workers;
    Vexo::ShaderLibrary library{false, false};
    Vexo::TextureCache cache{&workers.direct, &workers.copy, 1, &library};
};

TEST_F(FramebufferPairReplayTest, EachDrawCallIsHashedOverTheTMEMItsOwnLoadsLeft) {
    // Three draws reload the same TMEM words from A, B, then A again.
    for (const uint32_t address : {ImageA, ImageB, ImageA}) {
        loadImage(address);
        draw();
    }
    state.rdp->frameStages = nullptr; // the real frame end
    Vexo::Workload& frame = workload();
    state.fullSync();

    ASSERT_EQ(frame.drawTiles.size(), 3u);
    const uint64_t first = frame.drawTiles[0].textureHash;
    EXPECT_NE(first, 0u);
    EXPECT_NE(frame.drawTiles[1].textureHash, first);
    EXPECT_EQ(frame.drawTiles[2].textureHash, first);
    EXPECT_EQ(first, Vexo::hashTMEM(rdp().tmem.data(), frame.drawTiles[2].tile, 16, 4, 0, Vexo::TextureHashVersion));
    EXPECT_EQ(state.textureHashTracker.requestedHashes.size(), 2u);
    EXPECT_EQ(uploadsWithBytes(), 2u); // each texture decoded once
    ASSERT_NE(texture(first), nullptr);
    EXPECT_TRUE(texture(first)->decodeTMEM);
    // The TMEM word's record is the last load replayed there.
    EXPECT_EQ(rdp().tmemLoadOps[0], frame.loadOperations[2]);
}

TEST_F(FramebufferPairReplayTest, TheFrameEndsReplayContinuesFromTheLoadsAndTilesTheFrameHasHandled) {
    loadImage(ImageA, 0);   // load 0 -> TMEM bytes 0..127, sampled by tile 0
    draw();
    loadImage(ImageB, 256); // load 1 -> TMEM bytes 2048..2175, sampled by tile 1
    draw();
    Vexo::Workload& frame = workload();
    ASSERT_EQ(frame.loadOperations.size(), 2u);
    ASSERT_EQ(frame.drawTiles.size(), 2u);

    // An earlier replay of this frame got as far as the first draw call; TMEM no longer
    // holds what its load wrote.
    frame.loadOperationsReplayed = 1;
    frame.drawTilesResolved = 1;
    rdp().tmem.fill(0);
    state.rdp->frameStages = nullptr; // the real frame end
    state.fullSync();

    EXPECT_EQ(rdp().tmem[0], 0) << "load 0 was replayed again";
    EXPECT_EQ(frame.drawTiles[0].textureHash, 0u) << "tile 0 was resolved again";
    EXPECT_EQ(rdp().tmem[2048], ram.rdram()[ImageB ^ 3]);
    EXPECT_EQ(frame.drawTiles[1].textureHash,
              Vexo::hashTMEM(rdp().tmem.data(), frame.drawTiles[1].tile, 16, 4, 0, Vexo::TextureHashVersion));
    // Everything is handled now, and the next frame starts from nothing handled.
    EXPECT_EQ(frame.loadOperationsReplayed, 2u);
    EXPECT_EQ(frame.drawTilesResolved, 2u);
    EXPECT_EQ(workload().loadOperationsReplayed, 0u);
    EXPECT_EQ(workload().drawTilesResolved, 0u);
}

TEST_F(FramebufferPairReplayTest, TilesSamplingMoreThanTMEMAreNamedByAllOfItAndTheirSampledSize) {
    loadImage(ImageA);
    // 64x64 16-bit texels clamped, 16 words a line: far more than TMEM holds.
    rdp().setTile(0, 0, 2, 16, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const uint16_t last : {63, 63, 62}) {
        rdp().setTileSize(0, 0, 0, last << 2, 63 << 2);
        draw();
    }
    replayFrame();

    const std::vector<DrawTile>& tiles = workload().drawTiles;
    ASSERT_EQ(tiles.size(), 3u);
    ASSERT_EQ(tiles[0].exceedsTMEM, 1);
    const uint64_t expected = rawHash(rdp().tmem.data(), 4096, 64, 64);
    EXPECT_EQ(tiles[0].textureHash, expected);
    EXPECT_EQ(tiles[1].textureHash, expected); // same contents and size: one texture
    EXPECT_EQ(tiles[2].textureHash, rawHash(rdp().tmem.data(), 4096, 63, 64));
    EXPECT_EQ(uploadsWithBytes(), 2u);
    const Vexo::Texture* raw = texture(expected);
    ASSERT_NE(raw, nullptr);
    EXPECT_FALSE(raw->decodeTMEM);
    EXPECT_EQ(raw->width, 64u);
    EXPECT_EQ(raw->bytesTMEM.size(), 4096u);
}

TEST_F(FramebufferPairReplayTest, AReplacementHashIsAskedForOnceWithoutTMEMData) {
    loadImage(ImageA);
    rdp().setTileReplacementHash(0, 0xABCDEF);
    draw();
    rdp().setTileSize(0, 0, 0, 15 << 2, 3 << 2);
    draw();
    replayFrame();

    for (const DrawTile& tile : workload().drawTiles) {
        EXPECT_EQ(tile.textureHash, 0xABCDEFu);
    }
    EXPECT_EQ(state.textureHashTracker.requestedHashes, (std::set<uint64_t>{0xABCDEF}));
    EXPECT_EQ(uploadsWithBytes(), 0u);
    ASSERT_NE(texture(0xABCDEF), nullptr);
    EXPECT_TRUE(texture(0xABCDEF)->bytesTMEM.empty());
}

class ReinterpretationTest : public FramebufferPairReplayTest {
protected:
    ReinterpretationTest() {
        emulator.copyWithGPU = true;
        // TMEM's first 64 words hold 16x16 pixels of a 16-bit RGBA framebuffer, copied
        // as tile copy 40.
        Vexo::FramebufferManager& manager = state.framebufferManager;
        std::vector<Vexo::TMEMRegion*> created;
        manager.insertTMEMRegions(0x100000, 0, 64, 511, false, true, &created);
        Vexo::FramebufferTile& copied = created.front()->tile;
        copied.address = 0x100000;
        copied.siz = 2;
        copied.right = 16;
        copied.bottom = 16;
        copied.lineWidth = 16;
        created.front()->tileCopyId = 40;
        // Ids handed out this frame are not reused: reinterpretations start at 100.
        manager.tileCopies[99].id = 99;
        manager.tileCopies[99].usedInFrame = manager.frameCounter;
    }

    // One draw of an 8-bit tile (or the given size and format) at the given ULS.
    void drawTile(uint8_t fmt, uint8_t siz, uint16_t uls = 0) {
        rdp().setTile(0, fmt, siz, 4, 0, 3, 0, 0, 0, 0, 0, 0);
        rdp().setTileSize(0, uls, 0, 60 << 2, 15 << 2);
        draw();
    }

    std::vector<FramebufferOperation>& operations() { return workload().fbPairs[0].startFbOperations; }
};

TEST_F(ReinterpretationTest, EachWayOfReadingACopyIsReinterpretedOncePerFrame) {
    drawTile(4, 1); // I8
    drawTile(4, 1);
    drawTile(3, 1); // IA8 reads the same copy differently
    drawTile(0, 2); // read as it is
    replayFrame();

    const std::vector<DrawTile>& tiles = workload().drawTiles;
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[0].textureHash, 100u);
    EXPECT_EQ(tiles[1].textureHash, 100u);
    EXPECT_EQ(tiles[2].textureHash, 101u);
    EXPECT_EQ(tiles[3].textureHash, 40u);
    ASSERT_EQ(operations().size(), 2u);
    const FramebufferOperation& op = operations()[0];
    EXPECT_EQ(op.type, FramebufferOperationType::ReinterpretTile);
    EXPECT_EQ(op.id, 100u);
    EXPECT_EQ(op.reinterpret.sourceId, 40u);
    EXPECT_EQ(op.reinterpret.sourceSiz, 2);
    EXPECT_EQ(op.reinterpret.siz, 1);
    EXPECT_EQ(op.reinterpret.fmt, 4);
    EXPECT_EQ(op.reinterpret.flag, 1);
    EXPECT_EQ(op.reinterpret.flag2, 1);
    EXPECT_EQ(op.reinterpret.paletteHash, 0u);
    EXPECT_EQ(operations()[1].reinterpret.fmt, 3);

    // The next frame reinterprets afresh.
    state.framebufferManager.endFrame();
    workload().begin(state.rdram);
    drawTile(4, 1);
    replayFrame();
    EXPECT_EQ(workload().drawTiles[0].textureHash, 102u);
}

TEST_F(ReinterpretationTest, APaletteTileCarriesTheHashOfItsPalette) {
    // Palette 3 of the upper half loaded from B.
    rdp().setTextureImage(0, 2, 16, ImageB);
    rdp().setTile(7, 0, 2, 4, 256 + 3 * 16, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(7, 0, 0, 15 << 2, 3 << 2);
    rdp().setOtherMode(CopyCycle | RGBAPalette, 0);
    drawTile(2, 0); // CI4 with palette 3
    replayFrame();
    ASSERT_EQ(operations().size(), 1u);
    ASSERT_EQ(rdp().tmem[2048 + 3 * 128], ram.rdram()[ImageB ^ 3]); // the palette's load was replayed
    const uint64_t palette = rawHash(rdp().tmem.data() + 2048 + 3 * 128, 256, 0, 0);
    EXPECT_EQ(operations()[0].reinterpret.paletteHash, palette);
    EXPECT_EQ(operations()[0].reinterpret.tlut, RGBAPalette);
    EXPECT_EQ(state.textureHashTracker.requestedHashes.count(palette), 1u);
}

TEST_F(ReinterpretationTest, RectanglesSteppingWholePowersOfTwoTexelsKeepTheirColumnPhase) {
    struct Case {
        uint16_t dsdx;
        uint16_t uls;
        bool fix;
        int32_t scale;
        int32_t offset;
        uint8_t flag;
    };
    const std::vector<Case> cases = {
        {4 << 10, 12, false, -4, 3, 1},       // column 3 of every 4
        {4 << 10, 12, true, -4, 3, 1},        // column 3 lies past the 2 texels a pixel splits into
        {4 << 10, 4, true, -4, 1, 0},         // column 1 is fixed
        {2 << 10, 28, false, -2, 1, 1},
        {3 << 10, 12, false, -1, 0, 1},       // not a power of two
        {(2 << 10) + 1, 12, false, -1, 0, 1}, // not whole
        {1 << 10, 12, false, -1, 0, 1},       // below 2
        {4 << 10, 13, false, -1, 0, 1},       // not on a whole texel
        {0x8000, 40, false, -32, 10, 1},       // 32 texels a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dsdx " << c.dsdx << " uls " << c.uls << " fix " << c.fix);
        workload().begin(state.rdram);
        state.framebufferManager.endFrame();
        enhancement.reinterpretationFixULS = c.fix;
        state.drawCall.rectDsdx = c.dsdx;
        drawTile(4, 1, c.uls);
        replayFrame();
        ASSERT_EQ(operations().size(), 1u);
        EXPECT_EQ(operations()[0].reinterpret.ulsScale, c.scale);
        EXPECT_EQ(operations()[0].reinterpret.ulsOffset, c.offset);
        EXPECT_EQ(operations()[0].reinterpret.flag, c.flag);
    }
    // A tile as wide as the copy's texels keeps the defaults.
    workload().begin(state.rdram);
    state.framebufferManager.endFrame();
    state.drawCall.rectDsdx = 4 << 10;
    drawTile(3, 2, 12); // IA16 over RGBA16
    replayFrame();
    ASSERT_EQ(operations().size(), 1u);
    EXPECT_EQ(operations()[0].reinterpret.ulsScale, -1);
}

} // namespace
} // namespace framebuffer_pair_replay_test

#undef XXH_STATIC_LINKING_ONLY
