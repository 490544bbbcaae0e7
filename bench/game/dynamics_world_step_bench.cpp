// One dynamics world step of 8 box bodies as a race frame runs it (the frame time set,
// each body's motion under gravity handed to the dynamics, export 73), in the stepped
// world of the dynamics tests: the program's own dynamics, collision, display object,
// terrain, model and query modules on the synthetic terrain. The bodies stand in two rows
// of four touching boxes on the terrain's flat. In "dynamics_world_step:8_in_contact" they
// rest on it, settled before the timing; in the baseline the same rows hang just above
// it with no gravity, so its step gathers and sweeps the same candidates without a hit.
// Reported per step and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/engine/dynamics/dynamics.h"
#include "game/kit/guest_memory.h"
#include "stepped_world.h"
#include "trelic/rdram.h"
#include "../support/world_frames.h"

namespace dynamics_world_step_bench {
namespace {

namespace udyn = game::engine::dynamics;
using stepped_world::SteppedWorld;
using stepped_world::Vec3;

constexpr uint32_t bodies = 8;
/// Frames that let the resting rows land and come to rest before the timing.
constexpr uint32_t settling_frames = 60;
/// The timing replays this many frames from the settled scene, again and again: resting
/// boxes creep and turn a little every frame, and a scene left to run for thousands of
/// frames would no longer be the one measured.
constexpr uint32_t replayed_frames = 30;
/// How high above the ground the baseline's rows hang: within the reach of their
/// candidate gathering, out of the reach of every sweep.
constexpr float hanging_height = 0.75f;

/// Two rows of four boxes (2 x 2 across, 0.5 high) side by side around the middle of
/// the flat cell at (150, 50), their bottoms `lift` above the ground (z = 0).
std::vector<Vec3> rows(float lift) {
    const Vec3 half = stepped_world::solid_model_half_extents;
    std::vector<Vec3> centres;
    for (uint32_t n = 0; n < bodies; ++n) {
        const float column = static_cast<float>(n % 4) - 1.5f;
        const float row = static_cast<float>(n / 4) - 0.5f;
        centres.push_back({150.0f + 2.0f * half[0] * column, 50.0f + 2.0f * half[1] * row, half[2] + lift});
    }
    return centres;
}

/// The rows in a stepped world, with the console memory of the moment the timing starts
/// from, and what the timed steps met.
class Scene {
public:
    explicit Scene(bool resting) {
        if (!world_.ready()) {
            return;
        }
        if (!resting) {
            world_.gravity = {0.0f, 0.0f, 0.0f};
        }
        // The resting rows start a hair above the ground and land within the first frames.
        for (const Vec3& at : rows(resting ? 0.01f : hanging_height)) {
            world_.add_box_body({.centre = at, .display_object = true});
        }
        if (resting) {
            world_.step(settling_frames);
        }
        const uint8_t* memory = world_.rdram();
        start_.assign(memory, memory + trelic::console_memory_size);
    }

    bool ready() const { return world_.ready(); }

    /// One timed frame; every `replayed_frames` the scene first goes back to its start,
    /// outside the timing.
    void step(benchmark::State& state) {
        if (frames_ == replayed_frames) {
            state.PauseTiming();
            std::memcpy(world_.rdram(), start_.data(), start_.size());
            frames_ = 0;
            state.ResumeTiming();
        }
        world_.step();
        ++frames_;
        ++steps_;
        // A body touched something in this step when its sweep hit (its fraction of the
        // step stayed below 1) or its collision pass kept contacts.
        for (const uint32_t b : world_.bodies()) {
            const bool touched = game::kit::guest_f32(world_.rdram(), b + udyn::body::fraction) < 1.0f ||
                                 game::kit::guest_s32(world_.rdram(), b + udyn::body::contact_count) > 0;
            touches_ += touched ? 1 : 0;
        }
    }

    /// Body-steps in which the body touched something, per body and step.
    double touching_share() const {
        return steps_ == 0 ? 0.0 : static_cast<double>(touches_) / static_cast<double>(steps_ * bodies);
    }
    /// Every body went through its end of step in the last frame.
    bool all_stepped() const {
        uint32_t stepped = 0;
        for (const uint32_t b : world_.bodies()) {
            stepped += game::kit::guest_s32(world_.rdram(), b + udyn::body::step_marker) == -1 ? 1 : 0;
        }
        return world_.bodies().size() == bodies && stepped == bodies;
    }
    /// A box whose centre is below the ground went through it.
    bool one_fell_through() const {
        return std::any_of(world_.bodies().begin(), world_.bodies().end(),
                           [this](uint32_t b) { return world_.position(b)[2] < 0.0f; });
    }

    void reset_tally() {
        steps_ = 0;
        touches_ = 0;
    }

private:
    SteppedWorld world_;
    std::vector<uint8_t> start_;
    uint32_t frames_ = 0;
    uint64_t steps_ = 0;
    uint64_t touches_ = 0;
};

void step_rows(benchmark::State& state, bool resting) {
    static Scene hanging(false);
    static Scene standing(true);
    Scene& scene = resting ? standing : hanging;
    if (!scene.ready()) {
        state.SkipWithError("the dynamics, collision, display object or terrain module did not load");
        return;
    }
    scene.reset_tally();
    for (auto _ : state) {
        scene.step(state);
        benchmark::ClobberMemory();
    }
    const double share = scene.touching_share();
    if (!scene.all_stepped()) {
        state.SkipWithError("a body did not reach its end of step");
        return;
    }
    // Resting boxes touch the ground in most steps (a box rocking on a corner may lift
    // off for a frame); hanging ones never do.
    if (resting && (share < 0.5 || scene.one_fell_through())) {
        state.SkipWithError("the resting boxes were not in contact with the ground in most steps");
        return;
    }
    if (!resting && share != 0.0) {
        state.SkipWithError("a hanging box touched something");
        return;
    }
    state.counters["bodies"] = bodies;
    state.counters["touching_share"] = share;
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}

void hanging_rows(benchmark::State& state) {
    step_rows(state, false);
}
void resting_rows(benchmark::State& state) {
    step_rows(state, true);
}

// Explicit names: the ratio report pairs "group:name" with "group:baseline".
BENCHMARK(hanging_rows)->Name("dynamics_world_step:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(resting_rows)->Name("dynamics_world_step:8_in_contact")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace dynamics_world_step_bench
