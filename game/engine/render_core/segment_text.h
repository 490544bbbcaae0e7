#pragma once
// The segment-font printer 'ULED': text, numbers in base 10, 2 and 16 and a small
// formatted print, drawn as real geometry in a 14-segment font whose segments are
// display lists in the module's data, under an orthographic projection of the
// whole screen.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The segment-font printer 'ULED': its font tables in the initialised data and its
// state in the zero-initialised data, at offsets from its image start.

namespace game::engine::segment_text {

// ---- Initialised data: the font ------------------------------------------------------
constexpr uint32_t character_masks = 0x800;  // u16[49], codes '*' to 'Z'
constexpr uint32_t digit_masks = 0x868;      // u8[16]
constexpr uint32_t glyph_vertices = 0x880;   // 38 vertex records
// Three display lists that load the vertices of segment groups 1, 2 and 3: 16, 24
// and 16 bytes.
constexpr uint32_t group_1_list = 0xAE0;
constexpr uint32_t group_2_list = 0xAF0;
constexpr uint32_t group_3_list = 0xB08;
constexpr uint32_t minus_list = 0xB18;
constexpr uint32_t segment_list_table = 0xB28; // u32[14]
constexpr uint32_t segment_lists = 0xB60;       // 14 display lists, in segment order
constexpr uint32_t image_bytes = 0xD00;        // code and initialised data
constexpr uint32_t glyph_vertex_count = 38;
constexpr uint32_t first_character = 42;       // '*'
constexpr uint32_t last_character = 90;        // 'Z'

// ---- Zero-initialised data -------------------------------------------------------------
constexpr uint32_t cursor_x = 0xD00;        // s16
constexpr uint32_t cursor_y = 0xD02;        // s16
constexpr uint32_t scale_x = 0xD04;         // f32
constexpr uint32_t scale_y = 0xD08;         // f32
constexpr uint32_t advance = 0xD0C;         // s16
constexpr uint32_t line_height = 0xD0E;     // s16
constexpr uint32_t matrix_module = 0xD10;   // handle of FMTX
constexpr uint32_t graphics_module = 0xD14; // handle of GMGR
constexpr uint32_t bss_bytes = 0x20;

} // namespace game::engine::segment_text

// The module's routines at their offsets in its image: no address of any is known,
// so all are chosen.
#define SEGMENT_TEXT_ROUTINES(routine)              \
    routine(qzUledInit, 0x000u) /* chosen */        \
    routine(qzUledShutdown, 0x0C0u) /* chosen */    \
    routine(qzUledPrint, 0x100u) /* chosen */       \
    routine(qzUledPrintDec, 0x1C0u) /* chosen */    \
    routine(qzUledPrintBin, 0x1E0u) /* chosen */    \
    routine(qzUledPrintHex, 0x200u) /* chosen */    \
    routine(qzUledSetCursor, 0x220u) /* chosen */   \
    routine(qzUledSetSize, 0x260u) /* chosen */     \
    routine(qzUledSetColor, 0x300u) /* chosen */    \
    routine(qzUledPrintf, 0x380u) /* chosen */      \
    routine(qzUledPrintNumber, 0x580u) /* chosen */ \
    routine(qzUledDrawDigit, 0x680u) /* chosen */   \
    routine(qzUledDrawChar, 0x700u) /* chosen */
KIT_DECLARE_ROUTINES(SEGMENT_TEXT_ROUTINES)

namespace game::engine::segment_text {

KIT_MODULE_ROUTINES(routines, SEGMENT_TEXT_ROUTINES)
constexpr uint32_t code_bytes = 0x800;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (9): each slot's name and what it holds, in slot order.
#define SEGMENT_TEXT_EXPORTS(slot)    \
    slot(shutdown, qzUledShutdown)    \
    slot(print, qzUledPrint)          \
    slot(print_dec, qzUledPrintDec)   \
    slot(print_bin, qzUledPrintBin)   \
    slot(print_hex, qzUledPrintHex)   \
    slot(set_cursor, qzUledSetCursor) \
    slot(set_size, qzUledSetSize)     \
    slot(set_color, qzUledSetColor)   \
    slot(printf, qzUledPrintf)
KIT_MODULE_EXPORTS(SEGMENT_TEXT_EXPORTS)

constexpr int16_t initial_advance = 12;
constexpr int16_t initial_line_height = 16;
constexpr uint32_t model_view_load = 2; // matrix flags: load, model-view, no push
constexpr uint32_t segment_count = 14;
constexpr uint32_t group_1_segments = 7; // segments 0..6, the only ones digits use
constexpr uint32_t group_2_end = 12;     // segments 7..11; 12..13 are group 3
constexpr uint32_t vertex_bytes = 16;

} // namespace game::engine::segment_text
