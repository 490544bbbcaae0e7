// The program the race memory benchmark runs: the port's whole program (run_port, as
// VantorTrelic starts it with --game) on the synthetic image, in the folder given as its
// first argument, driven from its section table into a race for one player on the image's
// course, where the player holds the throttle and the seven computer cars race. The race is
// left running: after a warm-up the process's own resident size is read every sampling
// period (from /proc/self/statm) with the driver's pipeline and shader module builds so far
// and the race's phase, and once the last sample is in, the samples go to "samples.json" in
// the folder and the run asks the program to quit through its quit trigger ("quit" in the
// folder). After the folder come "drive" or "wait", then optionally the warm-up, the period
// and the number of samples, in seconds and samples (60 30 21 by default: ten minutes sampled).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/binding/port_replacements.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/controller_calls.h"
#include "game/front_end/selection.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/boot.h"
#include "game/race/game_flow.h"
#include "game/race/race.h"
#include "game/sections/game_sections.h"
#include "game/sections/program_modules.h"
#include "gfxapi/vulkan/vulkan_creation_counts.h"
#include "qev/app/port_main.h"
#include "../support/watched_sections.h"
#include "synthetic_rom/image_game_entry.h"
#include "synthetic_rom/image_microcode.h"
#include "synthetic_rom/synthetic_image.h"
#include "trelic/abi.h"

namespace race_memory_program {
namespace {

namespace fs = std::filesystem;
namespace race = game::race::race;
namespace selection = game::front_end::selection;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

/// The image's course, entry 0 of the scene module's track list.
constexpr int32_t course_track = 7;
constexpr int32_t one_player = 1;
/// The selection's frames before the race is asked for: its first page settles.
constexpr int front_frames = 60;

struct Run {
    fs::path folder;
    std::chrono::seconds warm_up{60};
    std::chrono::seconds period{30};
    int samples_wanted = 21;
    bool drive = true;
    int front_seen = 0;
    bool race_requested = false;
    bool in_race = false;
    int32_t phase = 0;
    int64_t race_frames = 0;
    Clock::time_point race_start;
    Clock::time_point next_sample;
    json samples = json::array();
    bool finished = false;
};

Run& run() {
    static Run r;
    return r;
}

int64_t resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0;
    int64_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<int64_t>(::sysconf(_SC_PAGESIZE));
}

void take_sample(Clock::time_point now) {
    Run& r = run();
    const pravik::VulkanCreationCounts created = pravik::vulkanCreationCounts();
    r.samples.push_back({{"seconds_in_race", std::chrono::duration<double>(now - r.race_start).count()},
                         {"resident_bytes", resident_bytes()},
                         {"race_frames", r.race_frames},
                         {"phase", r.phase},
                         {"pipelines_created", created.pipelines},
                         {"shader_modules_created", created.shaderModules}});
    std::fprintf(stderr, "race memory: %.0f s in the race, %.1f MB resident, phase %d, %lld frames\n",
                 r.samples.back()["seconds_in_race"].get<double>(),
                 static_cast<double>(r.samples.back()["resident_bytes"].get<int64_t>()) / 1e6, r.phase,
                 static_cast<long long>(r.race_frames));
    if (static_cast<int>(r.samples.size()) < r.samples_wanted) {
        return;
    }
    r.finished = true;
    const fs::path part = r.folder / "samples.json.part";
    std::ofstream(part) << json{{"samples", r.samples}}.dump() << "\n";
    fs::rename(part, r.folder / "samples.json");
    std::ofstream(r.folder / "quit") << "samples written\n";
}

} // namespace
} // namespace race_memory_program

using race_memory_program::run;

TRELIC_FUNC void race_memory_watch_game_frame(uint8_t* rdram, trelic_context* ctx) {
    using namespace race_memory_program;
    game_frame(rdram, ctx);
    Run& r = run();
    if (!r.in_race || r.finished) {
        return;
    }
    ++r.race_frames;
    const Clock::time_point now = Clock::now();
    if (now >= r.next_sample) {
        r.next_sample += r.period;
        take_sample(now);
    }
}

TRELIC_FUNC void race_memory_watch_controller_poll(uint8_t* rdram, trelic_context* ctx) {
    qzContUpdate(rdram, ctx);
    if (run().in_race && run().drive) {
        const game::kit::GuestRecord port0 = game::engine::controller::port_record(rdram, 0);
        namespace port_state = game::engine::controller::port_state;
        port0.set_u16(port_state::buttons,
                      static_cast<uint16_t>(port0.u16(port_state::buttons) | game::race::race::button_a));
    }
}

TRELIC_FUNC void race_memory_watch_selection_frame(uint8_t* rdram, trelic_context* ctx) {
    using namespace race_memory_program;
    slct_update(rdram, ctx);
    Run& r = run();
    if (++r.front_seen >= front_frames && !r.race_requested) {
        r.race_requested = true;
        game::kit::guest_word(rdram, selection::globals::players) = static_cast<uint32_t>(one_player);
        game::kit::guest_word(rdram, selection::globals::current_track) = static_cast<uint32_t>(course_track);
        game::kit::guest_word(rdram, selection::globals::requested_game_state) =
            static_cast<uint32_t>(selection::game_state::race);
    }
}

TRELIC_FUNC void race_memory_watch_race_frame(uint8_t* rdram, trelic_context* ctx) {
    using namespace race_memory_program;
    race_update(rdram, ctx);
    Run& r = run();
    if (!r.in_race) {
        r.in_race = true;
        r.race_start = Clock::now();
        r.next_sample = r.race_start + r.warm_up;
    }
    r.phase = race::module.cells(rdram).s32(race::state::phase);
}

namespace race_memory_program {
namespace {

/// The routines the program watches, each with its watcher.
const bench_support::Watched watched_routines[] = {{game_frame, race_memory_watch_game_frame},
                                                   {qzContUpdate, race_memory_watch_controller_poll},
                                                   {slct_update, race_memory_watch_selection_frame},
                                                   {race_update, race_memory_watch_race_frame}};

} // namespace
} // namespace race_memory_program

int main(int argc, char** argv) {
    using namespace race_memory_program;
    const std::string how = argc >= 3 ? argv[2] : "";
    if ((argc != 3 && argc != 6) || (how != "drive" && how != "wait")) {
        std::fprintf(stderr, "usage: %s <folder> drive|wait [warm-up seconds, sampling period seconds, samples]\n",
                     argv[0]);
        return 2;
    }
    Run& r = run();
    r.folder = argv[1];
    r.drive = how == "drive";
    if (argc == 6) {
        r.warm_up = std::chrono::seconds(std::atoi(argv[3]));
        r.period = std::chrono::seconds(std::atoi(argv[4]));
        r.samples_wanted = std::atoi(argv[5]);
        if (r.period.count() <= 0 || r.samples_wanted <= 0 || r.warm_up.count() < 0) {
            std::fprintf(stderr, "race memory program: the period and the samples must be positive\n");
            return 2;
        }
    }
    const synthetic_rom::SyntheticImage image = synthetic_rom::build_synthetic_image();
    const fs::path rom = r.folder / "synthetic.z64";
    std::ofstream(rom, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
    synthetic_rom::register_image_microcode();

    trelic::GameEntry entry = synthetic_rom::image_game_entry(image.bytes);
    entry.display_name = "Synthetic race memory benchmark game";
    entry.game_id = "vantor.synthetic.race_memory";
    entry.mod_game_id = "vsynth";
    const trelic::GameEntry entries[] = {entry};
    // Lives until the process ends: threads that are never joined still read it.
    auto* sections = new bench_support::WatchedSections(watched_routines);
    if (!sections->complete()) {
        std::fprintf(stderr, "race memory program: a watched routine is missing from the section table\n");
        return 2;
    }
    sections->run_port(entries, rom.string());
}
