// The list's life (its allocator and list, begin, end), barriers as resource-state
// transitions, the sample positions around the commands that need them, queries and discards.
#include "gfxapi/d3d12/d3d12_command_list.h"

#include <algorithm>
#include <vector>

#include "gfxapi/d3d12/d3d12_com.h"
#include "gfxapi/d3d12/d3d12_command_list_recording.h"
#include "gfxapi/d3d12/d3d12_command_queue.h"
#include "gfxapi/d3d12/d3d12_device.h"
#include "gfxapi/d3d12/d3d12_framebuffer.h"
#include "gfxapi/d3d12/d3d12_query_pool.h"
#include "gfxapi/d3d12/d3d12_resource_states.h"
#include "gfxapi/d3d12/d3d12_resources.h"
#include "gfxapi/d3d12/d3d12_result.h"

namespace pravik {

// A list whose allocator or list could not be made records nothing: every operation
// returns at once.
D3D12CommandList::D3D12CommandList(D3D12CommandQueue* queue) : queue(queue) {
    // An unmapped queue type leaves d3d null, which is the mark the recording methods test before
    // they touch the native list.
    D3D12_COMMAND_LIST_TYPE listType{};
    if (!commandListTypeOf(queue->type, listType)) {
        return;
    }
    ID3D12Device* device = queue->device->d3d;
    HRESULT result = device->CreateCommandAllocator(listType, IID_ID3D12CommandAllocator,
                                                    reinterpret_cast<void**>(&commandAllocator));
    if (FAILED(result)) {
        reportD3D12Failure("CreateCommandAllocator", result);
        commandAllocator = nullptr;
        return;
    }
    // The trailing nullptr means no initial pipeline state. If this call fails, the allocator made
    // above stays and the destructor releases it.
    result = device->CreateCommandList(0, listType, commandAllocator, nullptr, IID_ID3D12GraphicsCommandList,
                                       reinterpret_cast<void**>(&d3d));
    if (FAILED(result)) {
        reportD3D12Failure("CreateCommandList", result);
        d3d = nullptr;
        return;
    }
    // An older run time may lack this interface. The list still works then, but sample positions
    // and region resolves are skipped.
    if (FAILED(d3d->QueryInterface(IID_ID3D12GraphicsCommandList1, reinterpret_cast<void**>(&d3d1)))) {
        d3d1 = nullptr;
    }
    // Ray tracing is recorded through ID3D12GraphicsCommandList4; only a device with
    // ray tracing needs it, so only there is its absence a fault worth reporting.
    result = d3d->QueryInterface(IID_ID3D12GraphicsCommandList4, reinterpret_cast<void**>(&d3d4));
    if (FAILED(result)) {
        d3d4 = nullptr;
        if (queue->device->capabilities.raytracing) {
            reportD3D12Failure("QueryInterface(ID3D12GraphicsCommandList4)", result);
        }
    }
    // A native list is created in the recording state, while Reset() in begin() needs a closed
    // one. Without this Close() the first begin() would fail.
    d3d->Close();
}

// QueryInterface added a reference for each interface pointer, so all of them are released even
// though they belong to one native list. The allocator goes last because the list records into its
// memory.
D3D12CommandList::~D3D12CommandList() {
    releaseCom(d3d4);
    releaseCom(d3d1);
    releaseCom(d3d);
    releaseCom(commandAllocator);
}

// Direct3D 12 forbids resetting an allocator while the GPU still runs commands from it, so the
// caller must have waited for the previous submission of this list. The list must also be closed,
// by end() or by the constructor.
void D3D12CommandList::begin() {
    if (d3d == nullptr) {
        return;
    }
    commandAllocator->Reset();
    d3d->Reset(commandAllocator, nullptr);
    open = true;
}

void D3D12CommandList::end() {
    if (d3d == nullptr) {
        return;
    }
    // This may record a command, so it has to come before Close(). It also keeps a custom pattern
    // from outliving the recording.
    resetSamplePositions();
    d3d->Close();
    // A reset native list forgets its bindings, so the cached copies are dropped with it. A
    // topology or heap flag kept from the last recording would make the next one skip a call it
    // needs.
    targetFramebuffer = nullptr;
    targetSamplePositionsApplied = false;
    open = false;
    activeTopology = 0;
    activeStencilReference = 0;
    activeComputePipelineLayout = nullptr;
    activeGraphicsPipelineLayout = nullptr;
    activeGraphicsPipeline = nullptr;
    descriptorHeapsSet = false;
}

// Compares the state tracked in each resource with the one the barrier asks for, and records a
// native barrier where moveResourceState() reports one. Most are gathered into one call at the
// end. Textures that depend on sample positions are recorded at once, so they run ahead of the
// batch: for textures A, B, C where B is such a one, the order is B, then A and C together.
void D3D12CommandList::barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers,
                                uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                                uint32_t textureBarriersCount) {
    if (d3d == nullptr) {
        return;
    }
    // The scratch vector is reused between calls and still holds the previous barriers until it is
    // cleared.
    std::vector<D3D12_RESOURCE_BARRIER>& collected = recordingScratch().barriers;
    collected.clear();
    const RenderCommandListType queueType = queue->type;

    for (uint32_t i = 0; i < bufferBarriersCount; ++i) {
        auto* buffer = const_cast<D3D12Buffer*>(static_cast<const D3D12Buffer*>(bufferBarriers[i].buffer));
        if (buffer == nullptr) {
            continue;
        }
        const D3D12_RESOURCE_STATES after = bufferBarrierState(buffer->desc.flags, stages, bufferBarriers[i].accessBits);
        D3D12_RESOURCE_STATES before{};
        const D3D12BarrierKind kind = moveResourceState(queueType, buffer->resourceStates, after,
                                                        bufferTakesUAVBarriers(buffer->desc.flags), &before);
        // The state tracking above runs even for a buffer without a native resource; such a buffer
        // just adds no barrier.
        if (kind != D3D12BarrierKind::NONE && buffer->d3d != nullptr) {
            collected.push_back(makeResourceBarrier(kind, buffer->d3d, before, after));
        }
    }

    bool samplePositionsApplied = false;
    for (uint32_t i = 0; i < textureBarriersCount; ++i) {
        auto* texture = const_cast<D3D12Texture*>(static_cast<const D3D12Texture*>(textureBarriers[i].texture));
        if (texture == nullptr) {
            continue;
        }
        const D3D12_RESOURCE_STATES after = textureBarrierState(texture->desc.flags, textureBarriers[i].layout, stages);
        D3D12_RESOURCE_STATES before{};
        const D3D12BarrierKind kind = moveResourceState(queueType, texture->resourceStates, after,
                                                        textureTakesUAVBarriers(texture->desc.flags), &before);
        // The layout is noted before the early continue, so it stays current even when no native
        // barrier is needed.
        texture->layout = textureBarriers[i].layout;
        if (kind == D3D12BarrierKind::NONE || texture->d3d == nullptr) {
            continue;
        }
        const D3D12_RESOURCE_BARRIER barrier = makeResourceBarrier(kind, texture->d3d, before, after);
        if (textureBarrierNeedsSamplePositions(texture->desc)) {
            // The depth data is laid out by the sample positions, so they must be in
            // effect when the barrier runs.
            applySamplePositions(texture);
            d3d->ResourceBarrier(1, &barrier);
            samplePositionsApplied = true;
        } else {
            collected.push_back(barrier);
        }
    }
    // The default pattern returns before the batch below, whose barriers do not depend on custom
    // positions.
    if (samplePositionsApplied) {
        resetSamplePositions();
    }
    if (!collected.empty()) {
        d3d->ResourceBarrier(static_cast<UINT>(collected.size()), collected.data());
    }
}

void D3D12CommandList::discardTexture(const RenderTexture* texture) {
    if (d3d == nullptr) {
        return;
    }
    // A null region discards the whole resource, with all its subresources.
    d3d->DiscardResource(resourceOf(texture), nullptr);
}

void D3D12CommandList::resetQueryPool(const RenderQueryPool*, uint32_t, uint32_t) {
    // Direct3D 12 query heaps need no reset.
}

// Timestamps have no begin, so EndQuery alone takes the time. The value is resolved in the same
// list into the readback buffer at eight bytes per query: index 3 lands at byte 24. The index is
// not checked here and must lie within the pool.
void D3D12CommandList::writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) {
    if (d3d == nullptr) {
        return;
    }
    const auto* pool = static_cast<const D3D12QueryPool*>(queryPool);
    if (pool == nullptr || pool->queryHeap == nullptr || pool->readbackBuffer == nullptr) {
        return;
    }
    d3d->EndQuery(pool->queryHeap, D3D12_QUERY_TYPE_TIMESTAMP, queryIndex);
    d3d->ResolveQueryData(pool->queryHeap, D3D12_QUERY_TYPE_TIMESTAMP, queryIndex, 1,
                          resourceOf(pool->readbackBuffer.get()), uint64_t(queryIndex) * sizeof(uint64_t));
}

// Brings the native list to the pattern the texture was made with. A texture without custom
// locations puts the default back if another pattern is in effect. Callers that apply positions
// for a single command call resetSamplePositions() after it.
void D3D12CommandList::applySamplePositions(const D3D12Texture* texture) {
    if (texture == nullptr || d3d1 == nullptr) {
        return;
    }
    const RenderMultisampling& multisampling = texture->desc.multisampling;
    if (multisampling.sampleLocationsEnabled) {
        std::vector<D3D12_SAMPLE_POSITION>& positions = recordingScratch().samplePositions;
        positions.clear();
        // Direct3D 12 takes at most 16 samples per pixel, so the count is capped there.
        const uint32_t count = std::min<uint32_t>(multisampling.sampleCount, 16);
        for (uint32_t i = 0; i < count; ++i) {
            positions.push_back({multisampling.sampleLocations[i].x, multisampling.sampleLocations[i].y});
        }
        // The 1 means one pixel's pattern that repeats over the target. With four samples this
        // passes four positions.
        d3d1->SetSamplePositions(count, 1, positions.data());
        customSamplePositions = true;
    } else if (customSamplePositions) {
        // Zero counts with a null array restore the default pattern. The target flag is cleared
        // too, because the framebuffer's own positions are no longer in effect.
        d3d1->SetSamplePositions(0, 0, nullptr);
        customSamplePositions = false;
        targetSamplePositionsApplied = false;
    }
}

// Does nothing while the default pattern is in effect, so recordings without custom positions get
// no extra command. After a real reset, the next applyTargetSamplePositions() sets the
// framebuffer's pattern again.
void D3D12CommandList::resetSamplePositions() {
    if (customSamplePositions && d3d1 != nullptr) {
        d3d1->SetSamplePositions(0, 0, nullptr);
        customSamplePositions = false;
        targetSamplePositionsApplied = false;
    }
}

void D3D12CommandList::applyTargetSamplePositions() {
    if (targetSamplePositionsApplied || targetFramebuffer == nullptr) {
        return;
    }
    if (targetFramebuffer->depthTarget != nullptr) {
        applySamplePositions(targetFramebuffer->depthTarget);
    }
    // Set after the call above, which can itself clear the flag when it goes back to the default
    // pattern.
    targetSamplePositionsApplied = true;
}

} // namespace pravik
