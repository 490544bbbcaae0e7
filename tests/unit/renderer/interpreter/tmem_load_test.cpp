// TMEM loads: recorded while a list is walked, copied into TMEM when replayed. The
// expected TMEM images are written here from the load rules: rows `line` words apart,
// odd rows with their 32-bit halves swapped, 32-bit RGBA texels split into a red-green
// half and a blue-alpha half.
#include <gtest/gtest.h>

#include <xxhash.h>

#include <array>
#include <vector>

#include "../support/rdp_fixture.h"
#include "../support/texture_cache_device.h"
#include "renderer/common/configuration.h"
#include "renderer/common/rdram_access.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/textures/hash_tmem.h"
#include "renderer/textures/texture_cache.h"

namespace tmem_load_test {
namespace {

using Vexo::DrawAttribute;

constexpr uint32_t TextureAddress = 0x20000;

class TMEMLoadTest : public test::RDPFixture {
protected:
    TMEMLoadTest() { state.dirtyAttributes = 0; }

    /// Console bytes 0, 1, 2 ... (wrapping at 251) from `address`.
    void fillTexture(uint32_t address, uint32_t length) {
        for (uint32_t i = 0; i < length; ++i) {
            Vexo::rdramWriteByte(ram.rdram(), address + i, static_cast<uint8_t>((i % 251) + 1));
        }
    }
    uint8_t sourceByte(uint32_t offset) const { return static_cast<uint8_t>((offset % 251) + 1); }

    /// Replays the recorded loads, as the end of the frame does.
    void replay() {
        for (const Vexo::LoadOperation& op : workload().loadOperations) {
            switch (op.type) {
            case Vexo::LoadOperationType::Tile:
                rdp().loadTileOperation(op.tile, op.texture, false);
                break;
            case Vexo::LoadOperationType::Block:
                rdp().loadBlockOperation(op.tile, op.texture, false);
                break;
            case Vexo::LoadOperationType::TLUT:
                rdp().loadTLUTOperation(op.tile, op.texture, false);
                break;
            }
        }
    }

    std::array<uint8_t, 4096> emptyTMEM{};
};

TEST_F(TMEMLoadTest, A32BitRGBALoadSplitsItsTexelsAndSwapsOddRows) {
    // Four rows of four 32-bit texels (16 bytes a row), tile line 1: each row puts two
    // 4-byte groups into each half.
    fillTexture(TextureAddress, 64);
    rdp().setTextureImage(0, 3, 4, TextureAddress);
    rdp().setTile(0, 0, 3, 1, 16, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(0, 0, 0, 3 << 2, 3 << 2);
    replay();

    std::array<uint8_t, 4096> expected{};
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t word = 0; word < 2; ++word) {
            const uint32_t source = row * 16 + word * 8; // R0 G0 B0 A0 R1 G1 B1 A1
            uint32_t lower = 16 * 8 + row * 8 + word * 4;
            if (row % 2 == 1) {
                lower ^= 4;
            }
            const uint32_t redGreen[4] = {0, 1, 4, 5};
            const uint32_t blueAlpha[4] = {2, 3, 6, 7};
            for (uint32_t i = 0; i < 4; ++i) {
                expected[lower + i] = sourceByte(source + redGreen[i]);
                expected[(lower | 0x800) + i] = sourceByte(source + blueAlpha[i]);
            }
        }
    }
    EXPECT_EQ(rdp().tmem, expected);
    // Row 1's first texel pair lands in the second group of its word, after the swap.
    EXPECT_EQ(rdp().tmem[16 * 8 + 8 + 4], sourceByte(16));
    EXPECT_EQ(rdp().tmem[0x800 + 16 * 8 + 8 + 4], sourceByte(18));
}

TEST_F(TMEMLoadTest, ALoadBlockTogglesTheOddRowSwapByItsDxt) {
    fillTexture(TextureAddress, 64);
    rdp().setTextureImage(0, 2, 32, TextureAddress);
    rdp().setTile(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // 16-bit: four texels a word; lrs 15 gives 4 words. dxt 0x800 ends a row every word.
    rdp().loadBlock(0, 0, 0, 15, 0x800);
    replay();
    std::array<uint8_t, 4096> expected{};
    for (uint32_t word = 0; word < 4; ++word) {
        for (uint32_t i = 0; i < 8; ++i) {
            expected[(word * 8 + i) ^ (word % 2 == 1 ? 4 : 0)] = sourceByte(word * 8 + i);
        }
    }
    EXPECT_EQ(rdp().tmem, expected);

    rdp().tmem.fill(0);
    workload().loadOperations.clear();
    rdp().loadBlock(0, 0, 0, 15, 0);
    replay();
    for (uint32_t i = 0; i < 32; ++i) {
        expected[i] = sourceByte(i);
    }
    EXPECT_EQ(rdp().tmem, expected);
}

TEST_F(TMEMLoadTest, ALoadTLUTRepeatsEachEntryFourTimesPerWord) {
    fillTexture(TextureAddress, 32);
    rdp().setTextureImage(0, 2, 16, TextureAddress);
    rdp().setTile(7, 0, 0, 0, 256, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTLUT(7, 0, 0, 15 << 2, 0);
    replay();
    std::array<uint8_t, 4096> expected{};
    for (uint32_t entry = 0; entry < 16; ++entry) {
        for (uint32_t i = 0; i < 8; ++i) {
            expected[256 * 8 + entry * 8 + i] = sourceByte(entry * 2 + (i & 1));
        }
    }
    EXPECT_EQ(rdp().tmem, expected);
}

TEST_F(TMEMLoadTest, ATallLoadWritesOnlyTheRowsThatSurviveWhereTheyWouldHaveLanded) {
    // Ten rows of 512 bytes with a 512-byte line: TMEM holds eight, so rows 0 and 1
    // would be overwritten by rows 8 and 9 anyway and are not copied.
    fillTexture(TextureAddress, 5120);
    rdp().setTextureImage(0, 2, 256, TextureAddress);
    rdp().setTile(0, 0, 2, 64, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(0, 0, 0, 255 << 2, 9 << 2);
    replay();
    std::array<uint8_t, 4096> expected{};
    for (uint32_t row = 0; row < 10; ++row) {
        for (uint32_t i = 0; i < 512; ++i) {
            expected[((row * 512 + i) & 0xFFF) ^ (row % 2 == 1 ? 4 : 0)] = sourceByte(row * 512 + i);
        }
    }
    EXPECT_EQ(rdp().tmem, expected);
}

TEST_F(TMEMLoadTest, InvertedCoordinatesDropALoadTileButNotALoadTLUT) {
    rdp().setTextureImage(0, 2, 16, TextureAddress);
    state.dirtyAttributes = 0;
    rdp().loadTile(0, 8, 0, 4, 0);
    rdp().loadBlock(0, 0, 0, 2048, 0);
    EXPECT_TRUE(workload().loadOperations.empty());
    EXPECT_EQ(state.dirtyAttributes, 0u);
    EXPECT_EQ(rdp().tiles[0].uls, 0); // the block's coordinates were stored before it stopped
    EXPECT_EQ(rdp().tiles[0].lrs, 2048);

    fillTexture(TextureAddress, 32);
    rdp().loadTLUT(0, 8, 0, 4, 0);
    ASSERT_EQ(workload().loadOperations.size(), 1u);
    EXPECT_EQ(state.dirtyAttributes, 1u << static_cast<uint32_t>(DrawAttribute::Texture));
    replay();
    EXPECT_EQ(rdp().tmem, emptyTMEM);
}

TEST_F(TMEMLoadTest, LoadsOfSourcesPastRDRAMReadOnlyWhatLiesInside) {
    // Emulated RAM past 8 MiB is closed: a read there would fault the test.
    const uint32_t nearEnd = test::ConsoleRam::size - 16;
    fillTexture(nearEnd, 16);
    rdp().setTextureImage(0, 3, 2048, nearEnd);
    rdp().setTile(0, 0, 3, 256, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().setTile(1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(0, 0, 0, 1023 << 2, 1023 << 2);
    rdp().loadBlock(1, 0, 0, 2047, 0x800);
    rdp().loadTLUT(1, 0, 0, 1023 << 2, 1023 << 2);
    rdp().setTextureImage(0, 2, 16, 0xFFFFFF);
    rdp().loadTile(0, 0, 0, 4095, 4095);
    replay();
    uint64_t hash = 0;
    rdp().setTextureImage(0, 3, 2048, nearEnd);
    EXPECT_FALSE(rdp().hashLoadSource(0, 0, 0, 4095, 4095, 1, 2, 3, 4, hash));

    // One row of four words, two inside: their 16 bytes arrive, the rest reads as 0.
    workload().loadOperations.clear();
    rdp().tmem.fill(0xEE);
    rdp().loadTile(0, 0, 0, 7 << 2, 0);
    replay();
    std::array<uint8_t, 4096> expected;
    expected.fill(0xEE);
    for (uint32_t word = 0; word < 4; ++word) {
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t redGreen[4] = {0, 1, 4, 5};
            const uint32_t blueAlpha[4] = {2, 3, 6, 7};
            expected[word * 4 + i] = word < 2 ? sourceByte(word * 8 + redGreen[i]) : 0;
            expected[0x800 + word * 4 + i] = word < 2 ? sourceByte(word * 8 + blueAlpha[i]) : 0;
        }
    }
    EXPECT_EQ(rdp().tmem, expected);
}

TEST_F(TMEMLoadTest, TheSourceHashCoversTheHostBytesAndTheCallerValues) {
    fillTexture(TextureAddress, 64);
    rdp().setTextureImage(0, 2, 8, TextureAddress);
    rdp().setTile(7, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0);
    // 8 x 4 texels of 16 bits: rows of 16 bytes, the last row two words.
    std::vector<uint8_t> bytes(ram.rdram() + TextureAddress, ram.rdram() + TextureAddress + 64);
    bytes.insert(bytes.end(), {7, 9, 0x34, 0x12, 0x78, 0x56});
    uint64_t hash = 0;
    EXPECT_FALSE(rdp().hashLoadSource(7, 0, 0, 7 << 2, 3 << 2, 7, 9, 0x1234, 0x5678, hash));
    EXPECT_EQ(hash, XXH3_64bits(bytes.data(), bytes.size()));

    test::TextureCacheWorkers workers;
    Vexo::ShaderLibrary library(false, false);
    Vexo::TextureCache cache(&workers.direct, &workers.copy, 1, &library);
    {
        // A loaded pack whose index answers the load's hash.
        std::lock_guard lock(cache.textureLock());
        Vexo::ReplacementRegistry& registry = cache.map().replacementRegistry;
        registry.packIndexes.push_back({{hash, Vexo::PackIndexEntry{}}});
        registry.packHashVersions.push_back(Vexo::TextureHashVersion);
        registry.hashVersionsInUse.push_back(Vexo::TextureHashVersion);
    }
    state.core.textureCache = &cache;
    EXPECT_TRUE(rdp().hashLoadSource(7, 0, 0, 7 << 2, 3 << 2, 7, 9, 0x1234, 0x5678, hash));
    EXPECT_FALSE(rdp().hashLoadSource(7, 4, 0, 0, 3 << 2, 7, 9, 0x1234, 0x5678, hash));
}

TEST_F(TMEMLoadTest, ALoadFromWhatThePairDrewEndsThePairWithTheSamplingReason) {
    struct Case {
        uint32_t source;
        Vexo::FlushReason reason;
    };
    // Colour image 320 x 16-bit at 0x100000 drawn on rows 0-9; depth at 0x200000 written
    // on rows 0-19.
    for (const Case& c : {Case{0x100000 + 640 * 5, Vexo::FlushReason::SamplingColorImage},
                          Case{0x200000 + 640 * 15, Vexo::FlushReason::SamplingDepthImage},
                          Case{0x100000 + 640 * 12, Vexo::FlushReason::None}}) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        workload() = Vexo::Workload();
        rdp().setColorImage(0, 2, 320, 0x100000);
        rdp().setDepthImage(0x200000);
        rdp().colorImageChanged = true;
        test::RecordingFrameStages::draw(rdp(), 2);
        Vexo::FramebufferPair& pair = workload().fbPairs[0];
        pair.drawColorRect = Vexo::FixedRect(0, 0, 320 << 2, 10 << 2);
        pair.drawDepthRect = Vexo::FixedRect(0, 0, 320 << 2, 20 << 2);
        pair.depthWrite = true;

        rdp().setTextureImage(0, 2, 320, c.source);
        rdp().loadTile(0, 0, 0, 15 << 2, 0);
        EXPECT_EQ(pair.flushReason, c.reason);
        const bool ended = c.reason != Vexo::FlushReason::None;
        EXPECT_EQ(workload().fbPairEndedCount, ended ? 1u : 0u);
        EXPECT_EQ(rdp().colorImageChanged, ended);
        EXPECT_EQ(workload().fbPairs[0].drawCallCount, ended ? 1u : 0u); // the pending draw was closed
        rdp().colorImageChanged = false;
        rdp().depthImageChanged = false;
    }
}

TEST_F(TMEMLoadTest, DeveloperModeRecordsPixelSizeMismatches) {
    Vexo::UserConfiguration user;
    user.developerMode = true;
    state.core.userConfig = &user;
    rdp().setTextureImage(0, 2, 16, TextureAddress);
    rdp().setTile(3, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(3, 0, 0, 4, 0);
    rdp().setTextureImage(0, 1, 16, TextureAddress);
    rdp().loadTLUT(3, 0, 0, 4, 0);
    ASSERT_EQ(workload().messages.size(), 3u);
    EXPECT_EQ(workload().messages[0].text,
              "Load Operation #0: RDP::loadTile called with texture image siz 2 and tile descriptor #3 with siz 1. "
              "Pixel size mismatch might not work correctly.");
    EXPECT_EQ(workload().messages[1].text,
              "Load Operation #1: RDP::loadTLUT called with incorrect texture image siz 1. Loading TLUTs that don't "
              "use 16-bit formats might not work correctly.");
    EXPECT_EQ(workload().messages[2].text,
              "Load Operation #1: RDP::loadTLUT called with incorrect tile descriptor #3 with siz 1. Loading TLUTs "
              "that don't use 4-bit formats as their tile size might not work correctly.");
    EXPECT_EQ(workload().messages[2].indices[0], 1u);
}

} // namespace
} // namespace tmem_load_test
