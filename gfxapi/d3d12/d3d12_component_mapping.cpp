/*
 * Translates a texture view's swizzle, channel by channel, into the packed mapping word that
 * Direct3D 12 expects.
 */
#include "gfxapi/d3d12/d3d12_component_mapping.h"

namespace pravik {

namespace {

UINT componentSource(RenderSwizzle swizzle, UINT ownComponent) {
    switch (swizzle) {
    case RenderSwizzle::ZERO:
        return D3D12_SHADER_COMPONENT_MAPPING_FORCE_VALUE_0;
    case RenderSwizzle::ONE:
        return D3D12_SHADER_COMPONENT_MAPPING_FORCE_VALUE_1;
    case RenderSwizzle::R:
        return D3D12_SHADER_COMPONENT_MAPPING_FROM_MEMORY_COMPONENT_0;
    case RenderSwizzle::G:
        return D3D12_SHADER_COMPONENT_MAPPING_FROM_MEMORY_COMPONENT_1;
    case RenderSwizzle::B:
        return D3D12_SHADER_COMPONENT_MAPPING_FROM_MEMORY_COMPONENT_2;
    case RenderSwizzle::A:
        return D3D12_SHADER_COMPONENT_MAPPING_FROM_MEMORY_COMPONENT_3;
    default:
        // The channel's own number serves as its source, because the native values for memory
        // components 0 to 3 are 0 to 3.
        return ownComponent;
    }
}

} // namespace

UINT encodeComponentMapping(const RenderComponentMapping& mapping) {
    // Forcing alpha to one and leaving the rest gives sources 0, 1, 2 and 5, which pack to 0x1A88.
    return D3D12_ENCODE_SHADER_4_COMPONENT_MAPPING(componentSource(mapping.r, 0), componentSource(mapping.g, 1),
                                                   componentSource(mapping.b, 2), componentSource(mapping.a, 3));
}

} // namespace pravik
