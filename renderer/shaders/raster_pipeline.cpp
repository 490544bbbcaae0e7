/*
 * Translates the raster settings into a full graphics pipeline description and creates the
 * pipeline from it. Depth state follows zCmp and zUpd, while blending starts as a plain overwrite
 * that alphaBlend and cvgAdd each modify. The description points at the creation's specialization
 * constants and the shared input tables, so these must stay alive until the pipeline has been
 * created.
 */
#include "renderer/shaders/raster_pipeline.h"

namespace Vexo {

// A pipeline's target format is fixed at creation, so the colour targets it draws into must use
// this same choice.
pravik::RenderFormat rasterColorFormat(bool usesHDR) {
    return usesHDR ? pravik::RenderFormat::R16G16B16A16_UNORM : pravik::RenderFormat::R8G8B8A8_UNORM;
}

pravik::RenderGraphicsPipelineDesc rasterPipelineDescription(const RasterPipelineCreation& creation) {
    using namespace pravik;
    RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = creation.pipelineLayout;
    desc.vertexShader = creation.vertexShader;
    desc.geometryShader = nullptr;
    desc.pixelShader = creation.pixelShader;
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    desc.frontFace = RenderFrontFace::CLOCKWISE;
    // With clockwise triangles as the front, culling drops the clockwise ones and keeps the
    // counter-clockwise ones.
    desc.cullMode = creation.culling ? RenderCullMode::FRONT : RenderCullMode::NONE;
    desc.depthClipEnabled = !creation.noDepthClip;
    desc.depthBias = 0;
    desc.depthBiasClamp = 0.0f;
    desc.slopeScaledDepthBias = 0.0f;

    // A write without a test still needs the test on, passing always.
    desc.depthEnabled = creation.zCmp || creation.zUpd;
    // LESS also rejects a fragment whose depth equals the stored one.
    desc.depthFunction = creation.zCmp ? RenderComparisonFunction::LESS : RenderComparisonFunction::ALWAYS;
    desc.depthWriteEnabled = creation.zUpd;
    desc.depthTargetFormat = RenderFormat::D32_FLOAT;
    desc.stencilEnabled = false;
    desc.stencilReadMask = 0xFF;
    desc.stencilWriteMask = 0xFF;
    for (RenderStencilFaceDesc* face : {&desc.stencilFrontFace, &desc.stencilBackFace}) {
        face->passOp = RenderStencilOp::KEEP;
        face->failOp = RenderStencilOp::KEEP;
        face->depthFailOp = RenderStencilOp::KEEP;
        face->compareFunction = RenderComparisonFunction::ALWAYS;
    }

    desc.multisampling = creation.multisampling;
    desc.alphaToCoverageEnabled = false;

    desc.renderTargetFormat[0] = rasterColorFormat(creation.usesHDR);
    desc.renderTargetCount = 1;
    desc.logicOpEnabled = false;
    RenderBlendDesc& blend = desc.renderTargetBlend[0];
    blend.renderTargetWriteMask = RenderColorWriteEnable::ALL;
    blend.blendEnabled = false;
    blend.srcBlend = RenderBlend::ONE;
    blend.dstBlend = RenderBlend::ZERO;
    blend.blendOp = RenderBlendOperation::ADD;
    blend.srcBlendAlpha = RenderBlend::ONE;
    blend.dstBlendAlpha = RenderBlend::ZERO;
    blend.blendOpAlpha = RenderBlendOperation::ADD;
    if (creation.alphaBlend) {
        // The pixel shader's second output carries the blend weight.
        blend.blendEnabled = true;
        // Colour becomes src x w + dst x (1 - w); a weight of 0.25 keeps three quarters of the
        // target. The alpha factors are untouched, so alpha is still overwritten.
        blend.srcBlend = RenderBlend::SRC1_ALPHA;
        blend.dstBlend = RenderBlend::INV_SRC1_ALPHA;
    }
    // Alpha is summed with the target's: 0.25 onto 0.5 gives 0.75, and the UNORM target clamps at
    // 1. Without alphaBlend the colour factors remain ONE and ZERO, so colour is still replaced.
    if (creation.cvgAdd) {
        blend.blendEnabled = true;
        blend.dstBlendAlpha = RenderBlend::ONE;
    }

    desc.inputSlots = rasterInputSlots.data();
    desc.inputSlotsCount = static_cast<uint32_t>(rasterInputSlots.size());
    desc.inputElements = rasterInputElements.data();
    desc.inputElementsCount = static_cast<uint32_t>(rasterInputElements.size());
    desc.specConstants = creation.specConstants.empty() ? nullptr : creation.specConstants.data();
    desc.specConstantsCount = static_cast<uint32_t>(creation.specConstants.size());
    return desc;
}

std::unique_ptr<pravik::RenderPipeline> createRasterPipeline(const RasterPipelineCreation& creation) {
    return creation.device->createGraphicsPipeline(rasterPipelineDescription(creation));
}

} // namespace Vexo
