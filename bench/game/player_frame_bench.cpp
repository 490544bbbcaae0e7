// Two players' frame of the player module (plyr from the synthetic image) in the world of
// its HUD test: each player's follow-up after the motion step (the body read back, the
// ground measured, the car object, car audio and race progress driven), then each
// player's race and timer panels formatted by the program's STRG and queued with the
// program's FONT, whose flush draws them through the sprite module. The neighbours the
// module only calls stand in as spies. The baseline is the two follow-ups alone, so the
// ratio shows what the HUD adds. Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "player_hud_world.h"
#include "../support/world_frames.h"

namespace player_frame_bench {
namespace {

namespace plyr = game::vehicle::player;
namespace motion = game::vehicle::car_motion::car;

constexpr uint32_t players = 2;

class TwoPlayers : public vehicle_test::PlayerHudWorld {
public:
    TwoPlayers() : PlayerHudWorld(240) {}
    void TestBody() override {}

    /// Sets the world up with two players mid-race; false when the module did not load.
    bool start() {
        SetUp();
        load(static_cast<int32_t>(players));
        if (block_ == 0) {
            return false;
        }
        ram.write_u32(vehicle_test::plyr_globals::dynamics_world, 0xD0D0);
        ram.write_u32(vehicle_test::plyr_words::ai_drivers, acquire(vehicle_test::four_cc("aimd")));
        body_velocity_ = {1.5f, 24.0f, -0.25f};
        ground_height_ = 0.5f;
        put_floats(vehicle_test::plyr_globals::finish_distance, {5000.0f});
        put_floats(vehicle_test::plyr_globals::race_clock, {83.25f});
        for (uint32_t p = 0; p < players; ++p) {
            records_[p] = create(static_cast<int32_t>(p));
            ram.write_u32(records_[p] + vehicle_test::plyr_record::lap, 2);
            put_floats(records_[p] + vehicle_test::plyr_record::timer_value, {41.5f});
        }
        put_floats(car_ + motion::position, {10.0f, 20.0f, 1.25f});
        position_ = 3;
        return true;
    }
    void follow_ups() {
        for (const uint32_t r : records_) {
            plyr_call(plyr::slot::update_after_motion, {r});
        }
    }
    void panels() {
        ram.write_u32(cursor_word_, list_start_);
        for (uint32_t p = 0; p < players; ++p) {
            routine(plyr::plyr_drawRacePanel_offset, {records_[p], p});
            routine(plyr::plyr_drawTimerPanel_offset, {records_[p], p});
        }
        flush_texts();
    }
    uint32_t list_written() { return ram.read_u32(cursor_word_) - list_start_; }
    void forget_calls() {
        engine_test::spy_calls().clear();
        vehicle_test::player_main_segment().profile_events.clear();
    }

    uint32_t records_[players] = {};
};

TwoPlayers* stage() {
    static std::unique_ptr<TwoPlayers> world = [] {
        auto w = std::make_unique<TwoPlayers>();
        return w->start() ? std::move(w) : nullptr;
    }();
    return world.get();
}

void report(benchmark::State& state) {
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}

void follow_ups_only(benchmark::State& state) {
    TwoPlayers* world = stage();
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
BENCHMARK(follow_ups_only)->Name("player_frame:baseline")->Unit(benchmark::kMicrosecond);

void frame_and_hud(benchmark::State& state) {
    TwoPlayers* world = stage();
    if (world == nullptr) {
        state.SkipWithError("the player module did not load");
        return;
    }
    for (auto _ : state) {
        world->follow_ups();
        world->panels();
        world->forget_calls();
        benchmark::ClobberMemory();
    }
    if (world->list_written() == 0) {
        state.SkipWithError("the flush wrote nothing");
        return;
    }
    state.counters["list_bytes"] = world->list_written();
    report(state);
}
BENCHMARK(frame_and_hud)->Name("player_frame:two_players_and_hud")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace player_frame_bench
