// The reinterpretation pass on lavapipe: an 8 × 8 colour target read as if stored in
// emulated RAM in one pixel format and read back in another, palettes from a TMEM
// image, against the CPU form of every case.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/framebuffer_shader_blocks.h"
#include "support/pixel_conversions_reference.h"
#include "support/shader_gpu.h"

namespace fb_reinterpret_test {
namespace {

using namespace shader_gpu;
namespace ref = pixel_reference;

// Builds one set of input texels and palette bytes from plain arithmetic, so the GPU run and the
// CPU prediction start from the same data without sharing any buffer. A test fills in the pass's
// constants and hands them to runReinterpret, which uploads the inputs, dispatches once and
// returns the output as four floats per pixel in row order. The first test gives the same
// constants to expectedPixel and compares every channel; the second looks its palette entries up
// directly. Device and shader library are shared between runs, while textures and descriptors are
// created anew for each.
constexpr uint32_t side = 8;
constexpr uint32_t tmemBytes = 4096;
// Tighter than one step of the finest result, 1/65535 or about 1.5e-5, so a value off by a single
// 16-bit unit fails.
constexpr float tolerance = 1e-6f;

// Truncation to a byte is intended. The shifted term varies the pattern from one 8-byte palette
// entry to the next: bytes 2048 and 2049 hold 0x03 and 0x0A, bytes 2056 and 2057 hold 0x3A and
// 0x43.
uint8_t tmemByte(uint32_t address) { return uint8_t((address * 7 + 3) ^ (address >> 3)); }

std::array<uint8_t, 4> fixtureTexel(uint32_t x, uint32_t y) {
    if (x == 0 && y == 0) {
        // The last test relies on this texel being pure opaque red, whose 16-bit word is known in
        // advance.
        return {255, 0, 0, 255};
    }
    // Unsigned arithmetic wraps modulo 2^32, so the texels are the same on every run.
    const uint32_t seed = (y * side + x) * 2246822519u + 0x9E3779B9u;
    return {uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), uint8_t(seed >> 3)};
}

ref::Color fixtureColor(uint32_t x, uint32_t y) {
    const std::array<uint8_t, 4> t = fixtureTexel(x, y);
    return {t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f, t[3] / 255.0f};
}

ref::Color paletteEntry(uint32_t index, uint32_t tlutFormat) {
    // Entries lie 8 bytes apart from byte 2048 and only the first two bytes of each are read.
    // Index 255 ends at byte 4089, still inside the 4096; a larger index than a byte can hold
    // would leave the palette.
    const uint32_t address = 2048 + 8 * index;
    const uint32_t high = tmemByte(address);
    const uint32_t low = tmemByte(address + 1);
    // The constant carries the palette mode plus one, which leaves 0 free to mean no palette.
    // 0x8001 becomes 0x8000 and 0x0001 becomes 0, which matches neither mode and ends in opaque
    // black. Callers check for 0 first.
    const uint32_t t = tlutFormat - 1;
    if (t == 0x8000) {
        return ref::rgba16ToColor((high << 8) | low);
    }
    if (t == 0xC000) {
        return {high / 255.0f, high / 255.0f, high / 255.0f, low / 255.0f};
    }
    return {0.0f, 0.0f, 0.0f, 1.0f};
}

// The reinterpretation of output pixel (x, y), case by case, the first match winning.
ref::Color expectedPixel(const Vexo::FbReinterpretCB& p, uint32_t x, uint32_t y) {
    // The source column, not the output column: at scale 0.5, output columns 4 and 5 both read
    // column 2. Rows are never scaled.
    const uint32_t column = uint32_t(std::floor(float(x) * p.sampleScale));
    const ref::Color c = fixtureColor(column, y);
    const bool usesHDR = p.usesHDR != 0;
    if (p.srcSiz == 2 && p.srcFmt == 0 && p.dstSiz == 1 && p.tlutFormat > 0) {
        // Dither coordinates use the source column, so both output columns of one 16-bit pixel get
        // the same dither and split the same word. With scale 0.5, offset {3, 1} and output (5,
        // 0), dx is 5, dy is 1 and the random index is 1 * 8 + 5 = 13.
        const uint32_t dx = column + p.ditherOffset[0];
        const uint32_t dy = y + p.ditherOffset[1];
        const uint32_t dither =
            ref::ditherValue(p.ditherPattern, dx, dy, p.ditherRandomSeed, dy * p.resolution[0] + dx);
        const uint32_t word = ref::encodeRGBA16(c, dither, usesHDR);
        return paletteEntry((x % 2 == 0) ? (word >> 8) : (word & 0xFF), p.tlutFormat);
    }
    // Must precede the palette-less 16-bit case below, which would otherwise also take reads with
    // dstFmt 3 that have a palette. Only the high byte of the undithered word is the index.
    if (p.srcSiz == 2 && (p.srcFmt == 0 || p.srcFmt == 5) && p.dstSiz == 2 && p.tlutFormat > 0) {
        return paletteEntry(ref::encodeRGBA16(c, ref::noDither, usesHDR) >> 8, p.tlutFormat);
    }
    if (p.srcSiz == 1 && p.dstSiz == 1 && (p.dstFmt == 2 || p.dstFmt == 4)) {
        // Parity here is that of the source column, unlike the palette case above: at scale 0.5,
        // output columns 2 and 3 both read column 1 and both take green.
        const float v = ref::toByte(column % 2 == 0 ? c.r : c.g) / 255.0f;
        return {v, v, v, v};
    }
    if (p.srcSiz == 1 && p.dstSiz == 1 && p.dstFmt == 3) {
        const uint32_t v = ref::toByte(column % 2 == 0 ? c.r : c.g);
        const uint32_t i = v >> 4, a = v & 15;
        // Repeating a nibble spreads 0 to 15 over 0 to 255: byte 0xA7 gives intensity 0xAA / 255
        // and alpha 0x77 / 255.
        const float intensity = ((i << 4) | i) / 255.0f;
        return {intensity, intensity, intensity, ((a << 4) | a) / 255.0f};
    }
    if (p.srcSiz == 2 && p.srcFmt == 0 && p.dstSiz == 2 && p.dstFmt == 3) {
        auto q = [](float channel) { return ref::nearest(std::clamp(channel * 1023.0f, 0.0f, 1023.0f)); };
        // Packs 10 bits each of red, green and blue above 2 alpha bits, which are both set for any
        // alpha that does not round to 0. The halves cut through green. Opaque red packs to
        // 0xFFC00003, giving intensity 0xFFC0 / 65535 and alpha 3 / 65535.
        const uint32_t w = (q(c.r) << 22) | (q(c.g) << 12) | (q(c.b) << 2) | (q(c.a) > 0 ? 3 : 0);
        const float intensity = float(w >> 16) / 65535.0f;
        return {intensity, intensity, intensity, float(w & 0xFFFF) / 65535.0f};
    }
    return c;
}

std::vector<float> runReinterpret(const Vexo::FbReinterpretCB& constants) {
    RenderDevice* device = sharedDevice();
    Vexo::ShaderLibrary* library = sharedLibrary();
    // ASSERT_NE cannot be used in a function that returns a value. The empty vector returned
    // instead fails the size assertion in the calling test before anything is indexed.
    EXPECT_NE(library, nullptr);
    if (library == nullptr) {
        return {};
    }

    std::vector<uint8_t> texels;
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            for (uint8_t channel : fixtureTexel(x, y)) {
                texels.push_back(channel);
            }
        }
    }
    // One 32-bit texel per TMEM byte, so a texel coordinate is a byte address.
    std::vector<uint32_t> tmem(tmemBytes);
    for (uint32_t i = 0; i < tmemBytes; i++) {
        tmem[i] = tmemByte(i);
    }
    std::unique_ptr<RenderTexture> color =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, side, side, RenderTextureFlag::RENDER_TARGET);
    std::unique_ptr<RenderTexture> tlut = makeTexture(*device, RenderFormat::R32_UINT, tmemBytes, 0, 0);
    // A float output keeps the shader's results from being rounded to 8 bits before they are
    // compared.
    std::unique_ptr<RenderTexture> result =
        makeTexture(*device, RenderFormat::R32G32B32A32_FLOAT, side, side, storageFlags);
    Vexo::FbReinterpretDescriptorSet set(device);
    set.descriptorSet->setTexture(set.gInputColor, color.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.descriptorSet->setTexture(set.gInputTLUT, tlut.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.descriptorSet->setTexture(set.gOutput, result.get(), RenderTextureLayout::GENERAL, nullptr);

    Commands commands(*device);
    RenderCommandList& list = commands.list();
    commands.upload(*color, RenderFormat::R8G8B8A8_UNORM, side, side, texels.data(), texels.size());
    commands.upload(*tlut, RenderFormat::R32_UINT, tmemBytes, 1, tmem.data(), tmem.size() * sizeof(uint32_t));
    // These layouts must agree with those named in the descriptor set, and the barriers follow the
    // uploads because the copies need the input textures in another layout.
    const RenderTextureBarrier toCompute[] = {{color.get(), RenderTextureLayout::SHADER_READ},
                                              {tlut.get(), RenderTextureLayout::SHADER_READ},
                                              {result.get(), RenderTextureLayout::GENERAL}};
    list.barriers(RenderBarrierStage::COMPUTE, nullptr, 0, toCompute, 3);
    bindCompute(list, library->fbReinterpret);
    list.setComputeDescriptorSet(set.descriptorSet.get(), 0);
    list.setComputePushConstants(0, &constants, 0, sizeof(constants));
    // Rounds up to whole groups of 8: one group each way here, two if side were 9.
    list.dispatch((side + 7) / 8, (side + 7) / 8, 1);
    // Only records the copy, at 16 bytes per texel; the buffer holds the pixels once submitAndWait
    // has returned.
    RenderBuffer& readback = commands.readBack(*result, side, side, 16);
    commands.submitAndWait();
    return readWords<float>(readback, side * side * 4);
}

// The cases are brace lists filled by position, and seven neighbouring members share one type, so
// reordering them would silently change what the cases mean.
struct ReinterpretCase {
    std::string name;
    uint32_t srcSiz, srcFmt, dstSiz, dstFmt, tlutFormat, ditherPattern, seed;
    std::array<uint32_t, 2> ditherOffset;
    float sampleScale;
};

TEST(FbReinterpret, EveryCaseMatchesTheCpuReinterpretation) {
    using namespace Vexo;
    constexpr uint32_t rgba16Palette = 0x8001;
    constexpr uint32_t ia16Palette = 0xC001;
    // In order, three cases reach the dithered palette branch of expectedPixel, three the 16-bit
    // palette branch, two the plain byte, one the split nibbles and one the 16-bit halves. The
    // last two match no branch and expect the source colour.
    const std::vector<ReinterpretCase> cases = {
        {"RGBA16 to CI8, RGBA16 palette, Bayer at an offset", 2, 0, 1, 2, rgba16Palette, DitherPattern::Bayer, 0,
         {1, 2}, 1.0f},
        {"RGBA16 to CI8, IA palette, random dither, half columns", 2, 0, 1, 2, ia16Palette, DitherPattern::Random, 77,
         {3, 1}, 0.5f},
        {"RGBA16 to CI8, magic square", 2, 0, 1, 2, rgba16Palette, DitherPattern::MagicSquare, 0, {0, 0}, 1.0f},
        {"depth to CI16 through a palette", 2, 5, 2, 2, rgba16Palette, DitherPattern::Bayer, 0, {0, 0}, 1.0f},
        {"RGBA16 to RGBA16 through an IA palette", 2, 0, 2, 0, ia16Palette, DitherPattern::None, 0, {0, 0}, 1.0f},
        {"an unknown palette mode gives opaque black", 2, 0, 2, 2, 0x0001, DitherPattern::None, 0, {0, 0}, 1.0f},
        {"I8 to I8", 1, 4, 1, 4, 0, DitherPattern::None, 0, {0, 0}, 1.0f},
        {"I8 to CI8 with a palette stays a byte", 1, 4, 1, 2, rgba16Palette, DitherPattern::None, 0, {0, 0}, 0.5f},
        {"I8 to IA8", 1, 4, 1, 3, 0, DitherPattern::None, 0, {0, 0}, 1.0f},
        {"RGBA16 to IA16", 2, 0, 2, 3, 0, DitherPattern::None, 0, {0, 0}, 1.0f},
        {"RGBA32 to RGBA32 is unchanged", 3, 0, 3, 0, 0, DitherPattern::None, 0, {0, 0}, 1.0f},
        {"RGBA16 to I8 without a palette is unchanged", 2, 0, 1, 4, 0, DitherPattern::Bayer, 0, {0, 0}, 1.0f},
    };
    for (const ReinterpretCase& c : cases) {
        SCOPED_TRACE(c.name);
        FbReinterpretCB constants;
        constants.resolution = {side, side};
        constants.sampleScale = c.sampleScale;
        constants.srcSiz = c.srcSiz;
        constants.srcFmt = c.srcFmt;
        constants.dstSiz = c.dstSiz;
        constants.dstFmt = c.dstFmt;
        constants.tlutFormat = c.tlutFormat;
        constants.ditherPattern = c.ditherPattern;
        constants.ditherRandomSeed = c.seed;
        constants.ditherOffset = c.ditherOffset;
        const std::vector<float> out = runReinterpret(constants);
        ASSERT_EQ(out.size(), side * side * 4);
        for (uint32_t y = 0; y < side; y++) {
            for (uint32_t x = 0; x < side; x++) {
                const ref::Color e = expectedPixel(constants, x, y);
                const std::array<float, 4> expected = {e.r, e.g, e.b, e.a};
                for (uint32_t channel = 0; channel < 4; channel++) {
                    EXPECT_NEAR(out[(y * side + x) * 4 + channel], expected[channel], tolerance)
                        << "pixel " << x << "," << y << " channel " << channel;
                }
            }
        }
    }
}

// The palette index of an 8-bit read of a 16-bit pixel is its high byte in even columns
// and its low byte in odd ones: red 0xF801 reads entries 0xF8 and 0x01.
TEST(FbReinterpret, EightBitReadsOfASixteenBitPixelTakeItsTwoBytesInTurn) {
    Vexo::FbReinterpretCB constants;
    constants.resolution = {side, side};
    constants.sampleScale = 0.5f; // output columns 0 and 1 both sample texel 0
    constants.srcSiz = 2;
    constants.dstSiz = 1;
    constants.dstFmt = 2;
    constants.tlutFormat = 0x8001;
    constants.ditherPattern = Vexo::DitherPattern::None;
    const std::vector<float> out = runReinterpret(constants);
    ASSERT_EQ(out.size(), side * side * 4);
    // Expected values come straight from the palette, so a mistake in expectedPixel cannot hide
    // here. The entries hold 0xBBB2 and 0x3A43, which differ in both red and the alpha bit, so
    // swapped bytes would fail.
    const ref::Color even = paletteEntry(0xF8, 0x8001);
    const ref::Color odd = paletteEntry(0x01, 0x8001);
    EXPECT_NEAR(out[0], even.r, tolerance);
    EXPECT_NEAR(out[3], even.a, tolerance);
    EXPECT_NEAR(out[4], odd.r, tolerance);
    EXPECT_NEAR(out[7], odd.a, tolerance);
}

} // namespace
} // namespace fb_reinterpret_test
