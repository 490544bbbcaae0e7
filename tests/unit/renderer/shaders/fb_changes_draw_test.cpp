// The change-drawing pixel shaders on lavapipe: decoded change textures of 8 × 8 pixels
// drawn over a 16 × 16 target that already holds a picture; only the changed pixels
// may replace it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/framebuffer_shader_blocks.h"
#include "support/shader_gpu.h"

namespace fb_changes_draw_test {
namespace {

using namespace shader_gpu;

// The tests map a target pixel to its change texel with x / 2, which is targetSide / side, so
// these two sizes and that divisor have to change together.
constexpr uint32_t side = 8;        // the change textures
constexpr uint32_t targetSide = 16; // each change texel covers 2 × 2 target pixels
// Opaque blue, read back as the bytes 0, 0, 255, 255 that both tests expect where nothing changed.
constexpr RenderColor background = {0.0f, 0.0f, 1.0f, 1.0f};
// The change depths run from 1/128 to 64/128, so some are smaller and some larger than this. An
// ordinary less or greater depth test would drop part of them.
constexpr float backgroundDepth = 0.25f;

// The largest values, 215, 217, 119 and 255, fit a byte, so no cast wraps. Blue stays at or below
// 119, so a changed pixel cannot pass for the background. Texel (2, 1) gives 65, 37, 51, 252.
std::array<uint8_t, 4> changeColor(uint32_t x, uint32_t y) {
    return {uint8_t(x * 30 + 5), uint8_t(y * 30 + 7), uint8_t((x ^ y) * 17), uint8_t(255 - x - y)};
}

// A small integer over a power of two is exact in a float, which lets the depth test compare with
// EXPECT_EQ. Texel (2, 1) is 11/128.
float changeDepth(uint32_t x, uint32_t y) { return float(y * side + x + 1) / 128.0f; }

enum class MaskKind { Checker, Nothing };

// Checker leaves out the diagonals where x - y is a multiple of 3: (0, 0), (3, 0) and (1, 1) keep
// the background, while (1, 0) and (2, 1) are replaced.
bool changed(MaskKind kind, uint32_t x, uint32_t y) { return kind == MaskKind::Checker && (x + 2 * y) % 3 != 0; }

// Pixels read back row by row: 1024 colour bytes and, after a depth pass only, 256 depths. Both
// vectors are empty when the library is missing.
struct Drawn {
    std::vector<uint8_t> colors;
    std::vector<float> depths;
};

Drawn drawChanges(bool depthPass, MaskKind kind) {
    Drawn drawn;
    RenderDevice* device = sharedDevice();
    // Single-sample targets: the library's multisampling records built for one sample.
    Vexo::ShaderLibrary* library = sharedLibrary(false, 1);
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded here
    // and the caller's size assertion ends the test on the empty result.
    EXPECT_NE(library, nullptr);
    if (library == nullptr) {
        return drawn;
    }
    const Vexo::ShaderRecord& record = depthPass ? library->fbChangesDrawDepth : library->fbChangesDrawColor;

    std::vector<uint8_t> colors, mask;
    std::vector<float> depths;
    // Rows are the outer loop, so texel (x, y) lands at y * side + x, the order the uploads take.
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            for (uint8_t channel : changeColor(x, y)) {
                colors.push_back(channel);
            }
            depths.push_back(changeDepth(x, y));
            mask.push_back(changed(kind, x, y) ? 1 : 0);
        }
    }
    std::unique_ptr<RenderTexture> colorTexture =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, side, side, storageFlags);
    std::unique_ptr<RenderTexture> depthTexture =
        makeTexture(*device, RenderFormat::R32_FLOAT, side, side, storageFlags);
    std::unique_ptr<RenderTexture> maskTexture = makeTexture(*device, RenderFormat::R8_UINT, side, side, storageFlags);
    std::unique_ptr<RenderTexture> colorTarget =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, targetSide, targetSide, RenderTextureFlag::RENDER_TARGET);
    // Made for the colour pass too, because the barrier list below names it; only the depth pass
    // attaches it to the framebuffer.
    std::unique_ptr<RenderTexture> depthTarget =
        makeTexture(*device, RenderFormat::D32_FLOAT, targetSide, targetSide, RenderTextureFlag::DEPTH_TARGET);
    std::unique_ptr<RenderFramebuffer> framebuffer =
        makeFramebuffer(*device, colorTarget.get(), depthPass ? depthTarget.get() : nullptr);
    Vexo::FbChangesDrawDescriptorSet set(device);
    set.descriptorSet->setTexture(set.gColor, colorTexture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.descriptorSet->setTexture(set.gDepth, depthTexture.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.descriptorSet->setTexture(set.gBoolean, maskTexture.get(), RenderTextureLayout::SHADER_READ, nullptr);

    Commands commands(*device);
    RenderCommandList& list = commands.list();
    commands.upload(*colorTexture, RenderFormat::R8G8B8A8_UNORM, side, side, colors.data(), colors.size());
    commands.upload(*depthTexture, RenderFormat::R32_FLOAT, side, side, depths.data(), depths.size() * 4);
    commands.upload(*maskTexture, RenderFormat::R8_UINT, side, side, mask.data(), mask.size());
    const RenderTextureBarrier toDraw[] = {{colorTexture.get(), RenderTextureLayout::SHADER_READ},
                                           {depthTexture.get(), RenderTextureLayout::SHADER_READ},
                                           {maskTexture.get(), RenderTextureLayout::SHADER_READ},
                                           {colorTarget.get(), RenderTextureLayout::COLOR_WRITE},
                                           {depthTarget.get(), RenderTextureLayout::DEPTH_WRITE}};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toDraw, 5);
    list.setFramebuffer(framebuffer.get());
    // This clear supplies the picture that unchanged pixels must keep, so it has to come before
    // the draw.
    list.clearColor(0, background, nullptr, 0);
    if (depthPass) {
        list.clearDepth(true, false, backgroundDepth, 0, nullptr, 0);
    }
    bindGraphics(list, record);
    list.setGraphicsDescriptorSet(set.descriptorSet.get(), 0);
    Vexo::FbChangesDrawCommonCB constants;
    // The size of the change textures, not of the 16 × 16 target being drawn.
    constants.Resolution = {side, side};
    list.setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    drawFullScreen(list, *framebuffer, targetSide, targetSide);
    // The copies are recorded before the submit, but the buffers hold the pixels only after
    // submitAndWait, so readWords comes last.
    RenderBuffer& colorBack = commands.readBack(*colorTarget, targetSide, targetSide, 4);
    RenderBuffer* depthBack = depthPass ? &commands.readBack(*depthTarget, targetSide, targetSide, 4) : nullptr;
    commands.submitAndWait();
    drawn.colors = readWords<uint8_t>(colorBack, targetSide * targetSide * 4);
    if (depthBack != nullptr) {
        drawn.depths = readWords<float>(*depthBack, targetSide * targetSide);
    }
    return drawn;
}

TEST(FbChangesDraw, ColorPassReplacesOnlyTheChangedPixels) {
    // The empty mask checks that a full-screen draw with no changes leaves every pixel blue.
    for (MaskKind kind : {MaskKind::Checker, MaskKind::Nothing}) {
        SCOPED_TRACE(kind == MaskKind::Checker ? "some changed" : "nothing changed");
        const Drawn drawn = drawChanges(false, kind);
        ASSERT_EQ(drawn.colors.size(), targetSide * targetSide * 4);
        for (uint32_t y = 0; y < targetSide; y++) {
            for (uint32_t x = 0; x < targetSide; x++) {
                // Target pixel (5, 3) maps to texel (2, 1), which is changed, so it must read 65,
                // 37, 51, 252. Pixel (2, 2) maps to (1, 1), which is not.
                const bool replaced = changed(kind, x / 2, y / 2);
                const std::array<uint8_t, 4> expected =
                    replaced ? changeColor(x / 2, y / 2) : std::array<uint8_t, 4>{0, 0, 255, 255};
                for (uint32_t c = 0; c < 4; c++) {
                    EXPECT_EQ(drawn.colors[(y * targetSide + x) * 4 + c], expected[c])
                        << "pixel " << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

TEST(FbChangesDraw, DepthPassWritesTheChangedDepthsAndClearsTheirColour) {
    const Drawn drawn = drawChanges(true, MaskKind::Checker);
    // Stops before the loop below would index an empty or short vector.
    ASSERT_EQ(drawn.depths.size(), targetSide * targetSide);
    for (uint32_t y = 0; y < targetSide; y++) {
        for (uint32_t x = 0; x < targetSide; x++) {
            const uint32_t pixel = y * targetSide + x;
            const bool replaced = changed(MaskKind::Checker, x / 2, y / 2);
            // Written through the "always" test, whatever the depth already there.
            EXPECT_EQ(drawn.depths[pixel], replaced ? changeDepth(x / 2, y / 2) : backgroundDepth)
                << "pixel " << x << "," << y;
            // Where a depth is replaced, the depth pass also writes zero to all four colour
            // channels; elsewhere the blue stays.
            const std::array<uint8_t, 4> expected =
                replaced ? std::array<uint8_t, 4>{0, 0, 0, 0} : std::array<uint8_t, 4>{0, 0, 255, 255};
            for (uint32_t c = 0; c < 4; c++) {
                EXPECT_EQ(drawn.colors[pixel * 4 + c], expected[c]) << "pixel " << x << "," << y << " channel " << c;
            }
        }
    }
}

} // namespace
} // namespace fb_changes_draw_test
