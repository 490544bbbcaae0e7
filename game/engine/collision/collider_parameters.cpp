// The collider's keyed accessors and its shape: scalar parameters, the matrix with its
// translation row, a vector kept for the caller, the attached shape, and views of the
// hit list and the display object. Attaching a shape or moving the collider refreshes
// the shape's world copies, so the run reads world coordinates: copies of the local
// geometry in transform mode 0, the local geometry times the matrix in mode 1.
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_calls.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/kit/guest_arguments.h"
#include "game/engine/render_core/console_float.h"
#include "qev/translated_function.h"

namespace collider_parameters_cpp {

using namespace game::engine::collision_queries;
using game::kit::GuestRecord;
using game::engine::truncate_to_word;

/// The shape's world copies = its local geometry.
void copy_local_to_world(uint8_t* rdram, trelic_context* ctx, uint32_t s) {
    // Both callers test the shape for null first; this function does not.
    const GuestRecord r(rdram, s);
    switch (r.s32(shape::kind)) {
    case shape::sphere_kind:
        vector_copy(rdram, ctx, s + shape::world_centre, s + shape::local_centre);
        break;
    case shape::segment_list: {
        const int32_t count = r.s32(shape::segment_count);
        // The signed comparison makes a negative count copy nothing, and the capacity bound keeps
        // an oversized count from reading past the segment table.
        for (uint32_t k = 0; static_cast<int32_t>(k) < count && k < shape::segment_capacity; ++k) {
            // The shape holds pointers to segment records. Those records are only read; the copies
            // go to the slot world_of gives for the same index.
            const uint32_t seg = r.u32(shape::segments + 4 * k);
            const uint32_t world = shape::world_of(s, k);
            vector_copy(rdram, ctx, world + shape::world_end, seg + segment::end);
            vector_copy(rdram, ctx, world + shape::world_start, seg + segment::start);
        }
        break;
    }
    default:
        break;
    }
}

// Goes through the module's exported routine, which decides by itself whether the mode and shape
// call for a refresh.
void update_shape(uint8_t* rdram, trelic_context* ctx, uint32_t c) {
    module.call(rdram, ctx, qzIsectColliderUpdateShape_offset, {c});
}

// Rebuilds the world copies from the local geometry each time, so repeated moves do not accumulate
// error. The collider must not be null; the setters here check that before they call.
TRELIC_FUNC void qzIsectColliderUpdateShape(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t c = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord r(rdram, c);
    const uint32_t s = r.u32(collider::shape);
    // In any mode but 1 the matrix is not applied, and the copies stay as they were last written.
    if (r.u16(collider::transform_mode) != 1 || s == 0) {
        return;
    }
    const uint32_t m = c + collider::matrix;
    const GuestRecord sr(rdram, s);
    switch (sr.s32(shape::kind)) {
    case shape::sphere_kind:
        // The destination comes before the source in this call, as it does in vector_copy.
        transform_point(rdram, ctx, m, s + shape::world_centre, s + shape::local_centre);
        break;
    case shape::segment_list: {
        const int32_t count = sr.s32(shape::segment_count);
        for (uint32_t k = 0; static_cast<int32_t>(k) < count && k < shape::segment_capacity; ++k) {
            const uint32_t seg = sr.u32(shape::segments + 4 * k);
            const uint32_t world = shape::world_of(s, k);
            transform_point(rdram, ctx, m, world + shape::world_end, seg + segment::end);
            transform_point(rdram, ctx, m, world + shape::world_start, seg + segment::start);
        }
        break;
    }
    default:
        break;
    }
}

// The value arrives as float bits and is truncated to an integer, so 1.9 is stored as 1. A null
// collider or an unknown key changes nothing.
TRELIC_FUNC void qzIsectColliderSetParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    if (c == 0) {
        return;
    }
    const GuestRecord r(rdram, c);
    const int32_t value = truncate_to_word(std::bit_cast<float>(args.word(2)));
    switch (args.signed_word(1)) {
    case key::transform_mode:
        // Only the low 16 bits are kept, and the test below reads the stored field back: a value
        // of 65536 is stored as 0 and counts as mode 0.
        r.set_u16(collider::transform_mode, static_cast<uint16_t>(value));
        // Mode 1 waits for the next move or attachment to refresh the world copies.
        if (r.u16(collider::transform_mode) == 0 && r.u32(collider::shape) != 0) {
            // Replaces copies that may still hold matrix-transformed points from mode 1.
            copy_local_to_world(rdram, ctx, r.u32(collider::shape));
        }
        break;
    case key::collect_all:
        r.set_u16(collider::collect_all, static_cast<uint16_t>(value));
        break;
    case key::terrain_id:
        r.set_s32(collider::terrain_id, value);
        break;
    default:
        break;
    }
}

// Returns every parameter as a float. A null collider or unknown key gives -1, which a stored
// terrain id of -1 also gives, so the two cannot be told apart.
TRELIC_FUNC void qzIsectColliderGetParam(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    float value = -1.0f;
    if (c != 0) {
        const GuestRecord r(rdram, c);
        switch (args.signed_word(1)) {
        case key::collect_all:
            value = static_cast<float>(r.u16(collider::collect_all));
            break;
        // Reading the mode uses transform_mode_get, not the transform_mode key that the setter
        // takes.
        case key::transform_mode_get:
            value = static_cast<float>(r.u16(collider::transform_mode));
            break;
        case key::terrain_id:
            // A float holds integers exactly only up to 16777216; a larger id may come back
            // rounded.
            value = static_cast<float>(r.s32(collider::terrain_id));
            break;
        default:
            break;
        }
    }
    game::kit::return_single(ctx, value);
}

TRELIC_FUNC void qzIsectColliderSetVector(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    if (c == 0) {
        return;
    }
    const GuestRecord r(rdram, c);
    // Writes three consecutive words as raw bits, so the float components are stored without
    // conversion.
    const auto put = [&](uint32_t at) {
        r.set_u32(at, args.word(2));
        r.set_u32(at + 4, args.word(3));
        r.set_u32(at + 8, args.word(4));
    };
    switch (args.signed_word(1)) {
    case key::translation:
        put(collider::translation);
        // The translation is part of the matrix, so in mode 1 the world copies must follow it at
        // once.
        update_shape(rdram, ctx, c);
        break;
    case key::vector:
        // No refresh is needed, because the shape's copies do not depend on this vector.
        put(collider::vector);
        break;
    default:
        break;
    }
}

// Reads no arguments, changes no state and writes no result.
TRELIC_FUNC void qzIsectColliderNoEffect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

// The third argument is the guest address that receives the vector. It is left untouched for a
// null collider or an unknown key, so the caller cannot rely on it being filled.
TRELIC_FUNC void qzIsectColliderGetVector(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    if (c == 0) {
        return;
    }
    switch (args.signed_word(1)) {
    case key::translation:
        vector_copy(rdram, ctx, args.word(2), c + collider::translation);
        break;
    case key::vector:
        vector_copy(rdram, ctx, args.word(2), c + collider::vector);
        break;
    default:
        break;
    }
}

TRELIC_FUNC void qzIsectColliderSetMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    if (c == 0 || args.signed_word(1) != key::matrix) {
        return;
    }
    // The whole matrix is replaced, including any translation set earlier; a separate translation
    // has to be set after this call.
    matrix_copy(rdram, ctx, c + collider::matrix, args.word(2));
    update_shape(rdram, ctx, c);
}

TRELIC_FUNC void qzIsectColliderGetMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0);
    if (c == 0 || args.signed_word(1) != key::matrix) {
        return;
    }
    matrix_copy(rdram, ctx, args.word(2), c + collider::matrix);
}

// Stores the shape's address, not a copy, and 0 detaches it. The world copies live in the shape,
// so two colliders sharing one shape would overwrite each other's.
TRELIC_FUNC void qzIsectColliderSetShape(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t c = args.word(0), s = args.word(1);
    if (c == 0) {
        return;
    }
    const GuestRecord r(rdram, c);
    r.set_u32(collider::shape, s);
    // Mode 0 copies once here, so later edits to the local geometry do not show until the shape is
    // attached again or mode 0 is set again.
    if (r.u16(collider::transform_mode) == 0 && s != 0) {
        copy_local_to_world(rdram, ctx, s);
    }
    // Acts only in mode 1, so at most one of the two refreshes takes place.
    update_shape(rdram, ctx, c);
}

// The collider is read without a null test, so the caller must pass a valid one. The result is 0
// when no shape is attached.
TRELIC_FUNC void qzIsectColliderGetShape(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, GuestRecord(rdram, game::kit::Arguments(rdram, ctx).word(0)).u32(collider::shape));
}

// Returns an address inside the collider, not a copy. The next run resets the list's count, so
// hits must be read before then.
TRELIC_FUNC void qzIsectColliderGetHits(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, game::kit::Arguments(rdram, ctx).word(0) + collider::hits);
}

// Returns the id of the display object that the run keeps out of its own tests; the collider must
// not be null.
TRELIC_FUNC void qzIsectColliderGetDobj(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, GuestRecord(rdram, game::kit::Arguments(rdram, ctx).word(0)).u32(collider::dobj_id));
}

} // namespace collider_parameters_cpp
