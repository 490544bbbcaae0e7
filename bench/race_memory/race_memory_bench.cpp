// The race's resident memory over ten minutes on lavapipe: the port's whole program
// (race_memory_program) started once per benchmark, in a settings folder of its own with the
// race frame benchmark's graphics settings, under a private X server, into a race for one
// player that is left running: the player waiting on the grid (the race stays live while the
// computer cars lap), or holding the throttle (the player finishes, and the race goes on to its
// finished phase). After a minute's warm-up the program reads its own resident size every
// 30 s for ten minutes; the benchmark reports the first and the last sample, the growth
// between them, the spread of all of them and the driver's pipelines and shader modules built
// after the warm-up, and prints every sample. Nothing here is timed: the one iteration is the
// whole run, and the counters are the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "../support/port_child_options.h"
#include "child_process.h"
#include "private_xvfb.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace race_memory_bench {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int warm_up_seconds = 60;
constexpr int period_seconds = 30;
constexpr int samples = 21;
/// Start, front end and race load on a loaded machine, then the sampled race.
constexpr auto run_limit = std::chrono::minutes(20);
constexpr const char* quit_fallback_ms = "1140000";

void raceMemory(benchmark::State& state, const char* how) {
    for (auto _ : state) {
        if (!test::shared_xvfb().running()) {
            state.SkipWithError("no private X server");
            return;
        }
        test::TempFolder folder("race-memory-bench-");
        const fs::path settings = folder.path() / "VantorTrelic" / "graphics.json";
        fs::create_directories(settings.parent_path());
        std::ofstream(settings) << R"({"res_option": "Original", "msaa_option": "None", "rr_option": "Original"})"
                                << "\n";
        const test::ChildOptions options =
            bench_support::port_child_options(folder.path(), quit_fallback_ms, run_limit);
        const test::ChildResult run =
            test::run_command({RACE_MEMORY_PROGRAM_PATH, folder.path().string(), how, std::to_string(warm_up_seconds),
                               std::to_string(period_seconds), std::to_string(samples)},
                              options);
        const fs::path written = folder.path() / "samples.json";
        if (!run.exited_with(0) || !fs::exists(written)) {
            state.SkipWithError(("the program did not sample the race: " + run.describe()).c_str());
            return;
        }
        const json given = json::parse(std::ifstream(written));
        const json& taken = given.at("samples");
        double low = 1e300;
        double high = 0;
        for (const json& sample : taken) {
            const double mb = static_cast<double>(sample.at("resident_bytes").get<int64_t>()) / 1e6;
            low = std::min(low, mb);
            high = std::max(high, mb);
            std::printf("race memory: %6.0f s in the race  %8.1f MB  phase %d  %lld frames  pipelines %lld  "
                        "shader modules %lld\n",
                        sample.at("seconds_in_race").get<double>(), mb, sample.at("phase").get<int>(),
                        static_cast<long long>(sample.at("race_frames").get<int64_t>()),
                        static_cast<long long>(sample.at("pipelines_created").get<int64_t>()),
                        static_cast<long long>(sample.at("shader_modules_created").get<int64_t>()));
        }
        const json& first = taken.front();
        const json& last = taken.back();
        const double first_mb = static_cast<double>(first.at("resident_bytes").get<int64_t>()) / 1e6;
        const double last_mb = static_cast<double>(last.at("resident_bytes").get<int64_t>()) / 1e6;
        state.counters["first_MB"] = first_mb;
        state.counters["last_MB"] = last_mb;
        state.counters["growth_MB"] = last_mb - first_mb;
        state.counters["spread_MB"] = high - low;
        state.counters["minutes"] =
            (last.at("seconds_in_race").get<double>() - first.at("seconds_in_race").get<double>()) / 60.0;
        state.counters["pipelines_after_warm_up"] = static_cast<double>(last.at("pipelines_created").get<int64_t>() -
                                                                        first.at("pipelines_created").get<int64_t>());
        state.counters["shader_modules_after_warm_up"] = static_cast<double>(
            last.at("shader_modules_created").get<int64_t>() - first.at("shader_modules_created").get<int64_t>());
    }
}

} // namespace

BENCHMARK_CAPTURE(raceMemory, waiting, "wait")
    ->Name("race_memory:player_waiting")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(raceMemory, driving, "drive")
    ->Name("race_memory:player_driving")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace race_memory_bench

BENCHMARK_MAIN();
