// The library's full-screen copies on lavapipe: textureCopy fetches the scaled and
// scrolled texel, textureCopyMS averages the four samples of a multisampled texture.
#include <gtest/gtest.h>

#include <cmath>

#include "gfxapi/render_pipeline_layout_builder.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/shader_push_blocks.h"
#include "renderer_spirv.h"
#include "renderer_test_shaders.h"
#include "support/library_on_device.h"
#include "support/sample_pattern.h"

namespace copy_shaders_test {
namespace {

using namespace Vexo;
using pravik::RenderFormat;

// Used for the plain source, the multisampled source and the resolve target, so in the second test
// pixels and texels match one to one.
constexpr uint32_t side = 8;

// Within one channel every texel has its own value, so a fetch from the wrong place cannot pass by
// chance: y adds at most 21, less than the 30 of one x step, and the sum stays under 256 before
// the channel term. The cast wraps modulo 256: (7, 7) channel 3 gives 412, stored as 156.
uint8_t sourceChannel(uint32_t x, uint32_t y, uint32_t c) {
    return uint8_t(x * 30 + y * 3 + c * 60 + 1);
}

class CopyShaders : public test::LibraryOnDevice {};

TEST_F(CopyShaders, TextureCopyFetchesTheScaledAndScrolledTexel) {
    std::vector<uint8_t> texels(side * side * 4);
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            for (uint32_t c = 0; c < 4; c++) {
                texels[(y * side + x) * 4 + c] = sourceChannel(x, y, c);
            }
        }
    }
    std::unique_ptr<pravik::RenderTexture> source = gpu->texture(RenderFormat::R8G8B8A8_UNORM, side, side, 0);
    gpu->upload(*source, RenderFormat::R8G8B8A8_UNORM, side, side, texels.data(), 4);
    // The constants go to the shader unchanged, while width and height size the render target. The
    // same four numbers then feed the CPU formula, so one entry describes both sides of the
    // comparison.
    struct Case {
        TextureCopyCB constants;
        uint32_t width, height;
    };
    // Scroll and scale are in texels, not in 0 to 1. The second case spreads 3 source columns over
    // 6 pixels but 5 rows over 5, so only the horizontal axis is stretched and a swap of the axes
    // would show.
    const Case cases[] = {
        {{{0.0f, 0.0f}, {8.0f, 8.0f}}, 8, 8}, // the texture as it is
        {{{2.0f, 1.0f}, {3.0f, 5.0f}}, 6, 5}, // half-size scales from an offset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        std::unique_ptr<pravik::RenderTexture> target =
            gpu->texture(RenderFormat::R8G8B8A8_UNORM, c.width, c.height, pravik::RenderTextureFlag::RENDER_TARGET);
        TextureCopyDescriptorSet set(gpu->device);
        set.descriptorSet->setTexture(set.gInput, source.get(), pravik::RenderTextureLayout::SHADER_READ, nullptr);
        gpu->drawFullScreen(*target, c.width, c.height, *library->textureCopy.pipeline,
                            *library->textureCopy.pipelineLayout, set.descriptorSet.get(), &c.constants,
                            sizeof(c.constants));
        const std::vector<uint8_t> result = gpu->readBack(*target, c.width, c.height, 4);
        for (uint32_t y = 0; y < c.height; y++) {
            for (uint32_t x = 0; x < c.width; x++) {
                // Sampling at the pixel centre keeps the result away from texel borders before
                // truncation. In the second case pixels 0 and 1 land on 2.25 and 2.75, both texel
                // 2, and pixel 2 lands on 3.25, texel 3. The last column gives 5.5 / 6 * 3 + 2 =
                // 4.75, texel 4.
                const auto sx = uint32_t((x + 0.5f) / c.width * c.constants.uvScale[0] + c.constants.uvScroll[0]);
                const auto sy = uint32_t((y + 0.5f) / c.height * c.constants.uvScale[1] + c.constants.uvScroll[1]);
                for (uint32_t ch = 0; ch < 4; ch++) {
                    // Exact equality is right here: one 8-bit texel is fetched without filtering
                    // and stored in the same 8-bit format, so nothing is left to round.
                    EXPECT_EQ(result[(y * c.width + x) * 4 + ch], sourceChannel(sx, sy, ch))
                        << x << "," << y << " channel " << ch;
                }
            }
        }
    }
}

// Gives each sample of every texel a known colour, resolves the texture through the shader, and
// compares with an average computed from the same pattern function.
TEST_F(CopyShaders, TextureCopyMSAveragesTheFourSamples) {
    constexpr uint32_t samples = 4;
    // The pipeline is dereferenced for the draw below, so a null one has to end the test here; an
    // EXPECT would carry on into the dereference.
    ASSERT_NE(library->textureCopyMS.pipeline, nullptr);
    std::unique_ptr<pravik::RenderTexture> multisampled =
        gpu->texture(RenderFormat::R8G8B8A8_UNORM, side, side, pravik::RenderTextureFlag::RENDER_TARGET, samples);

    // The samples are filled by drawing, and patternTexel(x, y, k) below is the CPU's account of
    // what sample k received. The sample count passed here must be the one the texture was created
    // with.
    Vexo::test::drawSamplePattern(*gpu, *multisampled, side, side, samples);

    std::unique_ptr<pravik::RenderTexture> target =
        gpu->texture(RenderFormat::R8G8B8A8_UNORM, side, side, pravik::RenderTextureFlag::RENDER_TARGET);
    TextureCopyDescriptorSet set(gpu->device);
    set.descriptorSet->setTexture(set.gInput, multisampled.get(), pravik::RenderTextureLayout::SHADER_READ, nullptr);
    // With no scroll and a scale equal to the side, pixel x lands on x + 0.5 and so reads the four
    // samples of its own texel.
    const TextureCopyCB constants = {{0.0f, 0.0f}, {float(side), float(side)}};
    // The pattern was rendered into this texture, so it has to move to the layout promised in the
    // descriptor before it can be read. The move is recorded and run on its own ahead of the
    // full-screen draw.
    gpu->run([&](pravik::RenderCommandList& commands) {
        const pravik::RenderTextureBarrier toRead = {multisampled.get(), pravik::RenderTextureLayout::SHADER_READ};
        commands.barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
    });
    gpu->drawFullScreen(*target, side, side, *library->textureCopyMS.pipeline, *library->textureCopyMS.pipelineLayout,
                        set.descriptorSet.get(), &constants, sizeof(constants));
    const std::vector<uint8_t> result = gpu->readBack(*target, side, side, 4);
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            for (uint32_t ch = 0; ch < 4; ch++) {
                // The average is kept as a double and not rounded, so the comparison does not
                // depend on the rounding direction. Samples 10, 11, 11 and 11 average 10.75, and a
                // stored 10 or 11 both pass with the tolerance of one step.
                double sum = 0.0;
                for (uint32_t k = 0; k < samples; k++) {
                    sum += Vexo::test::patternTexel(x, y, k)[ch];
                }
                // Unorm conversions round; allow the last bit.
                EXPECT_NEAR(result[(y * side + x) * 4 + ch], sum / samples, 1.0) << x << "," << y << " channel " << ch;
            }
        }
    }
}

} // namespace
} // namespace copy_shaders_test
