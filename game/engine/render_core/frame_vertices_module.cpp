// The frame vertex buffer's start and stop: its module, its neighbours and its two buffers.
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::frame_vertices {

// Allocates two equal vertex buffers from the engine heap and hooks a frame callback into the
// graphics manager's begin-frame list; shutdown undoes both. The buffer addresses, the capacity
// and the counters sit in the module's cells in emulated memory. Calls to the other modules go
// through the neighbour handles, so these are acquired before the callback is added and released
// only after it is removed.
const kit::GuestModule module(kit::four_cc("DGEO"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("GEOM"), geometry_module},
    {kit::four_cc("CBCK"), callbacks_module},
    {kit::four_cc("GMGR"), graphics_module},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list, {.released = kit::ReleasedHandle::cleared});

} // namespace game::engine::frame_vertices

namespace frame_vertices_module_cpp {

using namespace game::engine;
using namespace game::engine::frame_vertices;
using game::kit::GuestRecord;
using game::kit::engine_fill_memory;
using game::kit::engine_heap_allocate_aligned;
using game::kit::engine_heap_free;
using game::kit::engine_parameter_block;

namespace {

// Asks GMGR for the list at each use instead of storing it, so the GMGR handle must be held both
// when the callback is added and when it is removed.
uint32_t begin_frame_list(uint8_t* rdram, trelic_context* ctx) {
    return neighbours.call(rdram, ctx, graphics_module, gmgr_slot::get_callback_list, {gmgr_callback_list::begin_frame})
        .v0;
}

} // namespace

TRELIC_FUNC void qzDgeoInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord cells = module.cells(rdram);
    const uint32_t parameters = engine_parameter_block(rdram, ctx, parameter::frame_vertices);
    // A missing parameter block and a stored 0 end alike, with default_capacity.
    int32_t room = parameters != 0 ? game::kit::guest_s32(rdram, parameters) : 0;
    room = room != 0 ? room : default_capacity;
    const uint32_t bytes = static_cast<uint32_t>(room) * vertex_bytes;
    bool allocated = true;
    for (const uint32_t cell : {buffer_0, buffer_1}) {
        const uint32_t buffer = engine_heap_allocate_aligned(rdram, ctx, bytes, 16);
        // A failed allocation gives 0, which must not be filled. The loop still goes on, so both
        // cells get a value.
        if (buffer != 0) {
            engine_fill_memory(rdram, ctx, buffer, 0, bytes);
        }
        allocated = allocated && buffer != 0;
        cells.set_u32(cell, buffer);
    }
    // MENDED: without both buffers every vertex is refused, as when full, never written at address 0.
    cells.set_s32(capacity, allocated ? room : 0);
    cells.set_u16(buffer_index, 0);
    // Matches buffer_index 0 set just above: the index and the address name the same buffer.
    cells.set_u32(current_buffer, cells.u32(buffer_0));
    cells.set_u16(count, 0);
    cells.set_u16(range_first, 0xFFFF);
    cells.set_u16(range_end, 0xFFFF);
    neighbours.acquire_all(rdram, ctx);
    // Added last, when the buffers and counters the module starts from are all in place. The
    // address is that of the routine in the module's image, and shutdown passes the same pair to
    // take it out.
    neighbours.call(rdram, ctx, callbacks_module, cbck_slot::add,
                    {begin_frame_list(rdram, ctx), module.address_of(qzDgeoFrameCallback_offset), 0, 0});
}

TRELIC_FUNC void qzDgeoShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord cells = module.cells(rdram);
    // Comes before the frees, so that the frame callback is off the list by the time its buffers
    // go.
    neighbours.call(rdram, ctx, callbacks_module, cbck_slot::remove,
                    {begin_frame_list(rdram, ctx), module.address_of(qzDgeoFrameCallback_offset)});
    engine_heap_free(rdram, ctx, cells.u32(buffer_0));
    engine_heap_free(rdram, ctx, cells.u32(buffer_1));
    neighbours.release_all(rdram, ctx);
}

} // namespace frame_vertices_module_cpp
