/*
 * Sets up and tears down the GPU objects the renderer keeps between workloads, and clears the
 * per-workload state. The constructor makes what depends on the device and shader library alone,
 * while beginWorkload creates the small dummy and blank textures lazily, since their format and
 * sample count are known there. beginWorkload has to run before a workload's scenes are recorded,
 * because it empties the instruction lists and rewinds the counters that recording advances.
 * resetDummyTextures forces the dummies to be made again at the next beginWorkload.
 */
#include "renderer/workloads/framebuffer_renderer.h"

#include <cstring>

#include "renderer/shaders/raster_pipeline.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/framebuffer_renderer_shared.h"
#include "renderer/workloads/render_target.h"
#include "renderer/common/texture_description.h"

namespace Vexo {

namespace {

// A 4x4 texture is enough because it exists to fill a binding. The description helper takes no
// sample count, so the multisampling is set on its result before creation.
std::unique_ptr<pravik::RenderTexture> createDummy(pravik::RenderDevice* device, pravik::RenderFormat format,
                                                    uint32_t flags, const pravik::RenderMultisampling& multisampling) {
    pravik::RenderTextureDesc desc = texture2DDescription(4, 4, format, flags);
    desc.multisampling = multisampling;
    return device->createTexture(desc);
}

} // namespace

FramebufferRenderer::FramebufferRenderer(pravik::RenderDevice* device, const ShaderLibrary* shaderLibrary)
    : device(device), shaderLibrary(shaderLibrary) {
    uploader = std::make_unique<BufferUploader>(device);
    // Without a shader library there is nothing to draw with, so the set is left out.
    if (device != nullptr && shaderLibrary != nullptr) {
        rasterSet = std::make_unique<RasterCommonDescriptorSet>(device, *shaderLibrary,
                                                                device->getCapabilities().raytracing);
        // Without descriptor indexing the shaders see a small fixed texture array, which has to be
        // refilled for groups of draws during replay.
        fixedTextureArray = !device->getCapabilities().descriptorIndexing;
        emptyRecords = device->createBuffer({EmptyRecordsBytes, pravik::RenderHeapType::UPLOAD,
                                             pravik::RenderBufferFlag::STORAGE, false});
        if (emptyRecords != nullptr) {
            void* mapped = emptyRecords->map(0, nullptr);
            if (mapped != nullptr) {
                std::memset(mapped, 0, EmptyRecordsBytes);
                emptyRecords->unmap(0, nullptr);
            }
        }
    }
    inputSlots = rasterInputSlots;
}

FramebufferRenderer::~FramebufferRenderer() {
    // Views before the textures they look into, then the sets that name them.
    dummyColorView.reset();
    dummyDepthView.reset();
    dummyColorTexture.reset();
    dummyDepthTexture.reset();
    blankTexture.reset();
    emptyRecords.reset();
    vertexTestSet.reset();
    fixedArraySets.clear();
    textureArraySet.reset();
    rasterSet.reset();
    sceneSlots.clear();
    uploader.reset();
}

// beginWorkload creates a dummy when its pointer is null, so a changed sample count takes effect
// only after this call. The blank texture stays, as it is made with default multisampling.
void FramebufferRenderer::resetDummyTextures() {
    dummyColorView.reset();
    dummyDepthView.reset();
    dummyColorTexture.reset();
    dummyDepthTexture.reset();
    dummyColorReady = false;
    dummyDepthReady = false;
}

void FramebufferRenderer::beginWorkload(RenderWorker* worker, bool viewUbershaders, float ditherNoiseStrength,
                                        const pravik::RenderMultisampling& multisampling) {
    (void)worker;
    // The scene slots are not cleared: rewinding sceneCounter lets the next workload reuse them
    // with their buffers and descriptor sets.
    instructionList.clear();
    renderIndicesList.clear();
    frameParams.viewUbershaders = viewUbershaders ? 1 : 0;
    frameParams.ditherNoiseStrength = ditherNoiseStrength;
    sceneCounter = 0;
    vertexTestDestination = 0;
    // The resets above still happen without a device, so no instructions of the previous workload
    // remain.
    if (device == nullptr) {
        return;
    }
    const bool usesHDR = shaderLibrary != nullptr && shaderLibrary->usesHDR;
    // While a dummy exists, the multisampling argument has no effect on it.
    if (dummyColorTexture == nullptr) {
        const pravik::RenderFormat format = RenderTarget::colorBufferFormat(usesHDR);
        dummyColorTexture = createDummy(device, format, pravik::RenderTextureFlag::RENDER_TARGET, multisampling);
        dummyColorTexture->setName("Framebuffer Renderer Color Dummy");
        dummyColorView = createTextureView2D(dummyColorTexture.get(), format);
        // A new texture has no contents or layout yet, so the ready flag of the one before must
        // not carry over.
        dummyColorReady = false;
    }
    if (dummyDepthTexture == nullptr) {
        const pravik::RenderFormat format = RenderTarget::depthBufferFormat();
        dummyDepthTexture = createDummy(device, format, pravik::RenderTextureFlag::DEPTH_TARGET, multisampling);
        dummyDepthTexture->setName("Framebuffer Renderer Depth Dummy");
        dummyDepthView = createTextureView2D(dummyDepthTexture.get(), format);
        dummyDepthReady = false;
    }
    // Every position of a fixed array must name a texture the shaders can read.
    if (fixedTextureArray && blankTexture == nullptr) {
        blankTexture = createDummy(device, pravik::RenderFormat::R8G8B8A8_UNORM, pravik::RenderTextureFlag::NONE,
                                   pravik::RenderMultisampling{});
        blankTexture->setName("Framebuffer Renderer Blank Texture");
        blankReady = false;
    }
}

} // namespace Vexo
