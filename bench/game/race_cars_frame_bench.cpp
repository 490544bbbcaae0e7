// A race frame with four cars through the program's own modules, in the world of the race's
// whole-timeline test with its real cameras and cars: the scripted player and three AI cars
// racing along the synthetic course's first straight, each frame as the game runs the race
// state (the pad read by CONT, the race's update with the drivers, the player's input and
// car-motion step, the dynamics' world step, the after-motion pass and the read-back, the
// car objects' updates, the car module's frame callback, the screen layout running the
// player's chase camera over the terrain, the car module's view callback, then the race's
// draw). The baseline is the same race with the player alone (the scene asks for no drivers).
// Besides the frame's share of 33 ms, a third run lists each module's share
// (`<tag>_percent`): its exported calls' time less the watched calls beneath them
// (bench/support/module_clock.h), so the dynamics' share holds the car bodies' callbacks it
// runs, and the car module's share its frame and view callbacks; that run's own frame share
// carries the clock's cost as well. Sound, the channels and drawing stand in as spies here;
// their own shares are their benchmarks'.
// The race restarts from its first racing frame every 450 frames, outside the timing, before
// the player reaches the finish.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../support/module_clock.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/terrain/terrain.h"
#include "race_timeline_world.h"
#include "trelic/rdram.h"
#include "../support/world_frames.h"

namespace race_cars_frame_bench {
namespace {

using namespace race_timeline_world;

constexpr int restart_frames = 450;
constexpr uint32_t trampoline_words = 4 * bench_support::ModuleClock::capacity;

class RaceCarsFrame : public RaceTimelineWorld {
public:
    RaceCarsFrame() : RaceTimelineWorld(real_cameras_and_cars()) {}
    void TestBody() override {}

    /// The race with or without its AI cars, run to its first racing frame; false when it did not load.
    bool start(bool with_drivers, bool by_module) {
        SetUp();
        if (HasFatalFailure()) {
            return false;
        }
        if (!with_drivers) {
            ram.write_u8(scene_ + game::world::scene::scene_record::ai_wanted, 0);
        }
        load_race();
        if (HasFatalFailure() || !run_until([&] { return phase() == rc::phase::ready; }, 300)) {
            return false;
        }
        ram.write_u32(views_.at(0) + rc::player_view::camera_phase, 0);
        if (!run_until([&] { return phase() == rc::phase::racing; }, 300) || (by_module && !watch_modules())) {
            return false;
        }
        const uint8_t* memory = rdram();
        start_.assign(memory, memory + trelic::console_memory_size);
        return true;
    }
    void stop() {
        clock_.reset();
        TearDown();
    }

    void frame(benchmark::State& state) {
        if (frames_ == restart_frames) {
            state.PauseTiming();
            std::memcpy(rdram(), start_.data(), start_.size());
            frames_ = 0;
            state.ResumeTiming();
        }
        RaceTimelineWorld::frame();
        sounds_played_.clear();
        ++frames_;
    }
    /// Each watched module's seconds, none without the clock.
    std::vector<std::pair<std::string, double>> module_seconds() const {
        return clock_ != nullptr ? clock_->totals() : std::vector<std::pair<std::string, double>>{};
    }

private:
    bool watch_modules() {
        clock_ = std::make_unique<bench_support::ModuleClock>();
        uint32_t addresses = alloc(trampoline_words);
        const std::pair<const char*, const game::kit::GuestModule*> watched[] = {
            {"race", &rc::module},
            {"plyr", &plyr::module},
            {"motn", &motn::module},
            {"aimd", &aimd::module},
            {"udyn", &game::engine::dynamics::module},
            {"isct", &game::engine::collision_queries::module},
            {"TERR", &game::engine::terrain::module},
            {"tdta", &tdta::module},
            {"CONT", &game::engine::controller::module},
            {"camm", &game::car::camera::module},
            {"scrn", &game::front_end::screen_layout::module},
            {"cara", &game::car::car::module}};
        for (const auto& [name, module] : watched) {
            const uint32_t table = get(module->tag());
            if (table == 0) {
                continue; // no drivers in the baseline
            }
            if (!clock_->watch(rdram(), name, *module, table, addresses)) {
                return false;
            }
        }
        // The car module's frame and view callbacks count for it, as its exports do.
        for (std::vector<uint32_t>* callbacks : {&frame_callbacks_, &view_callbacks_}) {
            for (uint32_t& function : *callbacks) {
                function = clock_->watch_callback("cara", function, addresses);
                if (function == 0) {
                    return false;
                }
            }
        }
        return true;
    }

    std::unique_ptr<bench_support::ModuleClock> clock_;
    std::vector<uint8_t> start_;
    int frames_ = 0;
};

void run(benchmark::State& state, bool with_drivers, bool by_module) {
    const auto world = std::make_unique<RaceCarsFrame>();
    if (!world->start(with_drivers, by_module)) {
        state.SkipWithError("the race did not load");
        world->stop();
        return;
    }
    for (auto _ : state) {
        world->frame(state);
        benchmark::ClobberMemory();
    }
    state.counters["percent_of_33ms"] = bench_support::percent_of_33ms(state);
    const double frames = static_cast<double>(state.iterations());
    for (const auto& [name, seconds] : world->module_seconds()) {
        state.counters[name + "_percent"] = 100.0 * seconds / frames / bench_support::console_frame_seconds;
    }
    world->stop();
}

void player_alone(benchmark::State& state) {
    run(state, false, false);
}
// Explicit names: the ratio report pairs "group:name" with "group:baseline".
BENCHMARK(player_alone)->Name("race_cars_frame:baseline")->Unit(benchmark::kMicrosecond);

void player_and_three_ai_cars(benchmark::State& state) {
    run(state, true, false);
}
BENCHMARK(player_and_three_ai_cars)->Name("race_cars_frame:player_and_three_ai_cars")->Unit(benchmark::kMicrosecond);

void player_and_three_ai_cars_by_module(benchmark::State& state) {
    run(state, true, true);
}
BENCHMARK(player_and_three_ai_cars_by_module)
    ->Name("race_cars_frame:player_and_three_ai_cars_by_module")
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace race_cars_frame_bench
