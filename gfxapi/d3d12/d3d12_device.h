#pragma once
// The entry objects of the Direct3D 12 back end: the interface, which would own the DXGI
// factory and list the adapters, and the device, which creates the ID3D12Device, its
// descriptor heaps and every other object of the back end.
//
// Direct3D 12 runs here through vkd3d, which has no DXGI: the factory is looked up at
// run time and reported missing, adapters are not listed, and the device is made on
// the run time's default adapter. Interfaces of newer Direct3D 12 revisions that the
// run time lacks are asked for and reported, and the features that need them are
// reported as absent.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/d3d12/memory/d3d12_memory_allocator.h"
#include "gfxapi/render_interface.h"

struct IDXGIFactory4;
struct IDXGIAdapter1;

namespace pravik {

struct D3D12DescriptorHeapAllocator;
struct D3D12PipelineLayout;
struct D3D12Pool;

struct D3D12Interface : RenderInterface {
    // The DXGI factory; null when DXGI is not available.
    IDXGIFactory4* dxgiFactory = nullptr;
    RenderInterfaceCapabilities capabilities;
    std::vector<std::string> deviceNames;
    bool tearingSupported = false;

    D3D12Interface();
    ~D3D12Interface() override;
    std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName) override;
    const std::vector<std::string>& getDeviceNames() const override;
    const RenderInterfaceCapabilities& getCapabilities() const override;
};

struct D3D12Device : RenderDevice {
    ID3D12Device* d3d = nullptr;
    // Ray tracing goes through ID3D12Device5; null when the run time lacks it.
    ID3D12Device5* d3d5 = nullptr;
    D3D12Interface* renderInterface = nullptr;
    // The chosen DXGI adapter; null without DXGI (the run time's default adapter is used).
    IDXGIAdapter1* adapter = nullptr;
    D3D_SHADER_MODEL shaderModel = D3D_SHADER_MODEL_5_1;
    // The memory of every buffer and texture.
    std::unique_ptr<D3D12MemoryAllocator> allocator;
    std::unique_ptr<D3D12PipelineLayout> rtDummyGlobalPipelineLayout;
    std::unique_ptr<D3D12PipelineLayout> rtDummyLocalPipelineLayout;
    std::unique_ptr<D3D12DescriptorHeapAllocator> viewHeapAllocator;
    std::unique_ptr<D3D12DescriptorHeapAllocator> samplerHeapAllocator;
    std::unique_ptr<D3D12DescriptorHeapAllocator> colorTargetHeapAllocator;
    std::unique_ptr<D3D12DescriptorHeapAllocator> depthTargetHeapAllocator;
    std::unique_ptr<D3D12Pool> customUploadPool;
    RenderDeviceCapabilities capabilities;
    RenderDeviceDescription description;
    uint64_t timestampFrequency = 1;
    bool gpuUploadHeapFallback = false;

    D3D12Device(D3D12Interface* renderInterface, const std::string& preferredDeviceName);
    ~D3D12Device() override;

    std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) override;
    std::unique_ptr<RenderShader> createShader(const void* data, uint64_t size, const char* entryPointName,
                                               RenderShaderFormat format) override;
    std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) override;
    std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                             const RenderPipeline* previousPipeline) override;
    std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) override;
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
    std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc& desc) override;
    std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) override;
    std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) override;
    std::unique_ptr<RenderCommandFence> createCommandFence() override;
    std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() override;
    std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) override;
    std::unique_ptr<RenderQueryPool> createQueryPool(uint32_t queryCount) override;
    void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                   uint32_t meshCount, bool preferFastBuild, bool preferFastTrace) override;
    void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) override;
    void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                                   const RenderPipeline* pipeline, RenderDescriptorSet** descriptorSets) override;
    const RenderDeviceCapabilities& getCapabilities() const override;
    const RenderDeviceDescription& getDescription() const override;
    uint32_t getSampleCountsSupported(RenderFormat format) const override;
    bool reservedOperationA() override;
    bool reservedOperationB() override;

private:
    void chooseDevice(const std::string& preferredDeviceName);
    void readTimestampFrequency();
};

} // namespace pravik
