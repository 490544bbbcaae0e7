// The per-frame update the track modules share: the triggers every frame and, on the
// first frame of a marker race (from the race state on, not at load), the three markers:
// display objects with the marker model at the track's placements, announced to the
// race module when it is loaded. The flag that they stand lives in the module's
// zero-initialised data, so every load places them once more.
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/module_directory.h"
#include "game/race/race.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/tracks/triggers.h"
#include "guest_map/main_segment/game_globals.h"

namespace game::tracks::track_module {

namespace {

namespace globals = main_segment::game_globals;
namespace dobj_slot = engine::display_objects::slot;

bool marker_race_running(uint8_t* rdram) {
    const auto state = static_cast<int32_t>(kit::guest_word(rdram, globals::record + globals::current_game_state));
    return state == race_state && static_cast<int32_t>(kit::guest_word(rdram, race_kind)) == marker_race;
}

void place_markers(uint8_t* rdram, trelic_context* ctx, const TrackModuleLayout& layout) {
    const kit::GuestRecord cells = layout.module.cells(rdram);
    cells.set_s32(layout.markers_placed, 1);
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZMD"), marker_model);
    for (uint32_t i = 0; i < marker_count; ++i) {
        const uint32_t handle = kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::alloc).v0;
        cells.set_u32(layout.marker_handles + 4 * i, handle);
        if (handle == no_display_object) {
            continue; // no object was free: that marker is left out
        }
        kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_model, {handle, marker_model});
        kit::call_module_slot(
            rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix,
            {handle, 0, layout.module.address_of(layout.marker_placement + marker_placement_bytes * i)});
    }
    const uint32_t race = kit::GuestCall(rdram, ctx).word(kit::four_cc("race")).call(main_segment::qzModuleGet_address).v0;
    if (race != 0) {
        kit::GuestCall::call_with_words(rdram, ctx, kit::export_slot(rdram, race, game::race::race::slot::set_targets),
                                        {marker_count, layout.module.address_of(layout.marker_handles),
                                         layout.module.address_of(layout.marker_info)});
    }
}

} // namespace

void update(uint8_t* rdram, trelic_context* ctx, const TrackModuleLayout& layout, uint32_t after_triggers_offset) {
    if (after_triggers_offset == no_routine) {
        update(rdram, ctx, layout, std::span<const uint32_t>{});
    } else {
        update(rdram, ctx, layout, std::span<const uint32_t>(&after_triggers_offset, 1));
    }
}

void update(uint8_t* rdram, trelic_context* ctx, const TrackModuleLayout& layout,
            std::span<const uint32_t> after_triggers_offsets) {
    const kit::GuestRecord cells = layout.module.cells(rdram);
    kit::GuestCall::call_with_words(
        rdram, ctx, kit::export_slot(rdram, cells.u32(layout.trigger_module), triggers::slot::update), {});
    for (const uint32_t offset : after_triggers_offsets) {
        layout.module.call(rdram, ctx, offset);
    }
    if (cells.s32(layout.markers_placed) != 0 || !marker_race_running(rdram)) {
        return;
    }
    place_markers(rdram, ctx, layout);
}

} // namespace game::tracks::track_module
