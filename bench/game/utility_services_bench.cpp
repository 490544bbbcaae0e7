// The cost of the guest road for the utility module's ten most-called services, each
// through misc's export slot (and MATH's or FVEC's where it calls them), loaded by the
// engine from the synthetic image, against the same arithmetic in plain host C++ on
// host memory: the rate and speed approaches, the clamp, the random draw, the angle
// wrap, the two-argument arc tangent, the arc cosine, the interpolation, the matrix
// turned to a direction and the angles out of a placement.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/front_end/utility.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/module_directory.h"
#include "game/sections/game_sections.h"
#include "synthetic_rom/synthetic_image.h"

namespace utility_services_bench {
namespace {

namespace misc = game::front_end::utility;
namespace misc_slot = game::front_end::utility::slot;
using game::kit::guest_f32;
using game::kit::guest_put_f32;

// Guest address where the vector and matrix benchmarks put their operands. The layouts overlap
// (angles_guest reaches furthest, 88 bytes), so each benchmark writes its own inputs before it
// calls.
constexpr uint32_t scratch = 0x80600000u;

/// The game's sections and the synthetic image's modules, misc loaded and MATH and FVEC in
/// their main-data slot words.
struct Utility {
    // Declared ahead of sections because the engine is booted into this RAM. Members are destroyed
    // in reverse order, so sections goes while the RAM still exists.
    test::EmulatedRam ram;
    trelic_context ctx = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections;
    // Address of misc's export table, through which every guest benchmark calls; 0 means the
    // module did not load, which loaded() tests.
    uint32_t misc_table = 0;

    // The order matters: the engine must be booted before a module can be acquired, and the MATH
    // and FVEC words must be filled before a misc service calls through them.
    Utility() {
        sections = test::boot_engine_stage(ram.rdram(), game::sections::program_modules(),
                                           synthetic_rom::build_synthetic_image().bytes);
        // The array reference takes exactly four characters and the terminator, so a tag of
        // another length does not compile.
        const auto acquire = [&](const char (&tag)[5]) {
            return test::v0(test::call(ram.rdram(), qzModuleAcquire, {game::kit::four_cc(tag)}));
        };
        game::kit::guest_word(ram.rdram(), misc::neighbours::scalar_math) = acquire("MATH");
        game::kit::guest_word(ram.rdram(), misc::neighbours::vectors) = acquire("FVEC");
        misc_table = acquire("misc");
        // The same 1/30 as `frame` in the host approaches; change them together, or the two sides
        // take different steps.
        guest_put_f32(ram.rdram(), misc::frame_time, 1.0f / 30.0f);
    }
    uint8_t* rdram() { return ram.rdram(); }
    // Starts a fresh call each time, so no argument is left from the one before. Arguments are
    // then chained in the order the service takes them.
    game::kit::GuestCall call() { return game::kit::GuestCall(ram.rdram(), &ctx); }
    // Reads a float from misc's loaded data, so that the host baselines work with the image's own
    // limits and divisors instead of copies kept here.
    float data(uint32_t cell) { return guest_f32(ram.rdram(), misc::module.address_of(cell)); }
};

// Built on first use and then shared by all benchmarks. Call it ahead of a timed loop, as the
// benchmarks here do, so that the boot is not measured. Guest RAM keeps its contents from one
// benchmark to the next.
Utility& utility() {
    static Utility world;
    return world;
}

// On false the benchmark is already marked as skipped, and the caller must return before it calls
// through a zero table.
bool loaded(benchmark::State& state) {
    if (utility().misc_table == 0) {
        state.SkipWithError("misc did not load");
        return false;
    }
    return true;
}

// MATH's octant arc tangent on the host, with the image's constants.
struct HostMath {
    // host_math() fills these by position, so their order must stay the same as in its return
    // list.
    float k1 = 0, k2 = 0, steep = 0, steep_left = 0, flat_left = 0;
    // Takes the smaller over the larger magnitude as t, from 0 to 1, finds the angle within one
    // octant and then moves it to the right one. The pair must have unit length, because d is a
    // plain difference: (2, 1) and (4, 2) both give t = 0.5, but d = 1 and d = 2, and so different
    // angles.
    float atan2(float y, float x) const {
        // Without this the division below would be 0 / 0.
        if (x == 0.0f && y == 0.0f) {
            return 0.0f;
        }
        const float ax = std::fabs(x), ay = std::fabs(y);
        const bool swapped = ay > ax;
        const float t = swapped ? ax / ay : ay / ax;
        const float d = swapped ? ay - ax : ax - ay;
        float angle = (d * k2) * t + k1 * t;
        // Past the diagonal t was measured from the y axis, so the angle is taken back from steep.
        // For x = 0, y = 1, t is 0 and the result is steep itself.
        if (x >= 0.0f && swapped) {
            angle = steep - angle;
        }
        // The left half has its own two offsets. For x = -1, y = 0, t and angle are 0 and the
        // result is flat_left.
        if (x < 0.0f) {
            angle = swapped ? angle + steep_left : flat_left - angle;
        }
        // Everything above used the magnitude of y, so the lower half is the mirror image of the
        // upper.
        return y < 0.0f ? -angle : angle;
    }
};

// Reads the constants out of MATH's data in guest RAM, which needs the engine booted; the call to
// utility() sees to that.
HostMath host_math() {
    Utility& world = utility();
    const auto f = [&](uint32_t cell) {
        return guest_f32(world.rdram(), game::engine::scalar_math::module.address_of(cell));
    };
    namespace ms = game::engine::scalar_math::state;
    return {f(ms::atan_linear), f(ms::atan_quadratic), f(ms::atan_steep_offset), f(ms::atan_steep_left),
            f(ms::atan_flat_left)};
}

// ---- 1, 2: the approaches ---------------------------------------------------------------

void approach_rate_host(benchmark::State& state) {
    const float snap = utility().data(misc::state::rate_snap);
    const float frame = 1.0f / 30.0f;
    float current = 0.0f;
    for (auto _ : state) {
        const float target = 10.0f;
        const float d = target - current;
        float next = target;
        // Within the snap distance the target is returned exactly. Otherwise the value would creep
        // on, since each step is only a share of what is left.
        if (!(std::fabs(d) < snap)) {
            const float step = (2.0f * d) * frame;
            // A step longer than the remaining distance would overshoot, so it lands on the
            // target. At rate 2 a step is 1/15 of the distance: from 0 the first goes to about
            // 0.667.
            next = std::fabs(d) < std::fabs(step) ? target : current + step;
        }
        benchmark::DoNotOptimize(next);
        // Starts again near the target, so that the loop keeps timing real steps and not the snap.
        current = next > 9.9f ? 0.0f : next;
    }
}

void approach_rate_guest(benchmark::State& state) {
    if (!loaded(state)) {
        return;
    }
    Utility& world = utility();
    float current = 0.0f;
    for (auto _ : state) {
        // The order is target, current, rate, and the float result comes back in f0.
        const float next =
            world.call().single(10.0f).single(current).single(2.0f).call_export(world.misc_table, misc_slot::approach_by_rate).f0;
        benchmark::DoNotOptimize(next);
        current = next > 9.9f ? 0.0f : next;
    }
}

void approach_speed_host(benchmark::State& state) {
    const float snap = utility().data(misc::state::speed_snap);
    const float frame = 1.0f / 30.0f;
    float current = 0.0f;
    for (auto _ : state) {
        const float d = 10.0f - current;
        float next = 10.0f;
        if (!(std::fabs(d) < snap)) {
            // The step has a fixed length, 4/30 or about 0.133, and takes its sign from the
            // direction to the target. From 0 to 10 that is about 75 calls.
            const float step = d > 0.0f ? 4.0f * frame : frame * -4.0f;
            next = std::fabs(d) < std::fabs(step) ? 10.0f : current + step;
        }
        benchmark::DoNotOptimize(next);
        current = next > 9.9f ? 0.0f : next;
    }
}

void approach_speed_guest(benchmark::State& state) {
    if (!loaded(state)) {
        return;
    }
    Utility& world = utility();
    float current = 0.0f;
    for (auto _ : state) {
        const float next =
            world.call().single(10.0f).single(current).single(4.0f).call_export(world.misc_table, misc_slot::approach_by_speed).f0;
        benchmark::DoNotOptimize(next);
        current = next > 9.9f ? 0.0f : next;
    }
}

// ---- 3, 4, 5: clamp, random, wrap -----------------------------------------------------

void clamp_host(benchmark::State& state) {
    // The sweep visits all three outcomes: of its 20 values, 6 lie below -1, 8 between the limits
    // and 6 above 2.
    float x = -3.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x > 2.0f ? 2.0f : x < -1.0f ? -1.0f : x);
        x = x > 4.0f ? -3.0f : x + 0.37f;
    }
}

void clamp_guest(benchmark::State& state) {
    if (!loaded(state)) {
        return;
    }
    Utility& world = utility();
    float x = -3.0f;
    for (auto _ : state) {
        // The upper limit goes before the lower one.
        benchmark::DoNotOptimize(world.call().single(x).single(2.0f).single(-1.0f).call_export(world.misc_table, misc_slot::clamp).f0);
        x = x > 4.0f ? -3.0f : x + 0.37f;
    }
}

void random_host(benchmark::State& state) {
    const float divisor = utility().data(misc::state::random_divisor);
    uint32_t seed = 12345u;
    for (auto _ : state) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. From seed 12345
        // the first draw, bits 16 to 30, is 21468, which is then divided by divisor.
        seed = seed * 1103515245u + 12345u;
        benchmark::DoNotOptimize(static_cast<float>(static_cast<int32_t>((seed >> 16) & 0x7FFFu)) / divisor);
    }
}

void random_guest(benchmark::State& state) {
    if (!loaded(state)) {
        return;
    }
    Utility& world = utility();
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.call().call_export(world.misc_table, misc_slot::random).f0);
    }
}

void wrap_host(benchmark::State& state) {
    Utility& world = utility();
    const float u = world.data(misc::state::wrap_upper), s = world.data(misc::state::wrap_upper_step);
    const float l = world.data(misc::state::wrap_lower), t = world.data(misc::state::wrap_lower_step);
    float a = -9.0f;
    for (auto _ : state) {
        float w = a;
        // Loops rather than a single test, since an angle may be several steps outside the range.
        // A value equal to a limit is left alone.
        while (w > u) {
            w -= s;
        }
        while (w < l) {
            w += t;
        }
        benchmark::DoNotOptimize(w);
        a = a > 9.0f ? -9.0f : a + 0.73f;
    }
}

void wrap_guest(benchmark::State& state) {
    if (!loaded(state)) {
        return;
    }
    Utility& world = utility();
    float a = -9.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.call().single(a).call_export(world.misc_table, misc_slot::wrap_angle).f0);
        a = a > 9.0f ? -9.0f : a + 0.73f;
    }
}

// ---- 6, 7: arc tangent and arc cosine --------------------------------------------------

void atan2_host(benchmark::State& state) {
    const HostMath math = host_math();
    // Only when both inputs are smaller than this does the result stay 0; one small input alone is
    // still a valid direction.
    const float smallest = utility().data(misc::state::atan2_smallest);
    float y = -3.0f;
    for (auto _ : state) {
        const float x = 1.5f;
        float r = 0.0f;
        if (!(std::fabs(x) < smallest && std::fabs(y) < smallest)) {
            // Scales the pair to unit length, as HostMath::atan2 requires: y = -3, x = 1.5 becomes
            // about -0.894 and 0.447.
            const float k = 1.0f / std::sqrt(y * y + x * x);
            r = math.atan2(y * k, k * x);
        }
        benchmark::DoNotOptimize(r);
        y = y > 3.0f ? -3.0f : y + 0.31f;
    }
}

void atan2_guest(benchmark::State& state) {
    if (!loaded(state)) {
        return;
    }
    Utility& world = utility();
    float y = -3.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.call().single(y).single(1.5f).call_export(world.misc_table, misc_slot::atan2).f0);
        y = y > 3.0f ? -3.0f : y + 0.31f;
    }
}

void acos_host(benchmark::State& state) {
    const HostMath math = host_math();
    // The answer for exactly 0 is read as a constant, with no square root or arc tangent.
    const float of_zero = utility().data(misc::state::acos_of_zero);
    float x = -0.95f;
    for (auto _ : state) {
        float r = of_zero;
        if (x != 0.0f) {
            // Keeps 1 - c * c from going negative, which would make the root NaN. The sweep ends
            // at about 1.0, where rounding could carry x past the limit.
            const float c = x < -1.0f ? -1.0f : x > 1.0f ? 1.0f : x;
            // The root is the sine that belongs to cosine c, so the pair already has unit length.
            // Negative c exercises the left half of atan2, which atan2_host with its fixed x = 1.5
            // does not reach.
            r = math.atan2(std::sqrt(1.0f - c * c), c);
        }
        benchmark::DoNotOptimize(r);
        x = x > 0.95f ? -0.95f : x + 0.13f;
    }
}

void acos_guest(benchmark::State& state) {
    if (!loaded(state)) {
        return;
    }
    Utility& world = utility();
    float x = -0.95f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.call().single(x).call_export(world.misc_table, misc_slot::acos).f0);
        x = x > 0.95f ? -0.95f : x + 0.13f;
    }
}

// ---- 8, 9, 10: interpolation and placements ---------------------------------------------

void lerp_host(benchmark::State& state) {
    float a[3] = {1.0f, 2.0f, 3.0f}, b[3] = {-4.0f, 0.5f, 8.0f}, out[3];
    float t = 0.0f;
    for (auto _ : state) {
        // t = 0 gives a and t = 1 gives b. Nothing clamps t, so the last value of the sweep, just
        // over 1, extrapolates slightly.
        const float u = 1.0f - t;
        for (int i = 0; i < 3; ++i) {
            out[i] = b[i] * t + a[i] * u;
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        t = t > 1.0f ? 0.0f : t + 0.01f;
    }
}

void lerp_guest(benchmark::State& state) {
    if (!loaded(state)) {
        return;
    }
    Utility& world = utility();
    // Three 12-byte vectors, 16 bytes apart. The loop below fills a with 1, 2, 3 and b with -4, 2,
    // 8.
    const uint32_t a = scratch, b = scratch + 16, out = scratch + 32;
    for (uint32_t i = 0; i < 3; ++i) {
        guest_put_f32(world.rdram(), a + 4 * i, 1.0f + static_cast<float>(i));
        guest_put_f32(world.rdram(), b + 4 * i, -4.0f + 6.0f * static_cast<float>(i));
    }
    float t = 0.0f;
    for (auto _ : state) {
        // The destination comes first, then both ends, then the float t.
        world.call().word(out).word(a).word(b).single(t).call_export(world.misc_table, misc_slot::vec3_lerp);
        t = t > 1.0f ? 0.0f : t + 0.01f;
    }
}

struct V {
    float x, y, z;
};
V cross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector comes back unchanged instead of being divided by its zero length.
V normalised(V v) {
    const float l = std::sqrt((v.x * v.x + v.y * v.y) + v.z * v.z);
    if (l == 0.0f) {
        return v;
    }
    const float r = 1.0f / l;
    return {v.x * r, v.y * r, v.z * r};
}

void align_host(benchmark::State& state) {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    V direction = {0.3f, 0.4f, 2.0f};
    for (auto _ : state) {
        const V d = normalised(direction);
        // The old first row serves as the reference, so m carries over from one pass to the next.
        // For the identity and a direction along z, r1 is y and r0 is x, which gives the identity
        // again. A direction parallel to the old first row makes both cross products zero.
        const V r1 = normalised(cross(d, {m[0], m[1], m[2]}));
        const V r0 = normalised(cross(r1, d));
        const float rows[12] = {r0.x, r0.y, r0.z, 0, r1.x, r1.y, r1.z, 0, d.x, d.y, d.z, 0};
        // Only the first three rows are replaced; the fourth, m[12] to m[15], stays as it was.
        for (int i = 0; i < 12; ++i) {
            m[i] = rows[i];
        }
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
        direction.x = direction.x > 2.0f ? -2.0f : direction.x + 0.1f;
    }
}

void align_guest(benchmark::State& state) {
    if (!loaded(state)) {
        return;
    }
    Utility& world = utility();
    const uint32_t direction = scratch, m = scratch + 16;
    // Written once, ahead of the loop, while the direction is stored anew for every call; those
    // stores are part of the guest time.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (uint32_t i = 0; i < 16; ++i) {
        guest_put_f32(world.rdram(), m + 4 * i, identity[i]);
    }
    float x = 0.3f;
    for (auto _ : state) {
        guest_put_f32(world.rdram(), direction, x);
        guest_put_f32(world.rdram(), direction + 4, 0.4f);
        guest_put_f32(world.rdram(), direction + 8, 2.0f);
        world.call().word(direction).word(m).call_export(world.misc_table, misc_slot::align_matrix_to_direction);
        x = x > 2.0f ? -2.0f : x + 0.1f;
    }
}

void angles_host(benchmark::State& state) {
    const HostMath math = host_math();
    const float limit = utility().data(misc::state::gimbal_limit);
    float m[16] = {0.8f, 0.36f, -0.48f, 0, -0.6f, 0.48f, -0.64f, 0, 0, 0.8f, 0.6f, 0, 5, 6, 7, 1};
    float out[6];
    for (auto _ : state) {
        // The matrix may have changed: it is read afresh, as the guest reads it.
        benchmark::DoNotOptimize(m);
        benchmark::ClobberMemory();
        // Length of the second row's first two components, here about 0.768. In a rotation matrix
        // it is the cosine belonging to the sine m[6], so the two form a unit pair.
        const float h = std::sqrt(m[4] * m[4] + m[5] * m[5]);
        // Near h = 0 the divisions below lose their meaning, so out[3] to out[5] are then not
        // written.
        if (std::fabs(h) >= limit) {
            out[4] = math.atan2(m[6], h);
            // Dividing by h brings both pairs to unit length for atan2: here about 0.781 and
            // 0.625, then 0.625 and 0.781.
            out[3] = math.atan2(-m[4] / h, m[5] / h);
            out[5] = math.atan2(-m[2] / h, m[10] / h);
        }
        // The position is copied whether or not the angles were computed.
        out[0] = m[12];
        out[1] = m[13];
        out[2] = m[14];
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

void angles_guest(benchmark::State& state) {
    if (!loaded(state)) {
        return;
    }
    Utility& world = utility();
    // The six result floats start right behind the 64-byte matrix. The service takes a separate
    // pointer for each, hence the steps of 4 in the call.
    const uint32_t m = scratch, out = scratch + 64;
    const float placement[16] = {0.8f, 0.36f, -0.48f, 0, -0.6f, 0.48f, -0.64f, 0, 0, 0.8f, 0.6f, 0, 5, 6, 7, 1};
    for (uint32_t i = 0; i < 16; ++i) {
        guest_put_f32(world.rdram(), m + 4 * i, placement[i]);
    }
    for (auto _ : state) {
        world.call()
            .word(m)
            .word(out)
            .word(out + 4)
            .word(out + 8)
            .word(out + 12)
            .word(out + 16)
            .word(out + 20)
            .call_export(world.misc_table, misc_slot::matrix_to_position_euler);
    }
}

// Each service has two entries with the same prefix, ending in baseline and guest_slot; keep the
// prefixes equal so that the two can be matched up in the results.
BENCHMARK(approach_rate_host)->Name("utility_approach_by_rate:baseline");
BENCHMARK(approach_rate_guest)->Name("utility_approach_by_rate:guest_slot");
BENCHMARK(approach_speed_host)->Name("utility_approach_by_speed:baseline");
BENCHMARK(approach_speed_guest)->Name("utility_approach_by_speed:guest_slot");
BENCHMARK(clamp_host)->Name("utility_clamp:baseline");
BENCHMARK(clamp_guest)->Name("utility_clamp:guest_slot");
BENCHMARK(random_host)->Name("utility_random:baseline");
BENCHMARK(random_guest)->Name("utility_random:guest_slot");
BENCHMARK(wrap_host)->Name("utility_wrap_angle:baseline");
BENCHMARK(wrap_guest)->Name("utility_wrap_angle:guest_slot");
BENCHMARK(atan2_host)->Name("utility_atan2:baseline");
BENCHMARK(atan2_guest)->Name("utility_atan2:guest_slot");
BENCHMARK(acos_host)->Name("utility_acos:baseline");
BENCHMARK(acos_guest)->Name("utility_acos:guest_slot");
BENCHMARK(lerp_host)->Name("utility_vec3_lerp:baseline");
BENCHMARK(lerp_guest)->Name("utility_vec3_lerp:guest_slot");
BENCHMARK(align_host)->Name("utility_align_matrix:baseline");
BENCHMARK(align_guest)->Name("utility_align_matrix:guest_slot");
BENCHMARK(angles_host)->Name("utility_matrix_to_position_euler:baseline");
BENCHMARK(angles_guest)->Name("utility_matrix_to_position_euler:guest_slot");

} // namespace
} // namespace utility_services_bench
