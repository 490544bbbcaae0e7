// Entering and leaving a game state. Entering takes the state's module by the tag the
// state table gives, picks the next track of the attract cycle for the two attract
// states, has the scene load the track, refreshes the texture scrolling and, when the
// debug menu asks for it, switches the subsystems' debug switches back on. Leaving
// releases the state's module as often as it was taken, so that it unloads.
#include <cstdint>

#include "game/effects/particle_effects.h"
#include "game/effects/skid_marks.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/environment/environment.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/module_directory.h"
#include "game/race/game_flow.h"
#include "game/world/flags.h"
#include "game/world/rain.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace game_flow_states_cpp {

using namespace game::race::game_flow;
using game::kit::guest_word;
namespace scen_slot = game::world::scene::slot;
namespace tanm_slot = game::engine::texture_scrolling::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace skid_slot = game::effects::skid_marks::slot;
namespace rain_slot = game::world::rain::slot;
namespace flag_slot = game::world::flags::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace stat_slot = game::engine::render_state::slot;

/// The group of assets every state keeps loaded.
constexpr uint32_t asset_group_type = game::kit::four_cc("QZDS");
constexpr uint32_t state_asset_group = 6;
/// The attract cycle uses at most this many tracks.
constexpr int32_t attract_cycle_limit = 6;

uint32_t state_tag(uint8_t* rdram, int32_t game_state) {
    return module.cells(rdram).u32(state::state_tags + 4 * static_cast<uint32_t>(game_state));
}

void pick_attract_track(uint8_t* rdram, trelic_context* ctx) {
    int32_t length = game::kit::guest_s32(rdram, globals::attract_cycle_length);
    if (length >= attract_cycle_limit + 1) {
        length = attract_cycle_limit;
    }
    if (game::kit::guest_s32(rdram, globals::attract_index) >= length) {
        guest_word(rdram, globals::attract_index) = 0;
    }
    const uint32_t index = guest_word(rdram, globals::attract_index);
    guest_word(rdram, globals::current_track) =
        game::kit::call_module_slot(rdram, ctx, slot_words::scene, scen_slot::track_for_index, {index}).v0;
    guest_word(rdram, globals::attract_index) = index + 1;
}

/// Sets the switch word whose address export `slot` of the module in `slot_word` holds.
void set_switch(uint8_t* rdram, uint32_t slot_word, uint32_t slot, uint32_t value) {
    guest_word(rdram, game::kit::export_slot(rdram, guest_word(rdram, slot_word), slot)) = value;
}

/// The debug menu's reset of the subsystems' switches, each to the value that has its
/// subsystem work as usual.
void reset_switches(uint8_t* rdram, trelic_context* ctx) {
    // The particle, skid-mark and environment words are their owners' suppress flags (non-zero
    // skips the drawing), so "on" is 0 there; the others are enable words, on at 1.
    constexpr uint32_t suppress_off = 0;
    constexpr uint32_t enable_on = 1;
    guest_word(rdram, globals::switch_word_cc) = 0;
    guest_word(rdram, globals::switch_word_d4) = 1;
    game::kit::call_module_slot(rdram, ctx, slot_words::music_player, midi_slot::stop);
    if (guest_word(rdram, slot_words::particle_effects) != 0) {
        set_switch(rdram, slot_words::particle_effects, upfx_slot::draw_suppressed, suppress_off);
    }
    if (guest_word(rdram, slot_words::skid_marks) != 0) {
        set_switch(rdram, slot_words::skid_marks, skid_slot::drawing_disabled, suppress_off);
    }
    if (guest_word(rdram, slot_words::rain) != 0) {
        set_switch(rdram, slot_words::rain, rain_slot::suspend_word, suppress_off);
    }
    if (guest_word(rdram, slot_words::state_extra) != 0) {
        set_switch(rdram, slot_words::state_extra, flag_slot::hidden, suppress_off);
    }
    if (guest_word(rdram, slot_words::environment) != 0) {
        set_switch(rdram, slot_words::environment, uenv_slot::fog_overlay_off, suppress_off);
        set_switch(rdram, slot_words::environment, uenv_slot::environment_blank, suppress_off);
    }
    // MENDED: the game set the render state's words without testing its slot, which with no
    // render-state module wrote through a null export table.
    if (guest_word(rdram, slot_words::render_state) != 0) {
        set_switch(rdram, slot_words::render_state, stat_slot::shared_word_2, enable_on);
        set_switch(rdram, slot_words::render_state, stat_slot::shared_word_1, enable_on);
    }
}

TRELIC_FUNC void game_enterState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t game_state = game::kit::Arguments(rdram, ctx).signed_word(0);
    const uint32_t tag = state_tag(rdram, game_state);
    game::kit::engine_asset_acquire(rdram, ctx, asset_group_type, state_asset_group);
    if (game_state == attract_state || game_state == credits_state) {
        pick_attract_track(rdram, ctx);
    }
    const uint32_t track = game_state == first_state ? 0 : guest_word(rdram, globals::current_track);
    game::kit::call_module_slot(rdram, ctx, slot_words::scene, scen_slot::set_up, {track});
    module.cells(rdram).set_u32(state::state_module, game::kit::acquire_module(rdram, ctx, tag));
    game::kit::call_module_slot(rdram, ctx, slot_words::texture_scrolling, tanm_slot::clear);
    game::kit::call_module_slot(rdram, ctx, slot_words::texture_scrolling, tanm_slot::collect);
    if (guest_word(rdram, globals::reset_switches) != 0) {
        reset_switches(rdram, ctx);
    }
}

TRELIC_FUNC void game_unloadState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t tag = state_tag(rdram, game::kit::Arguments(rdram, ctx).signed_word(0));
    while (game::kit::GuestCall(rdram, ctx).word(tag).call(game::main_segment::qzModuleGet_address).v0 != 0) {
        game::kit::release_module(rdram, ctx, tag);
    }
    module.cells(rdram).set_u32(state::state_module, 0);
}

} // namespace game_flow_states_cpp
