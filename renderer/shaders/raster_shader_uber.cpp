/*
 * Constructing a RasterShaderUber makes the shader pair and the pipeline layout, deals eight
 * pipeline descriptions out to creation threads, then makes the dither-noise pipelines on the
 * constructing thread. Each creation thread fills a slot and raises that slot's flag under one
 * mutex; getPipeline reads the flag without the lock and sleeps only while it is still down.
 * Joining the threads releases the shaders and descriptions they worked from. With a format other
 * than DXIL or SPIR-V the constructor stops early and the slots stay empty.
 */
#include "renderer/shaders/raster_shader_uber.h"

#include <algorithm>
#include <span>

#include "gfxapi/render_pipeline_layout_builder.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/shader_creation.h"
#include "renderer/shaders/shader_library.h"
#include "renderer_spirv.h"

namespace Vexo {

namespace {

constexpr uint32_t RasterParamsSize = 32;

std::mutex creationHooksMutex;
UbershaderCreationHooks creationHooks;

// Returns a copy, so replacing the global hooks later does not touch an ubershader whose threads
// are already calling its own.
UbershaderCreationHooks currentCreationHooks() {
    std::lock_guard lock(creationHooksMutex);
    return creationHooks;
}

// The DXIL form stays empty, so with the DXIL format createShader passes the device no data.
ShaderForms spirvOnly(std::span<const uint32_t> spirv) {
    return ShaderForms{{}, spirv};
}

// The fixed-array choice and the slot count from rasterTextureSlots both follow
// `descriptorIndexing`, which keeps the pixel shader and the layout in agreement.
ShaderForms uberPixelForms(bool multisampled, bool fixedTextures) {
    if (fixedTextures) {
        return spirvOnly(multisampled ? spirv::rasterUberFixedMS_frag() : spirv::rasterUberFixed_frag());
    }
    return spirvOnly(multisampled ? spirv::rasterUberMS_frag() : spirv::rasterUber_frag());
}

// Borrows the ubershader's layout and vertex shader, so it has to run before
// waitForPipelineCreation releases the vertex shader. The pixel shader is its own and lives just
// until the pipeline has been created.
std::unique_ptr<pravik::RenderPipeline> createDitherNoisePipeline(pravik::RenderDevice* device,
                                                                  const RasterShaderUber& uber,
                                                                  pravik::RenderShaderFormat format,
                                                                  const pravik::RenderMultisampling& multisampling,
                                                                  bool usesHDR, ShaderForms pixelForms,
                                                                  pravik::RenderBlendOperation operation) {
    using namespace pravik;
    const std::unique_ptr<RenderShader> shader = createShader(device, format, pixelForms, PixelEntryPoint);
    RasterPipelineCreation creation;
    creation.device = device;
    creation.pipelineLayout = uber.pipelineLayout.get();
    creation.vertexShader = uber.vertexShader.get();
    creation.pixelShader = shader.get();
    creation.noDepthClip = true;
    creation.usesHDR = usesHDR;
    creation.multisampling = multisampling;
    RenderGraphicsPipelineDesc desc = rasterPipelineDescription(creation);
    // The noise adds to (or comes off) the colour; the target's alpha stays.
    RenderBlendDesc& blend = desc.renderTargetBlend[0];
    blend.blendEnabled = true;
    // With both factors ONE, ADD gives target + noise and REV_SUBTRACT gives target - noise: a
    // target of 0.5 and noise of 0.1 end as 0.6 or 0.4.
    blend.srcBlend = RenderBlend::ONE;
    blend.dstBlend = RenderBlend::ONE;
    blend.blendOp = operation;
    // Source times zero and target times one keep alpha under either operation: a + 0 or a - 0.
    blend.srcBlendAlpha = RenderBlend::ZERO;
    blend.dstBlendAlpha = RenderBlend::ONE;
    blend.blendOpAlpha = operation;
    return device->createGraphicsPipeline(desc);
}

} // namespace

void setUbershaderCreationHooks(UbershaderCreationHooks hooks) {
    std::lock_guard lock(creationHooksMutex);
    creationHooks = std::move(hooks);
}

uint32_t rasterTextureSlots(const pravik::RenderDeviceCapabilities& capabilities) {
    return capabilities.descriptorIndexing ? TextureArrayDescriptorSet::MaxTextures : FixedTextureSlots;
}

RasterShaderUber::RasterShaderUber(pravik::RenderDevice* device, pravik::RenderShaderFormat shaderFormat,
                                   const pravik::RenderMultisampling& multisampling, const ShaderLibrary& library,
                                   uint32_t threadCount)
    : hooks(currentCreationHooks()) {
    using namespace pravik;
    // Leaves `buildsOnThreads` false, so getPipeline returns null rather than waiting for a
    // pipeline that no thread will store.
    if (shaderFormat != RenderShaderFormat::DXIL && shaderFormat != RenderShaderFormat::SPIRV) {
        return;
    }
    const RenderDeviceCapabilities& capabilities = device->getCapabilities();
    fixedTextureArray = !capabilities.descriptorIndexing;
    const bool multisampled = multisampling.sampleCount >= 2;
    vertexShader = createShader(device, shaderFormat, spirvOnly(spirv::rasterUber_vert()), VertexEntryPoint);
    pixelShader = createShader(device, shaderFormat, uberPixelForms(multisampled, fixedTextureArray), PixelEntryPoint);

    const uint32_t textureSlots = rasterTextureSlots(capabilities);
    // The sets get a null device because only their layout descriptions are read here.
    const RasterCommonDescriptorSet common(nullptr, library, capabilities.raytracing);
    const TextureArrayDescriptorSet textures(nullptr, textureSlots);
    const TextureArrayDescriptorSet tmemTextures(nullptr, textureSlots);
    const FramebufferDescriptorSet framebuffer(nullptr);
    RenderPipelineLayoutBuilder builder;
    builder.begin(false, true);
    builder.addPushConstant(0, 0, 0, RasterParamsSize, RenderShaderStageFlag::VERTEX | RenderShaderStageFlag::PIXEL);
    builder.addDescriptorSet(common.descriptorSetDesc);
    builder.addDescriptorSet(textures.descriptorSetDesc);
    builder.addDescriptorSet(tmemTextures.descriptorSetDesc);
    builder.addDescriptorSet(framebuffer.descriptorSetDesc);
    builder.end();
    pipelineLayout = device->createPipelineLayout(builder.pipelineLayoutDesc);

    // Zero lists would make the modulo below divide by zero, and a ninth would have nothing to
    // build. Three threads get the lists 0 3 6, 1 4 7 and 2 5. Pipeline 0 heads list 0 for any
    // count, which createPipelines relies on.
    const size_t listCount = std::clamp<uint32_t>(threadCount, 1, 8);
    creationLists.resize(listCount);
    for (uint32_t i = 0; i < 8; i++) {
        RasterPipelineCreation creation;
        creation.device = device;
        creation.pipelineLayout = pipelineLayout.get();
        creation.vertexShader = vertexShader.get();
        creation.pixelShader = pixelShader.get();
        creation.alphaBlend = true;
        creation.noDepthClip = true;
        creation.culling = false;
        // These bit tests mirror pipelineIndex, so description i ends in slot i: i = 5 means zCmp
        // and cvgAdd without zUpd.
        creation.zCmp = (i & 1) != 0;
        creation.zUpd = (i & 2) != 0;
        creation.cvgAdd = (i & 4) != 0;
        creation.usesHDR = library.usesHDR;
        creation.multisampling = multisampling;
        creationLists[i % listCount].push_back(std::move(creation));
    }
    buildsOnThreads = true;
    // The lists must be complete before the first thread starts, because the threads read them
    // without a lock.
    for (size_t k = 0; k < listCount; k++) {
        creationThreads.emplace_back(&RasterShaderUber::createPipelines, this, k);
    }

    const ShaderForms addForms = spirvOnly(spirv::rasterDitherNoiseAdd_frag());
    const ShaderForms subForms = spirvOnly(spirv::rasterDitherNoiseSub_frag());
    const ShaderForms sub2Forms = spirvOnly(spirv::rasterDitherNoiseSub2_frag());
    ditherNoiseAddPipeline = createDitherNoisePipeline(device, *this, shaderFormat, multisampling, library.usesHDR,
                                                       addForms, RenderBlendOperation::ADD);
    ditherNoiseSubPipeline = createDitherNoisePipeline(device, *this, shaderFormat, multisampling, library.usesHDR,
                                                       subForms, RenderBlendOperation::REV_SUBTRACT);
    ditherNoiseSub2Pipeline = createDitherNoisePipeline(device, *this, shaderFormat, multisampling, library.usesHDR,
                                                        sub2Forms, RenderBlendOperation::REV_SUBTRACT);
}

void RasterShaderUber::createPipelines(size_t listIndex) {
    // The thread of list 0 must not wait here, since it is the one that makes pipeline 0. A
    // relaxed load is enough because the mutex already orders it after the store.
    if (listIndex != 0) {
        std::unique_lock lock(creationMutex);
        firstPipelineReady.wait(lock, [this] { return pipelineStored[0].load(std::memory_order_relaxed); });
    }
    for (const RasterPipelineCreation& creation : creationLists[listIndex]) {
        const uint32_t index = pipelineIndex(creation.zCmp, creation.zUpd, creation.cvgAdd);
        if (hooks.beforeCreation) {
            hooks.beforeCreation(index);
        }
        std::unique_ptr<pravik::RenderPipeline> pipeline;
        if (index == 0) {
            // Pipeline 0 is made under the lock: the other creation threads start after it.
            std::lock_guard lock(creationMutex);
            pipelines[0] = createRasterPipeline(creation);
            pipelineStored[0].store(true, std::memory_order_release);
        } else {
            // Built outside the lock, so the creation threads can work in parallel and a drawing
            // thread can take the mutex meanwhile; only the store needs it.
            pipeline = createRasterPipeline(creation);
            std::lock_guard lock(creationMutex);
            pipelines[index] = std::move(pipeline);
            // Raised after the slot is filled: the release pairs with the acquire in getPipeline,
            // so a thread that sees true also sees the pointer. Holding the mutex keeps a waiter
            // from missing the change between its check and its sleep.
            pipelineStored[index].store(true, std::memory_order_release);
        }
        // Threads waiting for different pipelines share this condition variable, so all of them
        // must wake and recheck their own flag; waking one could pick a thread whose pipeline is
        // not ready.
        firstPipelineReady.notify_all();
    }
}

void RasterShaderUber::waitForPipeline(uint32_t index) const {
    if (hooks.beforeWait) {
        hooks.beforeWait(index);
    }
    // If the pipeline was stored after the caller's check, the predicate holds at once and the
    // thread does not sleep.
    std::unique_lock lock(creationMutex);
    firstPipelineReady.wait(lock, [this, index] { return pipelineStored[index].load(std::memory_order_relaxed); });
}

void RasterShaderUber::waitForPipelineCreation() {
    if (pipelinesCreated) {
        return;
    }
    // join raises the standard system error for a thread that is not joinable or is
    // the calling one.
    for (std::thread& thread : creationThreads) {
        thread.join();
    }
    // The descriptions hold raw pointers to the two shaders, so lists and shaders may go only
    // after every thread that reads them has been joined.
    creationThreads.clear();
    creationLists.clear();
    vertexShader.reset();
    pixelShader.reset();
    pipelinesCreated = true;
}

// Once the flag is up, this costs one atomic load and no lock. The ubershader keeps ownership of
// the returned pipeline.
pravik::RenderPipeline* RasterShaderUber::getPipeline(bool zCmp, bool zUpd, bool cvgAdd) const {
    const uint32_t index = pipelineIndex(zCmp, zUpd, cvgAdd);
    // An ubershader that started no creation threads (no shader format) has nothing to wait for.
    if (!pipelineStored[index].load(std::memory_order_acquire) && buildsOnThreads) {
        waitForPipeline(index);
    }
    return pipelines[index].get();
}

// A snapshot without the lock: more pipelines may be stored while it counts. The dither-noise
// pipelines are not included.
uint32_t RasterShaderUber::storedPipelineCount() const {
    uint32_t count = 0;
    for (const std::atomic<bool>& stored : pipelineStored) {
        count += stored.load(std::memory_order_acquire) ? 1 : 0;
    }
    return count;
}

// Packs the three states into bits 0 to 2: zCmp and cvgAdd without zUpd give 1 + 0 + 4 = 5.
uint32_t RasterShaderUber::pipelineIndex(bool zCmp, bool zUpd, bool cvgAdd) {
    return uint32_t(zCmp) + 2 * uint32_t(zUpd) + 4 * uint32_t(cvgAdd);
}

RasterShaderUber::~RasterShaderUber() {
    // The creation threads write the slots and use the layout, so they must have ended before
    // either is destroyed.
    waitForPipelineCreation();
    pipelineLayout.reset();
    ditherNoiseAddPipeline.reset();
    ditherNoiseSubPipeline.reset();
    ditherNoiseSub2Pipeline.reset();
    for (std::unique_ptr<pravik::RenderPipeline>& pipeline : pipelines) {
        pipeline.reset();
    }
}

} // namespace Vexo
