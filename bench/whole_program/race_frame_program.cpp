// The program the race frame benchmark runs: the port's whole program (run_port, as
// VantorTrelic starts it with --game) on the synthetic image with the program's own
// modules, in the folder given as its one argument, and a few of the game's routines
// watched from outside in its section table:
//   - the game module's frame, timed on the host clock: the whole frame's wall time from
//     one frame's start to the next, and the game thread's own time in it (the frame and
//     the controller poll before it, less the frame's wait for the last frame's drawing and
//     less the audio frames that held the processor meanwhile);
//   - the graphics manager's wait for the last frame's drawing, timed so that it can be
//     taken out of the game thread's time;
//   - the audio manager's frame on the audio thread, timed: only one guest thread runs at
//     a time, so an audio frame that runs while the game thread is busy holds it up;
//   - the controller poll, timed, and holding A in port 0 once the race has begun (the
//     intro is skipped, the ready phase ends, the player drives);
//   - the selection module's frame: its first frames settle, the next ones are the
//     baseline window, then it requests the race on the image's course for one player;
//   - the race module's frame, which says whether the race is live (racing, not paused).
// The game's profiling (mode 1) is switched on at the first frame; at the start and the end
// of each window every registered section's total and count are read, so each section's
// time per frame is the game's own measurement, in real seconds: the game's seconds are
// counter ticks over the counter rate of its initialised data, and the console's counter
// runs at pallix::count_frequency. Once the race window is full the figures
// go to "figures.json" in the folder and the run asks the program to quit through its
// quit trigger ("quit" in the folder, which the benchmark names in QEV_TEST_QUIT_TRIGGER).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/binding/port_replacements.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/controller_calls.h"
#include "game/front_end/selection.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/profiling.h"
#include "game/race/game_flow.h"
#include "game/race/race.h"
#include "game/sections/game_sections.h"
#include "game/sections/program_modules.h"
#include "game/vehicle/car_motion.h"
#include "gfxapi/vulkan/vulkan_creation_counts.h"
#include "pallix/time.h"
#include "qev/app/port_main.h"
#include "race_frame_windows.h"
#include "../support/watched_sections.h"
#include "synthetic_rom/image_game_entry.h"
#include "synthetic_rom/image_microcode.h"
#include "synthetic_rom/synthetic_image.h"
#include "trelic/abi.h"

namespace race_frame_program {
namespace {

namespace fs = std::filesystem;
namespace prof = game::main_segment::profiling;
namespace race = game::race::race;
namespace selection = game::front_end::selection;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

using namespace race_frame_windows;
/// The image's course: entry 0 of the scene module's track list, where a fresh save's
/// track page opens.
constexpr int32_t course_track = 7;
constexpr int32_t one_player = 1;
constexpr uint16_t throttle_button = race::button_a;
constexpr int32_t profiling_on = 1;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

/// One registered profiling section as its slot stands.
struct Section {
    int32_t slot = 0;
    std::string name;
    double total = 0;
    int32_t count = 0;
};

std::string guest_text(uint8_t* rdram, uint32_t address) {
    std::string text;
    for (uint32_t k = 0; address != 0 && k < 64; ++k) {
        const auto c = static_cast<char>(game::kit::guest_u8(rdram, address + k));
        if (c == '\0') {
            break;
        }
        text += c;
    }
    return text;
}

std::vector<Section> read_sections(uint8_t* rdram) {
    const double to_real_seconds = game::kit::guest_f64(rdram, game::main_segment::clock::count_rate) /
                                   static_cast<double>(pallix::count_frequency);
    std::vector<Section> sections;
    for (int32_t slot = 0; slot < prof::slot_count; ++slot) {
        const uint32_t address = game::main_segment::profiling_slot(slot);
        const game::kit::GuestRecord record(rdram, address);
        if (record.u8(prof::active) == 0 || record.u32(prof::name) == 0) {
            continue;
        }
        sections.push_back({slot, guest_text(rdram, record.u32(prof::name)),
                            game::kit::guest_f64(rdram, address + prof::total) * to_real_seconds,
                            record.s32(prof::count)});
    }
    return sections;
}

struct FrameFigures {
    double period = 0; // from this frame's start to the next one's
    double busy = 0;   // the game thread's own time: the poll and the frame, less the drawing
                       // wait and the audio frames that held it up
    double wait = 0;   // the frame's wait for the last frame's drawing
    double poll = 0;   // the controller poll before the frame
    double audio = 0;  // the audio frames from this frame's start to the next one's
};

/// A run of measured frames and the sections' figures at its ends.
struct Window {
    Window(const char* window_name, int settle_frames, int frames)
        : name(window_name), settle(settle_frames), frames_wanted(frames) {}

    const char* name;
    int settle;
    int frames_wanted;
    int seen = 0; // frames of the window's kind so far, settling ones included
    std::vector<FrameFigures> frames;
    std::vector<Section> at_start;
    std::vector<Section> at_end;
    // The driver's builds over the window: a warm frame asks for no pipeline or shader module.
    pravik::VulkanCreationCounts created_at_start;
    pravik::VulkanCreationCounts created_at_end;
    // The processor time of all the program's threads over the window: on a software
    // device the drawing is processor work too, and this total does not grow with the
    // machine's load as the frame's wall time does.
    double cpu_at_start = 0;
    double cpu_at_end = 0;

    bool full() const { return static_cast<int>(frames.size()) == frames_wanted; }

    json to_json() const {
        json out = {{"name", name},
                    {"frames", json::array()},
                    {"sections", json::array()},
                    {"pipelines_created", created_at_end.pipelines - created_at_start.pipelines},
                    {"shader_modules_created", created_at_end.shaderModules - created_at_start.shaderModules},
                    {"process_cpu_seconds", cpu_at_end - cpu_at_start}};
        for (const FrameFigures& f : frames) {
            out["frames"].push_back(
                {{"period", f.period}, {"busy", f.busy}, {"wait", f.wait}, {"poll", f.poll}, {"audio", f.audio}});
        }
        // A section that was registered at both ends under the same name; the state's
        // modules register theirs when it is entered, which is before either end.
        for (const Section& end : at_end) {
            const auto start = std::find_if(at_start.begin(), at_start.end(),
                                            [&](const Section& s) { return s.slot == end.slot && s.name == end.name; });
            if (start != at_start.end()) {
                out["sections"].push_back({{"slot", end.slot},
                                           {"name", end.name},
                                           {"seconds", end.total - start->total},
                                           {"runs", end.count - start->count}});
            }
        }
        return out;
    }
};

/// What the watched routines share: they run on the game's main thread but for the audio
/// manager's frame, which runs on the audio thread while the main thread is held.
struct Run {
    fs::path folder;
    Window front{"front_end", front_settle_frames, front_window_frames};
    Window racing{"racing", race_settle_frames, race_window_frames};
    Window* pending = nullptr; // the window whose last frame waits for its period
    Clock::time_point last_start;
    int64_t audio_at_last_start = 0;
    bool started = false;
    // This frame's figures, as the watched routines leave them.
    Clock::duration poll{};
    Clock::duration wait{};
    bool front_frame = false;
    // Whether the main thread is in its own work (the poll, the frame but for its wait),
    // and the audio frames' time so far, all of it and what held that work up.
    std::atomic<bool> main_busy{false};
    std::atomic<int64_t> audio_ns{0};
    std::atomic<int64_t> audio_in_busy_ns{0};
    bool live_frame = false;
    bool in_race = false;
    bool race_requested = false;
    bool finished = false;
    // The first player's car where the race window began and ended.
    std::vector<float> player_start;
    std::vector<float> player_end;
    float player_now[3] = {0, 0, 0};
};

Run& run() {
    static Run r;
    return r;
}

void write_figures() {
    Run& r = run();
    json figures = {{"windows", {r.front.to_json(), r.racing.to_json()}},
                    {"player_start", r.player_start},
                    {"player_end", r.player_end}};
    const fs::path file = r.folder / "figures.json";
    const fs::path part = r.folder / "figures.json.part";
    std::ofstream(part) << figures.dump() << "\n";
    fs::rename(part, file);
    std::ofstream(r.folder / "quit") << "figures written\n";
}

double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// At a frame's start: the last measured frame gets its period, and a full window its end.
void close_pending(uint8_t* rdram, Clock::time_point now) {
    Run& r = run();
    if (r.pending == nullptr) {
        return;
    }
    Window& w = *r.pending;
    r.pending = nullptr;
    w.frames.back().period = seconds(now - r.last_start);
    w.frames.back().audio = static_cast<double>(r.audio_ns.load() - r.audio_at_last_start) * 1e-9;
    if (!w.full()) {
        return;
    }
    w.created_at_end = pravik::vulkanCreationCounts();
    w.cpu_at_end = process_cpu_seconds();
    w.at_end = read_sections(rdram);
    if (&w == &r.racing) {
        r.player_end.assign(std::begin(r.player_now), std::end(r.player_now));
        r.finished = true;
        write_figures();
    }
}

/// After a frame: counts it for its window, and keeps it when the window is measuring.
void count_frame(Window& w, const FrameFigures& figures, const std::vector<Section>& at_frame_start,
                 const pravik::VulkanCreationCounts& created_at_frame_start, double cpu_at_frame_start) {
    Run& r = run();
    ++w.seen;
    if (w.seen <= w.settle || w.full()) {
        return;
    }
    if (w.frames.empty()) {
        w.at_start = at_frame_start;
        w.created_at_start = created_at_frame_start;
        w.cpu_at_start = cpu_at_frame_start;
        if (&w == &r.racing) {
            r.player_start.assign(std::begin(r.player_now), std::end(r.player_now));
        }
    }
    w.frames.push_back(figures);
    r.pending = &w;
}

} // namespace
} // namespace race_frame_program

using race_frame_program::run;

TRELIC_FUNC void race_frame_watch_game_frame(uint8_t* rdram, trelic_context* ctx) {
    using namespace race_frame_program;
    Run& r = run();
    const Clock::time_point start = Clock::now();
    if (!r.started) {
        game::kit::guest_word(rdram, prof::mode) = static_cast<uint32_t>(profiling_on);
    }
    close_pending(rdram, start);
    const std::vector<Section> at_start = r.finished ? std::vector<Section>{} : read_sections(rdram);
    const pravik::VulkanCreationCounts created_at_start = pravik::vulkanCreationCounts();
    const double cpu_at_start = process_cpu_seconds();
    r.wait = {};
    r.front_frame = false;
    r.live_frame = false;
    const int64_t audio_at_start = r.audio_ns.load();
    const Clock::time_point timed = Clock::now();
    r.main_busy = true;
    game_frame(rdram, ctx);
    r.main_busy = false;
    const Clock::duration took = Clock::now() - timed;
    if (!r.finished) {
        const double held_up = static_cast<double>(r.audio_in_busy_ns.exchange(0)) * 1e-9;
        const FrameFigures figures{0, seconds(took - r.wait + r.poll) - held_up, seconds(r.wait), seconds(r.poll), 0};
        if (r.front_frame) {
            count_frame(r.front, figures, at_start, created_at_start, cpu_at_start);
        } else if (r.live_frame) {
            count_frame(r.racing, figures, at_start, created_at_start, cpu_at_start);
        }
    }
    r.poll = {};
    r.last_start = start;
    r.audio_at_last_start = audio_at_start;
    r.started = true;
}

TRELIC_FUNC void race_frame_watch_frame_wait(uint8_t* rdram, trelic_context* ctx) {
    const auto start = race_frame_program::Clock::now();
    // The state's change waits here too, outside any frame.
    const bool busy = run().main_busy.exchange(false);
    qzGfxWaitFrame(rdram, ctx);
    run().main_busy = busy;
    run().wait += race_frame_program::Clock::now() - start;
}

TRELIC_FUNC void race_frame_watch_audio_frame(uint8_t* rdram, trelic_context* ctx) {
    const auto start = race_frame_program::Clock::now();
    qzAudioMgrFrame(rdram, ctx);
    const int64_t took =
        std::chrono::duration_cast<std::chrono::nanoseconds>(race_frame_program::Clock::now() - start).count();
    run().audio_ns += took;
    if (run().main_busy) {
        run().audio_in_busy_ns += took;
    }
}

TRELIC_FUNC void race_frame_watch_controller_poll(uint8_t* rdram, trelic_context* ctx) {
    const auto start = race_frame_program::Clock::now();
    const bool busy = run().main_busy.exchange(true);
    qzContUpdate(rdram, ctx);
    run().main_busy = busy;
    if (run().in_race) {
        const game::kit::GuestRecord port0 = game::engine::controller::port_record(rdram, 0);
        namespace port_state = game::engine::controller::port_state;
        port0.set_u16(port_state::buttons,
                      static_cast<uint16_t>(port0.u16(port_state::buttons) | race_frame_program::throttle_button));
    }
    run().poll += race_frame_program::Clock::now() - start;
}

TRELIC_FUNC void race_frame_watch_selection_frame(uint8_t* rdram, trelic_context* ctx) {
    using namespace race_frame_program;
    slct_update(rdram, ctx);
    Run& r = run();
    r.front_frame = true;
    // The selection's race request, as its track page makes it for one player on the course.
    if (r.front.full() && !r.race_requested) {
        r.race_requested = true;
        game::kit::guest_word(rdram, selection::globals::players) = static_cast<uint32_t>(one_player);
        game::kit::guest_word(rdram, selection::globals::current_track) = static_cast<uint32_t>(course_track);
        game::kit::guest_word(rdram, selection::globals::requested_game_state) =
            static_cast<uint32_t>(selection::game_state::race);
    }
}

TRELIC_FUNC void race_frame_watch_race_frame(uint8_t* rdram, trelic_context* ctx) {
    using namespace race_frame_program;
    race_update(rdram, ctx);
    Run& r = run();
    r.in_race = true;
    const game::kit::GuestRecord cells = race::module.cells(rdram);
    r.live_frame =
        cells.s32(race::state::phase) == race::phase::racing && game::kit::guest_s16(rdram, race::globals::paused) == 0;
    const uint32_t first = cells.u32(race::state::player_table + race::player_table::players);
    const uint32_t motion = first != 0 ? game::kit::guest_word(rdram, first + race::player_record::motion) : 0;
    for (uint32_t k = 0; motion != 0 && k < 3; ++k) {
        r.player_now[k] = game::kit::guest_f32(rdram, motion + game::vehicle::car_motion::car::position + 4 * k);
    }
}

namespace race_frame_program {
namespace {

/// The routines the program watches, each with its watcher.
const bench_support::Watched watched_routines[] = {
    {game_frame, race_frame_watch_game_frame},        {qzGfxWaitFrame, race_frame_watch_frame_wait},
    {qzContUpdate, race_frame_watch_controller_poll}, {slct_update, race_frame_watch_selection_frame},
    {race_update, race_frame_watch_race_frame},       {qzAudioMgrFrame, race_frame_watch_audio_frame}};

trelic::GameEntry synthetic_game(const std::vector<uint8_t>& rom) {
    trelic::GameEntry game = synthetic_rom::image_game_entry(rom);
    game.display_name = "Synthetic race frame benchmark game";
    game.game_id = "vantor.synthetic.race_frame";
    game.mod_game_id = "vsynth";
    return game;
}

} // namespace
} // namespace race_frame_program

int main(int argc, char** argv) {
    using namespace race_frame_program;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    run().folder = argv[1];
    const synthetic_rom::SyntheticImage image = synthetic_rom::build_synthetic_image();
    const fs::path rom = run().folder / "synthetic.z64";
    std::ofstream(rom, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
    synthetic_rom::register_image_microcode();

    const trelic::GameEntry entries[] = {synthetic_game(image.bytes)};
    // Lives until the process ends: threads that are never joined still read it.
    auto* sections = new bench_support::WatchedSections(watched_routines);
    if (!sections->complete()) {
        std::fprintf(stderr, "race frame program: a watched routine is missing from the section table\n");
        return 2;
    }
    sections->run_port(entries, rom.string());
}
