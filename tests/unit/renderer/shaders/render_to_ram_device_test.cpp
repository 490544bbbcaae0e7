// Frames drawn at once at their full synchronisation and written back into emulated
// RAM, on lavapipe with the validation layer: the RDP's own commands record the frame,
// and after the full synchronisation the framebuffer's bytes in RDRAM hold the drawn
// colours, while what the frame did not draw keeps its bytes.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "../support/console_ram.h"
#include "renderer/common/configuration.h"
#include "renderer/common/render_worker.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/workload_queue.h"
#include "support/library_on_device.h"

namespace render_to_ram_device_test {
namespace {

constexpr uint32_t ColorAddress = 0x100000;
constexpr uint16_t Width = 16;
constexpr uint32_t Height = 8;
constexpr uint8_t Siz16 = 2;
constexpr uint32_t FillCycle = 3u << 20;
constexpr uint32_t NoDither = 3u << 6;

// Console byte a of RDRAM lives at a ^ 3: RAM holds 32-bit words in host order.
uint16_t pixel(const uint8_t* rdram, uint32_t x, uint32_t y, uint32_t base = ColorAddress) {
    const uint32_t address = base + (y * Width + x) * 2;
    return uint16_t((rdram[address ^ 3] << 8) | rdram[(address + 1) ^ 3]);
}

void setPixel(uint8_t* rdram, uint32_t x, uint32_t y, uint16_t value, uint32_t base = ColorAddress) {
    const uint32_t address = base + (y * Width + x) * 2;
    rdram[address ^ 3] = uint8_t(value >> 8);
    rdram[(address + 1) ^ 3] = uint8_t(value);
}

// A 16-bit pattern with both coverage values, which reads back exactly when undithered.
uint16_t pattern(uint32_t x, uint32_t y) {
    return uint16_t(((y * Width + x) * 2654435761u) >> 11);
}

// A one-cycle combine that passes one input through, colour and alpha: the set-combine
// command's first word in the low half.
uint64_t passThrough(uint32_t input) {
    constexpr uint32_t one = 6, zero = 8, dZero = 7, alphaOne = 6, alphaZero = 7;
    const uint32_t low = (one << 20) | (input << 15) | (alphaOne << 12) | (input << 9) | (one << 5) | input;
    const uint32_t high = (zero << 28) | (zero << 24) | (alphaOne << 21) | (input << 18) | (dZero << 15) |
                          (alphaZero << 12) | (alphaZero << 9) | (dZero << 6) | (alphaZero << 3) | alphaZero;
    return (uint64_t(high) << 32) | low;
}
constexpr uint32_t Texel0Input = 1;
constexpr uint32_t PrimInput = 3;

class RenderToRAMDevice : public Vexo::test::LibraryOnDevice {
protected:
    void SetUp() override {
        Vexo::test::LibraryOnDevice::SetUp();
        pravik::RenderDevice* device = gpu->device;
        // The library's change drawing is built for four samples: the state's targets have them.
        pravik::RenderMultisampling multisampling;
        multisampling.sampleCount = 4;
        worker = std::make_unique<Vexo::RenderWorker>(device, "Framebuffer Graphics",
                                                      pravik::RenderCommandListType::DIRECT);
        uber = std::make_unique<Vexo::RasterShaderUber>(device, pravik::RenderShaderFormat::SPIRV, multisampling,
                                                        *library, 2);
        for (auto& uploader : uploaders) {
            uploader = std::make_unique<Vexo::BufferUploader>(device);
        }
        textureDirect = std::make_unique<Vexo::RenderWorker>(device, "Texture Direct",
                                                             pravik::RenderCommandListType::DIRECT);
        textureCopy = std::make_unique<Vexo::RenderWorker>(device, "Texture Copy", pravik::RenderCommandListType::COPY);
        textureCache = std::make_unique<Vexo::TextureCache>(textureDirect.get(), textureCopy.get(), 1, library.get());
        queue = std::make_unique<Vexo::WorkloadQueue>();
        queue->links.device = device;
        queue->links.shaderLibrary = library.get();
        queue->links.ubershader = uber.get();

        state = std::make_unique<Vexo::State>(ram.rdram(), &miInterrupt, +[] {});
        interpreter.state = state.get();
        Vexo::Core core;
        core.interpreter = &interpreter;
        core.device = device;
        core.worker = worker.get();
        core.workloadQueue = queue.get();
        core.emulatorConfig = &emulator;
        core.enhancementConfig = &enhancement;
        core.userConfig = &user;
        core.textureCache = textureCache.get();
        core.drawDataUploaders[0] = uploaders[0].get();
        core.drawDataUploaders[1] = uploaders[1].get();
        core.shaderLibrary = library.get();
        state->setup(core);
        state->renderTargetManager.setMultisampling(multisampling);
        state->msaaShift = 2;
    }
    void TearDown() override {
        state.reset();
        queue.reset();
        textureCache.reset();
        textureCopy.reset();
        textureDirect.reset();
        for (auto& uploader : uploaders) {
            uploader.reset();
        }
        uber.reset();
        worker.reset();
        Vexo::test::LibraryOnDevice::TearDown();
    }

    Vexo::RDP& rdp() { return *state->rdp; }
    uint8_t* rdram() { return ram.rdram(); }

    // One frame: a fill of `color` over pixels [x0, x1] x [y0, y1] of the 16-bit framebuffer.
    void fill(uint16_t color, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t base) {
        rdp().setColorImage(0, Siz16, Width, base);
        rdp().setScissor(0, 0, 0, Width * 4, Height * 4);
        rdp().setOtherMode(FillCycle | NoDither, 0);
        rdp().setFillColor((uint32_t(color) << 16) | color);
        rdp().fillRect(x0 * 4, y0 * 4, x1 * 4, y1 * 4);
    }
    void fillFrame(uint16_t color, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t base = ColorAddress) {
        fill(color, x0, y0, x1, y1, base);
        state->fullSync();
    }

    test::ConsoleRam ram;
    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter;
    Vexo::EmulatorConfiguration emulator;
    Vexo::EnhancementConfiguration enhancement;
    Vexo::UserConfiguration user;
    std::unique_ptr<Vexo::RenderWorker> worker;
    std::unique_ptr<Vexo::RasterShaderUber> uber;
    std::array<std::unique_ptr<Vexo::BufferUploader>, 2> uploaders;
    std::unique_ptr<Vexo::RenderWorker> textureDirect;
    std::unique_ptr<Vexo::RenderWorker> textureCopy;
    std::unique_ptr<Vexo::TextureCache> textureCache;
    std::unique_ptr<Vexo::WorkloadQueue> queue;
    std::unique_ptr<Vexo::State> state;
};

TEST_F(RenderToRAMDevice, AFilledFrameIsInRDRAMAfterItsFullSync) {
    for (uint32_t y = 0; y < Height; y++) {
        for (uint32_t x = 0; x < Width; x++) {
            setPixel(rdram(), x, y, pattern(x, y));
        }
    }
    constexpr uint16_t grey = 0x7BDF; // 15, 15, 15 with coverage
    fillFrame(grey, 4, 2, 11, 5);
    ASSERT_TRUE(state->lastFrameRendersToRAM);
    for (uint32_t y = 0; y < Height; y++) {
        for (uint32_t x = 0; x < Width; x++) {
            const bool filled = x >= 4 && x <= 11 && y >= 2 && y <= 5;
            // Rows the fill reached are written back whole: what it left went up from RDRAM
            // and comes back unchanged.
            EXPECT_EQ(pixel(rdram(), x, y), filled ? grey : pattern(x, y)) << x << "," << y;
        }
    }

    // The game's own choice wins over the option: a frame it keeps on the GPU leaves RDRAM alone.
    state->setRenderToRAM(0);
    fillFrame(0xF801, 0, 0, Width - 1, Height - 1);
    EXPECT_FALSE(state->lastFrameRendersToRAM);
    EXPECT_EQ(pixel(rdram(), 5, 3), grey);
    EXPECT_EQ(pixel(rdram(), 0, 0), pattern(0, 0));
}

// Without GPU copies a framebuffer read as a texture comes through RDRAM: the pair that
// loads it replays its loads only after the pair that drew it is written back, so it
// copies the drawn pixels, not the bytes that were there before the frame.
TEST_F(RenderToRAMDevice, ALaterPairLoadsTheDrawnPixelsOfAnEarlierOne) {
    emulator.copyWithGPU = false;
    constexpr uint32_t copyAddress = 0x180000;
    for (uint32_t y = 0; y < Height; y++) {
        for (uint32_t x = 0; x < Width; x++) {
            setPixel(rdram(), x, y, pattern(x, y));
            setPixel(rdram(), x, y, 0x0842, copyAddress);
        }
    }
    constexpr uint16_t grey = 0x7BDF;
    fill(grey, 0, 0, Width - 1, Height - 1, ColorAddress);

    // The first four rows of that framebuffer, loaded as a 16-bit texture and drawn.
    rdp().setColorImage(0, Siz16, Width, copyAddress);
    rdp().setOtherMode(NoDither, 0);
    rdp().setCombine(passThrough(Texel0Input));
    rdp().setTextureImage(0, Siz16, Width, ColorAddress);
    rdp().setTile(0, 0, Siz16, Width * 2 / 8, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(0, 0, 0, (Width - 1) << 2, 3 << 2);
    rdp().setTileSize(0, 0, 0, (Width - 1) << 2, 3 << 2);
    rdp().texRect(0, 0, Width << 2, 4 << 2, 0, 0, 0, 1 << 10, 1 << 10, false);
    state->fullSync();

    ASSERT_EQ(queue->workloads[0].fbPairCount, 2u);
    // Inside the copy (its top and left edge pixels are only partly covered).
    for (uint32_t y = 1; y < 4; y++) {
        for (uint32_t x = 1; x < Width; x++) {
            EXPECT_EQ(pixel(rdram(), x, y, copyAddress), grey) << x << "," << y;
        }
    }
}

// The depth image a pair wrote goes back too, as the console's 16-bit depth words.
TEST_F(RenderToRAMDevice, TheDepthImageAFrameWroteIsWrittenBack) {
    constexpr uint32_t depthAddress = 0x140000;
    constexpr uint16_t farthest = 0xFFFC; // depth 1.0
    constexpr uint32_t zSourcePrim = 1u << 2, depthCompare = 1u << 4, depthUpdate = 1u << 5;
    for (uint32_t y = 0; y < Height; y++) {
        for (uint32_t x = 0; x < Width; x++) {
            setPixel(rdram(), x, y, farthest, depthAddress);
        }
    }
    rdp().setColorImage(0, Siz16, Width, ColorAddress);
    rdp().setDepthImage(depthAddress);
    rdp().setScissor(0, 0, 0, Width * 4, Height * 4);
    rdp().setOtherMode(NoDither, zSourcePrim | depthCompare | depthUpdate);
    rdp().setCombine(passThrough(PrimInput));
    rdp().setPrimColor(0, 0, 0x808080FF);
    rdp().setPrimDepth(0, 0); // depth 0.0, the word 0
    rdp().fillRect(4 * 4, 2 * 4, 12 * 4, 6 * 4);
    state->fullSync();

    // Inside the rectangle (its edge pixels are only partly covered) and beside it on the
    // rows it drew, which went up from RDRAM and come back as they were.
    for (uint32_t y = 3; y < 5; y++) {
        for (uint32_t x = 0; x < Width; x++) {
            const bool inside = x >= 5 && x <= 10;
            if (inside || x <= 2 || x >= 13) {
                EXPECT_EQ(pixel(rdram(), x, y, depthAddress), inside ? 0u : farthest) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(pixel(rdram(), 6, 0, depthAddress), farthest) << "a row the frame did not draw";
}

TEST_F(RenderToRAMDevice, AFramebufferRunningPastRDRAMIsWrittenBackOnlyInsideIt) {
    // Four of its eight rows lie inside RDRAM; RAM past 8 MiB is closed, so a stray
    // upload or write back would fault.
    constexpr uint32_t base = test::ConsoleRam::size - 4 * Width * 2;
    for (uint32_t y = 0; y < 4; y++) {
        for (uint32_t x = 0; x < Width; x++) {
            setPixel(rdram(), x, y, pattern(x, y), base);
        }
    }
    fillFrame(0x7BDF, 2, 1, Width - 1, Height - 1, base);
    for (uint32_t y = 0; y < 4; y++) {
        for (uint32_t x = 0; x < Width; x++) {
            EXPECT_EQ(pixel(rdram(), x, y, base), y >= 1 && x >= 2 ? 0x7BDF : pattern(x, y)) << x << "," << y;
        }
    }
}

} // namespace
} // namespace render_to_ram_device_test
