// The preset in force this frame: while the camera's player holds the view button the
// preset's alternate shows, and the switch is made once per game clock value as the button
// goes down or up.
#include "game/car/camera.h"
#include "game/car/camera_calls.h"
#include "game/car/replay.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace camera_view_button_cpp {

using namespace game::car::camera;
namespace kit = game::kit;
namespace rply_slot = game::car::replay::slot;

/// Switches to `view` unless a switch was made at this clock value already.
void switch_once(uint8_t* rdram, trelic_context* ctx, uint32_t cam, int32_t view) {
    const kit::GuestRecord s = camera_cells(rdram);
    const float now = kit::guest_f32(rdram, main_data::game_time);
    // camm_resolvePreset can run more than once at one clock value, for instance when the tuning
    // menu opens. The stamp lets only the first switch through; it is a single cell, not one per
    // camera.
    if (now != s.f32(state::view_switch_stamp)) {
        // Stamped before the call, so a switch requested from inside camm_setView at the same
        // clock value would be ignored.
        s.set_f32(state::view_switch_stamp, now);
        module.call(rdram, ctx, camm_setView_offset, {cam, signed_word(view)});
    }
}

TRELIC_FUNC void camm_resolvePreset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord cam(rdram, address);
    const int32_t index = cam.s32(record::preset_index);
    const uint32_t player = static_cast<uint32_t>(cam.s16(record::player_index));
    const int32_t game_state = kit::guest_s32(rdram, main_data::current_game_state);
    // Game state 6 uses a fixed mask of 2; other states read the player's own mask, found by
    // stepping player_settings_bytes per player.
    const uint32_t mask = game_state == 6 ? 2u
                                          : kit::guest_word(rdram, main_data::view_button_mask +
                                                                       main_data::player_settings_bytes * player);
    const uint32_t now = call_word(rdram, ctx, neighbour_words::replay, rply_slot::buttons, {player}).v0;
    const uint32_t before = call_word(rdram, ctx, neighbour_words::replay, rply_slot::previous_buttons, {player}).v0;
    const int16_t replay = kit::guest_s16(rdram, main_data::replay);
    // Outside a replay the button works in game states 5 and 6, during one only in 6. Otherwise
    // the camera's own index is returned and no switch is made.
    const bool considered = replay == 0 ? (game_state == 5 || game_state == 6) : game_state == 6;
    if (!considered) {
        kit::return_signed(ctx, index);
        return;
    }
    if ((mask & now) != 0 && kit::guest_u8(rdram, main_data::cars + player) != 0) {
        // Bits 1 and 2 select presets 8 and 7, but only when the bit is not part of the view
        // button's mask. With mask 2, now = 3 returns 8; with mask 1, now = 3 returns 7. These
        // returns make no switch.
        if (kit::guest_s32(rdram, main_data::camera_extras_on) != 0) {
            if ((now & 1u) != 0 && (mask & 1u) == 0) {
                kit::return_signed(ctx, 8);
                return;
            }
            if ((now & 2u) != 0 && (mask & 2u) == 0) {
                kit::return_signed(ctx, 7);
                return;
            }
        }
        const int32_t alt = kit::guest_s32(rdram, preset_address(index) + preset::alt_preset);
        // Held now but not before means the button has just gone down; on later frames the
        // alternate is returned without another switch.
        if ((mask & before) == 0) {
            switch_once(rdram, ctx, address, alt);
        }
        // An alternate of -1 means there is none, so the camera's own index is returned.
        kit::return_signed(ctx, alt == -1 ? index : alt);
        return;
    }
    // Reached when the button is up, or when the player's byte in cars is zero. If the button was
    // down before, the view goes back to the camera's own preset.
    if ((mask & before) != 0) {
        switch_once(rdram, ctx, address, index);
    }
    kit::return_signed(ctx, index);
}

} // namespace camera_view_button_cpp
