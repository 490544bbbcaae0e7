// The shape's accessors: its kind, the segments of a segment list with their codes and
// world copies, and a sphere's data. An index is taken up to and including the count
// (the next free entry); beyond it a getter answers its "none" and a setter does nothing.
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_calls.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/kit/guest_arguments.h"
#include "game/engine/render_core/console_float.h"
#include "qev/translated_function.h"

namespace shape_accessors_cpp {

using namespace game::engine::collision_queries;
using game::kit::GuestRecord;

// Null is tested first, so the kind is never read through address 0. The kind can change at run
// time through qzIsectShapeSetParam, which is why each segment accessor asks again.
bool is_segment_list(uint8_t* rdram, uint32_t s) {
    return s != 0 && GuestRecord(rdram, s).s32(shape::kind) == shape::segment_list;
}

/// A segment list whose count admits `index`.
bool admits(uint8_t* rdram, uint32_t s, uint32_t index) {
    // The comparison is unsigned, so an index of -1 arrives as 0xFFFFFFFF and is refused for a
    // count of zero or more. A count of 3 admits 0 to 3, where 3 is the next free entry.
    return is_segment_list(rdram, s) && index <= static_cast<uint32_t>(GuestRecord(rdram, s).s32(shape::segment_count));
}

TRELIC_FUNC void qzIsectShapeSetParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t s = args.word(0);
    if (s != 0 && args.signed_word(1) == key::shape_kind) {
        // The number arrives as the bits of a float in an integer argument, so it is reinterpreted
        // before it is truncated: 0x40000000 is 2.0 and stores kind 2. Changing the kind leaves
        // the segments and their count untouched.
        const float value = std::bit_cast<float>(args.word(2));
        GuestRecord(rdram, s).set_s32(shape::kind, game::engine::truncate_to_word(value));
    }
}

TRELIC_FUNC void qzIsectShapeGetParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t s = args.word(0);
    // The same -1.0 answers a null shape and an unknown key, so a caller can't tell the two apart.
    float value = -1.0f;
    if (s != 0 && args.signed_word(1) == key::shape_kind) {
        value = static_cast<float>(GuestRecord(rdram, s).s32(shape::kind));
    }
    game::kit::return_single(ctx, value);
}

TRELIC_FUNC void qzIsectShapeAddSegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t s = args.word(0);
    if (!is_segment_list(rdram, s)) {
        return;
    }
    const GuestRecord r(rdram, s);
    const int32_t count = r.s32(shape::segment_count);
    for (int32_t k = 0; k < count; ++k) {
        // Segments are matched by their 32-bit word alone; nothing behind the word is compared.
        if (r.u32(shape::segments + 4 * static_cast<uint32_t>(k)) == args.word(1)) {
            return; // an existing segment keeps its code
        }
    }
    // A full list drops the segment without any sign to the caller; only an unchanged
    // qzIsectShapeGetCount shows it. A negative count skips the search above and is stopped here,
    // before it could serve as an index.
    if (count < 0 || static_cast<uint32_t>(count) >= shape::segment_capacity) {
        return;
    }
    // The new entry takes the old count as its index, so the count is raised after the segment and
    // code are stored. The entry's world copy is not written here; qzIsectShapeSetSegmentPoint
    // sets its points.
    r.set_u32(shape::segments + 4 * static_cast<uint32_t>(count), args.word(1));
    r.set_s32(shape::codes + 4 * static_cast<uint32_t>(count), args.signed_word(2));
    r.set_s32(shape::segment_count, count + 1);
}

TRELIC_FUNC void qzIsectShapeFindSegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The search finds nothing a caller can use: its result is the place of the count,
    // and without a segment list v0 is left as it was.
    const uint32_t s = game::kit::Arguments(rdram, ctx).word(0);
    if (is_segment_list(rdram, s)) {
        game::kit::return_unsigned(ctx, s + shape::segment_count);
    }
}

TRELIC_FUNC void qzIsectShapeSetCode(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t s = args.word(0), index = args.word(1);
    // A code stored at the index equal to the count lasts only until qzIsectShapeAddSegment takes
    // that entry and writes its own.
    if (admits(rdram, s, index)) {
        GuestRecord(rdram, s).set_s32(shape::codes + 4 * index, args.signed_word(2));
    }
}

TRELIC_FUNC void qzIsectShapeGetSegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t s = args.word(0), index = args.word(1);
    // At the index equal to the count this returns whatever the free entry holds, so a caller
    // walking the list should stop by qzIsectShapeGetCount and not wait for a 0.
    game::kit::return_unsigned(ctx, admits(rdram, s, index) ? GuestRecord(rdram, s).u32(shape::segments + 4 * index) : 0);
}

TRELIC_FUNC void qzIsectShapeGetCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t s = game::kit::Arguments(rdram, ctx).word(0);
    // An empty list, a null shape and a shape of another kind all answer 0.
    game::kit::return_signed(ctx, is_segment_list(rdram, s) ? GuestRecord(rdram, s).s32(shape::segment_count) : 0);
}

TRELIC_FUNC void qzIsectShapeGetSphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t s = game::kit::Arguments(rdram, ctx).word(0);
    const bool sphere = s != 0 && GuestRecord(rdram, s).s32(shape::kind) == shape::sphere_kind;
    // The address lies inside the shape, so what a caller writes there changes the shape itself.
    game::kit::return_unsigned(ctx, sphere ? s + shape::sphere : 0);
}

TRELIC_FUNC void qzIsectShapeGetSegmentPoints(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t s = args.word(0), index = args.word(1);
    if (admits(rdram, s, index)) {
        const uint32_t world = shape::world_of(s, index);
        // The end point goes to the first destination and the start point to the second. When the
        // index is refused, neither destination is written and both keep their earlier contents.
        vector_copy(rdram, ctx, args.word(2), world + shape::world_end);
        vector_copy(rdram, ctx, args.word(3), world + shape::world_start);
    }
}

TRELIC_FUNC void qzIsectShapeSetSegmentPoint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t s = args.word(0), index = args.word(1);
    if (!admits(rdram, s, index)) {
        return;
    }
    const uint32_t world = shape::world_of(s, index);
    // The selector follows the order in which qzIsectShapeGetSegmentPoints hands the points out: 0
    // is the end, 1 the start. Only the world copy changes; the stored segment word stays as it
    // is.
    switch (args.signed_word(2)) {
    case 0:
        vector_copy(rdram, ctx, world + shape::world_end, args.word(3));
        break;
    case 1:
        vector_copy(rdram, ctx, world + shape::world_start, args.word(3));
        break;
    default:
        break;
    }
}

} // namespace shape_accessors_cpp
