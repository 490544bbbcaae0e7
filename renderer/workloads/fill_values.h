#pragma once
// The values a fill command clears with, as the GPU takes them: RDP colours of 16 and
// 32 bits and the RDP's 16-bit depth.
#include <array>
#include <cstdint>

namespace Vexo {

/// 0xRRGGBBAA, each channel / 255.
inline std::array<float, 4> rgba32ToFloat4(uint32_t color) {
    return {float((color >> 24) & 0xFF) / 255.0f, float((color >> 16) & 0xFF) / 255.0f,
            float((color >> 8) & 0xFF) / 255.0f, float(color & 0xFF) / 255.0f};
}

/// RGBA 5551: 5-bit channels widened to 8 bits, then / 255; alpha 0 or 1.
inline std::array<float, 4> rgba16ToFloat4(uint32_t color) {
    const auto widen = [](uint32_t five) { return float((five << 3) | (five >> 2)) / 255.0f; };
    return {widen((color >> 11) & 0x1F), widen((color >> 6) & 0x1F), widen((color >> 1) & 0x1F), float(color & 1)};
}

/// The RDP's 16-bit depth (3-bit exponent, 11-bit mantissa) as a depth in [0, 1].
inline float depth16ToFloat(uint32_t value) {
    const uint32_t e = (value >> 13) & 7;
    const uint32_t m = (value >> 2) & 0x7FF;
    const uint32_t shifted = m << (e > 6 ? 0 : 6 - e);
    return float(int64_t(shifted) - int64_t(0x40000 >> e) + 0x40000) / 262143.0f;
}

} // namespace Vexo
