/*
 * Packs and unpacks colours between 16-bit or 32-bit words and float channels, and expands a
 * compressed depth word. Both packing functions go through one clamp-and-round helper; the
 * functions keep no state and need no call order.
 */
#include "renderer/common/packed_colors.h"

#include <algorithm>

namespace Vexo {

namespace {

float widen5(uint32_t v) {
    // Repeats the top bits in the low ones so both ends are exact: 31 gives 248 | 7 = 255, hence
    // 1.0, and 0 stays 0.
    return float((v << 3) | (v >> 2)) / 255.0f;
}

// The fraction factor sits just below 2, so an exact half truncates down.
uint32_t channelByte(float x) {
    float v = std::max(std::min(x * 255.0f, 255.0f), 0.0f);
    float t = float(int32_t(v));
    return uint32_t(t) + uint32_t(int32_t((v - t) * 1.9999998807907104f));
}

} // namespace

float4 rgba16ToFloat4(uint16_t color) {
    return float4{widen5(color >> 11), widen5((color >> 6) & 31u), widen5((color >> 1) & 31u),
                  (color & 1u) != 0 ? 1.0f : 0.0f};
}

float4 memoryRGBA16ToFloat4(uint16_t color) {
    const auto shifted = [](uint32_t v) { return float(v << 3) / 255.0f; };
    return float4{shifted(color >> 11), shifted((color >> 6) & 31u), shifted((color >> 1) & 31u),
                  (color & 1u) != 0 ? 1.0f : 0.0f};
}

float4 rgba32ToFloat4(uint32_t color) {
    return float4{float(color >> 24) / 255.0f, float((color >> 16) & 255u) / 255.0f,
                  float((color >> 8) & 255u) / 255.0f, float(color & 255u) / 255.0f};
}

uint32_t float4ToRGBA32(const float4& color) {
    return channelByte(color.x) << 24 | channelByte(color.y) << 16 | channelByte(color.z) << 8 |
           channelByte(color.w);
}

uint16_t float4ToRGBA16(const float4& color) {
    uint32_t r = channelByte(color.x), g = channelByte(color.y), b = channelByte(color.z);
    uint32_t a = channelByte(color.w);
    // Colours drop their low three bits, so 255 and 248 both give 31 and a word from either 16-bit
    // unpacking packs back unchanged.
    return uint16_t(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a != 0 ? 1u : 0u));
}

float depth16ToFloat(uint16_t depth) {
    uint32_t e = depth >> 13;
    uint32_t m = (depth >> 2) & 0x7FFu;
    uint32_t shift = e <= 6 ? 6 - e : 0;
    // Each exponent's range starts one step past the end of the previous one: e = 1 starts at
    // 0x20000, and e = 7 with m = 0x7FF gives 0x7FF + 0x3F800 = 0x3FFFF, exactly 1.0.
    uint32_t d = (m << shift) + 0x40000u - (0x40000u >> e);
    return float(double(d) / 262143.0);
}

} // namespace Vexo
