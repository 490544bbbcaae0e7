#pragma once
// The render interface: the abstract classes that the renderer and the UI draw through
// and that every back end implements. Operations are listed in the order of their
// virtual slots. Objects are made by a factory operation of their parent and handed
// back as single owners; each must be destroyed before the object that made it. Only
// the interface and the device are refused with a null owner: any other creation that
// fails returns an object with a null native handle.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfxapi/render_enums.h"
#include "gfxapi/render_format.h"
#include "gfxapi/render_records.h"

namespace pravik {

struct RenderDevice;
struct RenderCommandQueue;
struct RenderCommandList;
struct RenderSwapChain;
struct RenderDescriptorSet;
struct RenderPipeline;
struct RenderFramebuffer;
struct RenderQueryPool;
struct RenderPool;
struct RenderCommandFence;
struct RenderCommandSemaphore;
struct RenderAccelerationStructure;

struct RenderBufferFormattedView {
    virtual ~RenderBufferFormattedView() = default;
};

struct RenderTextureView {
    virtual ~RenderTextureView() = default;
};

struct RenderSampler {
    virtual ~RenderSampler() = default;
};

struct RenderPipelineLayout {
    virtual ~RenderPipelineLayout() = default;
};

struct RenderCommandFence {
    virtual ~RenderCommandFence() = default;
};

struct RenderCommandSemaphore {
    virtual ~RenderCommandSemaphore() = default;
};

struct RenderAccelerationStructure {
    virtual ~RenderAccelerationStructure() = default;
};

struct RenderBuffer {
    virtual ~RenderBuffer() = default;
    // Null on failure.
    virtual void* map(uint32_t subresource, const RenderRange* readRange) = 0;
    virtual void unmap(uint32_t subresource, const RenderRange* writtenRange) = 0;
    virtual std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) = 0;
    virtual void setName(const std::string& name) = 0;
    virtual uint64_t getDeviceAddress() const = 0;
};

struct RenderTexture {
    virtual ~RenderTexture() = default;
    virtual std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) = 0;
    virtual void setName(const std::string& name) = 0;
};

// Descriptor indices count across all ranges of the set in range order. A buffer size
// of 0 means the whole buffer.
struct RenderDescriptorSet {
    virtual ~RenderDescriptorSet() = default;
    virtual void setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize,
                           const RenderBufferStructuredView* bufferStructuredView,
                           const RenderBufferFormattedView* bufferFormattedView) = 0;
    virtual void setTexture(uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout textureLayout,
                            const RenderTextureView* textureView) = 0;
    virtual void setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) = 0;
    virtual void setAccelerationStructure(uint32_t descriptorIndex,
                                          const RenderAccelerationStructure* accelerationStructure) = 0;
};

struct RenderPipeline {
    virtual ~RenderPipeline() = default;
    // Names the native object where the back end supports it.
    virtual void setName(const std::string& name) = 0;
    // The shader-group index of a ray-tracing program; 0 for compute and graphics pipelines.
    virtual RenderPipelineProgram getProgram(const std::string& name) const = 0;
};

struct RenderShader {
    virtual ~RenderShader() = default;
    virtual void setName(const std::string& name) = 0;
};

struct RenderFramebuffer {
    virtual ~RenderFramebuffer() = default;
    virtual uint32_t getWidth() const = 0;
    virtual uint32_t getHeight() const = 0;
};

struct RenderQueryPool {
    virtual ~RenderQueryPool() = default;
    // Reads the timestamps back.
    virtual void queryResults() = 0;
    // One value a query, in nanoseconds.
    virtual const uint64_t* getResults() const = 0;
    virtual uint32_t getCount() const = 0;
};

// Buffers and textures allocated from the pool's memory.
struct RenderPool {
    virtual ~RenderPool() = default;
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) = 0;
};

// Textures obtained from getTexture are invalid after resize.
struct RenderSwapChain {
    virtual ~RenderSwapChain() = default;
    virtual bool present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount) = 0;
    virtual void wait() = 0;
    virtual bool resize() = 0;
    virtual bool needsResize() const = 0;
    virtual void setVsync(bool vsync) = 0;
    virtual bool isVsync() const = 0;
    virtual uint32_t getWidth() const = 0;
    virtual uint32_t getHeight() const = 0;
    virtual RenderTexture* getTexture(uint32_t index) = 0;
    virtual uint32_t getTextureCount() const = 0;
    virtual bool acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) = 0;
    virtual RenderWindow getWindow() const = 0;
    virtual bool isEmpty() const = 0;
    // 0 when unknown.
    virtual uint32_t getRefreshRate() const = 0;
};

// Recorded between begin and end. Push-constant calls name a range by its index in the
// layout's pushConstantRanges and give an offset within that range.
struct RenderCommandList {
    virtual ~RenderCommandList() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
    virtual void barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers, uint32_t bufferBarriersCount,
                          const RenderTextureBarrier* textureBarriers, uint32_t textureBarriersCount) = 0;
    virtual void dispatch(uint32_t threadGroupCountX, uint32_t threadGroupCountY, uint32_t threadGroupCountZ) = 0;
    virtual void traceRays(uint32_t width, uint32_t height, uint32_t depth,
                           const RenderBufferReference& shaderBindingTable,
                           const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) = 0;
    virtual void drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertexLocation,
                               uint32_t startInstanceLocation) = 0;
    virtual void drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount,
                                      uint32_t startIndexLocation, int32_t baseVertexLocation,
                                      uint32_t startInstanceLocation) = 0;
    virtual void setPipeline(const RenderPipeline* pipeline) = 0;
    virtual void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) = 0;
    virtual void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) = 0;
    virtual void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) = 0;
    virtual void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) = 0;
    virtual void setGraphicsRootDescriptor(const RenderBufferReference& bufferReference, uint32_t rootDescriptorIndex) = 0;
    virtual void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) = 0;
    virtual void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) = 0;
    virtual void setIndexBuffer(const RenderIndexBufferView* view) = 0;
    virtual void setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                                  const RenderInputSlot* inputSlots) = 0;
    virtual void setViewports(const RenderViewport* viewports, uint32_t count) = 0;
    virtual void setScissors(const RenderRect* scissorRects, uint32_t count) = 0;
    virtual void setFramebuffer(const RenderFramebuffer* framebuffer) = 0;
    virtual void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) = 0;
    virtual void clearColor(uint32_t attachmentIndex, const RenderColor& colorValue, const RenderRect* clearRects,
                            uint32_t clearRectsCount) = 0;
    virtual void clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                            const RenderRect* clearRects, uint32_t clearRectsCount) = 0;
    virtual void copyBufferRegion(const RenderBufferReference& dstBuffer, const RenderBufferReference& srcBuffer,
                                  uint64_t size) = 0;
    virtual void copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                   const RenderTextureCopyLocation& srcLocation, uint32_t dstX, uint32_t dstY,
                                   uint32_t dstZ, const RenderBox* srcBox) = 0;
    virtual void copyBuffer(const RenderBuffer* dst, const RenderBuffer* src) = 0;
    virtual void copyTexture(const RenderTexture* dst, const RenderTexture* src) = 0;
    // The whole texture, as resolveTextureRegion at 0, 0 with no source rectangle and AVERAGE.
    virtual void resolveTexture(const RenderTexture* dst, const RenderTexture* src) = 0;
    virtual void resolveTextureRegion(const RenderTexture* dst, uint32_t dstX, uint32_t dstY, const RenderTexture* src,
                                      const RenderRect* srcRect, RenderResolveMode resolveMode) = 0;
    virtual void buildBottomLevelAS(const RenderAccelerationStructure* dst, const RenderBufferReference& scratchBuffer,
                                    const RenderBottomLevelASBuildInfo& buildInfo) = 0;
    virtual void buildTopLevelAS(const RenderAccelerationStructure* dst, const RenderBufferReference& scratchBuffer,
                                 const RenderBufferReference& instancesBuffer,
                                 const RenderTopLevelASBuildInfo& buildInfo) = 0;
    virtual void discardTexture(const RenderTexture* texture) = 0;
    virtual void resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex, uint32_t queryCount) = 0;
    virtual void writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) = 0;
};

struct RenderCommandQueue {
    virtual ~RenderCommandQueue() = default;
    // A command list of the queue's type.
    virtual std::unique_ptr<RenderCommandList> createCommandList() = 0;
    virtual std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) = 0;
    virtual void executeCommandLists(const RenderCommandList** commandLists, uint32_t commandListCount,
                                     RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount,
                                     RenderCommandSemaphore** signalSemaphores, uint32_t signalSemaphoreCount,
                                     RenderCommandFence* signalFence) = 0;
    // Blocks until the fence is signalled, then makes it reusable.
    virtual void waitForCommandFence(RenderCommandFence* fence) = 0;
};

struct RenderDevice {
    virtual ~RenderDevice() = default;
    virtual std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) = 0;
    virtual std::unique_ptr<RenderShader> createShader(const void* data, uint64_t size, const char* entryPointName,
                                                       RenderShaderFormat format) = 0;
    virtual std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                     const RenderPipeline* previousPipeline) = 0;
    virtual std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) = 0;
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) = 0;
    virtual std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc& desc) = 0;
    virtual std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) = 0;
    virtual std::unique_ptr<RenderCommandFence> createCommandFence() = 0;
    virtual std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() = 0;
    virtual std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderQueryPool> createQueryPool(uint32_t queryCount) = 0;
    virtual void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                           uint32_t meshCount, bool preferFastBuild, bool preferFastTrace) = 0;
    virtual void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                        uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) = 0;
    virtual void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                           const RenderShaderBindingGroups& groups, const RenderPipeline* pipeline,
                                           RenderDescriptorSet** descriptorSets) = 0;
    virtual const RenderDeviceCapabilities& getCapabilities() const = 0;
    virtual const RenderDeviceDescription& getDescription() const = 0;
    // RenderSampleCount bits.
    virtual uint32_t getSampleCountsSupported(RenderFormat format) const = 0;
    // Both answer false in every back end; nothing calls them.
    virtual bool reservedOperationA() = 0;
    virtual bool reservedOperationB() = 0;
};

struct RenderInterface {
    virtual ~RenderInterface() = default;
    // Null when no suitable device can be had. An empty or unknown name picks the best device.
    virtual std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName) = 0;
    // The usable devices, in the platform's enumeration order.
    virtual const std::vector<std::string>& getDeviceNames() const = 0;
    virtual const RenderInterfaceCapabilities& getCapabilities() const = 0;
};

// The Vulkan back end's entry: null when Vulkan cannot be used on this machine.
std::unique_ptr<RenderInterface> CreateVulkanInterface();

// The Direct3D 12 back end's entry: null when the interface cannot be made. Weak, so it is
// itself null where the program does not link that back end: the renderer never links it,
// because on this platform it runs through a translation layer whose Vulkan loader cannot
// share a process with the Vulkan back end's.
__attribute__((weak)) std::unique_ptr<RenderInterface> CreateD3D12Interface();

} // namespace pravik
