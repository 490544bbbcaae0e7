#version 450
// Re-reads a colour render target as if its pixels had been stored in emulated RAM in
// one pixel format and read back in another: what the game sees when it draws a
// framebuffer as a texture of a different format.
#extension GL_EXT_samplerless_texture_functions : require

#include "pixel_conversions.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(push_constant) uniform FbReinterpretCB {
    uvec2 resolution;
    float sampleScale;
    uint srcSiz;
    uint srcFmt;
    uint dstSiz;
    uint dstFmt;
    uint tlutFormat;
    uint ditherPattern;
    uint ditherRandomSeed;
    uvec2 ditherOffset;
    uint usesHDR;
} gConstants;

layout(set = 0, binding = 1) uniform texture2D gInputColor;
// TMEM, one byte a texel.
layout(set = 0, binding = 2) uniform utexture1D gInputTLUT;
layout(set = 0, binding = 3) uniform writeonly image2D gOutput;

const uint TLUT_TMEM_START = 2048u;
const uint TLUT_ENTRY_STRIDE = 8u;
// The TLUT modes of the RDP's other-mode word.
const uint TLUT_MODE_RGBA16 = 0x8000u;
const uint TLUT_MODE_IA16 = 0xC000u;

uint tmemByte(uint address) {
    return texelFetch(gInputTLUT, int(address), 0).r & 0xFFu;
}

vec4 paletteColor(uint index) {
    uint address = TLUT_TMEM_START + index * TLUT_ENTRY_STRIDE;
    uint high = tmemByte(address);
    uint low = tmemByte(address + 1u);
    uint t = gConstants.tlutFormat - 1u;
    if (t == TLUT_MODE_RGBA16) {
        return RGBA16ToFloat4((high << 8) | low);
    } else if (t == TLUT_MODE_IA16) {
        float intensity = float(high) / 255.0;
        return vec4(intensity, intensity, intensity, float(low) / 255.0);
    }
    return vec4(0.0, 0.0, 0.0, 1.0);
}

uint quantize10(float x) {
    return uint(roundEven(clamp(x * 1023.0, 0.0, 1023.0)));
}

void main() {
    uvec2 pixel = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(pixel, gConstants.resolution))) {
        return;
    }
    uvec2 sampled = uvec2(uint(floor(float(pixel.x) * gConstants.sampleScale)), pixel.y);
    vec4 c = texelFetch(gInputColor, ivec2(sampled), 0);
    bool usesHDR = gConstants.usesHDR != 0u;
    bool fromRGBA16 = gConstants.srcSiz == 2u && gConstants.srcFmt == 0u;
    bool fromRGBA16OrDepth = gConstants.srcSiz == 2u && (gConstants.srcFmt == 0u || gConstants.srcFmt == 5u);
    bool toColorIndexOrIntensity8 = gConstants.dstSiz == 1u && (gConstants.dstFmt == 2u || gConstants.dstFmt == 4u);
    vec4 result = c;
    if (fromRGBA16 && gConstants.dstSiz == 1u && gConstants.tlutFormat > 0u) {
        // Each 16-bit pixel holds two 8-bit palette indices.
        uvec2 ditherCoordinate = sampled + gConstants.ditherOffset;
        uint randomValue = initRand(gConstants.ditherRandomSeed,
                                    ditherCoordinate.y * gConstants.resolution.x + ditherCoordinate.x);
        uint dither = DitherPatternValue(gConstants.ditherPattern, ditherCoordinate, randomValue);
        uint word = Float4ToRGBA16(c, dither, usesHDR);
        uint index = ((pixel.x & 1u) == 0u) ? (word >> 8) : (word & 0xFFu);
        result = paletteColor(index);
    } else if (fromRGBA16OrDepth && gConstants.dstSiz == 2u && gConstants.tlutFormat > 0u) {
        result = paletteColor(Float4ToRGBA16(c, DitherNone, usesHDR) >> 8);
    } else if (gConstants.srcSiz == 1u && toColorIndexOrIntensity8) {
        float v = float(FloatToUINT8((sampled.x & 1u) == 0u ? c.r : c.g)) / 255.0;
        result = vec4(v);
    } else if (gConstants.srcSiz == 1u && gConstants.dstSiz == 1u && gConstants.dstFmt == 3u) {
        uint v = FloatToUINT8((sampled.x & 1u) == 0u ? c.r : c.g);
        uint i = v >> 4;
        uint a = v & 0xFu;
        float intensity = float((i << 4) | i) / 255.0;
        result = vec4(intensity, intensity, intensity, float((a << 4) | a) / 255.0);
    } else if (fromRGBA16 && gConstants.dstSiz == 2u && gConstants.dstFmt == 3u) {
        uint qa = quantize10(c.a);
        uint w = (quantize10(c.r) << 22) | (quantize10(c.g) << 12) | (quantize10(c.b) << 2) | (qa > 0u ? 3u : 0u);
        float intensity = float(w >> 16) / 65535.0;
        result = vec4(intensity, intensity, intensity, float(w & 0xFFFFu) / 65535.0);
    }
    imageStore(gOutput, ivec2(pixel), result);
}
