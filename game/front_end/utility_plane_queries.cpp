// Questions in a plane or about a plane: where two segments meet, how a point lies
// against a segment, how much of a segment lies inside a circle, how far a segment
// reaches beyond a disc's plane, and the highest and lowest ground under a point.
#include <cmath>
#include <limits>

#include "game/front_end/utility_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace utility_plane_queries_cpp {

using namespace game::front_end::utility;
namespace kit = game::kit;

TRELIC_FUNC void misc_segmentsIntersect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float x1 = args.single();
    const float y1 = args.single();
    const float x2 = args.single();
    const float y2 = args.single();
    const float x3 = args.single();
    const float y3 = args.single();
    const float x4 = args.single();
    const float y4 = args.single();
    const uint32_t t_out = args.word();
    const uint32_t normal_out = args.word();
    const auto answer = [ctx](int32_t met) { kit::return_signed(ctx, met); };

    const float min_x = x1 <= x2 ? x1 : x2;
    const float max_x = x1 <= x2 ? x2 : x1;
    const float min_y = y2 < y1 ? y2 : y1;
    const float max_y = y2 < y1 ? y1 : y2;
    if (!((min_y <= y3 || min_y <= y4) && (y3 <= max_y || y4 <= max_y) && (min_x <= x3 || min_x <= x4) &&
          (x3 <= max_x || x4 <= max_x))) {
        answer(0);
        return;
    }
    // Slopes and intercepts; a vertical segment's slope is a marker value of the data.
    const float dx_a = x2 - x1;
    const bool a_vertical = dx_a == 0.0f;
    const float marker = constant(rdram, a_vertical ? state::vertical_slope : state::vertical_marker);
    const float k_a = a_vertical ? marker : (y2 - y1) / dx_a;
    const float b_a = a_vertical ? 0.0f : y2 - k_a * x2;
    const float dx_b = x4 - x3;
    const float dy_b = y4 - y3;
    const bool b_vertical = dx_b == 0.0f;
    const float k_b = b_vertical ? marker : dy_b / dx_b;
    const float b_b = b_vertical ? 0.0f : y4 - k_b * x4;
    float x = 0.0f;
    float y = 0.0f;
    if (k_a != marker) {
        if (k_b == marker) {
            x = x3;
            y = k_a * x3 + b_a;
        } else {
            // Parallel segments divide by zero here; the infinite or undefined point fails the box test below.
            x = (b_a - b_b) / (k_b - k_a);
            y = x * k_a + b_a;
        }
    } else if (b_vertical) {
        // Two vertical segments: B's intercept is never computed, so they count as parallel and do not meet.
        answer(0);
        return;
    } else {
        x = x1;
        y = x1 * k_b + b_b;
    }
    if (!(min_y <= y && y <= max_y && min_x <= x && x <= max_x)) {
        answer(0);
        return;
    }
    // B's unit normal toward A's start, stored before the parameter is known.
    const float length = math_of(rdram, ctx, math_slot::sqrt, dy_b * dy_b + dx_b * dx_b);
    const bool start_on_left = dy_b * (x1 - x3) <= (y1 - y3) * dx_b;
    const float nx = start_on_left ? -dy_b / length : dy_b / length;
    const float ny = start_on_left ? dx_b / length : -dx_b / length;
    kit::guest_put_f32(rdram, normal_out + 8, 0.0f);
    kit::guest_put_f32(rdram, normal_out, nx);
    kit::guest_put_f32(rdram, normal_out + 4, ny);
    const float num = (y - y1) * ny + (x - x1) * nx;
    const float den = ny * (y2 - y1) + dx_a * nx;
    if (static_cast<double>(den) == 0.0) {
        answer(0);
        return;
    }
    const float t = num / den;
    kit::guest_put_f32(rdram, t_out, t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t);
    answer(1);
}

TRELIC_FUNC void misc_pointToSegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float px = args.single();
    const float py = args.single();
    const float ax = args.single();
    const float ay = args.single();
    const float bx = args.single();
    // B's y comes as an integer.
    const auto by = static_cast<float>(args.signed_word());
    const uint32_t length_out = args.word();
    const uint32_t side_out = args.word();
    const uint32_t distance_out = args.word();
    const float dx = bx - ax;
    const float dy = by - ay;
    const float length = math_of(rdram, ctx, math_slot::hypot2, dx, dy);
    kit::guest_put_f32(rdram, length_out, length);
    const float squared = length * length;
    if (squared <= constant(rdram, state::point_segment_squared)) {
        kit::guest_put_f32(rdram, side_out, 1.0f);
        kit::guest_put_f32(rdram, distance_out, 1.0f);
        kit::return_single(ctx, 1.0f);
        return;
    }
    const float t = ((ay - by) * (ay - py) - (ax - px) * dx) / squared;
    const float side = ((ay - py) * dx - (ax - px) * dy) / squared;
    kit::guest_put_f32(rdram, side_out, side);
    kit::guest_put_f32(rdram, distance_out, std::fabs(side * length));
    kit::return_single(ctx, t);
}

TRELIC_FUNC void misc_groundHeightRange(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t terrain = args.word(0);
    const uint32_t x = args.word(1);
    const uint32_t z = args.word(2);
    const float ceiling = std::bit_cast<float>(args.word(3));
    const uint32_t highest = args.word(4);
    const uint32_t lowest = args.word(5);
    kit::guest_put_f32(rdram, highest, constant(rdram, state::highest_start));
    kit::guest_put_f32(rdram, lowest, constant(rdram, state::lowest_start));
    kit::GuestStackFrame frame(ctx, 20);
    const uint32_t list_word = frame.reserve(4);
    const uint32_t height_word = frame.reserve(4);
    const uint32_t normal = frame.reserve(12);
    const auto count = static_cast<int32_t>(
        neighbour(rdram, ctx, neighbours::terrain, terr_slot::find_surfaces, {terrain, x, z, list_word}).v0);
    const uint32_t list = kit::guest_word(rdram, list_word);
    for (int32_t i = 0; i < count; ++i) {
        // The height of a vertical surface is not written: its NaN compares false with the ceiling,
        // so such an entry changes neither value (the game compared a stale or unset height).
        kit::guest_put_f32(rdram, height_word, std::numeric_limits<float>::quiet_NaN());
        const uint32_t entry = kit::guest_word(rdram, list + 4 * static_cast<uint32_t>(i));
        neighbour(rdram, ctx, neighbours::terrain, terr_slot::surface_height, {terrain, entry, x, z, height_word, normal});
        const float height = kit::guest_f32(rdram, height_word);
        if (height <= ceiling) {
            // A height that raises the highest is not compared with the lowest.
            if (height > kit::guest_f32(rdram, highest)) {
                kit::guest_put_f32(rdram, highest, height);
            } else if (height < kit::guest_f32(rdram, lowest)) {
                kit::guest_put_f32(rdram, lowest, height);
            }
        }
    }
}

TRELIC_FUNC void misc_segmentInCircle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float ax = args.single();
    const float ay = args.single();
    const float bx = args.single();
    const float by = args.single();
    const float cx = args.single();
    const float cy = args.single();
    const float r = args.single();
    const uint32_t fraction_out = args.word();
    const auto answer = [&](float fraction, int32_t met) {
        kit::guest_put_f32(rdram, fraction_out, fraction);
        kit::return_signed(ctx, met);
    };
    const float ac_x = ax - cx;
    const float ac_y = ay - cy;
    const float ac_squared = ac_x * ac_x + ac_y * ac_y;
    const float d_a = math_of(rdram, ctx, math_slot::sqrt, ac_squared);
    const float d_b = math_of(rdram, ctx, math_slot::sqrt, (bx - cx) * (bx - cx) + (by - cy) * (by - cy));
    if (r > d_a && r > d_b) {
        answer(1.0f, 1);
        return;
    }
    const float dx = bx - ax;
    const float dy = by - ay;
    const float a = dx * dx + dy * dy;
    if (a == 0.0f) {
        answer(0.0f, 0);
        return;
    }
    const float b = 2.0f * (ac_x * dx + ac_y * dy);
    const float c = ac_squared - r * r;
    const float four_ac = 4.0f * a * c;
    if (b * b < four_ac) {
        answer(0.0f, 0);
        return;
    }
    const float s = math_of(rdram, ctx, math_slot::sqrt, b * b - four_ac);
    const float t1 = (-b - s) / (2.0f * a);
    const float t2 = (-b + s) / (2.0f * a);
    const bool first = t1 >= 0.0f && t1 <= 1.0f;
    const bool second = t2 >= 0.0f && t2 <= 1.0f;
    if (first && second) {
        answer(t2 - t1, 1);
    } else if (second) {
        answer(t2, 1); // starts inside and leaves
    } else if (first) {
        answer(1.0f - t1, 1); // enters and ends inside
    } else {
        answer(0.0f, 0);
    }
}

TRELIC_FUNC void misc_segmentCrossesDisc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t d = args.word(0);
    const uint32_t a = args.word(1);
    const uint32_t b = args.word(2);
    kit::GuestStackFrame frame(ctx, 24);
    const uint32_t to_a = frame.reserve(12);
    const uint32_t to_b = frame.reserve(12);
    const float radius = kit::guest_f32(rdram, d + disc::radius);
    neighbour(rdram, ctx, neighbours::vectors, fvec_slot::sub, {to_a, d + disc::centre, a});
    // Only a's distance from the centre is tested.
    if (radius * radius < vectors_of(rdram, ctx, fvec_slot::length_sq, {to_a})) {
        kit::return_single(ctx, 0.0f);
        return;
    }
    neighbour(rdram, ctx, neighbours::vectors, fvec_slot::sub, {to_b, d + disc::centre, b});
    const float behind_a = vectors_of(rdram, ctx, fvec_slot::dot, {d + disc::normal, to_a});
    const float behind_b = vectors_of(rdram, ctx, fvec_slot::dot, {d + disc::normal, to_b});
    if ((behind_a >= 0.0f && behind_b >= 0.0f) || (behind_a < 0.0f && behind_b < 0.0f) ||
        (behind_a < 0.0f && kit::guest_s32(rdram, d + disc::two_sided) == 0)) {
        kit::return_single(ctx, 0.0f);
        return;
    }
    // The share of ab beyond the plane: negative for a crossing along the normal, positive against it.
    const float beyond = behind_b / (behind_a - behind_b);
    kit::return_single(ctx, behind_a < 0.0f ? -beyond : beyond);
}

} // namespace utility_plane_queries_cpp
