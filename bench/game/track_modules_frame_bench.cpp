// The per-frame update of each track module built so far (tk01, tk02, tk03, tk05, tk06)
// after its set-up: the trigger module's update through the track's own table word, the
// marker check of the race state, and for tk03 its volume effects, asked for each of four
// players while no view is inside their volume (the most work it does a frame). The
// modules are loaded through the engine in the track tests' world, their neighbours
// standing in (answers only, no trace). The baseline is the one neighbour call every
// update makes, the trigger update called straight; "frame_share" gives the time as a
// share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <string>

#include "game/tracks/track_modules/track_01.h"
#include "game/tracks/track_modules/track_02.h"
#include "game/tracks/track_modules/track_03.h"
#include "game/tracks/track_modules/track_05.h"
#include "game/tracks/track_modules/track_06.h"
#include "game/tracks/triggers.h"
#include "track_setup_world.h"

namespace track_modules_frame_bench {
namespace {

constexpr double frame_seconds = 1.0 / 30.0;
constexpr uint32_t players = 4;

/// One track module loaded with its set-up run; its update is then called frame by frame.
class TrackFrameWorld : public engine_test::TrackSetUpWorld {
public:
    TrackFrameWorld(const char* tag, const game::kit::GuestModule& module)
        : TrackSetUpWorld(engine_test::track_setup::tag_of(tag), module) {}
    void TestBody() override {}

    bool start() {
        SetUp();
        set_global(game::main_segment::game_globals::players, static_cast<int32_t>(players));
        load_track();
        // From here the spies only answer: the update's neighbour calls leave no trace.
        test::spies::neighbour_behaviours().clear();
        return table_ != 0;
    }
    void stop() { TearDown(); }

    void frame() {
        call_slot(table_, game::tracks::track_module::slot::update);
        test::spies::spy_calls().clear();
    }
    void trigger_update() {
        call_slot(ram.read_u32(module_.address_of(trigger_cell())), game::tracks::triggers::slot::update);
        test::spies::spy_calls().clear();
    }
    virtual uint32_t trigger_cell() const = 0;
};

template <class Track>
class Frame : public TrackFrameWorld {
public:
    Frame() : TrackFrameWorld(Track::tag, Track::module()) {}
    uint32_t trigger_cell() const override { return Track::trigger_cell; }
};

struct Tk01 {
    static constexpr const char* tag = "tk01";
    static const game::kit::GuestModule& module() { return game::tracks::track_01::module; }
    static constexpr uint32_t trigger_cell = game::tracks::track_01::state::trigger_module;
};
struct Tk02 {
    static constexpr const char* tag = "tk02";
    static const game::kit::GuestModule& module() { return game::tracks::track_02::module; }
    static constexpr uint32_t trigger_cell = game::tracks::track_02::state::trigger_module;
};
struct Tk03 {
    static constexpr const char* tag = "tk03";
    static const game::kit::GuestModule& module() { return game::tracks::track_03::module; }
    static constexpr uint32_t trigger_cell = game::tracks::track_03::state::trigger_module;
};
struct Tk05 {
    static constexpr const char* tag = "tk05";
    static const game::kit::GuestModule& module() { return game::tracks::track_05::module; }
    static constexpr uint32_t trigger_cell = game::tracks::track_05::state::trigger_module;
};
struct Tk06 {
    static constexpr const char* tag = "tk06";
    static const game::kit::GuestModule& module() { return game::tracks::track_06::module; }
    static constexpr uint32_t trigger_cell = game::tracks::track_06::state::trigger_module;
};

void report_frame_share(benchmark::State& state) {
    state.counters["frame_budget_us"] = frame_seconds * 1e6;
    state.counters["frame_share"] =
        benchmark::Counter(frame_seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class Track>
void track_frame(benchmark::State& state) {
    Frame<Track> world;
    if (!world.start()) {
        state.SkipWithError("the track module did not load");
        world.stop();
        return;
    }
    for (auto _ : state) {
        world.frame();
        benchmark::ClobberMemory();
    }
    world.stop();
    report_frame_share(state);
}

void trigger_update_baseline(benchmark::State& state) {
    Frame<Tk06> world;
    if (!world.start()) {
        state.SkipWithError("the track module did not load");
        world.stop();
        return;
    }
    for (auto _ : state) {
        world.trigger_update();
        benchmark::ClobberMemory();
    }
    world.stop();
    report_frame_share(state);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("track_modules:baseline", trigger_update_baseline)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("track_modules:tk01_frame", track_frame<Tk01>)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("track_modules:tk02_frame", track_frame<Tk02>)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("track_modules:tk03_frame", track_frame<Tk03>)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("track_modules:tk05_frame", track_frame<Tk05>)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("track_modules:tk06_frame", track_frame<Tk06>)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
} // namespace track_modules_frame_bench
