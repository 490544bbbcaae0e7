#pragma once
// grph, the engine's curves: piecewise-linear curves of at most 20 points (QzGraph) that
// their callers own in guest RAM. The module evaluates a curve, inverts it within an
// abscissa window, inserts and deletes points and clamps the point count. It keeps no
// state and calls no other module.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define CURVE_ROUTINES(routine)                                       \
    routine(qzGraphEntry, 0x000u)            /* chosen */             \
        routine(qzGraphShutdown, 0x078u)     /* chosen */             \
        routine(qzGraphEval, 0x080u)         /* func_grph_00400080 */ \
        routine(qzGraphClampCount, 0x180u)   /* chosen */             \
        routine(qzGraphInsertPoint, 0x1C0u)  /* chosen */             \
        routine(qzGraphDeletePoint, 0x340u)  /* chosen */             \
        routine(qzGraphFindX, 0x420u)        /* chosen */             \
        routine(qzGraphFindXInRange, 0x460u) /* chosen */
KIT_DECLARE_ROUTINES(CURVE_ROUTINES)

namespace game::engine::curves {

KIT_MODULE_ROUTINES(routines, CURVE_ROUTINES)
constexpr uint32_t code_bytes = 0x6C0;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define CURVE_EXPORTS(slot)                    \
    slot(shutdown, qzGraphShutdown)            \
    slot(eval, qzGraphEval)                    \
    slot(clamp_count, qzGraphClampCount)       \
    slot(insert_point, qzGraphInsertPoint)     \
    slot(delete_point, qzGraphDeletePoint)     \
    slot(find_x, qzGraphFindX)                 \
    slot(find_x_in_range, qzGraphFindXInRange)
KIT_MODULE_EXPORTS(CURVE_EXPORTS)

/// QzGraph: a point count, then room for 20 points of f32 x and y.
namespace graph {
constexpr uint32_t count = 0x00;
constexpr uint32_t points = 0x04;
constexpr uint32_t point_size = 8;
constexpr uint32_t capacity = 20;
constexpr uint32_t size = 164;
constexpr uint32_t x(int32_t index) {
    return points + point_size * static_cast<uint32_t>(index);
}
constexpr uint32_t y(int32_t index) {
    return x(index) + 4;
}
} // namespace graph

} // namespace game::engine::curves
