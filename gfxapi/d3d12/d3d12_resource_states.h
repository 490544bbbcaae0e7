#pragma once
// The barrier state machine of command lists: the resource state a buffer access or a
// texture layout needs at a pipeline stage, and what moving a resource from the state it
// is in to that state records (a transition, a UAV barrier, or nothing).
#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/render_records.h"

namespace pravik {

// The state for a buffer with the given RenderBufferFlag bits, accessed with
// RenderBufferAccess bits at RenderBarrierStage bits.
D3D12_RESOURCE_STATES bufferBarrierState(uint32_t bufferFlags, uint32_t stages, uint32_t accessBits);

// The state for a texture with the given RenderTextureFlag bits moved to layout at
// RenderBarrierStage bits. COMMON doubles as the PRESENT state.
D3D12_RESOURCE_STATES textureBarrierState(uint32_t textureFlags, RenderTextureLayout layout, uint32_t stages);

// Resources whose unordered accesses must be ordered by a UAV barrier when they stay in
// the same state.
bool bufferTakesUAVBarriers(uint32_t bufferFlags);
bool textureTakesUAVBarriers(uint32_t textureFlags);

// Multisampled depth targets with custom sample locations: their barriers are recorded on
// their own, after their sample positions are applied.
bool textureBarrierNeedsSamplePositions(const RenderTextureDesc& desc);

enum class D3D12BarrierKind : uint32_t {
    NONE = 0,
    TRANSITION = 1,
    UAV = 2,
};

// Moves a resource whose state is resourceStates to newState: resourceStates always
// becomes newState; the returned kind says what to record. A COPY queue records nothing
// (copy queues know only the common states); an unchanged state records a UAV barrier
// for resources that take them, else nothing; a changed state records a transition of
// all subresources from the old state.
D3D12BarrierKind moveResourceState(RenderCommandListType queueType, uint32_t& resourceStates, uint32_t newState,
                                   bool takesUAVBarriers, D3D12_RESOURCE_STATES* before);

// The barrier record for a kind returned by moveResourceState.
D3D12_RESOURCE_BARRIER makeResourceBarrier(D3D12BarrierKind kind, ID3D12Resource* resource,
                                           D3D12_RESOURCE_STATES before, D3D12_RESOURCE_STATES after);

} // namespace pravik
