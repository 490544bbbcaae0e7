#pragma once
// flag, the cloth flags: each a grid of points hanging from a rigid pole edge, pushed by
// one randomly gusting wind that all flags share, pulled down by gravity and held together
// by distance constraints between neighbours; drawn as one textured grid mesh shaded by a
// curve of its normals.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// No address of the module's routines is known: every offset is chosen.
#define FLAG_ROUTINES(routine)                            \
    routine(flag_init, 0x000u)               /* chosen */ \
        routine(flag_shutdown, 0x080u)       /* chosen */ \
        routine(flag_create, 0x088u)         /* chosen */ \
        routine(flag_destroy, 0x400u)        /* chosen */ \
        routine(flag_stepAll, 0x480u)        /* chosen */ \
        routine(flag_attach, 0x4C0u)         /* chosen */ \
        routine(flag_buildDebugPage, 0x540u) /* chosen */ \
        routine(flag_updateWind, 0x700u)     /* chosen */ \
        routine(flag_step, 0x900u)           /* chosen */ \
        routine(flag_constrain, 0xD00u)      /* chosen */ \
        routine(flag_drawAll, 0xE80u)        /* chosen */ \
        routine(flag_drawFlag, 0x1000u)      /* chosen */
KIT_DECLARE_ROUTINES(FLAG_ROUTINES)

namespace game::world::flags {

KIT_MODULE_ROUTINES(routines, FLAG_ROUTINES)
constexpr uint32_t code_bytes = 0x15E0;

extern const kit::GuestModule module;

/// The module's cells: the debug page's strings, the tunables and the shade curve in the
/// image's data from 0x15E0, the hide word, the flag list and the wind in the
/// zero-initialised data from 0x1720.
namespace state {
constexpr uint32_t page_title = 0x15E0;
/// The debug page's labels, in its entries' order, then the curve entry's three strings.
constexpr uint32_t value_labels[] = {0x15E8, 0x15F0, 0x15F8, 0x1604, 0x1610, 0x161C, 0x1628};
constexpr uint32_t curve_labels[] = {0x1634, 0x1644, 0x164C};
constexpr uint32_t wind_max = 0x1650;       // f32
constexpr uint32_t wind_min = 0x1654;       // f32
constexpr uint32_t gust_interval = 0x1658;  // f32 seconds
constexpr uint32_t gravity = 0x165C;        // f32
constexpr uint32_t stretch_factor = 0x1660; // f32: of the rest length, the farthest a pair may part
constexpr uint32_t slack_factor = 0x1664;   // f32: of the rest length, the nearest a pair may come
constexpr uint32_t jitter = 0x1668;         // f32: fraction of the wind each point takes at random
constexpr uint32_t shade_curve = 0x166C;    // s32 count, then (x, y) f32 pairs
constexpr uint32_t data_end = 0x1720;
constexpr uint32_t hidden = 0x1724;          // s32: non-zero, no flag is drawn; exported by address
constexpr uint32_t list = 0x1728;            // FlagRecord*, linked by next
constexpr uint32_t wind = 0x1744;            // f32 x, y: now
constexpr uint32_t wind_target = 0x174C;     // f32 x, y
constexpr uint32_t gust_timer = 0x1754;      // f32 seconds to the next target
constexpr uint32_t blend_countdown = 0x1758; // f32: 1.0 at each new target
constexpr uint32_t bss_end = 0x175C;
} // namespace state

/// Export slots (7; slot 6 holds the address of the hide word).
#define FLAG_EXPORTS(slot, cell)                                                                                    \
    slot(shutdown, flag_shutdown)                                                                                   \
        slot(create, flag_create)    /* (x, y, z words, f32 width; stack: f32 height, columns, rows, f32 r, g, b, \
                                     double-S, double-T, texture) -> FlagRecord, 0 */ \
        slot(destroy, flag_destroy)  /* (FlagRecord) */                                                             \
        slot(step_all, flag_stepAll) /* () once a frame */                                                          \
        slot(attach, flag_attach)    /* (channel) */                                                                \
        slot(build_debug_page, flag_buildDebugPage) /* (parent page) */                                             \
        cell(hidden, state::hidden)
KIT_MODULE_EXPORTS_WITH_CELLS(FLAG_EXPORTS)

/// FlagRecord (76 bytes).
namespace flag {
constexpr uint32_t double_s = 0x00;      // u8: the texture twice across the columns
constexpr uint32_t double_t = 0x01;      // u8: twice down the rows
constexpr uint32_t row_points = 0x04;    // s32 columns + 1
constexpr uint32_t column_points = 0x08; // s32 rows + 1
constexpr uint32_t height = 0x0C;        // f32 world units
constexpr uint32_t width = 0x10;         // f32 world units
constexpr uint32_t cell_width = 0x14;    // f32 grid units
constexpr uint32_t cell_height = 0x18;   // f32 grid units
constexpr uint32_t scale = 0x1C;         // f32 grid units per world unit
constexpr uint32_t colour = 0x20;        // u8 r, g, b (kept, not drawn)
constexpr uint32_t texture = 0x24;       // s32 'QZTX' id
constexpr uint32_t position = 0x28;      // f32 x3: the pole's top
constexpr uint32_t normals = 0x34;       // u32: f32[3] per point
constexpr uint32_t up = 0x38;            // f32 x3
constexpr uint32_t points = 0x44;        // u32: f32[3] per point, grid units, row by row
constexpr uint32_t next = 0x48;          // u32
constexpr uint32_t bytes = 76;
} // namespace flag

constexpr uint32_t point_bytes = 12;
constexpr uint32_t tag = kit::four_cc("flag");
constexpr uint32_t texture_type = kit::four_cc("QZTX");
/// At creation this id holds no texture; at drawing -1 does.
constexpr int32_t created_untextured = 4095;
constexpr int32_t drawn_untextured = -1;
constexpr uint32_t no_texture_state = 4095;
constexpr uint32_t texture_width = 0x1C;  // u16 of a 'QZTX' asset
constexpr uint32_t texture_height = 0x1E; // u16
constexpr float grid_units = 100.0f;      // across a cell's shorter side
constexpr uint32_t draw_order = 61;

constexpr uint32_t frame_time = main_segment::game_globals::record + main_segment::game_globals::frame_time;

/// qzModuleSlots words of the modules it calls.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t channels = slot_word(1);        // CHAN
constexpr uint32_t callback_lists = slot_word(2);  // CBCK
constexpr uint32_t float_matrices = slot_word(9);  // FMTX
constexpr uint32_t vectors = slot_word(11);        // FVEC
constexpr uint32_t scalar_math = slot_word(21);    // MATH
constexpr uint32_t frame_vertices = slot_word(24); // DGEO
constexpr uint32_t render_state = slot_word(27);   // STAT
constexpr uint32_t gui_toolkit = slot_word(35);    // ugui
constexpr uint32_t curves = slot_word(36);         // grph
constexpr uint32_t utility = slot_word(42);        // misc
} // namespace module_words

} // namespace game::world::flags
