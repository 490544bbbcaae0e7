#pragma once
// UPFX, the particle effect module: one table of effect entries, each binding an emitter
// (a live instance with its own clock, place, texture and state) to the effect it belongs
// to and to an optional point buffer. The asset loader QZPX fills the table through the
// four exported variables; game modules start effects by id, place them, set their keys
// and stop them; the game advances the clock once a frame and every render channel the
// module is attached to draws the visible emitters. Kind 1 is a trail of sprites along a
// chain of points left behind the emitter, kind 2 a baked path animation run in cycles.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines in its image, marked chosen: no address of them is known.
#define PARTICLE_EFFECT_ROUTINES(routine)                     \
    routine(qzUpfxEntry, 0x0000u)                /* chosen */ \
        routine(qzUpfxShutdown, 0x0100u)         /* chosen */ \
        routine(qzUpfxAttach, 0x0180u)           /* chosen */ \
        routine(qzUpfxStart, 0x0200u)            /* chosen */ \
        routine(qzUpfxStartOrSteal, 0x0300u)     /* chosen */ \
        routine(qzUpfxSetMatrix, 0x0400u)        /* chosen */ \
        routine(qzUpfxSetParams, 0x0440u)        /* chosen */ \
        routine(qzUpfxGetParams, 0x1000u)        /* chosen */ \
        routine(qzUpfxUpdateState, 0x1600u)      /* chosen */ \
        routine(qzUpfxUpdate, 0x1700u)           /* chosen */ \
        routine(qzUpfxDraw, 0x1800u)             /* chosen */ \
        routine(qzUpfxRestart, 0x1900u)          /* chosen */ \
        routine(qzUpfxFadeOut, 0x19C0u)          /* chosen */ \
        routine(qzUpfxResetPath, 0x1A40u)        /* chosen */ \
        routine(qzUpfxResetTrail, 0x1B00u)       /* chosen */ \
        routine(qzUpfxSetTrailSpread, 0x1BA0u)   /* chosen */ \
        routine(qzUpfxSetTrailWidths, 0x1BC0u)   /* chosen */ \
        routine(qzUpfxBuildTexCoords, 0x1C40u)   /* chosen */ \
        routine(qzUpfxBuildTexCoordSet, 0x1D40u) /* chosen */ \
        routine(qzUpfxUpdateTrail, 0x1E80u)      /* chosen */ \
        routine(qzUpfxUpdatePath, 0x2100u)       /* chosen */ \
        routine(qzUpfxDrawSprite, 0x2300u)       /* chosen */ \
        routine(qzUpfxDrawTrail, 0x2500u)        /* chosen */ \
        routine(qzUpfxDrawPath, 0x3400u)         /* chosen */ \
        routine(qzUpfxNothing, 0x4D30u)          /* chosen */
KIT_DECLARE_ROUTINES(PARTICLE_EFFECT_ROUTINES)

namespace game::effects::particle_effects {

KIT_MODULE_ROUTINES(routines, PARTICLE_EFFECT_ROUTINES)
constexpr uint32_t code_bytes = 0x4D40;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// The module's cells, as offsets in its image: initialised data from 0x4D40 (the ROM's
/// constants and the clock's first value), zero-initialised data from 0x4FA0.
namespace state {
constexpr uint32_t start_time = 0x4D40;            // f32: the start time qzUpfxStart stamps
constexpr uint32_t steal_age = 0x4D44;             // f32: the age an emitter must pass to be stolen
constexpr uint32_t trail_factor_readback = 0x4E20; // f32: turns the stored width and length factors back
constexpr uint32_t random_angle_scale = 0x4EF4;    // f32: angle of a randomly turned texture-coordinate set
constexpr uint32_t path_near = 0x4EF8;             // f32
constexpr uint32_t path_fade_start = 0x4EFC;       // f32: share of the far distance where the fade starts
constexpr uint32_t path_current_weight = 0x4F00;   // f32
constexpr uint32_t path_next_weight = 0x4F04;      // f32
constexpr uint32_t path_absent_weight = 0x4F08;    // f32: current key's weight when the next key is absent
constexpr uint32_t path_alpha_scale = 0x4F0C;      // f32
constexpr uint32_t path_w_upper = 0x4F10;          // f64: the band of w in which nothing is divided
constexpr uint32_t path_w_lower = 0x4F18;          // f64
constexpr uint32_t path_depth_scale = 0x4F20;      // f32
constexpr uint32_t trail_near = 0x4F24;            // f32
constexpr uint32_t trail_fade_start = 0x4F28;      // f32
constexpr uint32_t trail_table_width = 0x4F2C;     // f32: width scale with a width table
constexpr uint32_t trail_plain_width = 0x4F30;     // f32: width scale beyond it
constexpr uint32_t trail_length = 0x4F34;          // f32
constexpr uint32_t trail_depth_scale = 0x4F38;     // f32
constexpr uint32_t triangle_base = 0x4F3C;         // f32: half base of the sprite triangle per unit of width
constexpr uint32_t clock = 0x4F40;                 // f32: the effect clock
constexpr uint32_t data_end = 0x4FA0;
constexpr uint32_t table = 0x4FA0;      // u32: the QzUpfxEntry array (slot 16)
constexpr uint32_t capacity = 0x4FA4;   // s32: its entries (slot 17)
constexpr uint32_t in_use = 0x4FA8;     // s32: entries in use (slot 18)
constexpr uint32_t suppressed = 0x4FAC; // s32: non-zero skips the draw pass (slot 19)
// Export tables, in the order the entry acquires them.
constexpr uint32_t float_matrices = 0x4FB0;
constexpr uint32_t vectors = 0x4FB4;
constexpr uint32_t scalar_math = 0x4FB8;
constexpr uint32_t frame_vertices = 0x4FBC;
constexpr uint32_t render_state = 0x4FC0;
constexpr uint32_t graphics = 0x4FC4;
constexpr uint32_t channels = 0x4FC8;
constexpr uint32_t callbacks = 0x4FCC;
constexpr uint32_t sequences = 0x4FD0;
constexpr uint32_t directions = 0x4FD8; // f32[256][3]: random directions, each component in [-1, 1)
constexpr uint32_t direction_count = 256;
constexpr uint32_t bss_end = directions + direction_count * 12;
} // namespace state

/// Export slots (20): each slot's name and what it holds, in slot order; 16 to 19 hold
/// the addresses of the table's variables.
#define PARTICLE_EFFECT_EXPORTS(slot, cell)                                                                       \
    slot(shutdown, qzUpfxShutdown) slot(attach, qzUpfxAttach) /* (channel) */                                     \
        slot(start, qzUpfxStart)                              /* (id) -> index, -1 when none is idle */           \
        slot(start_or_steal, qzUpfxStartOrSteal)              /* (id) -> index */                                 \
        slot(set_matrix, qzUpfxSetMatrix)                     /* (index, f32[16]*) */                             \
        slot(set_params, qzUpfxSetParams)                     /* (index, key, values, ..., 0) */                  \
        slot(get_params, qzUpfxGetParams)                     /* (index, key, pointers, ..., 0) */                \
        slot(update_state, qzUpfxUpdateState)                 /* (index) -> 1 live */                             \
        slot(update, qzUpfxUpdate)                            /* (f32 dt) */                                      \
        slot(draw, qzUpfxDraw)                                /* (channel) */                                     \
        slot(restart, qzUpfxRestart)                          /* (index) */                                       \
        slot(fade_out, qzUpfxFadeOut)                         /* (index) */                                       \
        slot(reset_path, qzUpfxResetPath)                     /* (index) */                                       \
        slot(reset_trail, qzUpfxResetTrail)                   /* (index) */                                       \
        slot(set_trail_spread, qzUpfxSetTrailSpread)          /* (index, f32 spread in a1) */                     \
        slot(set_trail_widths, qzUpfxSetTrailWidths)          /* (index, f32 table*, n) */                        \
        cell(table_pointer, state::table) cell(table_capacity, state::capacity) cell(table_in_use, state::in_use) \
            cell(draw_suppressed, state::suppressed)
KIT_MODULE_EXPORTS_WITH_CELLS(PARTICLE_EFFECT_EXPORTS)

constexpr uint32_t tag = kit::four_cc("UPFX");
/// The engine parameter that holds the address of the table's capacity.
constexpr int32_t capacity_parameter = 19;
constexpr int32_t default_capacity = 256;
/// The draw callback's order in a channel's list.
constexpr int32_t draw_order = 101;

/// QzUpfxEntry (12 bytes): an entry's index is the effect index every export takes.
namespace entry {
constexpr uint32_t effect = 0x0;  // u32: QzPxEffect, 0 marks an empty entry
constexpr uint32_t emitter = 0x4; // u32: QzPxEmitter
constexpr uint32_t points = 0x8;  // u32: 12-byte points, or 0
constexpr uint32_t size = 12;
} // namespace entry

/// QzPxEffect (60 bytes): the data of a 'QZPX' asset, shared by its emitters.
namespace effect {
constexpr uint32_t emitter_count = 0x00;  // s16
constexpr uint32_t id = 0x02;             // s16: -1 is never drawn
constexpr uint32_t kind = 0x04;           // s16: 1 trail, 2 path
constexpr uint32_t presentation = 0x06;   // s16: 0 3D, else screen rectangles
constexpr uint32_t mode_set = 0x08;       // u32: render-state bits set while drawing
constexpr uint32_t mode_clear = 0x0C;     // u32: render-state bits cleared while drawing
constexpr uint32_t particle_count = 0x10; // s16: trail sprites, or particles per key frame
constexpr uint32_t geometry_scale = 0x12; // s16
constexpr uint32_t fade_out = 0x14;       // byte
constexpr uint32_t colour = 0x16;         // s16 x4: r, g, b, a
constexpr uint32_t colour_mode = 0x1E;    // s16: path colour mode 0..4
constexpr uint32_t blend = 0x20;          // f32: colour mode 4's factor
constexpr uint32_t orientation = 0x24;    // u16
constexpr uint32_t spawn = 0x28;          // u32: QzPxSpawnData (kind 1)
constexpr uint32_t path = 0x2C;           // u32: QzPxPathData (kind 2)
constexpr uint32_t keys = 0x30;           // u32: the path's key table (s16)
constexpr uint32_t radius_factor = 0x34;  // f32
constexpr uint32_t radius = 0x38;         // f32
constexpr uint32_t size = 60;
constexpr int16_t trail = 1;
constexpr int16_t path_kind = 2;
constexpr int16_t never_drawn = -1;
} // namespace effect

/// QzPxSpawnData (28 bytes): a trail's parameters.
namespace spawn {
constexpr uint32_t point_count = 0x00;   // s16: chain points per emitter
constexpr uint32_t widths = 0x04;        // u32: f32 per chain point
constexpr uint32_t widths_in_use = 0x08; // s16
constexpr uint32_t width_factor = 0x0A;  // s16: x 100
constexpr uint32_t length_factor = 0x0C; // s16: x 100
constexpr uint32_t head_colour = 0x0E;   // s16 x4
constexpr uint32_t spread = 0x18;        // f32
constexpr uint32_t size = 28;
} // namespace spawn

/// QzPxPathData (16 bytes): a path effect's parameters.
namespace path {
constexpr uint32_t type = 0x00;     // s16: 8 fixed axes, 9 along the motion; also a key record's s16 count
constexpr uint32_t key_rate = 0x04; // f32: key frames per time unit
constexpr uint32_t mode = 0x08;     // s16: 0 staggered, 1 in step with a period's minimum, else in step
constexpr uint32_t period = 0x0C;   // f32
constexpr uint32_t size = 16;
constexpr int16_t fixed_axes = 8;
constexpr int16_t along_motion = 9;
} // namespace path

/// A key record of a path's table (s16 fields, byte offsets).
namespace path_key {
constexpr uint32_t position = 0x00; // x, y, z
constexpr uint32_t colour = 0x06;   // r, g, b
constexpr uint32_t alpha = 0x0C;
constexpr uint32_t size = 0x0E;   // 0: the particle does not exist at this key
constexpr uint32_t streak = 0x10; // type 9 only
} // namespace path_key

/// QzPxEmitter (236 bytes).
namespace emitter {
constexpr uint32_t hidden = 0x00;            // s16
constexpr uint32_t restart_request = 0x02;   // s16: kind 2
constexpr uint32_t delay = 0x04;             // f32
constexpr uint32_t age = 0x08;               // f32
constexpr uint32_t start_time = 0x0C;        // f32
constexpr uint32_t duration = 0x10;          // f32
constexpr uint32_t phase = 0x14;             // f32
constexpr uint32_t phase_step = 0x18;        // f32
constexpr uint32_t alpha_factor = 0x1C;      // f32
constexpr uint32_t counter = 0x20;           // s16: trail emission hold, path cycles done
constexpr uint32_t count2 = 0x22;            // s16: trail live points (-1 after a reset), path last-cycle flag
constexpr uint32_t state = 0x24;             // s16
constexpr uint32_t fade_alpha = 0x26;        // s16: 0..255
constexpr uint32_t sequence_player = 0x28;   // s16: 255 none
constexpr uint32_t sequence_options = 0x2A;  // s16
constexpr uint32_t texture = 0x2C;           // s16: 0xFFF none
constexpr uint32_t texture_width = 0x2E;     // s16
constexpr uint32_t texture_height = 0x30;    // s16
constexpr uint32_t tex_coords = 0x32;        // 5 sets of s0, t0, s1, t1, s2, t2 (s16)
constexpr uint32_t mirror = 0x6E;            // s16
constexpr uint32_t scale = 0x70;             // f32 x3
constexpr uint32_t far_distance = 0x7C;      // f32
constexpr uint32_t world = 0x80;             // f32[16]
constexpr uint32_t position = 0xB0;          // the world matrix's row 3
constexpr uint32_t offset = 0xC0;            // f32 x3
constexpr uint32_t previous_position = 0xCC; // f32 x3
constexpr uint32_t drift = 0xD8;             // f32 x3
constexpr uint32_t draw_hook = 0xE4;         // u32: guest function, 0 none
constexpr uint32_t draw_hook_argument = 0xE8;
constexpr uint32_t size = 236;
constexpr uint32_t tex_coord_set_bytes = 12;
constexpr uint32_t tex_coord_sets = 5;
constexpr uint32_t tex_coord_set(uint32_t k) {
    return tex_coords + tex_coord_set_bytes * k;
}
} // namespace emitter

/// The emitter states.
namespace emitter_state {
constexpr int16_t idle = 0;
constexpr int16_t waiting = -1;
constexpr int16_t first_live = 2;
constexpr int16_t running = 3;
} // namespace emitter_state

/// Texture-sequence option bits of an emitter.
namespace sequence_option {
constexpr uint16_t current_frame_for_all = 0x1;
constexpr uint16_t progress_as_alpha = 0x4;
} // namespace sequence_option

constexpr int16_t no_texture = 0xFFF;
constexpr int16_t no_player = 255;

/// The keys of qzUpfxSetParams and qzUpfxGetParams.
namespace key {
constexpr int32_t end = 0;
constexpr int32_t duration = 0x1001;         // double
constexpr int32_t delay = 0x1002;            // double
constexpr int32_t scale = 0x1003;            // 3 doubles
constexpr int32_t colour = 0x1005;           // 4 doubles in 0..1
constexpr int32_t alpha_factor = 0x1007;     // double
constexpr int32_t texture = 0x1008;          // int texture id
constexpr int32_t position = 0x1010;         // 3 doubles
constexpr int32_t live = 0x1011;             // getter only
constexpr int32_t period = 0x1012;           // getter only
constexpr int32_t sequence = 0x1013;         // int sequence id
constexpr int32_t sequence_options = 0x1014; // int
constexpr int32_t tex_coords = 0x1015;       // int: non-zero turns the sets at random (setter only)
constexpr int32_t far_distance = 0x1019;     // double
constexpr int32_t hidden = 0x1020;           // int (setter only)
constexpr int32_t geometry_scale = 0x1022;   // double
constexpr int32_t fade_out = 0x1023;         // int
constexpr int32_t mode_bit_22 = 0x1024;      // int: render-state bit 0x400000 set or cleared
constexpr int32_t offset = 0x1025;           // 3 doubles (setter only)
constexpr int32_t primitive_depth = 0x1026;  // int: render-state bit 0x200000 (screen sprites take a depth)
constexpr int32_t mirror = 0x1027;           // int (setter only)
constexpr int32_t draw_hook = 0x1028;        // 2 ints (setter only)
constexpr int32_t colour_mode = 0x2004;      // int: kinds other than 1
constexpr int32_t head_colour = 0x4026;      // 4 doubles: kinds other than 2
constexpr int32_t width_factor = 0x4027;     // double
constexpr int32_t length_factor = 0x4029;    // double
constexpr int32_t phase_step = 0x4030;       // int
constexpr int32_t drift = 0x4033;            // 3 doubles
constexpr int32_t not_for_trails = 0x2000;   // a key with this bit ends a trail's list
constexpr int32_t not_for_paths = 0x4000;    // a key with this bit ends a path's list
} // namespace key

/// The render-state bits the mode keys switch.
constexpr uint32_t mode_bit_22 = 0x400000;
constexpr uint32_t primitive_depth_bit = 0x200000;

} // namespace game::effects::particle_effects
