// The change decoders on lavapipe: an 8 × 8 framebuffer of RDRAM words, placed at an
// offset in the change textures, against the CPU decoding of every word.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/framebuffer_shader_blocks.h"
#include "support/pixel_conversions_reference.h"
#include "support/shader_gpu.h"

namespace fb_changes_decode_test {
namespace {

using namespace shader_gpu;
namespace ref = pixel_reference;

constexpr uint32_t side = 8;        // the framebuffer
constexpr uint32_t targetSide = 16; // the change textures
// The framebuffer covers columns 3 to 10 and rows 2 to 9, leaving a margin on all four sides where
// stray writes would show. The two offsets differ, so swapping x and y is noticed as well.
constexpr std::array<uint32_t, 2> offset = {3, 2};
// Lies below the 0 to 1 range of the decoded colours and depths, so a texel the shader skipped
// cannot be mistaken for one it wrote as zero.
constexpr float sentinel = -1.0f;
// The pass marks texels with 0 or 1. A third value separates a pixel found unchanged, marked 0,
// from a texel never touched.
constexpr uint8_t maskSentinel = 7;
constexpr float tolerance = 1e-6f;

// Covers the whole 16 by 16 target and not just the framebuffer, so the margins can be checked
// too. The vectors stay empty if the run could not start, which is why callers assert on that
// before indexing.
struct DecodeOutput {
    std::vector<float> colors; // RGBA per texel
    std::vector<float> depths;
    std::vector<uint8_t> mask;
    uint32_t count = 0;
};

using Record = Vexo::ShaderRecord Vexo::ShaderLibrary::*;

// Runs one decoding pass from start to finish: buffers and sentinel-filled textures are made, one
// command list uploads, dispatches and records the readbacks, and the results are collected after
// the wait. The record is a pointer to a library member, so the comparing and the unconditional
// pass share this setup. New and current words must both hold 64 entries, one per pixel.
DecodeOutput runDecode(Record record, uint32_t siz, uint32_t fmt, const std::vector<uint32_t>& newWords,
                       const std::vector<uint32_t>& curWords, uint32_t initialCount) {
    DecodeOutput out;
    RenderDevice* device = sharedDevice();
    Vexo::ShaderLibrary* library = sharedLibrary();
    // An ASSERT returns without a value and so cannot be used in a function that returns one. The
    // failure is recorded here and the empty result tells the caller to stop.
    EXPECT_NE(library, nullptr);
    if (library == nullptr) {
        return out;
    }

    std::unique_ptr<RenderBuffer> newBuffer = wordBuffer(*device, newWords);
    std::unique_ptr<RenderBuffer> curBuffer = wordBuffer(*device, curWords);
    // Each pixel takes a whole 32-bit element whatever its size, so one view format serves 8-, 16-
    // and 32-bit pixels.
    std::unique_ptr<RenderBufferFormattedView> newView = newBuffer->createBufferFormattedView(RenderFormat::R32_UINT);
    std::unique_ptr<RenderBufferFormattedView> curView = curBuffer->createBufferFormattedView(RenderFormat::R32_UINT);
    // The counter starts at a value chosen by the caller, so adding to it can be told from
    // overwriting it. It is read directly after the wait, without a staging copy.
    std::unique_ptr<RenderBuffer> count = writtenBuffer(*device, RenderBufferFlag::NONE, {initialCount});
    std::unique_ptr<RenderTexture> colors =
        makeTexture(*device, RenderFormat::R32G32B32A32_FLOAT, targetSide, targetSide, storageFlags);
    std::unique_ptr<RenderTexture> depths =
        makeTexture(*device, RenderFormat::R32_FLOAT, targetSide, targetSide, storageFlags);
    std::unique_ptr<RenderTexture> mask =
        makeTexture(*device, RenderFormat::R8_UINT, targetSide, targetSide, storageFlags);

    // The inputs and the outputs are separate descriptor sets. Their numbers, 0 and 1, are given
    // when they are bound and must match the shader's.
    Vexo::FbChangesInputDescriptorSet inputSet(device);
    inputSet.descriptorSet->setBuffer(inputSet.gNewInput, newBuffer.get(), 0, nullptr, newView.get());
    inputSet.descriptorSet->setBuffer(inputSet.gCurInput, curBuffer.get(), 0, nullptr, curView.get());
    inputSet.descriptorSet->setBuffer(inputSet.gOutputCount, count.get(), 0, nullptr, nullptr);
    Vexo::FbChangesOutputDescriptorSet outputSet(device);
    outputSet.descriptorSet->setTexture(outputSet.gOutputChangeColor, colors.get(), RenderTextureLayout::GENERAL,
                                        nullptr);
    outputSet.descriptorSet->setTexture(outputSet.gOutputChangeDepth, depths.get(), RenderTextureLayout::GENERAL,
                                        nullptr);
    outputSet.descriptorSet->setTexture(outputSet.gOutputChangeBoolean, mask.get(), RenderTextureLayout::GENERAL,
                                        nullptr);

    constexpr uint32_t texels = targetSide * targetSide;
    // The sentinels are uploaded before the dispatch in the same command list. Whatever still
    // holds them afterwards was not written by the shader.
    const std::vector<float> colorFill(texels * 4, sentinel);
    const std::vector<float> depthFill(texels, sentinel);
    const std::vector<uint8_t> maskFill(texels, maskSentinel);
    Commands commands(*device);
    RenderCommandList& list = commands.list();
    commands.upload(*colors, RenderFormat::R32G32B32A32_FLOAT, targetSide, targetSide, colorFill.data(),
                    colorFill.size() * sizeof(float));
    commands.upload(*depths, RenderFormat::R32_FLOAT, targetSide, targetSide, depthFill.data(),
                    depthFill.size() * sizeof(float));
    commands.upload(*mask, RenderFormat::R8_UINT, targetSide, targetSide, maskFill.data(), maskFill.size());
    // The counter needs both accesses since the comparing pass adds to the value already there;
    // the two word buffers are only read.
    const RenderBufferBarrier buffers[] = {{newBuffer.get(), RenderBufferAccess::READ},
                                           {curBuffer.get(), RenderBufferAccess::READ},
                                           {count.get(), RenderBufferAccess::READ | RenderBufferAccess::WRITE}};
    const RenderTextureBarrier textures[] = {{colors.get(), RenderTextureLayout::GENERAL},
                                             {depths.get(), RenderTextureLayout::GENERAL},
                                             {mask.get(), RenderTextureLayout::GENERAL}};
    // Recorded after the uploads and before the dispatch: it moves the three textures to the
    // layout their descriptors name and makes the sentinels visible to the shader.
    list.barriers(RenderBarrierStage::COMPUTE, buffers, 3, textures, 3);
    bindCompute(list, library->*record);
    list.setComputeDescriptorSet(inputSet.descriptorSet.get(), 0);
    list.setComputeDescriptorSet(outputSet.descriptorSet.get(), 1);
    Vexo::FbCommonCB constants;
    constants.offset = offset;
    // The resolution is that of the framebuffer, 8 by 8, and not of the larger textures. The
    // offset is added only on the output side, so word 0 ends up at texel (3, 2).
    constants.resolution = {side, side};
    constants.fmt = fmt;
    constants.siz = siz;
    list.setComputePushConstants(0, &constants, 0, sizeof(constants));
    // Rounds up to blocks of 8, so this framebuffer takes exactly one group.
    list.dispatch((side + 7) / 8, (side + 7) / 8, 1);
    // These calls only record copies. The buffers come back by reference and hold nothing useful
    // until the list has been submitted and waited for. The last argument is the texel size in
    // bytes: 16, 4 and 1 for the three formats.
    RenderBuffer& colorBack = commands.readBack(*colors, targetSide, targetSide, 16);
    RenderBuffer& depthBack = commands.readBack(*depths, targetSide, targetSide, 4);
    RenderBuffer& maskBack = commands.readBack(*mask, targetSide, targetSide, 1);
    // No copy is recorded for the counter, so its own barrier is needed to order the shader's
    // write before the later read.
    const RenderBufferBarrier countBarrier = {count.get(), RenderBufferAccess::READ};
    list.barriers(RenderBarrierStage::COPY, &countBarrier, 1, nullptr, 0);
    commands.submitAndWait();

    // The reads must come after submitAndWait, since before that the dispatch may not have run.
    out.colors = readWords<float>(colorBack, texels * 4);
    out.depths = readWords<float>(depthBack, texels);
    out.mask = readWords<uint8_t>(maskBack, texels);
    out.count = readWords<uint32_t>(*count, 1)[0];
    return out;
}

// Words of a small deterministic pattern in the size's range, RDRAM byte order.
std::vector<uint32_t> patternWords(uint32_t siz, uint32_t salt) {
    std::vector<uint32_t> words(side * side);
    // The salt changes the starting state, so tests get different but repeatable words.
    uint32_t state = 0x12345678u ^ salt;
    for (uint32_t& word : words) {
        state = state * 1664525u + 1013904223u;
        // Takes the high bits, because the low bits of such a generator repeat after short
        // periods. Size 1 leaves 8 bits, size 2 leaves 16, and any other size keeps the full 32.
        word = siz == 1 ? (state >> 24) : siz == 2 ? (state >> 16) : state;
    }
    return words;
}

// Pinned words replace the pattern at fixed pixels to make sure particular values occur. Their
// pixel indices must run from 0 without gaps, because the comparing test treats every index below
// the number of pins as pinned.
struct DecodeCase {
    std::string name;
    uint32_t siz;
    uint32_t fmt;
    std::vector<std::pair<uint32_t, uint32_t>> pinned; // pixel index → word in RDRAM order
};

// What the decoders must give for one RDRAM word: the colour, or the depth in red.
ref::Color expectedDecode(uint32_t word, uint32_t siz, uint32_t fmt) {
    // The words are kept as they lie in RDRAM, so they are swapped before decoding: a 16-bit
    // 0x01F8 becomes 0xF801.
    const uint32_t host = ref::swapBytes(word, siz);
    if (fmt == Vexo::PixelFormat::Depth) {
        const float d = ref::decodeDepth(host);
        // Depth is repeated in all four channels so that both kinds fit one return type. Callers
        // read it from red.
        return {d, d, d, d};
    }
    return ref::decodeColor(host, siz, fmt);
}

// Checks both textures for one texel. A written colour must leave the depth at its sentinel, a
// written depth must leave all four colour channels at theirs, and an unwritten texel must keep
// both. When written is false the colour is ignored, so callers may pass an empty one.
void expectTexel(const DecodeOutput& out, uint32_t texel, bool written, const ref::Color& color, uint32_t fmt,
                 const std::string& where) {
    const bool depth = fmt == Vexo::PixelFormat::Depth;
    const std::array<float, 4> expected = {color.r, color.g, color.b, color.a};
    for (uint32_t c = 0; c < 4; c++) {
        const float want = written && !depth ? expected[c] : sentinel;
        EXPECT_NEAR(out.colors[texel * 4 + c], want, tolerance) << where << " colour channel " << c;
    }
    EXPECT_NEAR(out.depths[texel], written && depth ? color.r : sentinel, tolerance) << where << " depth";
}

// The table is built on the first call and shared by the comparing and the decode-all test, so
// both passes face the same formats and pins.
const std::vector<DecodeCase>& decodeCases() {
    static const std::vector<DecodeCase> cases = {
        // 0xF801 is pure red with its alpha bit; stored byte-swapped.
        {"RGBA16", Vexo::PixelSize::Bits16, Vexo::PixelFormat::RGBA, {{0, 0x01F8}, {1, 0x0000}, {2, 0xFFFF}}},
        {"RGBA32", Vexo::PixelSize::Bits32, Vexo::PixelFormat::RGBA, {{0, 0x11223344}, {1, 0xFF0000FF}}},
        {"I8", Vexo::PixelSize::Bits8, Vexo::PixelFormat::Intensity, {{0, 0xFF}, {1, 0x80}}},
        // Only RGBA has a 16-bit colour decoding: intensity-alpha reads as zero.
        {"IA16", Vexo::PixelSize::Bits16, Vexo::PixelFormat::IntensityAlpha, {{0, 0x01F8}}},
        {"RGBA32AsIntensity", Vexo::PixelSize::Bits32, Vexo::PixelFormat::Intensity, {{0, 0x11223344}}},
        // Depth 0xFFFC (stored 0xFCFF) is 1.0, 0 is 0.0.
        {"Depth", Vexo::PixelSize::Bits16, Vexo::PixelFormat::Depth, {{0, 0xFCFF}, {1, 0x0000}, {2, 0x0080}}},
    };
    return cases;
}

// Runs each format with a known mix of equal and changed words and then checks all 256 texels of
// the target, including the margin.
TEST(FbChangesDecode, ComparePassDecodesMarksAndCountsOnlyTheChangedWords) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> newWords = patternWords(c.siz, 1);
        for (const auto& [pixel, word] : c.pinned) {
            newWords[pixel] = word;
        }
        std::vector<uint32_t> curWords = newWords;
        uint32_t changed = 0;
        for (uint32_t i = 0; i < curWords.size(); i++) {
            // Every pinned word differs; of the others, two in three.
            if (i < c.pinned.size() || i % 3 != 0) {
                // Flipping the lowest bit keeps the word within the range of every pixel size. Of
                // the 64 words, 22 have an index divisible by 3, and index 0 among them is pinned,
                // so 21 stay equal and 43 change. From a start of 5 the counter has to reach 48.
                curWords[i] ^= 0x1;
                changed++;
            }
        }
        const DecodeOutput out =
            runDecode(&Vexo::ShaderLibrary::fbChangesDecodeCompare, c.siz, c.fmt, newWords, curWords, 5);
        ASSERT_FALSE(out.mask.empty());
        EXPECT_EQ(out.count, 5 + changed) << "the counter is added to, not set";
        for (uint32_t y = 0; y < targetSide; y++) {
            for (uint32_t x = 0; x < targetSide; x++) {
                const uint32_t texel = y * targetSide + x;
                const std::string where = "texel " + std::to_string(x) + "," + std::to_string(y);
                // Half-open on both axes: x from 3 up to but not including 11, y from 2 up to but
                // not including 10.
                const bool inside = x >= offset[0] && x < offset[0] + side && y >= offset[1] && y < offset[1] + side;
                if (!inside) {
                    EXPECT_EQ(out.mask[texel], maskSentinel) << where;
                    expectTexel(out, texel, false, {}, c.fmt, where);
                    continue;
                }
                // Removes the offset to get back to the word index. Texel (4, 3) belongs to word
                // (3 - 2) * 8 + (4 - 3) = 9.
                const uint32_t i = (y - offset[1]) * side + (x - offset[0]);
                const bool differs = newWords[i] != curWords[i];
                // An unchanged pixel inside the framebuffer must be marked 0 explicitly. Leaving
                // the sentinel there would fail, so the pass has to visit equal pixels as well.
                EXPECT_EQ(out.mask[texel], differs ? 1 : 0) << where;
                // The expected colour comes from the new word. The current word only decides
                // whether the texel is written at all.
                expectTexel(out, texel, differs, expectedDecode(newWords[i], c.siz, c.fmt), c.fmt, where);
            }
        }
    }
}

// Compares with constants written out by hand instead of the CPU reference, so a mistake shared by
// the shader and the reference would still be caught. The same three words are decoded once as
// colour and once as depth.
TEST(FbChangesDecode, PinnedWordsDecodeToTheirKnownValues) {
    const std::vector<uint32_t> words = {0x01F8, 0xFCFF, 0x0000};
    std::vector<uint32_t> newWords = patternWords(2, 3);
    std::copy(words.begin(), words.end(), newWords.begin());
    std::vector<uint32_t> curWords = newWords;
    for (uint32_t& word : curWords) {
        // Changes every word, since the comparing pass decodes only those that differ.
        word ^= 0x100;
    }
    // The first pixel's texel is 2 * 16 + 3 = 35. The next two pinned words follow in the same
    // row, at 36 and 37.
    const uint32_t origin = offset[1] * targetSide + offset[0];

    const DecodeOutput colors = runDecode(&Vexo::ShaderLibrary::fbChangesDecodeCompare, 2, 0, newWords, curWords, 0);
    ASSERT_FALSE(colors.colors.empty());
    // The blender reads a 16-bit channel as its five bits shifted up: red 31 is 248.
    const std::array<float, 4> red = {248.0f / 255.0f, 0.0f, 0.0f, 1.0f};
    // 0xF801 has its five red bits set, green and blue clear, and the alpha bit set, hence 248 /
    // 255 in red, zero twice, and full alpha.
    for (uint32_t c = 0; c < 4; c++) {
        EXPECT_FLOAT_EQ(colors.colors[origin * 4 + c], red[c]) << "0xF801, channel " << c;
    }
    const DecodeOutput depths = runDecode(&Vexo::ShaderLibrary::fbChangesDecodeCompare, 2, 5, newWords, curWords, 0);
    ASSERT_FALSE(depths.depths.empty());
    // Compared without a tolerance because 0.0 and 1.0 are exact floats and the two ends of the
    // depth range must be reached precisely.
    EXPECT_EQ(depths.depths[origin + 1], 1.0f) << "0xFFFC";
    EXPECT_EQ(depths.depths[origin + 2], 0.0f) << "0x0000";
}

TEST(FbChangesDecode, IdenticalInputsChangeNothingAndCountNothing) {
    const std::vector<uint32_t> words = patternWords(2, 7);
    // The same vector is passed twice, and each argument still gets its own buffer, so equality
    // comes from the contents and not from a shared resource.
    const DecodeOutput out = runDecode(&Vexo::ShaderLibrary::fbChangesDecodeCompare, 2, 0, words, words, 0);
    ASSERT_FALSE(out.mask.empty());
    EXPECT_EQ(out.count, 0u);
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            const uint32_t texel = (offset[1] + y) * targetSide + offset[0] + x;
            // Zero and not the sentinel 7: the pass ran over the pixel and found it unchanged,
            // while colour and depth below keep their sentinels.
            EXPECT_EQ(out.mask[texel], 0) << x << "," << y;
            expectTexel(out, texel, false, {}, 0, "pixel " + std::to_string(x) + "," + std::to_string(y));
        }
    }
}

// Uses the same setup as the comparing test but expects all 64 pixels to be written and marked.
// The counter starts at 5 to show that this pass neither adds to it nor clears it.
TEST(FbChangesDecode, DecodeAllWritesEveryPixelAndLeavesTheCounter) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> words = patternWords(c.siz, 9);
        for (const auto& [pixel, word] : c.pinned) {
            words[pixel] = word;
        }
        // The current words equal the new ones: the pass must not look at them.
        const DecodeOutput out = runDecode(&Vexo::ShaderLibrary::fbChangesDecodeAll, c.siz, c.fmt, words, words, 5);
        ASSERT_FALSE(out.mask.empty());
        EXPECT_EQ(out.count, 5u);
        for (uint32_t y = 0; y < targetSide; y++) {
            for (uint32_t x = 0; x < targetSide; x++) {
                const uint32_t texel = y * targetSide + x;
                const std::string where = "texel " + std::to_string(x) + "," + std::to_string(y);
                const bool inside = x >= offset[0] && x < offset[0] + side && y >= offset[1] && y < offset[1] + side;
                EXPECT_EQ(out.mask[texel], inside ? 1 : maskSentinel) << where;
                // Outside the framebuffer there is no word, and the subtraction would wrap around
                // for unsigned values, so index 0 stands in. The colour it yields is not used,
                // because expectTexel ignores it for unwritten texels.
                const uint32_t i = inside ? (y - offset[1]) * side + (x - offset[0]) : 0;
                expectTexel(out, texel, inside, expectedDecode(words[i], c.siz, c.fmt), c.fmt, where);
            }
        }
    }
}

// As the framebuffer-change pool binds them: one pixel texture of the colour-target
// format (or R32_FLOAT for depth) behind both the colour and the depth output.
TEST(FbChangesDecode, OnePixelTextureServesBothOutputsAsThePoolBindsIt) {
    RenderDevice* device = sharedDevice();
    Vexo::ShaderLibrary* library = sharedLibrary();
    ASSERT_NE(library, nullptr);
    // texelBytes must agree with pixelFormat: it sizes the readback and also selects between 8-bit
    // and 16-bit channels when colours are compared.
    struct PoolCase {
        const char* name;
        uint32_t siz, fmt;
        RenderFormat pixelFormat;
        uint32_t texelBytes;
    };
    // The two colour cases cover both channel widths. Depth shares the 4-byte texel size with
    // 8-bit colour, so the format has to be looked at before the width.
    const PoolCase cases[] = {
        {"RGBA16 into 8-bit colour", 2, 0, RenderFormat::R8G8B8A8_UNORM, 4},
        {"RGBA32 into high-precision colour", 3, 0, RenderFormat::R16G16B16A16_UNORM, 8},
        {"depth", 2, 5, RenderFormat::R32_FLOAT, 4},
    };
    for (const PoolCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> words = patternWords(c.siz, 11);
        std::unique_ptr<RenderBuffer> input = wordBuffer(*device, words);
        std::unique_ptr<RenderBufferFormattedView> view = input->createBufferFormattedView(RenderFormat::R32_UINT);
        std::unique_ptr<RenderBuffer> count = writtenBuffer(*device, RenderBufferFlag::NONE, {0});
        std::unique_ptr<RenderTexture> pixels = makeTexture(*device, c.pixelFormat, side, side, storageFlags);
        std::unique_ptr<RenderTexture> mask = makeTexture(*device, RenderFormat::R8_UINT, side, side, storageFlags);
        Vexo::FbChangesInputDescriptorSet inputSet(device);
        // One buffer and one view serve as both new and current input. That is enough here, as the
        // pass decodes every pixel without comparing.
        inputSet.descriptorSet->setBuffer(inputSet.gNewInput, input.get(), 0, nullptr, view.get());
        inputSet.descriptorSet->setBuffer(inputSet.gCurInput, input.get(), 0, nullptr, view.get());
        inputSet.descriptorSet->setBuffer(inputSet.gOutputCount, count.get(), 0, nullptr, nullptr);
        Vexo::FbChangesOutputDescriptorSet outputSet(device);
        // Both outputs name the same texture. This works because the format decides which of the
        // two the shader writes for a given dispatch; a write to both would leave one overwriting
        // the other.
        outputSet.descriptorSet->setTexture(outputSet.gOutputChangeColor, pixels.get(), RenderTextureLayout::GENERAL,
                                            nullptr);
        outputSet.descriptorSet->setTexture(outputSet.gOutputChangeDepth, pixels.get(), RenderTextureLayout::GENERAL,
                                            nullptr);
        outputSet.descriptorSet->setTexture(outputSet.gOutputChangeBoolean, mask.get(), RenderTextureLayout::GENERAL,
                                            nullptr);

        Commands commands(*device);
        RenderCommandList& list = commands.list();
        const RenderBufferBarrier buffers[] = {{input.get(), RenderBufferAccess::READ},
                                               {count.get(), RenderBufferAccess::WRITE}};
        // The shared texture is listed once although two descriptors refer to it, since the layout
        // belongs to the texture and not to the descriptor.
        const RenderTextureBarrier textures[] = {{pixels.get(), RenderTextureLayout::GENERAL},
                                                 {mask.get(), RenderTextureLayout::GENERAL}};
        list.barriers(RenderBarrierStage::COMPUTE, buffers, 2, textures, 2);
        bindCompute(list, library->fbChangesDecodeAll);
        list.setComputeDescriptorSet(inputSet.descriptorSet.get(), 0);
        list.setComputeDescriptorSet(outputSet.descriptorSet.get(), 1);
        Vexo::FbCommonCB constants;
        // The textures are exactly as large as the framebuffer and every pixel gets written, so no
        // sentinel fill is uploaded first.
        constants.resolution = {side, side};
        constants.fmt = c.fmt;
        constants.siz = c.siz;
        list.setComputePushConstants(0, &constants, 0, sizeof(constants));
        // One group covers the 8 by 8 pixels, the same count that the rounding in runDecode gives.
        list.dispatch(1, 1, 1);
        RenderBuffer& pixelBack = commands.readBack(*pixels, side, side, c.texelBytes);
        RenderBuffer& maskBack = commands.readBack(*mask, side, side, 1);
        commands.submitAndWait();

        const std::vector<uint8_t> marks = readWords<uint8_t>(maskBack, side * side);
        const std::vector<float> depths = readWords<float>(pixelBack, side * side);
        const std::vector<uint8_t> narrow = readWords<uint8_t>(pixelBack, side * side * 4);
        const std::vector<uint16_t> wide = readWords<uint16_t>(pixelBack, side * side * 4);
        for (uint32_t i = 0; i < side * side; i++) {
            EXPECT_EQ(marks[i], 1) << "pixel " << i;
            const ref::Color e = expectedDecode(words[i], c.siz, c.fmt);
            // Handled before the colour channels because a depth texel is a single float: it is
            // compared with a tolerance and its bytes must not be read as four channels.
            if (c.fmt == Vexo::PixelFormat::Depth) {
                EXPECT_NEAR(depths[i], e.r, tolerance) << "pixel " << i;
                continue;
            }
            const std::array<float, 4> expected = {e.r, e.g, e.b, e.a};
            const bool eightBit = c.texelBytes == 4;
            for (uint32_t channel = 0; channel < 4; channel++) {
                const uint32_t stored = eightBit ? narrow[i * 4 + channel] : wide[i * 4 + channel];
                // The texture stores normalised integers, so the expected float is scaled to the
                // channel's maximum and rounded to the nearest step. A red of 248 / 255 is stored
                // as 248 in an 8-bit channel, and 1.0 becomes 255 or 65535 depending on the width.
                EXPECT_EQ(stored, ref::nearest(expected[channel] * (eightBit ? 255.0f : 65535.0f)))
                    << "pixel " << i << " channel " << channel;
            }
        }
    }
}

} // namespace
} // namespace fb_changes_decode_test
