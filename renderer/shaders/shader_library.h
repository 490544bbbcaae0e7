#pragma once
// The renderer's fixed pipelines (every pipeline but the draw calls' raster shaders),
// built once from shaders compiled ahead of time, with the two shared sampler sets and
// two renderer-wide flags. The multisampling-dependent records are rebuilt by
// setupMultisampling; everything else is made once by setup and then only read, from
// any thread, without locks.
#include <memory>

#include "gfxapi/render_interface.h"
#include "renderer/shaders/sampler_set.h"

namespace Vexo {

// A built pipeline and its layout, always bound together. Both null until built.
struct ShaderRecord {
    std::unique_ptr<pravik::RenderPipeline> pipeline;
    std::unique_ptr<pravik::RenderPipelineLayout> pipelineLayout;
};

struct ShaderLibrary {
    SamplerSet linearSamplers;  // linear filtering, anisotropy on
    SamplerSet nearestSamplers; // nearest filtering, anisotropy off
    // MENDED: the video-interface output's linear sampler, as linearSamplers' borderBorder
    // without anisotropy. Its samples are at level 0, where anisotropy has nothing to
    // do on hardware; lavapipe still spreads 16 taps, which blurs the picture away from
    // the bilinear scaling the output is meant to be and costs cores per frame.
    std::unique_ptr<pravik::RenderSampler> videoInterfaceLinearSampler;
    bool usesHDR = false;         // colour targets are R16G16B16A16_UNORM instead of R8G8B8A8_UNORM
    bool hardwareResolve = false; // target resolves may use the device's region resolve
    bool samplersMade = false;    // setupSamplers has run

    // Compute records.
    ShaderRecord boxFilter;
    ShaderRecord fbChangesResetCount;
    ShaderRecord fbChangesDecodeCompare;
    ShaderRecord fbChangesDecodeAll;
    ShaderRecord fbReinterpret;
    ShaderRecord fbEncodeColor;
    ShaderRecord fbEncodeDepth;
    ShaderRecord fbEncodeDepthMS;
    ShaderRecord idleCompute;
    ShaderRecord rspModify;
    ShaderRecord rspProcess;
    ShaderRecord rspWorld;
    ShaderRecord rspVertexTestZ;
    ShaderRecord rspVertexTestZMS;
    ShaderRecord textureDecode;
    // Full-screen graphics records.
    ShaderRecord textureCopy;
    ShaderRecord textureCopyMS;
    ShaderRecord fbChangesDrawColor;
    ShaderRecord fbChangesDrawDepth;
    ShaderRecord rtCopyDepthToColor;
    ShaderRecord rtCopyDepthToColorMS;
    ShaderRecord rtCopyColorToDepth;
    ShaderRecord rtCopyColorToDepthMS;
    ShaderRecord videoInterfaceNearest;
    ShaderRecord videoInterfaceLinear;
    ShaderRecord videoInterfacePixelScaled;

    ShaderLibrary(bool usesHDR, bool hardwareResolve);
    // Members go in reverse order of declaration: every record (its layout before its
    // pipeline), then the nearest samplers, then the linear ones.
    ~ShaderLibrary() = default;
    ShaderLibrary(const ShaderLibrary&) = delete;
    ShaderLibrary& operator=(const ShaderLibrary&) = delete;

    // Creates the two sampler sets, once: all that the ubershader's layout takes from the
    // library, so its pipelines can start building before the rest of the library exists.
    void setupSamplers(pravik::RenderDevice* device);
    // Creates the sampler sets (unless setupSamplers made them) and every record built once.
    void setup(pravik::RenderInterface* renderInterface, pravik::RenderDevice* device);
    // Builds (again) the records that depend on the render targets' multisampling.
    void setupMultisampling(pravik::RenderInterface* renderInterface, pravik::RenderDevice* device,
                            const pravik::RenderMultisampling& multisampling);
};

} // namespace Vexo
