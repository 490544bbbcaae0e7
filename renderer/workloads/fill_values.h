#pragma once
// The values a fill command clears with, as the GPU takes them: RDP colours of 16 and
// 32 bits and the RDP's 16-bit depth, converted as the developer tools convert them.
#include <array>
#include <cstdint>

#include "renderer/common/packed_colors.h"

namespace Vexo {

/// A converted colour as the four floats of a clear value.
inline std::array<float, 4> clearValue(const float4& color) {
    return {color.x, color.y, color.z, color.w};
}

} // namespace Vexo
