#pragma once
// The push-constant blocks of the framebuffer shaders, laid out exactly as the shaders
// declare them (renderer/shaders/glsl): the CPU fills one and pushes it whole at
// offset 0.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Vexo {

// Pixel codes as the RDP gives them, plus the renderer's depth format.
namespace PixelSize {
inline constexpr uint32_t Bits4 = 0;
inline constexpr uint32_t Bits8 = 1;
inline constexpr uint32_t Bits16 = 2;
inline constexpr uint32_t Bits32 = 3;
} // namespace PixelSize

namespace PixelFormat {
inline constexpr uint32_t RGBA = 0;
inline constexpr uint32_t ColorIndex = 2;
inline constexpr uint32_t IntensityAlpha = 3;
inline constexpr uint32_t Intensity = 4;
inline constexpr uint32_t Depth = 5;
} // namespace PixelFormat

// `ditherPattern` values of the encoders and of the reinterpretation.
namespace DitherPattern {
inline constexpr uint32_t MagicSquare = 0;
inline constexpr uint32_t Bayer = 1;
inline constexpr uint32_t Random = 2;
inline constexpr uint32_t None = 3;
} // namespace DitherPattern

// fbChangesDecodeCompare, fbChangesDecodeAll, fbEncodeColor, fbEncodeDepth, fbEncodeDepthMS.
struct FbCommonCB {
    std::array<uint32_t, 2> offset{};
    std::array<uint32_t, 2> resolution{};
    uint32_t fmt = 0;
    uint32_t siz = 0;
    uint32_t ditherPattern = 0;
    uint32_t ditherRandomSeed = 0;
    uint32_t usesHDR = 0;
    uint32_t reserved = 0;
    // Encoders: where the native picture lies in the render target; native pixel p
    // reads the texel under its centre, sourceOffset + (p + 0.5) x sourceScale.
    std::array<float, 2> sourceScale{1.0f, 1.0f};
    std::array<float, 2> sourceOffset{0.0f, 0.0f};
};

// fbReinterpret.
struct FbReinterpretCB {
    std::array<uint32_t, 2> resolution{};
    float sampleScale = 1.0f;
    uint32_t srcSiz = 0;
    uint32_t srcFmt = 0;
    uint32_t dstSiz = 0;
    uint32_t dstFmt = 0;
    uint32_t tlutFormat = 0;
    uint32_t ditherPattern = 0;
    uint32_t ditherRandomSeed = 0;
    std::array<uint32_t, 2> ditherOffset{};
    uint32_t usesHDR = 0;
};

// fbChangesDrawColor, fbChangesDrawDepth.
struct FbChangesDrawCommonCB {
    std::array<uint32_t, 2> Resolution{};
};

// rtCopyDepthToColor, rtCopyColorToDepth and their multisampled forms.
struct RenderTargetCopyCB {
    uint32_t usesHDR = 0;
};

static_assert(offsetof(FbCommonCB, offset) == 0 && offsetof(FbCommonCB, resolution) == 8 &&
              offsetof(FbCommonCB, fmt) == 16 && offsetof(FbCommonCB, siz) == 20 &&
              offsetof(FbCommonCB, ditherPattern) == 24 && offsetof(FbCommonCB, ditherRandomSeed) == 28 &&
              offsetof(FbCommonCB, usesHDR) == 32 && offsetof(FbCommonCB, sourceScale) == 40 &&
              offsetof(FbCommonCB, sourceOffset) == 48 && sizeof(FbCommonCB) == 56);
static_assert(offsetof(FbReinterpretCB, resolution) == 0 && offsetof(FbReinterpretCB, sampleScale) == 8 &&
              offsetof(FbReinterpretCB, srcSiz) == 12 && offsetof(FbReinterpretCB, srcFmt) == 16 &&
              offsetof(FbReinterpretCB, dstSiz) == 20 && offsetof(FbReinterpretCB, dstFmt) == 24 &&
              offsetof(FbReinterpretCB, tlutFormat) == 28 && offsetof(FbReinterpretCB, ditherPattern) == 32 &&
              offsetof(FbReinterpretCB, ditherRandomSeed) == 36 && offsetof(FbReinterpretCB, ditherOffset) == 40 &&
              offsetof(FbReinterpretCB, usesHDR) == 48 && sizeof(FbReinterpretCB) == 52);
static_assert(sizeof(FbChangesDrawCommonCB) == 8);
static_assert(sizeof(RenderTargetCopyCB) == 4);

} // namespace Vexo
