// The model module's tests against a part's axis-aligned box: a point inside it (bounds
// inclusive), a world point inside a placed part, and where a segment crosses the box's
// faces, planes taken in a fixed order rather than by distance along the segment.
#include <algorithm>
#include <array>

#include "game/engine/objects/model_records.h"
#include "game/engine/objects/models.h"
#include "game/engine/objects/models_collision_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace models_boxes_cpp {

using namespace game::engine::models;
using game::engine::guest_floats::load_vec3;
using game::engine::guest_floats::store_vec3;
using game::kit::GuestRecord;

/// A box of six floats: min x, y, z, max x, y, z.
struct Box {
    std::array<float, 3> min;
    std::array<float, 3> max;
};

// Reads six consecutive floats, minimum corner first. That is the layout of the box field in a
// part record, so callers pass the part's address plus that field's offset.
Box load_box(uint8_t* rdram, uint32_t address) {
    const GuestRecord box(rdram, address);
    return {{box.f32(0), box.f32(4), box.f32(8)}, {box.f32(12), box.f32(16), box.f32(20)}};
}

// Answers 1 for inside and 0 for outside. A NaN coordinate fails its comparisons and so counts as
// outside, as does any point tested against a box whose min exceeds its max on an axis.
TRELIC_FUNC void qzBoxContainsPoint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const std::array<float, 3> p = {args.single(), args.single(), args.single()};
    const Box box = load_box(rdram, args.word());
    bool inside = true;
    for (uint32_t a = 0; a < 3; ++a) {
        inside = inside && box.min[a] <= p[a] && p[a] <= box.max[a];
    }
    game::kit::return_signed(ctx, inside ? 1 : 0);
}

// Brings the world point into model space with the inverse of the matrix and asks
// qzBoxContainsPoint there. The answer is 0 for inside and -1 otherwise, so callers must not read
// it as a truth value.
TRELIC_FUNC void qzModelPointInPart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const Vec3 p = {args.single(), args.single(), args.single()};
    const uint32_t matrix = args.word();
    const uint32_t box = args.word() + game::engine::model_records::part::box;
    const GuestRecord cells = module.cells(rdram);
    // An empty part is recognised by its min x alone, compared exactly with the marker cell,
    // before any matrix work is done.
    if (GuestRecord(rdram, box).f32(0) == cells.f32(state::empty_box_marker)) {
        game::kit::return_signed(ctx, -1);
        return;
    }
    game::kit::GuestStackFrame frame(ctx, 64 + 12);
    const uint32_t inverse = frame.reserve(64);
    const uint32_t local = frame.reserve(12);
    if (invert_affine(rdram, ctx, inverse, matrix) == 0) {
        game::kit::return_signed(ctx, -1);
        return;
    }
    store_vec3(rdram, local, p);
    transform_point(rdram, ctx, inverse, local, local);
    const Vec3 q = load_vec3(rdram, local);
    const uint32_t inside = module
                                .call(game::kit::GuestCall(rdram, ctx).single(q.x).single(q.y).single(q.z).word(box),
                                      qzBoxContainsPoint_offset)
                                .v0;
    game::kit::return_signed(ctx, inside != 0 ? 0 : -1);
}

// Returns 0 for a miss, 1 or 2 for the number of face crossings stored, and 3 for a segment wholly
// inside. A face code is the axis number plus one, negative on the min side: -1 is min x, 3 is max
// z. Each fraction is measured from p0 towards p1.
TRELIC_FUNC void qzBoxIntersectSegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const std::array<float, 3> p0 = {args.single(), args.single(), args.single()};
    const std::array<float, 3> p1 = {args.single(), args.single(), args.single()};
    const Box box = load_box(rdram, args.word());
    const uint32_t fractions[2] = {args.word(), args.word()};
    const uint32_t faces[2] = {args.word(), args.word()};

    std::array<float, 3> low;
    std::array<float, 3> high;
    for (uint32_t a = 0; a < 3; ++a) {
        low[a] = std::min(p0[a], p1[a]);
        high[a] = std::max(p0[a], p1[a]);
    }
    // Early answers write only the first face and leave both fractions as the caller set them.
    const auto answer = [&](int32_t result, int16_t face) {
        game::kit::guest_put_u16(rdram, faces[0], static_cast<uint16_t>(face));
        game::kit::return_signed(ctx, result);
    };
    // The segment's extent apart from the box on an axis: that side's code.
    for (uint32_t a = 0; a < 3; ++a) {
        const auto code = static_cast<int16_t>(a + 1);
        // The comparison is strict, so a segment that only touches a face goes on to the crossing
        // search.
        if (high[a] < box.min[a]) {
            answer(0, static_cast<int16_t>(-code));
            return;
        }
        if (box.max[a] < low[a]) {
            answer(0, code);
            return;
        }
    }
    bool within = true;
    for (uint32_t a = 0; a < 3; ++a) {
        within = within && box.min[a] <= low[a] && high[a] <= box.max[a];
    }
    if (within) {
        // The -1 stored here is also the code of the min-x face; only the result 3 tells the two
        // cases apart.
        answer(3, -1);
        return;
    }

    int32_t found = 0;
    // With a unit box at the origin, a segment from z = 3 to z = -1 through its middle stores t =
    // 0.75 for min z first, then 0.5 for max z. The first slot is therefore not necessarily the
    // nearer crossing.
    for (int32_t axis = 2; axis >= 0; --axis) {
        const auto a = static_cast<uint32_t>(axis);
        for (const bool max_side : {false, true}) {
            const float plane = max_side ? box.max[a] : box.min[a];
            // One comparison per side is enough: the separation loop has already ensured that the
            // segment's extent reaches the box, so a plane that passes lies between low and high
            // and t falls between 0 and 1.
            if (max_side ? !(plane <= high[a]) : !(low[a] <= plane)) {
                continue;
            }
            const float span = p1[a] - p0[a];
            // With no span on this axis the segment lies in the plane itself, so its start point
            // stands for the crossing and the division by zero is avoided.
            const float t = span == 0.0f ? 0.0f : (plane - p0[a]) / span;
            bool on_face = true;
            for (uint32_t other = 0; other < 3; ++other) {
                if (other == a) {
                    continue;
                }
                // Bounds are inclusive, so a crossing exactly on an edge counts for both faces
                // that share it and can fill both slots with the same point.
                const float at = p0[other] + t * (p1[other] - p0[other]);
                on_face = on_face && box.min[other] <= at && at <= box.max[other];
            }
            if (!on_face) {
                continue;
            }
            const auto code = static_cast<int16_t>(max_side ? axis + 1 : -(axis + 1));
            game::kit::guest_put_f32(rdram, fractions[found], t);
            game::kit::guest_put_u16(rdram, faces[found], static_cast<uint16_t>(code));
            if (++found == 2) {
                game::kit::return_signed(ctx, 2);
                return;
            }
        }
    }
    // Reached with one crossing or none. None is possible even though the extents overlap, for
    // example when a slanted segment passes a corner; no output is written then.
    game::kit::return_signed(ctx, found);
}

} // namespace models_boxes_cpp
