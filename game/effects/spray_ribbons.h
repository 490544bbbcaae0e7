#pragma once
// spry, the spray thrown up behind a wheel: eight ribbons, each a ring of at most six
// points with a side vector, drawn as a strip that fades in from its old end, widens
// away from its new end and, for kinds 1 and 2, carries a fringe along one side; a
// stopped ribbon may fade out over one unit of the game clock. One spray sound serves
// every ribbon.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines in its image: the entry and the draw at the game's offsets, the
// others chosen.
#define SPRAY_RIBBON_ROUTINES(routine)                         \
    routine(spry_init, 0x000u) /* func_spry_00400000 */        \
        routine(spry_shutdown, 0x0E0u) /* chosen */            \
        routine(spry_attachView, 0x110u) /* chosen */          \
        routine(spry_create, 0x170u) /* chosen */              \
        routine(spry_stop, 0x260u) /* chosen */                \
        routine(spry_addPoint, 0x2C0u) /* chosen */            \
        routine(spry_drawAll, 0x55Cu) /* func_spry_0040055C */ \
        routine(spry_drawOne, 0x640u) /* chosen */
KIT_DECLARE_ROUTINES(SPRAY_RIBBON_ROUTINES)

namespace game::effects::spray_ribbons {

KIT_MODULE_ROUTINES(routines, SPRAY_RIBBON_ROUTINES)
constexpr uint32_t code_bytes = 0x1050;

extern const kit::GuestModule module;

/// Export slots (5): each slot's name and what it holds, in slot order.
#define SPRAY_RIBBON_EXPORTS(slot)                                                     \
    slot(shutdown, spry_shutdown) slot(add_channel, spry_attachView) /* (channel) */   \
        slot(start, spry_create)         /* (kind byte) -> a ribbon, 0 when none */    \
        slot(end, spry_stop)             /* (ribbon, fade byte) */                     \
        slot(add_point, spry_addPoint)   /* (ribbon, vec3* at, vec3* side) -> 1 taken */
KIT_MODULE_EXPORTS(SPRAY_RIBBON_EXPORTS)

/// The module's cells, as offsets in its image: the ROM's constants, matrix and sound
/// flag from 0x1050, the zero-initialised data from 0x10C0.
namespace state {
constexpr uint32_t sound_level = 0x1050;    // f32: the spray sound's level factor
constexpr uint32_t min_segment = 0x1054;    // f32: a nearer point is refused
constexpr uint32_t t_upper = 0x1058;        // f32
constexpr uint32_t t_lower = 0x105C;        // f32
constexpr uint32_t width_change = 0x1060;   // f32 per 12 length units from the new end
constexpr uint32_t base_width = 0x1064;     // f32 at the new end
constexpr uint32_t draw_matrix = 0x1070;    // f32[16]: its position row takes each ribbon's origin
constexpr uint32_t sound_idle = 0x10B0;     // s32: non-zero while the spray sound is not playing
constexpr uint32_t data_end = 0x10C0;
constexpr uint32_t ribbons = 0x10C8;        // SpryRibbon[8]
constexpr uint32_t ribbon_count = 8;
constexpr uint32_t voice = 0x1768;          // the sound manager's 8-byte voice record
constexpr uint32_t bss_end = 0x1770;
} // namespace state

constexpr uint32_t tag = kit::four_cc("spry");
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t ribbon_texture = 124;
constexpr uint32_t fringe_texture = 123;
constexpr uint32_t draw_order = 200;
constexpr uint32_t ring_points = 6;
constexpr float vertex_units = 15.0f;
constexpr uint32_t spray_sound = 68;

/// SpryPoint (32 bytes).
namespace point {
constexpr uint32_t position = 0x00; // f32 x3
constexpr uint32_t side = 0x0C;     // f32 x3
constexpr uint32_t t = 0x18;        // s16 texels
constexpr uint32_t length = 0x1C;   // f32: from the previous point; 0 at the first and the tail
constexpr uint32_t bytes = 32;
} // namespace point

/// SpryRibbon (212 bytes).
namespace ribbon {
constexpr uint32_t points = 0x00;      // SpryPoint[6]: point n in slot n mod 6
constexpr uint32_t count = 0xC0;       // s32: points taken since the create
constexpr uint32_t tail = 0xC4;        // s32: points dropped from the old end
constexpr uint32_t total_length = 0xC8; // f32 of the live points
constexpr uint32_t fade_start = 0xCC;  // f32 gameClock, 0 not fading
constexpr uint32_t direction = 0xD0;   // byte: 0 t grows, 1 shrinks
constexpr uint32_t in_use = 0xD1;      // byte
constexpr uint32_t kind = 0xD2;        // byte: 0 plain, 1 fringe on the minus side, 2 on the plus side
constexpr uint32_t bytes = 212;
} // namespace ribbon

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t channels = slot_word(1);         // CHAN
constexpr uint32_t callback_lists = slot_word(2);   // CBCK
constexpr uint32_t float_matrices = slot_word(9);   // FMTX
constexpr uint32_t texture_binding = slot_word(18); // TEXT
constexpr uint32_t scalar_math = slot_word(21);     // MATH
constexpr uint32_t frame_vertices = slot_word(24);  // DGEO
constexpr uint32_t render_state = slot_word(27);    // STAT
constexpr uint32_t sound_manager = slot_word(40);   // sndm
} // namespace module_words

constexpr uint32_t game_clock = main_segment::game_globals::record + main_segment::game_globals::game_clock;

} // namespace game::effects::spray_ribbons
