// The set-up steps every track module has: it takes the track data and the volume tests
// into the qzModuleSlots words the other modules read them from, the triggers into a
// word of its own, and reads the scene's placement file except in the editor's state,
// which places the objects itself.
#include "game/kit/engine_services.h"
#include "game/kit/guest_memory.h"
#include "game/kit/four_cc.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_modules/track_module.h"
#include "guest_map/main_segment/game_globals.h"

namespace game::tracks::track_module {

namespace globals = main_segment::game_globals;

void acquire_track_data(uint8_t* rdram, trelic_context* ctx) {
    kit::guest_word(rdram, module_words::track_data) = kit::acquire_module(rdram, ctx, kit::four_cc("tdta"));
}

void acquire_triggers(uint8_t* rdram, trelic_context* ctx, const TrackModuleLayout& layout) {
    const uint32_t table = kit::acquire_module(rdram, ctx, kit::four_cc("trig"));
    layout.module.cells(rdram).set_u32(layout.trigger_module, table);
}

void acquire_volume_tests(uint8_t* rdram, trelic_context* ctx) {
    kit::guest_word(rdram, module_words::volume_tests) = kit::acquire_module(rdram, ctx, kit::four_cc("volt"));
}

void load_placement_file(uint8_t* rdram, trelic_context* ctx) {
    if (static_cast<int32_t>(kit::guest_word(rdram, globals::record + globals::current_game_state)) == editor_state) {
        return;
    }
    kit::call_module_slot(rdram, ctx, module_words::track_data, track_data::slot::load_placement_file);
}

} // namespace game::tracks::track_module
