// Records taken for the objects that a car's collision names: a knockable model's object
// keeps its record while it is active, a new one takes the first free record or, with
// none, the one taken the earliest; a terrain object whose model can be knocked is
// handed to a new display object so that it can fly.
#include "game/effects/knockable_objects.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace knockable_objects_records_cpp {

using namespace game::effects::knockable_objects;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace terr_slot = game::engine::terrain::slot;

TRELIC_FUNC void smak_acquireObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t model_id = args.word(0);
    const int32_t key = args.signed_word(1);
    const uint32_t m = kit::engine_asset_get(rdram, ctx, model_type, model_id);
    if (m == 0 || (kit::GuestRecord(rdram, m).u8(model::flags) & model::knockable) == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t count = s.s32(state::record_count);
    const auto record = [&](int32_t i) {
        return module.record(rdram, state::pool + static_cast<uint32_t>(i) * object::bytes);
    };
    for (int32_t i = 0; i < count; ++i) {
        if (record(i).u8(object::active) != 0 && record(i).s32(object::key) == key) {
            kit::return_unsigned(ctx, record(i).address());
            return;
        }
    }
    uint32_t taken = 0, earliest = 0;
    for (int32_t i = 0; i < count && taken == 0; ++i) {
        const kit::GuestRecord r = record(i);
        if (r.u8(object::active) == 0) {
            taken = r.address();
        } else if (earliest == 0 || r.f32(object::stamp) < kit::GuestRecord(rdram, earliest).f32(object::stamp)) {
            // Ties keep the earlier record.
            earliest = r.address();
        }
    }
    // QUIRK: with the pool full the earliest taken record is taken over whatever it was
    // doing; its object simply stops moving.
    if (taken == 0) {
        taken = earliest;
    }
    if (taken != 0) {
        const kit::GuestRecord r(rdram, taken);
        r.set_u8(object::active, 1);
        r.set_s32(object::model_id, static_cast<int32_t>(model_id));
        r.set_s32(object::key, key);
        r.set_u8(object::hit, 0);
        r.set_f32(object::stamp, kit::guest_f32(rdram, frame_time));
    }
    kit::return_unsigned(ctx, taken);
}

TRELIC_FUNC void smak_releaseObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord r(rdram, kit::Arguments(rdram, ctx).word(0));
    if (r.u8(object::active) == 0) {
        return;
    }
    r.set_s32(object::display, -1);
    r.set_u8(object::active, 0);
    r.set_u8(object::release_pending, 0);
}

/// Row 3 of a 4x4 matrix into the record's position.
void take_position(uint8_t* rdram, const kit::GuestRecord& r, uint32_t matrix) {
    for (uint32_t k = 0; k < 3; ++k) {
        r.set_u32(object::position + 4 * k, kit::guest_word(rdram, matrix + 48 + 4 * k));
    }
}

TRELIC_FUNC void smak_registerDisplayObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t h = kit::Arguments(rdram, ctx).word(0);
    const uint32_t id = kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_model, {h}).v0;
    const uint32_t address = module.call(rdram, ctx, smak_acquireObject_offset, {id, h}).v0;
    if (address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord r(rdram, address);
    if (r.u8(object::hit) == 0) {
        r.set_u8(object::is_display, 1);
        r.set_u32(object::display, h);
        kit::GuestStackFrame frame(ctx, 64);
        const uint32_t m = frame.reserve(64);
        kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix, {h, 0, m});
        take_position(rdram, r, m);
    }
    kit::return_unsigned(ctx, address);
}

TRELIC_FUNC void smak_registerTerrainObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t h = kit::Arguments(rdram, ctx).word(0);
    const auto id = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(
        kit::call_module_slot(rdram, ctx, module_words::terrain, terr_slot::get_placement_model, {h}).v0)));
    const uint32_t address = module.call(rdram, ctx, smak_acquireObject_offset, {id, h}).v0;
    if (address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord r(rdram, address);
    if (r.u8(object::hit) == 0) {
        r.set_u8(object::is_display, 0);
        r.set_u32(object::display, h);
        kit::GuestStackFrame frame(ctx, 64);
        const uint32_t m = frame.reserve(64);
        kit::call_module_slot(rdram, ctx, module_words::terrain, terr_slot::get_part_matrix, {h, 0, m});
        take_position(rdram, r, m);
        const uint32_t asset = kit::engine_asset_get(rdram, ctx, model_type, id);
        const uint32_t p = asset != 0 ? kit::GuestRecord(rdram, asset).u32(model::params) : 0;
        if (p != 0 && kit::guest_f32(rdram, p + params::min_speed) < kit::guest_f32(rdram, p + params::shatter_speed)) {
            // Knocked loose: a display object takes the terrain object's place.
            const uint32_t t =
                kit::call_module_slot(rdram, ctx, module_words::terrain, terr_slot::get_placement, {h}).v0;
            const uint32_t d =
                kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::alloc).v0 & 0xFFFFu;
            if (d != no_object) {
                r.set_u32(object::display, d);
                r.set_u8(object::is_display, 1);
                kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_model, {d, id});
                // MENDED: an entry whose contour asset is not loaded (0) had its fields
                // written at the bottom of RAM; only a real entry is changed.
                if (t != 0) {
                    kit::GuestRecord(rdram, t).set_s32(terrain_object::drawn, -1);
                    kit::GuestRecord(rdram, t).set_u32(terrain_object::collider, 0);
                }
            }
        }
    }
    kit::return_unsigned(ctx, address);
}

} // namespace knockable_objects_records_cpp
