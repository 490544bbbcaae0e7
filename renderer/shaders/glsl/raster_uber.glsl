// The ubershader's pixel program: the console's rasteriser rules evaluated from the
// draw call's render parameters at draw time (see ../ubershader.md). Included by the
// four pixel variants, which define RASTER_MULTISAMPLE (coverage from the sample mask)
// and RASTER_TEXTURE_SLOTS (a fixed texture array where the device has no descriptor
// indexing; the index is uniform per draw, so no non-uniform indexing is needed).
// The fixed array holds a group of draws' textures at positions the renderer picks, so
// there a draw's tiles take their positions from the push block.
#extension GL_EXT_nonuniform_qualifier : enable
#extension GL_EXT_samplerless_texture_functions : require
#extension GL_EXT_control_flow_attributes : enable
#include "depth_delta.glsl"
#include "pixel_conversions.glsl"
#include "raster_resources.glsl"

#ifdef RASTER_TEXTURE_SLOTS
layout(set = 1, binding = 0) uniform texture2D gTextures[RASTER_TEXTURE_SLOTS];
#else
layout(set = 1, binding = 0) uniform texture2D gTextures[];
#endif

layout(set = 3, binding = 0) uniform FramebufferParams {
    vec2 resolution;
    vec2 resolutionScale;
    float horizontalMisalignment;
} gFramebuffer;

#ifdef RASTER_MULTISAMPLE
layout(set = 3, binding = 2) uniform texture2DMS gBackgroundDepth;
#else
layout(set = 3, binding = 2) uniform texture2D gBackgroundDepth;
#endif

layout(location = 0) in vec4 vertexColor;
layout(location = 1) in vec2 vertexTexcoord;
#ifdef RASTER_NO_FLAT_COLOR
// Draw kinds that shade smoothly take no flat colour: the smooth one stands in.
#define vertexFlatColor vertexColor
#else
layout(location = 2) flat in vec4 vertexFlatColor;
#endif

layout(location = 0, index = 0) out vec4 resultColor;
layout(location = 0, index = 1) out vec4 pixelAlpha;

// Other mode low.
const uint AlphaCompareOn = 1u << 0;
const uint AlphaCompareDither = 1u << 1;
const uint ZSourcePrim = 1u << 2;
const uint AntiAlias = 1u << 3;
const uint DepthCompare = 1u << 4;
const uint ImageRead = 1u << 6;
const uint CvgTimesAlpha = 1u << 12;
const uint AlphaCvgSelect = 1u << 13;
const uint ForceBlend = 1u << 14;
// Other mode high.
const uint CycleShift = 20u;
const uint FilterShift = 12u;
const uint AlphaDitherShift = 4u;
const uint ColorDitherShift = 6u;
const uint ChromaKeyOn = 1u << 8;
const uint ConvertOne = 1u << 9;
const uint BiLerp1 = 1u << 10;
const uint BiLerp0 = 1u << 11;
const uint TextureLODOn = 1u << 16;
const uint TextureDetailShift = 17u; // 1 sharpen, 2 detail
// Render parameter flags.
const uint RectangleFlag = 1u << 0;
const uint SmoothShadeFlag = 1u << 3;
const uint ScaleLODFlag = 1u << 28;
// GPU tile flags.
const uint TileReplaced = 1u << 1;

uint bitsOf(uint value, uint low, uint count) {
#ifdef RASTER_SPECIALIZED
    // Shifts and masks fold at run time where a bit-field extract would not.
    return (value >> low) & ((1u << count) - 1u);
#else
    return bitfieldExtract(value, int(low), int(count));
#endif
}

// ---- Texture sampling --------------------------------------------------------------

// One axis of a tile-relative coordinate in 1/32 texels, clamped as the RDP clamps it
// where the clamp bit is set (the interpreter sets it where the mask is 0): below the
// upper-left corner texel 0, and where the shifted coordinate reaches the lower-right
// bound (10.2, its fraction included; `relativeBound` is that bound less the upper-left
// corner, in 1/32 texels) the texel of the bounds' whole parts, lr - ul, both with no
// fraction; otherwise the texel and fraction of the coordinate. Returns (texel, fraction).
// MENDED: the clamp was to floor(lr - ul) on the texel already taken: with fractional
// bounds neither the RDP's texel there (lr - ul of the whole parts) nor its threshold (the
// 10.2 bound), and it kept the fraction the RDP drops.
ivec2 clampedAxis(int relative, uint cm, int relativeBound, int lastTexel) {
    if ((cm & 2u) != 0u) {
        if (relative < 0) {
            return ivec2(0);
        }
        if (relative >= relativeBound) {
            return ivec2(max(lastTexel, 0), 0);
        }
    }
    return ivec2(relative >> 5, relative & 31);
}

// One axis of a texel address after the clamp: mirror (flip where the address has the
// mask's period bit) and wrap in the mask's period, each texel of the filter alone.
int addressAxis(int i, uint cm, uint period) {
    if (period != 0u) {
        if ((cm & 1u) != 0u && (uint(i) & period) != 0u) {
            i = ~i;
        }
        i &= int(period - 1u);
    }
    return i;
}

vec4 fetchTexel(RDPTile tile, GPUTile gpu, ivec2 st) {
    ivec2 a = ivec2(addressAxis(st.x, tile.cms, tile.masks), addressAxis(st.y, tile.cmt, tile.maskt));
    a = ivec2((uvec2(a) + gpu.texelShift) & gpu.texelMask);
    const ivec2 size = textureSize(gTextures[gpu.textureIndex], 0);
    const ivec2 texel = clamp(ivec2(floor((vec2(a) + 0.5) * gpu.tcScale)), ivec2(0), size - 1);
    return texelFetch(gTextures[gpu.textureIndex], texel, 0);
}

// `tileOffset`: which of the draw's tiles, from its first.
vec4 sampleTile(uint firstTile, uint tileOffset, vec2 texcoord, uint filterMode) {
    const uint tileIndex = firstTile + tileOffset;
    const RDPTile tile = gRDPTiles[tileIndex];
    GPUTile gpu = loadGPUTile(tileIndex);
#ifdef RASTER_TEXTURE_SLOTS
    gpu.textureIndex = bitfieldExtract(tileOffset < 4u ? gRaster.padding : gRaster.padding1, int((tileOffset & 3u) * 8u), 8);
#endif
    // The upper-left corner counts in the texture's texels scaled by ulScale: a tile copy
    // whose ulScale is 1 keeps it at the copy's resolution, ul / tcScale native texels.
    const vec2 ul = vec2(tile.uls, tile.ult) * gpu.ulScale / max(gpu.tcScale, vec2(1e-6));
    // The RDP's coordinates have five fraction bits: rounded to them, a coordinate that
    // interpolation leaves a hair below a texel boundary it lies on is on it again. The
    // shift then acts on that integer as the RDP's does (a right shift truncates).
    // MENDED: the shift was applied before the rounding, which rounded a coordinate the
    // RDP's right shift truncates: an odd coordinate shifted by one read the fraction a
    // 1/32 step high.
    const ivec2 coordinate = ivec2(round(clamp(texcoord * 32.0, vec2(-16777216.0), vec2(16777216.0))));
    const ivec2 shifted = ivec2(floor(vec2(coordinate) * vec2(tile.shifts, tile.shiftt)));
    const ivec2 ul32 = ivec2(round(ul * 32.0));
    const ivec2 relative = shifted - ul32;
    const ivec2 lr4 = ivec2(round(vec2(tile.lrs, tile.lrt) * 4.0));
    const ivec2 lastTexel = ivec2(floor(vec2(tile.lrs, tile.lrt))) - ivec2(floor(ul));
    const ivec2 sAxis = clampedAxis(relative.x, tile.cms, lr4.x * 8 - ul32.x, lastTexel.x);
    const ivec2 tAxis = clampedAxis(relative.y, tile.cmt, lr4.y * 8 - ul32.y, lastTexel.y);
    const ivec2 base = ivec2(sAxis.x, tAxis.x);
    if (filterMode == 0u) {
        return fetchTexel(tile, gpu, base);
    }
    const ivec2 fi = ivec2(sAxis.y, tAxis.y);
    const vec2 f = vec2(fi) / 32.0;
    const vec4 t00 = fetchTexel(tile, gpu, base);
    const vec4 t10 = fetchTexel(tile, gpu, base + ivec2(1, 0));
    const vec4 t01 = fetchTexel(tile, gpu, base + ivec2(0, 1));
    const vec4 t11 = fetchTexel(tile, gpu, base + ivec2(1, 1));
    if ((gpu.flags & TileReplaced) != 0u) {
        return mix(mix(t00, t10, f.x), mix(t01, t11, f.x), f.y);
    }
    // The console's three-point filter, the triangle of the nearer corner, in its integers:
    // 8-bit texels, 5-bit fractions, the sum rounded by 16 and shifted right by 5.
    // MENDED: the filter ran in floats and rounded ties to even, one step low on a tie's
    // pixels (3-8% of a filtered texture's).
    const ivec4 c00 = ivec4(round(t00 * 255.0)), c10 = ivec4(round(t10 * 255.0));
    const ivec4 c01 = ivec4(round(t01 * 255.0)), c11 = ivec4(round(t11 * 255.0));
    ivec4 filtered;
    if (fi.x + fi.y < 32) {
        filtered = c00 + ((fi.x * (c10 - c00) + fi.y * (c01 - c00) + 16) >> 5);
    } else {
        filtered = c11 + (((32 - fi.x) * (c01 - c11) + (32 - fi.y) * (c10 - c11) + 16) >> 5);
    }
    return vec4(filtered) / 255.0;
}

// ---- Texture level of detail -------------------------------------------------------

// The RDP's level of detail: the largest difference of s or t between this pixel and the
// next pixel and row, each truncated to its 1/32-texel units, raised to the primitive's
// minimum. It picks the tiles of texel 0 and texel 1 (offsets from the draw's first tile)
// and the LOD fraction.
struct TextureLOD {
    uint tile0;
    uint tile1;
    int fraction; // 0..255, or -256..-1 for sharpen's extrapolation
};

// `lod`: the neighbours' difference in 1/32 texels; `levels`: the tiles the draw has.
TextureLOD textureLOD(int lod, uint omH, uint levels, float primMinLevel) {
    const uint detailMode = bitsOf(omH, TextureDetailShift, 2u);
    const bool sharpen = detailMode == 1u;
    const bool detail = detailMode == 2u;
    lod = max(lod, int(round(primMinLevel * 32.0)));
    const bool magnify = lod < 32;
    // The detail texture is the first tile; the levels follow it.
    const int maxLevel = max(int(levels) - (detail ? 2 : 1), 0);
    int level = magnify ? 0 : findMSB(lod >> 5);
    const bool distant = lod >= 0x2000 || level >= maxLevel;
    TextureLOD result;
    result.fraction = ((lod << 3) >> level) & 0xFF;
    if (!sharpen && !detail) {
        result.fraction = distant ? 0xFF : (magnify ? 0 : result.fraction);
    }
    if (sharpen && magnify) {
        result.fraction -= 256;
    }
    level = distant ? maxLevel : level;
    if (detail && magnify) {
        // Magnified, the detail texture is blended over the first level.
        result.tile0 = 0u;
        result.tile1 = 1u;
    } else {
        result.tile0 = uint(level) + (detail ? 1u : 0u);
        result.tile1 = distant || (magnify && !sharpen) ? result.tile0 : result.tile0 + 1u;
    }
    const uint lastTile = max(levels, 1u) - 1u;
    result.tile0 = min(result.tile0, lastTile);
    result.tile1 = min(result.tile1, lastTile);
    return result;
}

// Texture LOD on, or the combiner reading the LOD fraction (colour C 13 or alpha C 0 in
// either cycle).
bool usesTextureLOD(RenderParams params) {
    return (params.omH & TextureLODOn) != 0u || bitsOf(params.ccL, 15u, 5u) == 13u ||
           bitsOf(params.ccL, 0u, 5u) == 13u || bitsOf(params.ccL, 9u, 3u) == 0u || bitsOf(params.ccH, 18u, 3u) == 0u;
}

// A texture coordinate as the RDP's 10.5 value, truncated. The small lift keeps a
// coordinate that interpolation leaves a hair below a 1/32 boundary it lies on (1:1
// rectangles put every pixel on one) on that boundary; the clamp keeps the conversion
// defined.
ivec2 truncatedCoordinate(vec2 texcoord) {
    return ivec2(floor(clamp(texcoord * 32.0 + 1.0 / 128.0, vec2(-16777216.0), vec2(16777216.0))));
}

// The LOD from the coordinates of the next native pixel and row, in 1/32 texels: the
// largest difference of the truncated coordinates; from 512 texels on, the largest
// value. s/w and 1/w are linear on the screen, so their differences give the next
// pixel's coordinate exactly (a perspective plane's steps change from row to row). The
// neighbours are native pixels at every resolution scale, so an upscaled picture picks
// the console's levels; with `targetPixels` ("Scale LOD") they are the target's own
// pixels, so the texture detail follows the output resolution.
// MENDED: the LOD was the step truncated, not the difference of truncated coordinates
// the RDP takes: one lower on most pixels, which moved sharpen's sign wrap by a row.
int neighbourLOD(vec2 texcoord, bool targetPixels) {
    const float q = gl_FragCoord.w;
    const vec2 linear = texcoord * q;
    // MENDED: the derivatives were scaled by 1 / resolutionScale, a step of a fraction of
    // a target pixel; the next native pixel is resolutionScale target pixels away, so an
    // upscaled picture took an LOD the square of the scale too small (a finer level).
    // MENDED: the "Scale LOD" flag was read by no shader, so the option changed nothing.
    const vec2 scale = targetPixels ? vec2(1.0) : gFramebuffer.resolutionScale;
    const vec2 nextX = (linear + dFdx(linear) * scale.x) / (q + dFdx(q) * scale.x);
    const vec2 nextY = (linear + dFdy(linear) * scale.y) / (q + dFdy(q) * scale.y);
    const ivec2 here = truncatedCoordinate(texcoord);
    const ivec2 dx = abs(truncatedCoordinate(nextX) - here);
    const ivec2 dy = abs(truncatedCoordinate(nextY) - here);
    const int lod = max(max(dx.x, dx.y), max(dy.x, dy.y));
    return lod >= 0x4000 ? 0x7FFF : lod;
}

// ---- Colour combiner ---------------------------------------------------------------

// The combiner works as the RDP does, in integers: colours of 8 bits, the first
// cycle's result a 9-bit signed value that reaches the second cycle unclamped; only the
// last cycle's result is clamped to 0..255.
struct CombinerInputs {
    ivec4 combined;
    ivec4 texel0;
    ivec4 texel1;
    ivec4 prim;
    ivec4 shade;
    ivec4 env;
    ivec3 keyCenter;
    ivec3 keyScale;
    int lodFraction;
    int primLodFraction;
    int noise;
    int k4;
    int k5;
};

ivec4 to8Bits(vec4 v) {
    return ivec4(round(clamp(v, 0.0, 1.0) * 255.0));
}

// Colour inputs by the interpreter's numbering (C_COMBINED = 0 ... C_ZERO = 20).
ivec3 colorInput(uint code, CombinerInputs i) {
    switch (code) {
    case 0u: return i.combined.rgb;
    case 1u: return i.texel0.rgb;
    case 2u: return i.texel1.rgb;
    case 3u: return i.prim.rgb;
    case 4u: return i.shade.rgb;
    case 5u: return i.env.rgb;
    case 6u: return i.keyCenter;
    case 7u: return i.keyScale;
    case 8u: return ivec3(i.combined.a);
    case 9u: return ivec3(i.texel0.a);
    case 10u: return ivec3(i.texel1.a);
    case 11u: return ivec3(i.prim.a);
    case 12u: return ivec3(i.shade.a);
    case 13u: return ivec3(i.env.a);
    case 14u: return ivec3(i.lodFraction);
    case 15u: return ivec3(i.primLodFraction);
    case 16u: return ivec3(i.noise);
    case 17u: return ivec3(i.k4);
    case 18u: return ivec3(i.k5);
    case 19u: return ivec3(256);
    default: return ivec3(0);
    }
}

// Alpha inputs by the interpreter's numbering (A_COMBINED = 0 ... A_ZERO = 9).
int alphaInput(uint code, CombinerInputs i) {
    switch (code) {
    case 0u: return i.combined.a;
    case 1u: return i.texel0.a;
    case 2u: return i.texel1.a;
    case 3u: return i.prim.a;
    case 4u: return i.shade.a;
    case 5u: return i.env.a;
    case 6u: return i.lodFraction;
    case 7u: return i.primLodFraction;
    case 8u: return 256;
    default: return 0;
    }
}

// Raw combiner fields to inputs: the selectors each slot of the equation decodes.
uint colorA(uint f) { return f <= 5u ? f : (f == 6u ? 19u : (f == 7u ? 16u : 20u)); }
uint colorB(uint f) { return f <= 6u ? f : (f == 7u ? 17u : 20u); }
uint colorC(uint f) { return f <= 5u ? f : (f <= 15u ? f + 1u + (f == 15u ? 2u : 0u) : 20u); }
uint colorD(uint f) { return f <= 5u ? f : (f == 6u ? 19u : 20u); }
uint alphaABD(uint f) { return f <= 5u ? f : (f == 6u ? 8u : 9u); }
uint alphaC(uint f) { return f == 0u ? 6u : (f <= 5u ? f : (f == 6u ? 7u : 9u)); }

// A sum kept in the RDP's nine bits: 0x180-0x1FF are the negative values, 0x100-0x17F
// the ones that went past 255 (the constant one is 0x100).
ivec4 nineBits(ivec4 v) {
    const ivec4 w = v & 511;
    return w - 512 * ivec4(greaterThanEqual(w, ivec4(384)));
}

// One cycle of ((A - B) x C + D x 256 + 128) >> 8 for colour and alpha, in nine bits.
ivec4 combineCycle(uint w0, uint w1, bool second, CombinerInputs i) {
    uint ca, cb, cc, cd, aa, ab, ac, ad;
    if (!second) {
        ca = bitsOf(w0, 20u, 4u); cb = bitsOf(w1, 28u, 4u); cc = bitsOf(w0, 15u, 5u); cd = bitsOf(w1, 15u, 3u);
        aa = bitsOf(w0, 12u, 3u); ab = bitsOf(w1, 12u, 3u); ac = bitsOf(w0, 9u, 3u); ad = bitsOf(w1, 9u, 3u);
    } else {
        ca = bitsOf(w0, 5u, 4u); cb = bitsOf(w1, 24u, 4u); cc = bitsOf(w0, 0u, 5u); cd = bitsOf(w1, 6u, 3u);
        aa = bitsOf(w1, 21u, 3u); ab = bitsOf(w1, 3u, 3u); ac = bitsOf(w1, 18u, 3u); ad = bitsOf(w1, 0u, 3u);
    }
    const ivec3 rgb = ((colorInput(colorA(ca), i) - colorInput(colorB(cb), i)) * colorInput(colorC(cc), i) +
                       colorInput(colorD(cd), i) * 256 + 128) >> 8;
    const int a = ((alphaInput(alphaABD(aa), i) - alphaInput(alphaABD(ab), i)) * alphaInput(alphaC(ac), i) +
                   alphaInput(alphaABD(ad), i) * 256 + 128) >> 8;
    return nineBits(ivec4(rgb, a));
}

// ---- Chroma key ----------------------------------------------------------------------

// The last cycle keyed: its colour is its A input (the colour being keyed), its alpha the
// key alpha, the least over r, g, b of width - |(A - B) x C| (the combiner set to
// (A - key centre) x key scale), the width a 4.8 value of 1.0 = 256, in 8-bit steps and
// clamped to 0..255.
// MENDED: key enable and the widths were not applied: a keyed draw showed the key's
// difference as its colour and kept the combiner's alpha.
ivec4 chromaKey(uint w0, uint w1, CombinerInputs i, RDPParams rdp) {
    const ivec3 a = colorInput(colorA(bitsOf(w0, 5u, 4u)), i);
    const ivec3 b = colorInput(colorB(bitsOf(w1, 24u, 4u)), i);
    const ivec3 c = colorInput(colorC(bitsOf(w0, 0u, 5u)), i);
    const ivec3 width = ivec3(uvec3(rdp.keyWidth[0], rdp.keyWidth[1], rdp.keyWidth[2]) & 0xFFFu);
    const ivec3 key = clamp((width * 256 - abs((a - b) * c)) >> 8, 0, 255);
    return ivec4(a, min(min(key.r, key.g), key.b));
}

// ---- YUV conversion ------------------------------------------------------------------

// A convert constant: nine bits, signed.
int convertConstant(RDPParams rdp, uint i) {
    return bitfieldExtract(rdp.convertK[i], 0, 9);
}

// A convert constant times a chroma value as the filter multiplies them: the constant
// doubled and one added, so the product counts in 1/256 (K / 128 and half a step more).
int convertProduct(RDPParams rdp, uint i, int chroma) {
    return (2 * convertConstant(rdp, i) + 1) * chroma;
}

// The texture filter's conversion, in place of filtering where a cycle's bi-lerp bit is
// clear: a YUV texel (U, V, Y, Y) with u = U - 128, v = V - 128 becomes (Y + K0 v / 128,
// Y + (K1 u + K2 v) / 128, Y + K3 u / 128, Y), rounded in 1/256. The combiner finishes the
// conversion with K4 and K5.
ivec4 convertYUV(ivec4 texel, RDPParams rdp) {
    const int u = texel.r - 128;
    const int v = texel.g - 128;
    const int y = texel.b;
    // MENDED: the products were K x value rounded in 1/128, one step apart from the RDP's
    // filter on some channels.
    const int r = y + ((convertProduct(rdp, 0u, v) + 128) >> 8);
    const int g = y + ((convertProduct(rdp, 1u, u) + convertProduct(rdp, 2u, v) + 128) >> 8);
    const int b = y + ((convertProduct(rdp, 3u, u) + 128) >> 8);
    return nineBits(ivec4(r, g, b, y));
}

// ---- Blender -----------------------------------------------------------------------

// A blender value as k + w x memory colour, k in 8-bit steps: the memory colour is only
// known to the blend unit, which computes src x pixelAlpha + dst x (1 - pixelAlpha). A
// value without memory (w 0) is the RDP's integer.
struct BlendTerm {
    vec3 k;
    float w;
};

// Without the image-read bit (`omL` bit 6) memory is not read, and its colour is zero.
BlendTerm blendColorInput(uint code, BlendTerm pixel, uint omL, RDPParams rdp) {
    switch (code) {
    case 0u: return pixel;
    case 1u: return (omL & ImageRead) != 0u ? BlendTerm(vec3(0.0), 1.0) : BlendTerm(vec3(0.0), 0.0);
    case 2u: return BlendTerm(vec3(to8Bits(rdp.blendColor).rgb), 0.0);
    default: return BlendTerm(vec3(to8Bits(rdp.fogColor).rgb), 0.0);
    }
}

// The memory alpha holds coverage, full (seven eighths, 0xE0) on the pixels drawn here.
const int MemoryAlphaFullCoverage = 0xE0;

// MENDED: the cycle blended in floats with 8-bit alpha, a step off on a tenth of the
// pixels: the RDP multiplies by five bits of alpha, A as a >> 3 and B as (b >> 3) + 1,
// and shifts the sum right by five.
BlendTerm blendCycle(uint omL, bool second, BlendTerm pixel, int pixelA, int shadeA, RDPParams rdp) {
    const uint p = bitsOf(omL, second ? 28u : 30u, 2u);
    const uint a = bitsOf(omL, second ? 24u : 26u, 2u);
    const uint m = bitsOf(omL, second ? 20u : 22u, 2u);
    const uint b = bitsOf(omL, second ? 16u : 18u, 2u);
    const int av = a == 0u ? pixelA : (a == 1u ? to8Bits(rdp.fogColor).a : (a == 2u ? shadeA : 0));
    const int bv = b == 0u ? (~av & 0xFF) : (b == 1u ? MemoryAlphaFullCoverage : (b == 2u ? 0xFF : 0));
    const float a5 = float(av >> 3), b5 = float((bv >> 3) + 1);
    const BlendTerm pt = blendColorInput(p, pixel, omL, rdp);
    const BlendTerm mt = blendColorInput(m, pixel, omL, rdp);
    const vec3 k = (pt.k * a5 + mt.k * b5) / 32.0;
    const float w = (pt.w * a5 + mt.w * b5) / 32.0;
    // Without memory the shift's truncation is exact; with it the write-out rounds (blendOutput).
    return BlendTerm(clamp(w == 0.0 ? floor(k) : k, 0.0, 255.0), clamp(w, 0.0, 1.0));
}

// The first colour input of the blender cycle, taken unblended when blending is off.
BlendTerm blendPassThrough(uint omL, bool second, BlendTerm pixel, RDPParams rdp) {
    return blendColorInput(bitsOf(omL, second ? 28u : 30u, 2u), pixel, omL, rdp);
}

// The colour the pipelines' dual-source blend turns into k + w x memory. The blend unit
// rounds where the RDP truncates, so k is taken down by all but 1/64 of a step, which
// makes the rounding a truncation of k + w x memory in steps of 1/32.
vec3 blendOutput(BlendTerm term) {
    const float weight = 1.0 - term.w;
    if (weight <= 0.0) {
        return vec3(0.0);
    }
    const vec3 k = term.w == 0.0 ? term.k : max(term.k - 15.5 / 32.0, vec3(0.0));
    return k / 255.0 / weight;
}

// ---- Alpha dither -------------------------------------------------------------------

// The value of 0..7 the alpha dither adds to the combined alpha: the colour dither's
// ordered pattern (the magic square or Bayer as the colour dither asks, Bayer with the
// colour dither off), its inverse, noise, or nothing. The blender's alpha inputs keep
// five bits, so this spreads an alpha between two of their steps over the pattern's pixels.
int alphaDitherValue(uint omH, uvec2 nativePixel) {
    const uint mode = bitsOf(omH, AlphaDitherShift, 2u);
    const uint colorDither = bitsOf(omH, ColorDitherShift, 2u);
    // MENDED: only the colour dither's Bayer mode chose Bayer; with the colour dither off the
    // RDP's alpha dither reads Bayer too, where the magic square was taken.
    const uint pattern = colorDither == 1u || colorDither == 3u ? 1u : 0u;
    switch (mode) {
    case 0u: return int(DitherPatternValue(pattern, nativePixel, 0u));
    case 1u: return 7 - int(DitherPatternValue(pattern, nativePixel, 0u));
    case 2u: return int(rasterNoise(nativePixel, 0xAD17u) * 8.0);
    default: return 0;
    }
}

// ---- Coverage and depth ------------------------------------------------------------

float pixelCoverage(RenderParams params) {
#if defined(RASTER_MULTISAMPLE) && defined(RASTER_SPECIALIZED)
    // The specialised program takes the sample count from the flags (the target's), as
    // the run-time optimiser does not read image queries of the sample count.
    return float(bitCount(gl_SampleMaskIn[0])) / float(1u << bitsOf(params.flags, 30u, 2u));
#elif defined(RASTER_MULTISAMPLE)
    return float(bitCount(gl_SampleMaskIn[0])) / float(textureSamples(gBackgroundDepth));
#else
    return 1.0;
#endif
}

float backgroundDepthAt(ivec2 texel) {
    return texelFetch(gBackgroundDepth, texel, 0).r;
}

// The RDP's depth has 18 bits, the largest of them 1.0: a primitive's 15-bit z is its
// whole part, so it sits three bits up and its largest value stays below the cleared
// depth (which every surface but a decal passes).
float primitiveDepth(float recorded) {
    return round(recorded * 32767.0) * DepthUnit;
}

// An interpolated surface's depth as the RDP takes it: the 18-bit value truncated. The
// vertex depths count 1.0 as 2^18 steps (z / 32768 in the RDP's 15-bit z units), and a
// hair is added so that a depth interpolation leaves just below a whole step stays on it.
// MENDED: the interpolated depth went to the target as it was, which the write-back reads
// with 1.0 as 2^18 - 1 steps and rounds: one step low near the farthest depth and a step
// high on a fraction's last half, so words came out one step off.
float interpolatedDepth() {
    return min(floor(gl_FragCoord.z * 262144.0 + 1.0 / 16.0), DEPTH_VALUE_MAX) / DEPTH_VALUE_MAX;
}

// The primitive's delta z, in z units.
float primitiveDeltaZ(float recorded) {
    return round(recorded * 65535.0);
}

// An interpolated depth's delta z, in z units: its steps to the next native pixel and
// row (a native pixel spans resolutionScale target pixels).
float pixelDeltaZ() {
    const vec2 steps = vec2(abs(dFdx(gl_FragCoord.z)), abs(dFdy(gl_FragCoord.z)));
    return dot(steps * gFramebuffer.resolutionScale, vec2(1.0)) / DepthUnit;
}

// The stored depth one native pixel along `axis` (in target texels) from `texel`, or one
// back where that leaves the framebuffer: the slope reads the same either way.
float storedDepthAlong(ivec2 texel, ivec2 axis, ivec2 size) {
    const ivec2 along = texel + axis;
    const bool inside = all(greaterThanEqual(along, ivec2(0))) && all(lessThan(along, size));
    return backgroundDepthAt(clamp(inside ? along : texel - axis, ivec2(0), size - 1));
}

// A decal passes only where it lies on the stored depth within the larger of its own and
// the stored delta z, each taken as its power of two, and never where nothing was drawn
// (the largest depth). The stored delta z comes from the stored depths' slope around the
// pixel. The RDP compares with the depth the stored word holds, and widens the stored
// delta z where that word is coarse.
bool passesDecal(float depth, float deltaZ) {
    const ivec2 texel = ivec2(gl_FragCoord.xy);
    const float stored = backgroundDepthAt(texel);
    const ivec2 size = ivec2(gFramebuffer.resolution * gFramebuffer.resolutionScale);
    // The texels nearest one native pixel away.
    const ivec2 step = max(ivec2(round(gFramebuffer.resolutionScale)), ivec2(1));
    const ivec2 x = ivec2(step.x, 0);
    const ivec2 y = ivec2(0, step.y);
    const float storedDeltaZ =
        StoredDeltaZ(stored, vec2(storedDepthAlong(texel, -x, size), storedDepthAlong(texel, -y, size)),
                     vec2(storedDepthAlong(texel, x, size), storedDepthAlong(texel, y, size)),
                     vec2(step) / max(gFramebuffer.resolutionScale, vec2(1e-6)));
    // MENDED: the band was the decal's own delta z alone, an interpolated one neither per
    // native pixel nor a power of two, so a decal with primitive depth (delta z 0 as games
    // give it) on a sloped surface passed one z unit from it where the RDP's band is the
    // surface's delta z.
    // MENDED: the stored depth was taken as drawn, not as its word holds it, and its delta
    // z as it is: below the word's exponent 3 the word keeps 8, 4 or 2 z units' precision,
    // for which the RDP doubles the stored delta z and raises it to 16, 8 or 4 units, so a
    // decal 40 depth steps off a surface drawn with its own primitive depth was refused.
    const uint word = DepthValueToDepth16(DepthToValue(stored));
    const uint held = Depth16ToValue(word);
    const uint exponent = word >> 13;
    const uint storedCode = DeltaZCode(storedDeltaZ);
    uint memoryDeltaZ = 1u << storedCode;
    bool coplanar = false;
    if (exponent < 3u) {
        coplanar = storedCode == 15u;
        memoryDeltaZ = max(memoryDeltaZ << 1, 16u >> exponent);
    }
    const uint ownDeltaZ = uint(clamp(deltaZ, 0.0, 65535.0));
    const uint band = (1u << findMSB(ownDeltaZ | memoryDeltaZ)) << 3;
    const uint z = DepthToValue(depth);
    return held != DepthValueMax && (coplanar || (z + band >= held && z <= held + band));
}

// ---- Program -----------------------------------------------------------------------

void main() {
    const RenderIndices indices = loadRenderIndices(gRaster.renderIndex);
    const RenderParams params = drawRenderParams(indices.instanceIndex);
    const RDPParams rdp = gRDPParams[indices.instanceIndex];
    const uint cycleType = bitsOf(params.omH, CycleShift, 2u);
    const bool twoCycles = cycleType == 1u;
    const bool copyCycle = cycleType == 2u;
    const uvec2 nativePixel = uvec2(gl_FragCoord.xy / max(gFramebuffer.resolutionScale, vec2(1e-6)));

    // The RDP samples a pixel at its upper-left corner. Triangles are placed half a pixel
    // along for that; a rectangle's quad lies on its pixels, so that it covers them whole,
    // and its coordinate (linear on the screen) is taken half a pixel back from the centre.
    const vec2 cornerTexcoord = vertexTexcoord - 0.5 * (dFdx(vertexTexcoord) + dFdy(vertexTexcoord));
    const vec2 texcoord = (params.flags & RectangleFlag) != 0u ? cornerTexcoord : vertexTexcoord;

    // Taken before any pixel is dropped, while the whole quad still runs, and only by the
    // draws that use it (the condition is the draw's, so the quad stays together).
    const bool lodUsed = usesTextureLOD(params);
    const int neighbourLod = lodUsed ? neighbourLOD(vertexTexcoord, (params.flags & ScaleLODFlag) != 0u) : 0;

    // MENDED: the scissor's field bits were kept and never read: in field mode the RDP draws
    // only the odd or only the even lines.
    if ((rdp.scissorField & 2u) != 0u && (nativePixel.y & 1u) != (rdp.scissorField & 1u)) {
        discard;
    }

    const bool primitiveZ = (params.omL & ZSourcePrim) != 0u;
    const float depth = primitiveZ ? primitiveDepth(rdp.primDepth.x) : interpolatedDepth();
    if ((params.omL & DepthCompare) != 0u && bitsOf(params.omL, 10u, 2u) == 3u) {
        // The slope of the interpolated depth is taken from the position input itself,
        // which every pixel of the quad has, helper or not.
        const float deltaZ = primitiveZ ? primitiveDeltaZ(rdp.primDepth.y) : pixelDeltaZ();
        if (!passesDecal(depth, deltaZ)) {
            discard;
        }
    }
    gl_FragDepth = depth;

    // Without texture LOD texel 0 and texel 1 read the first two tiles; the LOD fraction
    // is computed all the same where the combiner reads it.
    TextureLOD lod = TextureLOD(0u, 1u, 0);
    if (lodUsed) {
        lod = textureLOD(neighbourLod, params.omH, indices.rdpTileCount, rdp.primLOD.y);
        if ((params.omH & TextureLODOn) == 0u) {
            lod.tile0 = 0u;
            lod.tile1 = 1u;
        }
    }
    // A cycle whose bi-lerp bit is clear converts its texel (YUV to RGB) in place of
    // filtering it; one cycle is the first cycle.
    const bool convert0 = !copyCycle && (params.omH & BiLerp0) == 0u;
    const bool convert1 = twoCycles && (params.omH & BiLerp1) == 0u;
    vec4 texel0 = vec4(0.0);
    vec4 texel1 = vec4(0.0);
    if (indices.rdpTileCount > 0u) {
        // Copy cycles take the texel as it is, without filtering.
        // A converting first cycle reads its texel unfiltered; the second cycle's texel is
        // read as the first's (with CONVERT_ONE it converts the first's texel anyway).
        const uint filterMode = copyCycle || convert0 ? 0u : bitsOf(params.omH, FilterShift, 2u);
        // Neighbouring pixels may read different levels: each tile is read with an index
        // the whole draw shares, as texture arrays need, and only once.
#ifdef RASTER_SPECIALIZED
        // Unrolled at build time: the run-time optimiser reads no values carried around a loop.
        [[unroll]] for (uint k = 0u; k < 8u; k++) {
            if (k < indices.rdpTileCount && (k == lod.tile0 || k == lod.tile1)) {
#else
        for (uint k = 0u; k < min(indices.rdpTileCount, 8u); k++) {
            if (k == lod.tile0 || k == lod.tile1) {
#endif
                const vec4 texel = sampleTile(indices.rdpTileIndex, k, texcoord, filterMode);
                texel0 = k == lod.tile0 ? texel : texel0;
                texel1 = k == lod.tile1 ? texel : texel1;
            }
        }
        // A draw of one tile reads it for both texels.
        texel1 = lod.tile1 < indices.rdpTileCount ? texel1 : texel0;
    }
    // A draw the inspector highlights shows its highlight colour (0xRRGGBBAA) instead.
    if (indices.highlightColor != 0u) {
        resultColor = unpackUnorm4x8(indices.highlightColor).abgr;
        pixelAlpha = vec4(1.0);
        return;
    }
    if (copyCycle) {
        // The texel goes to memory unchanged; alpha compare keeps only texels with alpha.
        if ((params.omL & AlphaCompareOn) != 0u && texel0.a < 0.5) {
            discard;
        }
        resultColor = texel0;
        pixelAlpha = vec4(1.0);
        return;
    }

    CombinerInputs inputs;
    inputs.combined = ivec4(0);
    inputs.texel0 = to8Bits(texel0);
    inputs.texel1 = to8Bits(texel1);
    // With CONVERT_ONE the second cycle converts the first cycle's filtered texel.
    const ivec4 convertSource1 = (params.omH & ConvertOne) != 0u ? inputs.texel0 : inputs.texel1;
    inputs.texel0 = convert0 ? convertYUV(inputs.texel0, rdp) : inputs.texel0;
    inputs.texel1 = convert1 ? convertYUV(convertSource1, rdp) : inputs.texel1;
    inputs.prim = to8Bits(rdp.primColor);
    // Flat shading takes the first vertex's colour for the whole triangle.
    const vec4 shade = (params.flags & SmoothShadeFlag) != 0u ? vertexColor : vertexFlatColor;
    inputs.shade = to8Bits(shade);
    inputs.env = to8Bits(rdp.envColor);
    inputs.keyCenter = to8Bits(vec4(rdp.keyCenter[0], rdp.keyCenter[1], rdp.keyCenter[2], 0.0)).rgb;
    inputs.keyScale = to8Bits(vec4(rdp.keyScale[0], rdp.keyScale[1], rdp.keyScale[2], 0.0)).rgb;
    inputs.lodFraction = lod.fraction;
    inputs.primLodFraction = min(int(round(rdp.primLOD.x * 256.0)), 255);
    inputs.noise = int(rasterNoise(nativePixel, 0u) * 256.0);
    inputs.k4 = convertConstant(rdp, 4u);
    inputs.k5 = convertConstant(rdp, 5u);

    ivec4 combinedBits;
    if (twoCycles) {
        inputs.combined = combineCycle(params.ccL, params.ccH, false, inputs);
        // In the second cycle the texel units have moved on: texel 0 reads texel 1's
        // result and texel 1 the next pixel's texel 0, taken as this pixel's.
        const ivec4 firstTexel0 = inputs.texel0;
        inputs.texel0 = inputs.texel1;
        inputs.texel1 = firstTexel0;
        combinedBits = combineCycle(params.ccL, params.ccH, true, inputs);
    } else {
        // A one-cycle mode runs the second cycle's fields.
        combinedBits = combineCycle(params.ccL, params.ccH, true, inputs);
    }
    // With the chroma key on, the blender and alpha compare read the key alpha.
    const bool chromaKeyOn = (params.omH & ChromaKeyOn) != 0u;
    int keyAlpha = 0;
    if (chromaKeyOn) {
        const ivec4 keyed = chromaKey(params.ccL, params.ccH, inputs, rdp);
        combinedBits.rgb = keyed.rgb;
        keyAlpha = keyed.a;
    }
    const vec4 combined = vec4(clamp(combinedBits, 0, 255)) / 255.0;

    // Alpha compare, against the blend colour's alpha or a noise threshold, in 8-bit steps.
    if ((params.omL & AlphaCompareOn) != 0u) {
        const float threshold = (params.omL & AlphaCompareDither) != 0u ? rasterNoise(nativePixel, 0x51u)
                                                                        : rdp.blendColor.a;
        const float compared = chromaKeyOn ? float(keyAlpha) : round(combined.a * 255.0);
        if (compared < round(threshold * 255.0)) {
            discard;
        }
    }

    float coverage = pixelCoverage(params);
    // The blender reads the combined alpha with the alpha dither added, in whole 8-bit steps.
    int blendAlpha = chromaKeyOn ? keyAlpha
                                 : min(clamp(combinedBits.a, 0, 255) + alphaDitherValue(params.omH, nativePixel), 255);
    if ((params.omL & AlphaCvgSelect) != 0u) {
        blendAlpha = int(round(255.0 * ((params.omL & CvgTimesAlpha) != 0u ? coverage * combined.a : coverage)));
    }
    if ((params.omL & CvgTimesAlpha) != 0u) {
        coverage *= combined.a;
    }
    // Anti-aliased, the RDP writes no pixel whose coverage times alpha comes to no eighth of
    // it: what a texel without alpha leaves of a cut-out (the sprites' and texts' own mode).
    // Each covered sample holds the whole pixel's coverage, eight eighths: the two triangles
    // of a rectangle split the samples on their shared edge, and neither may drop them there.
    if ((params.omL & (AntiAlias | CvgTimesAlpha)) == (AntiAlias | CvgTimesAlpha)) {
        if ((clamp(combinedBits.a, 0, 255) * 8 + 4) >> 8 == 0) {
            discard;
        }
    }

    const BlendTerm pixel = BlendTerm(vec3(clamp(combinedBits.rgb, 0, 255)), 0.0);
    const int shadeAlpha = to8Bits(shade).a;
    const bool blendOn = (params.omL & ForceBlend) != 0u;
    BlendTerm blended;
    if (twoCycles) {
        const BlendTerm first = blendCycle(params.omL, false, pixel, blendAlpha, shadeAlpha, rdp);
        blended = blendOn ? blendCycle(params.omL, true, first, blendAlpha, shadeAlpha, rdp)
                          : blendPassThrough(params.omL, true, first, rdp);
    } else {
        blended = blendOn ? blendCycle(params.omL, false, pixel, blendAlpha, shadeAlpha, rdp)
                          : blendPassThrough(params.omL, false, pixel, rdp);
    }

    // Coverage destination: clamp writes the pixel's coverage with memory's under it, wrap
    // adds it (through the coverage-add pipelines), full writes one, save adds nothing.
    const uint cvgDst = bitsOf(params.omL, 8u, 2u);
    // Clamp adds the pixel's coverage to memory's, up to full: each covered sample holds
    // full coverage (times alpha with CVG_X_ALPHA), so the resolved pixel holds its share.
    const float sampleCoverage = (params.omL & CvgTimesAlpha) != 0u ? combined.a : 1.0;
    const float outAlpha = cvgDst == 0u ? sampleCoverage : (cvgDst == 1u ? coverage : (cvgDst == 2u ? 1.0 : 0.0));

    resultColor = vec4(blendOutput(blended), outAlpha);
    pixelAlpha = vec4(1.0 - blended.w);
}
