/*
 * Chooses resource states for buffers and textures and decides which barrier a change of state
 * needs. A caller gets the target state from bufferBarrierState or textureBarrierState, passes it
 * with the tracked state to moveResourceState, and gives the returned kind to makeResourceBarrier
 * unless it is NONE. The only state kept is the caller's resourceStates value, so moves must be
 * made in the order their barriers are recorded.
 */
#include "gfxapi/d3d12/d3d12_resource_states.h"

namespace pravik {

D3D12_RESOURCE_STATES bufferBarrierState(uint32_t bufferFlags, uint32_t stages, uint32_t accessBits) {
    // Tested before everything else because Direct3D 12 keeps acceleration structure buffers in
    // this one state for their whole life.
    if (bufferFlags & RenderBufferFlag::ACCELERATION_STRUCTURE) {
        return D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE;
    }
    // Both comparisons are exact: a copy stage combined with another, or an access of READ and
    // WRITE together, falls through to the tests below.
    if (stages == RenderBarrierStage::COPY) {
        if (accessBits == RenderBufferAccess::WRITE) {
            return D3D12_RESOURCE_STATE_COPY_DEST;
        }
        if (accessBits == RenderBufferAccess::READ) {
            return D3D12_RESOURCE_STATE_COPY_SOURCE;
        }
    }
    // Here WRITE may come with READ and with any stages, since the unordered access state covers
    // both reading and writing.
    if ((bufferFlags & RenderBufferFlag::UNORDERED_ACCESS) && (accessBits & RenderBufferAccess::WRITE)) {
        return D3D12_RESOURCE_STATE_UNORDERED_ACCESS;
    }
    if (accessBits == RenderBufferAccess::READ) {
        // Direct3D 12 splits shader reads into pixel and non-pixel states. Read states can be
        // combined, so a buffer read by both stages needs just one transition.
        if (stages == (RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE)) {
            return D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
        }
        if (stages == RenderBarrierStage::GRAPHICS) {
            if (bufferFlags & (RenderBufferFlag::VERTEX | RenderBufferFlag::CONSTANT)) {
                return D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER;
            }
            if (bufferFlags & RenderBufferFlag::INDEX) {
                return D3D12_RESOURCE_STATE_INDEX_BUFFER;
            }
            return D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
        }
    }
    // Reached, for example, by a read from COMPUTE alone. Direct3D 12 can promote a buffer from
    // COMMON to the state of its next access without a barrier.
    return D3D12_RESOURCE_STATE_COMMON;
}

D3D12_RESOURCE_STATES textureBarrierState(uint32_t textureFlags, RenderTextureLayout layout, uint32_t stages) {
    switch (layout) {
    case RenderTextureLayout::GENERAL:
        return (textureFlags & RenderTextureFlag::UNORDERED_ACCESS) ? D3D12_RESOURCE_STATE_UNORDERED_ACCESS
                                                                    : D3D12_RESOURCE_STATE_COMMON;
    case RenderTextureLayout::SHADER_READ:
        // Only an exact single stage narrows the state; any other mask gets both shader read
        // states.
        if (stages == RenderBarrierStage::GRAPHICS) {
            return D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
        }
        if (stages == RenderBarrierStage::COMPUTE) {
            return D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE;
        }
        return D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
    case RenderTextureLayout::COLOR_WRITE:
        return D3D12_RESOURCE_STATE_RENDER_TARGET;
    case RenderTextureLayout::DEPTH_WRITE:
        return D3D12_RESOURCE_STATE_DEPTH_WRITE;
    case RenderTextureLayout::DEPTH_READ:
        // The shader read states are added so that shaders can sample the depth texture while it
        // is also bound for read-only depth testing.
        return D3D12_RESOURCE_STATE_DEPTH_READ | D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE |
               D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
    case RenderTextureLayout::COPY_SOURCE:
        return D3D12_RESOURCE_STATE_COPY_SOURCE;
    case RenderTextureLayout::COPY_DEST:
        return D3D12_RESOURCE_STATE_COPY_DEST;
    case RenderTextureLayout::RESOLVE_SOURCE:
        return D3D12_RESOURCE_STATE_RESOLVE_SOURCE;
    case RenderTextureLayout::RESOLVE_DEST:
        return D3D12_RESOURCE_STATE_RESOLVE_DEST;
    default:
        return D3D12_RESOURCE_STATE_COMMON;
    }
}

bool bufferTakesUAVBarriers(uint32_t bufferFlags) {
    return (bufferFlags & (RenderBufferFlag::UNORDERED_ACCESS | RenderBufferFlag::ACCELERATION_STRUCTURE)) != 0;
}

bool textureTakesUAVBarriers(uint32_t textureFlags) {
    return (textureFlags & RenderTextureFlag::UNORDERED_ACCESS) != 0;
}

bool textureBarrierNeedsSamplePositions(const RenderTextureDesc& desc) {
    return (desc.flags & RenderTextureFlag::DEPTH_TARGET) && desc.multisampling.sampleCount >= 2 &&
           desc.multisampling.sampleLocationsEnabled;
}

D3D12BarrierKind moveResourceState(RenderCommandListType queueType, uint32_t& resourceStates, uint32_t newState,
                                   bool takesUAVBarriers, D3D12_RESOURCE_STATES* before) {
    // Saved before the overwrite, because resourceStates is the caller's variable and the old
    // value is needed for both the comparison and before.
    const uint32_t oldState = resourceStates;
    resourceStates = newState;
    if (before != nullptr) {
        *before = static_cast<D3D12_RESOURCE_STATES>(oldState);
    }
    // Tested after the update, so the tracked state moves on even though no barrier is recorded.
    if (queueType == RenderCommandListType::COPY) {
        return D3D12BarrierKind::NONE;
    }
    // A transition between equal states is invalid in Direct3D 12. Accesses within one state may
    // still need ordering, hence the UAV barrier: a storage buffer moved twice to UNORDERED_ACCESS
    // gives UAV the second time, while a plain texture moved twice to RENDER_TARGET gives NONE.
    if (oldState == newState) {
        return takesUAVBarriers ? D3D12BarrierKind::UAV : D3D12BarrierKind::NONE;
    }
    return D3D12BarrierKind::TRANSITION;
}

// Any kind other than UAV is built as a transition, so callers must drop NONE first. before and
// after are ignored for UAV, whose part of the barrier union holds just the resource.
D3D12_RESOURCE_BARRIER makeResourceBarrier(D3D12BarrierKind kind, ID3D12Resource* resource,
                                           D3D12_RESOURCE_STATES before, D3D12_RESOURCE_STATES after) {
    D3D12_RESOURCE_BARRIER barrier = {};
    barrier.Flags = D3D12_RESOURCE_BARRIER_FLAG_NONE;
    if (kind == D3D12BarrierKind::UAV) {
        barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_UAV;
        barrier.UAV.pResource = resource;
    } else {
        barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
        barrier.Transition.pResource = resource;
        // One state is tracked per resource, so all subresources have to move together.
        barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
        barrier.Transition.StateBefore = before;
        barrier.Transition.StateAfter = after;
    }
    return barrier;
}

} // namespace pravik
