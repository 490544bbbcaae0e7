// Binding state for the next commands: pipelines and their layouts, push constants, descriptor
// sets and the heaps they live in, root descriptors, vertex and index buffers, viewports,
// scissors and the framebuffer.
#include "gfxapi/d3d12/d3d12_command_list.h"

#include <vector>

#include "gfxapi/d3d12/d3d12_command_list_recording.h"
#include "gfxapi/d3d12/d3d12_command_queue.h"
#include "gfxapi/d3d12/d3d12_descriptor_heap_allocator.h"
#include "gfxapi/d3d12/d3d12_descriptor_set.h"
#include "gfxapi/d3d12/d3d12_device.h"
#include "gfxapi/d3d12/d3d12_format.h"
#include "gfxapi/d3d12/d3d12_framebuffer.h"
#include "gfxapi/d3d12/d3d12_pipeline.h"
#include "gfxapi/d3d12/d3d12_pipeline_layout.h"
#include "gfxapi/d3d12/d3d12_push_constants.h"
#include "gfxapi/d3d12/d3d12_result.h"

namespace pravik {

// Sets the pipeline but no root signature; the layout comes from its own call. The type tag
// selects the downcast, so it must match the real class of the object. A null pipeline leaves the
// previous one in place.
void D3D12CommandList::setPipeline(const RenderPipeline* pipeline) {
    if (d3d == nullptr) {
        return;
    }
    const auto* d3dPipeline = static_cast<const D3D12Pipeline*>(pipeline);
    if (d3dPipeline == nullptr) {
        return;
    }
    switch (d3dPipeline->type) {
    case D3D12Pipeline::COMPUTE:
        d3d->SetPipelineState(static_cast<const D3D12ComputePipeline*>(d3dPipeline)->d3d);
        break;
    case D3D12Pipeline::GRAPHICS: {
        const auto* graphics = static_cast<const D3D12GraphicsPipeline*>(d3dPipeline);
        d3d->SetPipelineState(graphics->d3d);
        // Remembered for graphics pipelines alone; a compute or ray-tracing pipeline set later
        // leaves this pointer as it is.
        activeGraphicsPipeline = graphics;
        break;
    }
    default: {
        // Ray-tracing state objects are set through ID3D12GraphicsCommandList4.
        const auto* raytracing = static_cast<const D3D12RaytracingPipeline*>(d3dPipeline);
        // Without this interface the pipeline cannot be set, so the failure is reported and the
        // list goes on with its previous state.
        if (d3d4 == nullptr) {
            reportD3D12Failure("SetPipelineState1", E_NOINTERFACE);
        } else if (raytracing->stateObject != nullptr) {
            d3d4->SetPipelineState1(raytracing->stateObject);
        }
        break;
    }
    }
}

// Binding a different root signature makes the earlier root arguments invalid, so push constants
// and descriptor sets have to be set again after it. A null layout clears the signature, and later
// compute bindings then return without effect.
void D3D12CommandList::setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    if (d3d == nullptr) {
        return;
    }
    const auto* layout = static_cast<const D3D12PipelineLayout*>(pipelineLayout);
    d3d->SetComputeRootSignature(layout != nullptr ? layout->rootSignature : nullptr);
    activeComputePipelineLayout = layout;
}

void D3D12CommandList::setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) {
    setPushConstants(activeComputePipelineLayout, false, rangeIndex, data, offset, size);
}

void D3D12CommandList::setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    setDescriptorSet(activeComputePipelineLayout, false, descriptorSet, setIndex);
}

// The same rules as for the compute layout hold here, but on the graphics root signature.
void D3D12CommandList::setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    if (d3d == nullptr) {
        return;
    }
    const auto* layout = static_cast<const D3D12PipelineLayout*>(pipelineLayout);
    d3d->SetGraphicsRootSignature(layout != nullptr ? layout->rootSignature : nullptr);
    activeGraphicsPipelineLayout = layout;
}

void D3D12CommandList::setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset,
                                                uint32_t size) {
    setPushConstants(activeGraphicsPipelineLayout, true, rangeIndex, data, offset, size);
}

void D3D12CommandList::setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    setDescriptorSet(activeGraphicsPipelineLayout, true, descriptorSet, setIndex);
}

// Binds a buffer by its GPU address straight into the root signature, so no descriptor heap is
// involved. The index counts the layout's root descriptors, and the entry found there gives the
// real root parameter.
void D3D12CommandList::setGraphicsRootDescriptor(const RenderBufferReference& bufferReference,
                                                 uint32_t rootDescriptorIndex) {
    if (d3d == nullptr) {
        return;
    }
    const D3D12PipelineLayout* layout = activeGraphicsPipelineLayout;
    // Without a graphics layout, or with an index past its list, the call is ignored.
    if (layout == nullptr || rootDescriptorIndex >= layout->rootDescriptors.size()) {
        return;
    }
    const D3D12RootDescriptor& entry = layout->rootDescriptors[rootDescriptorIndex];
    // The address is passed on as it is. For a constant buffer it must be a multiple of 256 bytes,
    // as Direct3D 12 requires.
    const D3D12_GPU_VIRTUAL_ADDRESS address = addressOf(bufferReference);
    switch (entry.type) {
    case RenderRootDescriptorType::CONSTANT_BUFFER:
        d3d->SetGraphicsRootConstantBufferView(entry.rootParameterIndex, address);
        break;
    case RenderRootDescriptorType::SHADER_RESOURCE:
        d3d->SetGraphicsRootShaderResourceView(entry.rootParameterIndex, address);
        break;
    case RenderRootDescriptorType::UNORDERED_ACCESS:
        d3d->SetGraphicsRootUnorderedAccessView(entry.rootParameterIndex, address);
        break;
    default:
        break;
    }
}

// Ray tracing has no root signature slot of its own in Direct3D 12 and uses the compute one.
void D3D12CommandList::setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    setComputePipelineLayout(pipelineLayout);
}

void D3D12CommandList::setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset,
                                                  uint32_t size) {
    setComputePushConstants(rangeIndex, data, offset, size);
}

void D3D12CommandList::setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    setComputeDescriptorSet(descriptorSet, setIndex);
}

void D3D12CommandList::setIndexBuffer(const RenderIndexBufferView* view) {
    if (d3d == nullptr) {
        return;
    }
    if (view == nullptr) {
        // A null view unbinds the index buffer.
        d3d->IASetIndexBuffer(nullptr);
        return;
    }
    D3D12_INDEX_BUFFER_VIEW native{};
    native.BufferLocation = addressOf(view->buffer);
    native.SizeInBytes = view->size;
    native.Format = toDXGI(view->format);
    d3d->IASetIndexBuffer(&native);
}

// Joins two arrays: the views give address and size, the input slots give the stride. Both must
// hold viewCount entries, as that count bounds both loops; a null slot array is allowed.
void D3D12CommandList::setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                                        const RenderInputSlot* inputSlots) {
    if (d3d == nullptr) {
        return;
    }
    if (views == nullptr) {
        // Null views clear viewCount slots from startSlot on.
        d3d->IASetVertexBuffers(startSlot, viewCount, nullptr);
        return;
    }
    std::vector<D3D12_VERTEX_BUFFER_VIEW>& array = recordingScratch().vertexBufferViews;
    array.clear();
    for (uint32_t i = 0; i < viewCount; ++i) {
        D3D12_VERTEX_BUFFER_VIEW native{};
        native.BufferLocation = addressOf(views[i].buffer);
        native.SizeInBytes = views[i].size;
        // A view whose slot is not among the input slots has stride 0.
        for (uint32_t s = 0; inputSlots != nullptr && s < viewCount; ++s) {
            // Slots are matched by their index and not by their place in the array. With startSlot
            // 2, view 1 looks for the slot with index 3, and the first match wins.
            if (inputSlots[s].index == startSlot + i) {
                native.StrideInBytes = inputSlots[s].stride;
                break;
            }
        }
        array.push_back(native);
    }
    d3d->IASetVertexBuffers(startSlot, viewCount, array.data());
}

// Replaces the whole set of viewports. An empty or null list is ignored and keeps those already
// set, where a native call with count 0 would drop them.
void D3D12CommandList::setViewports(const RenderViewport* viewports, uint32_t count) {
    if (d3d == nullptr) {
        return;
    }
    if (count == 0 || viewports == nullptr) {
        return;
    }
    std::vector<D3D12_VIEWPORT>& array = recordingScratch().viewports;
    array.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const RenderViewport& v = viewports[i];
        array.push_back({v.x, v.y, v.width, v.height, v.minDepth, v.maxDepth});
    }
    d3d->RSSetViewports(count, array.data());
}

// Treats an empty or null list as setViewports() does. The edges are passed as left, top, right
// and bottom, so right and bottom are positions and not sizes.
void D3D12CommandList::setScissors(const RenderRect* scissorRects, uint32_t count) {
    if (d3d == nullptr) {
        return;
    }
    if (count == 0 || scissorRects == nullptr) {
        return;
    }
    std::vector<D3D12_RECT>& array = recordingScratch().scissors;
    array.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const RenderRect& r = scissorRects[i];
        array.push_back({r.left, r.top, r.right, r.bottom});
    }
    d3d->RSSetScissorRects(count, array.data());
}

// Binds the targets and leaves the sample positions for later: clearing the flag makes
// applyTargetSamplePositions() handle them once for this framebuffer. The pointer is kept until
// the next call or end(), so the framebuffer must live that long.
void D3D12CommandList::setFramebuffer(const RenderFramebuffer* framebuffer) {
    if (d3d == nullptr) {
        return;
    }
    const auto* d3dFramebuffer = static_cast<const D3D12Framebuffer*>(framebuffer);
    if (d3dFramebuffer == nullptr) {
        // A null framebuffer unbinds all colour and depth targets.
        d3d->OMSetRenderTargets(0, nullptr, FALSE, nullptr);
        targetFramebuffer = nullptr;
        return;
    }
    const auto colorCount = static_cast<UINT>(d3dFramebuffer->colorHandles.size());
    // A depth-only framebuffer has no colour handles and passes count 0 with a null array. FALSE
    // says that the handles are separate entries, not the start of one contiguous descriptor
    // range.
    d3d->OMSetRenderTargets(colorCount, colorCount != 0 ? d3dFramebuffer->colorHandles.data() : nullptr, FALSE,
                            d3dFramebuffer->depthTarget != nullptr ? &d3dFramebuffer->depthHandle : nullptr);
    targetFramebuffer = d3dFramebuffer;
    targetSamplePositionsApplied = false;
}

void D3D12CommandList::setDepthBias(float, float, float) {
    // Depth bias is part of the pipeline state in Direct3D 12.
}

// Runs before descriptor tables are set, because their GPU handles must point into the heaps bound
// at that time. Later calls in the same recording return at the flag.
void D3D12CommandList::checkDescriptorHeaps() {
    if (d3d == nullptr) {
        return;
    }
    if (descriptorHeapsSet) {
        return;
    }
    D3D12Device* device = queue->device;
    // Direct3D 12 allows one bound heap of each shader-visible type, so both go into a single
    // call; a second call would replace the first one's heaps.
    ID3D12DescriptorHeap* heaps[] = {device->viewHeapAllocator->heap, device->samplerHeapAllocator->heap};
    d3d->SetDescriptorHeaps(2, heaps);
    descriptorHeapsSet = true;
}

// Shared by the compute and graphics entry points. An unset layout or an unknown range makes the
// call a no-op.
void D3D12CommandList::setPushConstants(const D3D12PipelineLayout* layout, bool graphics, uint32_t rangeIndex,
                                        const void* data, uint32_t offset, uint32_t size) {
    if (d3d == nullptr) {
        return;
    }
    if (layout == nullptr || rangeIndex >= layout->pushConstantRanges.size()) {
        return;
    }
    // Turns the byte-based request into a count and an offset in 32-bit values, which is what the
    // root constant calls take. A count of 0 means there is nothing to write.
    const D3D12RootConstantsWrite write =
        pushConstantsWrite(layout->pushConstantRanges[rangeIndex], offset, size);
    if (write.count == 0) {
        return;
    }
    if (graphics) {
        // The range index doubles as the root parameter index, so the layout must place its push
        // constant ranges first and in the same order. The data pointer is the start of the
        // source; the offset moves the destination alone.
        d3d->SetGraphicsRoot32BitConstants(rangeIndex, write.count, data, write.destinationOffset);
    } else {
        d3d->SetComputeRoot32BitConstants(rangeIndex, write.count, data, write.destinationOffset);
    }
}

// A set can own a block in the view heap and another in the sampler heap, and each block is bound
// as its own table. A set with five views at offset 40 and no samplers binds the handle of slot 40
// and leaves the sampler table untouched.
void D3D12CommandList::setDescriptorSet(const D3D12PipelineLayout* layout, bool graphics,
                                        RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    if (d3d == nullptr) {
        return;
    }
    // Must come before the table calls below. It runs even when the set is then rejected.
    checkDescriptorHeaps();
    const auto* set = static_cast<const D3D12DescriptorSet*>(descriptorSet);
    if (layout == nullptr || set == nullptr || setIndex >= layout->setCount) {
        return;
    }
    D3D12Device* device = queue->device;
    // An empty allocation has no table to bind, so the root index is looked up only when there are
    // descriptors.
    if (set->cbvSrvUavAllocation.count != 0) {
        const D3D12_GPU_DESCRIPTOR_HANDLE handle =
            device->viewHeapAllocator->getGPUHandleAt(set->cbvSrvUavAllocation.offset);
        // The layout maps the set number to a root parameter, separately for views and samplers,
        // since the two cannot share a table.
        const uint32_t rootIndex = layout->setCbvSrvUavRootIndices[setIndex];
        if (graphics) {
            d3d->SetGraphicsRootDescriptorTable(rootIndex, handle);
        } else {
            d3d->SetComputeRootDescriptorTable(rootIndex, handle);
        }
    }
    if (set->samplerAllocation.count != 0) {
        const D3D12_GPU_DESCRIPTOR_HANDLE handle =
            device->samplerHeapAllocator->getGPUHandleAt(set->samplerAllocation.offset);
        const uint32_t rootIndex = layout->setSamplerRootIndices[setIndex];
        if (graphics) {
            d3d->SetGraphicsRootDescriptorTable(rootIndex, handle);
        } else {
            d3d->SetComputeRootDescriptorTable(rootIndex, handle);
        }
    }
}

} // namespace pravik
