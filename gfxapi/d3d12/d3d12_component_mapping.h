#pragma once
// The Shader4ComponentMapping of a texture view's swizzle.
#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/render_records.h"

namespace pravik {

// One 3-bit source per output channel (red lowest) plus the bit Direct3D 12 requires to
// be set; IDENTITY and values outside the swizzle range read the channel itself, so an
// all-identity mapping is D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING (0x1688).
UINT encodeComponentMapping(const RenderComponentMapping& mapping);

} // namespace pravik
