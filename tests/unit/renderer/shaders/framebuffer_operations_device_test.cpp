// Framebuffer operations on lavapipe with the validation layer: pixels the CPU wrote
// into RDRAM reach the render target when their pair is drawn, and a tile copy of a
// target rectangle is made and then reinterpreted as 8-bit texels in the same list.
#include <gtest/gtest.h>

#include <vector>

#include "renderer/common/render_worker.h"
#include "renderer/textures/texture.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/framebuffer_manager_byte_order.h"
#include "renderer/workloads/render_target_manager.h"
#include "support/library_on_device.h"

namespace framebuffer_operations_device_test {
namespace {

using namespace Vexo;

constexpr uint32_t Address = 0x1000;
constexpr uint32_t Width = 8;
constexpr uint32_t Height = 4;
constexpr uint32_t Bytes = Width * Height * 2;
constexpr uint32_t NoDither = 3;

class FramebufferOperations : public test::LibraryOnDevice {
protected:
    void SetUp() override {
        test::LibraryOnDevice::SetUp();
        worker = std::make_unique<RenderWorker>(gpu->device, "Operations Test", pravik::RenderCommandListType::DIRECT);
        pravik::RenderMultisampling multisampling;
        multisampling.sampleCount = 4; // what the suite's library is built for
        targets.setMultisampling(multisampling);
        framebuffer = &manager.get(Address, 2, Width, Height);
        framebuffer->hashedBytes = Bytes;
        framebuffer->lastTargetType = 1;
        framebuffer->ditherModeCounts = {0, 0, 0, 1};
        target = targets.get(RenderTargetKey(Address, Width, 2, RenderTarget::UsageColor));
        record([&] {
            target->resize(worker.get(), Width, Height);
            target->clearColor(worker.get());
        });
    }
    void TearDown() override {
        manager.clearTileCopies();
        workloadPool.reset();
        targets.destroyAll();
        worker.reset();
        test::LibraryOnDevice::TearDown();
    }

    template <typename Record>
    void record(Record&& body) {
        RenderWorkerScope scope(worker.get());
        body();
    }

    // 16-bit RGBA pixels written by the CPU, in RDRAM's layout.
    void writePixels(uint32_t seed, uint32_t address = Address) {
        for (uint32_t i = 0; i < Width * Height; ++i) {
            const auto word = static_cast<uint16_t>(((i + seed) * 2654435761u) >> 9);
            rdram[(address + i * 2) ^ 3] = static_cast<uint8_t>(word >> 8);
            rdram[(address + i * 2 + 1) ^ 3] = static_cast<uint8_t>(word);
        }
    }

    std::vector<FramebufferOperation> uploadChanges(bool allowDiscard, std::vector<uint32_t>& discards) {
        std::vector<Framebuffer*> changed;
        manager.findChangedFramebuffers(rdram.data(), changed, true);
        std::vector<FramebufferOperation> operations;
        record([&] {
            manager.uploadRAMChanges(worker.get(), changed, workloadPool, rdram.data(), allowDiscard, operations,
                                     discards, library.get());
        });
        return operations;
    }

    // A tile copy of the colour image's 4x2 pixels from (2, 1) and, for the caller to
    // complete, its reinterpretation as an 8 x 2 tile of 8-bit texels.
    ReinterpretParameters copyAsEightBitTile(std::vector<FramebufferOperation>& operations) {
        FramebufferTile tile{Address, 2, 0, {}, 2, 1, 6, 3, 4, NoDither};
        ReinterpretParameters reinterpret;
        reinterpret.srcId = manager.tileCopyIdForTile(*framebuffer, tile, operations);
        reinterpret.srcSiz = 2;
        reinterpret.srcFmt = 0;
        reinterpret.dstId = manager.findTileCopyId(8, 2);
        reinterpret.dstSiz = 1;
        return reinterpret;
    }

    void drawPair(const std::vector<FramebufferOperation>& operations, TextureCache* textureCache = nullptr,
                  uint64_t textureUseId = 0) {
        std::vector<RenderTarget*> resized;
        record([&] {
            manager.processOperations(worker.get(), workloadPool, snapshots, library.get(), textureCache, operations,
                                      targets, 0, textureUseId, {1.0f, 1.0f}, resized);
        });
    }

    // The 16-bit word the CPU wrote at pixel (x, y).
    uint16_t pixelWord(uint32_t x, uint32_t y) const {
        const uint32_t at = Address + (y * Width + x) * 2;
        return static_cast<uint16_t>((rdram[at ^ 3] << 8) | rdram[(at + 1) ^ 3]);
    }

    std::vector<uint8_t> rdram = std::vector<uint8_t>(FramebufferRDRAMSize);
    std::unique_ptr<RenderWorker> worker;
    RenderTargetManager targets;
    FramebufferManager manager;
    FramebufferChangePool workloadPool;
    RAMSnapshotStore snapshots;
    Framebuffer* framebuffer = nullptr;
    RenderTarget* target = nullptr;
};

TEST_F(FramebufferOperations, CPUChangesReachTheTargetWhenThePairIsDrawn) {
    writePixels(1);
    const std::vector<uint8_t> written(rdram.begin() + Address, rdram.begin() + Address + Bytes);
    std::vector<uint32_t> discards;
    const std::vector<FramebufferOperation> operations = uploadChanges(false, discards);
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0].type, FramebufferOperationType::WriteChanges);
    EXPECT_EQ(operations[0].framebufferAddress, Address);
    EXPECT_NE(workloadPool.get(operations[0].id), nullptr);
    EXPECT_TRUE(discards.empty());
    drawPair(operations);

    // Read back into RDRAM, which the CPU has meanwhile cleared.
    std::fill(rdram.begin() + Address, rdram.begin() + Address + Bytes, uint8_t{0});
    record([&] { framebuffer->copyTargetToRAM(worker.get(), target, Width, 0, Height, 0, 0, library.get()); });
    framebuffer->readbackToRAM(rdram.data(), Width, 0, Height);
    EXPECT_EQ(std::vector<uint8_t>(rdram.begin() + Address, rdram.begin() + Address + Bytes), written);
}

TEST_F(FramebufferOperations, AFramebufferTheCPURedrewByAQuarterIsDiscarded) {
    // The first write found has nothing to compare with: it is written, not discarded.
    writePixels(1);
    std::vector<uint32_t> discards;
    std::vector<FramebufferOperation> operations = uploadChanges(true, discards);
    EXPECT_TRUE(discards.empty());
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0].type, FramebufferOperationType::WriteChanges);
    EXPECT_EQ(framebuffer->changedBytes, 0u);

    // One changed pixel stays under a quarter.
    rdram[Address ^ 3] ^= 0x80;
    operations = uploadChanges(true, discards);
    EXPECT_EQ(framebuffer->changedBytes, 2u);
    EXPECT_EQ(operations.size(), 1u);
    EXPECT_TRUE(discards.empty());

    // Seven more pixels make 16 changed bytes of 64, counted across uploads.
    for (uint32_t pixel = 1; pixel < 8; ++pixel) {
        rdram[(Address + pixel * 2) ^ 3] ^= 0x80;
    }
    operations = uploadChanges(true, discards);
    EXPECT_TRUE(operations.empty());
    EXPECT_EQ(discards, std::vector<uint32_t>{Address});
    manager.discardFramebuffers(discards);
    EXPECT_EQ(manager.find(Address), nullptr);
}

TEST_F(FramebufferOperations, ATileCopyIsReinterpretedInTheSameList) {
    writePixels(5);
    std::vector<uint32_t> discards;
    drawPair(uploadChanges(false, discards));

    std::vector<FramebufferOperation> operations;
    ReinterpretParameters reinterpret = copyAsEightBitTile(operations);
    reinterpret.dstFmt = 4;
    makeReinterpretTile(operations.emplace_back(), reinterpret);
    drawPair(operations);

    const TileCopy& copy = manager.tileCopies.at(reinterpret.srcId);
    EXPECT_EQ(copy.width, 4u);
    EXPECT_EQ(copy.height, 2u);
    EXPECT_EQ(copy.textureWidth, 32u);
    const TileCopy& bytes = manager.tileCopies.at(reinterpret.dstId);
    ASSERT_NE(bytes.texture, nullptr);
    EXPECT_EQ(bytes.width, 8u);
    EXPECT_EQ(bytes.height, 2u);
    EXPECT_FLOAT_EQ(bytes.sampleScale, 0.5f);

    const std::vector<uint8_t> source = gpu->readBack(*target->getResolvedTexture(), Width, Height, 4);
    const std::vector<uint8_t> copied = gpu->readBack(*copy.texture, copy.textureWidth, copy.textureHeight, 4);
    const std::vector<uint8_t> reinterpreted = gpu->readBack(*bytes.texture, bytes.textureWidth, bytes.textureHeight, 4);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            for (uint32_t channel = 0; channel < 4; ++channel) {
                if (x < 4) {
                    EXPECT_EQ(copied[(y * copy.textureWidth + x) * 4 + channel],
                              source[((y + 1) * Width + x + 2) * 4 + channel])
                        << "copy " << x << "," << y;
                }
                // Each 16-bit pixel spans two 8-bit texels, both sampling it.
                EXPECT_EQ(reinterpreted[(y * bytes.textureWidth + x) * 4 + channel],
                          copied[(y * copy.textureWidth + x / 2) * 4 + channel])
                    << "reinterpreted " << x << "," << y;
            }
        }
    }
}

TEST_F(FramebufferOperations, APaletteReadFromTheTextureCacheColoursAReinterpretedCopy) {
    writePixels(3);
    std::vector<uint32_t> discards;
    drawPair(uploadChanges(false, discards));

    // TMEM as the palette's hash covered it: 256 RGBA16 entries from byte 2048, each
    // repeated over a 64-bit word. Odd entries are opaque white, even ones opaque black.
    std::vector<uint8_t> tmem(4096, 0);
    for (uint32_t entry = 0; entry < 256; ++entry) {
        const uint16_t colour = (entry & 1) != 0 ? 0xFFFF : 0x0001;
        tmem[2048 + entry * 8] = static_cast<uint8_t>(colour >> 8);
        tmem[2048 + entry * 8 + 1] = static_cast<uint8_t>(colour);
    }
    constexpr uint64_t PaletteHash = 0x5A1E77E;
    constexpr uint64_t Frame = 1;
    RenderWorker direct(gpu->device, "Texture Direct", pravik::RenderCommandListType::DIRECT);
    RenderWorker copyWorker(gpu->device, "Texture Copy", pravik::RenderCommandListType::COPY);
    TextureCache cache(&direct, &copyWorker, 1, library.get());
    cache.queueTMEMUpload(PaletteHash, Frame, tmem.data(), 4096, 0, 0, 0, TileDescriptor{}, false);
    cache.waitForUploads();

    // The colour image's 4x2 pixels from (2, 1), read as 8-bit colour indices.
    std::vector<FramebufferOperation> operations;
    ReinterpretParameters reinterpret = copyAsEightBitTile(operations);
    reinterpret.dstFmt = 2;
    reinterpret.tlutHash = PaletteHash;
    reinterpret.tlutType = 0x8000; // RGBA16 palette
    makeReinterpretTile(operations.emplace_back(), reinterpret);
    drawPair(operations, &cache, Frame);

    const TileCopy& indexed = manager.tileCopies.at(reinterpret.dstId);
    ASSERT_NE(indexed.texture, nullptr);
    const std::vector<uint8_t> colours =
        gpu->readBack(*indexed.texture, indexed.textureWidth, indexed.textureHeight, 4);
    uint32_t white = 0;
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            // A 16-bit pixel holds two indices, high byte first.
            const uint16_t word = pixelWord(2 + x / 2, 1 + y);
            const uint32_t index = (x & 1) == 0 ? word >> 8 : word & 0xFF;
            const uint8_t expected = (index & 1) != 0 ? 255 : 0;
            white += expected != 0 ? 1 : 0;
            const uint8_t* texel = &colours[(y * indexed.textureWidth + x) * 4];
            EXPECT_EQ(texel[0], expected) << x << "," << y << " index " << index;
            EXPECT_EQ(texel[1], expected) << x << "," << y;
            EXPECT_EQ(texel[2], expected) << x << "," << y;
            EXPECT_EQ(texel[3], 255) << x << "," << y;
        }
    }
    EXPECT_GT(white, 0u); // both kinds of entry were looked up
    EXPECT_LT(white, 16u);
}

TEST_F(FramebufferOperations, ANewTargetIsFirstFilledWithWhatThePairsSnapshotHeld) {
    // The reference: the same pixels drawn onto the fixture's target as CPU changes.
    writePixels(9);
    std::vector<uint32_t> discards;
    drawPair(uploadChanges(false, discards));
    record([&] { target->resolveTarget(worker.get(), library.get()); });
    const std::vector<uint8_t> expected = gpu->readBack(*target->getResolvedTexture(), Width, Height, 4);

    // A framebuffer without a target yet; the game's bytes as the frame saw them are in
    // the snapshot, RDRAM has changed since.
    constexpr uint32_t Other = 0x4000;
    Framebuffer& other = manager.get(Other, 2, Width, Height);
    other.hashedBytes = Bytes;
    other.lastTargetType = 1;
    other.ditherModeCounts = {0, 0, 0, 1};
    writePixels(9, Other);
    manager.snapshotRAM(snapshots, rdram.data(), 0);
    writePixels(100, Other);

    std::vector<FramebufferOperation> operations;
    const uint64_t id =
        manager.tileCopyIdForTile(other, FramebufferTile{Other, 2, 0, {}, 0, 0, Width, Height, Width, NoDither},
                                  operations);
    drawPair(operations);
    const TileCopy& copy = manager.tileCopies.at(id);
    ASSERT_NE(copy.texture, nullptr);
    const std::vector<uint8_t> copied = gpu->readBack(*copy.texture, copy.textureWidth, copy.textureHeight, 4);
    for (uint32_t y = 0; y < Height; ++y) {
        for (uint32_t x = 0; x < Width; ++x) {
            for (uint32_t channel = 0; channel < 4; ++channel) {
                EXPECT_EQ(copied[(y * copy.textureWidth + x) * 4 + channel], expected[(y * Width + x) * 4 + channel])
                    << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace framebuffer_operations_device_test
