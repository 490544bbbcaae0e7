// Track 4's per-frame update as a race frame runs it: the program's trig and tk04, loaded
// through the engine, every other neighbour a logging spy (the world of track 4's tests).
// One player stands on the moving platform, which keeps cycling; the props are animating;
// the track's trigger object and eight more animated objects with two rigid bodies each
// run their passes; the effect countdown runs. The baseline is the cheapest frame a
// track can have: the trigger module's update with no objects. Reported per frame and as
// a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <set>

#include "game/vehicle/car_motion.h"
#include "track_04_world.h"

namespace track_04_frame_bench {
namespace {

namespace trig = game::tracks::triggers;
namespace tk04 = game::tracks::track_04;
namespace tk04_state = game::tracks::track_04::state;
namespace trig_object = game::tracks::triggers::trig_object;
namespace vehicle = game::vehicle::car_motion::vehicle;

constexpr double frame_seconds = 0.033;
constexpr uint32_t extra_objects = 8;

std::set<uint32_t> spies_but_triggers() {
    std::set<uint32_t> tags(std::begin(engine_test::track_04_world::tags), std::end(engine_test::track_04_world::tags));
    tags.erase(game::kit::four_cc("trig"));
    return tags;
}

class TrackFrame : public engine_test::Track04World {
public:
    TrackFrame() : Track04World(spies_but_triggers()) {}
    void TestBody() override {}

    /// The world, with tk04 loaded and its moving parts started unless `empty`.
    bool start(bool empty) {
        SetUp();
        triggers_ = acquire(game::kit::four_cc("trig"));
        if (triggers_ == 0 || empty) {
            return triggers_ != 0;
        }
        acquire(game::kit::four_cc("plyr"));
        load();
        const uint32_t record = alloc(0x80);
        const uint32_t car = alloc(0x1300);
        for (uint32_t k = 0; k < 0x1300; k += 4) {
            ram.write_u32(car + k, 0);
        }
        ram.write_u32(record, car);
        ram.write_u32(record + 4, alloc(0x20));
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t wheel = car + vehicle::wheels + vehicle::wheel_bytes * k;
            ram.write_u32(wheel + vehicle::wheel_contact, cell(tk04_state::platform_object));
            put_floats(wheel + vehicle::wheel_contact_x, {-1478.0f, 905.0f});
        }
        players_ = {record};
        set_global(game::main_segment::game_globals::players, 1);
        const uint32_t v = alloc(12);
        routine(tk04::tk04_propCallback_offset, {v, engine_test::bits(0.01f), v}); // slow: they keep animating
        for (uint32_t i = 0; i < extra_objects; ++i) {
            const uint32_t m = alloc(64);
            for (uint32_t k = 0; k < 16; ++k) {
                ram.write_u32(m + 4 * k, engine_test::bits(k % 5 == 0 ? 1.0f : 0.0f));
            }
            const uint32_t obj = call_slot(triggers_, trig::slot::create_object,
                                           {10 + i, 20 + i, m, engine_test::bits(0.25f + 0.05f * static_cast<float>(i)),
                                            3, 0, 0})
                                     .v0;
            ram.write_u16(obj + trig_object::state, 1);
            ram.write_u8(obj + trig_object::play_mode, trig::play_mode::repeat);
            trelic_context ctx = test::make_context();
            game::kit::GuestCall(rdram(), &ctx, game::kit::GuestCall::Prototype::variadic)
                .word(obj)
                .word(1)
                .word(2)
                .word(0xFFFFFFFFu)
                .call_export(triggers_, trig::slot::attach_bodies);
        }
        return table_ != 0;
    }
    void stop() { TearDown(); }
    /// A frame; the player steps off the platform for half of every 400 frames, so that it cycles.
    void track_frame() {
        const uint32_t on = (frames_++ % 400) < 200 ? cell(tk04_state::platform_object) : 0;
        const uint32_t car = word(players_[0]);
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_u32(car + vehicle::wheels + vehicle::wheel_bytes * k + vehicle::wheel_contact, on);
        }
        frame();
        engine_test::spy_calls().clear();
    }
    void triggers_frame() {
        call_slot(triggers_, trig::slot::update);
        engine_test::spy_calls().clear();
    }

    int16_t platform_state() { return cell_s16(tk04_state::platform_state); }

    uint32_t triggers_ = 0;
    uint32_t frames_ = 0;
};

void report_frame_share(benchmark::State& state) {
    state.counters["frame_budget_us"] = frame_seconds * 1e6;
    state.counters["frame_share"] =
        benchmark::Counter(frame_seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void empty_triggers_frame(benchmark::State& state) {
    TrackFrame world;
    if (!world.start(true)) {
        state.SkipWithError("the trigger module did not load");
        return;
    }
    for (auto _ : state) {
        world.triggers_frame();
        benchmark::ClobberMemory();
    }
    world.stop();
    report_frame_share(state);
}

void track_04_frame(benchmark::State& state) {
    TrackFrame world;
    if (!world.start(false)) {
        state.SkipWithError("track 4 or the trigger module did not load");
        return;
    }
    int moves = 0;
    for (auto _ : state) {
        const int16_t before = world.platform_state();
        world.track_frame();
        moves += before == 0 && world.platform_state() == 3 ? 1 : 0;
        benchmark::ClobberMemory();
    }
    if (state.iterations() >= 1000 && moves < 2) {
        state.SkipWithError("the platform did not cycle");
        return;
    }
    world.stop();
    report_frame_share(state);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("track_04_frame:baseline", empty_triggers_frame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("track_04_frame:update", track_04_frame)->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
} // namespace track_04_frame_bench
