// Time to the first frame on lavapipe: from the start of the program's renderer (the
// application made with the automatic graphics API, as a fresh start has it) to the
// present of the first picture's first frame, and the parts of that road, each on its
// own fresh device:
//   - "first_frame:baseline": the Vulkan instance and device alone, the part no
//     renderer work can shorten;
//   - "shader_library": the built-in pipelines, samplers and multisampling records;
//   - "ubershader_pipelines": the ubershader until all eight of its pipelines exist,
//     with the application's thread budget;
//   - "first_workload": the first graphics task through the interpreter to its present,
//     timed from the end of the set-up;
//   - "to_first_frame": the whole road; its ratio is the time to the first frame in units
//     of the device creation. Goal: at most 0.5 s on the project's machine. The counter
//     "all_pipelines_s" says when the last ubershader pipeline existed, from the same start.
// Each iteration makes and ends its own instance, device and application in turn.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "first_picture_application.h"
#include "first_picture_ucode.h"
#include "gfxapi/render_interface.h"
#include "platform/cpu_count.h"
#include "private_xvfb.h"
#include "renderer/app/driver_workarounds.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/multisampling_pattern.h"
#include "vulkan_validation_log.h"

namespace first_frame_bench {
namespace {

namespace fp = test::first_picture;
using Clock = std::chrono::steady_clock;

constexpr int Iterations = 5;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The display and the driver, set once before the first instance is made.
bool prepareProcess() {
    static const bool prepared = [] {
        if (!test::shared_xvfb().running()) {
            return false;
        }
        setenv("DISPLAY", test::shared_xvfb().display().c_str(), 1);
        for (const auto& [name, value] : test::lavapipe_environment()) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        fp::register_ucode();
        // Every instance is made with the window system's extensions, as the application's
        // is after its window opened: one made without them would leave the loader unable
        // to give a later instance its surface.
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    return prepared;
}

/// A Vulkan instance and device as the application makes them.
struct FreshDevice {
    std::unique_ptr<pravik::RenderInterface> renderInterface = pravik::CreateVulkanInterface();
    std::unique_ptr<pravik::RenderDevice> device =
        renderInterface != nullptr ? renderInterface->createDevice("") : nullptr;
};

void deviceCreation(benchmark::State& state) {
    if (!prepareProcess()) {
        state.SkipWithError("no private X server");
        return;
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto fresh = std::make_unique<FreshDevice>();
        state.SetIterationTime(secondsSince(start));
        if (fresh->device == nullptr) {
            state.SkipWithError("no Vulkan device");
            return;
        }
    }
}

void shaderLibrarySetup(benchmark::State& state) {
    if (!prepareProcess()) {
        state.SkipWithError("no private X server");
        return;
    }
    for (auto _ : state) {
        FreshDevice fresh;
        if (fresh.device == nullptr) {
            state.SkipWithError("no Vulkan device");
            return;
        }
        const Clock::time_point start = Clock::now();
        Vexo::ShaderLibrary library(false, false);
        library.setup(fresh.renderInterface.get(), fresh.device.get());
        library.setupMultisampling(fresh.renderInterface.get(), fresh.device.get(),
                                   Vexo::generateMultisamplingPattern(1, false));
        state.SetIterationTime(secondsSince(start));
    }
}

void ubershaderPipelines(benchmark::State& state) {
    if (!prepareProcess()) {
        state.SkipWithError("no private X server");
        return;
    }
    const Vexo::ThreadBudget budget = Vexo::threadBudget(platform::usable_cpu_count());
    for (auto _ : state) {
        FreshDevice fresh;
        if (fresh.device == nullptr) {
            state.SkipWithError("no Vulkan device");
            return;
        }
        Vexo::ShaderLibrary library(false, false);
        library.setup(fresh.renderInterface.get(), fresh.device.get());
        const Clock::time_point start = Clock::now();
        Vexo::RasterShaderUber uber(fresh.device.get(), fresh.renderInterface->getCapabilities().shaderFormat,
                                    Vexo::generateMultisamplingPattern(1, false), library, budget.shaderUberThreads);
        uber.waitForPipelineCreation();
        state.SetIterationTime(secondsSince(start));
    }
}

/// The application as a fresh start makes it: the automatic graphics API.
std::unique_ptr<fp::ApplicationRun> startApplication() {
    auto run = std::make_unique<fp::ApplicationRun>();
    run->application().userConfig.graphicsAPI = Vexo::UserConfiguration::GraphicsAPI::Automatic;
    if (run->setup() != Vexo::Application::SetupResult::Success) {
        return nullptr;
    }
    return run;
}

void firstWorkload(benchmark::State& state) {
    if (!prepareProcess()) {
        state.SkipWithError("no private X server");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<fp::ApplicationRun> run = startApplication();
        if (run == nullptr) {
            state.SkipWithError("the application did not set up");
            return;
        }
        const Clock::time_point start = Clock::now();
        run->wait_for_present(run->draw_frame());
        state.SetIterationTime(secondsSince(start));
        run->end();
    }
}

void toFirstFrame(benchmark::State& state) {
    if (!prepareProcess()) {
        state.SkipWithError("no private X server");
        return;
    }
    double allPipelines = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<fp::ApplicationRun> run = startApplication();
        if (run == nullptr) {
            state.SkipWithError("the application did not set up");
            return;
        }
        run->wait_for_present(run->draw_frame());
        state.SetIterationTime(secondsSince(start));
        run->application().rasterShaderCache->getUber()->waitForPipelineCreation();
        allPipelines += secondsSince(start);
        run->end();
    }
    state.counters["all_pipelines_s"] = allPipelines / static_cast<double>(state.iterations());
}

BENCHMARK(deviceCreation)->Name("first_frame:baseline")->UseManualTime()->Iterations(Iterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(shaderLibrarySetup)->Name("first_frame:shader_library")->UseManualTime()->Iterations(Iterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ubershaderPipelines)->Name("first_frame:ubershader_pipelines")->UseManualTime()->Iterations(Iterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(firstWorkload)->Name("first_frame:first_workload")->UseManualTime()->Iterations(Iterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(toFirstFrame)->Name("first_frame:to_first_frame")->UseManualTime()->Iterations(Iterations)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace first_frame_bench
