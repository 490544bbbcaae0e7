#pragma once
// The geometry list builder 'GEOM': F3DEX2 triangle strips, fans and vertex grids
// shaped for the microcode's 16-slot vertex cache, into a caller's display list or
// into the module's own command pool; and two screen helpers, a flat colour and a
// filled rectangle, into the graphics manager's list.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "renderer/common/console_graphics.h"
#include "trelic/abi.h"

// The geometry list builder 'GEOM': its state at offsets from its image start and
// the QzGeomInfo record it fills for its callers.

namespace game::engine::geometry_builder {

// ---- Module data (offsets from the image start) ------------------------------------
// The code reaches past the fill-rectangle routine at the game's 0x1270; the data's
// place behind it is chosen.
constexpr uint32_t image_bytes = 0x17F0;
constexpr uint32_t pool_size = 0x17F0;       // u32: commands in the pool
constexpr uint32_t pool_start = 0x17F4;      // u32
constexpr uint32_t graphics_module = 0x17F8; // handle of GMGR
constexpr uint32_t pool_current = 0x17FC;    // u32: where the next pool list begins
constexpr uint32_t flags = 0x1800;           // u16: bit 0, the pool is the module's own
constexpr uint32_t bss_bytes = 0x20;

/// QzGeomInfo, 20 bytes, filled for the caller.
namespace info {
constexpr uint32_t record_bytes = 20;
constexpr uint32_t vertices = 0x00;    // u32
constexpr uint32_t kind = 0x04;        // u32, always 0x00160FFF
constexpr uint32_t commands = 0x08;    // u32: first command written
constexpr uint32_t marker = 0x0C;      // s16, -1
constexpr uint32_t count = 0x0E;       // s16
constexpr uint32_t loaded = 0x10;      // s16 (strips)
constexpr uint32_t triangles = 0x12;   // s16 (strips)
} // namespace info

} // namespace game::engine::geometry_builder

// The module's routines at the game's offsets in its image, each with the game's name
// of it, or marked chosen where no address of it is known.
#define GEOMETRY_BUILDER_ROUTINES(routine)                    \
    routine(qzGeomInit, 0x0000u) /* chosen */                 \
    routine(qzGeomShutdown, 0x00C0u) /* chosen */             \
    routine(qzGeomDrawStrip, 0x0120u) /* chosen */            \
    routine(qzGeomDrawGrid, 0x0300u) /* chosen */             \
    routine(qzGeomSetColor, 0x0F40u) /* func_GEOM_00400F40 */ \
    routine(qzGeomFillRect, 0x1270u) /* func_GEOM_00401270 */ \
    routine(qzGeomDrawFan, 0x13F0u) /* chosen */              \
    routine(qzGeomBegin, 0x15B0u) /* chosen */                \
    routine(qzGeomEnd, 0x1630u) /* chosen */                  \
    routine(qzGeomDrawGridWide, 0x1670u) /* chosen */
KIT_DECLARE_ROUTINES(GEOMETRY_BUILDER_ROUTINES)

namespace game::engine::geometry_builder {

KIT_MODULE_ROUTINES(routines, GEOMETRY_BUILDER_ROUTINES)
constexpr uint32_t code_bytes = 0x17F0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots (6): each slot's name and what it holds, in slot order.
#define GEOMETRY_BUILDER_EXPORTS(slot) \
    slot(shutdown, qzGeomShutdown)     \
    slot(draw_strip, qzGeomDrawStrip)  \
    slot(draw_grid, qzGeomDrawGrid)    \
    slot(set_color, qzGeomSetColor)    \
    slot(fill_rect, qzGeomFillRect)    \
    slot(draw_fan, qzGeomDrawFan)
KIT_MODULE_EXPORTS(GEOMETRY_BUILDER_EXPORTS)

constexpr uint32_t default_pool_commands = 1000;
constexpr uint32_t info_kind = 0x00160FFFu;
constexpr uint32_t vertex_bytes = 16;
constexpr uint32_t cache_slots = 16;
/// Grids wider than this stream one vertex per load.
constexpr int32_t narrow_grid_width = 8;
constexpr uint16_t own_pool_flag = 0x0001;

/// The F3DEX2 and RDP command words the module writes.
namespace command {
constexpr uint32_t vertex = rcp::commandWord0(rcp::f3dex2::G_VTX);
constexpr uint32_t triangle = rcp::commandWord0(rcp::f3dex2::G_TRI1);
constexpr uint32_t end_list = rcp::commandWord0(rcp::f3dex2::G_ENDDL);
constexpr uint32_t pipe_sync = rcp::commandWord0(rcp::G_RDPPIPESYNC);
constexpr uint32_t cycle_type = rcp::f3dex2::otherModeWord0(rcp::f3dex2::G_SETOTHERMODE_H, rcp::G_MDSFT_CYCLETYPE, 2);
constexpr uint32_t fill_cycle = rcp::G_CYC_FILL;
constexpr uint32_t two_cycle = rcp::G_CYC_2CYCLE;
constexpr uint32_t render_mode =
    rcp::f3dex2::otherModeWord0(rcp::f3dex2::G_SETOTHERMODE_L, rcp::G_MDSFT_RENDERMODE, 29);
constexpr uint32_t fill_render_mode = rcp::G_RM_PASS;
constexpr uint32_t prim_color = rcp::commandWord0(rcp::G_SETPRIMCOLOR);
constexpr uint32_t fill_color = rcp::commandWord0(rcp::G_SETFILLCOLOR);
constexpr uint32_t fill_rectangle = rcp::commandWord0(rcp::G_FILLRECT);
} // namespace command

/// Writes commands at the address held in a list-pointer word and advances it. In
/// the pool the last command's room is kept for the end of the list: a list that
/// would run past the pool is cut short there and still ends.
class CommandWriter {
public:
    CommandWriter(uint8_t* rdram, uint32_t list_pointer, uint32_t limit = 0)
        : rdram_(rdram), list_pointer_(list_pointer), limit_(limit) {}

    void put(uint32_t w0, uint32_t w1);
    void vertices(uint32_t count, uint32_t first_slot, uint32_t address);
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        put(command::triangle | rcp::f3dex2::TriangleVertexA.place(a) | rcp::f3dex2::TriangleVertexB.place(b) |
                rcp::f3dex2::TriangleVertexC.place(c),
            0);
    }

private:
    uint8_t* rdram_;
    uint32_t list_pointer_;
    uint32_t limit_; // 0: no limit (the caller's list)
};

/// The shared start of the three vertex primitives: a writer for the list the call
/// writes into (after qzGeomBegin), and whether that is GEOM's pool.
struct PrimitiveStart {
    CommandWriter writer;
    uint32_t begin_result;
};
PrimitiveStart begin_primitive(uint8_t* rdram, trelic_context* ctx, int32_t count, uint32_t vertices, uint32_t info,
                               uint32_t list_pointer);
void end_primitive(uint8_t* rdram, trelic_context* ctx, uint32_t begin_result, uint32_t list_pointer);

} // namespace game::engine::geometry_builder
