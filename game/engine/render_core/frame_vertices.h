#pragma once
// The frame vertex buffer 'DGEO': immediate-mode vertices appended one at a time
// into one of two buffers that alternate from frame to frame, drawn from a mark
// (or an explicit range) as a strip, a fan or a grid through the geometry builder.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The frame vertex buffer 'DGEO': its state at offsets from its image start.

namespace game::engine::frame_vertices {

constexpr uint32_t image_bytes = 0x700;
constexpr uint32_t buffer_0 = 0x700;        // u32
constexpr uint32_t buffer_1 = 0x704;        // u32
constexpr uint32_t current_buffer = 0x708;  // u32
constexpr uint32_t buffer_index = 0x70C;    // s16
constexpr uint32_t count = 0x70E;           // s16
constexpr uint32_t strip_mark = 0x710;      // s16
constexpr uint32_t fan_mark = 0x712;        // s16
constexpr uint32_t grid_mark = 0x714;       // s16
constexpr uint32_t range_first = 0x716;     // s16, -1 when none
constexpr uint32_t range_end = 0x718;       // s16
constexpr uint32_t capacity = 0x71C;        // s32
constexpr uint32_t callbacks_module = 0x720; // handle of CBCK
constexpr uint32_t geometry_module = 0x724;  // handle of GEOM
constexpr uint32_t graphics_module = 0x728;  // handle of GMGR
constexpr uint32_t bss_bytes = 0x30;

} // namespace game::engine::frame_vertices

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define FRAME_VERTEX_ROUTINES(routine)                        \
    routine(qzDgeoInit, 0x000u) /* chosen */                  \
    routine(qzDgeoShutdown, 0x100u) /* chosen */              \
    routine(qzDgeoAddVertex, 0x290u) /* func_DGEO_00400290 */ \
    routine(qzDgeoSetRange, 0x3E4u) /* chosen */              \
    routine(qzDgeoMarkFan, 0x43Cu) /* func_DGEO_0040043C */   \
    routine(qzDgeoMarkGrid, 0x444u) /* chosen */              \
    routine(qzDgeoMarkStrip, 0x44Cu) /* chosen */             \
    routine(qzDgeoDrawStrip, 0x458u) /* chosen */             \
    routine(qzDgeoDrawGrid, 0x4F4u) /* chosen */              \
    routine(qzDgeoDrawFan, 0x5B8u) /* func_DGEO_004005B8 */   \
    routine(qzDgeoSwapBuffers, 0x640u) /* chosen */           \
    routine(qzDgeoFrameCallback, 0x6A0u) /* chosen */
KIT_DECLARE_ROUTINES(FRAME_VERTEX_ROUTINES)

namespace game::engine::frame_vertices {

KIT_MODULE_ROUTINES(routines, FRAME_VERTEX_ROUTINES)
constexpr uint32_t code_bytes = 0x700;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (10): each slot's name and what it holds, in slot order.
#define FRAME_VERTEX_EXPORTS(slot)                                          \
    slot(shutdown, qzDgeoShutdown)                                          \
    slot(add_vertex, qzDgeoAddVertex)                                       \
    slot(set_range, qzDgeoSetRange)                                         \
    slot(mark_fan, qzDgeoMarkFan)                                           \
    slot(mark_grid, qzDgeoMarkGrid)                                         \
    slot(mark_strip, qzDgeoMarkStrip)                                       \
    slot(draw_strip, qzDgeoDrawStrip)                                       \
    slot(draw_grid, qzDgeoDrawGrid)                                         \
    slot(draw_fan, qzDgeoDrawFan)                                           \
    slot(add_vertex_again, qzDgeoAddVertex) /* the add is exported twice */
KIT_MODULE_EXPORTS(FRAME_VERTEX_EXPORTS)

constexpr int32_t default_capacity = 100;
constexpr uint32_t vertex_bytes = 16;

} // namespace game::engine::frame_vertices
