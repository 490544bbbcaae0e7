// The encoders on lavapipe: an 8 × 8 colour or depth render target written out as RDRAM
// words, every word against the CPU encoding with the same dithering.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/framebuffer_shader_blocks.h"
#include "renderer_test_shaders.h"
#include "support/pixel_conversions_reference.h"
#include "support/shader_gpu.h"

namespace fb_encode_test {
namespace {

using namespace shader_gpu;
namespace ref = pixel_reference;

constexpr uint32_t side = 8;
// The largest index a test here writes is 63, so the 16 words after it stay spare and show an
// encoder that writes past its area.
constexpr uint32_t outputWords = side * side + 16;
// Has to differ from zero: several colour cases expect zero words, and a zero fill could not tell
// a written zero from a word never written.
constexpr uint32_t untouched = 0xDEADBEEFu;

using Record = Vexo::ShaderRecord Vexo::ShaderLibrary::*;

// Records the encoder over `texture` (already in the shader-read layout) and returns the
// words it wrote, the rest left at `untouched`.
std::vector<uint32_t> runEncode(RenderDevice& device, Commands& commands, Record record, RenderTexture& texture,
                                const Vexo::FbCommonCB& constants) {
    // The failure is recorded without leaving the test, so callers assert the size of the returned
    // vector before they index it.
    Vexo::ShaderLibrary* library = sharedLibrary();
    EXPECT_NE(library, nullptr);
    if (library == nullptr) {
        return {};
    }
    // Each word starts as the marker, so whatever the dispatch skips can still be recognised
    // afterwards.
    std::unique_ptr<RenderBuffer> output =
        writtenBuffer(device, RenderBufferFlag::FORMATTED, std::vector<uint32_t>(outputWords, untouched));
    std::unique_ptr<RenderBufferFormattedView> outputView = output->createBufferFormattedView(RenderFormat::R32_UINT);
    Vexo::FbEncodeOutputDescriptorSet outputSet(&device);
    outputSet.descriptorSet->setBuffer(outputSet.gOutput, output.get(), 0, nullptr, outputView.get());
    Vexo::FbEncodeInputDescriptorSet inputSet(&device);
    inputSet.descriptorSet->setTexture(inputSet.gInput, &texture, RenderTextureLayout::SHADER_READ, nullptr);

    RenderCommandList& list = commands.list();
    const RenderBufferBarrier toWrite = {output.get(), RenderBufferAccess::WRITE};
    const RenderTextureBarrier toRead = {&texture, RenderTextureLayout::SHADER_READ};
    // Moves the texture to the shader-read layout from whatever the caller's commands left it in.
    // The multisampled test arrives here straight from drawing, with its depth in DEPTH_WRITE.
    list.barriers(RenderBarrierStage::COMPUTE, &toWrite, 1, &toRead, 1);
    bindCompute(list, library->*record);
    list.setComputeDescriptorSet(outputSet.descriptorSet.get(), 0);
    list.setComputeDescriptorSet(inputSet.descriptorSet.get(), 1);
    list.setComputePushConstants(0, &constants, 0, sizeof(constants));
    // Rounds up to whole groups of 8, so a resolution of 6 × 5 still dispatches one group. The
    // encoder has to skip the pixels past the resolution itself; expectWords catches it if it does
    // not.
    list.dispatch((constants.resolution[0] + 7) / 8, (constants.resolution[1] + 7) / 8, 1);
    const RenderBufferBarrier toHost = {output.get(), RenderBufferAccess::READ};
    list.barriers(RenderBarrierStage::COPY, &toHost, 1, nullptr, 0);
    // Submits everything recorded so far, including the caller's uploads or draws. A second encode
    // therefore starts from a fresh Commands.
    commands.submitAndWait();
    return readWords<uint32_t>(*output, outputWords);
}

// The row stride is the resolution's width, not the texture's, and the offset shifts the output as
// well as the input. With offset (1, 2) and resolution 6 × 5, pixel (0, 0) goes to 2 * 6 + 1 = 13
// and pixel (5, 4) to 6 * 6 + 6 = 42, so the rows fill words 13 to 42 without a gap.
uint32_t outputIndex(const Vexo::FbCommonCB& constants, uint32_t x, uint32_t y) {
    return (constants.offset[1] + y) * constants.resolution[0] + constants.offset[0] + x;
}

// Checks every word: the expected one inside the resolution, `untouched` elsewhere.
template <typename Expected>
void expectWords(const std::vector<uint32_t>& words, const Vexo::FbCommonCB& constants, Expected expected) {
    // Marks the words that belong to a pixel, so the second loop can demand the marker in all the
    // others, before, between and after the rows.
    std::vector<bool> written(outputWords, false);
    for (uint32_t y = 0; y < constants.resolution[1]; y++) {
        for (uint32_t x = 0; x < constants.resolution[0]; x++) {
            const uint32_t index = outputIndex(constants, x, y);
            written[index] = true;
            // The callback gets texture coordinates, with the offset added, because texel values
            // and the dither position follow the source. The output index goes along for the
            // random dither, which depends on it.
            EXPECT_EQ(words[index], expected(x + constants.offset[0], y + constants.offset[1], index))
                << std::hex << "pixel " << x << "," << y;
        }
    }
    for (uint32_t i = 0; i < outputWords; i++) {
        if (!written[i]) {
            EXPECT_EQ(words[i], untouched) << "word " << i;
        }
    }
}

// 8-bit or 16-bit unorm channels of one texel of the colour fixture.
std::array<uint32_t, 4> fixtureTexel(uint32_t x, uint32_t y, bool wide) {
    // Pure red at full alpha, pinned so that the known-word test can compare with a literal.
    if (x == 0 && y == 0) {
        return wide ? std::array<uint32_t, 4>{65535, 0, 0, 65535} : std::array<uint32_t, 4>{255, 0, 0, 255};
    }
    if (x == 1 && y == 0) {
        // Alpha 0.5: coverage 128, modulo 8 is 0, so no alpha bit.
        return wide ? std::array<uint32_t, 4>{65535, 65535, 65535, 32768} : std::array<uint32_t, 4>{255, 255, 255, 128};
    }
    // The unsigned product wraps modulo 2^32, which is well defined, and so scatters neighbouring
    // texels. The shifts take overlapping but different bits for each channel. For texel (2, 0)
    // the product is 0x3C6EF362 and the 8-bit red is 108.
    const uint32_t seed = (y * side + x) * 2654435761u;
    const uint32_t mask = wide ? 0xFFFF : 0xFF;
    return {(seed >> 3) & mask, (seed >> 11) & mask, (seed >> 17) & mask, (seed >> 7) & mask};
}

// One encoder run. Offset plus resolution must stay within the 8 × 8 fixture, as in (1, 2) with 6
// × 5, since the encoder reads the texels at the offset. The name only labels failures.
struct ColorCase {
    std::string name;
    uint32_t siz;
    uint32_t fmt;
    uint32_t ditherPattern;
    uint32_t seed;
    bool usesHDR;
    std::array<uint32_t, 2> offset;
    std::array<uint32_t, 2> resolution;
};

// Uploads the colour fixture in the format the case asks for, encodes it and returns all the
// output words, or an empty vector if the device or the library is missing.
std::vector<uint32_t> encodeColorFixture(const ColorCase& c) {
    RenderDevice* device = sharedDevice();
    EXPECT_NE(device, nullptr);
    if (device == nullptr) {
        return {};
    }
    const RenderFormat format = c.usesHDR ? RenderFormat::R16G16B16A16_UNORM : RenderFormat::R8G8B8A8_UNORM;
    std::vector<uint16_t> wide;
    std::vector<uint8_t> narrow;
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            // Both vectors are filled, but only the one matching the format is uploaded. The cast
            // to a byte would cut 16-bit channels, which does no harm because the narrow copy is
            // then unused.
            for (uint32_t channel : fixtureTexel(x, y, c.usesHDR)) {
                wide.push_back(uint16_t(channel));
                narrow.push_back(uint8_t(channel));
            }
        }
    }
    std::unique_ptr<RenderTexture> texture =
        makeTexture(*device, format, side, side, RenderTextureFlag::RENDER_TARGET);
    Commands commands(*device);
    if (c.usesHDR) {
        // The size is in bytes: 256 channels of two bytes make 512, against 256 for the narrow
        // texture.
        commands.upload(*texture, format, side, side, wide.data(), wide.size() * 2);
    } else {
        commands.upload(*texture, format, side, side, narrow.data(), narrow.size());
    }
    Vexo::FbCommonCB constants;
    constants.offset = c.offset;
    constants.resolution = c.resolution;
    constants.fmt = c.fmt;
    constants.siz = c.siz;
    constants.ditherPattern = c.ditherPattern;
    constants.ditherRandomSeed = c.seed;
    constants.usesHDR = c.usesHDR ? 1 : 0;
    return runEncode(*device, commands, &Vexo::ShaderLibrary::fbEncodeColor, *texture, constants);
}

TEST(FbEncode, ColorWordsMatchTheCpuEncodingForEverySizeFormatAndDither) {
    using namespace Vexo;
    // The offset cases use a width below 8, so a stride taken from the texture instead of the
    // resolution would put words in the wrong place. The cases named "writes zero" still require a
    // write: a word left at the marker fails.
    const std::vector<ColorCase> cases = {
        {"RGBA16 no dither", PixelSize::Bits16, PixelFormat::RGBA, DitherPattern::None, 0, false, {0, 0}, {8, 8}},
        {"RGBA16 magic square", PixelSize::Bits16, PixelFormat::RGBA, DitherPattern::MagicSquare, 0, false, {0, 0},
         {8, 8}},
        {"RGBA16 Bayer at an offset", PixelSize::Bits16, PixelFormat::RGBA, DitherPattern::Bayer, 0, false, {1, 2},
         {6, 5}},
        {"RGBA16 random", PixelSize::Bits16, PixelFormat::RGBA, DitherPattern::Random, 0x1234, false, {0, 0}, {8, 8}},
        {"RGBA16 high precision", PixelSize::Bits16, PixelFormat::RGBA, DitherPattern::Bayer, 0, true, {0, 0}, {8, 8}},
        {"RGBA32", PixelSize::Bits32, PixelFormat::RGBA, DitherPattern::MagicSquare, 0, false, {0, 0}, {8, 8}},
        {"I8", PixelSize::Bits8, PixelFormat::Intensity, DitherPattern::None, 0, false, {1, 0}, {7, 8}},
        {"CI8", PixelSize::Bits8, PixelFormat::ColorIndex, DitherPattern::None, 0, false, {0, 0}, {8, 8}},
        {"IA8 writes zero", PixelSize::Bits8, PixelFormat::IntensityAlpha, DitherPattern::None, 0, false, {0, 0},
         {8, 8}},
        {"IA16 writes zero", PixelSize::Bits16, PixelFormat::IntensityAlpha, DitherPattern::None, 0, false, {0, 0},
         {8, 8}},
        {"4-bit writes zero", PixelSize::Bits4, PixelFormat::Intensity, DitherPattern::None, 0, false, {0, 0}, {8, 8}},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> words = encodeColorFixture(c);
        ASSERT_EQ(words.size(), outputWords);
        // Only the offset and resolution are filled in, as expectWords and outputIndex read
        // nothing else.
        Vexo::FbCommonCB constants;
        constants.offset = c.offset;
        constants.resolution = c.resolution;
        // Turns the stored integer back into the unorm value the shader samples, so it has to
        // follow the texture's format.
        const float scale = c.usesHDR ? 65535.0f : 255.0f;
        expectWords(words, constants, [&](uint32_t x, uint32_t y, uint32_t index) {
            const std::array<uint32_t, 4> t = fixtureTexel(x, y, c.usesHDR);
            const ref::Color color = {float(t[0]) / scale, float(t[1]) / scale, float(t[2]) / scale,
                                      float(t[3]) / scale};
            const uint32_t dither = ref::ditherValue(c.ditherPattern, x, y, c.seed, index);
            // Whether the column is odd is judged on the source column. The I8 case starts at
            // column 1, so its first word, at index 1, is the green channel of the white texel.
            return ref::swapBytes(ref::encodeColor(color, c.siz, c.fmt, (x & 1) != 0, dither, c.usesHDR), c.siz);
        });
    }
}

// Compares against literals, without the CPU reference, so a mistake shared by the reference and
// the shader would still show here.
TEST(FbEncode, KnownColorWordsAndColumnsAreWhatTheGameReadsBack) {
    using namespace Vexo;
    // Red with full alpha is 0xF801, stored byte-swapped; alpha 0.5 has no alpha bit.
    const std::vector<uint32_t> rgba16 =
        encodeColorFixture({"RGBA16", PixelSize::Bits16, PixelFormat::RGBA, DitherPattern::None, 0, false, {0, 0},
                            {8, 8}});
    ASSERT_EQ(rgba16.size(), outputWords);
    // Five bits of red at the top are 31 << 11 = 0xF800, and the alpha bit makes 0xF801. Swapping
    // the bytes gives 0x01F8.
    EXPECT_EQ(rgba16[0], 0x01F8u);
    EXPECT_EQ(rgba16[1], 0xFEFFu) << "0xFFFE: white without the alpha bit";
    // 8-bit pixels: even columns take red, odd columns green.
    const std::vector<uint32_t> i8 =
        encodeColorFixture({"I8", PixelSize::Bits8, PixelFormat::Intensity, DitherPattern::None, 0, false, {0, 0},
                            {8, 8}});
    ASSERT_EQ(i8.size(), outputWords);
    EXPECT_EQ(i8[0], 255u) << "column 0, red";
    EXPECT_EQ(i8[1], 255u) << "column 1, green of the white texel";
    // Texel (2, 0) is an even column, so its red, 108, is expected; the next line takes the green,
    // 205, of the odd column 3.
    EXPECT_EQ(i8[2], fixtureTexel(2, 0, false)[0]);
    EXPECT_EQ(i8[3], fixtureTexel(3, 0, false)[1]);
}

TEST(FbEncode, RandomDitherDependsOnTheSeedAndTheOutputIndex) {
    using namespace Vexo;
    // Holds position and seed fixed and varies only the output index, so any spread in the values
    // comes from the index.
    std::set<uint32_t> values;
    for (uint32_t index = 0; index < 16; index++) {
        values.insert(ref::ditherValue(DitherPattern::Random, 0, 0, 1, index));
    }
    EXPECT_GT(values.size(), 2u) << "the same seed gives different values across pixels";
    const std::vector<uint32_t> first = encodeColorFixture(
        {"seed 1", PixelSize::Bits16, PixelFormat::RGBA, DitherPattern::Random, 1, false, {0, 0}, {8, 8}});
    const std::vector<uint32_t> second = encodeColorFixture(
        {"seed 2", PixelSize::Bits16, PixelFormat::RGBA, DitherPattern::Random, 2, false, {0, 0}, {8, 8}});
    // One differing word is enough. Two empty results would compare equal, so a missing device or
    // library fails here too.
    EXPECT_NE(first, second);
    // No dither adds nothing: pattern 3 equals the undithered encoding.
    const std::vector<uint32_t> none = encodeColorFixture(
        {"none", PixelSize::Bits16, PixelFormat::RGBA, DitherPattern::None, 5, false, {0, 0}, {8, 8}});
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            const std::array<uint32_t, 4> t = fixtureTexel(x, y, false);
            const ref::Color color = {t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f, t[3] / 255.0f};
            // The seed of 5 passed above must have no influence: the expected word is built
            // without any seed.
            EXPECT_EQ(none[y * side + x], ref::swapBytes(ref::encodeRGBA16(color, ref::noDither, false), 2)) << x << "," << y;
        }
    }
}

// Depths of the fixture: 1.0 and 0.0 pinned, the rest spread over [0, 1].
float fixtureDepth(uint32_t x, uint32_t y) {
    // The two extremes are pinned because the hashed depths below do not reach 1.0, and because
    // the test checks these two words against literals.
    if (x == 0 && y == 0) {
        return 1.0f;
    }
    if (x == 1 && y == 0) {
        return 0.0f;
    }
    // Dropping 8 bits leaves 24, which a float holds exactly, so the division by 2^24 is exact too
    // and stays below 1. Texel (2, 0) is 0x3C6EF3 / 2^24, about 0.236.
    return float(((y * side + x) * 2654435761u) >> 8) / float(1u << 24);
}

TEST(FbEncode, DepthWordsAreTheByteSwappedSixteenBitDepths) {
    RenderDevice* device = sharedDevice();
    ASSERT_NE(device, nullptr);
    std::vector<float> depths;
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            depths.push_back(fixtureDepth(x, y));
        }
    }
    std::unique_ptr<RenderTexture> texture =
        makeTexture(*device, RenderFormat::D32_FLOAT, side, side, RenderTextureFlag::DEPTH_TARGET);
    Commands commands(*device);
    commands.upload(*texture, RenderFormat::D32_FLOAT, side, side, depths.data(), depths.size() * sizeof(float));
    Vexo::FbCommonCB constants;
    // A window off the origin and narrower than the texture: its 42 pixels fill words 8 to 49, and
    // the rest must keep the marker.
    constants.offset = {2, 1};
    constants.resolution = {6, 7};
    constants.siz = Vexo::PixelSize::Bits16;
    constants.fmt = Vexo::PixelFormat::Depth;
    const std::vector<uint32_t> words =
        runEncode(*device, commands, &Vexo::ShaderLibrary::fbEncodeDepth, *texture, constants);
    ASSERT_EQ(words.size(), outputWords);
    // The word's low two bits: the top of the delta z code of the slope to the neighbours.
    expectWords(words, constants, [](uint32_t x, uint32_t y, uint32_t) {
        // The slope is taken over the whole 8 × 8 texture, so a neighbour outside the encoded
        // window still counts.
        const uint32_t deltaZ = ref::deltaZBits(fixtureDepth, x, y, side, side);
        return ref::swapBytes(ref::encodeDepth(fixtureDepth(x, y)) | deltaZ, 2);
    });
    // Depth 1.0 is the word 0xFFFC, written as 0xFCFF; its neighbours' steps set the delta
    // z bits, the word's two lowest, which go into the second byte.
    EXPECT_EQ(ref::encodeDepth(1.0f), 0xFFFCu);
    // The first window starts at (2, 1) and misses both pinned texels, so the same texture is
    // encoded again in full.
    constants.offset = {0, 0};
    constants.resolution = {8, 8};
    Commands whole(*device);
    const std::vector<uint32_t> all =
        runEncode(*device, whole, &Vexo::ShaderLibrary::fbEncodeDepth, *texture, constants);
    ASSERT_EQ(all.size(), outputWords);
    // The delta z code sits in bits 0 and 1 of the word; after the byte swap these are bits 8 and
    // 9. Masking them out leaves the pure depth, 0xFCFF for 1.0 and 0 for 0.0.
    constexpr uint32_t deltaZByte = 0x0300;
    EXPECT_EQ(all[0] & ~deltaZByte, 0xFCFFu);
    EXPECT_EQ(all[1] & ~deltaZByte, 0x0000u);
    // The masked checks above ignore the delta z bits; these two lines compare the full words,
    // slope included.
    EXPECT_EQ(all[0], ref::swapBytes(0xFFFC | ref::deltaZBits(fixtureDepth, 0, 0, side, side), 2));
    EXPECT_EQ(all[1], ref::swapBytes(ref::deltaZBits(fixtureDepth, 1, 0, side, side), 2));
}

TEST(FbEncode, MultisampledDepthEncodesSampleZero) {
    RenderDevice* device = sharedDevice();
    ASSERT_NE(device, nullptr);
    constexpr uint32_t samples = 4;
    // The supported counts are a bit mask. Without 4-sample depth the test fails here, before it
    // creates the textures.
    ASSERT_NE(device->getSampleCountsSupported(RenderFormat::D32_FLOAT) & RenderSampleCount::COUNT_4, 0u);
    std::unique_ptr<RenderTexture> depth =
        makeTexture(*device, RenderFormat::D32_FLOAT, side, side, RenderTextureFlag::DEPTH_TARGET, samples);
    // The fill pipeline is built for a colour and a depth attachment, so the framebuffer needs
    // both, with equal sample counts. Only the depth is encoded.
    std::unique_ptr<RenderTexture> color =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, side, side, RenderTextureFlag::RENDER_TARGET, samples);
    std::unique_ptr<RenderFramebuffer> framebuffer = makeFramebuffer(*device, color.get(), depth.get());
    Pipeline fill = graphicsPipeline(*device, renderer_test_shaders::fill_screen_vert(),
                                     renderer_test_shaders::per_sample_depth_frag(), {}, 8,
                                     {RenderFormat::R8G8B8A8_UNORM, RenderFormat::D32_FLOAT, samples});
    Commands commands(*device);
    RenderCommandList& list = commands.list();
    const RenderTextureBarrier toTargets[] = {{color.get(), RenderTextureLayout::COLOR_WRITE},
                                              {depth.get(), RenderTextureLayout::DEPTH_WRITE}};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toTargets, 2);
    list.setPipeline(fill.pipeline.get());
    list.setGraphicsPipelineLayout(fill.layout.get());
    // Two 32-bit values, matching the 8 bytes of push constants the pipeline was created with.
    const std::array<uint32_t, 2> fillConstants = {side, samples};
    list.setGraphicsPushConstants(0, fillConstants.data(), 0, sizeof(fillConstants));
    drawFullScreen(list, *framebuffer, side, side);
    Vexo::FbCommonCB constants;
    constants.resolution = {side, side};
    constants.siz = Vexo::PixelSize::Bits16;
    constants.fmt = Vexo::PixelFormat::Depth;
    // The fill is only recorded at this point. The encode goes into the same command list, after
    // the draw, and runEncode submits both together.
    const std::vector<uint32_t> words =
        runEncode(*device, commands, &Vexo::ShaderLibrary::fbEncodeDepthMS, *depth, constants);
    ASSERT_EQ(words.size(), outputWords);
    // The CPU copy of the depth the fill must have left in sample 0. Each pixel has its own band
    // of four values, and the rank within it moves from pixel to pixel: 0 at (0, 0), 1 at (1, 0),
    // 2 at (0, 1). Pixel (1, 0) is therefore (4 + 1 + 1) / 512 = 6/512. As sample 0 is not always
    // lowest or highest in its band, taking the minimum or maximum would not match.
    const auto sampleZero = [](uint32_t x, uint32_t y) {
        const uint32_t rank = (0 + x + 2 * y) % samples;
        return float((y * side + x) * 4 + rank + 1) / 512.0f;
    };
    expectWords(words, constants, [&](uint32_t x, uint32_t y, uint32_t) {
        // The neighbours' depths come from sample 0 as well, so the slope bits also fail if the
        // encoder mixes samples.
        const uint32_t deltaZ = ref::deltaZBits(sampleZero, x, y, side, side);
        return ref::swapBytes(ref::encodeDepth(sampleZero(x, y)) | deltaZ, 2);
    });
}

} // namespace
} // namespace fb_encode_test
