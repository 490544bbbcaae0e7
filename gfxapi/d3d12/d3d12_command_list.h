/*
 * Records rendering work as native Direct3D 12 commands and remembers what is bound, so that later
 * calls can build on it. The constructor leaves the list closed; begin() opens it, the set, draw
 * and copy methods record into it, and end() closes it and forgets the bindings. Layouts must be
 * set before the push constants, descriptor sets and root descriptors that are looked up through
 * them. Sample positions are shared state: the copy and barrier paths change them for a moment and
 * then mark the framebuffer's own pattern as due again.
 */
#pragma once
// A command list on an ID3D12GraphicsCommandList. Besides forwarding it turns barriers
// into resource-state transitions (the states live in the resources), binds the two
// shader-visible descriptor heaps once per recording, skips redundant topology and
// stencil-reference calls, and applies and clears the programmable sample positions of
// multisampled depth targets around the commands that need them.
#include <cstdint>

#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/render_interface.h"

namespace pravik {

struct D3D12CommandQueue;
struct D3D12Framebuffer;
struct D3D12GraphicsPipeline;
struct D3D12PipelineLayout;
struct D3D12Texture;

/// A copy location: a texture subresource, or a buffer footprint whose block-compressed
/// sizes are rounded up to whole 4x4 blocks.
D3D12_TEXTURE_COPY_LOCATION toD3D12CopyLocation(const RenderTextureCopyLocation& location);

// Owns the native list, its newer interfaces and its allocator, and holds plain pointers to the
// queue, layouts, pipeline and framebuffer. Those objects must stay alive while the list uses
// them.
struct D3D12CommandList : RenderCommandList {
    // Null when creation failed. Otherwise set once by the constructor and valid until
    // destruction.
    ID3D12GraphicsCommandList* d3d = nullptr;
    // Needed for programmable sample positions and region resolves; null when the run time lacks
    // it.
    ID3D12GraphicsCommandList1* d3d1 = nullptr;
    // For ray tracing; null when the run time lacks it.
    ID3D12GraphicsCommandList4* d3d4 = nullptr;
    // Backs the memory of the recorded commands, so it may be reset only after the GPU has
    // finished with them.
    ID3D12CommandAllocator* commandAllocator = nullptr;
    // Supplies the queue type that barrier states depend on, and the device with its descriptor
    // heaps. Not owned.
    D3D12CommandQueue* queue = nullptr;
    // The framebuffer set last in this recording, or null. Its depth target decides the sample
    // positions.
    const D3D12Framebuffer* targetFramebuffer = nullptr;
    // True once the current framebuffer's positions have been dealt with. Cleared by a new
    // framebuffer and whenever the default pattern is put back.
    bool targetSamplePositionsApplied = false;
    // True between begin() and end(). It stays false for a list that could not be created, as both
    // return early.
    bool open = false;
    // Ray tracing shares this layout, because its layout call forwards to the compute one.
    const D3D12PipelineLayout* activeComputePipelineLayout = nullptr;
    // Kept apart from the compute layout, since Direct3D 12 has separate root signatures for the
    // two. Setting one leaves the other in place.
    const D3D12PipelineLayout* activeGraphicsPipelineLayout = nullptr;
    const D3D12GraphicsPipeline* activeGraphicsPipeline = nullptr;
    // Cleared by end(), because a reset native list has no heaps bound.
    bool descriptorHeapsSet = false;
    // Zero is the undefined topology, which is what a freshly reset list has.
    uint32_t activeTopology = 0;
    // Zero matches the default stencil reference of a freshly reset list.
    uint32_t activeStencilReference = 0;
    // True while a custom pattern is in effect on the native list. It becomes true only through
    // d3d1, so it also implies that d3d1 is not null.
    bool customSamplePositions = false;

    // Failures are reported or leave d3d null; nothing is thrown here. The queue and its device
    // must already be set up.
    explicit D3D12CommandList(D3D12CommandQueue* queue);
    ~D3D12CommandList() override;

    void begin() override;
    void end() override;
    // Null resources in either array are skipped. The tracked state lives in the resource and is
    // shared between lists, so barriers have to be recorded in the order in which they will run.
    void barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers, uint32_t bufferBarriersCount,
                  const RenderTextureBarrier* textureBarriers, uint32_t textureBarriersCount) override;
    void dispatch(uint32_t threadGroupCountX, uint32_t threadGroupCountY, uint32_t threadGroupCountZ) override;
    void traceRays(uint32_t width, uint32_t height, uint32_t depth, const RenderBufferReference& shaderBindingTable,
                   const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) override;
    void drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertexLocation,
                       uint32_t startInstanceLocation) override;
    void drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount, uint32_t startIndexLocation,
                              int32_t baseVertexLocation, uint32_t startInstanceLocation) override;
    void setPipeline(const RenderPipeline* pipeline) override;
    void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setGraphicsRootDescriptor(const RenderBufferReference& bufferReference, uint32_t rootDescriptorIndex) override;
    // The three ray-tracing binding calls go to the compute ones, since DispatchRays reads its
    // arguments from the compute root signature. Setting a ray-tracing layout therefore replaces
    // the compute layout.
    void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setIndexBuffer(const RenderIndexBufferView* view) override;
    void setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                          const RenderInputSlot* inputSlots) override;
    void setViewports(const RenderViewport* viewports, uint32_t count) override;
    void setScissors(const RenderRect* scissorRects, uint32_t count) override;
    void setFramebuffer(const RenderFramebuffer* framebuffer) override;
    void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) override;
    void clearColor(uint32_t attachmentIndex, const RenderColor& colorValue, const RenderRect* clearRects,
                    uint32_t clearRectsCount) override;
    void clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                    const RenderRect* clearRects, uint32_t clearRectsCount) override;
    void copyBufferRegion(const RenderBufferReference& dstBuffer, const RenderBufferReference& srcBuffer,
                          uint64_t size) override;
    void copyTextureRegion(const RenderTextureCopyLocation& dstLocation, const RenderTextureCopyLocation& srcLocation,
                           uint32_t dstX, uint32_t dstY, uint32_t dstZ, const RenderBox* srcBox) override;
    void copyBuffer(const RenderBuffer* dst, const RenderBuffer* src) override;
    void copyTexture(const RenderTexture* dst, const RenderTexture* src) override;
    void resolveTexture(const RenderTexture* dst, const RenderTexture* src) override;
    void resolveTextureRegion(const RenderTexture* dst, uint32_t dstX, uint32_t dstY, const RenderTexture* src,
                              const RenderRect* srcRect, RenderResolveMode resolveMode) override;
    void buildBottomLevelAS(const RenderAccelerationStructure* dst, const RenderBufferReference& scratchBuffer,
                            const RenderBottomLevelASBuildInfo& buildInfo) override;
    void buildTopLevelAS(const RenderAccelerationStructure* dst, const RenderBufferReference& scratchBuffer,
                         const RenderBufferReference& instancesBuffer,
                         const RenderTopLevelASBuildInfo& buildInfo) override;
    void discardTexture(const RenderTexture* texture) override;
    void resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex, uint32_t queryCount) override;
    // The result reaches the pool's readback buffer when the GPU executes the list, not when this
    // returns.
    void writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) override;

    /// Binds the device's CBV/SRV/UAV and sampler heaps once per recording.
    void checkDescriptorHeaps();

private:
    // Has no effect with a null texture or without d3d1.
    void applySamplePositions(const D3D12Texture* texture);
    void resetSamplePositions();
    // Works at most once per framebuffer until the flag is cleared.
    void applyTargetSamplePositions();
    void drawPreamble();
    // The flag picks the graphics or compute root signature; the layout must be the one bound
    // there.
    void setPushConstants(const D3D12PipelineLayout* layout, bool graphics, uint32_t rangeIndex, const void* data,
                          uint32_t offset, uint32_t size);
    void setDescriptorSet(const D3D12PipelineLayout* layout, bool graphics, RenderDescriptorSet* descriptorSet,
                          uint32_t setIndex);
};

} // namespace pravik
