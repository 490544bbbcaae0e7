/*
 * Gives the interface's RenderCommandList a Vulkan form: its calls are recorded into one command
 * buffer, which a command queue later submits. The bind state is split by bind point, with a
 * remembered pipeline layout each for compute, graphics and ray tracing, because Vulkan's
 * push-constant and descriptor-set commands take a layout argument. The framebuffer and the render
 * pass are tracked separately, so that setting a target and opening a pass on it can happen at
 * different times. Recording runs from begin() to end(), and a layout has to be set before the
 * constants and descriptor sets that go with it.
 */
#pragma once
// A command list of the Vulkan back end: one primary command buffer from a pool of its
// own. It opens the framebuffer's render pass lazily at the first draw or clear and
// closes it before anything Vulkan forbids inside a pass, and it completes the
// interface's barriers from each resource's remembered stages and layout.
#include <volk.h>

#include "gfxapi/render_interface.h"

namespace pravik {

struct VulkanCommandQueue;
struct VulkanDevice;
struct VulkanFramebuffer;
struct VulkanPipelineLayout;
struct VulkanTexture;

/// The Vulkan pipeline stages a set of `RenderBarrierStage` bits stands for on the device.
VkPipelineStageFlags vulkanBarrierStages(uint32_t stages, const RenderDeviceCapabilities& capabilities);
/// The aspects a barrier, copy or resolve of the texture covers.
VkImageAspectFlags vulkanTextureAspect(const VulkanTexture& texture);

// The framebuffer and layout members are plain pointers that own nothing, so those objects have to
// outlive their use here. Vulkan wants a command pool and its buffers used by one thread at a
// time, which makes a single list unfit for recording from two threads at once.
struct VulkanCommandList : RenderCommandList {
    // Vulkan frees a command buffer together with its pool, so it needs no separate release.
    VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
    // A pool is tied to one queue family, and its buffers may be submitted just to queues of that
    // family.
    VkCommandPool commandPool = VK_NULL_HANDLE;
    VulkanCommandQueue* commandQueue = nullptr; // not owned; gives the device and the queue type
    const VulkanFramebuffer* targetFramebuffer = nullptr;
    // Vulkan keeps the bound descriptor sets of each bind point apart, which is why one shared
    // layout pointer would not do.
    const VulkanPipelineLayout* activeComputePipelineLayout = nullptr;
    const VulkanPipelineLayout* activeGraphicsPipelineLayout = nullptr;
    const VulkanPipelineLayout* activeRaytracingPipelineLayout = nullptr;
    // Starts null because a new command buffer is outside any pass. Vulkan forbids nesting passes
    // and forbids ending the buffer inside one, so this state has to be known.
    VkRenderPass activeRenderPass = VK_NULL_HANDLE;

    /// Makes the pool on the family of the queue's type and its one primary buffer; a
    /// failure leaves the object null after its message.
    explicit VulkanCommandList(VulkanCommandQueue* commandQueue);
    // Vulkan forbids destroying a pool while one of its buffers is still executing; wait for the
    // submission's fence before dropping the list.
    ~VulkanCommandList() override;
    // A copy would hold the same pool handle, and the pool would be destroyed twice.
    VulkanCommandList(const VulkanCommandList&) = delete;
    VulkanCommandList& operator=(const VulkanCommandList&) = delete;

    // Bindings and dynamic state do not carry over from an earlier recording in Vulkan, so
    // pipelines, viewports and sets have to be set again after this.
    void begin() override;
    void end() override;
    void barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers, uint32_t bufferBarriersCount,
                  const RenderTextureBarrier* textureBarriers, uint32_t textureBarriersCount) override;
    // Counts are work groups, not threads: covering 1920 pixels with groups 8 wide takes 240 in X.
    void dispatch(uint32_t threadGroupCountX, uint32_t threadGroupCountY, uint32_t threadGroupCountZ) override;
    void traceRays(uint32_t width, uint32_t height, uint32_t depth, const RenderBufferReference& shaderBindingTable,
                   const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) override;
    void drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertexLocation,
                       uint32_t startInstanceLocation) override;
    // The signed base is added to each index read from the index buffer: index 5 with a base of
    // 100 fetches vertex 105.
    void drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount, uint32_t startIndexLocation,
                              int32_t baseVertexLocation, uint32_t startInstanceLocation) override;
    void setPipeline(const RenderPipeline* pipeline) override;
    void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    // Vulkan requires a push constant's byte offset and size to be multiples of 4.
    void setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setGraphicsRootDescriptor(const RenderBufferReference& bufferReference,
                                   uint32_t rootDescriptorIndex) override;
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
    // Vulkan requires a query to be reset before a timestamp is written to it again, and the reset
    // has to be recorded outside a render pass.
    void resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex, uint32_t queryCount) override;
    void writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) override;

private:
    void openRenderPass();
    void closeRenderPass();
    // Layout and stage mask are parameters, so nothing in this signature is bound to one pipeline
    // type.
    void pushConstants(const VulkanPipelineLayout* layout, VkShaderStageFlags stageMask, uint32_t rangeIndex,
                       const void* data, uint32_t offset, uint32_t size);
    void bindDescriptorSet(VkPipelineBindPoint bindPoint, const VulkanPipelineLayout* layout,
                           RenderDescriptorSet* descriptorSet, uint32_t setIndex);
    // VkClearAttachment is the argument of vkCmdClearAttachments, which Vulkan accepts just inside
    // a render pass; one has to be open by then.
    void clearAttachment(const VkClearAttachment& attachment, const RenderRect* clearRects, uint32_t clearRectsCount);
};

} // namespace pravik
