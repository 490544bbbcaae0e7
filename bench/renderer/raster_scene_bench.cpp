// Recording a raster scene of 2,000 draw calls (half of them in ten perspective
// projections, half rectangles in ten rectangle projections) with the framebuffer
// renderer: the instructions, render indices, wide-screen placement and pipeline choice
// of every draw. The baseline copies the same 2,000 draw-call records, the least any
// recording must touch.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_vulkan_device.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/framebuffer_renderer.h"
#include "renderer/workloads/render_target_manager.h"
#include "renderer/workloads/workload.h"

namespace raster_scene_bench {
namespace {

using namespace pravik;

// Builds one synthetic scene on first use and lets both benchmarks read it, so they work over the
// same draw calls. The scene's constructor makes the samplers, the ubershader and the renderer
// before it fills the workload, and params() then points a recording at them. The baseline walks
// the workload's projections directly, while the other benchmark begins a workload and records the
// scene in every iteration. Without a device there is no scene and both are skipped.
constexpr uint32_t ProjectionsPerKind = 10;
constexpr uint32_t CallsPerProjection = 100;
constexpr uint32_t Width = 320, Height = 240;

// Takes whole pixels and multiplies by four for the rectangle's fixed-point units, so 320 becomes
// 1280.
Vexo::FixedRect pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Vexo::FixedRect(left * 4, top * 4, right * 4, bottom * 4);
}

struct Scene {
    // Declared first so that it is destroyed last: the ubershader and the renderer below are both
    // built from it.
    Vexo::ShaderLibrary library{false, false};
    std::unique_ptr<Vexo::RasterShaderUber> uber;
    std::unique_ptr<Vexo::FramebufferRenderer> renderer;
    Vexo::RenderFramebufferStorage storage;
    Vexo::Workload workload;

    explicit Scene(RenderDevice* device) {
        library.linearSamplers.setup(device, RenderFilter::LINEAR, true);
        library.nearestSamplers.setup(device, RenderFilter::NEAREST, false);
        uber = std::make_unique<Vexo::RasterShaderUber>(device, RenderShaderFormat::SPIRV, RenderMultisampling{},
                                                        library, 8);
        // Pipelines may still be in the making on other threads until this returns; waiting keeps
        // that work out of the timings.
        uber->waitForPipelineCreation();
        renderer = std::make_unique<Vexo::FramebufferRenderer>(device, &library);

        workload.reset();
        workload.viewports[0].scale = {float(Width) / 2, float(Height) / 2, 1.0f};
        workload.viewports[0].translate = {float(Width) / 2, float(Height) / 2, 0.0f};
        workload.fbPairCount = 1;
        Vexo::FramebufferPair& pair = workload.fbPairs[0];
        pair.scissorRect = pixels(0, 0, Width, Height);
        pair.colorImage.siz = 2;
        uint32_t vertex = 0;
        for (uint32_t p = 0; p < 2 * ProjectionsPerKind; p++) {
            const bool rectangles = p % 2 == 1;
            pair.addProjection(0, rectangles ? Vexo::ProjectionType::Rectangle : Vexo::ProjectionType::Perspective);
            for (uint32_t c = 0; c < CallsPerProjection; c++) {
                Vexo::DrawCall call;
                // The remainders stay below 304 and 224, so each 16-pixel square lies inside the
                // scissor: call 50 gives 350 % 304 = 46 and 650 % 224 = 202.
                const int32_t x = int32_t((c * 7) % (Width - 16)), y = int32_t((c * 13) % (Height - 16));
                call.rect = pixels(x, y, x + 16, y + 16);
                call.scissorRect = pixels(0, 0, Width, Height);
                call.otherMode.low = (c % 3 == 0) ? 0x30u : 0u;
                call.triangleCount = rectangles ? 2 : 4;
                // Each call starts where the last one's indices end: 6 per rectangle call, 12 per
                // perspective call.
                call.firstVertexIndex = vertex;
                vertex += 3 * call.triangleCount;
                call.shaderDescription.omL = call.otherMode.low;
                pair.addDrawCall(call);
            }
        }
        // The running total is 1,000 x 6 + 1,000 x 12 = 18,000, so every call's index range fits
        // in the list.
        workload.vertexLists.faceIndices.resize(vertex);
    }

    // The result holds plain pointers into this scene and must not outlive it. Target size and
    // resolution scale have to change together: twice 320x240 is 640x480 at a scale of 2.
    Vexo::RasterSceneParams params() {
        Vexo::RasterSceneParams p;
        p.framebufferStorage = &storage;
        p.workload = &workload;
        p.framebufferWidth = Width;
        p.framebufferHeight = Height;
        p.targetWidth = Width * 2;
        p.targetHeight = Height * 2;
        p.resolutionScale = {2.0f, 2.0f, 1.0f, 1.0f};
        p.ubershader = uber.get();
        return p;
    }
};

Scene* sharedScene() {
    // The device's static first: the scene's, registered after it, goes before it at exit.
    RenderDevice* device = benchVulkanDevice();
    static std::unique_ptr<Scene> scene;
    if (scene == nullptr && device != nullptr) {
        scene = std::make_unique<Scene>(device);
    }
    return scene.get();
}

void copyDrawCallsBaseline(benchmark::State& state) {
    Scene* scene = sharedScene();
    if (scene == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    std::vector<Vexo::DrawCall> copies;
    // Room for 2,000 calls up front, and clear() keeps it, so no iteration has to grow the array.
    copies.reserve(2 * ProjectionsPerKind * CallsPerProjection);
    for (auto _ : state) {
        copies.clear();
        for (const Vexo::Projection& projection : scene->workload.fbPairs[0].projections) {
            copies.insert(copies.end(), projection.drawCalls.begin(), projection.drawCalls.end());
        }
        benchmark::DoNotOptimize(copies.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(copies.size()));
}
BENCHMARK(copyDrawCallsBaseline)->Name("raster_scene:baseline");

void recordRasterScene(benchmark::State& state) {
    Scene* scene = sharedScene();
    if (scene == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const Vexo::RasterSceneParams params = scene->params();
    for (auto _ : state) {
        scene->renderer->beginWorkload(nullptr, false, 1.0f, RenderMultisampling{});
        scene->renderer->recordRasterScene(params);
        benchmark::DoNotOptimize(scene->renderer->instructions().data());
    }
    // Items are the instructions held after the last pass, not draw calls, so this rate has
    // another unit than the baseline's.
    state.SetItemsProcessed(state.iterations() * int64_t(scene->renderer->instructions().size()));
}
BENCHMARK(recordRasterScene)->Name("raster_scene:record_2000_draw_calls");

} // namespace
} // namespace raster_scene_bench
