// The idle launcher's share of the machine: the program itself (VantorTrelic, as a player
// starts it, with no ROM and no --game) afresh in a settings folder of its own on a private
// X server with lavapipe, left at its launcher. Once its first frame is drawn and a warm-up
// has passed, the process's CPU ticks (all its threads, from /proc) and resident size are
// sampled over a window with nothing touched ("idle_launcher:idle"), and then over a window
// in which the pointer moves over the launcher without pause ("idle_launcher:baseline"),
// so that the UI has something new for every refresh: the launcher in use, presenting at the
// display's rate on the same machine under the same load. Each benchmark's time is the CPU
// seconds the program takes per second, so the ratio is how much of its busy cost the
// untouched launcher still pays. Counters:
//   - "cpu_share": CPU time per wall time over the window, in cores (goal idle: below 0.5);
//   - "rss_mb": the resident size at the window's end;
//   - "rss_growth_mb": its growth over the window (the idle window's should be about 0);
//   - "window_s": the window's length.
// The program runs once per process for both benchmarks and is ended by its quit trigger.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/port_child_options.h"
#include "child_process.h"
#include "platform/clock.h"
#include "private_xvfb.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace idle_launcher_bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* LauncherDrawn = "launcher's first frame drawn";
// After the first frame: fonts, the launcher's images and the driver's caches settle.
constexpr int64_t WarmUpNs = 10'000'000'000;
constexpr int64_t IdleWindowNs = 30'000'000'000;
constexpr int64_t BusyWindowNs = 10'000'000'000;

/// The process's CPU ticks (user and system, all threads) and resident size.
struct Sample {
    int64_t at_ns = 0;
    uint64_t ticks = 0;
    double rss_mb = 0;
};

std::optional<Sample> sample(pid_t pid) {
    Sample s;
    s.at_ns = platform::monotonic_ns();
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Fields after the name, from the state (field 3): utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14 || index == 15) s.ticks += std::stoull(field);
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) s.rss_mb = std::stod(line.substr(6)) / 1024.0;
    }
    return s;
}

/// The process whose working folder is `folder`: the program started there.
pid_t program_in(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code unreadable;
        const fs::path cwd = fs::read_symlink(entry.path() / "cwd", unreadable);
        if (!unreadable && cwd == folder) return static_cast<pid_t>(std::stol(name));
    }
    return 0;
}

struct Window {
    double cpu_share = 0;
    double rss_mb = 0;
    double rss_growth_mb = 0;
    double seconds = 0;
};

Window window_between(const Sample& from, const Sample& to) {
    const double seconds = static_cast<double>(to.at_ns - from.at_ns) * 1e-9;
    const double cpu = static_cast<double>(to.ticks - from.ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return {seconds > 0 ? cpu / seconds : 0, to.rss_mb, to.rss_mb - from.rss_mb, seconds};
}

struct Figures {
    std::string error;
    Window idle;
    Window busy;
};

/// Steps through the run as the program's output arrives: first frame, warm-up, the idle
/// window, the busy window with the pointer moving, then the quit request.
class Run {
public:
    Run(const fs::path& folder, const fs::path& quit) : folder_(folder), quit_(quit) {}

    void on_output(const test::ChildResult& so_far) {
        if (done_) return;
        const int64_t now = platform::monotonic_ns();
        if (drawn_at_ == 0) {
            if (so_far.err.find(LauncherDrawn) != std::string::npos) drawn_at_ = now;
            return;
        }
        if (pid_ == 0) pid_ = program_in(folder_);
        if (pid_ == 0) return;
        if (!idle_from_ && now - drawn_at_ >= WarmUpNs) {
            idle_from_ = sample(pid_);
        } else if (idle_from_ && !idle_to_ && now - idle_from_->at_ns >= IdleWindowNs) {
            idle_to_ = sample(pid_);
            // Back and forth over the launcher's middle, as long as the window lasts.
            pointer_.start({"env", "DISPLAY=" + test::shared_xvfb().display(), "sh", "-c",
                            "while :; do xdotool mousemove 560 480 mousemove 720 560; done"});
            busy_from_ = sample(pid_);
        } else if (busy_from_ && !busy_to_ && now - busy_from_->at_ns >= BusyWindowNs) {
            busy_to_ = sample(pid_);
            pointer_.stop();
            std::ofstream(quit_) << "measured\n";
            done_ = true;
        }
    }

    std::optional<Figures> figures() const {
        if (!idle_from_ || !idle_to_ || !busy_from_ || !busy_to_) return std::nullopt;
        return Figures{{}, window_between(*idle_from_, *idle_to_), window_between(*busy_from_, *busy_to_)};
    }

private:
    fs::path folder_;
    fs::path quit_;
    bool done_ = false;
    int64_t drawn_at_ = 0;
    pid_t pid_ = 0;
    std::optional<Sample> idle_from_, idle_to_, busy_from_, busy_to_;
    test::BackgroundCommand pointer_;
};

Figures run_program() {
    Figures figures;
    if (!test::shared_xvfb().running()) {
        figures.error = "no private X server";
        return figures;
    }
    test::TempFolder temp("idle-launcher-bench-");
    const fs::path folder = fs::canonical(temp.path());
    const fs::path quit = folder / "quit";
    Run run(folder, quit);
    test::ChildOptions options = bench_support::port_child_options(folder, "240000", std::chrono::minutes(5));
    options.set("QEV_DBG_STARTUP", "1")
        .watch([&run](const test::ChildResult& so_far) { run.on_output(so_far); });
    const test::ChildResult result = test::run_command({VANTOR_PROGRAM_PATH}, options);
    const std::optional<Figures> measured = run.figures();
    if (!result.exited_with(0) || !measured) {
        figures.error = "the program did not stay at its launcher for both windows: " + result.describe();
        return figures;
    }
    return *measured;
}

const Figures& figures() {
    static const Figures measured = run_program();
    return measured;
}

void launcherWindow(benchmark::State& state, bool idle) {
    const Figures& measured = figures();
    if (!measured.error.empty()) {
        state.SkipWithError(measured.error.c_str());
        return;
    }
    const Window& w = idle ? measured.idle : measured.busy;
    for (auto _ : state) {
        state.SetIterationTime(w.cpu_share);
    }
    state.counters["cpu_share"] = w.cpu_share;
    state.counters["rss_mb"] = w.rss_mb;
    state.counters["rss_growth_mb"] = w.rss_growth_mb;
    state.counters["window_s"] = w.seconds;
}

BENCHMARK_CAPTURE(launcherWindow, busy, false)
    ->Name("idle_launcher:baseline")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(launcherWindow, idle, true)
    ->Name("idle_launcher:idle")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace idle_launcher_bench
