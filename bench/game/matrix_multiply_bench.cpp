// Cost of the guest road for the engine's float matrix product: FMTX's qzMtxMul
// reached through its export slot by the o32 convention (the arguments placed, the
// function looked up, the matrices read and written big-endian in emulated RAM),
// against the same product of the same floats in plain host C++. The module's
// routines stand at a fixed place of their own: the product reaches nothing else.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "emulated_ram.h"
#include "game/engine/math/float_matrices.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/module_exports.h"
#include "trelic/overlays.h"

namespace matrix_multiply_bench {
namespace {

namespace fm = game::engine::float_matrices;
using Matrix = std::array<float, 16>;

constexpr uint32_t image = 0x80B00000u; // apart from every other benchmark's functions
constexpr uint32_t table = 0x80200000u;
constexpr uint32_t matrix_a = 0x80210000u;
constexpr uint32_t matrix_b = 0x80210040u;
constexpr uint32_t product = 0x80210080u;

constexpr Matrix a_values = {0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, 0, 0, 0, 1, 0, 12.5f, -3.25f, 7, 1};
constexpr Matrix b_values = {1.5f, 0, 0.25f, 0, 0, 2, 0, 0, -0.125f, 0, 0.75f, 0, 1, 2, 3, 1};

/// dst = b x a, each sum rounded to single in the written order.
void host_multiply(Matrix& dst, const Matrix& a, const Matrix& b) {
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) {
            dst[4 * i + j] =
                ((b[4 * i] * a[j] + b[4 * i + 1] * a[4 + j]) + b[4 * i + 2] * a[8 + j]) + b[4 * i + 3] * a[12 + j];
        }
    }
}

void host_product(benchmark::State& state) {
    Matrix a = a_values;
    Matrix b = b_values;
    Matrix dst{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        host_multiply(dst, a, b);
        benchmark::DoNotOptimize(dst.data());
    }
}

void guest_product(benchmark::State& state) {
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    // Placed again for every run: another benchmark's section set-up empties the map.
    std::array<uint32_t, fm::slot::count> slots{};
    for (const game::kit::Routine& routine : fm::routines()) {
        trelic::overlays::add_loaded_function(image + routine.position, routine.function);
    }
    for (uint32_t slot = 0; slot < fm::slot::count; ++slot) {
        slots[slot] = image + fm::module.exports()[slot];
    }
    game::kit::write_export_table(ram.rdram(), table, slots);
    for (uint32_t i = 0; i < 16; ++i) {
        ram.write_f32(matrix_a + 4 * i, a_values[i]);
        ram.write_f32(matrix_b + 4 * i, b_values[i]);
    }
    for (auto _ : state) {
        game::kit::GuestCall(ram.rdram(), &ctx)
            .word(product)
            .word(matrix_a)
            .word(matrix_b)
            .call_export(table, fm::slot::mul);
    }
    Matrix expected{};
    host_multiply(expected, a_values, b_values);
    for (uint32_t i = 0; i < 16; ++i) {
        if (ram.read_f32(product + 4 * i) != expected[i]) {
            state.SkipWithError("the guest product differs from the host's");
            break;
        }
    }
}

BENCHMARK(host_product)->Name("matrix_multiply:baseline");
BENCHMARK(guest_product)->Name("matrix_multiply:subject_guest_slot");

} // namespace
} // namespace matrix_multiply_bench
