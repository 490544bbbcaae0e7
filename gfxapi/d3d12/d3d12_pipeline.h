/*
 * Gives the three pipeline kinds a common base that carries the device and a kind tag, with the
 * Direct3D objects held by the derived types. Construction does all the creation work and signals
 * failure through null object pointers, so users check those before binding. The COM pointers are
 * owned and released by the destructors, while the device and layout pointers are borrowed.
 */
#pragma once
// Compute and graphics pipelines (pipeline state objects) and the ray-tracing pipeline,
// which needs ID3D12Device5 and is reported without it.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/render_interface.h"

namespace pravik {

struct D3D12Device;
struct D3D12PipelineLayout;

struct D3D12Pipeline : RenderPipeline {
    // Numbering starts at 1, so the 0 that type defaults to matches no kind.
    enum Type : uint32_t { COMPUTE = 1, GRAPHICS = 2, RAYTRACING = 3 };

    D3D12Device* device = nullptr;
    uint32_t type = 0;

    D3D12Pipeline(D3D12Device* device, uint32_t type) : device(device), type(type) {}
};

struct D3D12ComputePipeline : D3D12Pipeline {
    ID3D12PipelineState* d3d = nullptr;

    D3D12ComputePipeline(D3D12Device* device, const RenderComputePipelineDesc& desc);
    ~D3D12ComputePipeline() override;
    void setName(const std::string& name) override;
    RenderPipelineProgram getProgram(const std::string& name) const override;
};

struct D3D12GraphicsPipeline : D3D12Pipeline {
    // Null when the cull mode was rejected or the device refused the description.
    ID3D12PipelineState* d3d = nullptr;
    std::vector<RenderInputSlot> inputSlots;
    // Set even when d3d is null. It stays UNDEFINED for topologies Direct3D 12 cannot draw, such
    // as fans.
    D3D_PRIMITIVE_TOPOLOGY topology = D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
    uint32_t stencilReference = 0;

    D3D12GraphicsPipeline(D3D12Device* device, const RenderGraphicsPipelineDesc& desc);
    ~D3D12GraphicsPipeline() override;
    void setName(const std::string& name) override;
    RenderPipelineProgram getProgram(const std::string& name) const override;
};

struct D3D12RaytracingPipeline : D3D12Pipeline {
    // Null without ray tracing.
    ID3D12StateObject* stateObject = nullptr;
    // A second interface of the state object with its own reference, so it is released separately.
    ID3D12StateObjectProperties* stateObjectProperties = nullptr;
    std::vector<const void*> shaderIdentifiers;
    std::unordered_map<std::string, uint32_t> programMap;
    // Borrowed from the description; the destructor leaves it alone.
    const RenderPipelineLayout* pipelineLayout = nullptr;

    D3D12RaytracingPipeline(D3D12Device* device, const RenderRaytracingPipelineDesc& desc,
                            const RenderPipeline* previousPipeline);
    ~D3D12RaytracingPipeline() override;
    void setName(const std::string& name) override;
    RenderPipelineProgram getProgram(const std::string& name) const override;
};

} // namespace pravik
