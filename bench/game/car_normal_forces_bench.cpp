// The car motion module's normal-force solve of four wheel contacts, on the module the
// engine loads from the synthetic image among the program's own dynamics and math modules:
// a symmetric car's coupling with loads that match side to side, which the two-axle model
// solves whole and exactly; loads that differ side to side, which it solves whole but only
// approximately; and one whose rear wheel pulls, which drops it and goes on through the
// dynamics' LU routines. The baseline is the dynamics module's dense solve of the same
// system (its LU decomposition and back substitution), the work the solver saves where its
// axle model holds. Reported per solve, as the ratio to the baseline and as a share of a
// 33 ms frame, with `largest_difference`: the largest difference of a wheel's force from the
// dense solve's (for the pulling case, from the dense solve of the wheels it keeps).
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "car_motion_stage.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/kit/guest_memory.h"
#include "game/vehicle/car_motion.h"
#include "../support/world_frames.h"

namespace car_normal_forces_bench {
namespace {

namespace motn = game::vehicle::car_motion;
namespace car = game::vehicle::car_motion::car;
using Matrix = std::array<std::array<float, 4>, 4>;
using Loads = std::array<float, 4>;

// Diagonally dominant, symmetric front to back and side to side.
constexpr Matrix symmetric_car = {{{2.0f, 0.5f, 0.25f, 0.125f},
                                   {0.5f, 2.0f, 0.125f, 0.25f},
                                   {0.375f, 0.1875f, 1.75f, 0.5f},
                                   {0.1875f, 0.375f, 0.5f, 1.75f}}};
constexpr Loads pushing = {3.0f, 3.0f, 2.5f, 2.5f};
constexpr Loads unequal_sides = {3.0f, 2.0f, 2.5f, 1.5f};
constexpr Loads one_pulling = {3.0f, 3.0f, 2.5f, -2.0f};

struct System {
    car_motion_stage::Stage stage{1, 0.0f};
    uint32_t r = 0, rows = 0, b = 0;
    uint32_t copy_rows = 0, copy_b = 0, pivots = 0, parity = 0;

    System() {
        if (!stage.ready()) {
            return;
        }
        r = stage.cars[0];
        const game::kit::GuestRecord cells = motn::module.cells(stage.rdram());
        rows = cells.u32(motn::state::contact_matrix);
        b = cells.u32(motn::state::contact_impulses);
        copy_rows = stage.zeroed(16 + 64);
        for (uint32_t i = 0; i < 4; ++i) {
            game::kit::guest_word(stage.rdram(), copy_rows + 4 * i) = copy_rows + 16 + 16 * i;
        }
        copy_b = stage.zeroed(16);
        pivots = stage.zeroed(16);
        parity = stage.zeroed(4);
        for (uint32_t i = 0; i < 4; ++i) {
            game::kit::guest_word(stage.rdram(), r + car::wheel_contacts + motn::wheel_entry::size * i) = i;
        }
        game::kit::guest_put_u16(stage.rdram(), r + car::wheel_contact_count, 4);
    }
    bool ready() const { return r != 0; }

    void load(uint32_t matrix_rows, uint32_t rhs, const Loads& loads) {
        uint8_t* ram = stage.rdram();
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t row = game::kit::guest_word(ram, matrix_rows + 4 * i);
            for (uint32_t k = 0; k < 4; ++k) {
                game::kit::guest_put_f32(ram, row + 4 * k, symmetric_car[i][k]);
            }
            game::kit::guest_put_f32(ram, rhs + 4 * i, loads[i]);
        }
    }
    void solve(const Loads& loads) {
        load(rows, b, loads);
        stage.routine(motn::motn_solveNormalForces_offset, {r});
    }
    /// `kept`: the wheels the dense solve keeps; the others are left out (row and column
    /// cleared but the diagonal, no load), as the solver leaves out a pulling wheel.
    void dense(const Loads& loads, const std::array<bool, 4>& kept = {true, true, true, true}) {
        load(copy_rows, copy_b, loads);
        for (uint32_t i = 0; i < 4; ++i) {
            if (kept[i]) {
                continue;
            }
            for (uint32_t k = 0; k < 4; ++k) {
                if (k != i) {
                    put(copy_rows, i, k, 0.0f);
                    put(copy_rows, k, i, 0.0f);
                }
            }
            game::kit::guest_put_f32(stage.rdram(), copy_b + 4 * i, 0.0f);
        }
        const uint32_t dynamics = game::kit::guest_word(stage.rdram(), motn::neighbours::dynamics);
        stage.call(dynamics, game::engine::dynamics::slot::lu_decompose, {copy_rows, 4, pivots, parity});
        stage.call(dynamics, game::engine::dynamics::slot::lu_back_substitute, {copy_rows, 4, pivots, copy_b});
    }
    float x(uint32_t rhs, uint32_t i) { return game::kit::guest_f32(stage.rdram(), rhs + 4 * i); }
    void put(uint32_t matrix_rows, uint32_t i, uint32_t k, float value) {
        game::kit::guest_put_f32(stage.rdram(), game::kit::guest_word(stage.rdram(), matrix_rows + 4 * i) + 4 * k, value);
    }
};

System& system() {
    static System s;
    return s;
}

void solves(benchmark::State& state, const Loads& loads, bool dense) {
    System& s = system();
    if (!s.ready()) {
        state.SkipWithError("the car was not made on the synthetic terrain");
        return;
    }
    for (auto _ : state) {
        if (dense) {
            s.dense(loads);
        } else {
            s.solve(loads);
        }
        benchmark::ClobberMemory();
    }
    if (!dense) {
        // Against the dense solve of the wheels the solver kept pushing.
        std::array<bool, 4> kept{};
        for (uint32_t i = 0; i < 4; ++i) {
            kept[i] = s.x(s.b, i) > 0.0f;
        }
        s.dense(loads, kept);
        float largest = 0.0f;
        for (uint32_t i = 0; i < 4; ++i) {
            largest = std::fmax(largest, std::fabs(s.x(s.b, i) - s.x(s.copy_b, i)));
        }
        state.counters["largest_difference"] = largest;
        // Where the loads match side to side the axle model is exact.
        if (loads == pushing && largest > 1e-4f) {
            state.SkipWithError("the solver's forces differ from the dense solve's");
            return;
        }
    }
    state.counters["percent_of_33ms"] = bench_support::percent_of_33ms(state);
}

void dense_solve(benchmark::State& state) {
    solves(state, pushing, true);
}
void all_pushing(benchmark::State& state) {
    solves(state, pushing, false);
}
void unequal_side_loads(benchmark::State& state) {
    solves(state, unequal_sides, false);
}
void rear_wheel_pulling(benchmark::State& state) {
    solves(state, one_pulling, false);
}

// Explicit names: the ratio report pairs "group:name" with "group:baseline".
BENCHMARK(dense_solve)->Name("car_normal_forces:baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(all_pushing)->Name("car_normal_forces:4_wheels_pushing")->Unit(benchmark::kMicrosecond);
BENCHMARK(unequal_side_loads)->Name("car_normal_forces:4_wheels_unequal_sides")->Unit(benchmark::kMicrosecond);
BENCHMARK(rear_wheel_pulling)->Name("car_normal_forces:4_wheels_one_pulling")->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace car_normal_forces_bench
