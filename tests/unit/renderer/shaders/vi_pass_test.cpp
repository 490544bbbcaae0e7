// The present's VI pass on lavapipe: a 320 x 240 16-bit framebuffer as the screen
// update copies it out of RDRAM (halfwords in the console's order) is uploaded into a
// render target and drawn into a swap-chain-sized image, pillarboxed.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "renderer/app/frame_presentation.h"
#include "renderer/app/vi_renderer.h"
#include "renderer/common/render_worker.h"
#include "renderer/common/vi.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/render_target.h"
#include "support/library_on_device.h"
#include "vi_picture.h"

namespace vi_pass_test {
namespace {

using pravik::RenderFormat;

constexpr uint32_t Width = 320;
constexpr uint32_t Height = 240;
constexpr uint32_t WindowWidth = 960; // 320 x 240 fits at scale 2 with 160-pixel bars
constexpr uint32_t WindowHeight = 480;
constexpr uint32_t Address = 0x100000;

// Only the size of the swap chain matters to the pass.
struct SizedSwapChain : pravik::RenderSwapChain {
    bool present(uint32_t, pravik::RenderCommandSemaphore**, uint32_t) override { return false; }
    void wait() override {}
    bool resize() override { return false; }
    bool needsResize() const override { return false; }
    void setVsync(bool) override {}
    bool isVsync() const override { return false; }
    uint32_t getWidth() const override { return WindowWidth; }
    uint32_t getHeight() const override { return WindowHeight; }
    // No image is handed out here: the test draws into its own texture through outputFramebuffer,
    // so code that asked this swap chain for a target would get null.
    pravik::RenderTexture* getTexture(uint32_t) override { return nullptr; }
    uint32_t getTextureCount() const override { return 0; }
    bool acquireTexture(pravik::RenderCommandSemaphore*, uint32_t*) override { return false; }
    pravik::RenderWindow getWindow() const override { return {}; }
    bool isEmpty() const override { return false; }
    uint32_t getRefreshRate() const override { return 0; }
};

// RGBA 5551 and the 8-bit colour it stands for: a framebuffer's channel read as its five
// bits shifted up, as the console reads it (31 is 248).
struct Colour {
    uint16_t rgba5551;
    std::array<uint8_t, 3> rgb;
};
// Each value sets one five-bit field plus the alpha bit. 0xF801 is 11111 00000 00000 1, so red is
// 31 and 31 << 3 = 248.
constexpr Colour Red{0xF801, {248, 0, 0}};
constexpr Colour Green{0x07C1, {0, 248, 0}};
constexpr Colour Blue{0x003F, {0, 0, 248}};
constexpr Colour White{0xFFFF, {248, 248, 248}};

// Every pixel differs from its four neighbours.
const Colour& patternAt(uint32_t x, uint32_t y) {
    // Static because callers keep a reference into the entry, as the final comparison does with
    // its rgb.
    static const Colour palette[4] = {Red, Green, Blue, White};
    // A step right adds 1 and a step down adds 2, neither a multiple of 4, so the index changes.
    // Row 0 starts Red, Green, Blue, White and row 1 starts Blue, White, Red, Green.
    return palette[(x + 2 * y) % 4];
}

// The bytes as RDRAM holds them: 32-bit words in host order, so the halfword of
// console address a lies at a ^ 2.
std::vector<uint8_t> rdramImage() {
    std::vector<uint8_t> bytes(Width * Height * 2);
    for (uint32_t y = 0; y < Height; ++y) {
        for (uint32_t x = 0; x < Width; ++x) {
            // Swaps the two halfwords of each 32-bit word: pixel 0 goes to byte 2 and pixel 1 to
            // byte 0. The width is even, so a swapped pair stays within its row and the last write
            // stays inside the buffer.
            const uint32_t offset = ((y * Width + x) * 2) ^ 2;
            const uint16_t value = patternAt(x, y).rgba5551;
            // Copies the halfword in host byte order. On a little-endian host the first word, Red
            // then Green, reads as 0xF80107C1.
            std::memcpy(bytes.data() + offset, &value, sizeof(value));
        }
    }
    return bytes;
}

Vexo::VI picture() {
    return ::test::picture320x240(Address);
}

class VIPass : public Vexo::test::LibraryOnDevice {};

TEST_F(VIPass, RDRAMFramebufferIsPillarboxedWithItsColoursKept) {
    // The coordinates checked at the end assume a 320 x 240 view, so a different picture stops the
    // test here.
    ASSERT_EQ(picture().viewRectangle().width, Width);
    ASSERT_EQ(picture().viewRectangle().height, Height);
    Vexo::RenderWorker worker(gpu->device, "Present Graphics", pravik::RenderCommandListType::DIRECT);
    Vexo::FramebufferChangePool pool;
    Vexo::Framebuffer framebuffer;
    pravik::RenderMultisampling multisampling;
    multisampling.sampleCount = 4; // the samples the library's change drawing is built for
    Vexo::RenderTarget target(Address, Vexo::RenderTarget::UsageColor, multisampling, false);
    std::unique_ptr<pravik::RenderTexture> output =
        gpu->texture(RenderFormat::B8G8R8A8_UNORM, WindowWidth, WindowHeight, pravik::RenderTextureFlag::RENDER_TARGET);
    // The descriptor takes the address of this pointer, so it needs a named variable that is still
    // alive when createFramebuffer runs.
    const pravik::RenderTexture* colour = output.get();
    pravik::RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = &colour;
    framebufferDesc.colorAttachmentsCount = 1;
    std::unique_ptr<pravik::RenderFramebuffer> outputFramebuffer = gpu->device->createFramebuffer(framebufferDesc);
    SizedSwapChain swapChain;
    Vexo::VIRenderer renderer;
    {
        // The upload gets a scope of its own, closed before the drawing scope opens on the same
        // worker.
        Vexo::RenderWorkerScope scope(&worker);
        ASSERT_TRUE(Vexo::uploadRDRAMImage(&worker, framebuffer, pool, target, rdramImage(), Address, Width, Height,
                                           picture().fbSiz(), library.get()));
    }
    {
        Vexo::RenderWorkerScope scope(&worker);
        pravik::RenderCommandList* list = worker.commandList.get();
        // The target has 4 samples per pixel, so it is resolved first and the pass is given the
        // resolved image, which the barrier below moves to a shader-readable layout.
        target.resolveTarget(&worker, library.get());
        pravik::RenderTexture* image = target.getResolvedTexture();
        const pravik::RenderTextureBarrier barriers[] = {{colour, pravik::RenderTextureLayout::COLOR_WRITE},
                                                         {image, pravik::RenderTextureLayout::SHADER_READ}};
        list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 2);
        list->setFramebuffer(outputFramebuffer.get());
        // Puts opaque black everywhere before the pass draws, the value the checks expect in the
        // bars.
        list->clearColor(0, pravik::RenderColor{0.0f, 0.0f, 0.0f, 1.0f}, nullptr, 0);
        Vexo::VIRenderer::RenderParams params;
        params.device = gpu->device;
        params.commandList = list;
        params.texture = image;
        params.swapChain = &swapChain;
        params.shaderLibrary = library.get();
        params.textureFormat = target.format;
        params.textureSize = {target.width, target.height};
        // At scale 2, nearest filtering turns each source pixel into a 2 x 2 block of one colour,
        // which allows exact comparison. Blending would mix neighbours, which all differ.
        params.filtering = Vexo::UserConfiguration::Filtering::Nearest;
        params.vi = picture();
        params.removeBlackBorders = true;
        params.fillMode = 0;
        renderer.render(params);
    }
    pool.reset();

    const std::vector<uint8_t> bgra = gpu->readBack(*output, WindowWidth, WindowHeight, 4);
    // Four bytes per pixel in the order blue, green, red, alpha, hence red at got[2] and blue at
    // got[0] below.
    const auto pixel = [&](uint32_t x, uint32_t y) { return &bgra[(y * WindowWidth + x) * 4]; };
    // A step of 3 lands on both the upper and lower line of doubled rows: y = 0, 3, 6, 9 show
    // source rows 0, 1, 3, 4.
    for (uint32_t y = 0; y < WindowHeight; y += 3) {
        for (uint32_t x = 0; x < WindowWidth; x += 1) {
            const uint8_t* got = pixel(x, y);
            // The picture is 320 * 2 = 640 wide, leaving (960 - 640) / 2 = 160 on each side, so it
            // covers x from 160 to 799.
            if (x < 160 || x >= 800) {
                ASSERT_EQ(got[0] | got[1] | got[2], 0) << "bar at " << x << "," << y;
                continue;
            }
            // Undoes the bar and the scale. Window pixel (163, 3) is source pixel (1, 1), index 1
            // + 2 = 3, White.
            const std::array<uint8_t, 3>& expected = patternAt((x - 160) / 2, y / 2).rgb;
            ASSERT_EQ(got[2], expected[0]) << x << "," << y << " red";
            ASSERT_EQ(got[1], expected[1]) << x << "," << y << " green";
            ASSERT_EQ(got[0], expected[2]) << x << "," << y << " blue";
        }
    }
    EXPECT_EQ(pixel(0, 0)[3], 255);
}

} // namespace
} // namespace vi_pass_test
