// The cloth, once a frame for every flag: the shared wind eases toward a target that a
// gust timer draws anew, every point off the pole takes its random share of the wind and
// the gravity's drop, the distance constraints pull or push each point's right and lower
// neighbours back toward their rest length, and every point's normal follows from its
// four neighbours.
#include <bit>

#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/flags.h"
#include "qev/translated_function.h"

namespace flags_cloth_cpp {

using namespace game::world::flags;
namespace kit = game::kit;
namespace math_slot = game::engine::scalar_math::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace misc_slot = game::front_end::utility::slot;

// Moves the cloth by shifting point positions directly; no velocity is stored. flag_stepAll walks
// the list and runs flag_step on each flag, which fetches the wind through flag_updateWind,
// displaces the points, passes neighbouring pairs to flag_constrain and finally rebuilds the
// normals that drawing reads. The wind cells belong to the module, not to a flag, and are advanced
// on every flag's step. Within a step the order matters, as each stage works on the positions the
// previous one left.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

float random(uint8_t* rdram, trelic_context* ctx) {
    return kit::call_module_slot(rdram, ctx, module_words::scalar_math, math_slot::random).f0;
}

float square_root(uint8_t* rdram, trelic_context* ctx, float x) {
    return kit::GuestCall(rdram, ctx)
        .single(x)
        .call_export(kit::guest_word(rdram, module_words::scalar_math), math_slot::sqrt)
        .f0;
}

// Takes the target before the current value, and returns the new value without storing it; the
// caller writes it back.
float ease(uint8_t* rdram, trelic_context* ctx, float target, float current) {
    return kit::GuestCall(rdram, ctx)
        .single(target)
        .single(current)
        .single(1.0f)
        .call_export(kit::guest_word(rdram, module_words::utility), misc_slot::approach_by_rate)
        .f0;
}

// The next link is read after the step returns, so a flag must stay allocated and linked while it
// is being stepped. An empty list does nothing.
TRELIC_FUNC void flag_stepAll(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t at = module.cells(rdram).u32(state::list); at != 0;
         at = kit::GuestRecord(rdram, at).u32(flag::next)) {
        module.call(rdram, ctx, flag_step_offset, {at});
    }
}

/// A target component: a random share of the range, kept at least the minimum away from 0.
float gust(float r, float max, float min) {
    // For r from 0 to 1 the size runs from min to halfway between min and max. With max 300 and
    // min 100, r = 0.25 gives 50 and then 150, and r = 0.75 gives -50 and then -150. At exactly
    // 0.5 the result is -min.
    const float v = (0.5f - r) * (max - min);
    return v > 0.0f ? v + min : v - min;
}

// Advances the shared wind by one frame time and writes the result to two guest addresses as well
// as to the module's cells.
TRELIC_FUNC void flag_updateWind(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t out_x = args.word(0), out_y = args.word(1);
    const kit::GuestRecord s = module.cells(rdram);
    const float t = kit::guest_f32(rdram, frame_time);
    s.set_f32(state::gust_timer, s.f32(state::gust_timer) - t);
    if (s.f32(state::gust_timer) < 0.0f) {
        const float max = s.f32(state::wind_max), min = s.f32(state::wind_min);
        s.set_f32(state::wind_target, gust(random(rdram, ctx), max, min));
        s.set_f32(state::wind_target + 4, gust(random(rdram, ctx), max, min));
        const float r3 = random(rdram, ctx);
        // Added to the negative remainder instead of replacing it, so the overshoot is not lost.
        // With the timer at -0.25, an interval of 4 and r3 = 0.5, the next gust comes after 3.75
        // seconds. For r3 from 0 to 1 the wait varies between half and one and a half intervals.
        s.set_f32(state::gust_timer, s.f32(state::gust_timer) + s.f32(state::gust_interval) * (0.5f + r3));
        s.set_f32(state::blend_countdown, 1.0f);
    }
    s.set_f32(state::blend_countdown, s.f32(state::blend_countdown) - t);
    if (s.f32(state::blend_countdown) != 0.0f) {
        s.set_f32(state::wind, ease(rdram, ctx, s.f32(state::wind_target), s.f32(state::wind)));
        s.set_f32(state::wind + 4, ease(rdram, ctx, s.f32(state::wind_target + 4), s.f32(state::wind + 4)));
    } else {
        s.set_u32(state::wind, s.u32(state::wind_target));
        s.set_u32(state::wind + 4, s.u32(state::wind_target + 4));
    }
    kit::guest_word(rdram, out_x) = s.u32(state::wind);
    kit::guest_word(rdram, out_y) = s.u32(state::wind + 4);
}

// Works in grid units with z as the vertical axis: the wind moves x and y, gravity lowers z.
TRELIC_FUNC void flag_step(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord f(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t columns = f.s32(flag::row_points) - 1;
    const int32_t rows = f.s32(flag::column_points) - 1;
    const uint32_t points = f.u32(flag::points);
    // Points are stored row by row. With 4 columns there are 5 points in a row, so column 2 of row
    // 3 is point 17, at byte 204.
    const auto point = [&](int32_t i, int32_t k) {
        return points + static_cast<uint32_t>(k * (columns + 1) + i) * point_bytes;
    };
    kit::GuestStackFrame frame(ctx, 8 + 3 * 12);
    const uint32_t wind = frame.reserve(8);
    const uint32_t across = frame.reserve(12);
    const uint32_t down = frame.reserve(12);
    module.call(rdram, ctx, flag_updateWind_offset, {wind, wind + 4});
    const float wx = kit::guest_f32(rdram, wind), wy = kit::guest_f32(rdram, wind + 4);
    // Cell height times rows is the flag's height in grid units, and dividing by the scale turns
    // that into world units, so a taller flag drops further per frame. With a frame time of 0.02,
    // gravity 50, scale 10, cell height 100 and 5 rows, the drop is 50 grid units.
    const float drop = kit::guest_f32(rdram, frame_time) * s.f32(state::gravity) / f.f32(flag::scale) *
                       (f.f32(flag::cell_height) * static_cast<float>(rows));
    const float j = s.f32(state::jitter);
    // The pole's column never moves.
    for (int32_t i = 1; i <= columns; ++i) {
        for (int32_t k = 0; k <= rows; ++k) {
            const kit::GuestRecord p(rdram, point(i, k));
            const float r1 = random(rdram, ctx);
            // Each point takes at least 1 - j of the wind, and the random number decides the rest.
            // With wind 8, jitter 0.25 and r1 = 0.5 the point moves by 7. A separate number is
            // drawn for y.
            p.set_f32(0, p.f32(0) + wx * (1.0f - j + j * r1));
            const float r2 = random(rdram, ctx);
            p.set_f32(8, p.f32(8) - drop);
            p.set_f32(4, p.f32(4) + wy * (1.0f - j + j * r2));
        }
    }
    // Once a frame in this order, each constraint seeing what the ones before it left.
    const uint32_t cell_width = f.u32(flag::cell_width), cell_height = f.u32(flag::cell_height);
    for (int32_t i = 0; i <= columns; ++i) {
        for (int32_t k = 0; k <= rows; ++k) {
            if (i < columns) {
                module.call(rdram, ctx, flag_constrain_offset, {point(i, k), point(i + 1, k), cell_width});
            }
            // The constraint moves only its second point, so vertical pairs in column 0 are left
            // out to keep the pole rigid. Horizontal pairs starting there are fine, as they move
            // column 1. The last row has no lower neighbour.
            if (i != 0 && k < rows) {
                module.call(rdram, ctx, flag_constrain_offset, {point(i, k), point(i, k + 1), cell_height});
            }
        }
    }
    const uint32_t normals = f.u32(flag::normals);
    for (int32_t i = 0; i <= columns; ++i) {
        for (int32_t k = 0; k <= rows; ++k) {
            // A border point stands in for its own missing neighbour, so the difference there
            // spans one cell instead of two; normalising removes that difference in length. The
            // grid needs at least one column and one row, or a difference would be zero.
            const uint32_t left = point(i == 0 ? i : i - 1, k), right = point(i == columns ? i : i + 1, k);
            const uint32_t above = point(i, k == 0 ? k : k - 1), below = point(i, k == rows ? k : k + 1);
            const uint32_t normal = normals + static_cast<uint32_t>(k * (columns + 1) + i) * point_bytes;
            kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::sub, {across, left, right});
            kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::sub, {down, above, below});
            kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::cross, {normal, across, down});
            kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::normalize, {normal, normal});
        }
    }
}

// Moves only b, along the line joining the two points; a is left where it is. The rest length
// arrives as the bits of a float.
TRELIC_FUNC void flag_constrain(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord a(rdram, args.word(0));
    const kit::GuestRecord b(rdram, args.word(1));
    const float rest = std::bit_cast<float>(args.word(2));
    const kit::GuestRecord s = module.cells(rdram);
    const float far = s.f32(state::stretch_factor) * rest;
    const float near = rest * s.f32(state::slack_factor);
    const float dx = a.f32(0) - b.f32(0), dy = a.f32(4) - b.f32(4), dz = a.f32(8) - b.f32(8);
    const float sum = dy * dy + dx * dx + dz * dz;
    float share = 0.0f;
    // Squared lengths are compared, so the root is taken only when a correction follows. Either
    // correction requires the sum to exceed a square, which also keeps the divisor above zero.
    if (sum > far * far) {
        const float dist = square_root(rdram, ctx, sum);
        // The share is the fraction of the gap that b travels toward a. With a limit of 110 and a
        // distance of 220 it is 0.5, which leaves the pair exactly 110 apart.
        share = (dist - far) / dist; // pulled in to the farthest
    } else if (sum > near * near) {
        const float dist = square_root(rdram, ctx, sum);
        share = (near - dist) / dist; // pushed out, to 2 x dist - near
    } else {
        return;
    }
    b.set_f32(0, b.f32(0) + dx * share);
    b.set_f32(4, b.f32(4) + dy * share);
    b.set_f32(8, b.f32(8) + dz * share);
}

} // namespace flags_cloth_cpp
