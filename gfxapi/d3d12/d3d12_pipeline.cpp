#include "d3d12/d3d12_pipeline.h"

#include <algorithm>

#include "d3d12/d3d12_com.h"
#include "d3d12/d3d12_device.h"
#include "d3d12/d3d12_format.h"
#include "d3d12/d3d12_pipeline_layout.h"
#include "d3d12/d3d12_resources.h"
#include "d3d12/d3d12_result.h"

namespace pravik {

namespace {

D3D12_SHADER_BYTECODE bytecodeOf(const RenderShader* shader) {
    const auto* d3dShader = static_cast<const D3D12Shader*>(shader);
    if (d3dShader == nullptr || d3dShader->bytecode.empty()) {
        return {nullptr, 0};
    }
    return {d3dShader->bytecode.data(), d3dShader->bytecode.size()};
}

ID3D12RootSignature* rootSignatureOf(const RenderPipelineLayout* layout) {
    const auto* d3dLayout = static_cast<const D3D12PipelineLayout*>(layout);
    return d3dLayout != nullptr ? d3dLayout->rootSignature : nullptr;
}

// Comparison functions and stencil operations share the numbers 2 to 8 with Direct3D 12;
// anything else is the first of each (NEVER, KEEP).
uint32_t passTwoToEight(uint32_t value) {
    return value >= 2 && value <= 8 ? value : 1;
}

D3D12_BLEND toD3D12Blend(RenderBlend blend) {
    const auto value = static_cast<uint32_t>(blend);
    if (value >= 2 && value <= 11) {
        return static_cast<D3D12_BLEND>(value);
    }
    if (value >= 12 && value <= 17) {
        return static_cast<D3D12_BLEND>(value + 2);
    }
    return D3D12_BLEND_ZERO;
}

D3D12_BLEND_OP toD3D12BlendOp(RenderBlendOperation operation) {
    const auto value = static_cast<uint32_t>(operation);
    return value >= 2 && value <= 5 ? static_cast<D3D12_BLEND_OP>(value) : D3D12_BLEND_OP_ADD;
}

D3D12_DEPTH_STENCILOP_DESC toD3D12StencilFace(const RenderStencilFaceDesc& face) {
    D3D12_DEPTH_STENCILOP_DESC op{};
    op.StencilFailOp = static_cast<D3D12_STENCIL_OP>(passTwoToEight(static_cast<uint32_t>(face.failOp)));
    op.StencilDepthFailOp = static_cast<D3D12_STENCIL_OP>(passTwoToEight(static_cast<uint32_t>(face.depthFailOp)));
    op.StencilPassOp = static_cast<D3D12_STENCIL_OP>(passTwoToEight(static_cast<uint32_t>(face.passOp)));
    op.StencilFunc = static_cast<D3D12_COMPARISON_FUNC>(passTwoToEight(static_cast<uint32_t>(face.compareFunction)));
    return op;
}

void nameObject(ID3D12Object* object, const std::string& name) {
    if (object != nullptr) {
        object->SetName(toWide(name).data());
    }
}

} // namespace

bool fillGraphicsPipelineState(const RenderGraphicsPipelineDesc& desc, D3D12_GRAPHICS_PIPELINE_STATE_DESC& state,
                               std::vector<D3D12_INPUT_ELEMENT_DESC>& inputElements,
                               D3D_PRIMITIVE_TOPOLOGY& topology) {
    state = {};
    state.SampleMask = 0xFFFFFFFFu;
    state.SampleDesc.Count = desc.multisampling.sampleCount;

    topology = D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
    switch (desc.primitiveTopology) {
    case RenderPrimitiveTopology::POINT_LIST:
        state.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT;
        topology = D3D_PRIMITIVE_TOPOLOGY_POINTLIST;
        break;
    case RenderPrimitiveTopology::LINE_LIST:
        state.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE;
        topology = D3D_PRIMITIVE_TOPOLOGY_LINELIST;
        break;
    case RenderPrimitiveTopology::LINE_STRIP:
        state.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE;
        state.IBStripCutValue = D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF;
        topology = D3D_PRIMITIVE_TOPOLOGY_LINESTRIP;
        break;
    case RenderPrimitiveTopology::TRIANGLE_LIST:
        state.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
        topology = D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
        break;
    case RenderPrimitiveTopology::TRIANGLE_STRIP:
        state.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
        state.IBStripCutValue = D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF;
        topology = D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP;
        break;
    case RenderPrimitiveTopology::TRIANGLE_FAN:
        // Direct3D 12 has no fans: the type is kept, the topology stays undefined.
        state.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
        break;
    default:
        state.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_UNDEFINED;
        break;
    }

    const auto cullMode = static_cast<uint32_t>(desc.cullMode);
    if (cullMode < 1 || cullMode > 3) {
        return false;
    }
    D3D12_RASTERIZER_DESC& rasterizer = state.RasterizerState;
    rasterizer.FillMode = D3D12_FILL_MODE_SOLID;
    rasterizer.CullMode = static_cast<D3D12_CULL_MODE>(cullMode);
    rasterizer.FrontCounterClockwise = desc.frontFace == RenderFrontFace::COUNTER_CLOCKWISE;
    rasterizer.DepthBias = desc.depthBias;
    rasterizer.DepthBiasClamp = desc.depthBiasClamp;
    rasterizer.SlopeScaledDepthBias = desc.slopeScaledDepthBias;
    rasterizer.DepthClipEnable = desc.depthClipEnabled;

    D3D12_DEPTH_STENCIL_DESC& depth = state.DepthStencilState;
    depth.DepthEnable = desc.depthEnabled;
    depth.DepthWriteMask = desc.depthWriteEnabled ? D3D12_DEPTH_WRITE_MASK_ALL : D3D12_DEPTH_WRITE_MASK_ZERO;
    depth.DepthFunc = static_cast<D3D12_COMPARISON_FUNC>(passTwoToEight(static_cast<uint32_t>(desc.depthFunction)));
    depth.StencilEnable = desc.stencilEnabled;
    depth.StencilReadMask = static_cast<UINT8>(desc.stencilReadMask);
    depth.StencilWriteMask = static_cast<UINT8>(desc.stencilWriteMask);
    depth.FrontFace = toD3D12StencilFace(desc.stencilFrontFace);
    depth.BackFace = toD3D12StencilFace(desc.stencilBackFace);

    D3D12_BLEND_DESC& blend = state.BlendState;
    blend.AlphaToCoverageEnable = desc.alphaToCoverageEnabled;
    state.NumRenderTargets = desc.renderTargetCount;
    const uint32_t targets = std::min<uint32_t>(desc.renderTargetCount, RenderGraphicsPipelineDesc::MAX_RENDER_TARGETS);
    const auto logicOp = static_cast<uint32_t>(desc.logicOp);
    for (uint32_t i = 0; i < targets; ++i) {
        state.RTVFormats[i] = toDXGI(desc.renderTargetFormat[i]);
        const RenderBlendDesc& source = desc.renderTargetBlend[i];
        D3D12_RENDER_TARGET_BLEND_DESC& target = blend.RenderTarget[i];
        target.BlendEnable = source.blendEnabled;
        target.LogicOpEnable = desc.logicOpEnabled;
        target.SrcBlend = toD3D12Blend(source.srcBlend);
        target.DestBlend = toD3D12Blend(source.dstBlend);
        target.BlendOp = toD3D12BlendOp(source.blendOp);
        target.SrcBlendAlpha = toD3D12Blend(source.srcBlendAlpha);
        target.DestBlendAlpha = toD3D12Blend(source.dstBlendAlpha);
        target.BlendOpAlpha = toD3D12BlendOp(source.blendOpAlpha);
        target.LogicOp = logicOp >= 2 && logicOp <= 16 ? static_cast<D3D12_LOGIC_OP>(logicOp - 1) : D3D12_LOGIC_OP_CLEAR;
        target.RenderTargetWriteMask = source.renderTargetWriteMask;
    }
    state.DSVFormat = toDXGIDepthStencil(toDXGI(desc.depthTargetFormat));

    inputElements.clear();
    for (uint32_t i = 0; i < desc.inputElementsCount; ++i) {
        const RenderInputElement& element = desc.inputElements[i];
        D3D12_INPUT_ELEMENT_DESC native{};
        native.SemanticName = element.semanticName;
        native.SemanticIndex = element.semanticIndex;
        native.Format = toDXGI(element.format);
        native.InputSlot = element.slotIndex;
        native.AlignedByteOffset = element.alignedByteOffset;
        native.InputSlotClass = D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA;
        for (uint32_t s = 0; s < desc.inputSlotsCount; ++s) {
            if (desc.inputSlots[s].index == element.slotIndex) {
                if (desc.inputSlots[s].classification == RenderInputSlotClassification::PER_INSTANCE_DATA) {
                    native.InputSlotClass = D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA;
                    native.InstanceDataStepRate = 1;
                }
                break;
            }
        }
        inputElements.push_back(native);
    }
    state.InputLayout = {inputElements.empty() ? nullptr : inputElements.data(),
                         static_cast<UINT>(inputElements.size())};
    return true;
}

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
    if (desc.inputSlots != nullptr) {
        inputSlots.assign(desc.inputSlots, desc.inputSlots + desc.inputSlotsCount);
    }
    thread_local std::vector<D3D12_INPUT_ELEMENT_DESC> inputElements;
    D3D12_GRAPHICS_PIPELINE_STATE_DESC state{};
    if (!fillGraphicsPipelineState(desc, state, inputElements, topology)) {
        return;
    }
    state.pRootSignature = rootSignatureOf(desc.pipelineLayout);
    state.VS = bytecodeOf(desc.vertexShader);
    state.GS = bytecodeOf(desc.geometryShader);
    state.PS = bytecodeOf(desc.pixelShader);
    if (FAILED(device->d3d->CreateGraphicsPipelineState(&state, IID_ID3D12PipelineState,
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
        reportD3D12Failure(previousPipeline != nullptr && desc.stateUpdateEnabled ? "AddToStateObject" : "CreateStateObject", E_NOINTERFACE);
    }
}

D3D12RaytracingPipeline::~D3D12RaytracingPipeline() {
    releaseCom(stateObjectProperties);
    releaseCom(stateObject);
}

void D3D12RaytracingPipeline::setName(const std::string&) {}

RenderPipelineProgram D3D12RaytracingPipeline::getProgram(const std::string& name) const {
    const auto found = programMap.find(name);
    // An unknown name answers the first program.
    return {found != programMap.end() ? found->second : 0u};
}

} // namespace pravik
