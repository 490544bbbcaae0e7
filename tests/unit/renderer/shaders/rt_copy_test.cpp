// The copies between colour and depth render targets on lavapipe, single-sample and
// with four samples: every pixel of an 8 × 8 target against the CPU conversion through
// the 16-bit word that emulated RAM would hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/framebuffer_shader_blocks.h"
#include "renderer_test_shaders.h"
#include "support/pixel_conversions_reference.h"
#include "support/shader_gpu.h"

namespace rt_copy_test {
namespace {

using namespace shader_gpu;
namespace ref = pixel_reference;

// Known values go into one render target, a copy shader converts them into another, and the result
// is read back and compared pixel by pixel with the CPU conversions in pixel_reference. The
// fixture functions depend only on the pixel position, so the same call gives both an input and
// its expected result. In the four-sample tests a shader draws the input instead, and sampleDepth
// and sampleColor mirror it. The record functions only add commands: readbacks are requested
// before submitAndWait and read after it. They issue no barriers, so each test must first move the
// textures to the layouts a pass needs.
constexpr uint32_t side = 8;
constexpr uint32_t samples = 4;
// Each channel is 0 or 1, so the clear colour converts exactly to 0 or the channel maximum in both
// formats and can be compared with EXPECT_EQ.
constexpr RenderColor background = {0.0f, 1.0f, 0.0f, 1.0f};
// This is a little over three float steps just below 1.0, where one step is about 6e-8. Only the
// single-sample depth comparison uses it; the colour comparisons are exact.
constexpr float depthTolerance = 2e-7f;

// The first two pixels pin the ends of the depth range; the others get scattered values from 0 up
// to but not including 1.
float fixtureDepth(uint32_t x, uint32_t y) {
    if (x == 0 && y == 0) {
        return 1.0f;
    }
    if (x == 1 && y == 0) {
        return 0.0f;
    }
    // The unsigned product wraps at 32 bits and the shift keeps its top 24, which a float holds
    // exactly, so the division does not round. For x = 2, y = 0 the product wraps to 1013904226,
    // the shift gives 3960563 and the depth is about 0.236.
    return float(((y * side + x) * 2654435761u) >> 8) / float(1u << 24);
}

std::array<uint8_t, 4> fixtureTexel(uint32_t x, uint32_t y) {
    // Pixels 0, 1 and 2 of row 0 differ only in alpha or in the lowest bit of the
    // 5-bit blue value: neither is part of the depth.
    if (y == 0 && x < 3) {
        // In five bits blue 0x30 is 6 and 0x38 is 7, so pixel 2 differs from pixel 0 in that
        // lowest bit alone, and pixel 1 in alpha alone. The colour to depth test relies on these
        // three positions.
        return {0xC8, 0x50, uint8_t(x == 2 ? 0x38 : 0x30), uint8_t(x == 1 ? 0x00 : 0xFF)};
    }
    const uint32_t seed = (y * side + x) * 2246822519u + 0x7F4A7C15u;
    // The seed wraps at 32 bits by design, and each cast keeps the low 8 bits of its shift.
    return {uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), uint8_t(seed >> 1)};
}

// The same scaling a shader sees when it reads an 8-bit UNORM texel: 0 gives 0.0 and 255 gives
// 1.0.
ref::Color toColor(const std::array<uint8_t, 4>& t) {
    return {t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f, t[3] / 255.0f};
}

// The per-sample fills of the test shaders.
uint32_t sampleRank(uint32_t s, uint32_t x, uint32_t y) { return (s + x + 2 * y) % samples; }
// At any pixel the four ranks are 0 to 3 in rotated order, so the smallest depth is (p * 4 + 1) /
// 512 for pixel index p, but the sample holding it changes. At pixel (1,0) sample 0 has rank 1 and
// depth 6/512, while sample 3 has rank 0 and 5/512, so a copy that just took sample 0 would be
// caught. The values run from 1/512 to 256/512 and are exact in a float.
float sampleDepth(uint32_t s, uint32_t x, uint32_t y) {
    return float((y * side + x) * 4 + sampleRank(s, x, y) + 1) / 512.0f;
}
// Must stay in step with the colour fill shader, which draws what this predicts. The masks make
// the channels wrap at 256. Pixel (1,0), sample 0 has p = 1 and r = 1, which gives red 108, green
// 73, blue 105 and alpha 85.
ref::Color sampleColor(uint32_t s, uint32_t x, uint32_t y) {
    const uint32_t p = y * side + x, r = sampleRank(s, x, y);
    return toColor({uint8_t((p * 37 + r * 71) & 255), uint8_t((p * 11 + r * 53 + 9) & 255),
                    uint8_t((p * 5 + r * 97 + 3) & 255), uint8_t((r * 85) & 255)});
}

// Records one copy pass from `source` into `framebuffer` over the viewport rectangle.
void recordCopy(Commands& commands, const Vexo::ShaderRecord& record, Vexo::RenderTargetCopyDescriptorSet& set,
                RenderTexture& source, const RenderFramebuffer& framebuffer, const RenderRect& rect, bool usesHDR) {
    // The set is told that the source is in SHADER_READ, so the caller must have recorded that
    // transition already. The set, the source and the framebuffer must stay alive until the
    // commands have run.
    set.descriptorSet->setTexture(set.gInput, &source, RenderTextureLayout::SHADER_READ, nullptr);
    RenderCommandList& list = commands.list();
    bindGraphics(list, record);
    list.setGraphicsDescriptorSet(set.descriptorSet.get(), 0);
    const Vexo::RenderTargetCopyCB constants = {usesHDR ? 1u : 0u};
    list.setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    list.setFramebuffer(&framebuffer);
    // The rectangle holds edges, but a viewport takes an origin and a size: {2, 1, 7, 7} becomes
    // origin 2,1 with width 5 and height 6. The scissor below takes the edges as they are.
    const RenderViewport viewport = {float(rect.left), float(rect.top), float(rect.right - rect.left),
                                     float(rect.bottom - rect.top), 0.0f, 1.0f};
    list.setViewports(&viewport, 1);
    list.setScissors(&rect, 1);
    list.drawInstanced(3, 1, 0, 0);
}

// Fills a multisampled target with the test shaders' per-sample values.
void recordPerSampleFill(RenderDevice& device, Commands& commands, std::span<const uint32_t> pixelCode,
                         const GraphicsTargets& targets, const RenderFramebuffer& framebuffer, Pipeline& keep) {
    // The pipeline goes into the caller's variable because the recorded commands still need it
    // when they run; a local one would be destroyed on return, before the submit.
    keep = graphicsPipeline(device, renderer_test_shaders::fill_screen_vert(), pixelCode, {}, 8, targets);
    RenderCommandList& list = commands.list();
    list.setPipeline(keep.pipeline.get());
    list.setGraphicsPipelineLayout(keep.layout.get());
    // The shader receives the same side and sample count that sampleDepth and sampleColor compute
    // with.
    const std::array<uint32_t, 2> fill = {side, samples};
    list.setGraphicsPushConstants(0, fill.data(), 0, sizeof(fill));
    drawFullScreen(list, framebuffer, side, side);
}

// Scales to the full range of a 16-bit or 8-bit channel before rounding: 30/31 becomes 246.77 and
// then 247 in eight bits, or 63421 in sixteen.
uint32_t unorm(float value, bool wide) { return ref::nearest(value * (wide ? 65535.0f : 255.0f)); }

TEST(RenderTargetCopy, DepthToColorGivesTheColourOfTheDepthWordInsideTheViewport) {
    RenderDevice* device = sharedDevice();
    for (bool usesHDR : {false, true}) {
        SCOPED_TRACE(usesHDR ? "high precision" : "8-bit");
        Vexo::ShaderLibrary* library = sharedLibrary(usesHDR);
        ASSERT_NE(library, nullptr);
        // The target has to have the format that the library's pipelines were created for, which
        // depends on the same flag.
        const RenderFormat colorFormat = usesHDR ? RenderFormat::R16G16B16A16_UNORM : RenderFormat::R8G8B8A8_UNORM;
        std::vector<float> depths;
        for (uint32_t y = 0; y < side; y++) {
            for (uint32_t x = 0; x < side; x++) {
                // Row by row, so the depth of a pixel sits at y * side + x, the order in which the
                // readback is indexed too.
                depths.push_back(fixtureDepth(x, y));
            }
        }
        Vexo::RenderTargetCopyDescriptorSet set(device);
        std::unique_ptr<RenderTexture> depth =
            makeTexture(*device, RenderFormat::D32_FLOAT, side, side, RenderTextureFlag::DEPTH_TARGET);
        std::unique_ptr<RenderTexture> color =
            makeTexture(*device, colorFormat, side, side, RenderTextureFlag::RENDER_TARGET);
        std::unique_ptr<RenderFramebuffer> framebuffer = makeFramebuffer(*device, color.get());
        // Declared after the set, the textures and the framebuffer, so it is destroyed before the
        // objects its commands refer to.
        Commands commands(*device);
        commands.upload(*depth, RenderFormat::D32_FLOAT, side, side, depths.data(), depths.size() * sizeof(float));
        // The upload wrote the depth texture, so it must change layout before the shader may
        // sample it, and the colour target before it is cleared and drawn.
        const RenderTextureBarrier toDraw[] = {{depth.get(), RenderTextureLayout::SHADER_READ},
                                               {color.get(), RenderTextureLayout::COLOR_WRITE}};
        commands.list().barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toDraw, 2);
        commands.list().setFramebuffer(framebuffer.get());
        // Clears the whole target first, so that pixels outside the rectangle have a known colour
        // and a copy that spills over its edges shows.
        commands.list().clearColor(0, background, nullptr, 0);
        // The whole target, then a rectangle of it: the input is read at the fragment's
        // own pixel, not relative to the viewport.
        const RenderRect rect = {2, 1, 7, 7};
        recordCopy(commands, library->rtCopyDepthToColor, set, *depth, *framebuffer, rect, usesHDR);
        const uint32_t texelBytes = usesHDR ? 8 : 4;
        RenderBuffer& readback = commands.readBack(*color, side, side, texelBytes);
        commands.submitAndWait();
        // Both channel widths are widened to 32 bits, which lets one comparison loop serve both
        // formats.
        std::vector<uint32_t> channels;
        if (usesHDR) {
            for (uint16_t v : readWords<uint16_t>(readback, side * side * 4)) {
                channels.push_back(v);
            }
        } else {
            for (uint8_t v : readWords<uint8_t>(readback, side * side * 4)) {
                channels.push_back(v);
            }
        }
        for (uint32_t y = 0; y < side; y++) {
            for (uint32_t x = 0; x < side; x++) {
                // The rectangle is half open: columns 2 to 6 and rows 1 to 6, 30 of the 64 pixels,
                // hold converted depths. The casts keep the comparison with the signed edges
                // signed.
                const bool inside = int32_t(x) >= rect.left && int32_t(x) < rect.right && int32_t(y) >= rect.top &&
                                    int32_t(y) < rect.bottom;
                const ref::Color e = inside ? ref::depthToColor(fixtureDepth(x, y))
                                            : ref::Color{background.r, background.g, background.b, background.a};
                const std::array<float, 4> expected = {e.r, e.g, e.b, e.a};
                for (uint32_t c = 0; c < 4; c++) {
                    EXPECT_EQ(channels[(y * side + x) * 4 + c], unorm(expected[c], usesHDR))
                        << "pixel " << x << "," << y << " channel " << c;
                }
            }
        }
    }
    // Depth 1.0 is the word 0xFFFC: red and green 31, blue 30, no alpha bit.
    const ref::Color one = ref::depthToColor(1.0f);
    // These last checks pin the CPU reference itself to a word worked out by hand. Red 31/31
    // scales to 255 and blue 30/31 to 247.
    EXPECT_EQ(unorm(one.r, false), 255u);
    EXPECT_EQ(unorm(one.b, false), 247u);
    EXPECT_EQ(one.a, 0.0f);
}

TEST(RenderTargetCopy, ColorToDepthGivesTheDepthOfTheColourWord) {
    RenderDevice* device = sharedDevice();
    Vexo::ShaderLibrary* library = sharedLibrary();
    ASSERT_NE(library, nullptr);
    std::vector<uint8_t> texels;
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            for (uint8_t channel : fixtureTexel(x, y)) {
                texels.push_back(channel);
            }
        }
    }
    Vexo::RenderTargetCopyDescriptorSet set(device);
    std::unique_ptr<RenderTexture> source =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, side, side, RenderTextureFlag::RENDER_TARGET);
    // The copy pipeline has a colour target besides the depth target, so the framebuffer must
    // supply one. Its contents are checked too.
    std::unique_ptr<RenderTexture> dummy =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, side, side, RenderTextureFlag::RENDER_TARGET);
    std::unique_ptr<RenderTexture> depth =
        makeTexture(*device, RenderFormat::D32_FLOAT, side, side, RenderTextureFlag::DEPTH_TARGET);
    std::unique_ptr<RenderFramebuffer> framebuffer = makeFramebuffer(*device, dummy.get(), depth.get());
    Commands commands(*device);
    commands.upload(*source, RenderFormat::R8G8B8A8_UNORM, side, side, texels.data(), texels.size());
    const RenderTextureBarrier toDraw[] = {{source.get(), RenderTextureLayout::SHADER_READ},
                                           {dummy.get(), RenderTextureLayout::COLOR_WRITE},
                                           {depth.get(), RenderTextureLayout::DEPTH_WRITE}};
    commands.list().barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toDraw, 3);
    commands.list().setFramebuffer(framebuffer.get());
    commands.list().clearColor(0, background, nullptr, 0);
    // Both clears leave values that differ from what the copy should write, so a pass that drew
    // nothing would not go unnoticed.
    commands.list().clearDepth(true, false, 0.5f, 0, nullptr, 0);
    recordCopy(commands, library->rtCopyColorToDepth, set, *source, *framebuffer, {0, 0, side, side}, false);
    // Both formats take 4 bytes a texel, D32_FLOAT as one float and the colour as four bytes.
    RenderBuffer& depthBack = commands.readBack(*depth, side, side, 4);
    RenderBuffer& colorBack = commands.readBack(*dummy, side, side, 4);
    commands.submitAndWait();
    const std::vector<float> depths = readWords<float>(depthBack, side * side);
    const std::vector<uint8_t> colors = readWords<uint8_t>(colorBack, side * side * 4);
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            const uint32_t pixel = y * side + x;
            // The depth is computed in floating point on both sides, where the last bits may
            // differ, so this comparison allows a tolerance.
            EXPECT_NEAR(depths[pixel], ref::colorToDepth(toColor(fixtureTexel(x, y)), false), depthTolerance)
                << "pixel " << x << "," << y;
            for (uint32_t c = 0; c < 4; c++) {
                // The shader's colour output must be zero in all four channels, replacing the
                // green and the alpha of the clear.
                EXPECT_EQ(colors[pixel * 4 + c], 0) << "pixel " << x << "," << y << " channel " << c;
            }
        }
    }
    // Indices 0 to 2 are the prepared pixels of row 0. Both sides come from the same shader, so no
    // tolerance is needed.
    EXPECT_EQ(depths[1], depths[0]) << "alpha is not part of the depth";
    EXPECT_EQ(depths[2], depths[0]) << "nor is the lowest bit of the 5-bit blue";
}

TEST(RenderTargetCopy, FourSampleDepthToColorConvertsTheSmallestDepth) {
    RenderDevice* device = sharedDevice();
    Vexo::ShaderLibrary* library = sharedLibrary(false, samples);
    ASSERT_NE(library, nullptr);
    // The supported counts are a bit mask. Without four-sample depth the targets below could not
    // be created, so the test stops here.
    ASSERT_NE(device->getSampleCountsSupported(RenderFormat::D32_FLOAT) & RenderSampleCount::COUNT_4, 0u);
    std::unique_ptr<RenderTexture> depth =
        makeTexture(*device, RenderFormat::D32_FLOAT, side, side, RenderTextureFlag::DEPTH_TARGET, samples);
    // The depth fill is drawn through a pipeline that has a colour target as well; nothing reads
    // this texture afterwards.
    std::unique_ptr<RenderTexture> fillColor =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, side, side, RenderTextureFlag::RENDER_TARGET, samples);
    std::unique_ptr<RenderTexture> color =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, side, side, RenderTextureFlag::RENDER_TARGET, samples);
    // A multisampled image cannot be copied straight to a buffer, so the result is first resolved
    // into this single-sample texture.
    std::unique_ptr<RenderTexture> resolved =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, side, side, RenderTextureFlag::NONE);
    std::unique_ptr<RenderFramebuffer> fillFramebuffer = makeFramebuffer(*device, fillColor.get(), depth.get());
    std::unique_ptr<RenderFramebuffer> framebuffer = makeFramebuffer(*device, color.get());
    Vexo::RenderTargetCopyDescriptorSet set(device);
    // Filled in by recordPerSampleFill and declared out here so that it outlives the submit.
    Pipeline fill;
    Commands commands(*device);
    RenderCommandList& list = commands.list();
    const RenderTextureBarrier toFill[] = {{fillColor.get(), RenderTextureLayout::COLOR_WRITE},
                                           {depth.get(), RenderTextureLayout::DEPTH_WRITE}};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toFill, 2);
    recordPerSampleFill(*device, commands, renderer_test_shaders::per_sample_depth_frag(),
                        {RenderFormat::R8G8B8A8_UNORM, RenderFormat::D32_FLOAT, samples}, *fillFramebuffer, fill);
    // The fill's depth writes must be finished before the copy reads them, and this transition
    // orders the two passes.
    const RenderTextureBarrier toCopy[] = {{depth.get(), RenderTextureLayout::SHADER_READ},
                                           {color.get(), RenderTextureLayout::COLOR_WRITE}};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toCopy, 2);
    recordCopy(commands, library->rtCopyDepthToColorMS, set, *depth, *framebuffer, {0, 0, side, side}, false);
    const RenderTextureBarrier toResolve[] = {{color.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                              {resolved.get(), RenderTextureLayout::RESOLVE_DEST}};
    list.barriers(RenderBarrierStage::COPY, nullptr, 0, toResolve, 2);
    // The resolve averages the four samples. The copy should give them one common colour, and the
    // average of equal values is that value, so the comparison below can still be exact.
    list.resolveTexture(resolved.get(), color.get());
    RenderBuffer& readback = commands.readBack(*resolved, side, side, 4);
    commands.submitAndWait();
    const std::vector<uint8_t> channels = readWords<uint8_t>(readback, side * side * 4);
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            // Starts from sample 0 and compares the other three. The minimum is taken before the
            // conversion to colour, as the copy has to do.
            float smallest = sampleDepth(0, x, y);
            for (uint32_t s = 1; s < samples; s++) {
                smallest = std::min(smallest, sampleDepth(s, x, y));
            }
            const ref::Color e = ref::depthToColor(smallest);
            const std::array<float, 4> expected = {e.r, e.g, e.b, e.a};
            for (uint32_t c = 0; c < 4; c++) {
                EXPECT_EQ(channels[(y * side + x) * 4 + c], unorm(expected[c], false))
                    << "pixel " << x << "," << y << " channel " << c;
            }
        }
    }
}

TEST(RenderTargetCopy, FourSampleColorToDepthWritesTheSmallestDepthOfTheSamples) {
    RenderDevice* device = sharedDevice();
    Vexo::ShaderLibrary* library = sharedLibrary(false, samples);
    ASSERT_NE(library, nullptr);
    ASSERT_NE(device->getSampleCountsSupported(RenderFormat::D32_FLOAT) & RenderSampleCount::COUNT_4, 0u);
    std::unique_ptr<RenderTexture> source =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, side, side, RenderTextureFlag::RENDER_TARGET, samples);
    std::unique_ptr<RenderTexture> dummy =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, side, side, RenderTextureFlag::RENDER_TARGET, samples);
    std::unique_ptr<RenderTexture> depth =
        makeTexture(*device, RenderFormat::D32_FLOAT, side, side, RenderTextureFlag::DEPTH_TARGET, samples);
    // The fill needs only the colour target, so its pipeline below is described with an UNKNOWN
    // depth format to match this framebuffer.
    std::unique_ptr<RenderFramebuffer> fillFramebuffer = makeFramebuffer(*device, source.get());
    std::unique_ptr<RenderFramebuffer> framebuffer = makeFramebuffer(*device, dummy.get(), depth.get());
    Vexo::RenderTargetCopyDescriptorSet set(device);
    Pipeline fill;
    Commands commands(*device);
    RenderCommandList& list = commands.list();
    const RenderTextureBarrier toFill = {source.get(), RenderTextureLayout::COLOR_WRITE};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toFill, 1);
    recordPerSampleFill(*device, commands, renderer_test_shaders::per_sample_color_frag(),
                        {RenderFormat::R8G8B8A8_UNORM, RenderFormat::UNKNOWN, samples}, *fillFramebuffer, fill);
    const RenderTextureBarrier toCopy[] = {{source.get(), RenderTextureLayout::SHADER_READ},
                                           {dummy.get(), RenderTextureLayout::COLOR_WRITE},
                                           {depth.get(), RenderTextureLayout::DEPTH_WRITE}};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toCopy, 3);
    recordCopy(commands, library->rtCopyColorToDepthMS, set, *source, *framebuffer, {0, 0, side, side}, false);

    // The depth target is read back through the multisampled depth encoder, which
    // takes sample 0: every sample holds the pixel's one converted depth.
    std::unique_ptr<RenderBuffer> words =
        writtenBuffer(*device, RenderBufferFlag::FORMATTED, std::vector<uint32_t>(side * side, 0));
    // The shader writes through a typed view with one 32-bit element per pixel, so each encoded
    // word has its own element at y * side + x.
    std::unique_ptr<RenderBufferFormattedView> wordsView = words->createBufferFormattedView(RenderFormat::R32_UINT);
    Vexo::FbEncodeOutputDescriptorSet outputSet(device);
    outputSet.descriptorSet->setBuffer(outputSet.gOutput, words.get(), 0, nullptr, wordsView.get());
    Vexo::FbEncodeInputDescriptorSet inputSet(device);
    inputSet.descriptorSet->setTexture(inputSet.gInput, depth.get(), RenderTextureLayout::SHADER_READ, nullptr);
    // The depth target has just been written by the copy and must be readable, and the buffer
    // writable, before the compute shader starts.
    const RenderBufferBarrier toWrite = {words.get(), RenderBufferAccess::WRITE};
    const RenderTextureBarrier toRead = {depth.get(), RenderTextureLayout::SHADER_READ};
    list.barriers(RenderBarrierStage::COMPUTE, &toWrite, 1, &toRead, 1);
    bindCompute(list, library->fbEncodeDepthMS);
    list.setComputeDescriptorSet(outputSet.descriptorSet.get(), 0);
    list.setComputeDescriptorSet(inputSet.descriptorSet.get(), 1);
    Vexo::FbCommonCB constants;
    constants.resolution = {side, side};
    list.setComputePushConstants(0, &constants, 0, sizeof(constants));
    // A single group has to cover all 64 pixels checked below; a larger side would need more
    // groups.
    list.dispatch(1, 1, 1);
    // Makes the shader's writes available for reading. The buffer is read directly after the
    // submit, with no copy in between.
    const RenderBufferBarrier toHost = {words.get(), RenderBufferAccess::READ};
    list.barriers(RenderBarrierStage::COPY, &toHost, 1, nullptr, 0);
    commands.submitAndWait();

    const std::vector<uint32_t> written = readWords<uint32_t>(*words, side * side);
    // Each sample is converted first and the depths are compared afterwards, since a minimum of
    // colours would mean nothing. It is passed on as a function so that deltaZBits can evaluate
    // other pixels too.
    const auto smallestDepth = [](uint32_t x, uint32_t y) {
        float smallest = ref::colorToDepth(sampleColor(0, x, y), false);
        for (uint32_t s = 1; s < samples; s++) {
            smallest = std::min(smallest, ref::colorToDepth(sampleColor(s, x, y), false));
        }
        return smallest;
    };
    // The encoder adds the delta z bits of the depths' slope to the neighbours.
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            const uint32_t deltaZ = ref::deltaZBits(smallestDepth, x, y, side, side);
            // The delta z bits must be merged before the byte swap, because the swap moves the low
            // byte of the word to the other end.
            EXPECT_EQ(written[y * side + x], ref::swapBytes(ref::encodeDepth(smallestDepth(x, y)) | deltaZ, 2))
                << "pixel " << x << "," << y;
        }
    }
}

} // namespace
} // namespace rt_copy_test
