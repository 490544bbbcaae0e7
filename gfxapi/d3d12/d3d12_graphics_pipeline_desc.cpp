/*
 * Turns engine enum values and pipeline descriptions into their Direct3D 12 counterparts. Apart
 * from toD3D12TopologyType, the enum converters rely on the two numberings running in step: they
 * range-check a value, cast it with or without a shift, and use a fixed default outside the range.
 * buildGraphicsPipelineStateDesc resets its output and then fills it group by group through these
 * converters and two struct helpers. The output owns the input element array its description
 * points into, so the two must stay together until the pipeline is created.
 */
#include "gfxapi/d3d12/d3d12_graphics_pipeline_desc.h"

#include <algorithm>

#include "gfxapi/d3d12/d3d12_format.h"

namespace pravik {

namespace {

bool inRange(uint32_t value, uint32_t first, uint32_t last) { return value >= first && value <= last; }

// The engine has one logic operation for the whole pipeline while Direct3D 12 stores it per
// target, so the caller passes the same pair for each target.
D3D12_RENDER_TARGET_BLEND_DESC toD3D12RenderTargetBlend(const RenderBlendDesc& blend, bool logicOpEnabled,
                                       RenderLogicOperation logicOp) {
    D3D12_RENDER_TARGET_BLEND_DESC target = {};
    target.BlendEnable = blend.blendEnabled;
    target.LogicOpEnable = logicOpEnabled;
    target.SrcBlend = toD3D12(blend.srcBlend);
    target.DestBlend = toD3D12(blend.dstBlend);
    target.BlendOp = toD3D12(blend.blendOp);
    target.SrcBlendAlpha = toD3D12(blend.srcBlendAlpha);
    target.DestBlendAlpha = toD3D12(blend.dstBlendAlpha);
    target.BlendOpAlpha = toD3D12(blend.blendOpAlpha);
    target.LogicOp = toD3D12(logicOp);
    target.RenderTargetWriteMask = blend.renderTargetWriteMask;
    return target;
}

// Compares every field that toD3D12RenderTargetBlend reads from a blend description. A field added
// there must be added here too, or targets that differ only in it would all blend like the first.
bool sameBlend(const RenderBlendDesc& a, const RenderBlendDesc& b) {
    return a.blendEnabled == b.blendEnabled && a.srcBlend == b.srcBlend && a.dstBlend == b.dstBlend &&
           a.blendOp == b.blendOp && a.srcBlendAlpha == b.srcBlendAlpha && a.dstBlendAlpha == b.dstBlendAlpha &&
           a.blendOpAlpha == b.blendOpAlpha && a.renderTargetWriteMask == b.renderTargetWriteMask;
}

D3D12_DEPTH_STENCILOP_DESC toD3D12StencilFace(const RenderStencilFaceDesc& face) {
    D3D12_DEPTH_STENCILOP_DESC op = {};
    op.StencilFailOp = toD3D12(face.failOp);
    op.StencilDepthFailOp = toD3D12(face.depthFailOp);
    op.StencilPassOp = toD3D12(face.passOp);
    op.StencilFunc = toD3D12(face.compareFunction);
    return op;
}

} // namespace

D3D12_BLEND toD3D12(RenderBlend blend) {
    const auto value = static_cast<uint32_t>(blend);
    // 1 is ZERO in Direct3D's numbering and reaches the last return together with unknown values.
    if (inRange(value, 2, 11)) {
        return static_cast<D3D12_BLEND>(value); // ONE … SRC_ALPHA_SAT keep their numbers
    }
    // Direct3D's numbering skips 12 and 13 and the engine's does not: 12 becomes 14 (BLEND_FACTOR)
    // and 17 becomes 19 (INV_SRC1_ALPHA).
    if (inRange(value, 12, 17)) {
        return static_cast<D3D12_BLEND>(value + 2); // BLEND_FACTOR … INV_SRC1_ALPHA
    }
    return D3D12_BLEND_ZERO;
}

D3D12_BLEND_OP toD3D12(RenderBlendOperation operation) {
    const auto value = static_cast<uint32_t>(operation);
    // ADD is 1, so a range starting at 2 gives 1 and unknown values the same answer. The stencil
    // and comparison converters do the same with KEEP and NEVER.
    return inRange(value, 2, 5) ? static_cast<D3D12_BLEND_OP>(value) : D3D12_BLEND_OP_ADD;
}

D3D12_LOGIC_OP toD3D12(RenderLogicOperation operation) {
    const auto value = static_cast<uint32_t>(operation);
    // Direct3D numbers logic operations from CLEAR = 0, one below the engine: 2 becomes 1 (SET)
    // and 16 becomes 15 (OR_INVERTED).
    return inRange(value, 2, 16) ? static_cast<D3D12_LOGIC_OP>(value - 1) : D3D12_LOGIC_OP_CLEAR;
}

D3D12_STENCIL_OP toD3D12(RenderStencilOp operation) {
    const auto value = static_cast<uint32_t>(operation);
    return inRange(value, 2, 8) ? static_cast<D3D12_STENCIL_OP>(value) : D3D12_STENCIL_OP_KEEP;
}

D3D12_COMPARISON_FUNC toD3D12(RenderComparisonFunction function) {
    const auto value = static_cast<uint32_t>(function);
    return inRange(value, 2, 8) ? static_cast<D3D12_COMPARISON_FUNC>(value) : D3D12_COMPARISON_FUNC_NEVER;
}

// A pipeline state needs only the primitive class, so lists and strips share a value here; the
// exact topology comes from toD3D12Topology.
D3D12_PRIMITIVE_TOPOLOGY_TYPE toD3D12TopologyType(RenderPrimitiveTopology topology) {
    switch (topology) {
    case RenderPrimitiveTopology::POINT_LIST:
        return D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT;
    case RenderPrimitiveTopology::LINE_LIST:
    case RenderPrimitiveTopology::LINE_STRIP:
        return D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE;
    case RenderPrimitiveTopology::TRIANGLE_LIST:
    case RenderPrimitiveTopology::TRIANGLE_STRIP:
    case RenderPrimitiveTopology::TRIANGLE_FAN:
        return D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
    default:
        return D3D12_PRIMITIVE_TOPOLOGY_TYPE_UNDEFINED;
    }
}

D3D_PRIMITIVE_TOPOLOGY toD3D12Topology(RenderPrimitiveTopology topology) {
    const auto value = static_cast<uint32_t>(topology);
    // POINT_LIST … TRIANGLE_STRIP carry Direct3D's numbers; Direct3D 12 has no fans.
    return inRange(value, 1, 5) ? static_cast<D3D_PRIMITIVE_TOPOLOGY>(value) : D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
}

bool buildGraphicsPipelineStateDesc(const RenderGraphicsPipelineDesc& desc, D3D12GraphicsPipelineStateDesc& out) {
    out.desc = {};
    // out may be reused from an earlier call. Clearing drops the old elements but keeps the
    // capacity, so a warm object builds without allocating.
    out.inputElements.clear();
    out.topology = toD3D12Topology(desc.primitiveTopology);
    out.stencilReference = desc.stencilReference;
    D3D12_GRAPHICS_PIPELINE_STATE_DESC& d = out.desc;

    // The zeroed description has a sample mask of 0, which would discard every sample.
    d.SampleMask = 0xFFFFFFFFu;
    d.SampleDesc.Count = desc.multisampling.sampleCount;
    d.PrimitiveTopologyType = toD3D12TopologyType(desc.primitiveTopology);
    // A cut index ends one strip and starts the next, so it applies to strips only. Other
    // topologies keep the zeroed value, which means disabled.
    if (desc.primitiveTopology == RenderPrimitiveTopology::LINE_STRIP ||
        desc.primitiveTopology == RenderPrimitiveTopology::TRIANGLE_STRIP) {
        d.IBStripCutValue = D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF;
    }

    const auto cull = static_cast<uint32_t>(desc.cullMode);
    // NONE, FRONT and BACK are 1 to 3 in both numberings. There is no fallback here: 0 or 4 ends
    // the build with topology and stencilReference set but the description only partly filled.
    if (!inRange(cull, 1, 3)) {
        return false;
    }
    d.RasterizerState.FillMode = D3D12_FILL_MODE_SOLID;
    d.RasterizerState.CullMode = static_cast<D3D12_CULL_MODE>(cull);
    d.RasterizerState.FrontCounterClockwise = desc.frontFace == RenderFrontFace::COUNTER_CLOCKWISE;
    d.RasterizerState.DepthBias = desc.depthBias;
    d.RasterizerState.DepthBiasClamp = desc.depthBiasClamp;
    d.RasterizerState.SlopeScaledDepthBias = desc.slopeScaledDepthBias;
    d.RasterizerState.DepthClipEnable = desc.depthClipEnabled;

    d.DepthStencilState.DepthEnable = desc.depthEnabled;
    d.DepthStencilState.DepthWriteMask =
        desc.depthWriteEnabled ? D3D12_DEPTH_WRITE_MASK_ALL : D3D12_DEPTH_WRITE_MASK_ZERO;
    d.DepthStencilState.DepthFunc = toD3D12(desc.depthFunction);
    d.DepthStencilState.StencilEnable = desc.stencilEnabled;
    // Direct3D 12 keeps stencil masks in 8 bits, so only the low byte survives: 0x1FF becomes
    // 0xFF.
    d.DepthStencilState.StencilReadMask = static_cast<UINT8>(desc.stencilReadMask);
    d.DepthStencilState.StencilWriteMask = static_cast<UINT8>(desc.stencilWriteMask);
    d.DepthStencilState.FrontFace = toD3D12StencilFace(desc.stencilFrontFace);
    d.DepthStencilState.BackFace = toD3D12StencilFace(desc.stencilBackFace);

    // Direct3D 12 has room for eight render targets.
    const uint32_t targetCount = std::min(desc.renderTargetCount, RenderGraphicsPipelineDesc::MAX_RENDER_TARGETS);
    d.BlendState.AlphaToCoverageEnable = desc.alphaToCoverageEnabled;
    // The clamped count keeps the loop below inside the fixed arrays. Formats past it stay zeroed,
    // which is DXGI_FORMAT_UNKNOWN, as Direct3D 12 requires for unused targets.
    d.NumRenderTargets = targetCount;
    bool blendsDiffer = false;
    for (uint32_t i = 0; i < targetCount; i++) {
        d.RTVFormats[i] = toDXGI(desc.renderTargetFormat[i]);
        d.BlendState.RenderTarget[i] =
            toD3D12RenderTargetBlend(desc.renderTargetBlend[i], desc.logicOpEnabled, desc.logicOp);
        // Comparing with target 0 is enough, since targets that all equal it equal each other.
        // Blends A, A, B set the flag at i = 2.
        blendsDiffer |= !sameBlend(desc.renderTargetBlend[i], desc.renderTargetBlend[0]);
    }
    // Without it every target would blend as the first one does; logic operations
    // require it off.
    d.BlendState.IndependentBlendEnable = blendsDiffer && !desc.logicOpEnabled;
    d.DSVFormat = toDXGIDepthStencil(toDXGI(desc.depthTargetFormat));

    // A count that comes with a null array is taken as 0, so the loops below never read through a
    // null pointer.
    const uint32_t elementCount = desc.inputElements != nullptr ? desc.inputElementsCount : 0;
    const uint32_t slotCount = desc.inputSlots != nullptr ? desc.inputSlotsCount : 0;
    out.inputElements.reserve(elementCount);
    for (uint32_t e = 0; e < elementCount; e++) {
        const RenderInputElement& element = desc.inputElements[e];
        D3D12_INPUT_ELEMENT_DESC input = {};
        // Only the pointer is stored, so the name must stay alive until the pipeline has been
        // created.
        input.SemanticName = element.semanticName;
        input.SemanticIndex = element.semanticIndex;
        input.Format = toDXGI(element.format);
        input.InputSlot = element.slotIndex;
        input.AlignedByteOffset = element.alignedByteOffset;
        input.InputSlotClass = D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA;
        input.InstanceDataStepRate = 0;
        // The first slot entry with the element's index decides; without a match the element stays
        // per vertex. With slot 0 per vertex and slot 1 per instance, an element in slot 1 gets
        // step rate 1 and advances once per instance. Direct3D 12 wants rate 0 for per-vertex
        // data, so class and rate change together.
        for (uint32_t s = 0; s < slotCount; s++) {
            if (desc.inputSlots[s].index == element.slotIndex) {
                if (desc.inputSlots[s].classification == RenderInputSlotClassification::PER_INSTANCE_DATA) {
                    input.InputSlotClass = D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA;
                    input.InstanceDataStepRate = 1;
                }
                break;
            }
        }
        out.inputElements.push_back(input);
    }
    d.InputLayout.NumElements = elementCount;
    // Taken after the last push_back, when the array no longer moves. A copy of out would still
    // point into the original's vector.
    d.InputLayout.pInputElementDescs = out.inputElements.empty() ? nullptr : out.inputElements.data();
    return true;
}

} // namespace pravik
