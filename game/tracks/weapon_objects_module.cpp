// wpon's entry and shutdown: the entry makes the twelve weapon records and takes the
// weapon model; the shutdown undoes both, deleting every display object a record still
// holds, so that loading and unloading the module leaves the model's count as it was.
#include "game/battle/battle.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/tracks/weapon_objects.h"
#include "qev/translated_function.h"

namespace game::tracks::weapon_objects {

const kit::GuestModule module(kit::four_cc("wpon"), routines(), code_bytes, exports);

} // namespace game::tracks::weapon_objects

namespace weapon_objects_module_cpp {

using namespace game::tracks::weapon_objects;
namespace kit = game::kit;
namespace words = game::battle::battle::slot_words;
namespace dobj_slot = game::engine::display_objects::slot;

static_assert(dobj_slot::free == 16, "a weapon's display object is deleted through DOBJ export 16");

constexpr uint32_t model_type = kit::four_cc("QZMD");

kit::GuestRecord weapon_record(uint8_t* rdram, uint32_t table, uint32_t i) {
    return {rdram, table + i * weapon::bytes};
}

TRELIC_FUNC void wpon_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t table = kit::engine_heap_allocate(rdram, ctx, table_bytes);
    s.set_u32(state::table, table);
    s.set_s32(state::unread, 0);
    // MENDED: a heap that could not hold the table left the game writing the twelve records
    // at address 0; the module then holds no table.
    for (uint32_t i = 0; table != 0 && i < weapon_count; ++i) {
        const kit::GuestRecord w = weapon_record(rdram, table, i);
        w.set_s32(weapon::display_object, no_display_object);
        w.set_u8(weapon::flag, 0);
        w.set_f32(weapon::value, 0.0f);
        w.set_s32(weapon::count, 0);
    }
    // The model only has to stay loaded: its data is not kept.
    kit::engine_asset_acquire(rdram, ctx, model_type, weapon_model);
}

TRELIC_FUNC void wpon_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t i = 0; i < weapon_count; ++i) {
        // Read afresh for every record: a deletion may have moved the table.
        const uint32_t table = s.u32(state::table);
        // MENDED: with no table the game read the handles from address 0 and deleted
        // whatever objects they named; there is nothing to delete.
        if (table == 0) {
            break;
        }
        const int32_t object = weapon_record(rdram, table, i).s32(weapon::display_object);
        if (object >= 0) {
            kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::free, {static_cast<uint32_t>(object)});
        }
    }
    kit::engine_heap_free(rdram, ctx, s.u32(state::table));
    kit::engine_asset_release(rdram, ctx, model_type, weapon_model);
}

} // namespace weapon_objects_module_cpp
