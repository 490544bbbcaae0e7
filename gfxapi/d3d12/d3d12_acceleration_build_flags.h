#pragma once
// The native build flags of an acceleration structure, as the device's size queries and the
// command list's builds both ask for them.
#include <cstdint>

#include "gfxapi/d3d12/d3d12_native.h"

namespace pravik {

inline D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS accelerationBuildFlags(bool preferFastBuild,
                                                                                  bool preferFastTrace) {
    uint32_t flags = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_NONE;
    if (preferFastTrace) {
        flags |= D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PREFER_FAST_TRACE;
    }
    if (preferFastBuild) {
        flags |= D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PREFER_FAST_BUILD;
    }
    return static_cast<D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS>(flags);
}

} // namespace pravik
