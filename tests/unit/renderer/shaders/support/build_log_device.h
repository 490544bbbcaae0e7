/*
 * Records what is asked of a render device so that a test can compare it afterwards. The create
 * calls append to two logs that only grow, and a logged pipeline names its shaders by position in
 * the shader log, so a test joins the results of shaders() and pipelines() by index. One mutex
 * guards the logs, the counters and the hold flag, and one condition variable serves both
 * directions: a held creation announces itself to waitForHeld, and hold(false) lets it go on. To
 * catch builds in flight, a test calls hold(true) before they start, then waitForHeld, then
 * hold(false) before it joins their threads.
 */
#pragma once
// A device for the specialised-shader builds on several threads: it makes stand-in
// shaders, layouts and pipelines, keeps a copy of every shader's code and every graphics
// pipeline's state under a lock, notes which were made on the "Vexo Shader" threads,
// and can hold those threads' pipeline creations until released.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "gfxapi/render_interface.h"

namespace build_log_device {

using namespace pravik;

inline bool onShaderThread() {
    // Zero-filled, so if the name cannot be read the comparison sees an empty string and the
    // answer is false.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return std::string(name) == "Vexo Shader";
}

struct LoggedShader {
    std::vector<uint32_t> words;
    std::string entryPoint;
    RenderShaderFormat format;
    bool onShaderThread;
};

// The description is a shallow copy, so its shader pointers may dangle once the shaders are freed;
// the two indices stay usable because log entries are never removed. An index is SIZE_MAX where
// the description had no shader.
struct LoggedPipeline {
    RenderGraphicsPipelineDesc desc;
    bool onShaderThread;
    size_t vertexShader; // indices into the logged shaders
    size_t pixelShader;
};

class BuildLogDevice : public RenderDevice {
public:
    struct Shader : RenderShader {
        explicit Shader(size_t index) : index(index) {}
        void setName(const std::string&) override {}
        size_t index;
    };
    struct Pipeline : RenderPipeline {
        explicit Pipeline(BuildLogDevice& device) : device(device) {}
        // Locks the device's mutex, so the device must outlive its pipelines, and a pipeline must
        // not be destroyed by a thread that already holds that mutex.
        ~Pipeline() override {
            std::lock_guard lock(device.mutex);
            device.destroyedPipelines++;
        }
        void setName(const std::string&) override {}
        RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
        BuildLogDevice& device;
    };
    struct Layout : RenderPipelineLayout {};

    RenderDeviceCapabilities capabilities;
    RenderDeviceDescription description;

    BuildLogDevice() { capabilities.descriptorIndexing = true; }

    // Returns a copy, so the caller can walk it without the lock while other threads append and
    // perhaps reallocate the log.
    std::vector<LoggedShader> shaders() {
        std::lock_guard lock(mutex);
        return loggedShaders;
    }
    std::vector<LoggedPipeline> pipelines() {
        std::lock_guard lock(mutex);
        return loggedPipelines;
    }
    size_t shaderThreadPipelines() {
        std::lock_guard lock(mutex);
        size_t count = 0;
        for (const LoggedPipeline& pipeline : loggedPipelines) {
            count += pipeline.onShaderThread ? 1 : 0;
        }
        return count;
    }
    size_t destroyed() {
        std::lock_guard lock(mutex);
        return destroyedPipelines;
    }
    // Index in shaders() of a shader this device made (none for null).
    static size_t indexOf(const RenderShader* shader) {
        return shader != nullptr ? static_cast<const Shader*>(shader)->index : SIZE_MAX;
    }

    /// While held, pipelines asked for on the shader threads wait; `waitForHeld` sees them.
    void hold(bool on) {
        {
            // The flag changes under the lock, so a creation that has just tested it cannot miss
            // the wake-up that follows.
            std::lock_guard lock(mutex);
            holding = on;
        }
        changed.notify_all();
    }
    // Returns false if fewer than `count` creations are waiting at once within 20 seconds, so a
    // stuck build fails the test instead of hanging it.
    bool waitForHeld(size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return held >= count; });
    }

    std::unique_ptr<RenderShader> createShader(const void* data, uint64_t size, const char* entry,
                                               RenderShaderFormat format) override {
        // Only whole words are kept: 10 bytes give 2 words, and 8 bytes are copied. Null data with
        // a size leaves zeroed words.
        std::vector<uint32_t> words(size / 4);
        if (data != nullptr && size > 0) {
            std::memcpy(words.data(), data, words.size() * 4);
        }
        std::lock_guard lock(mutex);
        loggedShaders.push_back({std::move(words), entry, format, onShaderThread()});
        // The lock is still held here, so the last position belongs to the entry just pushed, even
        // with several threads creating shaders.
        return std::make_unique<Shader>(loggedShaders.size() - 1);
    }
    std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc&) override {
        return std::make_unique<Layout>();
    }
    std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) override {
        const bool shaderThread = onShaderThread();
        std::unique_lock lock(mutex);
        if (shaderThread && holding) {
            held++;
            // Wakes waitForHeld, which shares this condition variable with the held creations;
            // that is why notify_all is used, as notify_one could wake the wrong kind of waiter.
            changed.notify_all();
            // Waiting gives up the mutex, so other threads can still create, log and query. The
            // pipeline is logged only after release, so pipelines() does not show it while it is
            // held.
            changed.wait(lock, [&] { return !holding; });
            held--;
        }
        RenderGraphicsPipelineDesc copy = desc;
        copy.specConstants = nullptr; // the record's list does not outlive the call
        loggedPipelines.push_back({copy, shaderThread, indexOf(desc.vertexShader), indexOf(desc.pixelShader)});
        return std::make_unique<Pipeline>(*this);
    }

    // From here on the interface is only filled in: the remaining create calls return null and the
    // build-info setters leave their output untouched.
    std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc&) override { return nullptr; }
    std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc&) override { return nullptr; }
    std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc&) override { return nullptr; }
    std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc&,
                                                             const RenderPipeline*) override {
        return nullptr;
    }
    std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType) override { return nullptr; }
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc&) override { return nullptr; }
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc&) override { return nullptr; }
    std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc&) override {
        return nullptr;
    }
    std::unique_ptr<RenderPool> createPool(const RenderPoolDesc&) override { return nullptr; }
    std::unique_ptr<RenderCommandFence> createCommandFence() override { return nullptr; }
    std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() override { return nullptr; }
    std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc&) override { return nullptr; }
    std::unique_ptr<RenderQueryPool> createQueryPool(uint32_t) override { return nullptr; }
    void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo&, const RenderBottomLevelASMesh*, uint32_t, bool,
                                   bool) override {}
    void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo&, const RenderTopLevelASInstance*, uint32_t, bool,
                                bool) override {}
    void setShaderBindingTableInfo(RenderShaderBindingTableInfo&, const RenderShaderBindingGroups&,
                                   const RenderPipeline*, RenderDescriptorSet**) override {}
    const RenderDeviceCapabilities& getCapabilities() const override { return capabilities; }
    const RenderDeviceDescription& getDescription() const override { return description; }
    uint32_t getSampleCountsSupported(RenderFormat) const override { return 1; }
    bool reservedOperationA() override { return false; }
    bool reservedOperationB() override { return false; }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<LoggedShader> loggedShaders;
    std::vector<LoggedPipeline> loggedPipelines;
    size_t destroyedPipelines = 0;
    bool holding = false;
    // Creations waiting now, not a running total: with two threads held it is 2, and it falls back
    // to 0 as each one wakes after release.
    size_t held = 0;
};

} // namespace build_log_device
