#pragma once
// Conversions between the RDP's packed colour and depth values and floats, shared by
// the inspector's colour displays and the fill-rectangle path of the framebuffer renderer.
#include <cstdint>

#include "renderer/common/vector_types.h"

namespace Vexo {

/// 5-5-5-1 colour: each 5-bit channel widened to 8 bits, alpha 1 or 0.
float4 rgba16ToFloat4(uint16_t color);
/// 5-5-5-1 colour as a framebuffer holds it in a render target: each channel's five bits
/// shifted up, so the word goes back to RDRAM as it was, dithered or not.
float4 memoryRGBA16ToFloat4(uint16_t color);
/// 0xRRGGBBAA.
float4 rgba32ToFloat4(uint32_t color);
/// Channels clamped to 0..1 and rounded to bytes, an exact half rounding down.
uint32_t float4ToRGBA32(const float4& color);
uint16_t float4ToRGBA16(const float4& color);
/// The RDP's compressed depth (3-bit exponent, 11-bit mantissa, dz ignored) as 0..1.
float depth16ToFloat(uint16_t depth);

} // namespace Vexo
