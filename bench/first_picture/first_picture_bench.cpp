// End-to-end frames per second of the first picture on lavapipe, driving the renderer
// application directly: each iteration is one graphics task (microcode load, display
// list through the interpreter, workload drawn by the ubershader) and one VI tick,
// timed until the present thread has presented it through the VI pass into the
// application's window on a private X server. The baseline draws at the console's
// resolution; the scale-2 run draws its targets at twice it, so its ratio is the cost
// of the larger targets. The validation layer is off: it is not part of the figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "first_picture_application.h"
#include "first_picture_ucode.h"
#include "private_xvfb.h"
#include "vulkan_validation_log.h"

namespace first_picture_bench {
namespace {

namespace fp = test::first_picture;

/// The display and the driver, set once before the first application is made.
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
        return true;
    }();
    return prepared;
}

void drawFirstPicture(benchmark::State& state, uint32_t scale) {
    if (!prepareProcess()) {
        state.SkipWithError("no private X server");
        return;
    }
    fp::ApplicationRun run(scale);
    if (run.setup() != Vexo::Application::SetupResult::Success) {
        state.SkipWithError("the application did not set up");
        return;
    }
    // The first frame builds the pipelines: not part of the figure.
    run.wait_for_present(run.draw_frame());
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run.wait_for_present(run.draw_frame());
        const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(frame);
        seconds += frame;
    }
    state.counters["fps"] = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0.0;
    run.end();
}

void firstPictureScale1(benchmark::State& state) {
    drawFirstPicture(state, 1);
}
void firstPictureScale2(benchmark::State& state) {
    drawFirstPicture(state, 2);
}

BENCHMARK(firstPictureScale1)->Name("first_picture:baseline")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(firstPictureScale2)->Name("first_picture:scale2")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace first_picture_bench
