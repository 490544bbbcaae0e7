// The view footprint: a channel's view volume reduced to a convex polygon on the
// ground (X, Y). A level view gives the triangle of the eye and the two far corners
// beside the lowest one; otherwise the far corners, brought onto the terrain's height
// range when all lie beyond it, and the eye are wrapped in their convex hull.
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/engine/math/guest_floats.h"
#include "game/engine/math/vectors.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace terrain_footprint_cpp {

using namespace game::engine::terrain;
using game::engine::guest_floats::load_vec3;
using game::engine::guest_floats::store_vec3;
using game::engine::guest_floats::Vec3;
using game::kit::GuestRecord;
namespace fvec_slot = game::engine::vectors::slot;

// Reduces a channel's view volume to at most five ground points and keeps them, with their count,
// in that channel's record of the views table. qzTerrBuildFootprint drives the work: it works on
// guest addresses of the volume's points, so the helpers pass pointers around and the coordinates
// are copied only at the end. The tilted path must move the corners before it wraps them, because
// the hull is taken from the moved positions. qzTerrFootprintBounds reads the stored polygon
// afterwards, so it reflects the last build for that channel.
constexpr uint32_t corner_count = 4;
// Index of the eye among the volume's points; the far corners are 0 to 3, and index 4 is not read
// here.
constexpr uint32_t eye_point = 5;
constexpr uint32_t camera_matrix_bytes = 64;
// Byte offset into a matrix of 4-byte floats, four to a row: (1 * 4 + 2) * 4 = 24 = 0x18.
constexpr uint32_t view_direction_z = 0x18; // row 1, column 2
// Four far corners plus the eye; this sizes the guest list and the hull's local arrays alike.
constexpr uint32_t max_hull_points = 5;

// There is no range check: the table holds one record for each channel counted at start, so the
// channel must be below that count.
uint32_t view_record(uint8_t* rdram, uint32_t channel) {
    return module.cells(rdram).u32(state::views) + channel * terrain_view::bytes;
}

/// qzFvecNormalize(dst, src): false for a zero vector, which leaves dst alone.
bool normalize(uint8_t* rdram, trelic_context* ctx, uint32_t dst, uint32_t src) {
    return neighbours.call(rdram, ctx, state::fvec_module, fvec_slot::normalize, {dst, src}).v0 != 0;
}

TRELIC_FUNC void qzTerrBuildFootprint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = game::kit::Arguments(rdram, ctx).word(0);
    // Guest memory is needed here because the called routines take addresses: one word for the
    // volume's address, the matrix, five point addresses and a word whose first byte is the count.
    game::kit::GuestStackFrame frame(ctx, camera_matrix_bytes + 4 + 4 * max_hull_points + 4);
    const uint32_t volume_word = frame.reserve(4);
    const uint32_t camera = frame.reserve(camera_matrix_bytes);
    const uint32_t list = frame.reserve(4 * max_hull_points);
    const uint32_t count_byte = frame.reserve(4);
    channel_get(rdram, ctx, channel, channel_key::view_volume, volume_word);
    const uint32_t terrain = channel_terrain(rdram, ctx, channel);
    // Without a terrain the view record is not touched, so the channel keeps its previous polygon
    // and count.
    if (terrain == 0) {
        return;
    }
    // The channel query stored an address in the word, not the points themselves, hence this
    // second read.
    const uint32_t volume = game::kit::guest_word(rdram, volume_word);
    const auto point = [volume](uint32_t k) { return volume + k * terrain_view::point_bytes; };
    channel_get(rdram, ctx, channel, channel_key::camera_matrix, camera);
    const GuestRecord s = module.cells(rdram);
    const GuestRecord hull(rdram, list);
    const float view_z = game::kit::guest_f32(rdram, camera + view_direction_z);
    // The Z part of the view direction is near zero for a level view; its sign does not matter, so
    // looking slightly up and slightly down take the same branch. This branch neither moves
    // corners nor calls the hull.
    if (std::fabs(view_z) <= s.f32(state::level_view_threshold)) {
        const uint32_t lowest =
            module.call(rdram, ctx, qzTerrLowestFarCorner_offset, {point(0), point(1), point(2), point(3)}).v0;
        // The two corners beside the lowest, in the footprint's winding.
        constexpr uint32_t beside[4][2] = {{1, 3}, {2, 0}, {3, 1}, {0, 2}};
        // The eye comes first, then the two neighbours of the lowest corner: lowest 0 gives
        // corners 1 and 3, lowest 1 gives 2 and 0. The mask keeps the index within the table's
        // four rows.
        hull.set_u32(0, point(eye_point));
        hull.set_u32(4, point(beside[lowest & 3][0]));
        hull.set_u32(8, point(beside[lowest & 3][1]));
        game::kit::guest_put_u8(rdram, count_byte, 3);
    } else {
        // This may rewrite the corners in place at the volume's address, so whoever reads the same
        // memory later sees the moved corners.
        module.call(rdram, ctx, qzTerrClampFarCorners_offset,
                    {terrain, point(eye_point), point(0), point(1), point(2), point(3)});
        for (uint32_t k = 0; k < corner_count; ++k) {
            hull.set_u32(4 * k, point(k));
        }
        // The eye goes in last, after the corners; the hull does not depend on a particular start
        // point, as it looks for the leftmost itself.
        hull.set_u32(4 * corner_count, point(eye_point));
        game::kit::guest_put_u8(rdram, count_byte, max_hull_points);
        // The list and the count byte are both input and output: five addresses go in, and the
        // hull's addresses come back in order at the front of the list.
        module.call(rdram, ctx, qzTerrConvexHull2d_offset, {list, count_byte});
    }
    const uint32_t view = view_record(rdram, channel);
    // Read back from the byte because the hull may have dropped points, for example from 5 to 4
    // when the eye lies inside the corners.
    const uint32_t count = game::kit::guest_u8(rdram, count_byte);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t from = hull.u32(4 * k);
        const uint32_t to = view + terrain_view::points + k * terrain_view::point_bytes;
        // Only X and Y are written. The third float of the stored point is left as it was;
        // qzTerrAllocViews zeroes it at start, and qzTerrFootprintBounds reads it as the third
        // axis.
        game::kit::guest_put_f32(rdram, to, game::kit::guest_f32(rdram, from));
        game::kit::guest_put_f32(rdram, to + 4, game::kit::guest_f32(rdram, from + 4));
    }
    game::kit::guest_put_u8(rdram, view + terrain_view::point_count, static_cast<uint8_t>(count));
}

// Finds the box by a running minimum and maximum over the stored points, writes it into the same
// view record and returns the address of its lower corner. With a count of 0 the box is just the
// two seeds.
TRELIC_FUNC void qzTerrFootprintBounds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t view = view_record(rdram, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord s = module.cells(rdram);
    float low[3], high[3];
    for (uint32_t axis = 0; axis < 3; ++axis) {
        low[axis] = s.f32(state::box_min_seed);
        high[axis] = s.f32(state::box_max_seed);
    }
    const uint32_t count = game::kit::guest_u8(rdram, view + terrain_view::point_count);
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t at = view + terrain_view::points + k * terrain_view::point_bytes;
        for (uint32_t axis = 0; axis < 3; ++axis) {
            const float value = game::kit::guest_f32(rdram, at + 4 * axis);
            // The two tests are independent, not an else chain, because one value can be both: a
            // first point at 3 has to become the low and the high bound together.
            if (value < low[axis]) {
                low[axis] = value;
            }
            if (value > high[axis]) {
                high[axis] = value;
            }
        }
    }
    store_vec3(rdram, view + terrain_view::box_min, {low[0], low[1], low[2]});
    store_vec3(rdram, view + terrain_view::box_max, {high[0], high[1], high[2]});
    game::kit::return_unsigned(ctx, view + terrain_view::box_min);
}

// Returns which of four point addresses has the smallest Z. The comparison is strict, so the
// earliest of equal heights wins: 5, 2, 2, 7 gives 1 when the seed is above 5. If no corner is
// below the seed, the answer is 0.
TRELIC_FUNC void qzTerrLowestFarCorner(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    float lowest = module.cells(rdram).f32(state::lowest_corner_seed);
    uint32_t index = 0;
    for (uint32_t k = 0; k < corner_count; ++k) {
        const float z = game::kit::guest_f32(rdram, args.word(static_cast<int>(k)) + 8);
        if (lowest > z) {
            lowest = z;
            index = k;
        }
    }
    game::kit::return_unsigned(ctx, index);
}

// Moves the corners only when all four are at or beyond the same end of the height range and the
// eye is not beyond that end too. Then the bounding height lies between the eye and the corners,
// and each sight line is cut there. Corners that are mixed, or partly within the range, stay as
// they are.
TRELIC_FUNC void qzTerrClampFarCorners(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord terrain(rdram, args.word(0));
    const uint32_t eye = args.word(1);
    uint32_t corners[corner_count];
    for (uint32_t k = 0; k < corner_count; ++k) {
        corners[k] = args.word(2 + static_cast<int>(k));
    }
    const float min_z = terrain.f32(terrain_record::min_z);
    const float max_z = terrain.f32(terrain_record::max_z);
    uint32_t above = 0;
    uint32_t below = 0;
    for (const uint32_t corner : corners) {
        const float z = game::kit::guest_f32(rdram, corner + 8);
        // A corner exactly on a bound counts as beyond it, and the else keeps a corner from being
        // counted twice.
        if (z >= max_z) {
            ++above;
        } else if (z <= min_z) {
            ++below;
        }
    }
    const float eye_z = game::kit::guest_f32(rdram, eye + 8);
    float height;
    if (below == corner_count && eye_z >= min_z) {
        height = min_z;
    } else if (above == corner_count && eye_z <= max_z) {
        height = max_z;
    } else {
        return;
    }
    for (const uint32_t corner : corners) {
        // The height travels as the raw bits of the float in an integer word; qzTerrMoveToHeight
        // casts it back.
        module.call(rdram, ctx, qzTerrMoveToHeight_offset, {eye, bits(height), corner});
    }
}

// Replaces the second point by the place where the line from the first point through it reaches
// the height. From (0, 0, 10) through (30, 0, -30) to height 0: the direction is (0.6, 0, -0.8), t
// = -10 / -0.8 = 12.5, and the result is (7.5, 0, 0).
TRELIC_FUNC void qzTerrMoveToHeight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t a_address = args.word(0);
    const float height = std::bit_cast<float>(args.word(1));
    const uint32_t b_address = args.word(2);
    const Vec3 a = load_vec3(rdram, a_address);
    const Vec3 b = load_vec3(rdram, b_address);
    game::kit::GuestStackFrame frame(ctx, 12);
    const uint32_t direction = frame.reserve(12);
    store_vec3(rdram, direction, {b.x - a.x, b.y - a.y, b.z - a.z});
    normalize(rdram, ctx, direction, direction);
    const Vec3 n = load_vec3(rdram, direction);
    const float t = (height - a.z) / n.z;
    store_vec3(rdram, b_address, {a.x + n.x * t, a.y + n.y * t, a.z + n.z * t});
}

// Wraps the points by walking the rim from the leftmost one, each time taking the edge that turns
// least from the last. The corners (0,0), (2,0), (2,2), (0,2) with (1,1) among them come out as
// those four, counter-clockwise, and the count falls from 5 to 4.
TRELIC_FUNC void qzTerrConvexHull2d(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord list(rdram, args.word(0));
    const uint32_t count_byte = args.word(1);
    const uint32_t count = std::min<uint32_t>(game::kit::guest_u8(rdram, count_byte), max_hull_points);
    const GuestRecord s = module.cells(rdram);
    if (count == 0) {
        return;
    }
    // A local copy of the addresses, since the result is written over the same list.
    uint32_t points[max_hull_points] = {};
    for (uint32_t k = 0; k < count; ++k) {
        points[k] = list.u32(4 * k);
    }
    const auto x_of = [rdram](uint32_t p) { return game::kit::guest_f32(rdram, p); };
    const auto y_of = [rdram](uint32_t p) { return game::kit::guest_f32(rdram, p + 4); };

    uint32_t start = 0;
    float leftmost = s.f32(state::leftmost_seed);
    for (uint32_t k = 0; k < count; ++k) {
        if (x_of(points[k]) < leftmost) {
            leftmost = x_of(points[k]);
            start = k;
        }
    }
    uint32_t hull[max_hull_points] = {points[start]};
    uint32_t size = 1;
    if (count >= 2) {
        game::kit::GuestStackFrame frame(ctx, 24);
        const uint32_t reference = frame.reserve(12);
        const uint32_t direction = frame.reserve(12);
        store_vec3(rdram, reference, {0.0f, 1.0f, 0.0f});
        // The start point is deliberately left unmarked: it must stay a candidate so that choosing
        // it again closes the walk.
        bool used[max_hull_points] = {};
        uint32_t current = start;
        while (size < count) {
            float best_score = s.f32(state::best_direction_seed);
            uint32_t best = count;
            Vec3 best_direction{};
            for (uint32_t k = 0; k < count; ++k) {
                if (used[k]) {
                    continue;
                }
                store_vec3(rdram, direction,
                           {x_of(points[k]) - x_of(points[current]), y_of(points[k]) - y_of(points[current]), 0.0f});
                // A zero-length direction is the current point itself or a duplicate of it, and
                // neither can form an edge.
                if (!normalize(rdram, ctx, direction, direction)) {
                    continue;
                }
                const float score =
                    neighbours.call(rdram, ctx, state::fvec_module, fvec_slot::vec2_dot, {reference, direction}).f0;
                // The smallest dot product is the direction most opposed to the reference. At
                // first the reference is +Y, so the walk sets off as far downwards as it can;
                // equal scores go to the earlier point.
                if (score < best_score) {
                    best_score = score;
                    best = k;
                    best_direction = load_vec3(rdram, direction);
                }
            }
            // Either no usable candidate was left, as when all points coincide, or the rim is back
            // at its start.
            if (best == count || best == start) {
                break;
            }
            hull[size++] = points[best];
            used[best] = true;
            // The reversed edge points back along the way just walked, so the smallest score next
            // time means the straightest way on.
            store_vec3(rdram, reference, {-best_direction.x, -best_direction.y, -best_direction.z});
            current = best;
        }
    }
    for (uint32_t k = 0; k < size; ++k) {
        list.set_u32(4 * k, hull[k]);
    }
    game::kit::guest_put_u8(rdram, count_byte, static_cast<uint8_t>(size));
}

} // namespace terrain_footprint_cpp
