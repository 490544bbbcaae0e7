#pragma once
// What the command list's recording files share: per-thread arrays for the native records of
// single calls, and the native resource and address of a buffer, texture or buffer reference.
#include <vector>

#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/d3d12/d3d12_resources.h"
#include "gfxapi/render_interface.h"

namespace pravik {

// Per-thread arrays of single recorded calls; they keep their capacity.
struct RecordingScratch {
    std::vector<D3D12_RESOURCE_BARRIER> barriers;
    std::vector<D3D12_VERTEX_BUFFER_VIEW> vertexBufferViews;
    std::vector<D3D12_VIEWPORT> viewports;
    std::vector<D3D12_RECT> scissors;
    std::vector<D3D12_RECT> clearRects;
    std::vector<D3D12_SAMPLE_POSITION> samplePositions;
};

inline RecordingScratch& recordingScratch() {
    thread_local RecordingScratch arrays;
    return arrays;
}

inline ID3D12Resource* resourceOf(const RenderBuffer* buffer) {
    return buffer != nullptr ? static_cast<const D3D12Buffer*>(buffer)->d3d : nullptr;
}

inline ID3D12Resource* resourceOf(const RenderTexture* texture) {
    return texture != nullptr ? static_cast<const D3D12Texture*>(texture)->d3d : nullptr;
}

inline D3D12_GPU_VIRTUAL_ADDRESS addressOf(const RenderBufferReference& reference) {
    return reference.ref != nullptr ? reference.ref->getDeviceAddress() + reference.offset : 0;
}

} // namespace pravik
