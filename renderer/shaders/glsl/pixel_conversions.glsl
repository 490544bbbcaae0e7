// Conversions between the console's framebuffer pixel words and the floating-point
// colours and depths of the render targets. Every framebuffer shader uses these, so
// what the game reads back from a render target is the same whichever road it took.
//
// Pixel codes are the RDP's: siz 0 4-bit, 1 8-bit, 2 16-bit, 3 32-bit; fmt 0 RGBA,
// 2 colour-indexed, 3 intensity-alpha, 4 intensity, and 5 for a framebuffer drawn as
// depth. A pixel travels as one 32-bit word holding its bytes in RDRAM order.
#ifndef PIXEL_CONVERSIONS_GLSL
#define PIXEL_CONVERSIONS_GLSL

// Depth 1.0 is the largest 18-bit depth value.
const float DEPTH_VALUE_MAX = 262143.0;

const uint DitherPatternMagicSquare[16] = uint[16](0u, 6u, 1u, 7u, 4u, 2u, 5u, 3u, 3u, 5u, 2u, 4u, 7u, 1u, 6u, 0u);
const uint DitherPatternBayer[16] = uint[16](0u, 4u, 1u, 5u, 4u, 0u, 5u, 1u, 3u, 7u, 2u, 6u, 7u, 3u, 6u, 2u);

uint EndianSwapUINT16(uint i) {
    return ((i << 8) & 0xFF00u) | ((i >> 8) & 0xFFu);
}

uint EndianSwapUINT32(uint i) {
    return ((i & 0xFFu) << 24) | ((i & 0xFF00u) << 8) | ((i >> 8) & 0xFF00u) | (i >> 24);
}

uint EndianSwapUINT(uint i, uint siz) {
    switch (siz) {
    case 0u:
    case 1u:
        return i;
    case 2u:
        return EndianSwapUINT16(i);
    case 3u:
        return EndianSwapUINT32(i);
    default:
        return 0u;
    }
}

vec4 I8ToFloat4(uint i) {
    return vec4(float(i) / 255.0);
}

float RGBA5ToFloat(uint x) {
    return float((x << 3) | (x >> 2)) / 255.0;
}

vec4 RGBA16ToFloat4(uint i) {
    return vec4(RGBA5ToFloat((i >> 11) & 31u), RGBA5ToFloat((i >> 6) & 31u), RGBA5ToFloat((i >> 1) & 31u),
                float(i & 1u));
}

// A framebuffer's own 16-bit word as the blender reads it from memory: each channel's
// five bits shifted up, the low three bits clear. A word that goes back to RDRAM
// unchanged then keeps its value under any colour dither.
float MemoryRGBA5ToFloat(uint x) {
    return float(x << 3) / 255.0;
}

vec4 MemoryRGBA16ToFloat4(uint i) {
    return vec4(MemoryRGBA5ToFloat((i >> 11) & 31u), MemoryRGBA5ToFloat((i >> 6) & 31u),
                MemoryRGBA5ToFloat((i >> 1) & 31u), float(i & 1u));
}

vec4 RGBA32ToFloat4(uint i) {
    return vec4(float((i >> 24) & 0xFFu), float((i >> 16) & 0xFFu), float((i >> 8) & 0xFFu), float(i & 0xFFu)) / 255.0;
}

// A framebuffer word read into a render target. The word must already be in host order
// (EndianSwapUINT).
vec4 UINTToFloat4(uint i, uint siz, uint fmt) {
    if (siz == 1u) {
        return I8ToFloat4(i);
    } else if (siz == 2u) {
        // MENDED: the channels were widened with their top bits repeated below, which the
        // RDP's blender does not read and which the dithered write-back turned into a step
        // up on pixels nothing drew.
        return (fmt == 0u) ? MemoryRGBA16ToFloat4(i) : vec4(0.0);
    } else if (siz == 3u) {
        return (fmt == 0u) ? RGBA32ToFloat4(i) : vec4(0.0);
    }
    return vec4(0.0);
}

const uint DepthValueMax = 0x3FFFFu;

// A 16-bit depth word: 3-bit exponent, 11-bit mantissa, 2 bits of depth delta; its
// 18-bit depth value.
uint Depth16ToValue(uint i) {
    uint e = (i & 0xE000u) >> 13;
    uint m = (i & 0x1FFCu) >> 2;
    return (m << (6u - min(6u, e))) + (0x40000u - (0x40000u >> e));
}

float Depth16ToFloat(uint i) {
    return float(Depth16ToValue(i)) / DEPTH_VALUE_MAX;
}

// An 18-bit depth value as its 16-bit word (delta bits 0).
uint DepthValueToDepth16(uint z) {
    // Leading one bits of z as an 18-bit number.
    uint e = min(uint(17 - findMSB(~z & 0x3FFFFu)), 7u);
    uint m = z >> (6u - min(6u, e));
    return (e << 13) | ((m << 2) & 0x1FFCu);
}

// A depth target's value as the RDP's 18-bit depth.
uint DepthToValue(float d) {
    return uint(roundEven(clamp(d, 0.0, 1.0) * DEPTH_VALUE_MAX));
}

uint FloatToDepth16(float d) {
    return DepthValueToDepth16(DepthToValue(d));
}

uint FloatToUINT8(float x) {
    return uint(roundEven(clamp(x, 0.0, 1.0) * 255.0));
}

// The coverage that alpha carries: the scaled value's low three bits; bit 2 of them is
// the 16-bit pixel's alpha bit.
uint CoverageAlphaBit(float alpha, bool usesHDR) {
    float range = usesHDR ? 65535.0 : 255.0;
    uint coverage = uint(int(roundEven(alpha * range)) & 7);
    return (coverage >> 2) & 1u;
}

// The colour dither value that no channel's low three bits exceed: no dither.
const uint DitherNone = 7u;

// `dither`: 0..7, DitherNone without dither. The RDP's colour dither takes a channel one
// 5-bit step up, at most to the top, where its low three bits exceed the dither value.
uint Float4ToRGBA16(vec4 c, uint dither, bool usesHDR) {
    uvec3 rgb = uvec3(roundEven(clamp(c.rgb * 255.0, vec3(0.0), vec3(255.0))));
    // MENDED: the value was added before the truncation, which rounds up where the low bits
    // reach 8 - value, the rule turned over: half a dithered surface's pixels were a step off.
    uvec3 up = uvec3(greaterThan(rgb & 7u, uvec3(dither)));
    rgb = min((rgb >> 3) + up, uvec3(31u));
    return (rgb.r << 11) | (rgb.g << 6) | (rgb.b << 1) | CoverageAlphaBit(c.a, usesHDR);
}

uint Float4ToRGBA32(vec4 c) {
    return (FloatToUINT8(c.r) << 24) | (FloatToUINT8(c.g) << 16) | (FloatToUINT8(c.b) << 8) | FloatToUINT8(c.a);
}

// The word in host order; EndianSwapUINT makes it RDRAM order.
uint Float4ToUINT(vec4 c, uint siz, uint fmt, bool oddColumn, uint dither, bool usesHDR) {
    if (siz == 1u) {
        if (fmt == 4u || fmt == 2u) {
            // Two 8-bit pixels share one texel of the render target.
            return FloatToUINT8(oddColumn ? c.g : c.r);
        }
        return 0u;
    } else if (siz == 2u) {
        return (fmt == 0u) ? Float4ToRGBA16(c, dither, usesHDR) : 0u;
    } else if (siz == 3u) {
        return (fmt == 0u) ? Float4ToRGBA32(c) : 0u;
    }
    return 0u;
}

// A TEA-based hash of the seed and the pixel's index.
uint initRand(uint seed, uint index) {
    uint a = seed;
    uint b = index;
    uint s = 0u;
    for (uint n = 0u; n < 16u; n++) {
        s += 0x9E3779B9u;
        a += ((b << 4) + 0xA341316Cu) ^ (b + s) ^ ((b >> 5) + 0xC8013EA4u);
        b += ((a << 4) + 0xAD90777Du) ^ (a + s) ^ ((a >> 5) + 0x7E95761Eu);
    }
    return a;
}

// The dither value of a pattern at a framebuffer pixel: 0 magic square, 1 Bayer,
// 2 the random value's low bits, anything else none.
uint DitherPatternValue(uint ditherPattern, uvec2 coordinate, uint randomValue) {
    uint index = (coordinate.y % 4u) * 4u + (coordinate.x % 4u);
    switch (ditherPattern) {
    case 0u:
        return DitherPatternMagicSquare[index];
    case 1u:
        return DitherPatternBayer[index];
    case 2u:
        return randomValue & 7u;
    default:
        return DitherNone;
    }
}

#endif
