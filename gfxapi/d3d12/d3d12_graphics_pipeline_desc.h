#pragma once
// The fixed-function part of a graphics pipeline state: rasterizer, depth-stencil and
// blend states, render-target and depth formats, primitive topology and input layout.
// The root signature and shader bytecode are the pipeline's to fill in.
#include <vector>

#include "gfxapi/d3d12/d3d12_native.h"
#include "gfxapi/render_records.h"

namespace pravik {

D3D12_BLEND toD3D12(RenderBlend blend);                           // unknown values: ZERO
D3D12_BLEND_OP toD3D12(RenderBlendOperation operation);           // unknown values: ADD
D3D12_LOGIC_OP toD3D12(RenderLogicOperation operation);           // unknown values: CLEAR
D3D12_STENCIL_OP toD3D12(RenderStencilOp operation);              // unknown values: KEEP
D3D12_COMPARISON_FUNC toD3D12(RenderComparisonFunction function); // unknown values: NEVER
D3D12_PRIMITIVE_TOPOLOGY_TYPE toD3D12TopologyType(RenderPrimitiveTopology topology);
// The topology the command list sets; fans and unknown values have none (0).
D3D_PRIMITIVE_TOPOLOGY toD3D12Topology(RenderPrimitiveTopology topology);

struct D3D12GraphicsPipelineStateDesc {
    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc = {}; // InputLayout points into inputElements
    std::vector<D3D12_INPUT_ELEMENT_DESC> inputElements;
    D3D_PRIMITIVE_TOPOLOGY topology = D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
    uint32_t stencilReference = 0;
};

// Fills out from a graphics pipeline description. Returns false, leaving the pipeline
// without a state to create, when the cull mode is not NONE, FRONT or BACK.
bool buildGraphicsPipelineStateDesc(const RenderGraphicsPipelineDesc& desc, D3D12GraphicsPipelineStateDesc& out);

} // namespace pravik
