// The same frame drawn again and again at its full synchronisation and written back into
// RDRAM, on lavapipe with the validation layer, the way a race draws: a fill, a textured
// rectangle and a rectangle of the primitive colour, with the raster shader cache building
// the specialised shaders of the two draw kinds. Once those exist and the targets are
// made, a frame makes no device object: no pipeline or shader module that the driver would
// build again, and no buffer, texture, descriptor set or framebuffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "renderer/shaders/raster_shader_cache.h"
#include "support/rdram_frame_device.h"

namespace render_to_ram_frame_objects_test {
namespace {

constexpr uint32_t ColorAddress = 0x100000;
constexpr uint32_t TextureAddress = 0x140000;
constexpr uint16_t Width = 64;
constexpr uint32_t Height = 32;
constexpr uint16_t TextureSize = 16;
constexpr uint8_t Siz16 = 2;
constexpr uint32_t FillCycle = 3u << 20;
constexpr uint32_t NoDither = 3u << 6;
constexpr uint32_t Texel0Input = 1;
constexpr uint32_t PrimInput = 3;

// A one-cycle combine that passes one input through, colour and alpha.
uint64_t passThrough(uint32_t input) {
    constexpr uint32_t one = 6, zero = 8, dZero = 7, alphaOne = 6, alphaZero = 7;
    const uint32_t low = (one << 20) | (input << 15) | (alphaOne << 12) | (input << 9) | (one << 5) | input;
    const uint32_t high = (zero << 28) | (zero << 24) | (alphaOne << 21) | (input << 18) | (dZero << 15) |
                          (alphaZero << 12) | (alphaZero << 9) | (dZero << 6) | (alphaZero << 3) | alphaZero;
    return (uint64_t(high) << 32) | low;
}

class RenderToRAMFrameObjects : public Vexo::test::RDRAMFrameDevice {
protected:
    void SetUp() override {
        RDRAMFrameDevice::SetUp();
        pravik::RenderMultisampling multisampling;
        multisampling.sampleCount = 4;
        cache = std::make_unique<Vexo::RasterShaderCache>(1, 1);
        cache->setup(counting.get(), pravik::RenderShaderFormat::SPIRV, *library, multisampling);
        // Its ubershader's pipelines are made on threads of their own: all of them before any frame.
        cache->getUber()->waitForPipelineCreation();
        state->core.rasterShaderCache = cache.get();
        for (uint32_t texel = 0; texel < uint32_t{TextureSize} * TextureSize; ++texel) {
            setWord16(TextureAddress + texel * 2, uint16_t(0x8001 + texel * 0x0842));
        }
    }
    void TearDown() override {
        state->core.rasterShaderCache = nullptr;
        cache.reset();
        RDRAMFrameDevice::TearDown();
    }

    void drawFrame() {
        rdp().setColorImage(0, Siz16, Width, ColorAddress);
        rdp().setScissor(0, 0, 0, Width * 4, Height * 4);
        rdp().setOtherMode(FillCycle | NoDither, 0);
        rdp().setFillColor(0x00010001);
        rdp().fillRect(0, 0, (Width - 1) * 4, (Height - 1) * 4);

        rdp().setOtherMode(NoDither, 0);
        rdp().setCombine(passThrough(Texel0Input));
        rdp().setTextureImage(0, Siz16, TextureSize, TextureAddress);
        rdp().setTile(0, 0, Siz16, TextureSize * 2 / 8, 0, 0, 0, 0, 0, 0, 0, 0);
        rdp().loadTile(0, 0, 0, (TextureSize - 1) << 2, (TextureSize - 1) << 2);
        rdp().setTileSize(0, 0, 0, (TextureSize - 1) << 2, (TextureSize - 1) << 2);
        rdp().texRect(4 << 2, 4 << 2, (4 + TextureSize) << 2, (4 + TextureSize) << 2, 0, 0, 0, 1 << 10, 1 << 10,
                      false);

        rdp().setCombine(passThrough(PrimInput));
        rdp().setPrimColor(0, 0, 0xFF8000FF);
        rdp().fillRect(32 << 2, 8 << 2, 48 << 2, 24 << 2);
        fullSync();
    }

    std::unique_ptr<Vexo::RasterShaderCache> cache;
};

TEST_F(RenderToRAMFrameObjects, AWarmFrameMakesNoPipelineShaderOrOtherObject) {
    drawFrame();
    ASSERT_TRUE(state->lastFrameRendersToRAM);
    // The two draw kinds' specialised shaders are built on the compile thread; the next
    // frames draw with them.
    while (cache->shaderCount() < 2) {
        std::this_thread::yield();
    }
    // Each of the workload ring's four slots keeps its own draw-data buffers.
    for (int frame = 0; frame < 4; ++frame) {
        drawFrame();
    }
    const Vexo::test::DeviceCreations warm = counting->creations();
    for (int frame = 0; frame < 10; ++frame) {
        drawFrame();
    }
    const Vexo::test::DeviceCreations made = counting->creations() - warm;
    EXPECT_EQ(made.pipelines, 0u) << Vexo::test::describe(made);
    EXPECT_EQ(made.shaders, 0u) << Vexo::test::describe(made);
    EXPECT_EQ(made.total(), 0u) << "ten frames made " << Vexo::test::describe(made);
    EXPECT_EQ(cache->shaderCount(), 2u);
}

} // namespace
} // namespace render_to_ram_frame_objects_test
