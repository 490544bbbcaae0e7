// The cost of the guest road for the engine's math: a vector normalised through FVEC's
// export slot (which takes its root from MATH through MATH's), and a sine through MATH's,
// each loaded by the engine from the synthetic image, against the same computation in
// plain host C++ on host memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/binding/port_replacements.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/module_directory.h"
#include "game/sections/game_sections.h"
#include "game/sections/main_segment_functions.h"
#include "pallix/message_queue.h"
#include "synthetic_rom/synthetic_image.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"

namespace engine_math_bench {
namespace {

namespace ms = game::main_segment;

/// The game's sections and the synthetic image's modules, with FVEC and MATH acquired.
struct EngineMath {
    // Declared before sections, so at destruction the sections go first, while the memory they
    // were booted on still exists.
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    // Zero in either word means the module did not load; the guest benchmarks test for it and skip
    // instead of calling through a null base.
    uint32_t vectors = 0;
    uint32_t math = 0;

    // Booting comes first because both acquires run on the memory it sets up.
    EngineMath() {
        sections = test::boot_engine_stage(ram.rdram(), game::sections::program_modules(),
                                           synthetic_rom::build_synthetic_image().bytes);
        vectors = test::v0(test::call(ram.rdram(), qzModuleAcquire, {game::kit::four_cc("FVEC")}));
        math = test::v0(test::call(ram.rdram(), qzModuleAcquire, {game::kit::four_cc("MATH")}));
    }
};

// Built on the first call and shared by both guest benchmarks. They call it ahead of their timing
// loops, so the boot is not measured, and the host benchmarks never pay for it.
EngineMath& engine() {
    static EngineMath world;
    return world;
}

// ---- Normalising a vector ---------------------------------------------------------------

int host_normalise(float* out, const float* in) {
    // For the starting vector (3, -4, 12) this is 9 + 16 = 25, plus 144 = 169, so the length is
    // 13.
    const float length = std::sqrt((in[0] * in[0] + in[1] * in[1]) + in[2] * in[2]);
    // A zero vector returns 0 and leaves out unwritten, which also keeps the division below from
    // dividing by zero.
    if (length == 0.0f) {
        return 0;
    }
    // One division and three multiplications replace three divisions; with length 13 the result is
    // about (0.231, -0.308, 0.923).
    const float r = 1.0f / length;
    out[0] = in[0] * r;
    out[1] = in[1] * r;
    out[2] = in[2] * r;
    return 1;
}

void normalise_host(benchmark::State& state) {
    float in[3] = {3.0f, -4.0f, 12.0f};
    float out[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(host_normalise(out, in));
        benchmark::ClobberMemory();
        // Changing x gives each pass a new input. The fixed y and z keep the length above zero, so
        // the early return is never taken.
        in[0] += 0.5f;
    }
}

void normalise_guest(benchmark::State& state) {
    EngineMath& world = engine();
    if (world.vectors == 0) {
        state.SkipWithError("FVEC did not load");
        return;
    }
    uint8_t* rdram = world.ram.rdram();
    const uint32_t in = 0x80600000u;
    // The input's three floats take 12 bytes, so a result starting 16 bytes on does not overlap
    // them.
    const uint32_t out = in + 16;
    game::kit::guest_put_f32(rdram, in, 3.0f);
    game::kit::guest_put_f32(rdram, in + 4, -4.0f);
    game::kit::guest_put_f32(rdram, in + 8, 12.0f);
    for (auto _ : state) {
        // Destination first, then source, the same argument order as host_normalise.
        const uint32_t done = game::kit::GuestCall(rdram, &world.ctx)
                                  .word(out)
                                  .word(in)
                                  .call_export(world.vectors, game::engine::vectors::slot::normalize)
                                  .v0;
        benchmark::DoNotOptimize(done);
        // The same step as in the host loop, but read and written through guest memory, so that
        // access is part of the measured time.
        game::kit::guest_put_f32(rdram, in, game::kit::guest_f32(rdram, in) + 0.5f);
    }
}

// ---- A sine -------------------------------------------------------------------------------

/// The module's sine on the host: the same reduction and polynomial, with its constants.
float host_sine(float x) {
    constexpr double p1 = -0.1666665709667635, p2 = 0.008333017294954151, p3 = -0.0001980661540708232,
                     p4 = 2.6000551604662847e-06;
    // Pi is split into a large part and a small remainder. Subtracting them one after the other in
    // the reduction keeps low digits that a single rounded m * pi would lose.
    constexpr double inverse_pi = 0.3183098861837907, pi_high = 3.1415926218032837, pi_low = 3.178650954705639e-8;
    // Evaluates d + p1 d^3 + p2 d^5 + p3 d^7 + p4 d^9 by nesting in s = d * d.
    const auto polynomial = [](double d) {
        const double s = d * d;
        return d + (s * d) * (((p4 * s + p3) * s + p2) * s + p1);
    };
    const double a = std::fabs(static_cast<double>(x));
    if (a < 1.5) {
        // Below 2^-12 the cubic term is too small to change a float, so x itself is the answer. Up
        // to 1.5 the polynomial is used without reduction.
        return a < 0.000244140625 ? x : static_cast<float>(polynomial(x));
    }
    const double q = x * inverse_pi;
    // Adding or subtracting a half before the truncating cast rounds to the nearest integer on
    // both sides of zero. The quotient must fit an int32_t; the sweep in sine_host keeps x within
    // 20 of zero.
    const auto n = static_cast<int32_t>(q >= 0.0 ? q + 0.5 : q - 0.5);
    const double m = n;
    const float r = static_cast<float>(polynomial((x - m * pi_high) - m * pi_low));
    // Each whole pi taken off flips the sign, so an odd n negates. For x = 4, q is about 1.27, n =
    // 1, the remainder 0.858 gives 0.757, and the result is -0.757.
    return (n & 1) != 0 ? -r : r;
}

void sine_host(benchmark::State& state) {
    float x = 0.3f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(host_sine(x));
        x += 0.37f;
        // Wraps x back by 40 once it passes 20, so the sweep mixes small arguments that skip the
        // reduction with larger ones that need it. sine_guest takes the same steps from the same
        // start.
        x = x > 20.0f ? x - 40.0f : x;
    }
}

void sine_guest(benchmark::State& state) {
    EngineMath& world = engine();
    if (world.math == 0) {
        state.SkipWithError("MATH did not load");
        return;
    }
    float x = 0.3f;
    for (auto _ : state) {
        const float y = game::kit::GuestCall(world.ram.rdram(), &world.ctx)
                            .single(x)
                            .call_export(world.math, game::engine::scalar_math::slot::sin)
                            .f0;
        benchmark::DoNotOptimize(y);
        x += 0.37f;
        x = x > 20.0f ? x - 40.0f : x;
    }
}

// The part before the colon ties each guest benchmark to the host baseline it is compared with.
BENCHMARK(normalise_host)->Name("vector_normalise:baseline");
BENCHMARK(normalise_guest)->Name("vector_normalise:guest_slot");
BENCHMARK(sine_host)->Name("sine:baseline");
BENCHMARK(sine_guest)->Name("sine:guest_slot");

} // namespace
} // namespace engine_math_bench
