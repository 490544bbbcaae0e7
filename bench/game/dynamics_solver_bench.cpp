// udyn's paired 4 x 4 solve (export 11), loaded by the engine from the synthetic image
// with the engine's own modules around it (the graphics manager and the render state
// stand in), on a system of the pairing it takes directly, against LAPACK's general
// single-precision solve of the same system on the host. Reported per solve, as the
// ratio to LAPACK and as a share of a 33 ms frame.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/binding/port_replacements.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/module_directory.h"
#include "game/engine/render_core/render_state.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "pallix/message_queue.h"
#include "stand_in_modules.h"
#include "synthetic_rom/synthetic_image.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"
#include "../support/world_frames.h"

namespace dynamics_solver_bench {
namespace {

namespace ms = game::main_segment;
namespace udyn = game::engine::dynamics;
using game::kit::four_cc;

// LAPACK's single-precision solve (Fortran linkage).
extern "C" void sgesv_(int* n, int* nrhs, float* a, int* lda, int* ipiv, float* b, int* ldb, int* info);


// A system whose unknowns pair as (0, 1) and (2, 3): the swap of 0 with 1 and of 2 with 3
// leaves the matrix and the right-hand side as they are.
constexpr std::array<float, 16> matrix = {4.5f,  1.25f, 0.5f,  -0.75f, 1.25f, 4.5f,  -0.75f, 0.5f,
                                          0.25f, -1.0f, 3.75f, 0.625f, -1.0f, 0.25f, 0.625f, 3.75f};
constexpr std::array<float, 4> rhs = {2.0f, 2.0f, -1.5f, -1.5f};

using GraphicsStandIn = stand_in_modules::StandInModule<four_cc("GMGR"), game::engine::graphics_manager::slot::count>;
using RenderStateStandIn = stand_in_modules::StandInModule<four_cc("STAT"), game::engine::render_state::slot::count>;

/// The engine with udyn acquired, and the system in guest RAM as the world keeps its own.
struct SolverStage {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    uint32_t dynamics = 0;
    uint32_t rows = 0;
    uint32_t vector = 0;

    SolverStage() {
        const game::kit::GuestModule* const stand_ins[] = {&GraphicsStandIn::module, &RenderStateStandIn::module};
        uint8_t* rdram = ram.rdram();
        sections = test::boot_engine_stage(rdram, stand_in_modules::modules_with(stand_ins),
                                           synthetic_rom::build_synthetic_image().bytes);
        dynamics = test::v0(test::call(rdram, qzModuleAcquire, {udyn::module.tag()}));
        rows = test::v0(test::call(rdram, qzMemAlloc, {4 * 4}));
        vector = test::v0(test::call(rdram, qzMemAlloc, {4 * 4}));
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t row = test::v0(test::call(rdram, qzMemAlloc, {4 * 4}));
            game::kit::guest_word(rdram, rows + 4 * i) = row;
            for (uint32_t j = 0; j < 4; ++j) {
                game::kit::guest_put_f32(rdram, row + 4 * j, matrix[4 * i + j]);
            }
        }
    }
};

SolverStage& stage() {
    static SolverStage s;
    return s;
}

void report_frame_share(benchmark::State& state) {
    state.counters["percent_of_33ms"] =
        bench_support::percent_of_33ms(state);
}

void lapack_solve(benchmark::State& state) {
    std::array<float, 16> a{};
    std::array<float, 4> b{};
    std::array<int, 4> pivots{};
    for (auto _ : state) {
        // Column-major, as LAPACK takes it; the matrix is overwritten by its factors.
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                a[static_cast<size_t>(i + 4 * j)] = matrix[static_cast<size_t>(4 * i + j)];
            }
        }
        b = rhs;
        int n = 4, one = 1, info = 0;
        sgesv_(&n, &one, a.data(), &n, pivots.data(), b.data(), &n, &info);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(info);
    }
    report_frame_share(state);
}

void paired_solve(benchmark::State& state) {
    SolverStage& s = stage();
    if (s.dynamics == 0) {
        state.SkipWithError("udyn did not load");
        return;
    }
    uint8_t* rdram = s.ram.rdram();
    uint32_t solved = 0;
    uint32_t refused = 0;
    for (auto _ : state) {
        for (uint32_t k = 0; k < 4; ++k) {
            game::kit::guest_put_f32(rdram, s.vector + 4 * k, rhs[k]);
        }
        solved = game::kit::GuestCall(rdram, &s.ctx)
                     .word(s.rows)
                     .word(4)
                     .word(s.vector)
                     .call_export(s.dynamics, udyn::slot::solve_structured_4)
                     .v0;
        refused += solved != 1;
        benchmark::DoNotOptimize(solved);
    }
    state.counters["refused"] = refused;
    if (solved != 1) {
        state.SkipWithError("the paired solve refused the system");
        return;
    }
    report_frame_share(state);
}

BENCHMARK(lapack_solve)->Name("paired_solve_4x4:baseline");
BENCHMARK(paired_solve)->Name("paired_solve_4x4:udyn_export_11");

} // namespace
} // namespace dynamics_solver_bench
