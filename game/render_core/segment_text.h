#pragma once
// The segment-font printer 'ULED': text, numbers in base 10, 2 and 16 and a small
// formatted print, drawn as real geometry in a 14-segment font whose segments are
// display lists in the module's data, under an orthographic projection of the
// whole screen.
#include <cstdint>

#include "guest_map/render_core/segment_text.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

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

namespace game::render_core::segment_text {

KIT_MODULE_ROUTINES(routines, SEGMENT_TEXT_ROUTINES)
constexpr uint32_t code_bytes = 0x800;

extern const kit::GuestModule module;

/// Export slots (9).
namespace slot {
constexpr uint32_t shutdown = 0;
constexpr uint32_t print = 1;
constexpr uint32_t print_dec = 2;
constexpr uint32_t print_bin = 3;
constexpr uint32_t print_hex = 4;
constexpr uint32_t set_cursor = 5;
constexpr uint32_t set_size = 6;
constexpr uint32_t set_color = 7;
constexpr uint32_t printf = 8;
constexpr uint32_t count = 9;
} // namespace slot

constexpr int16_t initial_advance = 12;
constexpr int16_t initial_line_height = 16;
constexpr uint32_t model_view_load = 2; // matrix flags: load, model-view, no push
constexpr uint32_t segment_count = 14;
constexpr uint32_t group_1_segments = 7; // segments 0..6, the only ones digits use
constexpr uint32_t group_2_end = 12;     // segments 7..11; 12..13 are group 3
constexpr uint32_t vertex_bytes = 16;

} // namespace game::render_core::segment_text
