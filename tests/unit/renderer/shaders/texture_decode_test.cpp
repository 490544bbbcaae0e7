// The TMEM texture decoder on lavapipe over a 4 KiB TMEM image, compared with the CPU
// reference decoder for every format and size, both TLUT modes, odd rows, odd
// addresses and strides; and a few texels checked by hand against the TMEM bytes
// they must come from.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "compute_fixture.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/texture_decode_block.h"
#include "tmem_reference_decoder.h"

namespace texture_decode_test {
namespace {

using namespace Vexo;
using namespace Vexo::shader_test;
using tmem_reference::Texel;
using tmem_reference::Tmem;

// Float channels are n / 255 on both sides; a tolerance far below 1 / 255 still tells
// every byte apart.
constexpr float tolerance = 1e-6f;

Tmem randomTmem(uint32_t seed) {
    std::mt19937 random(seed);
    Tmem tmem{};
    for (uint8_t& byte : tmem) {
        byte = uint8_t(random());
    }
    return tmem;
}

class TextureDecode : public ::testing::Test {
protected:
    void SetUp() override {
        device = testDevice();
        ASSERT_NE(device, nullptr);
        library = &sharedShaderLibrary();
    }

    std::vector<Texel> decodeOnGpu(const Tmem& tmem, const TextureDecodeCB& cb) {
        const uint32_t width = cb.Resolution[0];
        const uint32_t height = cb.Resolution[1];
        std::vector<uint32_t> words(tmem.begin(), tmem.end());
        std::unique_ptr<RenderBuffer> staging = uploadVector(*device, RenderBufferFlag::NONE, words);
        std::unique_ptr<RenderTexture> tmemTexture =
            texture(*device, RenderTextureDimension::TEXTURE_1D, 4096, 1, RenderFormat::R32_UINT, 0);
        std::unique_ptr<RenderTexture> output =
            texture(*device, RenderTextureDimension::TEXTURE_2D, width, height, RenderFormat::R32G32B32A32_FLOAT,
                    RenderTextureFlag::STORAGE | RenderTextureFlag::UNORDERED_ACCESS);
        std::unique_ptr<RenderBuffer> readback = device->createBuffer(
            {uint64_t(width) * height * sizeof(Texel), RenderHeapType::READBACK, RenderBufferFlag::NONE, false});
        TextureDecodeDescriptorSet set(device);
        set.descriptorSet->setTexture(set.TMEM, tmemTexture.get(), RenderTextureLayout::SHADER_READ, nullptr);
        set.descriptorSet->setTexture(set.RGBA32, output.get(), RenderTextureLayout::GENERAL, nullptr);

        Commands commands(*device);
        commands.run([&](RenderCommandList& list) {
            recordTextureFill(list, *tmemTexture, *staging, RenderFormat::R32_UINT, 4096, 1);
            const RenderTextureBarrier toWrite{output.get(), RenderTextureLayout::GENERAL};
            list.barriers(RenderBarrierStage::COMPUTE, nullptr, 0, &toWrite, 1);
            list.setPipeline(library->textureDecode.pipeline.get());
            list.setComputePipelineLayout(library->textureDecode.pipelineLayout.get());
            list.setComputePushConstants(0, &cb, 0, sizeof(cb));
            list.setComputeDescriptorSet(set.descriptorSet.get(), 0);
            list.dispatch((width + 7) / 8, (height + 7) / 8, 1);
            recordTextureReadback(list, *output, *readback, width, height);
        });
        return readBack<Texel>(*readback, size_t(width) * height);
    }

    void expectMatchesReference(const Tmem& tmem, const TextureDecodeCB& cb, const std::string& what) {
        const std::vector<Texel> gpu = decodeOnGpu(tmem, cb);
        std::vector<Texel> cpu;
        tmem_reference::decode(tmem, cb, cpu);
        ASSERT_EQ(gpu.size(), cpu.size());
        int mismatches = 0;
        for (size_t i = 0; i < gpu.size() && mismatches < 4; i++) {
            for (int c = 0; c < 4; c++) {
                if (std::abs(gpu[i][c] - cpu[i][c]) > tolerance) {
                    ADD_FAILURE() << what << ": texel (" << i % cb.Resolution[0] << ", " << i / cb.Resolution[0]
                                  << ") channel " << c << " is " << gpu[i][c] << ", expected " << cpu[i][c];
                    mismatches++;
                    break;
                }
            }
        }
    }

    RenderDevice* device = nullptr;
    const ShaderLibrary* library = nullptr;
};

TEST_F(TextureDecode, EveryFormatAndSizeMatchesTheReferenceDecoder) {
    const Tmem tmem = randomTmem(23);
    // Widths that are not a multiple of the group size leave idle threads at the edge.
    struct Placement {
        uint32_t address;
        uint32_t stride;
        uint32_t width;
        uint32_t height;
    };
    const Placement placements[] = {{0, 16, 8, 8}, {0x123, 24, 10, 6}, {0x7F8, 40, 13, 9}, {0xFF0, 8, 5, 4}};
    for (uint32_t siz = 0; siz <= 3; siz++) {
        for (uint32_t fmt = 0; fmt <= 5; fmt++) {
            for (const Placement& p : placements) {
                TextureDecodeCB cb;
                cb.Resolution[0] = p.width;
                cb.Resolution[1] = p.height;
                cb.fmt = fmt;
                cb.siz = siz;
                cb.address = p.address;
                cb.stride = p.stride;
                cb.palette = 5;
                expectMatchesReference(tmem, cb, "fmt " + std::to_string(fmt) + " siz " + std::to_string(siz) +
                                                     " address " + std::to_string(p.address));
            }
        }
    }
}

TEST_F(TextureDecode, PalettesOfEveryTlutModeMatchTheReferenceDecoder) {
    const Tmem tmem = randomTmem(7);
    const uint32_t tluts[] = {0x8000, 0xC000, 0x4000};
    for (uint32_t tlut : tluts) {
        for (uint32_t siz = 0; siz <= 2; siz++) {
            for (uint32_t palette : {0u, 3u, 15u}) {
                TextureDecodeCB cb;
                cb.Resolution[0] = 12;
                cb.Resolution[1] = 6;
                cb.fmt = 2;
                cb.siz = siz;
                cb.address = 0x208;
                cb.stride = 16;
                cb.tlut = tlut;
                cb.palette = palette;
                expectMatchesReference(tmem, cb, "tlut " + std::to_string(tlut) + " siz " + std::to_string(siz) +
                                                     " palette " + std::to_string(palette));
            }
        }
    }
}

TEST_F(TextureDecode, ZeroStrideMatchesTheReferenceDecoder) {
    TextureDecodeCB cb;
    cb.Resolution[0] = 8;
    cb.Resolution[1] = 4;
    cb.siz = 2;
    cb.address = 0x40;
    expectMatchesReference(randomTmem(3), cb, "stride 0");
}

// Texels whose source bytes are worked out by hand, so a fault shared by the shader and
// the reference decoder shows too.
TEST_F(TextureDecode, TexelsComeFromTheBytesTheConsoleReads) {
    Tmem tmem{};
    // 16-bit RGBA at address 0, stride 8: row 0 texel 0 = 0xFFFF, texel 1 = 0x0001; row 1
    // texel 0 is read from bytes 12 and 13 (the swapped word), not 8 and 9.
    tmem[0] = 0xFF;
    tmem[1] = 0xFF;
    tmem[2] = 0x00;
    tmem[3] = 0x01;
    tmem[8] = 0xFF;
    tmem[9] = 0xFF;
    tmem[12] = 0xF8;
    tmem[13] = 0x01;
    TextureDecodeCB rgba16;
    rgba16.Resolution[0] = 2;
    rgba16.Resolution[1] = 2;
    rgba16.siz = 2;
    rgba16.stride = 8;
    std::vector<Texel> texels = decodeOnGpu(tmem, rgba16);
    EXPECT_EQ(texels[0], (Texel{1, 1, 1, 1}));
    EXPECT_EQ(texels[1], (Texel{0, 0, 0, 1}));
    EXPECT_EQ(texels[2], (Texel{1, 0, 0, 1})); // 0xF801 from bytes 12, 13

    // 32-bit RGBA at address 0: red and green from bytes 0, 1, blue and alpha from the
    // high half of TMEM.
    tmem = {};
    tmem[0] = 255;
    tmem[1] = 51;
    tmem[2048] = 102;
    tmem[2049] = 0;
    TextureDecodeCB rgba32;
    rgba32.Resolution[0] = 1;
    rgba32.Resolution[1] = 1;
    rgba32.siz = 3;
    rgba32.stride = 8;
    texels = decodeOnGpu(tmem, rgba32);
    EXPECT_NEAR(texels[0][0], 1.0f, tolerance);
    EXPECT_NEAR(texels[0][1], 0.2f, tolerance);
    EXPECT_NEAR(texels[0][2], 0.4f, tolerance);
    EXPECT_NEAR(texels[0][3], 0.0f, tolerance);

    // 4-bit colour-indexed with palette 3: index 2 (high nibble of byte 0) reads its
    // RGBA16 entry from 2048 + 384 + 16; index 5 (low nibble) from 2048 + 384 + 40.
    tmem = {};
    tmem[0] = 0x25;
    tmem[2048 + 384 + 16] = 0xFF;
    tmem[2048 + 384 + 17] = 0xFF;
    tmem[2048 + 384 + 40] = 0x00;
    tmem[2048 + 384 + 41] = 0x3F;
    TextureDecodeCB ci4;
    ci4.Resolution[0] = 2;
    ci4.Resolution[1] = 1;
    ci4.fmt = 2;
    ci4.stride = 8;
    ci4.tlut = 0x8000;
    ci4.palette = 3;
    texels = decodeOnGpu(tmem, ci4);
    EXPECT_EQ(texels[0], (Texel{1, 1, 1, 1}));
    EXPECT_EQ(texels[1], (Texel{0, 0, 1, 1})); // 0x003F: blue 31, alpha bit

    // YUV: the two texels of the word U Y0 V Y1 share U and V; each has its own Y, and
    // they go out as (U, V, Y, Y) for the filter to convert. On row 1 the word lies in
    // the other half of the 8-byte TMEM word.
    tmem = {};
    const uint8_t word[4] = {0x33, 0x51, 0x66, 0xCC};
    for (uint32_t i = 0; i < 4; i++) {
        tmem[i] = word[i];
        tmem[8 + 4 + i] = word[i];
    }
    TextureDecodeCB yuv;
    yuv.Resolution[0] = 2;
    yuv.Resolution[1] = 2;
    yuv.fmt = 1;
    yuv.siz = 2;
    yuv.stride = 8;
    texels = decodeOnGpu(tmem, yuv);
    const auto unit = [](uint32_t b) { return float(b) / 255.0f; };
    for (const uint32_t row : {0u, 1u}) {
        for (uint32_t i = 0; i < 4; i++) {
            const Texel even = {unit(0x33), unit(0x66), unit(0x51), unit(0x51)};
            const Texel odd = {unit(0x33), unit(0x66), unit(0xCC), unit(0xCC)};
            EXPECT_NEAR(texels[row * 2][i], even[i], tolerance) << "row " << row << ", channel " << i;
            EXPECT_NEAR(texels[row * 2 + 1][i], odd[i], tolerance) << "row " << row << ", channel " << i;
        }
    }
}

// Texels of every format worked by hand from the formats' documented bit layouts, not
// from either decoder's formulas, so a wrong formula shared by the shader and the CPU
// reference shows. Each tile is 4 x 1 texels at address 0, so no row swap applies.
struct HandTexel {
    const char* what;
    uint32_t fmt; // 0 RGBA, 2 CI, 3 IA, 4 I
    uint32_t siz; // 0 4-bit, 1 8-bit, 2 16-bit, 3 32-bit
    uint32_t tlut;
    uint32_t palette;
    std::vector<std::pair<uint32_t, uint8_t>> tmemBytes; // TMEM offset, byte
    uint32_t x;
    std::array<uint8_t, 4> rgba;
};

// Widening by bit replication: a 5-bit v becomes v << 3 | v >> 2 (0x1F -> 0xFF,
// 0x10 -> 0x84, 3 -> 0x18, 1 -> 0x08), a 4-bit v becomes v << 4 | v (9 -> 0x99), a
// 3-bit abc becomes abcabcab (1 -> 0x24, 2 -> 0x49, 5 -> 0xB6, 7 -> 0xFF).
const HandTexel handTexels[] = {
    // RGBA 5551, big-endian RRRRR GGGGG BBBBB A. 0x1C3E = 00011 10000 11111 0.
    {"RGBA16 0x1C3E", 0, 2, 0, 0, {{0, 0x1C}, {1, 0x3E}}, 0, {0x18, 0x84, 0xFF, 0x00}},
    // 0xF803 = 11111 00000 00001 1: the second texel, at bytes 2 and 3.
    {"RGBA16 0xF803", 0, 2, 0, 0, {{2, 0xF8}, {3, 0x03}}, 1, {0xFF, 0x00, 0x08, 0xFF}},
    // RGBA 8888: red and green in the low half of TMEM, blue and alpha at the same
    // offset in the high half; the second texel starts at byte 2.
    {"RGBA32", 0, 3, 0, 0, {{2, 0x12}, {3, 0x34}, {2050, 0x56}, {2051, 0x78}}, 1, {0x12, 0x34, 0x56, 0x78}},
    // IA 3+1, high nibble first: 0xE = 111 0 is full intensity, transparent.
    {"IA4 0xE", 3, 0, 0, 0, {{0, 0xE3}}, 0, {0xFF, 0xFF, 0xFF, 0x00}},
    // 0x3 = 001 1: intensity 1 -> 0x24, opaque.
    {"IA4 0x3", 3, 0, 0, 0, {{0, 0xE3}}, 1, {0x24, 0x24, 0x24, 0xFF}},
    // 0x5 = 010 1 -> 0x49 opaque; 0xA = 101 0 -> 0xB6 transparent.
    {"IA4 0x5", 3, 0, 0, 0, {{1, 0x5A}}, 2, {0x49, 0x49, 0x49, 0xFF}},
    {"IA4 0xA", 3, 0, 0, 0, {{1, 0x5A}}, 3, {0xB6, 0xB6, 0xB6, 0x00}},
    // IA 4+4: 0x3C is intensity 3 -> 0x33, alpha 0xC -> 0xCC.
    {"IA8 0x3C", 3, 1, 0, 0, {{1, 0x3C}}, 1, {0x33, 0x33, 0x33, 0xCC}},
    // IA 8+8: intensity byte, then alpha byte.
    {"IA16", 3, 2, 0, 0, {{2, 0x80}, {3, 0x40}}, 1, {0x80, 0x80, 0x80, 0x40}},
    // I: the intensity is every channel, alpha too. 0x9F: 9 -> 0x99 first, F -> 0xFF second.
    {"I4 0x9", 4, 0, 0, 0, {{0, 0x9F}}, 0, {0x99, 0x99, 0x99, 0x99}},
    {"I4 0xF", 4, 0, 0, 0, {{0, 0x9F}}, 1, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"I8", 4, 1, 0, 0, {{2, 0x5A}}, 2, {0x5A, 0x5A, 0x5A, 0x5A}},
    // CI4 with an RGBA16 TLUT: the palette lives from 0x800, each 16-bit entry in 8
    // bytes, a palette being 16 entries. Palette 3, index 5 (the low nibble of 0x25):
    // 0x800 + (3 * 16 + 5) * 8 = 0x9A8. Entry 0x07C1 = 00000 11111 00000 1.
    {"CI4 RGBA16 entry", 2, 0, 0x8000, 3, {{0, 0x25}, {0x9A8, 0x07}, {0x9A9, 0xC1}}, 1, {0x00, 0xFF, 0x00, 0xFF}},
    // CI8 with an IA16 TLUT: index 0x81 at 0x800 + 0x81 * 8 = 0xC08; entry 0x7F20 is
    // intensity 0x7F, alpha 0x20.
    {"CI8 IA16 entry", 2, 1, 0xC000, 0, {{1, 0x81}, {0xC08, 0x7F}, {0xC09, 0x20}}, 1, {0x7F, 0x7F, 0x7F, 0x20}},
    // CI8 with an RGBA16 TLUT: index 0x02 at 0x810; entry 0x1C3E as above.
    {"CI8 RGBA16 entry", 2, 1, 0x8000, 0, {{0, 0x02}, {0x810, 0x1C}, {0x811, 0x3E}}, 0, {0x18, 0x84, 0xFF, 0x00}},
};

void expectTexel(const Texel& texel, const HandTexel& hand, const char* decoder) {
    for (int c = 0; c < 4; c++) {
        EXPECT_NEAR(texel[c], hand.rgba[c] / 255.0f, tolerance)
            << decoder << ": " << hand.what << " channel " << c << ", expected 0x" << std::hex << int(hand.rgba[c]);
    }
}

TEST_F(TextureDecode, EveryFormatGivesTheTexelsWorkedByHand) {
    for (const HandTexel& hand : handTexels) {
        Tmem tmem{};
        for (const auto& [offset, byte] : hand.tmemBytes) {
            tmem[offset] = byte;
        }
        TextureDecodeCB cb;
        cb.Resolution[0] = 4;
        cb.Resolution[1] = 1;
        cb.fmt = hand.fmt;
        cb.siz = hand.siz;
        cb.stride = 8;
        cb.tlut = hand.tlut;
        cb.palette = hand.palette;
        std::vector<Texel> cpu;
        tmem_reference::decode(tmem, cb, cpu);
        expectTexel(cpu[hand.x], hand, "CPU reference");
        expectTexel(decodeOnGpu(tmem, cb)[hand.x], hand, "GPU");
    }
}

} // namespace
} // namespace texture_decode_test
