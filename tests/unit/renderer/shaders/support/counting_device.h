/*
 * Stands in for a pravik::RenderDevice behind the same interface: a create call bumps one counter,
 * then goes to the real device with its arguments unchanged, and the caller gets the real device's
 * result. CountingDevice::creations() copies the counters into a plain DeviceCreations, and
 * subtracting an earlier copy from a later one leaves what was requested in between. A test
 * therefore takes a snapshot, runs the work, takes another, subtracts, and can print the
 * difference with describe(). Setup and query calls pass through without touching a counter.
 */
#pragma once
// A render device that hands every call on to a real one and counts the objects it is
// asked to make, by kind, so that a test can read how many a frame made once warm.
// Counts are atomic: the renderer's threads make objects on the same device.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "gfxapi/render_interface.h"

namespace Vexo::test {

// The fields share one type, and the initialiser lists in operator- and
// CountingDevice::creations() fill them by position, so the compiler cannot notice two of them
// swapped. A new kind must take the same place here and in both lists, and also join total() and
// describe(); a value left off the end of a list would silently read 0.
struct DeviceCreations {
    uint64_t pipelines = 0;
    uint64_t shaders = 0;
    uint64_t buffers = 0;
    uint64_t textures = 0;
    uint64_t descriptorSets = 0;
    uint64_t framebuffers = 0;
    uint64_t pipelineLayouts = 0;
    uint64_t samplers = 0;
    // Command queues, acceleration structures, pools, fences, semaphores and query pools land here
    // together.
    uint64_t other = 0;

    uint64_t total() const {
        return pipelines + shaders + buffers + textures + descriptorSets + framebuffers + pipelineLayouts + samplers +
               other;
    }
    // The later snapshot goes on the left. Counters only grow, so 5 pipelines now against 3
    // earlier gives 2; the other way round the unsigned subtraction would wrap to 2^64 - 2.
    DeviceCreations operator-(const DeviceCreations& earlier) const {
        return {pipelines - earlier.pipelines,         shaders - earlier.shaders,
                buffers - earlier.buffers,             textures - earlier.textures,
                descriptorSets - earlier.descriptorSets, framebuffers - earlier.framebuffers,
                pipelineLayouts - earlier.pipelineLayouts, samplers - earlier.samplers,
                other - earlier.other};
    }
};

inline std::string describe(const DeviceCreations& made) {
    return "pipelines " + std::to_string(made.pipelines) + ", shaders " + std::to_string(made.shaders) +
           ", buffers " + std::to_string(made.buffers) + ", textures " + std::to_string(made.textures) +
           ", descriptor sets " + std::to_string(made.descriptorSets) + ", framebuffers " +
           std::to_string(made.framebuffers) + ", layouts " + std::to_string(made.pipelineLayouts) + ", samplers " +
           std::to_string(made.samplers) + ", other " + std::to_string(made.other);
}

class CountingDevice final : public pravik::RenderDevice {
public:
    // The pointer is kept but not owned: the real device must outlive this object, and it must not
    // be null, since calls go through it without a check.
    explicit CountingDevice(pravik::RenderDevice* real) : real_(real) {}

    // Loads the counters one after another, so the result is not a picture of one instant: an
    // object requested by another thread meanwhile may or may not be in it. For exact numbers,
    // call it while no other thread is creating objects.
    DeviceCreations creations() const {
        return {pipelines_.load(),      shaders_.load(),         buffers_.load(),  textures_.load(),
                descriptorSets_.load(), framebuffers_.load(),    layouts_.load(),  samplers_.load(),
                other_.load()};
    }

    std::unique_ptr<pravik::RenderDescriptorSet> createDescriptorSet(const pravik::RenderDescriptorSetDesc& desc) override {
        // Counted before the call, here and in the other create methods, so a request that the
        // real device fails to meet still counts.
        ++descriptorSets_;
        return real_->createDescriptorSet(desc);
    }
    std::unique_ptr<pravik::RenderShader> createShader(const void* data, uint64_t size, const char* entryPointName,
                                                       pravik::RenderShaderFormat format) override {
        ++shaders_;
        return real_->createShader(data, size, entryPointName, format);
    }
    std::unique_ptr<pravik::RenderSampler> createSampler(const pravik::RenderSamplerDesc& desc) override {
        ++samplers_;
        return real_->createSampler(desc);
    }
    // Compute, graphics and raytracing pipelines share one counter, so a difference in it does not
    // tell which of the three was made.
    std::unique_ptr<pravik::RenderPipeline> createComputePipeline(const pravik::RenderComputePipelineDesc& desc) override {
        ++pipelines_;
        return real_->createComputePipeline(desc);
    }
    std::unique_ptr<pravik::RenderPipeline> createGraphicsPipeline(const pravik::RenderGraphicsPipelineDesc& desc) override {
        ++pipelines_;
        return real_->createGraphicsPipeline(desc);
    }
    // Objects handed out by this class are the real device's own, not wrappers, so `previous` can
    // be passed on without unwrapping. A pipeline built from a previous one counts as one more.
    std::unique_ptr<pravik::RenderPipeline> createRaytracingPipeline(const pravik::RenderRaytracingPipelineDesc& desc,
                                                                     const pravik::RenderPipeline* previous) override {
        ++pipelines_;
        return real_->createRaytracingPipeline(desc, previous);
    }
    // Command lists made from the returned queue do not come back through this class, so only the
    // queue itself is counted.
    std::unique_ptr<pravik::RenderCommandQueue> createCommandQueue(pravik::RenderCommandListType type) override {
        ++other_;
        return real_->createCommandQueue(type);
    }
    std::unique_ptr<pravik::RenderBuffer> createBuffer(const pravik::RenderBufferDesc& desc) override {
        ++buffers_;
        return real_->createBuffer(desc);
    }
    std::unique_ptr<pravik::RenderTexture> createTexture(const pravik::RenderTextureDesc& desc) override {
        ++textures_;
        return real_->createTexture(desc);
    }
    std::unique_ptr<pravik::RenderAccelerationStructure> createAccelerationStructure(
        const pravik::RenderAccelerationStructureDesc& desc) override {
        ++other_;
        return real_->createAccelerationStructure(desc);
    }
    std::unique_ptr<pravik::RenderPool> createPool(const pravik::RenderPoolDesc& desc) override {
        ++other_;
        return real_->createPool(desc);
    }
    std::unique_ptr<pravik::RenderPipelineLayout> createPipelineLayout(const pravik::RenderPipelineLayoutDesc& desc) override {
        ++layouts_;
        return real_->createPipelineLayout(desc);
    }
    std::unique_ptr<pravik::RenderCommandFence> createCommandFence() override {
        ++other_;
        return real_->createCommandFence();
    }
    std::unique_ptr<pravik::RenderCommandSemaphore> createCommandSemaphore() override {
        ++other_;
        return real_->createCommandSemaphore();
    }
    std::unique_ptr<pravik::RenderFramebuffer> createFramebuffer(const pravik::RenderFramebufferDesc& desc) override {
        ++framebuffers_;
        return real_->createFramebuffer(desc);
    }
    std::unique_ptr<pravik::RenderQueryPool> createQueryPool(uint32_t queryCount) override {
        ++other_;
        return real_->createQueryPool(queryCount);
    }
    // Works on the caller's struct and returns no object, so no counter moves; the two setters
    // below are the same.
    void setBottomLevelASBuildInfo(pravik::RenderBottomLevelASBuildInfo& buildInfo,
                                   const pravik::RenderBottomLevelASMesh* meshes, uint32_t meshCount,
                                   bool preferFastBuild, bool preferFastTrace) override {
        real_->setBottomLevelASBuildInfo(buildInfo, meshes, meshCount, preferFastBuild, preferFastTrace);
    }
    void setTopLevelASBuildInfo(pravik::RenderTopLevelASBuildInfo& buildInfo,
                                const pravik::RenderTopLevelASInstance* instances, uint32_t instanceCount,
                                bool preferFastBuild, bool preferFastTrace) override {
        real_->setTopLevelASBuildInfo(buildInfo, instances, instanceCount, preferFastBuild, preferFastTrace);
    }
    void setShaderBindingTableInfo(pravik::RenderShaderBindingTableInfo& tableInfo,
                                   const pravik::RenderShaderBindingGroups& groups, const pravik::RenderPipeline* pipeline,
                                   pravik::RenderDescriptorSet** descriptorSets) override {
        real_->setShaderBindingTableInfo(tableInfo, groups, pipeline, descriptorSets);
    }
    // Hands out the real device's own reference, so code that chooses its path by capability
    // behaves as it would without the wrapper.
    const pravik::RenderDeviceCapabilities& getCapabilities() const override { return real_->getCapabilities(); }
    const pravik::RenderDeviceDescription& getDescription() const override { return real_->getDescription(); }
    uint32_t getSampleCountsSupported(pravik::RenderFormat format) const override {
        return real_->getSampleCountsSupported(format);
    }
    bool reservedOperationA() override { return real_->reservedOperationA(); }
    bool reservedOperationB() override { return real_->reservedOperationB(); }

private:
    pravik::RenderDevice* real_;
    // Counting starts at zero for each wrapper and covers only calls made through it; objects
    // created directly on the real device do not show.
    std::atomic<uint64_t> pipelines_{0};
    std::atomic<uint64_t> shaders_{0};
    std::atomic<uint64_t> buffers_{0};
    std::atomic<uint64_t> textures_{0};
    std::atomic<uint64_t> descriptorSets_{0};
    std::atomic<uint64_t> framebuffers_{0};
    std::atomic<uint64_t> layouts_{0};
    std::atomic<uint64_t> samplers_{0};
    std::atomic<uint64_t> other_{0};
};

} // namespace Vexo::test
