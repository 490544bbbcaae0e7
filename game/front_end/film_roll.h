#pragma once
// frol, the film-roll transition: the hand-over between two game states, shown by
// moving the video origin through memory from the framebuffer that shows the old
// picture to the one that holds the new, six lines a frame, so that one picture scrolls
// out as the other scrolls in. The game module acquires it for one transition and lets
// it go right after. Two more transitions, a faster roll that flickers and a dissolve
// through growing circles, complete its export table; nothing in the game calls them.
// GMGR, sndm and MATH are found through their words of the main data's module slot table.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define FILM_ROLL_ROUTINES(routine)                                              \
    routine(frol_moduleEntry, 0x000u)           /* func_frol_00400000 */         \
        routine(frol_shutdown, 0x060u)          /* func_frol_00400060 */         \
        routine(frol_prepare, 0x068u)           /* func_frol_00400068 */         \
        routine(func_filmroll_00400170, 0x170u) /* named as the game names it */ \
        routine(frol_rollWithFlicker, 0x35Cu)   /* func_frol_0040035C */         \
        routine(frol_spawnCircle, 0x588u)       /* func_frol_00400588 */         \
        routine(frol_doNothing, 0x62Cu)         /* func_frol_0040062C */         \
        routine(frol_copyCircle, 0x634u)        /* func_frol_00400634 */         \
        routine(frol_circleDissolve, 0x720u)    /* func_frol_00400720 */
KIT_DECLARE_ROUTINES(FILM_ROLL_ROUTINES)

namespace game::front_end::film_roll {

KIT_MODULE_ROUTINES(routines, FILM_ROLL_ROUTINES)
constexpr uint32_t code_bytes = 0x9A0;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define FILM_ROLL_EXPORTS(slot)                                                                  \
    slot(shutdown, frol_shutdown) slot(prepare, frol_prepare) slot(roll, func_filmroll_00400170) \
        slot(roll_with_flicker, frol_rollWithFlicker) slot(circle_dissolve, frol_circleDissolve)
KIT_MODULE_EXPORTS(FILM_ROLL_EXPORTS)

/// The module's cells: constants of its image, then its state.
namespace state {
constexpr uint32_t flicker_volume = 0x9A0;  // f32: volume factor of the flickering roll's sound
constexpr uint32_t circle_range_x = 0x9A4;  // f32: dissolve circles start at x = this x random
constexpr uint32_t dissolve_volume = 0x9A8; // f32: volume factor of the dissolve's sound
constexpr uint32_t first_buffer = 0x9C8;    // u32: the picture the transition starts from
constexpr uint32_t second_buffer = 0x9CC;   // u32: the picture it ends on
constexpr uint32_t flicker_sound = 0x9D0;   // 8-byte sound handle
constexpr uint32_t circles = 0x9D8;         // FilmRollCircle[circle_count]
constexpr uint32_t active_circles = 0xA78;  // s32
constexpr uint32_t dissolve_sound = 0xA80;  // 8-byte sound handle
constexpr uint32_t bss_end = 0xA88;
} // namespace state

/// FilmRollCircle: one growing circle of the dissolve.
namespace circle {
constexpr uint32_t active = 0x0; // s32, 0 or 1
constexpr uint32_t x = 0x4;      // s32
constexpr uint32_t y = 0x8;      // s32
constexpr uint32_t radius = 0xC; // s32
constexpr uint32_t size = 0x10;
} // namespace circle
constexpr uint32_t circle_count = 10;

/// Framebuffers: 320 16-bit pixels a line, 240 lines.
constexpr uint32_t line_pixels = 320;
constexpr uint32_t line_bytes = 2 * line_pixels;
/// The roll's step: six lines a frame; the flickering roll's seven.
constexpr int32_t roll_step = 6 * line_bytes;
constexpr int32_t flicker_step = 7 * line_bytes;
/// The dissolve's length, the radius past which a circle ends, and its sounds.
constexpr int32_t dissolve_frames = 180;
constexpr int32_t circle_last_radius = 10;
constexpr int32_t flicker_sound_id = 89;
constexpr int32_t dissolve_sound_id = 79;
constexpr int32_t long_sound_parameter = 8000;

/// The modes of the prepare: toward higher addresses, toward lower ones, or as found.
constexpr int32_t mode_roll_up = 1;
constexpr int32_t mode_as_found = 2;

/// The engine modules it calls: their words of the main data's module slot table.
namespace neighbours {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t graphics_manager = slot_word(12); // GMGR
constexpr uint32_t scalar_math = slot_word(21);      // MATH
constexpr uint32_t sound_manager = slot_word(40);    // sndm
} // namespace neighbours

} // namespace game::front_end::film_roll
