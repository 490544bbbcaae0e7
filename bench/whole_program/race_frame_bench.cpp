// The program's whole frame during the race on this machine: the port's whole program
// (race_frame_program: run_port with the synthetic image and the program's own modules,
// the real renderer on lavapipe in a window on a private X server, the audio on SDL's
// dummy driver) started once per process, in a settings folder of its own, into a race
// for one player on the image's course, where the game's seven computer cars race and the
// player holds the throttle. Each iteration is one game frame while the race is live, and
// its time is the game thread's own time in that frame: the game module's frame and the
// controller poll before it, less the frame's wait for the last frame's drawing (the wait
// that paces it) and less the audio frames that held the processor meanwhile (one guest
// thread runs at a time). Shares are percentages of a 33 ms game frame (the image's race
// divider of 1: a frame on time ends two fields after the last, 30 frames a second). Counters:
//   - "frame_ms": the whole frame's wall time, from one game frame's start to the next;
//   - "frames_late": the frames whose wall time passed the window's median by more than
//     half a refresh (a frame that missed its field; the mean alone hides one in many);
//   - "game_thread_pct", "game_thread_pct_median", "game_thread_pct_worst": the game
//     thread's time as a share of 33 ms, on average, in the median frame and in the worst;
//   - "drawing_wait_ms": the frame's wait for the last frame's drawing (the renderer's
//     part of the whole frame the game thread does not overlap);
//   - "audio_ms": the audio manager's frames on the audio thread, per game frame;
//   - "poll_ms": the controller poll's time;
//   - one counter per profiling section of the game, named by the section's own name (the
//     guest string its module registered), whose value is the section's time per frame as
//     a share of 33 ms, as the game's own profiler measured it (its mode 1, timer 107,
//     which the audio manager pauses while its frame runs), turned into real time by the
//     image's counter rate against the console's counter: the sections nest (FRAME holds
//     everything from one frame's start to the next, GFXEND the frame's end with its wait
//     for the drawing, IDLE the game thread's time between frames, UPDATE and DRAW the
//     frame's two phases, and the modules' sections lie inside those);
//   - "player_distance": how far the player's car went during the measured frames;
//   - "pipelines_created", "shader_modules_created": the pipelines and shader modules the
//     program asked the Vulkan driver to build over the window's frames (0 once warm: a
//     build is a compile in the driver that the frame would wait for);
//   - "process_cpu_ms": the processor time of all the program's threads per frame, the
//     software device's drawing included: the work a frame costs, which a loaded machine
//     does not inflate as it does the wall times.
// The baseline, "race_frame:baseline", is the same program in the same run on the front
// end's first page (the selection module's new-save page, with its 3D scene) before it
// requests the race, measured the same way: the same kit, renderer, audio and frame pacing
// in a steady frame without the race, so the ratio is how much heavier the race's game
// thread is than the program's frame outside it, and the machine's speed and load, which
// both windows share within a few seconds, cancel out of it.
// The picture is drawn at the console's size without multisampling in "race_frame" (lavapipe
// draws on the CPU the game thread runs on, and the renderer's scaling has benchmarks of its
// own), and with a fresh start's settings in "race_frame_default_settings" (no graphics.json:
// the window's resolution, four samples, frames generated up to the display's rate), each
// group its own run of the program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/port_child_options.h"
#include "child_process.h"
#include "private_xvfb.h"
#include "race_frame_windows.h"
#include "temp_folder.h"
#include "vulkan_validation_log.h"

namespace race_frame_bench {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// A game frame at 30 frames a second, and a share of it in percent.
constexpr double game_frame_seconds = 1.0 / 30.0;
constexpr double half_refresh_seconds = 1.0 / 120.0;
double percent_of_frame(double seconds) {
    return seconds / game_frame_seconds * 100.0;
}
/// Time for the whole run on a loaded machine: start, front end, race load, intro, countdown.
constexpr auto run_limit = std::chrono::minutes(5);
constexpr const char* quit_fallback_ms = "280000";

struct Frame {
    double period = 0;
    double busy = 0;
    double wait = 0;
    double poll = 0;
    double audio = 0;
};

struct Section {
    int slot = 0;
    std::string name;
    double seconds = 0;
};

struct Window {
    std::vector<Frame> frames;
    std::vector<Section> sections;
    double pipelines_created = 0;
    double shader_modules_created = 0;
    double process_cpu_seconds = 0;
};

/// What the one run of the program measured, or why it measured nothing.
struct Figures {
    std::string error;
    std::map<std::string, Window> windows;
    double player_distance = 0;
};

Window window_of(const json& given) {
    Window w;
    for (const json& f : given.at("frames")) {
        w.frames.push_back({f.at("period").get<double>(), f.at("busy").get<double>(), f.at("wait").get<double>(),
                            f.at("poll").get<double>(), f.at("audio").get<double>()});
    }
    for (const json& s : given.at("sections")) {
        w.sections.push_back({s.at("slot").get<int>(), s.at("name").get<std::string>(), s.at("seconds").get<double>()});
    }
    w.pipelines_created = given.at("pipelines_created").get<double>();
    w.shader_modules_created = given.at("shader_modules_created").get<double>();
    w.process_cpu_seconds = given.at("process_cpu_seconds").get<double>();
    return w;
}

/// The graphics settings a run starts with.
enum class Settings { Benchmark, Defaults };

Figures run_program(Settings settings_kind) {
    Figures figures;
    if (!test::shared_xvfb().running()) {
        figures.error = "no private X server";
        return figures;
    }
    test::TempFolder folder("race-frame-bench-");
    const fs::path settings = folder.path() / "VantorTrelic" / "graphics.json";
    fs::create_directories(settings.parent_path());
    if (settings_kind == Settings::Benchmark) {
        std::ofstream(settings) << R"({"res_option": "Original", "msaa_option": "None", "rr_option": "Original"})"
                                << "\n";
    }
    const test::ChildOptions options = bench_support::port_child_options(folder.path(), quit_fallback_ms, run_limit);
    const test::ChildResult run = test::run_command({RACE_FRAME_PROGRAM_PATH, folder.path().string()}, options);
    const fs::path written = folder.path() / "figures.json";
    if (!run.exited_with(0) || !fs::exists(written)) {
        figures.error = "the program did not measure the race: " + run.describe();
        return figures;
    }
    // A routine the program lacks may leave the frames running but not the game's own work.
    if (run.err.find("Failed to find function") != std::string::npos) {
        figures.error = "the program called a routine it lacks: " + run.describe();
        return figures;
    }
    try {
        const json given = json::parse(std::ifstream(written));
        for (const json& w : given.at("windows")) {
            figures.windows[w.at("name").get<std::string>()] = window_of(w);
        }
        const std::vector<float> from = given.at("player_start").get<std::vector<float>>();
        const std::vector<float> to = given.at("player_end").get<std::vector<float>>();
        if (from.size() == 3 && to.size() == 3) {
            figures.player_distance = std::hypot(to[0] - from[0], to[1] - from[1], to[2] - from[2]);
        }
    } catch (const std::exception& e) {
        figures.error = std::string("the program's figures do not read: ") + e.what();
    }
    return figures;
}

/// The middle value of one figure over a window's frames.
double median_of(const std::vector<Frame>& frames, double Frame::*figure) {
    std::vector<double> values;
    for (const Frame& f : frames) {
        values.push_back(f.*figure);
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

/// The program runs once per process and settings, for both benchmarks of its group.
const Figures& figures(Settings settings) {
    if (settings == Settings::Defaults) {
        static const Figures measured = run_program(Settings::Defaults);
        return measured;
    }
    static const Figures measured = run_program(Settings::Benchmark);
    return measured;
}

/// A section's counter: its own name, and its slot too where two registered sections share a name.
std::string counter_name(const Window& w, const Section& s) {
    const auto same =
        std::count_if(w.sections.begin(), w.sections.end(), [&](const Section& other) { return other.name == s.name; });
    return same > 1 ? s.name + " #" + std::to_string(s.slot) : s.name;
}

void gameFrames(benchmark::State& state, Settings settings, const char* window_name, int frames_wanted) {
    const Figures& measured = figures(settings);
    if (!measured.error.empty()) {
        state.SkipWithError(measured.error.c_str());
        return;
    }
    const auto found = measured.windows.find(window_name);
    if (found == measured.windows.end() || static_cast<int>(found->second.frames.size()) != frames_wanted) {
        state.SkipWithError((std::string("the program measured no full window ") + window_name).c_str());
        return;
    }
    const Window& w = found->second;
    size_t next = 0;
    for (auto _ : state) {
        state.SetIterationTime(w.frames[next % w.frames.size()].busy);
        ++next;
    }
    const auto frames = static_cast<double>(w.frames.size());
    double period = 0, busy = 0, worst = 0, wait = 0, poll = 0, audio = 0;
    for (const Frame& f : w.frames) {
        period += f.period;
        busy += f.busy;
        worst = std::max(worst, f.busy);
        wait += f.wait;
        poll += f.poll;
        audio += f.audio;
    }
    state.counters["frame_ms"] = period / frames * 1e3;
    const double late_after = median_of(w.frames, &Frame::period) + half_refresh_seconds;
    state.counters["frames_late"] = static_cast<double>(
        std::count_if(w.frames.begin(), w.frames.end(), [&](const Frame& f) { return f.period > late_after; }));
    state.counters["game_thread_pct"] = percent_of_frame(busy / frames);
    state.counters["game_thread_pct_median"] = percent_of_frame(median_of(w.frames, &Frame::busy));
    state.counters["game_thread_pct_worst"] = percent_of_frame(worst);
    state.counters["drawing_wait_ms"] = wait / frames * 1e3;
    state.counters["audio_ms"] = audio / frames * 1e3;
    state.counters["poll_ms"] = poll / frames * 1e3;
    state.counters["pipelines_created"] = w.pipelines_created;
    state.counters["shader_modules_created"] = w.shader_modules_created;
    state.counters["process_cpu_ms"] = w.process_cpu_seconds / frames * 1e3;
    for (const Section& s : w.sections) {
        state.counters[counter_name(w, s)] = percent_of_frame(s.seconds / frames);
    }
    if (std::string(window_name) == "racing") {
        state.counters["player_distance"] = measured.player_distance;
    }
}

BENCHMARK_CAPTURE(gameFrames, front_end, Settings::Benchmark, "front_end", race_frame_windows::front_window_frames)
    ->Name("race_frame:baseline")
    ->UseManualTime()
    ->Iterations(race_frame_windows::front_window_frames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gameFrames, racing, Settings::Benchmark, "racing", race_frame_windows::race_window_frames)
    ->Name("race_frame:racing")
    ->UseManualTime()
    ->Iterations(race_frame_windows::race_window_frames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gameFrames, front_end_defaults, Settings::Defaults, "front_end",
                  race_frame_windows::front_window_frames)
    ->Name("race_frame_default_settings:baseline")
    ->UseManualTime()
    ->Iterations(race_frame_windows::front_window_frames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(gameFrames, racing_defaults, Settings::Defaults, "racing", race_frame_windows::race_window_frames)
    ->Name("race_frame_default_settings:racing")
    ->UseManualTime()
    ->Iterations(race_frame_windows::race_window_frames)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace race_frame_bench
