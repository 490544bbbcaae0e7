#pragma once
// The ubershader: one prebuilt vertex and pixel shader pair that draws any draw call by
// reading its render parameters at draw time, in eight pipelines (depth test x depth
// write x coverage add) built on threads, plus the three pipelines of the dither-noise
// pass. Its pipeline layout is shared by every raster pipeline.
//
// The first frames draw while the eight are still being built: a draw that needs one
// that does not exist yet waits for that one alone, so the time to the first frame
// pays for the pipelines it draws with, not for all eight.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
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

/// Lets a test hold the background build and see who waits for it; an ubershader takes
/// the hooks set when it is constructed. Both run outside the ubershader's lock.
struct UbershaderCreationHooks {
    /// On a creation thread, before it builds pipeline `index`.
    std::function<void(uint32_t index)> beforeCreation;
    /// On a drawing thread that needs pipeline `index` before it exists, before it waits.
    std::function<void(uint32_t index)> beforeWait;
};
void setUbershaderCreationHooks(UbershaderCreationHooks hooks);

struct RasterShaderUber {
    std::array<std::unique_ptr<pravik::RenderPipeline>, 8> pipelines;
    std::unique_ptr<pravik::RenderPipeline> ditherNoiseAddPipeline;
    std::unique_ptr<pravik::RenderPipeline> ditherNoiseSubPipeline;
    std::unique_ptr<pravik::RenderPipeline> ditherNoiseSub2Pipeline;
    // Guards the pipeline slots while the creation threads run; `firstPipelineReady` is
    // broadcast as each pipeline is stored (pipeline 0 first, which the other creation
    // threads wait for).
    mutable std::mutex creationMutex;
    mutable std::condition_variable firstPipelineReady;
    // Set (under `creationMutex`) once a slot holds its pipeline: drawing threads read it
    // without the lock.
    std::array<std::atomic<bool>, 8> pipelineStored{};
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

    // Blocks until the eight pipelines exist and joins the creation threads. Idempotent;
    // called from one thread at a time.
    void waitForPipelineCreation();
    // The pipeline for the draw's depth and coverage state, waiting until that one exists
    // when it is still being built. Any thread may ask.
    pravik::RenderPipeline* getPipeline(bool zCmp, bool zUpd, bool cvgAdd) const;
    static uint32_t pipelineIndex(bool zCmp, bool zUpd, bool cvgAdd);
    // How many of the eight exist now.
    uint32_t storedPipelineCount() const;

private:
    void createPipelines(size_t listIndex);
    void waitForPipeline(uint32_t index) const;

    // Set by the constructor before it starts the creation threads; never changed after.
    bool buildsOnThreads = false;

    UbershaderCreationHooks hooks;
};

} // namespace Vexo
