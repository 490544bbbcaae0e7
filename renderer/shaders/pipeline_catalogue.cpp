/*
 * Holds the constant table of built-in pipelines and the two set makers that need a sampler from
 * the library. A row stores functions rather than finished objects: its set makers and SPIR-V
 * getters run only when called, so the table itself needs neither a device nor a library. A row
 * has either one shader in `spirv` or, like textureCopyMS, a null there and three shaders chosen
 * by sample count. The two rows in the "videoInterfaceLinear" group use the same set maker and
 * push-constant size, which they must keep in common to share a layout description.
 */
#include "shaders/pipeline_catalogue.h"

#include "renderer_spirv.h"
#include "shaders/shader_push_blocks.h"

namespace Vexo {

namespace {

// layoutOf cannot serve here, since it passes only a device and this class also takes a sampler.
// The sampler is read from the library at the moment of the call, so the library must have created
// its samplers before it builds the rows that use this maker. The null device means that no
// descriptor set is allocated.
std::unique_ptr<DescriptorSetLayout> videoInterfaceNearestSet(const ShaderLibrary& library) {
    return std::make_unique<VideoInterfaceDescriptorSet>(nullptr, library.nearestSamplers.borderBorder.get());
}

// Serves both videoInterfaceLinear and videoInterfacePixelScaled. Giving either row a different
// sampler or binding would need a separate maker and a separate layout group, because rows of one
// group share a single description.
std::unique_ptr<DescriptorSetLayout> videoInterfaceLinearSet(const ShaderLibrary& library) {
    return std::make_unique<VideoInterfaceDescriptorSet>(nullptr, library.linearSamplers.borderBorder.get());
}

// Rows are built in this order within each stage.
const PipelineCatalogueEntry catalogue[] = {
    // ---- setup: compute ----
    {.name = "boxFilter",
     .record = &ShaderLibrary::boxFilter,
     .kind = PipelineKind::Compute,
     .stage = PipelineStage::Setup,
     .layoutGroup = nullptr,
     .sets = {layoutOf<BoxFilterDescriptorSet>, nullptr},
     .pushConstantSize = sizeof(BoxFilterCB),
     .groupSize = {8, 8, 1},
     .graphics = {},
     .spirv = spirv::boxFilter_comp,
     .spirvPerSampleCount = {},
     .pipelineCreatedWithLayoutOf = nullptr},
    {.name = "fbChangesResetCount",
     .record = &ShaderLibrary::fbChangesResetCount,
     .kind = PipelineKind::Compute,
     .stage = PipelineStage::Setup,
     .layoutGroup = nullptr,
     .sets = {layoutOf<FbChangesCountDescriptorSet>, nullptr},
     .pushConstantSize = 0,
     .groupSize = {1, 1, 1},
     .graphics = {},
     .spirv = spirv::fbChangesResetCount_comp,
     .spirvPerSampleCount = {},
     .pipelineCreatedWithLayoutOf = nullptr},
    {.name = "idleCompute",
     .record = &ShaderLibrary::idleCompute,
     .kind = PipelineKind::Compute,
     .stage = PipelineStage::Setup,
     .layoutGroup = nullptr,
     .sets = {nullptr, nullptr},
     .pushConstantSize = 0,
     .groupSize = {1, 1, 1},
     .graphics = {},
     .spirv = spirv::idleCompute_comp,
     .spirvPerSampleCount = {},
     .pipelineCreatedWithLayoutOf = nullptr},
    // ---- setup: full-screen graphics ----
    {.name = "textureCopy",
     .record = &ShaderLibrary::textureCopy,
     .kind = PipelineKind::Graphics,
     .stage = PipelineStage::Setup,
     .layoutGroup = nullptr,
     .sets = {layoutOf<TextureCopyDescriptorSet>, nullptr},
     .pushConstantSize = sizeof(TextureCopyCB),
     .groupSize = {},
     .graphics = {},
     .spirv = spirv::textureCopy_frag,
     .spirvPerSampleCount = {},
     .pipelineCreatedWithLayoutOf = nullptr},
    {.name = "videoInterfaceNearest",
     .record = &ShaderLibrary::videoInterfaceNearest,
     .kind = PipelineKind::Graphics,
     .stage = PipelineStage::Setup,
     .layoutGroup = nullptr,
     .sets = {videoInterfaceNearestSet, nullptr},
     .pushConstantSize = sizeof(VideoInterfaceCB),
     .groupSize = {},
     .graphics = {.colour = ColourTarget::SwapChain},
     .spirv = spirv::videoInterfaceNearest_frag,
     .spirvPerSampleCount = {},
     .pipelineCreatedWithLayoutOf = nullptr},
    // The nearest record's shader; only the immutable sampler differs.
    {.name = "videoInterfaceLinear",
     .record = &ShaderLibrary::videoInterfaceLinear,
     .kind = PipelineKind::Graphics,
     .stage = PipelineStage::Setup,
     .layoutGroup = "videoInterfaceLinear",
     .sets = {videoInterfaceLinearSet, nullptr},
     .pushConstantSize = sizeof(VideoInterfaceCB),
     .groupSize = {},
     .graphics = {.colour = ColourTarget::SwapChain},
     .spirv = spirv::videoInterfaceNearest_frag,
     .spirvPerSampleCount = {},
     .pipelineCreatedWithLayoutOf = nullptr},
    {.name = "videoInterfacePixelScaled",
     .record = &ShaderLibrary::videoInterfacePixelScaled,
     .kind = PipelineKind::Graphics,
     .stage = PipelineStage::Setup,
     .layoutGroup = "videoInterfaceLinear",
     .sets = {videoInterfaceLinearSet, nullptr},
     .pushConstantSize = sizeof(VideoInterfaceCB),
     .groupSize = {},
     .graphics = {.colour = ColourTarget::SwapChain},
     .spirv = spirv::videoInterfacePixelScaled_frag,
     .spirvPerSampleCount = {},
     .pipelineCreatedWithLayoutOf = nullptr},
    // ---- setupMultisampling ----
    // Resolves into a single-sample target, so it draws with one sample.
    {.name = "textureCopyMS",
     .record = &ShaderLibrary::textureCopyMS,
     .kind = PipelineKind::Graphics,
     .stage = PipelineStage::Multisampling,
     .layoutGroup = nullptr,
     .sets = {layoutOf<TextureCopyDescriptorSet>, nullptr},
     .pushConstantSize = sizeof(TextureCopyCB),
     .groupSize = {},
     .graphics = {},
     .spirv = nullptr,
     .spirvPerSampleCount = {spirv::textureCopyMS2_frag, spirv::textureCopyMS4_frag, spirv::textureCopyMS8_frag},
     .pipelineCreatedWithLayoutOf = nullptr},
};

} // namespace

// The span refers to a static array, so it stays valid for the whole run and callers may keep
// pointers to its rows. Rows name their record through a pointer to member, so the same table can
// fill any ShaderLibrary instance.
std::span<const PipelineCatalogueEntry> pipelineCatalogue() {
    return catalogue;
}

} // namespace Vexo
