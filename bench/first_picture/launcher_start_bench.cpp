// Time to the launcher: the program itself (VantorTrelic, as a player starts it, with
// no ROM and no --game) started afresh in a settings folder of its own on a private X
// server with lavapipe, timed from just before it is started to the launcher's first
// drawn frame. Its start-up milestones (QEV_DBG_STARTUP) carry their times on the
// monotonic clock, which this process reads too, and the same lines time the graphics
// device's creation inside the run; the counter "per_device_creation" is the time to
// the launcher in units of that creation, "device_creation_ms" the creation itself.
// Each iteration ends the program through its quit trigger once the frame is drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "child_process.h"
#include "platform/clock.h"
#include "private_xvfb.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace launcher_start_bench {
namespace {

constexpr int Iterations = 3;
constexpr const char* DeviceBegun = "graphics device creation begun";
constexpr const char* DeviceDone = "graphics device creation done";
constexpr const char* LauncherDrawn = "launcher's first frame drawn";

/// The milestones a run has traced so far, by name, in nanoseconds on the monotonic clock.
std::map<std::string, int64_t> milestones(const std::string& err) {
    static const std::regex line(R"(\[QEV_DBG_STARTUP\] (.+) at (-?[0-9]+) ns)");
    std::map<std::string, int64_t> found;
    for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it) {
        found.emplace((*it)[1].str(), std::stoll((*it)[2].str()));
    }
    return found;
}

void toLauncher(benchmark::State& state) {
    if (!test::shared_xvfb().running()) {
        state.SkipWithError("no private X server");
        return;
    }
    double deviceSeconds = 0;
    double launcherSeconds = 0;
    for (auto _ : state) {
        test::TempFolder folder("launcher-start-bench-");
        const std::filesystem::path quit = folder.path() / "quit";
        test::ChildOptions options;
        for (const auto& [name, value] : test::lavapipe_environment()) {
            options.set(name, value);
        }
        options.set("DISPLAY", test::shared_xvfb().display())
            .set("LOCALAPPDATA", folder.path().string())
            .set("HOME", folder.path().string())
            .set("QEV_NO_MESSAGE_BOX", "1")
            .set("QEV_DBG_STARTUP", "1")
            .set("QEV_TEST_QUIT_TRIGGER", quit.string())
            .set("QEV_TEST_QUIT_AFTER_MS", "60000")
            .set("SDL_AUDIODRIVER", "dummy")
            .unset("QEV_WATCHDOG")
            .working_folder(folder.path())
            .time_limit(std::chrono::minutes(2))
            .watch([&quit](const test::ChildResult& sofar) {
                if (sofar.err.find(LauncherDrawn) != std::string::npos && !std::filesystem::exists(quit)) {
                    std::ofstream(quit) << "drawn\n";
                }
            });
        const int64_t start = platform::monotonic_ns();
        const test::ChildResult run = test::run_command({VANTOR_PROGRAM_PATH}, options);
        const std::map<std::string, int64_t> seen = milestones(run.err);
        if (!run.exited_with(0) || !seen.contains(LauncherDrawn) || !seen.contains(DeviceBegun) ||
            !seen.contains(DeviceDone)) {
            state.SkipWithError(("the program did not reach its launcher: " + run.describe()).c_str());
            return;
        }
        const double toDrawn = static_cast<double>(seen.at(LauncherDrawn) - start) * 1e-9;
        state.SetIterationTime(toDrawn);
        launcherSeconds += toDrawn;
        deviceSeconds += static_cast<double>(seen.at(DeviceDone) - seen.at(DeviceBegun)) * 1e-9;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["device_creation_ms"] = deviceSeconds / iterations * 1e3;
    state.counters["per_device_creation"] = deviceSeconds > 0 ? launcherSeconds / deviceSeconds : 0.0;
}

BENCHMARK(toLauncher)->Name("launcher_start:to_first_frame")->UseManualTime()->Iterations(Iterations)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace launcher_start_bench
