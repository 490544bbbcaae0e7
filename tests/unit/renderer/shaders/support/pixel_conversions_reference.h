#pragma once
// The framebuffer pixel conversions written again on the CPU, plainly and apart from
// the shaders, as the oracle the GPU results are compared with.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace pixel_reference {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

// Halves go to the even neighbour (the default rounding mode).
inline uint32_t nearest(float x) { return uint32_t(std::nearbyint(x)); }

inline uint32_t swapBytes(uint32_t word, uint32_t siz) {
    switch (siz) {
    case 0:
    case 1: return word;
    case 2: return ((word & 0xFF) << 8) | ((word >> 8) & 0xFF);
    case 3: return (word >> 24) | ((word >> 8) & 0xFF00) | ((word << 8) & 0xFF0000) | (word << 24);
    default: return 0;
    }
}

inline float byteToFloat(uint32_t b) { return float(b) / 255.0f; }

inline Color rgba16ToColor(uint32_t word) {
    auto channel = [](uint32_t five) { return byteToFloat((five << 3) | (five >> 2)); };
    return {channel((word >> 11) & 31), channel((word >> 6) & 31), channel((word >> 1) & 31),
            (word & 1) != 0 ? 1.0f : 0.0f};
}

// A framebuffer's 16-bit word as a render target holds it: each channel's five bits shifted up.
inline Color memoryRGBA16ToColor(uint32_t word) {
    auto channel = [](uint32_t five) { return byteToFloat(five << 3); };
    return {channel((word >> 11) & 31), channel((word >> 6) & 31), channel((word >> 1) & 31),
            (word & 1) != 0 ? 1.0f : 0.0f};
}

// A framebuffer word in host order.
inline Color decodeColor(uint32_t word, uint32_t siz, uint32_t fmt) {
    if (siz == 1) {
        const float v = byteToFloat(word);
        return {v, v, v, v};
    }
    if (siz == 2 && fmt == 0) {
        return memoryRGBA16ToColor(word);
    }
    if (siz == 3 && fmt == 0) {
        return {byteToFloat(word >> 24), byteToFloat((word >> 16) & 0xFF), byteToFloat((word >> 8) & 0xFF),
                byteToFloat(word & 0xFF)};
    }
    return {};
}

inline uint32_t depthWordToValue(uint32_t word) {
    const uint32_t exponent = (word >> 13) & 7;
    const uint32_t mantissa = (word >> 2) & 0x7FF;
    const uint32_t shift = 6 - std::min(6u, exponent);
    return (mantissa << shift) + (0x40000 - (0x40000 >> exponent));
}

inline float decodeDepth(uint32_t word) { return float(depthWordToValue(word)) / 262143.0f; }

inline uint32_t depthValueToWord(uint32_t z) {
    uint32_t ones = 0;
    for (int bit = 17; bit >= 0 && ((z >> bit) & 1) != 0; bit--) {
        ones++;
    }
    const uint32_t exponent = std::min(ones, 7u);
    const uint32_t mantissa = z >> (6 - std::min(6u, exponent));
    return (exponent << 13) | ((mantissa << 2) & 0x1FFC);
}

// With the encoders' clamp.
inline uint32_t encodeDepth(float d) { return depthValueToWord(nearest(std::clamp(d, 0.0f, 1.0f) * 262143.0f)); }

// The RDP's delta z code: the power of two at or below a delta z in z units (eight
// steps of the 18-bit depth), 0 below 2.
inline uint32_t deltaZCode(float units) {
    return units < 2.0f ? 0 : uint32_t(std::bit_width(uint32_t(std::min(units, 65535.0f)))) - 1;
}

// The two delta z bits of the depth word at (x, y) of a width x height depth image whose
// depths `at(x, y)` gives: the code's top two, of the smaller step to a neighbour on each
// axis (the neighbour inside the image at its edges), summed.
template <typename DepthAt>
uint32_t deltaZBits(DepthAt at, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    const float depth = at(x, y);
    const auto axisStep = [&](uint32_t position, uint32_t size, auto neighbour) {
        const uint32_t before = position > 0 ? position - 1 : position + 1;
        const uint32_t after = position + 1 < size ? position + 1 : position - 1;
        return std::min(std::abs(depth - neighbour(before)), std::abs(neighbour(after) - depth));
    };
    const float stepX = axisStep(x, width, [&](uint32_t i) { return at(i, y); });
    const float stepY = axisStep(y, height, [&](uint32_t i) { return at(x, i); });
    return deltaZCode((stepX + stepY) / (8.0f / 262143.0f)) >> 2;
}

inline uint32_t toByte(float x) { return nearest(std::clamp(x, 0.0f, 1.0f) * 255.0f); }

// The dither value no channel's low three bits exceed.
inline constexpr uint32_t noDither = 7;

// The RDP's colour dither: a channel one 5-bit step up, at most to 31, where its low
// three bits exceed the dither value.
inline uint32_t encodeRGBA16(const Color& c, uint32_t dither, bool usesHDR) {
    auto five = [dither](float x) {
        const uint32_t v = nearest(std::clamp(x * 255.0f, 0.0f, 255.0f));
        return std::min((v >> 3) + ((v & 7) > dither ? 1u : 0u), 31u);
    };
    const uint32_t coverage = nearest(c.a * (usesHDR ? 65535.0f : 255.0f)) % 8;
    const uint32_t alphaBit = (coverage & 4) != 0 ? 1 : 0;
    return (five(c.r) << 11) | (five(c.g) << 6) | (five(c.b) << 1) | alphaBit;
}

// `word` in host order.
inline uint32_t encodeColor(const Color& c, uint32_t siz, uint32_t fmt, bool oddColumn, uint32_t dither,
                            bool usesHDR) {
    if (siz == 1) {
        return (fmt == 4 || fmt == 2) ? toByte(oddColumn ? c.g : c.r) : 0;
    }
    if (siz == 2) {
        return fmt == 0 ? encodeRGBA16(c, dither, usesHDR) : 0;
    }
    if (siz == 3) {
        return fmt == 0 ? (toByte(c.r) << 24) | (toByte(c.g) << 16) | (toByte(c.b) << 8) | toByte(c.a) : 0;
    }
    return 0;
}

inline uint32_t randomValue(uint32_t seed, uint32_t index) {
    uint32_t a = seed;
    uint32_t b = index;
    uint32_t s = 0;
    for (int round = 0; round < 16; round++) {
        s += 0x9E3779B9u;
        a += ((b << 4) + 0xA341316Cu) ^ (b + s) ^ ((b >> 5) + 0xC8013EA4u);
        b += ((a << 4) + 0xAD90777Du) ^ (a + s) ^ ((a >> 5) + 0x7E95761Eu);
    }
    return a;
}

inline constexpr std::array<uint32_t, 16> magicSquare = {0, 6, 1, 7, 4, 2, 5, 3, 3, 5, 2, 4, 7, 1, 6, 0};
inline constexpr std::array<uint32_t, 16> bayer = {0, 4, 1, 5, 4, 0, 5, 1, 3, 7, 2, 6, 7, 3, 6, 2};

inline uint32_t ditherValue(uint32_t pattern, uint32_t x, uint32_t y, uint32_t seed, uint32_t index) {
    const uint32_t cell = (y % 4) * 4 + x % 4;
    switch (pattern) {
    case 0: return magicSquare[cell];
    case 1: return bayer[cell];
    case 2: return randomValue(seed, index) & 7;
    default: return noDither;
    }
}

// The colour that reading a depth render target as a 16-bit RGBA framebuffer gives.
inline Color depthToColor(float d) { return rgba16ToColor(depthValueToWord(nearest(d * 262143.0f))); }

// The depth whose word is the colour's 16-bit RGBA word.
inline float colorToDepth(const Color& c, bool usesHDR) { return decodeDepth(encodeRGBA16(c, noDither, usesHDR)); }

} // namespace pixel_reference
