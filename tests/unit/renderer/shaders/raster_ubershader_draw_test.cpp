// The ubershader on lavapipe against a CPU reference of the console's rasteriser rules
// written here again: the combiner (its inputs decoded by the interpreter's own tables),
// alpha compare, the blender with memory, fog and shade inputs, and texture addressing
// and filtering. Each draw covers the whole 8 x 8 target, so every pixel is interior:
// with one sample there is no partial coverage to differ by, and the pixels must agree
// within two 8-bit steps (rounding of the float paths and of the dual-source blend).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "renderer/common/draw_call.h"
#include "renderer/interpreter/combiner_inputs.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/raster_shader_blocks.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/workloads/draw_tile.h"
#include "support/raster_draw_bindings.h"
#include "support/shader_gpu.h"

namespace raster_ubershader_draw_test {
namespace {

using namespace shader_gpu;
using V4 = std::array<float, 4>;

constexpr uint32_t side = 8;
constexpr uint32_t textureSide = 4;
constexpr int tolerance = 2;

// ---- Draw description ---------------------------------------------------------------

struct CycleFields {
    uint32_t a, b, c, d;     // colour
    uint32_t aa, ab, ac, ad; // alpha
};

Vexo::CombineWords combineWords(const CycleFields& c0, const CycleFields& c1) {
    Vexo::CombineWords w;
    w.L = (c0.a << 20) | (c0.c << 15) | (c0.aa << 12) | (c0.ac << 9) | (c1.a << 5) | c1.c;
    w.H = (c0.b << 28) | (c1.b << 24) | (c1.aa << 21) | (c1.ac << 18) | (c0.d << 15) | (c0.ab << 12) |
          (c0.ad << 9) | (c1.d << 6) | (c1.ab << 3) | c1.ad;
    return w;
}

// Raw field values.
constexpr uint32_t A_ONE = 6, B_ZERO = 8, C_ZERO = 31, D_ZERO = 7;
constexpr uint32_t AL_ONE = 6, AL_ZERO = 7;
// (ONE - ZERO) x C + ZERO, for colour and alpha.
CycleFields selectC(uint32_t c, uint32_t ac) { return {A_ONE, B_ZERO, c, D_ZERO, AL_ONE, AL_ZERO, ac, AL_ZERO}; }

constexpr uint32_t ForceBlend = 1u << 14;
constexpr uint32_t ImageRead = 1u << 6;
uint32_t blender(uint32_t p, uint32_t a, uint32_t m, uint32_t b, bool second) {
    return second ? (p << 28) | (a << 24) | (m << 20) | (b << 16) : (p << 30) | (a << 26) | (m << 22) | (b << 18);
}

struct Draw {
    std::string name;
    Vexo::CombineWords combine;
    uint32_t omL = 0;
    // Cycle type in bits 20-21, filter in 12-13; no alpha dither (bits 4-5), whose
    // pattern would move each pixel's blend by its own step; the bi-lerp bits (10-11) set
    // as games set them (clear, the filter would convert YUV).
    uint32_t omH = (3u << 4) | (6u << 9);
    std::vector<Vexo::RDPTile> tiles;
    uint32_t gpuTileFlags = 0;
    // The GPU tile's texels per native texel and the scale of the tile's upper-left corner.
    float tcScale = 1.0f;
    float ulScale = 1.0f;
    // The draws are rectangles, which sample at a pixel's upper-left corner:
    // texcoord there = (corner) x scale + bias.
    float texcoordScale = 1.0f;
    float texcoordBias = 0.0f;
    float vertexZ = 0.5f;
    float targetDepth = 1.0f;     // the depth target's clear value
    float backgroundDepth = 0.5f; // the depth a decal compares with
    float primDepth = 0.0f;
    int ditherPass = -1;          // then drawn again with the add (0), subtract (1) or second subtract (2) pass
    float ditherNoiseStrength = 0.0f;
    uint32_t textureIndex = 0; // the slot holding the texture; every other slot holds a blank one
    uint32_t vertexCount = 6;  // 3 draws only the triangle below the anti-diagonal, x + y < side
    // Flat shading: only each triangle's first vertex has the shade colour, the others
    // are black, and the smooth-shade flag is clear; the shade is the first vertex's.
    bool flatShaded = false;
};

constexpr uint32_t ZSourcePrim = 1u << 2, AntiAlias = 1u << 3, ZCompare = 1u << 4, ZUpdate = 1u << 5, CvgDstShift = 8,
                   ZModeDecal = 3u << 10, CvgTimesAlpha = 1u << 12, AlphaCvgSelect = 1u << 13;
bool pipelineZCmp(const Draw& d) { return (d.omL & ZCompare) != 0 && ((d.omL >> 10) & 3) != 3; }
bool pipelineZUpd(const Draw& d) { return (d.omL & ZUpdate) != 0; }
bool pipelineCvgAdd(const Draw& d) { return (d.omL & (1u << 8)) != 0; }

Vexo::RDPParams rdpParams(const Draw& d) {
    Vexo::RDPParams p;
    p.primDepth = {d.primDepth, 0.0f};
    p.primColor = {0.2f, 0.4f, 0.6f, 0.8f};
    p.primLOD = {0.3f, 0.0f};
    p.envColor = {0.9f, 0.3f, 0.1f, 0.35f};
    p.fogColor = {0.7f, 0.2f, 0.5f, 0.6f};
    p.blendColor = {0.1f, 0.65f, 0.45f, 128.0f / 255.0f};
    p.keyCenter = {0.25f, 0.5f, 0.75f};
    p.keyScale = {0.6f, 0.3f, 0.9f};
    p.convertK[4] = 100;
    p.convertK[5] = 200;
    return p;
}
constexpr V4 shadeColor = {0.15f, 0.55f, 0.75f, 0.45f};
constexpr V4 memoryColor = {0.1f, 0.8f, 0.3f, 0.25f};

std::array<uint8_t, 4> texel(uint32_t x, uint32_t y) {
    // Alphas include 128, the blend colour's alpha, for the compare threshold.
    static constexpr uint8_t alphas[4] = {40, 128, 127, 250};
    return {uint8_t(x * 60 + 10), uint8_t(y * 60 + 20), uint8_t((x * 3 + y * 5) * 15), alphas[(x + 2 * y) % 4]};
}

Vexo::RDPTile tile(uint32_t masks, uint32_t cms, float shift = 1.0f, float uls = 0.0f) {
    Vexo::RDPTile t;
    t.masks = masks;
    t.maskt = masks;
    t.cms = cms;
    t.cmt = cms;
    t.shifts = shift;
    t.shiftt = shift;
    t.uls = uls;
    t.ult = uls;
    t.lrs = uls + float(textureSide - 1);
    t.lrt = uls + float(textureSide - 1);
    return t;
}

// ---- CPU reference ------------------------------------------------------------------

int addressAxis(int i, uint32_t cm, uint32_t period, float ul, float lr) {
    if ((cm & 2) != 0) {
        i = std::clamp(i, 0, std::max(int(std::floor(lr - ul)), 0));
    }
    if (period != 0) {
        if ((cm & 1) != 0 && (uint32_t(i) & period) != 0) {
            i = ~i;
        }
        i &= int(period - 1);
    }
    return i;
}

// The native texel's address, then the texture's texel at its centre.
V4 fetch(const Vexo::RDPTile& t, int s, int u, float tcScale) {
    const auto texture = [&](int a) {
        return std::clamp(int(std::floor((float(a) + 0.5f) * tcScale)), 0, int(textureSide) - 1);
    };
    const int x = texture(addressAxis(s, t.cms, t.masks, t.uls, t.lrs));
    const int y = texture(addressAxis(u, t.cmt, t.maskt, t.ult, t.lrt));
    const std::array<uint8_t, 4> c = texel(uint32_t(x), uint32_t(y));
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
}

V4 lerp(const V4& a, const V4& b, float f) {
    V4 r;
    for (int i = 0; i < 4; i++) r[i] = a[i] + (b[i] - a[i]) * f;
    return r;
}

// Coordinates with the RDP's five fraction bits. The upper-left corner counts in the
// texture's texels scaled by ulScale: ul x ulScale / tcScale native texels.
V4 sampleTile(const Draw& draw, const Vexo::RDPTile& t, float tcx, float tcy) {
    const float ulToNative = draw.ulScale / draw.tcScale;
    const float s = std::round((tcx * t.shifts - t.uls * ulToNative) * 32.0f) / 32.0f;
    const float u = std::round((tcy * t.shiftt - t.ult * ulToNative) * 32.0f) / 32.0f;
    const int s0 = int(std::floor(s));
    const int u0 = int(std::floor(u));
    const float c = draw.tcScale;
    if (((draw.omH >> 12) & 3) == 0) {
        return fetch(t, s0, u0, c);
    }
    const float fs = s - float(s0);
    const float fu = u - float(u0);
    const V4 t00 = fetch(t, s0, u0, c), t10 = fetch(t, s0 + 1, u0, c), t01 = fetch(t, s0, u0 + 1, c),
             t11 = fetch(t, s0 + 1, u0 + 1, c);
    if ((draw.gpuTileFlags & 2) != 0) {
        return lerp(lerp(t00, t10, fs), lerp(t01, t11, fs), fu);
    }
    V4 r;
    for (int i = 0; i < 4; i++) {
        r[i] = fs + fu < 1.0f ? t00[i] + fs * (t10[i] - t00[i]) + fu * (t01[i] - t00[i])
                              : t11[i] + (1.0f - fs) * (t01[i] - t11[i]) + (1.0f - fu) * (t10[i] - t11[i]);
    }
    return r;
}

struct Inputs {
    V4 combined{}, texel0{}, texel1{}, prim, shade, env;
    std::array<float, 3> keyCenter, keyScale;
    float primLod, k4, k5;
};

float colorValue(uint32_t code, const Inputs& in, int channel) {
    switch (code) {
    case 0: return in.combined[channel];
    case 1: return in.texel0[channel];
    case 2: return in.texel1[channel];
    case 3: return in.prim[channel];
    case 4: return in.shade[channel];
    case 5: return in.env[channel];
    case 6: return in.keyCenter[channel];
    case 7: return in.keyScale[channel];
    case 8: return in.combined[3];
    case 9: return in.texel0[3];
    case 10: return in.texel1[3];
    case 11: return in.prim[3];
    case 12: return in.shade[3];
    case 13: return in.env[3];
    case 14: return 0.0f; // no texel footprint change across a pixel in these draws
    case 15: return in.primLod;
    case 17: return in.k4;
    case 18: return in.k5;
    case 19: return 1.0f;
    default: return 0.0f;
    }
}

float alphaValue(uint32_t code, const Inputs& in) {
    switch (code) {
    case 0: return in.combined[3];
    case 1: return in.texel0[3];
    case 2: return in.texel1[3];
    case 3: return in.prim[3];
    case 4: return in.shade[3];
    case 5: return in.env[3];
    case 7: return in.primLod;
    case 8: return 1.0f;
    default: return 0.0f;
    }
}

// A cycle's sums; only the last cycle's result is clamped (the first reaches the second signed).
V4 combineCycle(const Vexo::CombineWords& words, bool second, const Inputs& in) {
    using K = Vexo::CombinerInputKind;
    const float low = second ? 0.0f : -1.0f, high = second ? 1.0f : 2.0f;
    V4 out;
    for (int c = 0; c < 3; c++) {
        const float a = colorValue(Vexo::colorInput(words, K::A, second), in, c);
        const float b = colorValue(Vexo::colorInput(words, K::B, second), in, c);
        const float m = colorValue(Vexo::colorInput(words, K::C, second), in, c);
        const float d = colorValue(Vexo::colorInput(words, K::D, second), in, c);
        out[c] = std::clamp((a - b) * m + d, low, high);
    }
    const float a = alphaValue(Vexo::alphaInput(words, K::A, second), in);
    const float b = alphaValue(Vexo::alphaInput(words, K::B, second), in);
    const float m = alphaValue(Vexo::alphaInput(words, K::C, second), in);
    const float d = alphaValue(Vexo::alphaInput(words, K::D, second), in);
    out[3] = std::clamp((a - b) * m + d, low, high);
    return out;
}

V4 blendColorInput(uint32_t code, const V4& pixel, const Vexo::RDPParams& rdp) {
    switch (code) {
    case 0: return pixel;
    case 1: return memoryColor;
    case 2: return {rdp.blendColor.x, rdp.blendColor.y, rdp.blendColor.z, 0.0f};
    default: return {rdp.fogColor.x, rdp.fogColor.y, rdp.fogColor.z, 0.0f};
    }
}

V4 blendCycle(uint32_t omL, bool second, const V4& pixel, float pixelAlpha, const Vexo::RDPParams& rdp) {
    const uint32_t p = (omL >> (second ? 28 : 30)) & 3, a = (omL >> (second ? 24 : 26)) & 3,
                   m = (omL >> (second ? 20 : 22)) & 3, b = (omL >> (second ? 16 : 18)) & 3;
    // The RDP's five bits of alpha: A as a >> 3, B as (b >> 3) + 1, the memory alpha full
    // coverage (0xE0); the sum of the products in 32nds.
    const float av = a == 0 ? pixelAlpha : a == 1 ? rdp.fogColor.w : a == 2 ? shadeColor[3] : 0.0f;
    const auto a8 = uint32_t(std::lround(av * 255.0f));
    const uint32_t b8 = b == 0 ? (~a8 & 0xFF) : b == 1 ? 0xE0 : b == 2 ? 0xFF : 0;
    const float a5 = float(a8 >> 3) / 32.0f, b5 = float((b8 >> 3) + 1) / 32.0f;
    const V4 pv = blendColorInput(p, pixel, rdp), mv = blendColorInput(m, pixel, rdp);
    V4 r;
    for (int c = 0; c < 3; c++) r[c] = std::clamp(pv[c] * a5 + mv[c] * b5, 0.0f, 1.0f);
    return r;
}

struct Pixel {
    std::optional<V4> color; // nothing when the draw leaves the memory colour
    float depth;
};

Pixel reference(const Draw& draw, uint32_t x, uint32_t y,
                const std::function<V4(const Draw&, const Inputs&, bool)>& combiner) {
    const Vexo::RDPParams rdp = rdpParams(draw);
    const Pixel untouched = {std::nullopt, draw.targetDepth};
    // The primitive's 15-bit z is the whole part of the RDP's 18-bit depth (1.0 its largest);
    // an interpolated depth counts 2^18 steps to 1.0 and is truncated to a whole step.
    constexpr float depthUnit = 8.0f / 262143.0f;
    const float interpolated = std::min(std::floor(draw.vertexZ * 262144.0f + 1.0f / 16.0f), 262143.0f) / 262143.0f;
    const float depth =
        (draw.omL & ZSourcePrim) != 0 ? std::round(draw.primDepth * 32767.0f) * depthUnit : interpolated;
    // A decal lies on the stored depth within a z unit (these draws are flat), never on the largest.
    if ((draw.omL & ZCompare) != 0 && ((draw.omL >> 10) & 3) == 3 &&
        (draw.backgroundDepth >= 1.0f || std::abs(depth - draw.backgroundDepth) > depthUnit)) {
        return untouched;
    }
    if (pipelineZCmp(draw) && !(depth < draw.targetDepth)) {
        return untouched;
    }
    Inputs in;
    in.prim = {rdp.primColor.x, rdp.primColor.y, rdp.primColor.z, rdp.primColor.w};
    in.shade = shadeColor;
    in.env = {rdp.envColor.x, rdp.envColor.y, rdp.envColor.z, rdp.envColor.w};
    in.keyCenter = {rdp.keyCenter.x, rdp.keyCenter.y, rdp.keyCenter.z};
    in.keyScale = {rdp.keyScale.x, rdp.keyScale.y, rdp.keyScale.z};
    in.primLod = rdp.primLOD.x;
    in.k4 = rdp.convertK[4] / 255.0f;
    in.k5 = rdp.convertK[5] / 255.0f;
    const float tcx = float(x) * draw.texcoordScale + draw.texcoordBias;
    const float tcy = float(y) * draw.texcoordScale + draw.texcoordBias;
    if (!draw.tiles.empty()) {
        in.texel0 = sampleTile(draw, draw.tiles[0], tcx, tcy);
        in.texel1 = draw.tiles.size() > 1 ? sampleTile(draw, draw.tiles[1], tcx, tcy) : in.texel0;
    }
    const bool twoCycles = ((draw.omH >> 20) & 3) == 1;
    const V4 combined = combiner(draw, in, twoCycles);

    if ((draw.omL & 1) != 0 && std::round(combined[3] * 255.0f) < std::round(rdp.blendColor.w * 255.0f)) {
        return untouched;
    }
    // Anti-aliased, coverage times alpha: a pixel whose coverage (full here, eight eighths)
    // times alpha comes to no eighth is not written.
    if ((draw.omL & (AntiAlias | CvgTimesAlpha)) == (AntiAlias | CvgTimesAlpha) &&
        ((static_cast<int>(std::round(combined[3] * 255.0f)) * 8 + 4) >> 8) == 0) {
        return untouched;
    }
    // One sample: full coverage.
    const float blendAlpha = (draw.omL & AlphaCvgSelect) != 0 ? ((draw.omL & CvgTimesAlpha) != 0 ? combined[3] : 1.0f)
                                                               : combined[3];
    const float coverage = (draw.omL & CvgTimesAlpha) != 0 ? combined[3] : 1.0f;
    const bool blendOn = (draw.omL & ForceBlend) != 0;
    V4 out;
    if (twoCycles) {
        const V4 first = blendCycle(draw.omL, false, combined, blendAlpha, rdp);
        out = blendOn ? blendCycle(draw.omL, true, first, blendAlpha, rdp)
                      : blendColorInput((draw.omL >> 28) & 3, first, rdp);
    } else {
        out = blendOn ? blendCycle(draw.omL, false, combined, blendAlpha, rdp)
                      : blendColorInput((draw.omL >> 30) & 3, combined, rdp);
    }
    const uint32_t cvgDst = (draw.omL >> CvgDstShift) & 3;
    // Clamp writes the pixel's coverage (full here, memory's under it); wrap adds it.
    out[3] = cvgDst <= 1 ? coverage : cvgDst == 2 ? 1.0f : 0.0f;
    if (pipelineCvgAdd(draw)) {
        out[3] = std::min(1.0f, out[3] + memoryColor[3]);
    }
    return {out, pipelineZUpd(draw) ? depth : draw.targetDepth};
}

V4 rdpCombiner(const Draw& draw, const Inputs& inputs, bool twoCycles) {
    Inputs in = inputs;
    if (!twoCycles) {
        return combineCycle(draw.combine, true, in);
    }
    in.combined = combineCycle(draw.combine, false, in);
    std::swap(in.texel0, in.texel1);
    return combineCycle(draw.combine, true, in);
}

// The toy every draw must tell apart from the real rules somewhere.
V4 texelTimesShade(const Draw&, const Inputs& in, bool) {
    V4 r;
    for (int c = 0; c < 4; c++) r[c] = in.texel0[c] * in.shade[c];
    return r;
}

// ---- GPU side -----------------------------------------------------------------------

struct Drawn {
    std::vector<uint8_t> colors;
    std::vector<float> depths;
};

class UbershaderOnDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        device = sharedDevice();
        library = sharedLibrary(false, 1);
        if (device == nullptr || library == nullptr) {
            return;
        }
        uber = std::make_unique<Vexo::RasterShaderUber>(device, RenderShaderFormat::SPIRV, RenderMultisampling{},
                                                        *library, 2);
        uber->waitForPipelineCreation();
        RenderMultisampling four;
        four.sampleCount = 4;
        uberMS = std::make_unique<Vexo::RasterShaderUber>(device, RenderShaderFormat::SPIRV, four, *library, 8);
        uberMS->waitForPipelineCreation();
    }
    static void TearDownTestSuite() {
        uber.reset();
        uberMS.reset();
    }
    void SetUp() override { ASSERT_NE(uber, nullptr); }
    void TearDown() override { EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0); }

    // With four samples the colour target is resolved before it is read and the depth
    // target is not read.
    static Drawn draw(const Draw& d, uint32_t samples = 1);

    static inline RenderDevice* device = nullptr;
    static inline Vexo::ShaderLibrary* library = nullptr;
    static inline std::unique_ptr<Vexo::RasterShaderUber> uber;
    static inline std::unique_ptr<Vexo::RasterShaderUber> uberMS;
};

Drawn UbershaderOnDevice::draw(const Draw& d, uint32_t samples) {
    raster_draw_bindings::Records records;
    records.frame.frameCount = 7;
    records.frame.ditherNoiseStrength = d.ditherNoiseStrength;
    records.framebuffer.resolution[0] = records.framebuffer.resolution[1] = float(side);
    records.rdp = rdpParams(d);
    records.indices.instanceIndex = 0;
    records.indices.rdpTileIndex = 0;
    records.indices.rdpTileCount = uint32_t(d.tiles.size());
    // Flag 1: a rectangle, whose positions are device coordinates already.
    constexpr uint32_t rectangleFlag = 1, smoothShadeFlag = 1u << 3;
    records.renderParams = {d.combine.L, d.combine.H, d.omL, d.omH,
                            rectangleFlag | (d.flatShaded ? 0 : smoothShadeFlag)};
    records.tiles = d.tiles;
    records.gpuTiles.resize(std::max<size_t>(records.tiles.size(), 1));
    for (Vexo::GPUTile& g : records.gpuTiles) {
        g.ulScale[0] = g.ulScale[1] = d.ulScale;
        g.tcScale[0] = g.tcScale[1] = d.tcScale;
        g.texelMask[0] = g.texelMask[1] = 0xFFFFFFFFu;
        g.flags = d.gpuTileFlags;
        g.textureIndex = d.textureIndex;
        g.textureDimensions[0] = g.textureDimensions[1] = float(textureSide);
        g.textureDimensions[2] = 1.0f;
    }
    records.tiles.resize(std::max<size_t>(records.tiles.size(), 1));

    // Two triangles over the whole target; texture coordinates run from the corners
    // (device coordinates with y up: y = 1 is the top row).
    const float lo = d.texcoordBias, hi = float(side) * d.texcoordScale + d.texcoordBias;
    const float z = d.vertexZ;
    raster_draw_bindings::Vertices vertices = {{{-1, 1, z, 1}, {1, 1, z, 1}, {-1, -1, z, 1},
                                                {1, 1, z, 1}, {1, -1, z, 1}, {-1, -1, z, 1}},
                                               {{lo, lo}, {hi, lo}, {lo, hi}, {hi, lo}, {hi, hi}, {lo, hi}},
                                               {}};
    for (uint32_t v = 0; v < 6; v++) {
        const bool black = d.flatShaded && v != 0 && v != 3; // the triangles' first vertices keep the colour
        if (!black) {
            std::copy(shadeColor.begin(), shadeColor.end(), vertices.colors[v]);
        }
    }
    const uint32_t vertexCount = d.vertexCount;
    const uint32_t slots = Vexo::FixedTextureSlots;
    raster_draw_bindings::Bindings bindings(*device, *library, records, vertices);
    Vexo::TextureArrayDescriptorSet& textures = bindings.textures;
    Vexo::FramebufferDescriptorSet& framebufferSet = bindings.framebufferSet;

    std::vector<uint8_t> texels;
    for (uint32_t y = 0; y < textureSide; y++) {
        for (uint32_t x = 0; x < textureSide; x++) {
            for (uint8_t c : texel(x, y)) texels.push_back(c);
        }
    }
    auto texture = makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, textureSide, textureSide, storageFlags);
    const Vexo::RasterShaderUber& shader = samples == 1 ? *uber : *uberMS;
    // A multisampled background depth cannot be uploaded to; it is cleared as a target.
    auto backgroundDepth = makeTexture(*device, RenderFormat::R32_FLOAT, side, side,
                                       samples == 1 ? storageFlags : RenderTextureFlag::RENDER_TARGET, samples);
    auto blank = makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, textureSide, textureSide, storageFlags);
    for (uint32_t i = 0; i < slots; i++) {
        textures.descriptorSet->setTexture(i, i == d.textureIndex ? texture.get() : blank.get(),
                                           RenderTextureLayout::SHADER_READ, nullptr);
    }
    framebufferSet.descriptorSet->setTexture(framebufferSet.gBackgroundDepth, backgroundDepth.get(),
                                             RenderTextureLayout::SHADER_READ, nullptr);

    auto colorTarget =
        makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, side, side, RenderTextureFlag::RENDER_TARGET, samples);
    auto depthTarget =
        makeTexture(*device, RenderFormat::D32_FLOAT, side, side, RenderTextureFlag::DEPTH_TARGET, samples);
    auto framebuffer = makeFramebuffer(*device, colorTarget.get(), depthTarget.get());
    std::unique_ptr<RenderTexture> resolved;
    std::unique_ptr<RenderFramebuffer> backgroundFramebuffer;
    if (samples != 1) {
        resolved = makeTexture(*device, RenderFormat::R8G8B8A8_UNORM, side, side, RenderTextureFlag::RENDER_TARGET);
        backgroundFramebuffer = makeFramebuffer(*device, backgroundDepth.get());
    }

    Commands commands(*device);
    RenderCommandList& list = commands.list();
    commands.upload(*texture, RenderFormat::R8G8B8A8_UNORM, textureSide, textureSide, texels.data(), texels.size());
    const std::vector<uint8_t> zeros(texels.size(), 0);
    commands.upload(*blank, RenderFormat::R8G8B8A8_UNORM, textureSide, textureSide, zeros.data(), zeros.size());
    if (samples == 1) {
        const std::vector<float> depths(side * side, d.backgroundDepth);
        commands.upload(*backgroundDepth, RenderFormat::R32_FLOAT, side, side, depths.data(), depths.size() * 4);
    } else {
        const RenderTextureBarrier toClear = {backgroundDepth.get(), RenderTextureLayout::COLOR_WRITE};
        list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toClear, 1);
        list.setFramebuffer(backgroundFramebuffer.get());
        list.clearColor(0, RenderColor{d.backgroundDepth, 0.0f, 0.0f, 0.0f}, nullptr, 0);
    }
    const RenderTextureBarrier toDraw[] = {{texture.get(), RenderTextureLayout::SHADER_READ},
                                           {blank.get(), RenderTextureLayout::SHADER_READ},
                                           {backgroundDepth.get(), RenderTextureLayout::SHADER_READ},
                                           {colorTarget.get(), RenderTextureLayout::COLOR_WRITE},
                                           {depthTarget.get(), RenderTextureLayout::DEPTH_WRITE}};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toDraw, 5);
    list.setFramebuffer(framebuffer.get());
    list.clearColor(0, RenderColor{memoryColor[0], memoryColor[1], memoryColor[2], memoryColor[3]}, nullptr, 0);
    list.clearDepth(true, false, d.targetDepth, 0, nullptr, 0);
    list.setPipeline(shader.getPipeline(pipelineZCmp(d), pipelineZUpd(d), pipelineCvgAdd(d)));
    Vexo::RasterParams push{};
    // The fixed array's variant reads both texels' array positions from the push block.
    push.padding[0] = d.textureIndex | (d.textureIndex << 16);
    bindings.bind(list, shader.pipelineLayout.get(), push, side);
    list.drawInstanced(vertexCount, 1, 0, 0);
    if (d.ditherPass >= 0) {
        const RenderPipeline* passes[3] = {shader.ditherNoiseAddPipeline.get(), shader.ditherNoiseSubPipeline.get(),
                                           shader.ditherNoiseSub2Pipeline.get()};
        list.setPipeline(passes[d.ditherPass]);
        list.drawInstanced(vertexCount, 1, 0, 0);
    }
    if (samples == 1) {
        RenderBuffer& colorBack = commands.readBack(*colorTarget, side, side, 4);
        RenderBuffer& depthBack = commands.readBack(*depthTarget, side, side, 4);
        commands.submitAndWait();
        return {readWords<uint8_t>(colorBack, side * side * 4), readWords<float>(depthBack, side * side)};
    }
    const RenderTextureBarrier toResolve[] = {{colorTarget.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                              {resolved.get(), RenderTextureLayout::RESOLVE_DEST}};
    list.barriers(RenderBarrierStage::COPY, nullptr, 0, toResolve, 2);
    // Lavapipe (Mesa 22.3) segfaults in its queue thread executing a vkCmdResolveImage
    // recorded in the same command buffer after a draw whose pixel shader reads a
    // uniform buffer (every raster pipeline reads the frame's constants), with no
    // validation message: one sample or four, even a draw of no vertices, whichever image
    // is resolved. A resolve after a pixel shader without one, or in a later submission,
    // works. So the draw is submitted first and the resolve goes in a list of its own.
    commands.submitAndWait();
    Commands resolving(*device);
    resolving.list().resolveTexture(resolved.get(), colorTarget.get());
    RenderBuffer& colorBack = resolving.readBack(*resolved, side, side, 4);
    resolving.submitAndWait();
    return {readWords<uint8_t>(colorBack, side * side * 4), {}};
}

// Whether every pixel agrees with the rules given by `combiner`; with `skipSharedEdge`
// the pixels on the two triangles' shared edge, whose samples the two split, are left out.
bool matches(const Draw& d, const Drawn& drawn,
             const std::function<V4(const Draw&, const Inputs&, bool)>& combiner, bool report,
             bool skipSharedEdge = false) {
    bool all = true;
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            if (skipSharedEdge && x + y == side - 1) {
                continue;
            }
            const Pixel pixel = reference(d, x, y, combiner);
            const V4 expected = pixel.color.value_or(memoryColor);
            if (!drawn.depths.empty() && drawn.depths[y * side + x] != pixel.depth) {
                if (report && all) {
                    ADD_FAILURE() << d.name << ": pixel " << x << "," << y << " depth " << drawn.depths[y * side + x]
                                  << ", the rules give " << pixel.depth;
                }
                all = false;
            }
            for (int c = 0; c < 4; c++) {
                const int want = int(std::lround(expected[c] * 255.0f));
                const int got = drawn.colors[(y * side + x) * 4 + c];
                if (std::abs(want - got) > tolerance) {
                    if (report && all) {
                        ADD_FAILURE() << d.name << ": pixel " << x << "," << y << " channel " << c << " drew " << got
                                      << ", the rules give " << want;
                    }
                    all = false;
                }
            }
        }
    }
    return all;
}

std::vector<Draw> drawTable() {
    const auto oneCycle = [](std::string name, uint32_t c, uint32_t ac) {
        Draw d;
        d.name = std::move(name);
        d.combine = combineWords(selectC(c, ac), selectC(c, ac));
        return d;
    };
    std::vector<Draw> table;
    // One combiner input per draw, through the C slot (colour, alpha).
    table.push_back(oneCycle("primitive", 3, 3));
    table.push_back(oneCycle("shade", 4, 4));
    table.push_back(oneCycle("environment", 5, 5));
    table.push_back(oneCycle("key scale / primitive LOD fraction", 6, 6));
    table.push_back(oneCycle("primitive alpha", 10, 3));
    table.push_back(oneCycle("shade alpha", 11, 4));
    Draw flat = oneCycle("flat shading: the first vertex's shade", 4, 4);
    flat.flatShaded = true;
    table.push_back(flat);
    table.push_back(oneCycle("environment alpha", 12, 5));
    table.push_back(oneCycle("primitive LOD fraction", 14, 6));
    table.push_back(oneCycle("K5", 15, 3));
    Draw texel0 = oneCycle("texel 0", 1, 1);
    texel0.tiles = {tile(4, 0)};
    table.push_back(texel0);
    Draw texel0Alpha = oneCycle("texel 0 alpha", 8, 1);
    texel0Alpha.tiles = {tile(4, 0)};
    table.push_back(texel0Alpha);
    Draw texel1 = oneCycle("texel 1", 2, 2);
    texel1.tiles = {tile(4, 0), tile(4, 1, 1.0f, 1.0f)};
    table.push_back(texel1);
    // The A, B and D slots' own inputs.
    Draw keyCenter;
    keyCenter.name = "key centre (B)";
    const CycleFields kc = {A_ONE, 6, 3, D_ZERO, AL_ONE, AL_ZERO, 3, AL_ZERO};
    keyCenter.combine = combineWords(kc, kc);
    table.push_back(keyCenter);
    Draw k4;
    k4.name = "K4 (B)";
    const CycleFields k4f = {A_ONE, 7, 3, D_ZERO, AL_ZERO, AL_ZERO, 3, 5};
    k4.combine = combineWords(k4f, k4f);
    table.push_back(k4);
    Draw addD;
    addD.name = "environment (D) and shade alpha (D)";
    const CycleFields df = {B_ZERO, B_ZERO, C_ZERO, 5, AL_ZERO, AL_ZERO, AL_ZERO, 4};
    addD.combine = combineWords(df, df);
    table.push_back(addD);
    Draw subtract;
    subtract.name = "(shade - environment) x primitive + environment";
    const CycleFields sf = {4, 5, 3, 5, 4, 5, 3, 5};
    subtract.combine = combineWords(sf, sf);
    table.push_back(subtract);

    // Two cycles: texel 1 x shade, then (combined - 0) x primitive + environment alpha.
    Draw two;
    two.name = "two cycles";
    two.omH |= 1u << 20;
    two.tiles = {tile(4, 0), tile(4, 1)};
    two.combine = combineWords({2, B_ZERO, 4, D_ZERO, 2, AL_ZERO, 4, AL_ZERO}, {0, B_ZERO, 3, 6, 0, AL_ZERO, 3, 5});
    table.push_back(two);

    // Blender: memory blends, fog, a pass-through without force blend.
    Draw memory = oneCycle("memory blend (pixel over memory by pixel alpha)", 3, 4);
    memory.omL = ForceBlend | ImageRead | blender(0, 0, 1, 0, false);
    table.push_back(memory);
    Draw memoryFirst = oneCycle("memory as the first input, blend colour by shade alpha", 5, 5);
    // Coverage times alpha, so the written alpha tells the rules from a toy with alpha one.
    memoryFirst.omL = ForceBlend | ImageRead | CvgTimesAlpha | blender(1, 2, 2, 0, false);
    table.push_back(memoryFirst);
    Draw fog = oneCycle("fog by shade alpha", 3, 3);
    fog.omL = ForceBlend | blender(3, 2, 0, 0, false);
    table.push_back(fog);
    Draw fogTwo = oneCycle("two cycles: fog, then over memory", 1, 1);
    fogTwo.tiles = {tile(4, 0)};
    fogTwo.omH |= 1u << 20;
    fogTwo.omL = ForceBlend | ImageRead | blender(3, 2, 0, 0, false) | blender(0, 0, 1, 0, true);
    table.push_back(fogTwo);
    Draw passThrough = oneCycle("no force blend: the first input passes", 3, 3);
    passThrough.omL = CvgTimesAlpha | ImageRead | blender(2, 0, 1, 0, false);
    table.push_back(passThrough);

    // Alpha compare against the blend colour's alpha (128): texel alphas 40, 127 fail,
    // 128 and 250 pass.
    Draw compare = oneCycle("alpha compare threshold", 1, 1);
    compare.tiles = {tile(4, 0)};
    compare.omL = 1;
    table.push_back(compare);

    // Texture addressing: coordinates 0..15 across a 4 x 4 texture, point sampled.
    const auto addressed = [&](std::string name, Vexo::RDPTile t, float scale) {
        Draw d = oneCycle(std::move(name), 1, 1);
        d.tiles = {t};
        d.texcoordScale = scale;
        return d;
    };
    table.push_back(addressed("wrap", tile(4, 0), 2.0f));
    Draw lastSlot = addressed("texture in the last slot of the fixed array", tile(4, 0), 1.0f);
    lastSlot.textureIndex = Vexo::FixedTextureSlots - 1;
    table.push_back(lastSlot);
    table.push_back(addressed("mirror", tile(4, 1), 2.0f));
    table.push_back(addressed("clamp", tile(0, 2), 2.0f));
    table.push_back(addressed("mirror and clamp", tile(2, 3, 1.0f, 0.0f), 1.0f));
    table.push_back(addressed("mask narrower than the texture", tile(2, 0), 1.0f));
    table.push_back(addressed("shift (halved)", tile(4, 0, 0.5f), 2.0f));
    table.push_back(addressed("upper-left offset with clamp", tile(0, 2, 1.0f, 1.0f), 1.0f));
    // A tile copy at twice the native resolution: its upper-left corner moves by ul native
    // texels when its ulScale is the copy's scale, by ul / 2 when it is 1 (kept at the
    // copy's resolution). Half-texel steps show the difference on every other pixel.
    for (const float ulScale : {2.0f, 1.0f}) {
        Draw copy = addressed(ulScale == 2.0f ? "tile copy at scale 2, upper-left corner scaled with it"
                                              : "tile copy at scale 2, upper-left corner at the copy's resolution",
                              tile(2, 0, 1.0f, 1.0f), 0.5f);
        copy.tcScale = 2.0f;
        copy.ulScale = ulScale;
        table.push_back(copy);
    }
    // Fractions that vary over the pixels, so both triangles of the three-point filter are used.
    Draw threePoint = addressed("three-point filter", tile(4, 0), 1.25f);
    threePoint.omH |= 2u << 12;
    threePoint.texcoordBias = -0.3f;
    table.push_back(threePoint);
    Draw bilinear = threePoint;
    bilinear.name = "bilinear filter (replacement texture)";
    bilinear.gpuTileFlags = 2;
    table.push_back(bilinear);

    // Coverage: the written alpha by coverage destination, coverage as the blender's alpha.
    const auto covered = [&](std::string name, uint32_t omL) {
        Draw d = oneCycle(std::move(name), 3, 4);
        d.omL = omL;
        return d;
    };
    table.push_back(covered("coverage wrap adds to the target's alpha", 1u << CvgDstShift));
    table.push_back(covered("coverage full", 2u << CvgDstShift));
    table.push_back(covered("coverage save keeps the target's alpha", 3u << CvgDstShift));
    table.push_back(covered("coverage times alpha, wrapped", (1u << CvgDstShift) | CvgTimesAlpha));
    table.push_back(covered("coverage as the blender's alpha",
                            ForceBlend | ImageRead | AlphaCvgSelect | blender(0, 0, 1, 0, false)));
    table.push_back(covered("coverage times alpha as the blender's alpha",
                            ForceBlend | ImageRead | AlphaCvgSelect | CvgTimesAlpha | blender(0, 0, 1, 0, false)));
    // The sprites' mode (anti-aliased, coverage times alpha, opaque pass-through): texel alpha
    // times the environment's (40 x 0.35 = 14) leaves no eighth of coverage and no pixel; the
    // others (44 and more) draw.
    Draw cutOut;
    cutOut.name = "anti-aliased coverage times alpha drops the texels without alpha";
    cutOut.combine = combineWords({A_ONE, B_ZERO, 1, D_ZERO, 1, AL_ZERO, 5, AL_ZERO},
                                  {A_ONE, B_ZERO, 1, D_ZERO, 1, AL_ZERO, 5, AL_ZERO});
    cutOut.tiles = {tile(4, 0)};
    cutOut.omL = 0x0F0A7008u;
    table.push_back(cutOut);

    // Depth: the pipeline's test and write, the primitive depth, decals.
    Draw inFront = oneCycle("depth test passes in front and writes", 3, 3);
    inFront.omL = ZCompare | ZUpdate;
    inFront.vertexZ = 0.25f;
    inFront.targetDepth = 0.5f;
    table.push_back(inFront);
    Draw behind = inFront;
    behind.name = "depth test fails behind";
    behind.vertexZ = 0.75f;
    table.push_back(behind);
    Draw writeOnly = behind;
    writeOnly.name = "depth write without compare";
    writeOnly.omL = ZUpdate;
    table.push_back(writeOnly);
    Draw primDepth = inFront;
    primDepth.name = "primitive depth as the source";
    primDepth.omL |= ZSourcePrim;
    primDepth.primDepth = 0.125f;
    primDepth.vertexZ = 0.9f;
    table.push_back(primDepth);
    Draw decal = oneCycle("decal on the stored depth", 3, 3);
    decal.omL = ZCompare | ZModeDecal;
    decal.vertexZ = 0.5f;
    decal.backgroundDepth = 0.5f;
    table.push_back(decal);
    Draw decalOff = decal;
    decalOff.name = "decal off the stored depth";
    decalOff.backgroundDepth = 0.25f;
    table.push_back(decalOff);
    return table;
}

TEST_F(UbershaderOnDevice, TheFixedTextureArrayIsTakenWithoutDescriptorIndexing) {
    const RenderDeviceCapabilities& capabilities = device->getCapabilities();
    EXPECT_EQ(uber->fixedTextureArray, !capabilities.descriptorIndexing);
    EXPECT_EQ(Vexo::rasterTextureSlots(capabilities),
              capabilities.descriptorIndexing ? Vexo::TextureArrayDescriptorSet::MaxTextures : Vexo::FixedTextureSlots);
}

TEST_F(UbershaderOnDevice, EveryDrawOfTheTableFollowsTheRasteriserRules) {
    for (const Draw& d : drawTable()) {
        SCOPED_TRACE(d.name);
        const Drawn drawn = draw(d);
        ASSERT_EQ(drawn.colors.size(), side * side * 4);
        matches(d, drawn, rdpCombiner, true);
        // A texel-times-shade stand-in for the rules fails every row that draws at all.
        bool drawsSomething = false;
        for (uint32_t i = 0; i < side * side; i++) {
            drawsSomething = drawsSomething || reference(d, i % side, i / side, rdpCombiner).color.has_value();
        }
        if (drawsSomething) {
            EXPECT_FALSE(matches(d, drawn, texelTimesShade, false)) << "the toy passes this row";
        }
    }
}

// The dither-noise passes add or take off up to the frame's strength in 8-bit steps,
// varying over the pixels, and leave the target's alpha alone, with one sample or four.
TEST_F(UbershaderOnDevice, DitherNoisePassesMoveTheColourByUpToTheStrength) {
    for (uint32_t samples : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << samples << " samples");
        Draw base;
        base.name = "primitive";
        base.combine = combineWords(selectC(3, 3), selectC(3, 3));
        const Drawn plain = draw(base, samples);
        ASSERT_EQ(plain.colors.size(), side * side * 4);
        for (int pass = 0; pass < 3; pass++) {
            SCOPED_TRACE(pass);
            Draw d = base;
            d.ditherPass = pass;
            d.ditherNoiseStrength = 16.0f;
            const Drawn noisy = draw(d, samples);
            ASSERT_EQ(noisy.colors.size(), plain.colors.size());
            std::set<int> offsets;
            for (size_t i = 0; i < plain.colors.size(); i++) {
                const int offset = int(noisy.colors[i]) - int(plain.colors[i]);
                if (i % 4 == 3) {
                    EXPECT_EQ(offset, 0) << "alpha of pixel " << i / 4;
                    continue;
                }
                offsets.insert(offset);
                if (pass == 0) {
                    EXPECT_TRUE(offset >= 0 && offset <= 16) << "channel " << i << " moved by " << offset;
                } else {
                    EXPECT_TRUE(offset <= 0 && offset >= -16) << "channel " << i << " moved by " << offset;
                }
            }
            EXPECT_GT(offsets.size(), 4u) << "the noise does not vary";
        }
        Draw none = base;
        none.ditherPass = 0;
        EXPECT_EQ(draw(none, samples).colors, plain.colors);
    }
}

// Off the two triangles' shared edge every pixel is covered by all four samples of one
// triangle, so the resolved target follows the same rules as with one sample.
TEST_F(UbershaderOnDevice, FourSampleDrawsOfTheTableFollowTheRasteriserRules) {
    for (const Draw& d : drawTable()) {
        SCOPED_TRACE(d.name);
        const Drawn drawn = draw(d, 4);
        ASSERT_EQ(drawn.colors.size(), side * side * 4);
        matches(d, drawn, rdpCombiner, true, true);
    }
}

// A rectangle is one primitive with full coverage inside, though its two triangles split
// the samples of the pixels on their shared edge: each covered sample stands for the whole
// pixel, so the cut-out keeps those pixels whose alpha leaves an eighth (44 of 255) and
// drops only what it drops elsewhere.
TEST_F(UbershaderOnDevice, FourSampleCutOutDrawsTheSharedEdgeAsTheRestOfTheRectangle) {
    for (const Draw& d : drawTable()) {
        if (d.omL != 0x0F0A7008u) {
            continue;
        }
        SCOPED_TRACE(d.name);
        const Drawn drawn = draw(d, 4);
        ASSERT_EQ(drawn.colors.size(), side * side * 4);
        EXPECT_TRUE(matches(d, drawn, rdpCombiner, true));
    }
}

// The triangle below the anti-diagonal covers two of the four standard sample
// positions of each pixel on it. With the coverage added to the target's alpha (0.25),
// covered samples hold 0.5 + 0.25 and the others 0.25, so those pixels resolve to 0.5
// (a shader taking full coverage there would give 0.625), and their colour is half
// the primitive's and half the memory's.
TEST_F(UbershaderOnDevice, FourSampleEdgeCoverageReachesTheWrittenAlpha) {
    Draw d;
    d.name = "coverage wrap at the edge";
    d.combine = combineWords(selectC(3, 4), selectC(3, 4));
    d.omL = 1u << CvgDstShift;
    d.vertexCount = 3;
    const Drawn drawn = draw(d, 4);
    ASSERT_EQ(drawn.colors.size(), side * side * 4);
    const Vexo::RDPParams rdp = rdpParams(d);
    const V4 prim = {rdp.primColor.x, rdp.primColor.y, rdp.primColor.z, 1.0f};
    for (uint32_t y = 0; y < side; y++) {
        for (uint32_t x = 0; x < side; x++) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const float covered = x + y < side - 1 ? 1.0f : x + y == side - 1 ? 0.5f : 0.0f;
            for (int c = 0; c < 4; c++) {
                const float want = c == 3 ? covered * std::min(1.0f, covered + memoryColor[3]) +
                                                (1.0f - covered) * memoryColor[3]
                                          : covered * prim[c] + (1.0f - covered) * memoryColor[c];
                EXPECT_NEAR(drawn.colors[(y * side + x) * 4 + c], want * 255.0f, tolerance) << "channel " << c;
            }
        }
    }
}

// The four-sample pixel variant builds into all eleven pipelines.
TEST_F(UbershaderOnDevice, TheFourSampleUbershaderBuildsEveryPipeline) {
    for (const auto& pipeline : uberMS->pipelines) {
        EXPECT_NE(pipeline, nullptr);
    }
    EXPECT_NE(uberMS->ditherNoiseAddPipeline, nullptr);
    EXPECT_NE(uberMS->ditherNoiseSubPipeline, nullptr);
    EXPECT_NE(uberMS->ditherNoiseSub2Pipeline, nullptr);
}

} // namespace
} // namespace raster_ubershader_draw_test
