// The pool's records: allocation and release, the model an object names (set with a
// fresh matrix array, or swapped keeping the matrices), and the flags byte. Each
// operation checks its index as the game's callers rely on; where the game checked
// nothing, an index past the pool is ignored, so no call writes outside it.
#include "game/engine/objects/display_objects_calls.h"
#include "game/engine/objects/model_records.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace display_objects_pool_cpp {

using namespace game::engine::display_objects;
namespace model_record = game::engine::model_records::model;
using game::kit::GuestRecord;

// Accepts every record the pool has, including those never allocated. `below_high_water` is the
// narrower test, as the mark never exceeds the capacity.
bool in_pool(uint8_t* rdram, int32_t index) {
    return index >= 0 && index < module.cells(rdram).s32(state::capacity);
}

/// The flags a model gives its objects.
uint8_t flags_for(const GuestRecord& model) {
    // Every model makes its objects drawable; any one of the queried_model_flags bits adds the
    // queried flag.
    return (model.u8(model_record::flags) & queried_model_flags) != 0 ? flag::queried | flag::drawable : flag::drawable;
}

// Hands out the lowest free index. With 0, 1 and 2 in use and 1 freed, the next call answers 1 and
// the high-water mark stays at 3. The model field is not set here, because startup and qzDobjFree
// both leave it at no_model.
TRELIC_FUNC void qzDobjAlloc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    const int32_t capacity = s.s32(state::capacity);
    for (int32_t index = 0; index < capacity; ++index) {
        const GuestRecord object = object_record(rdram, static_cast<uint32_t>(index));
        if (object.u8(dobj::in_use) != 0) {
            continue;
        }
        object.set_u8(dobj::in_use, 1);
        object.set_u16(dobj::light, 0xFFFF);
        object.set_u8(dobj::user_byte, 0);
        // Cleared because the record may be a reused one, whose former callbacks would otherwise
        // run for the new object.
        object.set_u32(dobj::pre_draw, 0);
        object.set_u32(dobj::post_draw, 0);
        object.set_u16(dobj::matrix_count, 0);
        object.set_u32(dobj::matrices, 0);
        // The mark only goes up. It must cover the index before the caller gets it, since
        // qzDobjSetModel and the flags routines ignore anything at or above it.
        if (s.s32(state::high_water) < index + 1) {
            s.set_s32(state::high_water, index + 1);
        }
        game::kit::return_signed(ctx, index);
        return;
    }
    // Reached when every record is in use, and also when the capacity is 0.
    game::kit::return_unsigned(ctx, no_object);
}

TRELIC_FUNC void qzDobjFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = game::kit::Arguments(rdram, ctx).signed_word(0);
    if (!in_pool(rdram, index)) {
        return;
    }
    // Setting no_model is what frees the matrix array, so it comes before the record is given up
    // for reuse. A second free finds no_model already there and changes nothing more.
    module.call(game::kit::GuestCall(rdram, ctx).signed_word(index).word(no_model), qzDobjSetModel_offset);
    object_record(rdram, static_cast<uint32_t>(index)).set_u8(dobj::in_use, 0);
}

// Gives the object a new matrix array sized for the model, keeping the joints it already had where
// both models have them. Everything that can fail comes before the first change to the record, so
// a model that is not loaded leaves the object as it was.
TRELIC_FUNC void qzDobjSetModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t index = args.signed_word(0);
    const uint32_t id = args.word(1) & 0xFFFFu;
    if (!below_high_water(rdram, index)) {
        return;
    }
    const GuestRecord object = object_record(rdram, static_cast<uint32_t>(index));
    const uint32_t old = object.u16(dobj::model);
    // Naming the current model again does nothing at all: matrices, part mask and flags stay as
    // they are.
    if (old == id) {
        return;
    }
    const uint32_t old_model = old != no_model ? loaded_model(rdram, ctx, old) : 0;
    const uint32_t previous = object.u32(dobj::matrices);
    if (id == no_model) {
        object.set_u16(dobj::model, no_model);
        if (previous != 0) {
            game::kit::engine_heap_free(rdram, ctx, previous);
            object.set_u32(dobj::matrices, 0);
            object.set_u16(dobj::matrix_count, 0);
        }
        return;
    }
    const uint32_t address = loaded_model(rdram, ctx, id);
    if (address == 0) {
        return;
    }
    const GuestRecord model(rdram, address);
    const uint32_t count = model.u8(model_record::matrix_count);
    const uint32_t matrices = game::kit::engine_heap_allocate(rdram, ctx, count * matrix_bytes);
    if (matrices == 0 && count != 0) {
        return; // MENDED: a full heap leaves the object as it was, never a write through address 0
    }
    // Shows every part again, since the old mask referred to the old model's parts.
    object.set_u32(dobj::part_mask, 0);
    object.set_f32(dobj::radius, model.f32(model_record::radius));
    // An old model that is gone leaves nothing to keep: every matrix comes from the new one.
    uint32_t keep = old_model != 0 ? GuestRecord(rdram, old_model).u8(model_record::matrix_count) : 0;
    // The old model's count cannot be relied on alone, because qzDobjSwapModel changes the model
    // but not the array. An object with 5 matrices swapped to a model of 8 would be read past its
    // end, so the count is held to 5.
    if (previous == 0) {
        keep = 0;
    } else if (keep > object.u16(dobj::matrix_count)) {
        keep = object.u16(dobj::matrix_count); // never read past the array the object has
    }
    object.set_u32(dobj::matrices, matrices);
    object.set_u16(dobj::matrix_count, static_cast<uint16_t>(count));
    // With 3 matrices to keep and 5 needed, joints 0 to 2 come from the old array and 3 and 4 from
    // the model. With 5 to keep and 3 needed, only 3 are copied.
    const uint32_t kept = keep < count ? keep : count;
    for (uint32_t joint = 0; joint < kept; ++joint) {
        copy_matrix(rdram, ctx, matrices + matrix_bytes * joint, previous + matrix_bytes * joint);
    }
    // The old array may be freed only now, after the loop above has read from it.
    if (previous != 0) {
        game::kit::engine_heap_free(rdram, ctx, previous);
    }
    const uint32_t model_matrices = model.u32(model_record::matrices);
    for (uint32_t joint = kept; joint < count; ++joint) {
        copy_matrix(rdram, ctx, matrices + matrix_bytes * joint, model_matrices + matrix_bytes * joint);
    }
    const float bounds_scale = model.f32(model_record::bounds_scale);
    // Only a root just taken from the model needs scaling; a kept one stays as the object had it.
    // A bounds_scale of 2 scales the root by 0.5. The count test matters because a model without
    // matrices has no root to scale.
    if (keep == 0 && count != 0 && bounds_scale != 1.0f) {
        scale_matrix(rdram, ctx, matrices, 1.0f / bounds_scale);
    }
    object.set_u16(dobj::model, static_cast<uint16_t>(id));
    // The whole flags byte is replaced, so flags a caller wants on top must be set after the
    // model.
    object.set_u8(dobj::flags, flags_for(model));
}

// Changes only the model number. Matrices, their count, part mask, radius and flags stay those of
// the former model.
TRELIC_FUNC void qzDobjSwapModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t index = args.signed_word(0);
    const uint32_t id = args.word(1) & 0xFFFFu;
    if (id == no_model || !in_pool(rdram, index)) {
        return;
    }
    const GuestRecord object = object_record(rdram, static_cast<uint32_t>(index));
    if (object.u16(dobj::model) == id) {
        return;
    }
    // A model that is not loaded is ignored, and the object goes on with the one it has.
    if (loaded_model(rdram, ctx, id) != 0) {
        object.set_u16(dobj::model, static_cast<uint16_t>(id));
    }
}

TRELIC_FUNC void qzDobjGetModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = game::kit::Arguments(rdram, ctx).signed_word(0);
    // An index outside the pool answers the same as an object without a model.
    const uint32_t id =
        in_pool(rdram, index) ? object_record(rdram, static_cast<uint32_t>(index)).u16(dobj::model) : no_model;
    game::kit::return_unsigned(ctx, id);
}

/// The object of a flags operation, when its index lies below the high-water mark.
bool flags_target(uint8_t* rdram, trelic_context* ctx, GuestRecord& object, uint8_t& value) {
    const game::kit::Arguments args(rdram, ctx);
    const int32_t index = args.signed_word(0);
    // Only the low 8 bits of the argument count, and `value` is filled in even when the index is
    // refused.
    value = static_cast<uint8_t>(args.word(1));
    if (!below_high_water(rdram, index)) {
        return false;
    }
    object = object_record(rdram, static_cast<uint32_t>(index));
    return true;
}

// Replaces the whole byte, so bits missing from the argument are cleared; the next two routines
// change only the bits they are given.
TRELIC_FUNC void qzDobjSetFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    GuestRecord object(rdram, 0);
    uint8_t value = 0;
    if (flags_target(rdram, ctx, object, value)) {
        object.set_u8(dobj::flags, value);
    }
}

TRELIC_FUNC void qzDobjAddFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    GuestRecord object(rdram, 0);
    uint8_t bits = 0;
    if (flags_target(rdram, ctx, object, bits)) {
        object.set_u8(dobj::flags, static_cast<uint8_t>(object.u8(dobj::flags) | bits));
    }
}

TRELIC_FUNC void qzDobjClearFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    GuestRecord object(rdram, 0);
    uint8_t bits = 0;
    if (flags_target(rdram, ctx, object, bits)) {
        // Flags 0x07 with bits 0x02 become 0x05. The cast drops the high bits that `~` sets when
        // the byte is widened to int.
        object.set_u8(dobj::flags, static_cast<uint8_t>(object.u8(dobj::flags) & ~bits));
    }
}

TRELIC_FUNC void qzDobjGetFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = game::kit::Arguments(rdram, ctx).signed_word(0);
    // An index at or above the mark answers 0, which a caller cannot tell from an object with no
    // flags set.
    const uint32_t flags =
        below_high_water(rdram, index) ? object_record(rdram, static_cast<uint32_t>(index)).u8(dobj::flags) : 0;
    game::kit::return_unsigned(ctx, flags);
}

} // namespace display_objects_pool_cpp
