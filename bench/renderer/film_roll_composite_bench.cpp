// A film-roll transition frame on the renderer's side, on the Vulkan device: the
// composite of the picture that starts 120 rows into one 320 x 240 target and runs on
// into the next (the two copies into the composite texture, recorded, submitted and
// waited for), against one whole-target copy into a texture of the same size on the
// same worker. Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_vulkan_device.h"
#include "gfxapi/vulkan/vulkan_device.h"
#include "renderer/app/film_roll.h"
#include "renderer/common/render_worker.h"
#include "renderer/common/texture_description.h"
#include "renderer/workloads/render_target.h"

namespace film_roll_composite_bench {
namespace {

constexpr uint32_t Width = 320;
constexpr uint32_t Height = 240;
constexpr uint32_t FirstAddress = 0x100000;
constexpr uint32_t RowBytes = 2 * Width;
constexpr double FrameSeconds = 0.033;

struct RollTargets {
    pravik::RenderDevice* device = nullptr;
    std::unique_ptr<Vexo::RenderWorker> worker;
    std::unique_ptr<Vexo::RenderTarget> top;
    std::unique_ptr<Vexo::RenderTarget> bottom;
    std::unique_ptr<pravik::RenderTexture> copy;
    Vexo::FilmRollComposite composite;

    bool setUp() {
        device = pravik::benchVulkanDevice();
        if (device == nullptr) {
            return false;
        }
        worker = std::make_unique<Vexo::RenderWorker>(device, "Bench", pravik::RenderCommandListType::DIRECT);
        top = std::make_unique<Vexo::RenderTarget>(FirstAddress, Vexo::RenderTarget::UsageColor,
                                                   pravik::RenderMultisampling{}, false);
        bottom = std::make_unique<Vexo::RenderTarget>(FirstAddress + RowBytes * Height, Vexo::RenderTarget::UsageColor,
                                                      pravik::RenderMultisampling{}, false);
        Vexo::RenderWorkerScope scope(worker.get());
        for (Vexo::RenderTarget* target : {top.get(), bottom.get()}) {
            target->resize(worker.get(), Width, Height);
            target->clearColor(worker.get());
        }
        copy = device->createTexture(Vexo::texture2DDescription(Width, Height, top->format, 0));
        return true;
    }
};

RollTargets& targets() {
    // The shared device is made first so that it outlives the targets: statics end in
    // the reverse order of their making.
    (void)pravik::benchVulkanDevice();
    static RollTargets instance;
    static const bool ready = instance.setUp();
    (void)ready;
    return instance;
}

void reportShareOfFrame(benchmark::State& state) {
    state.counters["percent_of_33ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * FrameSeconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void wholeTargetCopy(benchmark::State& state) {
    RollTargets& t = targets();
    if (t.worker == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    for (auto _ : state) {
        Vexo::RenderWorkerScope scope(t.worker.get());
        pravik::RenderCommandList* list = t.worker->commandList.get();
        const pravik::RenderTextureBarrier toCopy[] = {
            {t.copy.get(), pravik::RenderTextureLayout::COPY_DEST},
            {t.top->getResolvedTexture(), pravik::RenderTextureLayout::COPY_SOURCE}};
        list->barriers(pravik::RenderBarrierStage::COPY, nullptr, 0, toCopy, 2);
        const auto destination = pravik::RenderTextureCopyLocation::Subresource(t.copy.get());
        const auto source = pravik::RenderTextureCopyLocation::Subresource(t.top->getResolvedTexture());
        list->copyTextureRegion(destination, source, 0, 0, 0, nullptr);
        const pravik::RenderTextureBarrier toRead{t.copy.get(), pravik::RenderTextureLayout::SHADER_READ};
        list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
    }
    reportShareOfFrame(state);
}
BENCHMARK(wholeTargetCopy)->Name("film_roll_frame_320x240:baseline")->UseRealTime()->Unit(benchmark::kMicrosecond);

void rollComposite(benchmark::State& state) {
    RollTargets& t = targets();
    if (t.worker == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const Vexo::FilmRoll roll{t.top.get(), t.bottom.get(), Height, Height / 2};
    for (auto _ : state) {
        Vexo::RenderWorkerScope scope(t.worker.get());
        benchmark::DoNotOptimize(t.composite.build(*t.worker, roll, nullptr));
    }
    reportShareOfFrame(state);
}
BENCHMARK(rollComposite)->Name("film_roll_frame_320x240:composite")->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace film_roll_composite_bench
