// Building one specialised raster shader on the Vulkan device: the optimiser's two runs
// over the real modules, the two shaders and the pipeline, as a compile thread does it;
// against building one ubershader pipeline as the baseline. Twenty single builds each,
// compared by their medians; each specialised build is of a draw kind not built before.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_vulkan_device.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "renderer/shaders/raster_pipeline.h"
#include "renderer/shaders/raster_shader.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/shaders/shader_compiler.h"
#include "renderer/shaders/shader_library.h"
#include "renderer_spirv.h"

namespace specialised_pipeline_bench {
namespace {

using namespace pravik;

constexpr int Builds = 20;

// What every build shares: the library's samplers and the ubershader's layout.
struct Shared {
    Vexo::ShaderLibrary library{false, false};
    std::unique_ptr<Vexo::RasterShaderUber> uber;

    explicit Shared(RenderDevice* device) {
        library.linearSamplers.setup(device, RenderFilter::LINEAR, true);
        library.nearestSamplers.setup(device, RenderFilter::NEAREST, false);
        uber = std::make_unique<Vexo::RasterShaderUber>(device, RenderShaderFormat::SPIRV, RenderMultisampling{},
                                                        library, 8);
        uber->waitForPipelineCreation();
    }
};

Shared* shared(RenderDevice* device) {
    static std::unique_ptr<Shared> value;
    if (value == nullptr) {
        value = std::make_unique<Shared>(device);
    }
    return value.get();
}

void ubershaderPipeline(benchmark::State& state) {
    RenderDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    Shared& s = *shared(device);
    const std::span<const uint32_t> pixelCode =
        s.uber->fixedTextureArray ? Vexo::spirv::rasterUberFixed_frag() : Vexo::spirv::rasterUber_frag();
    for (auto _ : state) {
        const auto vertex = device->createShader(Vexo::spirv::rasterUber_vert().data(),
                                                 Vexo::spirv::rasterUber_vert().size_bytes(), "VSMain",
                                                 RenderShaderFormat::SPIRV);
        const auto pixel =
            device->createShader(pixelCode.data(), pixelCode.size_bytes(), "PSMain", RenderShaderFormat::SPIRV);
        Vexo::RasterPipelineCreation creation;
        creation.device = device;
        creation.pipelineLayout = s.uber->pipelineLayout.get();
        creation.vertexShader = vertex.get();
        creation.pixelShader = pixel.get();
        creation.alphaBlend = true;
        creation.noDepthClip = true;
        creation.zCmp = true;
        creation.zUpd = true;
        std::unique_ptr<RenderPipeline> pipeline = Vexo::createRasterPipeline(creation);
        benchmark::DoNotOptimize(pipeline.get());
    }
}
BENCHMARK(ubershaderPipeline)->Name("specialised_pipeline:baseline")->Iterations(1)->Repetitions(Builds)
    ->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

void specialisedPipeline(benchmark::State& state) {
    RenderDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    Shared& s = *shared(device);
    static Vexo::RasterShaderModules modules;
    if (modules[0].words == nullptr) {
        Vexo::readRasterShaderModules(modules);
    }
    static const auto compiler = Vexo::createShaderCompiler();
    static uint32_t kind = 0;
    for (auto _ : state) {
        // Texel 0 times the shade colour, one cycle, depth-tested, memory blend; the
        // primitive-colour selector of the second cycle differs per build.
        const Vexo::RasterShaderDescription description{0x00F1FE3C ^ (kind++ << 5), 0xFFFDF6FB, 0x00504A70,
                                                        0x00000CF0, 1u << 3};
        const Vexo::RasterShader shader(device, description, s.uber->pipelineLayout.get(), RenderShaderFormat::SPIRV,
                                        RenderMultisampling{}, *compiler, modules);
        benchmark::DoNotOptimize(shader.pipeline.get());
    }
}
BENCHMARK(specialisedPipeline)->Name("specialised_pipeline:specialise_and_build")->Iterations(1)->Repetitions(Builds)
    ->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace specialised_pipeline_bench
