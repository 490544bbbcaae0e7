/*
 * Hands the shader library a device that needs no GPU: each create call appends its arguments to
 * one shared log and returns a small object carrying a numbered name. That object keeps a
 * reference to the log and appends its name there when destroyed, so creation and destruction can
 * be compared by number across kinds. Pipelines are tied to their shaders through the address of
 * the shader object, so a shader must come from the same device before a pipeline uses it. The
 * device owns the log and therefore has to outlive every object it returned.
 */
#pragma once
// A render device that makes stand-in objects and writes down what it was asked: the
// shaders (data, size, entry point, format), samplers, layouts and pipelines, and the
// order in which objects are destroyed. Operations the shader library never calls
// fail the running test.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfxapi/render_interface.h"

namespace Vexo::test {

// The vectors only grow, so an index into one stays valid for the whole test. The maps are keyed
// by address and nothing erases their entries: look up living objects only, since a later object
// given the same address overwrites the entry.
struct DeviceLog {
    struct Shader {
        const void* data;
        uint64_t size;
        std::string entryPoint;
        pravik::RenderShaderFormat format;
    };
    std::vector<Shader> shaders;
    std::vector<pravik::RenderSamplerDesc> samplers;
    std::vector<pravik::RenderGraphicsPipelineDesc> graphicsPipelines;
    std::vector<pravik::RenderComputePipelineDesc> computePipelines;
    // An entry stays after its layout is destroyed, so compare these pointers by address rather
    // than following them.
    std::vector<const pravik::RenderPipelineLayout*> layouts;
    // Shaders add "shader <n>" here too, so their entries appear among those of the other kinds.
    std::vector<std::string> destroyed; // "layout <n>", "pipeline <n>", "sampler <n>" in creation numbering
    // What each object still alive was made from.
    std::map<const pravik::RenderShader*, size_t> shaderIndexOf;
    // The stored description is a copy, but its shader pointers still refer to objects that may be
    // gone; the index maps below remain usable then.
    std::map<const pravik::RenderPipeline*, pravik::RenderGraphicsPipelineDesc> graphicsDescOf;
    std::map<const pravik::RenderPipeline*, pravik::RenderComputePipelineDesc> computeDescOf;
    // The pixel or compute shader, and the vertex shader, a pipeline was made with
    // (indices into `shaders`; shaders are released right after their pipelines).
    std::map<const pravik::RenderPipeline*, size_t> mainShaderOf;
    std::map<const pravik::RenderPipeline*, size_t> vertexShaderOf;
};

// Only the shader format is set in the capabilities; the name list stays empty and createDevice
// gives null, so a test has to construct its RecordingDevice directly.
class RecordingInterface final : public pravik::RenderInterface {
public:
    explicit RecordingInterface(pravik::RenderShaderFormat format) { capabilities.shaderFormat = format; }
    std::unique_ptr<pravik::RenderDevice> createDevice(const std::string&) override { return nullptr; }
    const std::vector<std::string>& getDeviceNames() const override { return names; }
    const pravik::RenderInterfaceCapabilities& getCapabilities() const override { return capabilities; }

private:
    pravik::RenderInterfaceCapabilities capabilities;
    std::vector<std::string> names;
};

class RecordingDevice final : public pravik::RenderDevice {
public:
    DeviceLog log;

    // Adds logging to any interface type that can be default-constructed. Deleting through a
    // pointer to Base still reaches the logging destructor, because it overrides a virtual one.
    template <typename Base>
    struct Logged : Base {
        Logged(DeviceLog& log, std::string name) : log(log), name(std::move(name)) {}
        // The body runs before the members are destroyed, so the name is still whole here; the log
        // must still exist as well.
        ~Logged() override { log.destroyed.push_back(name); }
        DeviceLog& log;
        std::string name;
    };
    struct Shader : Logged<pravik::RenderShader> {
        using Logged::Logged;
        // Ignoring the new name keeps the numbered one, which the destruction log depends on.
        void setName(const std::string&) override {}
    };
    struct Pipeline : Logged<pravik::RenderPipeline> {
        using Logged::Logged;
        void setName(const std::string&) override {}
        pravik::RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
    };
    using Sampler = Logged<pravik::RenderSampler>;
    using Layout = Logged<pravik::RenderPipelineLayout>;

    std::unique_ptr<pravik::RenderShader> createShader(const void* data, uint64_t size, const char* entryPointName,
                                                       pravik::RenderShaderFormat format) override {
        // Only the data pointer is kept, not the bytes, so the caller's data must live as long as
        // anyone reads it through the log. The entry point is copied into a string and must not be
        // null.
        log.shaders.push_back({data, size, entryPointName, format});
        // The record is already in the list, so its index is size() - 1: the first shader is
        // "shader 0" and sits at shaders[0].
        auto shader = std::make_unique<Shader>(log, "shader " + std::to_string(log.shaders.size() - 1));
        log.shaderIndexOf[shader.get()] = log.shaders.size() - 1;
        return shader;
    }
    std::unique_ptr<pravik::RenderSampler> createSampler(const pravik::RenderSamplerDesc& desc) override {
        log.samplers.push_back(desc);
        return std::make_unique<Sampler>(log, "sampler " + std::to_string(log.samplers.size() - 1));
    }
    std::unique_ptr<pravik::RenderPipelineLayout> createPipelineLayout(const pravik::RenderPipelineLayoutDesc&) override {
        // Named before the push, when size() is already the new layout's index; after the push it
        // would be one too high.
        auto layout = std::make_unique<Layout>(log, "layout " + std::to_string(log.layouts.size()));
        log.layouts.push_back(layout.get());
        return layout;
    }
    std::unique_ptr<pravik::RenderPipeline> createComputePipeline(const pravik::RenderComputePipelineDesc& desc) override {
        log.computePipelines.push_back(desc);
        // Compute and graphics pipelines share one counter, so the number is not an index into
        // either list: made in the order compute, graphics, compute, the last is "pipeline 2" but
        // computePipelines[1].
        auto pipeline = std::make_unique<Pipeline>(log, "pipeline " + std::to_string(pipelines++));
        log.computeDescOf[pipeline.get()] = desc;
        // Resolved to an index now, because the shader's address may belong to another shader
        // later. at() throws std::out_of_range for a shader this device did not make, null
        // included.
        log.mainShaderOf[pipeline.get()] = log.shaderIndexOf.at(desc.computeShader);
        return pipeline;
    }
    std::unique_ptr<pravik::RenderPipeline> createGraphicsPipeline(const pravik::RenderGraphicsPipelineDesc& desc) override {
        log.graphicsPipelines.push_back(desc);
        auto pipeline = std::make_unique<Pipeline>(log, "pipeline " + std::to_string(pipelines++));
        log.graphicsDescOf[pipeline.get()] = desc;
        // Both lookups must succeed, so a graphics pipeline without a pixel shader throws here,
        // after its description has been logged.
        log.mainShaderOf[pipeline.get()] = log.shaderIndexOf.at(desc.pixelShader);
        log.vertexShaderOf[pipeline.get()] = log.shaderIndexOf.at(desc.vertexShader);
        return pipeline;
    }

    // Not used by the shader library.
    std::unique_ptr<pravik::RenderDescriptorSet> createDescriptorSet(const pravik::RenderDescriptorSetDesc&) override {
        return unexpected<pravik::RenderDescriptorSet>();
    }
    std::unique_ptr<pravik::RenderPipeline> createRaytracingPipeline(const pravik::RenderRaytracingPipelineDesc&,
                                                                     const pravik::RenderPipeline*) override {
        return unexpected<pravik::RenderPipeline>();
    }
    std::unique_ptr<pravik::RenderCommandQueue> createCommandQueue(pravik::RenderCommandListType) override {
        return unexpected<pravik::RenderCommandQueue>();
    }
    std::unique_ptr<pravik::RenderBuffer> createBuffer(const pravik::RenderBufferDesc&) override {
        return unexpected<pravik::RenderBuffer>();
    }
    std::unique_ptr<pravik::RenderTexture> createTexture(const pravik::RenderTextureDesc&) override {
        return unexpected<pravik::RenderTexture>();
    }
    std::unique_ptr<pravik::RenderAccelerationStructure> createAccelerationStructure(
        const pravik::RenderAccelerationStructureDesc&) override {
        return unexpected<pravik::RenderAccelerationStructure>();
    }
    std::unique_ptr<pravik::RenderPool> createPool(const pravik::RenderPoolDesc&) override {
        return unexpected<pravik::RenderPool>();
    }
    std::unique_ptr<pravik::RenderCommandFence> createCommandFence() override {
        return unexpected<pravik::RenderCommandFence>();
    }
    std::unique_ptr<pravik::RenderCommandSemaphore> createCommandSemaphore() override {
        return unexpected<pravik::RenderCommandSemaphore>();
    }
    std::unique_ptr<pravik::RenderFramebuffer> createFramebuffer(const pravik::RenderFramebufferDesc&) override {
        return unexpected<pravik::RenderFramebuffer>();
    }
    std::unique_ptr<pravik::RenderQueryPool> createQueryPool(uint32_t) override {
        return unexpected<pravik::RenderQueryPool>();
    }
    void setBottomLevelASBuildInfo(pravik::RenderBottomLevelASBuildInfo&, const pravik::RenderBottomLevelASMesh*,
                                   uint32_t, bool, bool) override {
        ADD_FAILURE() << "unexpected device call";
    }
    void setTopLevelASBuildInfo(pravik::RenderTopLevelASBuildInfo&, const pravik::RenderTopLevelASInstance*, uint32_t,
                                bool, bool) override {
        ADD_FAILURE() << "unexpected device call";
    }
    void setShaderBindingTableInfo(pravik::RenderShaderBindingTableInfo&, const pravik::RenderShaderBindingGroups&,
                                   const pravik::RenderPipeline*, pravik::RenderDescriptorSet**) override {
        ADD_FAILURE() << "unexpected device call";
    }
    const pravik::RenderDeviceCapabilities& getCapabilities() const override { return capabilities; }
    const pravik::RenderDeviceDescription& getDescription() const override { return description; }
    // Answers that no sample count is supported, without failing the test, as do the two
    // operations below.
    uint32_t getSampleCountsSupported(pravik::RenderFormat) const override { return 0; }
    bool reservedOperationA() override { return false; }
    bool reservedOperationB() override { return false; }

private:
    template <typename T>
    std::unique_ptr<T> unexpected() {
        // ADD_FAILURE marks the test failed but lets it run on, and unlike FAIL it can be used in
        // a function that returns a value. The caller then receives null.
        ADD_FAILURE() << "unexpected device call";
        return nullptr;
    }

    uint32_t pipelines = 0;
    pravik::RenderDeviceCapabilities capabilities;
    pravik::RenderDeviceDescription description;
};

} // namespace Vexo::test
