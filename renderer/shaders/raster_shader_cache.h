#pragma once
// The raster shader cache: owns the ubershader, which draws any draw call at once, and
// the specialised shaders built on the "Vexo Shader" threads for the draw-call kinds the
// game uses. The interpreter submits each frame's descriptions; new ones are queued for
// the compile threads; finished shaders are found by the description's hash. No frame
// waits for a specialised shader: until one exists the lookup finds none and the
// ubershader draws the call.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "gfxapi/render_interface.h"
#include "renderer/shaders/raster_shader.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/shaders/shader_compiler.h"

namespace Vexo {

struct ShaderLibrary;

/// The cache key of a description: XXH3-64 (seed 0) of its 20 bytes in field order,
/// each word little-endian.
uint64_t rasterShaderDescriptionHash(const RasterShaderDescription& description);

struct RasterShaderCache {
    /// One "Vexo Shader" thread. `running` is cleared by the destructor while the thread
    /// reads it outside the queue mutex.
    struct CompileThread {
        RasterShaderCache* cache = nullptr;
        std::thread thread;
        std::atomic<bool> running{true};

        explicit CompileThread(RasterShaderCache* cache);
        ~CompileThread(); // stops the thread after the build it is running, and joins it
        CompileThread(const CompileThread&) = delete;
        CompileThread& operator=(const CompileThread&) = delete;

    private:
        void loop();
    };

    /// Stands in for the specialised-shader build on the compile threads when set (tests
    /// watch the threading with it); null builds `RasterShader`s. A null result leaves
    /// the description with the ubershader.
    using ShaderBuilder = std::function<std::unique_ptr<RasterShader>(
        pravik::RenderDevice* device, const RasterShaderDescription& description,
        const pravik::RenderPipelineLayout* pipelineLayout, pravik::RenderShaderFormat shaderFormat,
        const pravik::RenderMultisampling& multisampling)>;

    pravik::RenderDevice* device = nullptr;
    std::unique_ptr<RasterShaderUber> shaderUber;
    // The specialisable SPIR-V modules, read by setup for the SPIR-V format.
    RasterShaderModules optimizerEntries;
    std::mutex submissionMutex; // guards submittedHashes
    std::deque<RasterShaderDescription> descriptionQueue;
    std::mutex queueMutex; // guards descriptionQueue and activeThreadCount
    int32_t activeThreadCount = 0;
    std::condition_variable queueChanged;
    std::unordered_map<uint64_t, bool> submittedHashes;
    std::unordered_map<uint64_t, std::unique_ptr<RasterShader>> shaders;
    std::mutex shaderMapMutex; // guards shaders
    std::list<std::unique_ptr<CompileThread>> compileThreads;
    uint32_t uberThreadCount = 1;
    pravik::RenderShaderFormat shaderFormat = pravik::RenderShaderFormat::UNKNOWN;
    // Created with the cache for every shader format; only the Direct3D 12 road compiles.
    std::unique_ptr<ShaderCompiler> compiler;
    pravik::RenderMultisampling multisampling;
    ShaderBuilder builder;

    /// Starts `compileThreadCount` compile threads; `uberThreadCount` sizes the
    /// ubershader's pipeline-creation threads at each setup.
    RasterShaderCache(uint32_t compileThreadCount, uint32_t uberThreadCount);
    ~RasterShaderCache();
    RasterShaderCache(const RasterShaderCache&) = delete;
    RasterShaderCache& operator=(const RasterShaderCache&) = delete;

    /// Stores the device, format and multisampling and replaces the ubershader (the old
    /// one is destroyed after the new one exists, which waits for its creation threads);
    /// with the SPIR-V format also reads the specialisable modules.
    void setup(pravik::RenderDevice* device, pravik::RenderShaderFormat shaderFormat, const ShaderLibrary& library,
               const pravik::RenderMultisampling& multisampling);

    /// Requests a specialised shader; returns at once. A hash asked for before (and not
    /// forgotten by destroyAll) is not queued again.
    void submit(const RasterShaderDescription& description);
    /// Submits every description of a frame.
    void submit(const std::vector<RasterShaderDescription>& descriptions);
    /// The specialised shader of the description's hash, or null; the cache keeps it.
    RasterShader* getShader(const RasterShaderDescription& description);
    RasterShaderUber* getUber() const { return shaderUber.get(); }
    /// Number of specialised shaders built so far.
    uint32_t shaderCount();
    uint32_t specializedShaderCount() { return shaderCount(); }

    /// The specialised shader of a description, built on the calling compile thread; null
    /// when none can be built.
    std::unique_ptr<RasterShader> build(const RasterShaderDescription& description);

    /// Drops every queued request (their hashes stay marked), then returns once no
    /// compile thread is building.
    void waitForIdle();
    /// Destroys every specialised shader and forgets every submitted hash.
    void destroyAll();
};

} // namespace Vexo
