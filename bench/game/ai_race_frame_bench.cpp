// The AI's and the dynamics' share of a race frame: the 600-frame race of the drivers'
// race test (the scripted player and three AI cars on the synthetic course, the last car
// pushed into the edge, wrecked and respawned), each frame as the race module runs it:
// the AI update, the AI engine sound, the program's dynamics stepping its world (with the
// AI bodies' callbacks and contact pass), the read-back into the car objects and the race
// order. It runs with no ground beneath the course and over the course's terrain in the
// program's terrain module; each one's baseline is the same race with one AI car and no
// push. Every 600 frames the console memory goes back to the start, outside the timing.
// Reported per frame and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "race_world.h"
#include "trelic/rdram.h"
#include "../support/world_frames.h"

namespace ai_race_frame_bench {
namespace {

namespace aimd = game::ai::drivers;


using engine_test::Ground;

class RaceFrames : public engine_test::RaceWorld {
public:
    explicit RaceFrames(Ground ground) : RaceWorld(ground) {}
    void TestBody() override {}

    /// The race with `cars` AI cars on the grid; false when the modules did not load.
    bool start(uint32_t cars) {
        SetUp();
        if (HasFatalFailure()) {
            return false;
        }
        start_race(static_cast<int32_t>(cars));
        cars_ = cars;
        const uint8_t* memory = rdram();
        start_.assign(memory, memory + trelic::console_memory_size);
        restart();
        return cell_word(aimd::state::driver_count) == cars;
    }
    void stop() { TearDown(); }
    static uint32_t race_ai_cars() { return ai_cars; }

    void frame(benchmark::State& state) {
        if (frames_ == race_frames) {
            state.PauseTiming();
            std::memcpy(rdram(), start_.data(), start_.size());
            restart();
            state.ResumeTiming();
        }
        if (frames_ == slow_down_frame) {
            player_top_speed = closing_speed;
        }
        RaceWorld::frame();
        if (frames_ == push_frame && cars_ > pushed) {
            push_into_edge(driver(pushed), synthetic_rom::track::synthetic_course().width);
        }
        ++frames_;
    }
    float leader_distance() { return node_distance(order().front()); }

private:
    void restart() {
        engine_test::spy_calls().clear();
        player_speed_ = 0.0f;
        clock_ = 0.0f;
        player_top_speed = opening_speed;
        player_acceleration = opening_acceleration;
        frames_ = 0;
    }

    std::vector<uint8_t> start_;
    uint32_t cars_ = 0;
    int frames_ = 0;
};

void run(benchmark::State& state, uint32_t cars, Ground ground = Ground::none) {
    const auto world = std::make_unique<RaceFrames>(ground);
    if (!world->start(cars)) {
        state.SkipWithError("the race did not load");
        world->stop();
        return;
    }
    for (auto _ : state) {
        world->frame(state);
        benchmark::ClobberMemory();
    }
    state.counters["leader_distance"] = world->leader_distance();
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
    world->stop();
}

void one_ai_car(benchmark::State& state) {
    run(state, 1);
}
// Explicit names: the ratio report pairs "group:name" with "group:baseline".
BENCHMARK(one_ai_car)->Name("ai_race:baseline")->Unit(benchmark::kMicrosecond);

void player_and_three_ai_cars(benchmark::State& state) {
    run(state, RaceFrames::race_ai_cars());
}
BENCHMARK(player_and_three_ai_cars)->Name("ai_race:frame_of_player_and_three_ai_cars")->Unit(benchmark::kMicrosecond);

void one_ai_car_on_the_terrain(benchmark::State& state) {
    run(state, 1, Ground::course_terrain);
}
BENCHMARK(one_ai_car_on_the_terrain)->Name("ai_terrain_race:baseline")->Unit(benchmark::kMicrosecond);

void player_and_three_ai_cars_on_the_terrain(benchmark::State& state) {
    run(state, RaceFrames::race_ai_cars(), Ground::course_terrain);
}
BENCHMARK(player_and_three_ai_cars_on_the_terrain)
    ->Name("ai_terrain_race:frame_of_player_and_three_ai_cars")
    ->Unit(benchmark::kMicrosecond);

// A full grid: the most AI drivers a race holds.
void player_and_seven_ai_cars_on_the_terrain(benchmark::State& state) {
    run(state, 7, Ground::course_terrain);
}
BENCHMARK(player_and_seven_ai_cars_on_the_terrain)
    ->Name("ai_terrain_race:frame_of_player_and_seven_ai_cars")
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace ai_race_frame_bench
