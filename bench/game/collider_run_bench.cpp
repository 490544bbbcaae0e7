// One collider run of a four-wheeled car (four vertical segments, every test on) over
// the synthetic image's 3 x 3 terrain among 16 display objects of a box-shaped model,
// with the engine's own modules around the collision queries (the stage of
// collider_car_stage.h). In first-contact and in every-contact mode, reported per run
// and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "collider_car_stage.h"
#include "../support/world_frames.h"

namespace collider_run_bench {
namespace {

namespace isct = game::engine::collision_queries;


/// 16 solid objects 3 apart on a 4 x 4 grid over the flats around (150, 50): the wheels
/// (at x +-1, y +-0.5 from the car's centre) stand on the four round the centre and pass
/// beside the rest.
std::vector<collider_car::Placed> grid() {
    std::vector<collider_car::Placed> placed;
    for (uint32_t n = 0; n < 16; ++n) {
        placed.push_back({145.5f + 3.0f * static_cast<float>(n % 4), 47.0f + 3.0f * static_cast<float>(n / 4),
                          collider_car::solid_model});
    }
    return placed;
}

/// The hits of the last run, by the kind of test that made them.
std::array<int32_t, 4> hit_kinds(collider_car::Stage& s) {
    std::array<int32_t, 4> kinds{};
    for (int32_t k = 0; k < s.hit_count(); ++k) {
        switch (s.hit(static_cast<uint32_t>(k)).s32(isct::hit::kind)) {
        case isct::hit_kind::triangle: ++kinds[0]; break;
        case isct::hit_kind::object: ++kinds[1]; break;
        case isct::hit_kind::ground: ++kinds[2]; break;
        default: ++kinds[3]; break;
        }
    }
    return kinds;
}

collider_car::Stage& stage() {
    static collider_car::Stage world(grid(), {150.0f, 50.0f, 0.4f});
    return world;
}

void run_collider(benchmark::State& state, bool every_contact) {
    collider_car::Stage& s = stage();
    if (!s.ready()) {
        state.SkipWithError("the collision queries, the display objects or the terrain did not load");
        return;
    }
    s.set_every_contact(every_contact);
    for (auto _ : state) {
        s.run();
        benchmark::ClobberMemory();
    }
    const std::array<int32_t, 4> kinds = hit_kinds(s);
    // The objects under the wheels are met first; only every-contact mode goes on to the
    // terrain's triangles beneath them.
    if (kinds[1] == 0 || (every_contact && kinds[0] == 0)) {
        state.SkipWithError("the wheels met no object, or no terrain triangle beneath");
        return;
    }
    state.counters["triangle_hits"] = kinds[0];
    state.counters["object_hits"] = kinds[1];
    state.counters["ground_hits"] = kinds[2];
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}

void collider_run_first_contact(benchmark::State& state) {
    run_collider(state, false);
}
BENCHMARK(collider_run_first_contact)->Unit(benchmark::kMicrosecond);

void collider_run_every_contact(benchmark::State& state) {
    run_collider(state, true);
}
BENCHMARK(collider_run_every_contact)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace collider_run_bench
