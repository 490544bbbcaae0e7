#pragma once
// logo, a game state that shows one full-screen bitmap fading in from black over 90
// frames. It reads no input and asks for no state change: others end the state. The
// engine modules it calls are found through their words of the main data's module slot
// table.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define LOGO_ROUTINES(routine)                                  \
    routine(logo_moduleEntry, 0x000u)  /* func_logo_00400000 */ \
        routine(logo_shutdown, 0x174u) /* func_logo_00400174 */ \
        routine(logo_update, 0x17Cu)   /* func_logo_0040017C */ \
        routine(logo_draw, 0x184u)     /* func_logo_00400184 */
KIT_DECLARE_ROUTINES(LOGO_ROUTINES)

namespace game::front_end::logo {

KIT_MODULE_ROUTINES(routines, LOGO_ROUTINES)
constexpr uint32_t code_bytes = 0x2C0;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define LOGO_EXPORTS(slot) slot(shutdown, logo_shutdown) slot(update, logo_update) slot(draw, logo_draw)
KIT_MODULE_EXPORTS(LOGO_EXPORTS)

/// The module's cells: the fade's constant from its image, then its state.
namespace state {
constexpr uint32_t fade_end_angle = 0x2C0; // f32, radians: the fade follows sin up to it
constexpr uint32_t sprite = 0x2E8;         // s32: the logo's sprite
constexpr uint32_t fade_frame = 0x2EC;     // s32: frames of the fade so far
constexpr uint32_t bss_end = 0x2F0;
} // namespace state

/// The logo's bitmap (a QZBT id) and the fade's length.
constexpr uint32_t logo_bitmap = 40;
constexpr int32_t fade_frames = 90;
/// Render-mode bits the sprite is drawn with and without.
constexpr uint32_t draw_mode_set = 0x04800000u;
constexpr uint32_t draw_mode_cleared = 0x00600000u;

/// The engine modules it calls: their words of the main data's module slot table.
namespace neighbours {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t sprites = slot_word(15);          // SPRT
constexpr uint32_t scalar_math = slot_word(21);      // MATH
constexpr uint32_t render_state = slot_word(27);     // STAT
constexpr uint32_t developer_menu = slot_word(39);   // ggui
constexpr uint32_t screen_layout = slot_word(44);    // scrn
} // namespace neighbours

} // namespace game::front_end::logo
