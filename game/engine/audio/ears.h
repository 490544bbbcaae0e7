#pragma once
// AEAR, the listeners of 3D sound ("ears"), one per view: each has a position, a side
// axis (the view's x axis, for panning) and a velocity (for Doppler) that the module
// derives from the ear's movement between updates unless a caller sets it. Vector
// copies and arithmetic go through FVEC's export table; update intervals are measured
// on the main segment's timer 106, which other audio modules restart too.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image.
#define EAR_ROUTINES(routine)                                        \
    routine(qzEarEntry, 0x000u)             /* func_AEAR_00400000 */ \
        routine(qzEarShutdown, 0x18Cu)      /* func_AEAR_0040018C */ \
        routine(qzEarReset, 0x1BCu)         /* func_AEAR_004001BC */ \
        routine(qzEarSetPosition, 0x230u)   /* func_AEAR_00400230 */ \
        routine(qzEarGetPosition, 0x290u)   /* func_AEAR_00400290 */ \
        routine(qzEarSetAxis, 0x2E0u)       /* func_AEAR_004002E0 */ \
        routine(qzEarGetAxis, 0x340u)       /* func_AEAR_00400340 */ \
        routine(qzEarSetFromMatrix, 0x390u) /* func_AEAR_00400390 */ \
        routine(qzEarSetVelocity, 0x424u)   /* func_AEAR_00400424 */ \
        routine(qzEarGetVelocity, 0x494u)   /* func_AEAR_00400494 */ \
        routine(qzEarUpdate, 0x4E4u)        /* func_AEAR_004004E4 */ \
        routine(qzEarDistance, 0x6D4u)      /* func_AEAR_004006D4 */ \
        routine(qzEarFindNearest, 0x77Cu)   /* func_AEAR_0040077C */
KIT_DECLARE_ROUTINES(EAR_ROUTINES)

namespace game::engine::ears {

KIT_MODULE_ROUTINES(routines, EAR_ROUTINES)
constexpr uint32_t code_bytes = 0x830;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (10): each slot's name and what it holds, in slot order.
#define EAR_EXPORTS(slot)                     \
    slot(shutdown, qzEarShutdown)             \
    slot(set_position, qzEarSetPosition)      \
    slot(get_position, qzEarGetPosition)      \
    slot(set_axis, qzEarSetAxis)              \
    slot(get_axis, qzEarGetAxis)              \
    slot(set_from_matrix, qzEarSetFromMatrix) \
    slot(set_velocity, qzEarSetVelocity)      \
    slot(get_velocity, qzEarGetVelocity)      \
    slot(update, qzEarUpdate)                 \
    slot(find_nearest, qzEarFindNearest)
KIT_MODULE_EXPORTS(EAR_EXPORTS)

/// The module's initialised data from 0x830 and its zero-initialised state from 0x850
/// (image offsets).
namespace state {
constexpr uint32_t search_start_distance = 0x830; // f32: the nearest-ear search starts from it
constexpr uint32_t unused_address = 0x844;        // u32: read by no code
constexpr uint32_t data_end = 0x850;

constexpr uint32_t ear_count = 0x850;     // u16
constexpr uint32_t ears = 0x854;          // u32: the QzEar array
constexpr uint32_t latest_update = 0x858; // f64: seconds on timer 106 at the latest update call
constexpr uint32_t automatic = 0x860;     // u32[4]: 1 = velocity from movement, 0 = set by a caller
constexpr uint32_t vector_module = 0x870; // u32: FVEC's export table
constexpr uint32_t bss_bytes = 0x30;
} // namespace state

/// QzEar (72 bytes).
namespace ear {
constexpr uint32_t position = 0x00;      // f32[3]
constexpr uint32_t axis = 0x0C;          // f32[3]
constexpr uint32_t last_position = 0x18; // f32[3]
constexpr uint32_t last_axis = 0x24;     // f32[3]
constexpr uint32_t velocity = 0x30;      // f32[3], units per second
constexpr uint32_t cleared_words = 15;   // 0x00..0x3B; 0x3C only aligns the next field
constexpr uint32_t last_update = 0x40;   // f64: seconds on timer 106, -1.0 after a reset
constexpr uint32_t size = 72;
} // namespace ear

/// Rows of a 4x4 float matrix the ear is set from: the side axis and the translation.
namespace matrix {
constexpr uint32_t side_axis = 0x00;
constexpr uint32_t translation = 0x30;
} // namespace matrix

/// The engine parameter whose block holds the number of ears (u16 at 0); 0 or unset means 4.
constexpr int32_t configuration_parameter = 5;
constexpr uint16_t default_ear_count = 4;
/// The flag table has room for this many ears.
constexpr uint16_t flag_entries = 4;

/// The main segment's timer that the update interval is measured on.
constexpr int32_t update_timer = 106;

} // namespace game::engine::ears
