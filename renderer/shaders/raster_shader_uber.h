#pragma once
// The ubershader: one prebuilt vertex and pixel shader pair that draws any draw call by
// reading its render parameters at draw time, in eight pipelines (depth test x depth
// write x coverage add) built on threads, plus the three pipelines of the dither-noise
// pass. Its pipeline layout is shared by every raster pipeline.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gfxapi/render_interface.h"
#include "renderer/shaders/raster_pipeline.h"

namespace Vexo {

struct ShaderLibrary;

// Texture slots of a raster draw's texture array where the device cannot index a
// boundless array: a fixed array of this many, indexed uniformly per draw. Both arrays
// of the layout get this many, so with the 52 other resources a stage sees they stay
// within 128 resources per stage, the least a device may offer.
// (The pixel variants built for it declare the same count.)
inline constexpr uint32_t FixedTextureSlots = 32;

// The texture array's capacity on a device (the boundless upper bound, or the fixed array).
uint32_t rasterTextureSlots(const pravik::RenderDeviceCapabilities& capabilities);

struct RasterShaderUber {
    std::array<std::unique_ptr<pravik::RenderPipeline>, 8> pipelines;
    std::unique_ptr<pravik::RenderPipeline> ditherNoiseAddPipeline;
    std::unique_ptr<pravik::RenderPipeline> ditherNoiseSubPipeline;
    std::unique_ptr<pravik::RenderPipeline> ditherNoiseSub2Pipeline;
    std::mutex creationMutex;
    std::condition_variable firstPipelineReady;
    bool pipelinesCreated = false;
    std::unique_ptr<pravik::RenderPipelineLayout> pipelineLayout;
    std::vector<std::vector<RasterPipelineCreation>> creationLists;
    std::vector<std::thread> creationThreads;
    std::unique_ptr<pravik::RenderShader> vertexShader;
    std::unique_ptr<pravik::RenderShader> pixelShader;
    // Whether the texture array is the fixed one (the device has no descriptor indexing).
    bool fixedTextureArray = false;

    RasterShaderUber(pravik::RenderDevice* device, pravik::RenderShaderFormat shaderFormat,
                     const pravik::RenderMultisampling& multisampling, const ShaderLibrary& library,
                     uint32_t threadCount);
    ~RasterShaderUber();
    RasterShaderUber(const RasterShaderUber&) = delete;
    RasterShaderUber& operator=(const RasterShaderUber&) = delete;

    // Blocks until the eight pipelines exist. Idempotent.
    void waitForPipelineCreation();
    pravik::RenderPipeline* getPipeline(bool zCmp, bool zUpd, bool cvgAdd) const;
    static uint32_t pipelineIndex(bool zCmp, bool zUpd, bool cvgAdd);

private:
    void createPipelines(size_t listIndex);
};

} // namespace Vexo
