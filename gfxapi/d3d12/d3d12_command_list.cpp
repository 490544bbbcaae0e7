#include "gfxapi/d3d12/d3d12_command_list.h"

#include <vector>

#include "gfxapi/d3d12/d3d12_com.h"
#include "gfxapi/d3d12/d3d12_command_queue.h"
#include "gfxapi/d3d12/d3d12_descriptor_heap_allocator.h"
#include "gfxapi/d3d12/d3d12_descriptor_set.h"
#include "gfxapi/d3d12/d3d12_device.h"
#include "gfxapi/d3d12/d3d12_format.h"
#include "gfxapi/d3d12/d3d12_framebuffer.h"
#include "gfxapi/d3d12/d3d12_pipeline.h"
#include "gfxapi/d3d12/d3d12_pipeline_layout.h"
#include "gfxapi/d3d12/d3d12_push_constants.h"
#include "gfxapi/d3d12/d3d12_query_pool.h"
#include "gfxapi/d3d12/d3d12_resource_states.h"
#include "gfxapi/d3d12/d3d12_resources.h"
#include "gfxapi/d3d12/d3d12_result.h"

namespace pravik {

namespace {

// Per-thread arrays of single recorded calls; they keep their capacity.
struct RecordingScratch {
    std::vector<D3D12_RESOURCE_BARRIER> barriers;
    std::vector<D3D12_VERTEX_BUFFER_VIEW> vertexBufferViews;
    std::vector<D3D12_VIEWPORT> viewports;
    std::vector<D3D12_RECT> scissors;
    std::vector<D3D12_RECT> clearRects;
    std::vector<D3D12_SAMPLE_POSITION> samplePositions;
};

RecordingScratch& scratch() {
    thread_local RecordingScratch arrays;
    return arrays;
}

ID3D12Resource* resourceOf(const RenderBuffer* buffer) {
    return buffer != nullptr ? static_cast<const D3D12Buffer*>(buffer)->d3d : nullptr;
}

ID3D12Resource* resourceOf(const RenderTexture* texture) {
    return texture != nullptr ? static_cast<const D3D12Texture*>(texture)->d3d : nullptr;
}

D3D12_GPU_VIRTUAL_ADDRESS addressOf(const RenderBufferReference& reference) {
    return reference.ref != nullptr ? reference.ref->getDeviceAddress() + reference.offset : 0;
}

const D3D12_RECT* copyRects(const RenderRect* rects, uint32_t count) {
    if (count == 0 || rects == nullptr) {
        return nullptr;
    }
    std::vector<D3D12_RECT>& array = scratch().clearRects;
    array.clear();
    for (uint32_t i = 0; i < count; ++i) {
        array.push_back({rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
    }
    return array.data();
}

} // namespace

D3D12_TEXTURE_COPY_LOCATION toD3D12CopyLocation(const RenderTextureCopyLocation& location) {
    D3D12_TEXTURE_COPY_LOCATION native{};
    if (location.type == RenderTextureCopyType::SUBRESOURCE) {
        const auto* texture = static_cast<const D3D12Texture*>(location.texture);
        native.pResource = texture != nullptr ? texture->d3d : nullptr;
        native.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        const uint32_t mipLevels = texture != nullptr ? texture->desc.mipLevels : 0;
        native.SubresourceIndex = mipLevels * location.subresource.arrayIndex + location.subresource.index;
    } else if (location.type == RenderTextureCopyType::PLACED_FOOTPRINT) {
        native.pResource = resourceOf(location.buffer);
        native.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
        const auto& footprint = location.placedFootprint;
        const bool blocks = isBlockCompressed(footprint.format);
        native.PlacedFootprint.Offset = footprint.offset;
        native.PlacedFootprint.Footprint.Format = toDXGI(footprint.format);
        native.PlacedFootprint.Footprint.Width = blocks ? (footprint.width + 3) & ~3u : footprint.width;
        native.PlacedFootprint.Footprint.Height = blocks ? (footprint.height + 3) & ~3u : footprint.height;
        native.PlacedFootprint.Footprint.Depth = footprint.depth;
        native.PlacedFootprint.Footprint.RowPitch =
            RenderFormatSize(footprint.format) * (blocks ? (footprint.rowWidth + 3) / 4 : footprint.rowWidth);
    }
    return native;
}

// A list whose allocator or list could not be made records nothing: every operation
// returns at once.
D3D12CommandList::D3D12CommandList(D3D12CommandQueue* queue) : queue(queue) {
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
    result = device->CreateCommandList(0, listType, commandAllocator, nullptr, IID_ID3D12GraphicsCommandList,
                                       reinterpret_cast<void**>(&d3d));
    if (FAILED(result)) {
        reportD3D12Failure("CreateCommandList", result);
        d3d = nullptr;
        return;
    }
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
    d3d->Close();
}

D3D12CommandList::~D3D12CommandList() {
    releaseCom(d3d4);
    releaseCom(d3d1);
    releaseCom(d3d);
    releaseCom(commandAllocator);
}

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
    resetSamplePositions();
    d3d->Close();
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

void D3D12CommandList::barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers,
                                uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                                uint32_t textureBarriersCount) {
    if (d3d == nullptr) {
        return;
    }
    std::vector<D3D12_RESOURCE_BARRIER>& collected = scratch().barriers;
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
    if (samplePositionsApplied) {
        resetSamplePositions();
    }
    if (!collected.empty()) {
        d3d->ResourceBarrier(static_cast<UINT>(collected.size()), collected.data());
    }
}

void D3D12CommandList::dispatch(uint32_t threadGroupCountX, uint32_t threadGroupCountY, uint32_t threadGroupCountZ) {
    if (d3d == nullptr) {
        return;
    }
    d3d->Dispatch(threadGroupCountX, threadGroupCountY, threadGroupCountZ);
}

void D3D12CommandList::traceRays(uint32_t width, uint32_t height, uint32_t depth,
                                 const RenderBufferReference& shaderBindingTable,
                                 const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) {
    if (d3d == nullptr) {
        return;
    }
    // DispatchRays is an ID3D12GraphicsCommandList4 call; a device without it reports no
    // ray tracing, so only a caller that ignored that gets here.
    if (d3d4 == nullptr) {
        reportD3D12Failure("DispatchRays", E_NOINTERFACE);
        return;
    }
    const D3D12_GPU_VIRTUAL_ADDRESS base = addressOf(shaderBindingTable);
    const auto start = [base](const RenderShaderBindingGroupInfo& group) -> D3D12_GPU_VIRTUAL_ADDRESS {
        return group.size != 0 ? base + group.offset + uint64_t(group.stride) * group.startIndex : 0;
    };
    const RenderShaderBindingGroupsInfo& groups = shaderBindingGroupsInfo;
    D3D12_DISPATCH_RAYS_DESC desc = {};
    desc.RayGenerationShaderRecord = {start(groups.rayGen), groups.rayGen.size};
    desc.MissShaderTable = {start(groups.miss), groups.miss.size, groups.miss.stride};
    desc.HitGroupTable = {start(groups.hitGroup), groups.hitGroup.size, groups.hitGroup.stride};
    desc.CallableShaderTable = {start(groups.callable), groups.callable.size, groups.callable.stride};
    desc.Width = width;
    desc.Height = height;
    desc.Depth = depth;
    d3d4->DispatchRays(&desc);
}

void D3D12CommandList::drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount,
                                     uint32_t startVertexLocation, uint32_t startInstanceLocation) {
    if (d3d == nullptr) {
        return;
    }
    drawPreamble();
    d3d->DrawInstanced(vertexCountPerInstance, instanceCount, startVertexLocation, startInstanceLocation);
}

void D3D12CommandList::drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount,
                                            uint32_t startIndexLocation, int32_t baseVertexLocation,
                                            uint32_t startInstanceLocation) {
    if (d3d == nullptr) {
        return;
    }
    drawPreamble();
    d3d->DrawIndexedInstanced(indexCountPerInstance, instanceCount, startIndexLocation, baseVertexLocation,
                              startInstanceLocation);
}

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
        activeGraphicsPipeline = graphics;
        break;
    }
    default: {
        // Ray-tracing state objects are set through ID3D12GraphicsCommandList4.
        const auto* raytracing = static_cast<const D3D12RaytracingPipeline*>(d3dPipeline);
        if (d3d4 == nullptr) {
            reportD3D12Failure("SetPipelineState1", E_NOINTERFACE);
        } else if (raytracing->stateObject != nullptr) {
            d3d4->SetPipelineState1(raytracing->stateObject);
        }
        break;
    }
    }
}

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

void D3D12CommandList::setGraphicsRootDescriptor(const RenderBufferReference& bufferReference,
                                                 uint32_t rootDescriptorIndex) {
    if (d3d == nullptr) {
        return;
    }
    const D3D12PipelineLayout* layout = activeGraphicsPipelineLayout;
    if (layout == nullptr || rootDescriptorIndex >= layout->rootDescriptors.size()) {
        return;
    }
    const D3D12RootDescriptor& entry = layout->rootDescriptors[rootDescriptorIndex];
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
        d3d->IASetIndexBuffer(nullptr);
        return;
    }
    D3D12_INDEX_BUFFER_VIEW native{};
    native.BufferLocation = addressOf(view->buffer);
    native.SizeInBytes = view->size;
    native.Format = toDXGI(view->format);
    d3d->IASetIndexBuffer(&native);
}

void D3D12CommandList::setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                                        const RenderInputSlot* inputSlots) {
    if (d3d == nullptr) {
        return;
    }
    if (views == nullptr) {
        d3d->IASetVertexBuffers(startSlot, viewCount, nullptr);
        return;
    }
    std::vector<D3D12_VERTEX_BUFFER_VIEW>& array = scratch().vertexBufferViews;
    array.clear();
    for (uint32_t i = 0; i < viewCount; ++i) {
        D3D12_VERTEX_BUFFER_VIEW native{};
        native.BufferLocation = addressOf(views[i].buffer);
        native.SizeInBytes = views[i].size;
        // A view whose slot is not among the input slots has stride 0.
        for (uint32_t s = 0; inputSlots != nullptr && s < viewCount; ++s) {
            if (inputSlots[s].index == startSlot + i) {
                native.StrideInBytes = inputSlots[s].stride;
                break;
            }
        }
        array.push_back(native);
    }
    d3d->IASetVertexBuffers(startSlot, viewCount, array.data());
}

void D3D12CommandList::setViewports(const RenderViewport* viewports, uint32_t count) {
    if (d3d == nullptr) {
        return;
    }
    if (count == 0 || viewports == nullptr) {
        return;
    }
    std::vector<D3D12_VIEWPORT>& array = scratch().viewports;
    array.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const RenderViewport& v = viewports[i];
        array.push_back({v.x, v.y, v.width, v.height, v.minDepth, v.maxDepth});
    }
    d3d->RSSetViewports(count, array.data());
}

void D3D12CommandList::setScissors(const RenderRect* scissorRects, uint32_t count) {
    if (d3d == nullptr) {
        return;
    }
    if (count == 0 || scissorRects == nullptr) {
        return;
    }
    std::vector<D3D12_RECT>& array = scratch().scissors;
    array.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const RenderRect& r = scissorRects[i];
        array.push_back({r.left, r.top, r.right, r.bottom});
    }
    d3d->RSSetScissorRects(count, array.data());
}

void D3D12CommandList::setFramebuffer(const RenderFramebuffer* framebuffer) {
    if (d3d == nullptr) {
        return;
    }
    const auto* d3dFramebuffer = static_cast<const D3D12Framebuffer*>(framebuffer);
    if (d3dFramebuffer == nullptr) {
        d3d->OMSetRenderTargets(0, nullptr, FALSE, nullptr);
        targetFramebuffer = nullptr;
        return;
    }
    const auto colorCount = static_cast<UINT>(d3dFramebuffer->colorHandles.size());
    d3d->OMSetRenderTargets(colorCount, colorCount != 0 ? d3dFramebuffer->colorHandles.data() : nullptr, FALSE,
                            d3dFramebuffer->depthTarget != nullptr ? &d3dFramebuffer->depthHandle : nullptr);
    targetFramebuffer = d3dFramebuffer;
    targetSamplePositionsApplied = false;
}

void D3D12CommandList::setDepthBias(float, float, float) {
    // Depth bias is part of the pipeline state in Direct3D 12.
}

void D3D12CommandList::clearColor(uint32_t attachmentIndex, const RenderColor& colorValue,
                                  const RenderRect* clearRects, uint32_t clearRectsCount) {
    if (d3d == nullptr) {
        return;
    }
    if (targetFramebuffer == nullptr || attachmentIndex >= targetFramebuffer->colorHandles.size()) {
        return;
    }
    applyTargetSamplePositions();
    const FLOAT color[4] = {colorValue.r, colorValue.g, colorValue.b, colorValue.a};
    const D3D12_RECT* rects = copyRects(clearRects, clearRectsCount);
    d3d->ClearRenderTargetView(targetFramebuffer->colorHandles[attachmentIndex], color,
                               rects != nullptr ? clearRectsCount : 0, rects);
}

void D3D12CommandList::clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                                  const RenderRect* clearRects, uint32_t clearRectsCount) {
    if (d3d == nullptr) {
        return;
    }
    if (targetFramebuffer == nullptr || targetFramebuffer->depthTarget == nullptr) {
        return;
    }
    applyTargetSamplePositions();
    uint32_t flags = 0;
    if (clearDepth) {
        flags |= D3D12_CLEAR_FLAG_DEPTH;
    }
    if (clearStencil) {
        flags |= D3D12_CLEAR_FLAG_STENCIL;
    }
    const D3D12_RECT* rects = copyRects(clearRects, clearRectsCount);
    d3d->ClearDepthStencilView(targetFramebuffer->depthHandle, static_cast<D3D12_CLEAR_FLAGS>(flags), depthValue,
                               static_cast<UINT8>(stencilValue), rects != nullptr ? clearRectsCount : 0, rects);
}

void D3D12CommandList::copyBufferRegion(const RenderBufferReference& dstBuffer, const RenderBufferReference& srcBuffer,
                                        uint64_t size) {
    if (d3d == nullptr) {
        return;
    }
    d3d->CopyBufferRegion(resourceOf(dstBuffer.ref), dstBuffer.offset, resourceOf(srcBuffer.ref), srcBuffer.offset,
                          size);
}

void D3D12CommandList::copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                         const RenderTextureCopyLocation& srcLocation, uint32_t dstX, uint32_t dstY,
                                         uint32_t dstZ, const RenderBox* srcBox) {
    if (d3d == nullptr) {
        return;
    }
    const D3D12_TEXTURE_COPY_LOCATION destination = toD3D12CopyLocation(dstLocation);
    const D3D12_TEXTURE_COPY_LOCATION source = toD3D12CopyLocation(srcLocation);
    if (dstLocation.type == RenderTextureCopyType::SUBRESOURCE) {
        applySamplePositions(static_cast<const D3D12Texture*>(dstLocation.texture));
    }
    D3D12_BOX box{};
    if (srcBox != nullptr) {
        box = {static_cast<UINT>(srcBox->left),  static_cast<UINT>(srcBox->top),
               static_cast<UINT>(srcBox->front), static_cast<UINT>(srcBox->right),
               static_cast<UINT>(srcBox->bottom), static_cast<UINT>(srcBox->back)};
    }
    d3d->CopyTextureRegion(&destination, dstX, dstY, dstZ, &source, srcBox != nullptr ? &box : nullptr);
    resetSamplePositions();
}

void D3D12CommandList::copyBuffer(const RenderBuffer* dst, const RenderBuffer* src) {
    if (d3d == nullptr) {
        return;
    }
    d3d->CopyResource(resourceOf(dst), resourceOf(src));
}

void D3D12CommandList::copyTexture(const RenderTexture* dst, const RenderTexture* src) {
    if (d3d == nullptr) {
        return;
    }
    applySamplePositions(static_cast<const D3D12Texture*>(dst));
    d3d->CopyResource(resourceOf(dst), resourceOf(src));
    resetSamplePositions();
}

void D3D12CommandList::resolveTexture(const RenderTexture* dst, const RenderTexture* src) {
    if (d3d == nullptr) {
        return;
    }
    const auto* destination = static_cast<const D3D12Texture*>(dst);
    applySamplePositions(destination);
    d3d->ResolveSubresource(resourceOf(dst), 0, resourceOf(src), 0,
                            destination != nullptr ? toDXGI(destination->desc.format) : DXGI_FORMAT_UNKNOWN);
    resetSamplePositions();
}

void D3D12CommandList::resolveTextureRegion(const RenderTexture* dst, uint32_t dstX, uint32_t dstY,
                                            const RenderTexture* src, const RenderRect* srcRect,
                                            RenderResolveMode resolveMode) {
    if (d3d == nullptr) {
        return;
    }
    if (d3d1 == nullptr) {
        return;
    }
    const auto* destination = static_cast<const D3D12Texture*>(dst);
    applySamplePositions(destination);
    D3D12_RESOLVE_MODE mode = D3D12_RESOLVE_MODE_AVERAGE;
    if (resolveMode == RenderResolveMode::MIN) {
        mode = D3D12_RESOLVE_MODE_MIN;
    } else if (resolveMode == RenderResolveMode::MAX) {
        mode = D3D12_RESOLVE_MODE_MAX;
    }
    D3D12_RECT rect{};
    if (srcRect != nullptr) {
        rect = {srcRect->left, srcRect->top, srcRect->right, srcRect->bottom};
    }
    d3d1->ResolveSubresourceRegion(resourceOf(dst), 0, dstX, dstY, resourceOf(src), 0,
                                   srcRect != nullptr ? &rect : nullptr,
                                   destination != nullptr ? toDXGI(destination->desc.format) : DXGI_FORMAT_UNKNOWN,
                                   mode);
    resetSamplePositions();
}

namespace {

D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS asBuildFlags(bool preferFastBuild, bool preferFastTrace) {
    uint32_t flags = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_NONE;
    if (preferFastTrace) {
        flags |= D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PREFER_FAST_TRACE;
    }
    if (preferFastBuild) {
        flags |= D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PREFER_FAST_BUILD;
    }
    return static_cast<D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS>(flags);
}

D3D12_GPU_VIRTUAL_ADDRESS structureAddress(const RenderAccelerationStructure* structure) {
    const auto* d3dStructure = static_cast<const D3D12AccelerationStructure*>(structure);
    if (d3dStructure == nullptr || d3dStructure->buffer == nullptr) {
        return 0;
    }
    return d3dStructure->buffer->getDeviceAddress() + d3dStructure->offset;
}

} // namespace

void D3D12CommandList::buildBottomLevelAS(const RenderAccelerationStructure* dst,
                                          const RenderBufferReference& scratchBuffer,
                                          const RenderBottomLevelASBuildInfo& buildInfo) {
    if (d3d == nullptr) {
        return;
    }
    if (d3d4 == nullptr) {
        reportD3D12Failure("BuildRaytracingAccelerationStructure", E_NOINTERFACE);
        return;
    }
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC desc = {};
    desc.DestAccelerationStructureData = structureAddress(dst);
    desc.Inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL;
    desc.Inputs.Flags = asBuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    desc.Inputs.NumDescs = buildInfo.meshCount;
    desc.Inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    desc.Inputs.pGeometryDescs = reinterpret_cast<const D3D12_RAYTRACING_GEOMETRY_DESC*>(buildInfo.buildData.data());
    desc.ScratchAccelerationStructureData = addressOf(scratchBuffer);
    d3d4->BuildRaytracingAccelerationStructure(&desc, 0, nullptr);
}

void D3D12CommandList::buildTopLevelAS(const RenderAccelerationStructure* dst,
                                       const RenderBufferReference& scratchBuffer,
                                       const RenderBufferReference& instancesBuffer,
                                       const RenderTopLevelASBuildInfo& buildInfo) {
    if (d3d == nullptr) {
        return;
    }
    if (d3d4 == nullptr) {
        reportD3D12Failure("BuildRaytracingAccelerationStructure", E_NOINTERFACE);
        return;
    }
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC desc = {};
    desc.DestAccelerationStructureData = structureAddress(dst);
    desc.Inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL;
    desc.Inputs.Flags = asBuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    desc.Inputs.NumDescs = buildInfo.instanceCount;
    desc.Inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    desc.Inputs.InstanceDescs = addressOf(instancesBuffer);
    desc.ScratchAccelerationStructureData = addressOf(scratchBuffer);
    d3d4->BuildRaytracingAccelerationStructure(&desc, 0, nullptr);
}

void D3D12CommandList::discardTexture(const RenderTexture* texture) {
    if (d3d == nullptr) {
        return;
    }
    d3d->DiscardResource(resourceOf(texture), nullptr);
}

void D3D12CommandList::resetQueryPool(const RenderQueryPool*, uint32_t, uint32_t) {
    // Direct3D 12 query heaps need no reset.
}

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

void D3D12CommandList::checkDescriptorHeaps() {
    if (d3d == nullptr) {
        return;
    }
    if (descriptorHeapsSet) {
        return;
    }
    D3D12Device* device = queue->device;
    ID3D12DescriptorHeap* heaps[] = {device->viewHeapAllocator->heap, device->samplerHeapAllocator->heap};
    d3d->SetDescriptorHeaps(2, heaps);
    descriptorHeapsSet = true;
}

void D3D12CommandList::applySamplePositions(const D3D12Texture* texture) {
    if (texture == nullptr || d3d1 == nullptr) {
        return;
    }
    const RenderMultisampling& multisampling = texture->desc.multisampling;
    if (multisampling.sampleLocationsEnabled) {
        std::vector<D3D12_SAMPLE_POSITION>& positions = scratch().samplePositions;
        positions.clear();
        const uint32_t count = std::min<uint32_t>(multisampling.sampleCount, 16);
        for (uint32_t i = 0; i < count; ++i) {
            positions.push_back({multisampling.sampleLocations[i].x, multisampling.sampleLocations[i].y});
        }
        d3d1->SetSamplePositions(count, 1, positions.data());
        customSamplePositions = true;
    } else if (customSamplePositions) {
        d3d1->SetSamplePositions(0, 0, nullptr);
        customSamplePositions = false;
        targetSamplePositionsApplied = false;
    }
}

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
    targetSamplePositionsApplied = true;
}

void D3D12CommandList::drawPreamble() {
    if (activeGraphicsPipeline != nullptr) {
        const auto topology = static_cast<uint32_t>(activeGraphicsPipeline->topology);
        if (topology != activeTopology) {
            d3d->IASetPrimitiveTopology(activeGraphicsPipeline->topology);
            activeTopology = topology;
        }
        if (activeGraphicsPipeline->stencilReference != activeStencilReference) {
            d3d->OMSetStencilRef(activeGraphicsPipeline->stencilReference);
            activeStencilReference = activeGraphicsPipeline->stencilReference;
        }
    }
    applyTargetSamplePositions();
}

void D3D12CommandList::setPushConstants(const D3D12PipelineLayout* layout, bool graphics, uint32_t rangeIndex,
                                        const void* data, uint32_t offset, uint32_t size) {
    if (d3d == nullptr) {
        return;
    }
    if (layout == nullptr || rangeIndex >= layout->pushConstantRanges.size()) {
        return;
    }
    const D3D12RootConstantsWrite write =
        pushConstantsWrite(layout->pushConstantRanges[rangeIndex], offset, size);
    if (write.count == 0) {
        return;
    }
    if (graphics) {
        d3d->SetGraphicsRoot32BitConstants(rangeIndex, write.count, data, write.destinationOffset);
    } else {
        d3d->SetComputeRoot32BitConstants(rangeIndex, write.count, data, write.destinationOffset);
    }
}

void D3D12CommandList::setDescriptorSet(const D3D12PipelineLayout* layout, bool graphics,
                                        RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    if (d3d == nullptr) {
        return;
    }
    checkDescriptorHeaps();
    const auto* set = static_cast<const D3D12DescriptorSet*>(descriptorSet);
    if (layout == nullptr || set == nullptr || setIndex >= layout->setCount) {
        return;
    }
    D3D12Device* device = queue->device;
    if (set->cbvSrvUavAllocation.count != 0) {
        const D3D12_GPU_DESCRIPTOR_HANDLE handle =
            device->viewHeapAllocator->getGPUHandleAt(set->cbvSrvUavAllocation.offset);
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
