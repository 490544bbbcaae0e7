/*
 * Draws one image into the swap-chain framebuffer as a single pass. Each render call picks a
 * pipeline record and its sampler from the filtering mode, binds the source image through a cached
 * descriptor set, works out viewport and scissor, fills the push constants and issues the draw.
 * Only the descriptor set and the layout it was made for survive between calls; the caller must
 * supply an open command list.
 */
#include "renderer/app/vi_renderer.h"

#include "renderer/app/content_rect.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/shaders/shader_push_blocks.h"

namespace Vexo {

VIRenderer::VIRenderer() = default;

VIRenderer::~VIRenderer() = default;

// The sampler must be the one the record's layout was made with, so both are chosen together.
// Unlisted modes fall to the nearest record. The result points into the library, which must
// outlive it.
VIRecordChoice chooseVIRecord(const ShaderLibrary& library, UserConfiguration::Filtering filtering) {
    switch (filtering) {
    case UserConfiguration::Filtering::Linear:
        return {&library.videoInterfaceLinear, library.videoInterfaceLinearSampler.get()};
    case UserConfiguration::Filtering::AntiAliasedPixelScaling:
        return {&library.videoInterfacePixelScaled, library.videoInterfaceLinearSampler.get()};
    default:
        return {&library.videoInterfaceNearest, library.nearestSamplers.borderBorder.get()};
    }
}

void VIRenderer::render(const RenderParams& params) {
    const auto [record, sampler] = chooseVIRecord(*params.shaderLibrary, params.filtering);
    // The linear and pixel-scaled records share one layout, so one set serves both.
    if (descriptorSet == nullptr || descriptorSetLayout != record->pipelineLayout.get()) {
        descriptorSet.reset();
        descriptorSet = std::make_unique<VideoInterfaceDescriptorSet>(params.device, sampler);
        descriptorSetLayout = record->pipelineLayout.get();
    }
    // Bound anew on each call, because the cached set may still refer to an earlier frame's image.
    descriptorSet->descriptorSet->setTexture(descriptorSet->gInput, params.texture,
                                             pravik::RenderTextureLayout::SHADER_READ, nullptr);

    pravik::RenderViewport viewport;
    pravik::RenderRect scissor;
    const float scale[2] = {params.resolutionScale[0], params.resolutionScale[1]};
    computePresentRectangles(params.swapChain, params.vi, scale, params.downsampleFactor, params.removeBlackBorders,
                             params.fillMode, viewport, scissor);

    pravik::RenderCommandList* list = params.commandList;
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);

    const ViewSize view = params.vi.viewRectangle();
    const float factor = static_cast<float>(params.downsampleFactor);
    VideoInterfaceCB constants{};
    // Size of the active area in source pixels: a view 320 wide at scale 4 with factor 2 gives 320
    // * 4 / 2 = 640.
    constants.videoResolution[0] = static_cast<float>(view.width) * params.resolutionScale[0] / factor;
    constants.videoResolution[1] = static_cast<float>(view.height) * params.resolutionScale[1] / factor;
    constants.textureResolution[0] = static_cast<float>(params.textureSize[0]);
    constants.textureResolution[1] = static_cast<float>(params.textureSize[1]);
    constants.gamma = params.vi.gamma();
    constants.divotFilter = params.divotFilter ? 1u : 0u;
    constants.divotThreshold = params.divotThreshold;

    list->setPipeline(record->pipeline.get());
    list->setGraphicsPipelineLayout(record->pipelineLayout.get());
    list->setGraphicsDescriptorSet(descriptorSet->descriptorSet.get(), 0);
    list->setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    // No vertex buffer is bound, so the vertex shader has to derive its three corners from the
    // vertex index.
    list->setVertexBuffers(0, nullptr, 0, nullptr);
    list->drawInstanced(3, 1, 0, 0);
}

} // namespace Vexo
