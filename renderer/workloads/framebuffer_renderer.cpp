#include "workloads/framebuffer_renderer.h"

#include "shaders/shader_library.h"

namespace Vexo {

FramebufferRenderer::FramebufferRenderer(pravik::RenderDevice* device, const ShaderLibrary* shaderLibrary)
    : device(device), shaderLibrary(shaderLibrary) {
    uploader = std::make_unique<BufferUploader>(device);
    // Without a shader library there is nothing to draw with, so the set is left out.
    if (device != nullptr && shaderLibrary != nullptr) {
        rasterSet = std::make_unique<RasterCommonDescriptorSet>(device, *shaderLibrary,
                                                                device->getCapabilities().raytracing);
    }
}

FramebufferRenderer::~FramebufferRenderer() {
    // Views before the textures they look into, then the sets that name them.
    dummyColorView.reset();
    dummyDepthView.reset();
    dummyColorTexture.reset();
    dummyDepthTexture.reset();
    vertexTestSet.reset();
    fixedArraySets.clear();
    textureArraySet.reset();
    rasterSet.reset();
    sceneSlots.clear();
    uploader.reset();
}

} // namespace Vexo
