// Breaking a source: a display object or a terrain instance gives its place to a new
// display object of the debris model (its part matrices copied where the source shows the
// same model, else only its placement), whose parts become a flying group; the source is
// hidden or switched to a replacement model.
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/models.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/debris.h"
#include "qev/translated_function.h"

namespace debris_shatter_cpp {

using namespace game::world::debris;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace modl_slot = game::engine::models::slot;
namespace terr_slot = game::engine::terrain::slot;
using Prototype = kit::ArgumentLayout::Prototype;

kit::CallResult dobj(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, module_words::display_objects, slot, words);
}

int32_t part_count(uint8_t* rdram, trelic_context* ctx, uint32_t model, uint32_t count_word) {
    // Cleared first, so a query that writes no count reads back as 0 parts instead of whatever the
    // guest stack held.
    kit::guest_word(rdram, count_word) = 0;
    // get_info takes a list of key and output address pairs closed by the end key, and answers
    // through count_word rather than through a register.
    kit::GuestCall(rdram, ctx, Prototype::variadic)
        .word(model)
        .word(model_key::part_count)
        .word(count_word)
        .word(model_key::end)
        .call_export(kit::guest_word(rdram, module_words::models), modl_slot::get_info);
    return kit::guest_s32(rdram, count_word);
}

/// The new display object of the debris model, its part matrices read by `read_part`
/// (all of them when the source shows the same model, else only part 0).
template <typename ReadPart>
uint32_t debris_object(uint8_t* rdram, trelic_context* ctx, uint32_t model, bool same_model, uint32_t matrix,
                       uint32_t count_word, ReadPart read_part) {
    // The count is that of the debris model, not of the source. It only drives the copy when both
    // show the same model, where the two counts agree.
    const int32_t parts = part_count(rdram, ctx, model, count_word);
    const uint32_t obj = dobj(rdram, ctx, dobj_slot::alloc, {}).v0;
    dobj(rdram, ctx, dobj_slot::set_model, {obj, model});
    // Part numbers match between source and debris only within one model. With a 5-part model
    // shown by both, parts 0 to 4 are copied; with different models only part 0 is, which carries
    // the placement. A same model that reports 0 parts copies nothing.
    const int32_t copied = same_model ? parts : 1;
    for (int32_t p = 0; p < copied; ++p) {
        // `matrix` is one scratch buffer shared by all parts, so each part has to be read and
        // stored before the next read overwrites it.
        read_part(static_cast<uint32_t>(p), matrix);
        dobj(rdram, ctx, dobj_slot::set_joint_matrix, {obj, static_cast<uint32_t>(p), matrix});
    }
    return obj;
}

// Arguments: source object, debris model or none, velocity, speed, spin, replacement model or
// none. Returns the new debris object, or none when no debris model was given.
TRELIC_FUNC void piec_shatterObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t source = args.word(0);
    const uint32_t model = args.word(1);
    const uint32_t velocity = args.word(2);
    const uint32_t speed = args.word(3);
    const uint32_t spin = args.word(4);
    const auto replacement = args.signed_word(5);
    uint32_t made = static_cast<uint32_t>(none);
    // The sentinel is signed, hence the cast. Without a debris model nothing is spawned, yet the
    // source is still hidden or switched further down.
    if (static_cast<int32_t>(model) != none) {
        // 76 bytes are the 64 of the matrix and three words. The reserved addresses hold only
        // while `frame` lives, so nothing below this block may use them.
        kit::GuestStackFrame frame(ctx, 76);
        const uint32_t matrix = frame.reserve(64);
        const uint32_t source_model = frame.reserve(4);
        const uint32_t source_scale = frame.reserve(4);
        const uint32_t count = frame.reserve(4);
        // Both outputs get a default before the query, so a key left unanswered reads as no_object
        // and a scale of 0.
        kit::guest_word(rdram, source_model) = no_object;
        kit::guest_word(rdram, source_scale) = 0;
        kit::GuestCall(rdram, ctx, Prototype::variadic)
            .word(source)
            .word(object_key::model)
            .word(source_model)
            .word(object_key::scale)
            .word(source_scale)
            .word(object_key::end)
            .call_export(kit::guest_word(rdram, module_words::display_objects), dobj_slot::get);
        // The matrices are read from the source while it still has its old model; the switch to
        // the replacement has to stay after this.
        made = debris_object(rdram, ctx, model, kit::guest_word(rdram, source_model) == model, matrix, count,
                             [&](uint32_t p, uint32_t m) {
                                 dobj(rdram, ctx, dobj_slot::get_joint_matrix, {source, p, m});
                             });
        // The new object is complete with model and matrices before its parts are handed over to
        // fly. The scale travels as its raw word.
        module.call(rdram, ctx, piec_spawnPieces_offset,
                    {made, model, velocity, speed, spin, kit::guest_word(rdram, source_scale)});
    }
    // Reached with or without debris, so a source can be hidden or swapped without any pieces
    // being made.
    if (replacement == none) {
        dobj(rdram, ctx, dobj_slot::set_flags, {source, 0});
    } else {
        dobj(rdram, ctx, dobj_slot::set_model, {source, static_cast<uint32_t>(replacement)});
    }
    kit::return_unsigned(ctx, made);
}

TRELIC_FUNC void piec_shatterInstance(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t source = args.word(0);
    const uint32_t model = args.word(1);
    const uint32_t velocity = args.word(2);
    const uint32_t speed = args.word(3);
    const uint32_t spin = args.word(4);
    const auto replacement = args.signed_word(5);
    // Fetched before anything is built, since the record decides the model match, the fall
    // reference and the final flag changes. 0 means there is no placement for `source`.
    const uint32_t rec =
        kit::call_module_slot(rdram, ctx, module_words::terrain, terr_slot::get_placement, {source}).v0;
    uint32_t made = static_cast<uint32_t>(none);
    if (static_cast<int32_t>(model) != none) {
        kit::GuestStackFrame frame(ctx, 68);
        const uint32_t matrix = frame.reserve(64);
        const uint32_t count = frame.reserve(4);
        // `r` may be made over address 0 here; every read through it is guarded by rec != 0, and
        // new reads need the same guard.
        const kit::GuestRecord r(rdram, rec);
        // The record keeps its model in 16 bits while `model` is a full word, so 0x10005 does not
        // match a stored 0x0005. Without a record only part 0 is copied.
        const bool same_model = rec != 0 && r.u16(instance::model) == model;
        made = debris_object(rdram, ctx, model, same_model, matrix, count, [&](uint32_t p, uint32_t m) {
            kit::call_module_slot(rdram, ctx, module_words::terrain, terr_slot::get_part_matrix, {source, p, m});
        });
        // The last word is the record's fall_reference, in the place where piec_shatterObject
        // passes the source's scale.
        module.call(rdram, ctx, piec_spawnPieces_offset,
                    {made, model, velocity, speed, spin, rec != 0 ? r.u32(instance::fall_reference) : 0u});
    }
    // MENDED: an instance the terrain does not know (no record) was written at low memory;
    // nothing of it is touched now.
    if (rec != 0) {
        const kit::GuestRecord r(rdram, rec);
        // Only bit 0 is cleared and the other flags stay: 0x13 becomes 0x12. This happens with a
        // replacement too.
        r.set_u32(instance::flags, r.u32(instance::flags) & ~1u);
        if (replacement == none) {
            r.set_s32(instance::drawn_model, -1);
        }
    }
    // The replacement goes through the terrain's export by `source`, not through the record, so it
    // is outside the guard above.
    if (replacement != none) {
        kit::call_module_slot(rdram, ctx, module_words::terrain, terr_slot::set_placement_model,
                              {source, static_cast<uint32_t>(replacement)});
    }
    kit::return_unsigned(ctx, made);
}

} // namespace debris_shatter_cpp
