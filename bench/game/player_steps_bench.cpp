// Four players' control steps and the player frame step of the player module (plyr from
// the synthetic image) in the world of its step tests: each control step reads its pad,
// runs the stuck-car watch, hands the controls to the motion step and keeps the car's
// dynamics body with it; the frame step keeps each player's clock, gap and place and
// runs its HUD (the wrong-way warning, the timer, the rev counter and the race panel).
// The neighbours stand in as spies. The baseline is the four players' follow-ups after
// the motion step, the module's other per-player pass. Reported per frame and as a share
// of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "player_step_world.h"
#include "../support/world_frames.h"

namespace player_steps_bench {
namespace {

namespace plyr = game::vehicle::player;
namespace motion = game::vehicle::car_motion::car;

constexpr uint32_t players = 4;

class FourPlayers : public vehicle_test::PlayerStepWorld {
public:
    void TestBody() override {}

    /// Sets the world up with four players mid-race; false when the module did not load.
    bool start() {
        players_ = static_cast<int32_t>(players);
        SetUp();
        if (block_ == 0) {
            return false;
        }
        with_ai_drivers();
        with_track_data();
        ram.write_u32(vehicle_test::plyr_globals::dynamics_world, 0xD0D0);
        ram.write_u8(vehicle_test::plyr_globals::hud_enabled, 1);
        ram.write_u32(vehicle_test::plyr_globals::button_layouts, 0x8000);
        buttons_ = 0x8000;
        stick_x_ = 0.25f;
        position_ = 2;
        records_[0] = record_;
        for (uint32_t p = 1; p < players; ++p) {
            records_[p] = create(static_cast<int32_t>(p));
        }
        for (uint32_t p = 0; p < players; ++p) {
            ram.write_u32(cell(vehicle_test::plyr_state::players_by_channel + 4 * p), records_[p]);
        }
        put_floats(car_ + motion::engine_rpm, {4500.0f});
        put_floats(car_ + motion::transform + 0x20, {0.0f, 0.0f, 1.0f});
        return true;
    }
    void follow_ups() {
        for (const uint32_t r : records_) {
            plyr_call(plyr::slot::update_after_motion, {r});
        }
    }
    void steps() {
        for (const uint32_t r : records_) {
            plyr_call(plyr::slot::process_input, {r});
        }
        routine(plyr::plyr_frameStep_offset);
    }
    void forget_calls() {
        engine_test::spy_calls().clear();
        vehicle_test::player_main_segment().profile_events.clear();
    }

    uint32_t records_[players] = {};
};

FourPlayers* stage() {
    static std::unique_ptr<FourPlayers> world = [] {
        auto w = std::make_unique<FourPlayers>();
        return w->start() ? std::move(w) : nullptr;
    }();
    return world.get();
}

void report(benchmark::State& state) {
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}

void follow_ups_only(benchmark::State& state) {
    FourPlayers* world = stage();
    if (world == nullptr) {
        state.SkipWithError("the player module did not load");
        return;
    }
    for (auto _ : state) {
        world->follow_ups();
        world->forget_calls();
        benchmark::ClobberMemory();
    }
    report(state);
}
BENCHMARK(follow_ups_only)->Name("player_steps:baseline")->Unit(benchmark::kMicrosecond);

void control_and_frame_steps(benchmark::State& state) {
    FourPlayers* world = stage();
    if (world == nullptr) {
        state.SkipWithError("the player module did not load");
        return;
    }
    size_t calls = 0;
    for (auto _ : state) {
        world->steps();
        calls = engine_test::spy_calls().size();
        world->forget_calls();
        benchmark::ClobberMemory();
    }
    if (calls == 0) {
        state.SkipWithError("the steps called nothing");
        return;
    }
    state.counters["neighbour_calls"] = static_cast<double>(calls);
    report(state);
}
BENCHMARK(control_and_frame_steps)->Name("player_steps:four_players")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace player_steps_bench
