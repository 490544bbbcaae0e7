/*
 * Supplies a buffer, a command list, a command queue and a device whose operations ignore their
 * arguments and finish at once with an empty body or a plain answer such as null or zero. The four
 * types do not lead to one another: the device's create calls return null instead of a NullBuffer
 * or a NullCommandQueue. A fake that needs a path from device to queue to list therefore has to
 * override the create call at each step, as RecordingTargetDevice does. The device alone holds
 * data, two public fields that its getters return by reference.
 */
#pragma once
// Render interface objects that do nothing: every operation answers with an empty
// result. A test's fake derives from one of them and overrides only the operations
// its subject calls, so the fake stays as small as what it checks.
#include <memory>
#include <string>

#include "gfxapi/render_interface.h"

namespace test {

// A buffer without storage: map() gives null, so a subject that writes or reads through the
// mapping needs a fake that overrides map() with real bytes.
struct NullBuffer : pravik::RenderBuffer {
    void* map(uint32_t, const pravik::RenderRange*) override { return nullptr; }
    void unmap(uint32_t, const pravik::RenderRange*) override {}
    std::unique_ptr<pravik::RenderBufferFormattedView> createBufferFormattedView(pravik::RenderFormat) override {
        return nullptr;
    }
    void setName(const std::string&) override {}
    // Zero for every buffer, so addresses cannot tell two of these buffers apart; code that
    // compares them needs an override.
    uint64_t getDeviceAddress() const override { return 0; }
};

// Accepts commands in any order, with no check that begin() came first or that a pipeline is set,
// so it cannot reveal a wrong sequence. A derived list sees only the operations it overrides:
// RecordingList leaves traceRays, setDepthBias and copyTextureRegion, among others, to these empty
// bodies, and such calls leave no trace in its records.
struct NullCommandList : pravik::RenderCommandList {
    void begin() override {}
    void end() override {}
    void barriers(uint32_t, const pravik::RenderBufferBarrier*, uint32_t, const pravik::RenderTextureBarrier*,
                  uint32_t) override {}
    void dispatch(uint32_t, uint32_t, uint32_t) override {}
    void traceRays(uint32_t, uint32_t, uint32_t, const pravik::RenderBufferReference&,
                   const pravik::RenderShaderBindingGroupsInfo&) override {}
    void drawInstanced(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void drawIndexedInstanced(uint32_t, uint32_t, uint32_t, int32_t, uint32_t) override {}
    void setPipeline(const pravik::RenderPipeline*) override {}
    void setComputePipelineLayout(const pravik::RenderPipelineLayout*) override {}
    void setComputePushConstants(uint32_t, const void*, uint32_t, uint32_t) override {}
    void setComputeDescriptorSet(pravik::RenderDescriptorSet*, uint32_t) override {}
    void setGraphicsPipelineLayout(const pravik::RenderPipelineLayout*) override {}
    void setGraphicsPushConstants(uint32_t, const void*, uint32_t, uint32_t) override {}
    void setGraphicsDescriptorSet(pravik::RenderDescriptorSet*, uint32_t) override {}
    void setGraphicsRootDescriptor(const pravik::RenderBufferReference&, uint32_t) override {}
    void setRaytracingPipelineLayout(const pravik::RenderPipelineLayout*) override {}
    void setRaytracingPushConstants(uint32_t, const void*, uint32_t, uint32_t) override {}
    void setRaytracingDescriptorSet(pravik::RenderDescriptorSet*, uint32_t) override {}
    void setIndexBuffer(const pravik::RenderIndexBufferView*) override {}
    void setVertexBuffers(uint32_t, const pravik::RenderVertexBufferView*, uint32_t,
                          const pravik::RenderInputSlot*) override {}
    void setViewports(const pravik::RenderViewport*, uint32_t) override {}
    void setScissors(const pravik::RenderRect*, uint32_t) override {}
    void setFramebuffer(const pravik::RenderFramebuffer*) override {}
    void setDepthBias(float, float, float) override {}
    void clearColor(uint32_t, const pravik::RenderColor&, const pravik::RenderRect*, uint32_t) override {}
    void clearDepth(bool, bool, float, uint32_t, const pravik::RenderRect*, uint32_t) override {}
    // Copies move no bytes, here and in the copy and resolve calls below, so a test that expects
    // data at the destination has to place it there itself.
    void copyBufferRegion(const pravik::RenderBufferReference&, const pravik::RenderBufferReference&,
                          uint64_t) override {}
    void copyTextureRegion(const pravik::RenderTextureCopyLocation&, const pravik::RenderTextureCopyLocation&, uint32_t,
                           uint32_t, uint32_t, const pravik::RenderBox*) override {}
    void copyBuffer(const pravik::RenderBuffer*, const pravik::RenderBuffer*) override {}
    void copyTexture(const pravik::RenderTexture*, const pravik::RenderTexture*) override {}
    void resolveTexture(const pravik::RenderTexture*, const pravik::RenderTexture*) override {}
    void resolveTextureRegion(const pravik::RenderTexture*, uint32_t, uint32_t, const pravik::RenderTexture*,
                              const pravik::RenderRect*, pravik::RenderResolveMode) override {}
    void buildBottomLevelAS(const pravik::RenderAccelerationStructure*, const pravik::RenderBufferReference&,
                            const pravik::RenderBottomLevelASBuildInfo&) override {}
    void buildTopLevelAS(const pravik::RenderAccelerationStructure*, const pravik::RenderBufferReference&,
                         const pravik::RenderBufferReference&, const pravik::RenderTopLevelASBuildInfo&) override {}
    void discardTexture(const pravik::RenderTexture*) override {}
    void resetQueryPool(const pravik::RenderQueryPool*, uint32_t, uint32_t) override {}
    void writeTimestamp(const pravik::RenderQueryPool*, uint32_t) override {}
};

// Hands out no list and runs none. RecordingQueue overrides createCommandList() for subjects that
// need a list to record into.
struct NullCommandQueue : pravik::RenderCommandQueue {
    std::unique_ptr<pravik::RenderCommandList> createCommandList() override { return nullptr; }
    std::unique_ptr<pravik::RenderSwapChain> createSwapChain(const pravik::RenderSwapChainDesc&) override {
        return nullptr;
    }
    // Signals neither the semaphores nor the fence. That pairs with waitForCommandFence(), which
    // returns at once instead of waiting for a signal that does not come.
    void executeCommandLists(const pravik::RenderCommandList**, uint32_t, pravik::RenderCommandSemaphore**, uint32_t,
                             pravik::RenderCommandSemaphore**, uint32_t, pravik::RenderCommandFence*) override {}
    void waitForCommandFence(pravik::RenderCommandFence*) override {}
};

// Returns null from every create call, so a subject run against it must not use what it creates
// unless a fake overrides that call. Others may stay null, as RecordingTargetDevice leaves
// pipelines, samplers and semaphores.
struct NullRenderDevice : pravik::RenderDevice {
    // Public so that a test can set capabilities directly; getCapabilities() returns this very
    // object, so a later change shows through references already taken.
    pravik::RenderDeviceCapabilities capabilities;
    pravik::RenderDeviceDescription description;

    std::unique_ptr<pravik::RenderDescriptorSet> createDescriptorSet(const pravik::RenderDescriptorSetDesc&) override {
        return nullptr;
    }
    // The shader bytes are not looked at, so the pointer and size need not describe a real shader.
    std::unique_ptr<pravik::RenderShader> createShader(const void*, uint64_t, const char*,
                                                       pravik::RenderShaderFormat) override {
        return nullptr;
    }
    std::unique_ptr<pravik::RenderSampler> createSampler(const pravik::RenderSamplerDesc&) override { return nullptr; }
    std::unique_ptr<pravik::RenderPipeline> createComputePipeline(const pravik::RenderComputePipelineDesc&) override {
        return nullptr;
    }
    std::unique_ptr<pravik::RenderPipeline> createGraphicsPipeline(const pravik::RenderGraphicsPipelineDesc&) override {
        return nullptr;
    }
    std::unique_ptr<pravik::RenderPipeline> createRaytracingPipeline(const pravik::RenderRaytracingPipelineDesc&,
                                                                     const pravik::RenderPipeline*) override {
        return nullptr;
    }
    std::unique_ptr<pravik::RenderCommandQueue> createCommandQueue(pravik::RenderCommandListType) override {
        return nullptr;
    }
    std::unique_ptr<pravik::RenderBuffer> createBuffer(const pravik::RenderBufferDesc&) override { return nullptr; }
    std::unique_ptr<pravik::RenderTexture> createTexture(const pravik::RenderTextureDesc&) override { return nullptr; }
    std::unique_ptr<pravik::RenderAccelerationStructure> createAccelerationStructure(
        const pravik::RenderAccelerationStructureDesc&) override {
        return nullptr;
    }
    std::unique_ptr<pravik::RenderPool> createPool(const pravik::RenderPoolDesc&) override { return nullptr; }
    std::unique_ptr<pravik::RenderPipelineLayout> createPipelineLayout(const pravik::RenderPipelineLayoutDesc&) override {
        return nullptr;
    }
    std::unique_ptr<pravik::RenderCommandFence> createCommandFence() override { return nullptr; }
    std::unique_ptr<pravik::RenderCommandSemaphore> createCommandSemaphore() override { return nullptr; }
    std::unique_ptr<pravik::RenderFramebuffer> createFramebuffer(const pravik::RenderFramebufferDesc&) override {
        return nullptr;
    }
    std::unique_ptr<pravik::RenderQueryPool> createQueryPool(uint32_t) override { return nullptr; }
    // The build info is an output argument and stays as the caller made it, here and in the two
    // calls below, so fields read from it afterwards are not computed from the meshes.
    void setBottomLevelASBuildInfo(pravik::RenderBottomLevelASBuildInfo&, const pravik::RenderBottomLevelASMesh*,
                                   uint32_t, bool, bool) override {}
    void setTopLevelASBuildInfo(pravik::RenderTopLevelASBuildInfo&, const pravik::RenderTopLevelASInstance*, uint32_t,
                                bool, bool) override {}
    void setShaderBindingTableInfo(pravik::RenderShaderBindingTableInfo&, const pravik::RenderShaderBindingGroups&,
                                   const pravik::RenderPipeline*, pravik::RenderDescriptorSet**) override {}
    const pravik::RenderDeviceCapabilities& getCapabilities() const override { return capabilities; }
    const pravik::RenderDeviceDescription& getDescription() const override { return description; }
    // A single sample whatever the format, so code that picks a multisample count from this answer
    // finds no higher one unless a fake overrides it.
    uint32_t getSampleCountsSupported(pravik::RenderFormat) const override { return pravik::RenderSampleCount::COUNT_1; }
    bool reservedOperationA() override { return false; }
    bool reservedOperationB() override { return false; }
};

} // namespace test
