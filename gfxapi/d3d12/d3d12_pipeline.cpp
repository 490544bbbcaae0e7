/*
 * Creates Direct3D 12 pipeline objects in the constructors and releases them in the destructors.
 * The compute and graphics constructors gather a state description from the layout's root
 * signature and the shaders' bytecode, then ask the device for a pipeline state; if that fails the
 * object still exists, with d3d null. The graphics path gets its fixed-function state from
 * buildGraphicsPipelineStateDesc first and adds the root signature and shaders afterwards, because
 * that call resets the whole description.
 */
#include "gfxapi/d3d12/d3d12_pipeline.h"

#include <algorithm>

#include "gfxapi/d3d12/d3d12_com.h"
#include "gfxapi/d3d12/d3d12_device.h"
#include "gfxapi/d3d12/d3d12_format.h"
#include "gfxapi/d3d12/d3d12_graphics_pipeline_desc.h"
#include "gfxapi/d3d12/d3d12_pipeline_layout.h"
#include "gfxapi/d3d12/d3d12_resources.h"
#include "gfxapi/d3d12/d3d12_result.h"

namespace pravik {

namespace {

// The result borrows the shader's memory, so the shader must live until the create call returns. A
// null or empty shader gives a zero length, which for a graphics stage means the stage is absent.
D3D12_SHADER_BYTECODE bytecodeOf(const RenderShader* shader) {
    const auto* d3dShader = static_cast<const D3D12Shader*>(shader);
    if (d3dShader == nullptr || d3dShader->bytecode.empty()) {
        return {nullptr, 0};
    }
    return {d3dShader->bytecode.data(), d3dShader->bytecode.size()};
}

// Null both for a missing layout and for a layout whose root signature could not be created.
ID3D12RootSignature* rootSignatureOf(const RenderPipelineLayout* layout) {
    const auto* d3dLayout = static_cast<const D3D12PipelineLayout*>(layout);
    return d3dLayout != nullptr ? d3dLayout->rootSignature : nullptr;
}

// A pipeline without a state has nothing to name, so the null check makes setName do nothing
// there.
void nameObject(ID3D12Object* object, const std::string& name) {
    if (object != nullptr) {
        object->SetName(toWide(name).data());
    }
}

} // namespace

// ---- Compute ----

D3D12ComputePipeline::D3D12ComputePipeline(D3D12Device* device, const RenderComputePipelineDesc& desc)
    : D3D12Pipeline(device, COMPUTE) {
    D3D12_COMPUTE_PIPELINE_STATE_DESC state{};
    state.pRootSignature = rootSignatureOf(desc.pipelineLayout);
    state.CS = bytecodeOf(desc.computeShader);
    // Failures are not reported: the pipeline simply has no state.
    if (FAILED(device->d3d->CreateComputePipelineState(&state, IID_ID3D12PipelineState,
                                                       reinterpret_cast<void**>(&d3d)))) {
        d3d = nullptr;
    }
}

D3D12ComputePipeline::~D3D12ComputePipeline() {
    releaseCom(d3d);
}

void D3D12ComputePipeline::setName(const std::string& name) {
    nameObject(d3d, name);
}

RenderPipelineProgram D3D12ComputePipeline::getProgram(const std::string&) const {
    return {};
}

// ---- Graphics ----

D3D12GraphicsPipeline::D3D12GraphicsPipeline(D3D12Device* device, const RenderGraphicsPipelineDesc& desc)
    : D3D12Pipeline(device, GRAPHICS), stencilReference(desc.stencilReference) {
    // The slots are copied because desc only points at the caller's array, while the pipeline
    // keeps them for its whole life.
    if (desc.inputSlots != nullptr) {
        inputSlots.assign(desc.inputSlots, desc.inputSlots + desc.inputSlotsCount);
    }
    // Per thread, so pipelines can be made on several threads without allocating once warm.
    thread_local D3D12GraphicsPipelineStateDesc state;
    // The topology is taken before the cull mode can end construction.
    topology = toD3D12Topology(desc.primitiveTopology);
    if (!buildGraphicsPipelineStateDesc(desc, state)) {
        // An invalid cull mode leaves d3d null, while inputSlots, topology and stencilReference
        // are already set.
        return;
    }
    // The reused state may hold another pipeline's pointers between calls. The build above has
    // zeroed them, and all stages used here are assigned anew, so none carries over.
    state.desc.pRootSignature = rootSignatureOf(desc.pipelineLayout);
    state.desc.VS = bytecodeOf(desc.vertexShader);
    state.desc.GS = bytecodeOf(desc.geometryShader);
    state.desc.PS = bytecodeOf(desc.pixelShader);
    if (FAILED(device->d3d->CreateGraphicsPipelineState(&state.desc, IID_ID3D12PipelineState,
                                                        reinterpret_cast<void**>(&d3d)))) {
        d3d = nullptr;
    }
}

D3D12GraphicsPipeline::~D3D12GraphicsPipeline() {
    releaseCom(d3d);
}

void D3D12GraphicsPipeline::setName(const std::string& name) {
    nameObject(d3d, name);
}

RenderPipelineProgram D3D12GraphicsPipeline::getProgram(const std::string&) const {
    return {};
}

// ---- Ray tracing ----

D3D12RaytracingPipeline::D3D12RaytracingPipeline(D3D12Device* device, const RenderRaytracingPipelineDesc& desc,
                                                 const RenderPipeline* previousPipeline)
    : D3D12Pipeline(device, RAYTRACING), pipelineLayout(desc.pipelineLayout) {
    // State objects are made by ID3D12Device5, which a run time without ray tracing
    // lacks: the pipeline has no shader identifiers and no programs.
    if (device->d3d5 == nullptr) {
        // No exception is thrown, so the object exists with null state pointers. The reported name
        // follows the request: AddToStateObject needs both a previous pipeline and
        // stateUpdateEnabled, anything else is CreateStateObject.
        reportD3D12Failure(previousPipeline != nullptr && desc.stateUpdateEnabled ? "AddToStateObject" : "CreateStateObject", E_NOINTERFACE);
    }
}

D3D12RaytracingPipeline::~D3D12RaytracingPipeline() {
    releaseCom(stateObjectProperties);
    releaseCom(stateObject);
}

void D3D12RaytracingPipeline::setName(const std::string&) {}

RenderPipelineProgram D3D12RaytracingPipeline::getProgram(const std::string& name) const {
    // find is used because operator[] would insert missing names and cannot be called on a const
    // map.
    const auto found = programMap.find(name);
    // An unknown name answers the first program.
    return {found != programMap.end() ? found->second : 0u};
}

} // namespace pravik
