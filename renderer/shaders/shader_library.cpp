/*
 * Turns the pipeline catalogue into the library's layouts and pipelines, one stage at a time. Both
 * setup calls create a StageBuilder, which gathers the stage's rows into groups with a common
 * layout description, gives each row's record a layout, then builds the pipelines. The samplers
 * are made before the first stage, because the descriptor set makers are handed the library. Rows
 * with a shader per sample count are built only when the count has a slot.
 */
#include "renderer/shaders/shader_library.h"

#include <cstring>
#include <optional>
#include <vector>

#include "gfxapi/render_pipeline_layout_builder.h"
#include "renderer/common/target_formats.h"
#include "renderer/shaders/pipeline_catalogue.h"
#include "renderer/shaders/shader_creation.h"

namespace Vexo {

namespace {

// What every full-screen pipeline of the library starts from.
pravik::RenderGraphicsPipelineDesc defaultGraphicsDesc() {
    // Sets each field explicitly, so buildPipeline has to change only what a catalogue row asks
    // for: shaders, layout, target formats, depth and multisampling.
    pravik::RenderGraphicsPipelineDesc desc;
    desc.geometryShader = nullptr;
    desc.primitiveTopology = pravik::RenderPrimitiveTopology::TRIANGLE_LIST;
    desc.cullMode = pravik::RenderCullMode::NONE;
    desc.frontFace = pravik::RenderFrontFace::CLOCKWISE;
    desc.depthEnabled = false;
    desc.depthWriteEnabled = false;
    desc.depthFunction = pravik::RenderComparisonFunction::LESS;
    desc.depthTargetFormat = pravik::RenderFormat::UNKNOWN;
    desc.depthClipEnabled = false;
    desc.depthBias = 0;
    desc.depthBiasClamp = 0.0f;
    desc.slopeScaledDepthBias = 0.0f;
    desc.dynamicDepthBiasEnabled = false;
    desc.stencilEnabled = false;
    desc.stencilReadMask = 0xFF;
    desc.stencilWriteMask = 0xFF;
    desc.stencilReference = 0;
    for (pravik::RenderStencilFaceDesc* face : {&desc.stencilFrontFace, &desc.stencilBackFace}) {
        face->failOp = pravik::RenderStencilOp::KEEP;
        face->depthFailOp = pravik::RenderStencilOp::KEEP;
        face->passOp = pravik::RenderStencilOp::KEEP;
        face->compareFunction = pravik::RenderComparisonFunction::ALWAYS;
    }
    desc.multisampling = pravik::RenderMultisampling();
    desc.alphaToCoverageEnabled = false;
    for (pravik::RenderBlendDesc& blend : desc.renderTargetBlend) {
        blend.blendEnabled = false;
        blend.srcBlend = pravik::RenderBlend::ONE;
        blend.dstBlend = pravik::RenderBlend::ZERO;
        blend.blendOp = pravik::RenderBlendOperation::ADD;
        blend.srcBlendAlpha = pravik::RenderBlend::ONE;
        blend.dstBlendAlpha = pravik::RenderBlend::ZERO;
        blend.blendOpAlpha = pravik::RenderBlendOperation::ADD;
        blend.renderTargetWriteMask = pravik::RenderColorWriteEnable::ALL;
    }
    desc.renderTargetCount = 1;
    desc.logicOpEnabled = false;
    desc.logicOp = pravik::RenderLogicOperation::NOOP;
    desc.inputSlots = nullptr;
    desc.inputSlotsCount = 0;
    desc.inputElements = nullptr;
    desc.inputElementsCount = 0;
    desc.specConstants = nullptr;
    desc.specConstantsCount = 0;
    return desc;
}

// A row with a null group name matches nothing, not even another such row, so it gets a layout
// description of its own.
bool sameLayoutGroup(const PipelineCatalogueEntry& a, const PipelineCatalogueEntry& b) {
    return a.stage == b.stage && a.layoutGroup != nullptr && b.layoutGroup != nullptr &&
           std::strcmp(a.layoutGroup, b.layoutGroup) == 0;
}

// Builds the catalogue rows of one stage.
class StageBuilder {
public:
    StageBuilder(ShaderLibrary& library, pravik::RenderDevice* device, pravik::RenderShaderFormat format,
                 const pravik::RenderMultisampling& multisampling, std::optional<size_t> sampleCountSlot)
        : library(library), device(device), format(format), multisampling(multisampling),
          sampleCountSlot(sampleCountSlot) {
        // Made once and shared by the graphics rows of the stage; it must live until the last of
        // their pipelines has been created.
        vertexShader = createShader(device, format, fullScreenVertexShaderForms(), VertexEntryPoint);
    }

    // Groups follow the order of their first row. If rows 0 and 3 share a group, i = 0 builds both
    // and marks row 3 done, so the loop passes over it later.
    void build(PipelineStage stage) {
        const std::span<const PipelineCatalogueEntry> rows = pipelineCatalogue();
        std::vector<bool> done(rows.size(), false);
        for (size_t i = 0; i < rows.size(); i++) {
            if (done[i] || rows[i].stage != stage) {
                continue;
            }
            std::vector<const PipelineCatalogueEntry*> group = {&rows[i]};
            for (size_t j = i + 1; j < rows.size(); j++) {
                if (!done[j] && sameLayoutGroup(rows[i], rows[j])) {
                    group.push_back(&rows[j]);
                    done[j] = true;
                }
            }
            buildGroup(group);
        }
    }

private:
    // buildPipeline dereferences the sample-count slot for per-count rows, so it may be called
    // only for rows that this check lets through.
    bool skipped(const PipelineCatalogueEntry& row) const { return row.perSampleCount() && !sampleCountSlot; }

    // A group with at least one row to build gives new layouts to all of its rows, including
    // skipped ones, which get no new pipeline.
    void buildGroup(const std::vector<const PipelineCatalogueEntry*>& group) {
        bool anyBuilt = false;
        for (const PipelineCatalogueEntry* row : group) {
            anyBuilt = anyBuilt || !skipped(*row);
        }
        if (!anyBuilt) {
            return; // the records keep their layouts and pipelines
        }

        // One description, one layout object per row. The builder copies the sets'
        // ranges, so the set classes may go once it is finished.
        const PipelineCatalogueEntry& first = *group.front();
        // The first row speaks for the whole group: its push-constant size, kind and sets are the
        // ones used, so rows that share a group name must agree on them.
        layoutBuilder.begin();
        if (first.pushConstantSize > 0) {
            const uint32_t stageFlags = first.kind == PipelineKind::Compute ? pravik::RenderShaderStageFlag::COMPUTE
                                                                             : pravik::RenderShaderStageFlag::PIXEL;
            layoutBuilder.addPushConstant(0, 0, 0, first.pushConstantSize, stageFlags);
        }
        for (SetLayoutMaker makeSet : first.sets) {
            // Unused places in a row's set list are null and add nothing to the layout.
            if (makeSet != nullptr) {
                const std::unique_ptr<DescriptorSetLayout> set = makeSet(library);
                layoutBuilder.addDescriptorSet(set->descriptorSetDesc);
            }
        }
        layoutBuilder.end();
        // Every layout of the group is created before any pipeline, because a row may build its
        // pipeline with the layout of another record.
        for (const PipelineCatalogueEntry* row : group) {
            (library.*row->record).pipelineLayout = device->createPipelineLayout(layoutBuilder.pipelineLayoutDesc);
        }

        for (const PipelineCatalogueEntry* row : group) {
            if (!skipped(*row)) {
                buildPipeline(*row);
            }
        }
    }

    void buildPipeline(const PipelineCatalogueEntry& row) {
        ShaderRecord& record = library.*row.record;
        // The slot picks the shader built for the sample count: with 4 samples the slot is 1, so
        // the second getter is called.
        const SpirvGetter spirv = row.perSampleCount() ? row.spirvPerSampleCount[*sampleCountSlot] : row.spirv;
        const ShaderForms forms = {.dxil = {}, .spirv = spirv()};
        // Reads whatever layout the other record holds at this moment, so that record's row must
        // sit in this group or in one built earlier.
        const pravik::RenderPipelineLayout* layout = row.pipelineCreatedWithLayoutOf != nullptr
                                                         ? (library.*row.pipelineCreatedWithLayoutOf).pipelineLayout.get()
                                                         : record.pipelineLayout.get();
        if (row.kind == PipelineKind::Compute) {
            // The shader object is local and is released once the pipeline has been created from
            // it.
            const std::unique_ptr<pravik::RenderShader> shader = createShader(device, format, forms, ComputeEntryPoint);
            pravik::RenderComputePipelineDesc desc;
            desc.pipelineLayout = layout;
            desc.computeShader = shader.get();
            desc.specConstants = nullptr;
            desc.specConstantsCount = 0;
            record.pipeline = device->createComputePipeline(desc);
            return;
        }

        const std::unique_ptr<pravik::RenderShader> shader = createShader(device, format, forms, PixelEntryPoint);
        pravik::RenderGraphicsPipelineDesc desc = defaultGraphicsDesc();
        desc.pipelineLayout = layout;
        desc.vertexShader = vertexShader.get();
        desc.pixelShader = shader.get();
        // Only swap-chain rows have a fixed colour format; the others follow the library's HDR
        // setting, so their pipelines match the targets drawn to.
        desc.renderTargetFormat[0] = row.graphics.colour == ColourTarget::SwapChain
                                         ? pravik::RenderFormat::B8G8R8A8_UNORM
                                         : colorTargetFormat(library.usesHDR);
        if (row.graphics.depthTarget) {
            desc.depthTargetFormat = pravik::RenderFormat::D32_FLOAT;
            // Depth writes happen only while the depth test is enabled, so the test is switched on
            // with ALWAYS: each fragment passes and replaces the stored depth.
            desc.depthEnabled = true;
            desc.depthWriteEnabled = true;
            desc.depthFunction = pravik::RenderComparisonFunction::ALWAYS;
        }
        if (row.graphics.multisampled) {
            desc.multisampling = multisampling;
        }
        record.pipeline = device->createGraphicsPipeline(desc);
    }

    ShaderLibrary& library;
    pravik::RenderDevice* device;
    pravik::RenderShaderFormat format;
    const pravik::RenderMultisampling& multisampling;
    std::optional<size_t> sampleCountSlot; // per-count shader slot; empty: per-count rows are skipped
    std::unique_ptr<pravik::RenderShader> vertexShader;
    pravik::RenderPipelineLayoutBuilder layoutBuilder;
};

bool formatHasShaders(pravik::RenderShaderFormat format) {
    return format == pravik::RenderShaderFormat::DXIL || format == pravik::RenderShaderFormat::SPIRV;
}

} // namespace

ShaderLibrary::ShaderLibrary(bool usesHDR, bool hardwareResolve) : usesHDR(usesHDR), hardwareResolve(hardwareResolve) {}

// Makes the samplers only once, so a repeated setup keeps the existing objects and pointers to
// them stay valid.
void ShaderLibrary::setupSamplers(pravik::RenderDevice* device) {
    if (samplersMade) {
        return;
    }
    nearestSamplers.setup(device, pravik::RenderFilter::NEAREST, false);
    linearSamplers.setup(device, pravik::RenderFilter::LINEAR, true);
    // Differs from the border sampler of `linearSamplers` in having anisotropic filtering off.
    videoInterfaceLinearSampler = device->createSampler(SamplerSet::description(
        pravik::RenderFilter::LINEAR, false, pravik::RenderTextureAddressMode::BORDER,
        pravik::RenderTextureAddressMode::BORDER));
    // Set last, so if a creation throws, the next call starts over instead of treating a partial
    // set as complete.
    samplersMade = true;
}

void ShaderLibrary::setup(pravik::RenderInterface* renderInterface, pravik::RenderDevice* device) {
    const pravik::RenderShaderFormat format = renderInterface->getCapabilities().shaderFormat;
    StageBuilder builder(*this, device, format, pravik::RenderMultisampling(), std::nullopt);
    // Must come before the build, since layouts take their immutable samplers from the library.
    setupSamplers(device);
    builder.build(PipelineStage::Setup);
}

// Creates no samplers of its own, so setup has to run first for layouts that need them. It can be
// called again for another sample count: the rows it builds replace their records' layouts and
// pipelines.
void ShaderLibrary::setupMultisampling(pravik::RenderInterface* renderInterface, pravik::RenderDevice* device,
                                       const pravik::RenderMultisampling& multisampling) {
    const pravik::RenderShaderFormat format = renderInterface->getCapabilities().shaderFormat;
    // Stays empty for a format without shaders or a count other than 2, 4 or 8. With a count of 1,
    // for example, per-count rows are skipped while the stage's other rows are still built.
    std::optional<size_t> sampleCountSlot;
    if (formatHasShaders(format)) {
        switch (multisampling.sampleCount) {
        case 2: sampleCountSlot = 0; break;
        case 4: sampleCountSlot = 1; break;
        case 8: sampleCountSlot = 2; break;
        default: break;
        }
    }
    StageBuilder builder(*this, device, format, multisampling, sampleCountSlot);
    builder.build(PipelineStage::Multisampling);
}

} // namespace Vexo
