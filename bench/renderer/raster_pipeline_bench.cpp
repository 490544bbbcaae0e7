// Raster pipeline creation on the Vulkan device: one ubershader pipeline, against a
// full-screen copy pipeline of the shader library's kind as the baseline, and the whole
// ubershader (eight pipelines on threads plus the three dither-noise ones, waited for)
// per pipeline with one creation thread and with eight. Measured in real time: the
// creation threads and the driver work off the calling thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_vulkan_device.h"
#include "gfxapi/render_pipeline_layout_builder.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/raster_pipeline.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/shaders/shader_library.h"
#include "renderer_spirv.h"

namespace raster_pipeline_bench {
namespace {

using namespace pravik;

constexpr int64_t PipelinesPerUbershader = 11;

// A library with only its samplers: what the raster layout takes from it.
Vexo::ShaderLibrary& samplerLibrary(RenderDevice* device) {
    static std::unique_ptr<Vexo::ShaderLibrary> library;
    if (library == nullptr) {
        library = std::make_unique<Vexo::ShaderLibrary>(false, false);
        library->linearSamplers.setup(device, RenderFilter::LINEAR, true);
        library->nearestSamplers.setup(device, RenderFilter::NEAREST, false);
    }
    return *library;
}

void copyPipelineBaseline(benchmark::State& state) {
    RenderDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const Vexo::TextureCopyDescriptorSet set(nullptr);
    RenderPipelineLayoutBuilder builder;
    builder.begin();
    builder.addDescriptorSet(set.descriptorSetDesc);
    builder.end();
    const std::unique_ptr<RenderPipelineLayout> layout = device->createPipelineLayout(builder.pipelineLayoutDesc);
    const auto vertex = device->createShader(Vexo::spirv::fullScreen_vert().data(),
                                             Vexo::spirv::fullScreen_vert().size_bytes(), "VSMain",
                                             RenderShaderFormat::SPIRV);
    const auto pixel = device->createShader(Vexo::spirv::textureCopy_frag().data(),
                                            Vexo::spirv::textureCopy_frag().size_bytes(), "PSMain",
                                            RenderShaderFormat::SPIRV);
    RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = layout.get();
    desc.vertexShader = vertex.get();
    desc.pixelShader = pixel.get();
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    desc.cullMode = RenderCullMode::NONE;
    desc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
    desc.renderTargetBlend[0].renderTargetWriteMask = RenderColorWriteEnable::ALL;
    desc.renderTargetCount = 1;
    for (auto _ : state) {
        std::unique_ptr<RenderPipeline> pipeline = device->createGraphicsPipeline(desc);
        benchmark::DoNotOptimize(pipeline.get());
    }
}
BENCHMARK(copyPipelineBaseline)->Name("raster_pipeline:baseline")->UseRealTime()->Unit(benchmark::kMillisecond);

void oneUbershaderPipeline(benchmark::State& state) {
    RenderDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    // The ubershader's own layout; its shaders are made again since it releases them.
    Vexo::RasterShaderUber uber(device, RenderShaderFormat::SPIRV, RenderMultisampling{}, samplerLibrary(device), 8);
    uber.waitForPipelineCreation();
    const bool fixed = uber.fixedTextureArray;
    const std::span<const uint32_t> pixelCode = fixed ? Vexo::spirv::rasterUberFixed_frag() : Vexo::spirv::rasterUber_frag();
    const auto vertex = device->createShader(Vexo::spirv::rasterUber_vert().data(),
                                             Vexo::spirv::rasterUber_vert().size_bytes(), "VSMain",
                                             RenderShaderFormat::SPIRV);
    const auto pixel = device->createShader(pixelCode.data(), pixelCode.size_bytes(), "PSMain", RenderShaderFormat::SPIRV);
    Vexo::RasterPipelineCreation creation;
    creation.device = device;
    creation.pipelineLayout = uber.pipelineLayout.get();
    creation.vertexShader = vertex.get();
    creation.pixelShader = pixel.get();
    creation.alphaBlend = true;
    creation.noDepthClip = true;
    creation.zCmp = true;
    creation.zUpd = true;
    for (auto _ : state) {
        std::unique_ptr<RenderPipeline> pipeline = Vexo::createRasterPipeline(creation);
        benchmark::DoNotOptimize(pipeline.get());
    }
}
BENCHMARK(oneUbershaderPipeline)->Name("raster_pipeline:ubershader_one")->UseRealTime()->Unit(benchmark::kMillisecond);

// A whole ubershader build; items are its eleven pipelines, so the items rate is pipelines per second.
void wholeUbershader(benchmark::State& state) {
    RenderDevice* device = benchVulkanDevice();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    Vexo::ShaderLibrary& library = samplerLibrary(device);
    const uint32_t threads = uint32_t(state.range(0));
    for (auto _ : state) {
        Vexo::RasterShaderUber uber(device, RenderShaderFormat::SPIRV, RenderMultisampling{}, library, threads);
        uber.waitForPipelineCreation();
        benchmark::DoNotOptimize(uber.pipelines[7].get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * PipelinesPerUbershader);
}
BENCHMARK(wholeUbershader)->Name("raster_pipeline:ubershader_threads")->Arg(1)->Arg(8)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace raster_pipeline_bench
