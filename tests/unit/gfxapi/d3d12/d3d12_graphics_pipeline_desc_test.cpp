/*
 * Checks how a render pipeline description becomes a Direct3D 12 pipeline state description,
 * without creating a pipeline. The enumeration conversions are tested alone first, and
 * buildGraphicsPipelineStateDesc is then run on descriptions that vary one setting, fill in many
 * at once, or combine settings that affect each other. Its output holds the Direct3D description
 * along with the values that belong on the command list, namely the exact topology and the stencil
 * reference, and the array of input elements. The builder can refuse a description by returning
 * false, so its result is checked on each call.
 */
#include <gtest/gtest.h>

#include "gfxapi/d3d12/d3d12_graphics_pipeline_desc.h"

namespace d3d12_graphics_pipeline_desc_test {
namespace {

using namespace pravik;

// The enumerations by name: each render value beside the Direct3D 12 value of its name.
TEST(D3D12GraphicsPipelineDesc, EnumerationsByName) {
// The macro pastes one name into both enumerations, so a row pairs values by name whatever their
// numbers are. Fallback rows are written out because they have no namesake, and an unknown factor
// becomes ZERO.
#define BLEND(name) {RenderBlend::name, D3D12_BLEND_##name}
    const std::pair<RenderBlend, D3D12_BLEND> blends[] = {
        BLEND(ZERO), BLEND(ONE), BLEND(SRC_COLOR), BLEND(INV_SRC_COLOR), BLEND(SRC_ALPHA), BLEND(INV_SRC_ALPHA),
        BLEND(DEST_ALPHA), BLEND(INV_DEST_ALPHA), BLEND(DEST_COLOR), BLEND(INV_DEST_COLOR), BLEND(SRC_ALPHA_SAT),
        BLEND(BLEND_FACTOR), BLEND(INV_BLEND_FACTOR), BLEND(SRC1_COLOR), BLEND(INV_SRC1_COLOR), BLEND(SRC1_ALPHA),
        BLEND(INV_SRC1_ALPHA), {RenderBlend::UNKNOWN, D3D12_BLEND_ZERO},
        {static_cast<RenderBlend>(18), D3D12_BLEND_ZERO},
    };
#undef BLEND
    for (const auto& [blend, expected] : blends) {
        EXPECT_EQ(toD3D12(blend), expected) << int(blend);
    }

// Unknown operations become ADD, the ordinary blend equation.
#define OP(name) {RenderBlendOperation::name, D3D12_BLEND_OP_##name}
    const std::pair<RenderBlendOperation, D3D12_BLEND_OP> blendOps[] = {
        OP(ADD), OP(SUBTRACT), OP(REV_SUBTRACT), OP(MIN), OP(MAX),
        {RenderBlendOperation::UNKNOWN, D3D12_BLEND_OP_ADD}, {static_cast<RenderBlendOperation>(6), D3D12_BLEND_OP_ADD},
    };
#undef OP
    for (const auto& [op, expected] : blendOps) {
        EXPECT_EQ(toD3D12(op), expected) << int(op);
    }

// The fallback CLEAR has the value 0 in Direct3D 12, which is also what a zeroed description would
// hold.
#define LOGIC(name) {RenderLogicOperation::name, D3D12_LOGIC_OP_##name}
    const std::pair<RenderLogicOperation, D3D12_LOGIC_OP> logicOps[] = {
        LOGIC(CLEAR), LOGIC(SET), LOGIC(COPY), LOGIC(COPY_INVERTED), LOGIC(NOOP), LOGIC(INVERT), LOGIC(AND),
        LOGIC(NAND), LOGIC(OR), LOGIC(NOR), LOGIC(XOR), LOGIC(EQUIV), LOGIC(AND_REVERSE), LOGIC(AND_INVERTED),
        LOGIC(OR_REVERSE), LOGIC(OR_INVERTED), {RenderLogicOperation::UNKNOWN, D3D12_LOGIC_OP_CLEAR},
        {static_cast<RenderLogicOperation>(17), D3D12_LOGIC_OP_CLEAR},
    };
#undef LOGIC
    for (const auto& [op, expected] : logicOps) {
        EXPECT_EQ(toD3D12(op), expected) << int(op);
    }

    // Written out by hand because the names differ: clamping is called SAT in Direct3D, and the
    // plain INCR and DECR wrap. Incrementing an 8-bit stencil value of 255 leaves 255 with
    // INCR_SAT and gives 0 with INCR.
    const std::pair<RenderStencilOp, D3D12_STENCIL_OP> stencilOps[] = {
        {RenderStencilOp::KEEP, D3D12_STENCIL_OP_KEEP},
        {RenderStencilOp::ZERO, D3D12_STENCIL_OP_ZERO},
        {RenderStencilOp::REPLACE, D3D12_STENCIL_OP_REPLACE},
        {RenderStencilOp::INCREMENT_AND_CLAMP, D3D12_STENCIL_OP_INCR_SAT},
        {RenderStencilOp::DECREMENT_AND_CLAMP, D3D12_STENCIL_OP_DECR_SAT},
        {RenderStencilOp::INVERT, D3D12_STENCIL_OP_INVERT},
        {RenderStencilOp::INCREMENT_AND_WRAP, D3D12_STENCIL_OP_INCR},
        {RenderStencilOp::DECREMENT_AND_WRAP, D3D12_STENCIL_OP_DECR},
        {RenderStencilOp::UNKNOWN, D3D12_STENCIL_OP_KEEP},
        {static_cast<RenderStencilOp>(9), D3D12_STENCIL_OP_KEEP},
    };
    for (const auto& [op, expected] : stencilOps) {
        EXPECT_EQ(toD3D12(op), expected) << int(op);
    }

// An unknown comparison becomes NEVER, so it lets nothing pass.
#define CMP(name) {RenderComparisonFunction::name, D3D12_COMPARISON_FUNC_##name}
    const std::pair<RenderComparisonFunction, D3D12_COMPARISON_FUNC> comparisons[] = {
        CMP(NEVER), CMP(LESS), CMP(EQUAL), CMP(LESS_EQUAL), CMP(GREATER), CMP(NOT_EQUAL), CMP(GREATER_EQUAL),
        CMP(ALWAYS), {RenderComparisonFunction::UNKNOWN, D3D12_COMPARISON_FUNC_NEVER},
        {static_cast<RenderComparisonFunction>(9), D3D12_COMPARISON_FUNC_NEVER},
    };
#undef CMP
    for (const auto& [function, expected] : comparisons) {
        EXPECT_EQ(toD3D12(function), expected) << int(function);
    }
}

TEST(D3D12GraphicsPipelineDesc, TopologiesByTable) {
    using T = RenderPrimitiveTopology;
    struct Case {
        T topology;
        D3D12_PRIMITIVE_TOPOLOGY_TYPE type;
        // The exact topology, which has to be set on the command list because the pipeline state
        // records no more than points, lines or triangles.
        D3D_PRIMITIVE_TOPOLOGY kept;
        D3D12_INDEX_BUFFER_STRIP_CUT_VALUE cut;
    };
    const auto NO_CUT = D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED;
    // With this value an index of 0xFFFF ends the current strip and starts a new one. Lists have
    // no strips to cut, so there it stays disabled and 0xFFFF is an ordinary index.
    const auto CUT = D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF;
    // A fan still gets the triangle type, but its exact topology is UNDEFINED. Neither that nor an
    // unknown topology makes the builder return false, so callers cannot rely on the result to
    // detect them.
    const Case cases[] = {
        {T::POINT_LIST, D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT, D3D_PRIMITIVE_TOPOLOGY_POINTLIST, NO_CUT},
        {T::LINE_LIST, D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE, D3D_PRIMITIVE_TOPOLOGY_LINELIST, NO_CUT},
        {T::LINE_STRIP, D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE, D3D_PRIMITIVE_TOPOLOGY_LINESTRIP, CUT},
        {T::TRIANGLE_LIST, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE, D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST, NO_CUT},
        {T::TRIANGLE_STRIP, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE, D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, CUT},
        {T::TRIANGLE_FAN, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE, D3D_PRIMITIVE_TOPOLOGY_UNDEFINED, NO_CUT},
        {T::UNKNOWN, D3D12_PRIMITIVE_TOPOLOGY_TYPE_UNDEFINED, D3D_PRIMITIVE_TOPOLOGY_UNDEFINED, NO_CUT},
        {static_cast<T>(7), D3D12_PRIMITIVE_TOPOLOGY_TYPE_UNDEFINED, D3D_PRIMITIVE_TOPOLOGY_UNDEFINED, NO_CUT},
    };
    for (const Case& c : cases) {
        RenderGraphicsPipelineDesc desc;
        desc.primitiveTopology = c.topology;
        // An unknown cull mode makes the build fail, so a valid one is set here to leave the
        // topology as the only thing under test.
        desc.cullMode = RenderCullMode::NONE;
        D3D12GraphicsPipelineStateDesc out;
        ASSERT_TRUE(buildGraphicsPipelineStateDesc(desc, out));
        EXPECT_EQ(out.desc.PrimitiveTopologyType, c.type) << int(c.topology);
        EXPECT_EQ(out.topology, c.kept) << int(c.topology);
        EXPECT_EQ(out.desc.IBStripCutValue, c.cut) << int(c.topology);
    }
}

TEST(D3D12GraphicsPipelineDesc, CullModes) {
    const std::pair<RenderCullMode, D3D12_CULL_MODE> valid[] = {{RenderCullMode::NONE, D3D12_CULL_MODE_NONE},
                                                                {RenderCullMode::FRONT, D3D12_CULL_MODE_FRONT},
                                                                {RenderCullMode::BACK, D3D12_CULL_MODE_BACK}};
    for (const auto& [mode, expected] : valid) {
        RenderGraphicsPipelineDesc desc;
        desc.cullMode = mode;
        D3D12GraphicsPipelineStateDesc out;
        ASSERT_TRUE(buildGraphicsPipelineStateDesc(desc, out));
        EXPECT_EQ(out.desc.RasterizerState.CullMode, expected);
    }
    // Unlike the blend, stencil and comparison values above, a cull mode outside the three valid
    // ones has no fallback: the whole build returns false, and the output is not examined
    // afterwards.
    for (const auto mode : {RenderCullMode::UNKNOWN, static_cast<RenderCullMode>(4)}) {
        RenderGraphicsPipelineDesc desc;
        desc.cullMode = mode;
        D3D12GraphicsPipelineStateDesc out;
        EXPECT_FALSE(buildGraphicsPipelineStateDesc(desc, out)) << int(mode);
    }
}

TEST(D3D12GraphicsPipelineDesc, AFullDescription) {
    // Index 1 appears twice with conflicting classifications, and no entry has index 5, which the
    // COLOR element uses. The input layout checks at the end depend on both.
    const RenderInputSlot slots[] = {{0, 20, RenderInputSlotClassification::PER_VERTEX_DATA},
                                     {1, 16, RenderInputSlotClassification::PER_INSTANCE_DATA},
                                     {1, 16, RenderInputSlotClassification::PER_VERTEX_DATA}};
    const RenderInputElement elements[] = {{"POSITION", 0, 0, RenderFormat::R32G32B32_FLOAT, 0, 0},
                                           {"TEXCOORD", 0, 1, RenderFormat::R32G32_FLOAT, 0, 12},
                                           {"TEXCOORD", 1, 2, RenderFormat::R8G8B8A8_UNORM, 1, 0},
                                           {"COLOR", 0, 3, RenderFormat::R8G8B8A8_UNORM, 5, 0}};
    RenderGraphicsPipelineDesc desc;
    desc.cullMode = RenderCullMode::BACK;
    desc.frontFace = RenderFrontFace::COUNTER_CLOCKWISE;
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    desc.depthBias = -3;
    desc.depthBiasClamp = 0.25f;
    desc.slopeScaledDepthBias = 1.5f;
    desc.depthClipEnabled = true;
    desc.depthEnabled = true;
    desc.depthWriteEnabled = true;
    desc.depthFunction = RenderComparisonFunction::GREATER_EQUAL;
    desc.stencilEnabled = true;
    // Direct3D 12 stores the stencil masks in eight bits, so the higher bits are dropped: 0x1F0
    // becomes 0xF0 and 0xABC becomes 0xBC.
    desc.stencilReadMask = 0x1F0;
    desc.stencilWriteMask = 0xABC;
    desc.stencilReference = 0x42;
    // The members are given by position as pass, fail and depth-fail operation, then the
    // comparison. D3D12_DEPTH_STENCILOP_DESC starts with the fail operation instead, so the three
    // differ here to expose a mix-up.
    desc.stencilFrontFace = {RenderStencilOp::REPLACE, RenderStencilOp::ZERO, RenderStencilOp::INVERT,
                             RenderComparisonFunction::EQUAL};
    desc.stencilBackFace = {RenderStencilOp::UNKNOWN, RenderStencilOp::KEEP, RenderStencilOp::DECREMENT_AND_WRAP,
                            RenderComparisonFunction::UNKNOWN};
    desc.multisampling.sampleCount = 4;
    desc.alphaToCoverageEnabled = true;
    desc.renderTargetCount = 2;
    desc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
    desc.renderTargetFormat[1] = RenderFormat::R16G16B16A16_FLOAT;
    // By position: the enable flag, the source and destination colour factors and their operation,
    // the same three for alpha, then the write mask. Colour uses ADD and alpha uses MAX, so
    // exchanging the two halves would be noticed.
    desc.renderTargetBlend[0] = {true, RenderBlend::SRC_ALPHA, RenderBlend::INV_SRC_ALPHA, RenderBlendOperation::ADD,
                                 RenderBlend::ONE, RenderBlend::ZERO, RenderBlendOperation::MAX, 0xF};
    desc.renderTargetBlend[1] = {false, RenderBlend::ONE, RenderBlend::ZERO, RenderBlendOperation::ADD,
                                 RenderBlend::ONE, RenderBlend::ZERO, RenderBlendOperation::ADD, 0x7};
    desc.depthTargetFormat = RenderFormat::D32_FLOAT_S8_UINT;
    desc.inputSlots = slots;
    desc.inputSlotsCount = 3;
    desc.inputElements = elements;
    desc.inputElementsCount = 4;

    D3D12GraphicsPipelineStateDesc out;
    ASSERT_TRUE(buildGraphicsPipelineStateDesc(desc, out));
    const D3D12_GRAPHICS_PIPELINE_STATE_DESC& d = out.desc;
    // Nothing set above names a root signature, so the field has to be null and not left
    // indeterminate.
    EXPECT_EQ(d.pRootSignature, nullptr);
    // All ones lets each sample be written; a mask left at 0 would discard all coverage and
    // nothing would be drawn.
    EXPECT_EQ(d.SampleMask, 0xFFFFFFFFu);
    EXPECT_EQ(d.SampleDesc.Count, 4u);
    EXPECT_EQ(d.SampleDesc.Quality, 0u);
    EXPECT_EQ(d.RasterizerState.FillMode, D3D12_FILL_MODE_SOLID);
    EXPECT_TRUE(d.RasterizerState.FrontCounterClockwise);
    EXPECT_EQ(d.RasterizerState.DepthBias, -3);
    EXPECT_EQ(d.RasterizerState.DepthBiasClamp, 0.25f);
    EXPECT_EQ(d.RasterizerState.SlopeScaledDepthBias, 1.5f);
    EXPECT_TRUE(d.RasterizerState.DepthClipEnable);
    // False even with four samples, because in Direct3D this flag selects the line anti-aliasing
    // algorithm. Multisampling itself follows from SampleDesc.
    EXPECT_FALSE(d.RasterizerState.MultisampleEnable);
    EXPECT_TRUE(d.DepthStencilState.DepthEnable);
    EXPECT_EQ(d.DepthStencilState.DepthWriteMask, D3D12_DEPTH_WRITE_MASK_ALL);
    EXPECT_EQ(d.DepthStencilState.DepthFunc, D3D12_COMPARISON_FUNC_GREATER_EQUAL);
    EXPECT_TRUE(d.DepthStencilState.StencilEnable);
    EXPECT_EQ(d.DepthStencilState.StencilReadMask, 0xF0);
    EXPECT_EQ(d.DepthStencilState.StencilWriteMask, 0xBC);
    EXPECT_EQ(d.DepthStencilState.FrontFace.StencilPassOp, D3D12_STENCIL_OP_REPLACE);
    EXPECT_EQ(d.DepthStencilState.FrontFace.StencilFailOp, D3D12_STENCIL_OP_ZERO);
    EXPECT_EQ(d.DepthStencilState.FrontFace.StencilDepthFailOp, D3D12_STENCIL_OP_INVERT);
    EXPECT_EQ(d.DepthStencilState.FrontFace.StencilFunc, D3D12_COMPARISON_FUNC_EQUAL);
    // The back face was given UNKNOWN for its pass operation and its comparison, which turn into
    // KEEP and NEVER without failing the build.
    EXPECT_EQ(d.DepthStencilState.BackFace.StencilPassOp, D3D12_STENCIL_OP_KEEP);
    EXPECT_EQ(d.DepthStencilState.BackFace.StencilDepthFailOp, D3D12_STENCIL_OP_DECR);
    EXPECT_EQ(d.DepthStencilState.BackFace.StencilFunc, D3D12_COMPARISON_FUNC_NEVER);
    EXPECT_EQ(out.stencilReference, 0x42u);
    EXPECT_EQ(out.topology, D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);

    EXPECT_TRUE(d.BlendState.AlphaToCoverageEnable);
    EXPECT_TRUE(d.BlendState.IndependentBlendEnable); // the two targets blend differently
    EXPECT_EQ(d.NumRenderTargets, 2u);
    EXPECT_EQ(d.RTVFormats[0], DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(d.RTVFormats[1], DXGI_FORMAT_R16G16B16A16_FLOAT);
    // Direct3D 12 expects the formats beyond NumRenderTargets to be UNKNOWN, so unused entries
    // must be cleared.
    EXPECT_EQ(d.RTVFormats[2], DXGI_FORMAT_UNKNOWN);
    const D3D12_RENDER_TARGET_BLEND_DESC& rt0 = d.BlendState.RenderTarget[0];
    EXPECT_TRUE(rt0.BlendEnable);
    EXPECT_FALSE(rt0.LogicOpEnable);
    EXPECT_EQ(rt0.SrcBlend, D3D12_BLEND_SRC_ALPHA);
    EXPECT_EQ(rt0.DestBlend, D3D12_BLEND_INV_SRC_ALPHA);
    EXPECT_EQ(rt0.BlendOp, D3D12_BLEND_OP_ADD);
    EXPECT_EQ(rt0.SrcBlendAlpha, D3D12_BLEND_ONE);
    EXPECT_EQ(rt0.DestBlendAlpha, D3D12_BLEND_ZERO);
    EXPECT_EQ(rt0.BlendOpAlpha, D3D12_BLEND_OP_MAX);
    // Has no effect while LogicOpEnable is false, but the field still has to hold a defined value.
    EXPECT_EQ(rt0.LogicOp, D3D12_LOGIC_OP_CLEAR);
    EXPECT_EQ(rt0.RenderTargetWriteMask, 0xF);
    EXPECT_EQ(d.BlendState.RenderTarget[1].RenderTargetWriteMask, 0x7);
    // The plain translation of this format is typeless, which a depth view cannot use, so the
    // builder has to apply the depth-stencil adjustment as well.
    EXPECT_EQ(d.DSVFormat, DXGI_FORMAT_D32_FLOAT_S8X24_UINT);

    // Elements take the classification of the first slot of their index; an element of
    // a slot that is not listed reads per vertex.
    ASSERT_EQ(d.InputLayout.NumElements, 4u);
    // The description refers to the vector held in out and owns no copy, so destroying or resizing
    // that vector would leave the pointer dangling.
    ASSERT_EQ(d.InputLayout.pInputElementDescs, out.inputElements.data());
    const D3D12_INPUT_ELEMENT_DESC* e = d.InputLayout.pInputElementDescs;
    EXPECT_STREQ(e[0].SemanticName, "POSITION");
    EXPECT_EQ(e[0].Format, DXGI_FORMAT_R32G32B32_FLOAT);
    EXPECT_EQ(e[0].InputSlotClass, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA);
    // Direct3D 12 requires a step rate of 0 for per-vertex elements. The per-instance element
    // below has 1, which advances it once for each instance.
    EXPECT_EQ(e[0].InstanceDataStepRate, 0u);
    EXPECT_EQ(e[1].AlignedByteOffset, 12u);
    EXPECT_EQ(e[2].SemanticIndex, 1u);
    EXPECT_EQ(e[2].InputSlot, 1u);
    EXPECT_EQ(e[2].InputSlotClass, D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA);
    EXPECT_EQ(e[2].InstanceDataStepRate, 1u);
    EXPECT_EQ(e[3].InputSlot, 5u);
    EXPECT_EQ(e[3].InputSlotClass, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA);
}

TEST(D3D12GraphicsPipelineDesc, BlendSharingLogicOpsAndTargetLimit) {
    RenderGraphicsPipelineDesc desc;
    desc.cullMode = RenderCullMode::NONE;
    desc.renderTargetCount = 3;
    // Reused for all three builds, so the later ones also show that the builder replaces the
    // results of an earlier call.
    D3D12GraphicsPipelineStateDesc out;
    ASSERT_TRUE(buildGraphicsPipelineStateDesc(desc, out));
    EXPECT_FALSE(out.desc.BlendState.IndependentBlendEnable); // all alike
    EXPECT_EQ(out.desc.DepthStencilState.DepthWriteMask, D3D12_DEPTH_WRITE_MASK_ZERO);
    EXPECT_EQ(out.desc.DSVFormat, DXGI_FORMAT_UNKNOWN);
    // Without input elements the pointer has to be null, whatever data() returns for an empty
    // vector.
    EXPECT_EQ(out.desc.InputLayout.pInputElementDescs, nullptr);

    // A differing write mask would by itself call for independent blending, as in the full
    // description above, so the false result below must come from the logic operation.
    desc.renderTargetBlend[2].renderTargetWriteMask = 0x1;
    desc.logicOpEnabled = true;
    desc.logicOp = RenderLogicOperation::XOR;
    ASSERT_TRUE(buildGraphicsPipelineStateDesc(desc, out));
    EXPECT_FALSE(out.desc.BlendState.IndependentBlendEnable); // logic operations need it off
    // The operation is written to each of the three targets, although Direct3D reads only
    // RenderTarget[0] while independent blending is off.
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_TRUE(out.desc.BlendState.RenderTarget[i].LogicOpEnable);
        EXPECT_EQ(out.desc.BlendState.RenderTarget[i].LogicOp, D3D12_LOGIC_OP_XOR);
    }

    // Direct3D 12 has room for eight targets, so a count of 12 is cut to 8 and the build still
    // succeeds. Without that limit the builder would run past its eight-entry format and blend
    // arrays.
    desc.renderTargetCount = 12;
    ASSERT_TRUE(buildGraphicsPipelineStateDesc(desc, out));
    EXPECT_EQ(out.desc.NumRenderTargets, 8u);
}

} // namespace
} // namespace d3d12_graphics_pipeline_desc_test
