#pragma once
// skid, the tyre marks: trails of points taken from one ring of 160 shared by every car
// and wheel, so that the oldest points fade out and are reused as the ring wraps; 32
// trail records each drawn as one textured strip through its points' edge pairs, culled
// by a bounding sphere, its vertices 1/15 world unit offsets from the trail's anchor.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image.
#define SKID_MARK_ROUTINES(routine)                                  \
    routine(skid_entry, 0x000u) /* func_skid_00400000 */             \
        routine(skid_shutdown, 0x10Cu) /* func_skid_0040010C */      \
        routine(skid_registerDraw, 0x134u) /* func_skid_00400134 */  \
        routine(skid_startTrail, 0x18Cu) /* func_skid_0040018C */    \
        routine(skid_endTrail, 0x2CCu) /* func_skid_004002CC */      \
        routine(skid_addPoint, 0x2E0u) /* func_skid_004002E0 */      \
        routine(skid_drawCallback, 0x788u) /* func_skid_00400788 */  \
        routine(skid_drawTrail, 0x968u) /* func_skid_00400968 */
KIT_DECLARE_ROUTINES(SKID_MARK_ROUTINES)

namespace game::effects::skid_marks {

KIT_MODULE_ROUTINES(routines, SKID_MARK_ROUTINES)
constexpr uint32_t code_bytes = 0xE60;

extern const kit::GuestModule module;

/// The module's cells, as offsets in its image: the ROM's constants and matrix from
/// 0xE60, the zero-initialised data from 0xEC0.
namespace state {
constexpr uint32_t min_spacing = 0xE60;   // f32: the least Manhattan step between two points
constexpr uint32_t colour_factor = 0xE68; // f64: edge A's brightening of the second style
constexpr uint32_t trail_matrix = 0xE70;  // f32[16]: its translation row is set per trail
constexpr uint32_t data_end = 0xEC0;
constexpr uint32_t drawing_disabled = 0xEC4; // s32, exported by address
constexpr uint32_t points = 0xEC8;           // SkidPoint[160]
constexpr uint32_t point_count = 160;
constexpr uint32_t trails = 0x27C8; // SkidTrail[32]
constexpr uint32_t trail_count = 32;
constexpr uint32_t write_index = 0x3248; // s32, 0..159
constexpr uint32_t bss_end = 0x324C;
} // namespace state

/// Export slots (6; slot 5 holds the address of the drawing-disabled word).
#define SKID_MARK_EXPORTS(slot, cell)                                                                    \
    slot(shutdown, skid_shutdown) slot(add_channel, skid_registerDraw) /* (channel) */                   \
        slot(start, skid_startTrail)                                   /* () -> a free trail, 0 when none */ \
        slot(end, skid_endTrail)                                       /* (trail): it stays drawn */      \
        slot(add_point, skid_addPoint) /* (trail, vec3* at, vec3* side, u8 rgba[4], f32 alpha scale, s16 style, f32 half width) -> 1 added */ \
        cell(drawing_disabled, state::drawing_disabled)
KIT_MODULE_EXPORTS_WITH_CELLS(SKID_MARK_EXPORTS)

constexpr uint32_t tag = kit::four_cc("skid");
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t texture_id = 440;
constexpr uint32_t draw_order = 46;
/// The points at the ring's old end that fade, and the world-to-vertex factor.
constexpr uint32_t fading_points = 75;
constexpr float vertex_units = 15.0f;

/// SkidPoint (40 bytes).
namespace point {
constexpr uint32_t edge_a = 0x00; // f32 x3, vertex units
constexpr uint32_t edge_b = 0x0C; // f32 x3, vertex units
constexpr uint32_t colour = 0x18; // byte x4: red, green, blue, alpha
constexpr uint32_t t = 0x1C;      // s16 texels
constexpr uint32_t style = 0x1E;  // u16: non-zero the texture's second half, brighter
constexpr uint32_t next = 0x20;   // u32: the next older point, 0 at the end
constexpr uint32_t previous = 0x24; // u32: the next newer point or the list head, 0 detached
constexpr uint32_t bytes = 40;
} // namespace point

/// SkidTrail (84 bytes).
namespace trail {
constexpr uint32_t free = 0x00;        // byte: 1 free
constexpr uint32_t start_time = 0x04;  // f32 gameClock
constexpr uint32_t alpha_scale = 0x08; // f32 of the last point added
constexpr uint32_t head = 0x0C;        // a point's layout; only its next field counts
constexpr uint32_t newest = head + point::next;
constexpr uint32_t direction = 0x34; // byte: 0 t increases, 1 decreases
constexpr uint32_t anchor = 0x38;    // f32 x3: the first point's world position
constexpr uint32_t last = 0x44;      // f32 x3: the last point's world position
constexpr uint32_t radius = 0x50;    // f32: the largest Manhattan distance from the anchor
constexpr uint32_t bytes = 84;
} // namespace trail

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t channels = slot_word(1);        // CHAN
constexpr uint32_t callback_lists = slot_word(2);  // CBCK
constexpr uint32_t float_matrices = slot_word(9);  // FMTX
constexpr uint32_t texture_binding = slot_word(18); // TEXT
constexpr uint32_t frame_vertices = slot_word(24); // DGEO
constexpr uint32_t render_state = slot_word(27);   // STAT
} // namespace module_words

} // namespace game::effects::skid_marks
