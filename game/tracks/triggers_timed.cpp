// The timed objects: scenery that changes once when the time given to the update has
// passed its own, strictly: its display object goes, appears or jumps to a second
// placement. The records keep copies of both placements, so callers may pass
// temporaries.
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/tracks/triggers.h"
#include "qev/translated_function.h"

namespace triggers_timed_cpp {

using namespace game::tracks::triggers;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;

// For calls whose result is not needed. The allocation goes through call_module_slot directly
// because it needs v0.
void display_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    kit::call_module_slot(rdram, ctx, module_words::display_objects, slot, words);
}

// Returns the address of the new record, or 0 when the model is negative, no display object is to
// be had or the heap is exhausted. Callers must test for 0.
TRELIC_FUNC void trig_createTimedObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    // The list hands out arguments in the order they are asked for, so these five reads must stay
    // in the order of the caller's arguments: two matrix addresses, the time, the model, the mode.
    const uint32_t a = args.word();
    const uint32_t b = args.word();
    const float time = args.single();
    const int32_t model = args.signed_word();
    const int32_t mode = args.signed_word();
    if (model < 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t object = kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::alloc).v0;
    // Two forms of failure are caught: the no_display_object value and any handle that is negative
    // when read as signed.
    if (object == no_display_object || static_cast<int32_t>(object) < 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZMD"), static_cast<uint32_t>(model));
    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, timed_object::size);
    if (address == 0) {
        // MENDED: an exhausted heap had the record written over low memory; now no object is made.
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord cells = module.cells(rdram);
    const kit::GuestRecord record(rdram, address);
    // The old head goes into the record before the record becomes the head; the other way round,
    // the rest of the list would be lost. The update therefore meets the newest object first.
    record.set_u32(timed_object::next, cells.u32(state::timed_objects));
    cells.set_u32(state::timed_objects, address);
    record.set_u32(timed_object::object, object);
    record.set_f32(timed_object::time, time);
    // Zero means the change is still to come; the update sets it to 1 once it is made.
    record.set_s32(timed_object::state, 0);
    record.set_s32(timed_object::mode, mode);
    // The destination comes first in this slot's arguments, then the source.
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::copy,
                          {address + timed_object::matrix_a, a});
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::copy,
                          {address + timed_object::matrix_b, b});
    display_call(rdram, ctx, dobj_slot::set_model, {object, static_cast<uint32_t>(model)});
    display_call(rdram, ctx, dobj_slot::set_joint_matrix, {object, 0, a});
    // Objects that will go or move start with the timed flags set, while one that is to appear
    // starts with them cleared, and the update sets those same bits later. Another mode leaves the
    // flags untouched.
    if (mode == timed_mode::free_object || mode == timed_mode::move) {
        display_call(rdram, ctx, dobj_slot::add_flags, {object, display_flags_timed});
    } else if (mode == timed_mode::show) {
        display_call(rdram, ctx, dobj_slot::clear_flags, {object, display_flags_timed});
    }
    kit::return_unsigned(ctx, address);
}

// Takes the current time as its only argument and walks the list without unlinking anything, so
// the next link can be read after the body has run.
TRELIC_FUNC void trig_updateTimedObjects(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float now = kit::Arguments(rdram, ctx).single(0);
    for (uint32_t address = module.cells(rdram).u32(state::timed_objects); address != 0;
         address = kit::guest_word(rdram, address + timed_object::next)) {
        const kit::GuestRecord record(rdram, address);
        // A time of 5.0 does not switch at 5.0 but does at 5.1. Written as a negated "less than",
        // the test also skips a record whose time is not a number.
        if (record.s32(timed_object::state) != 0 || !(record.f32(timed_object::time) < now)) {
            continue;
        }
        const uint32_t object = record.u32(timed_object::object);
        switch (record.s32(timed_object::mode)) {
        case timed_mode::free_object:
            display_call(rdram, ctx, dobj_slot::free, {object});
            break;
        case timed_mode::show:
            display_call(rdram, ctx, dobj_slot::add_flags, {object, display_flags_timed});
            break;
        case timed_mode::move:
            // The matrix is passed by its address inside the record, so the record must still be
            // allocated when its time comes.
            display_call(rdram, ctx, dobj_slot::set_joint_matrix, {object, 0, address + timed_object::matrix_b});
            break;
        default:
            // This continues the for loop, not the switch, so the state stays 0 and the record is
            // looked at again on each update.
            continue; // never switches
        }
        // The record stays in the list, and this mark is what keeps a display object from being
        // freed a second time on the next update.
        record.set_s32(timed_object::state, 1);
    }
}

} // namespace triggers_timed_cpp
