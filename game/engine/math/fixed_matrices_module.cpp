// IMTX's lifecycle: the pool's two buffers sized from the engine parameter, the
// graphics manager and the callback lists acquired, and the frame-start callback
// that switches buffers hung on the graphics manager's frame-opening list.
#include <iterator>

#include "game/engine/render_core/callback_lists.h"
#include "game/engine/math/fixed_matrices_calls.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/display_list.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "qev/translated_function.h"

namespace game::engine::fixed_matrices {

namespace {

// Sets up, flips and tears down the cells that the matrix pool works from. The entry routine has
// to run first, because it stores the capacity, the buffer addresses and the neighbour handles
// that append and the callback registration call through. A frame start then changes which buffer
// is current and resets its counts, and shutdown gives everything back, the handles last.
static_assert(std::size(exports) == slot::count);

constexpr uint32_t buffer_alignment = 16;

// Asks through the graphics manager's handle, so it works only between acquire_all and
// release_all.
uint32_t frame_start_list(uint8_t* rdram, trelic_context* ctx) {
    return neighbours
        .call(rdram, ctx, state::graphics_module, engine::graphics_manager::slot::get_callback_list,
              {static_cast<uint32_t>(engine::graphics_manager::callback_list::begin_frame)})
        .v0;
}

} // namespace

const kit::GuestModule module(kit::four_cc("IMTX"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("GMGR"), state::graphics_module},
    {kit::four_cc("CBCK"), state::callback_module},
};
} // namespace

// Built from module, so it must stay below it: objects in one source file are initialised in the
// order they are defined.
const kit::ModuleNeighbours neighbours(module, neighbour_list);

// The cursor is fetched for every command and not kept, so commands appended elsewhere in between
// are not overwritten.
void append(uint8_t* rdram, trelic_context* ctx, uint32_t w0, uint32_t w1) {
    const uint32_t cell =
        neighbours.call(rdram, ctx, state::graphics_module, engine::graphics_manager::slot::get_list_cursor).v0;
    kit::append_command(rdram, cell, w0, w1);
}

} // namespace game::engine::fixed_matrices

namespace imtx_module_cpp {

using namespace game::engine::fixed_matrices;
namespace kit = game::kit;

TRELIC_FUNC void qzImtxEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t block = kit::engine_parameter_block(rdram, ctx, capacity_parameter);
    // A missing parameter block and a stored zero both end up as default_capacity.
    const int16_t configured = block != 0 ? kit::guest_s16(rdram, block) : int16_t{0};
    s.set_u16(state::capacity, static_cast<uint16_t>(configured != 0 ? configured : default_capacity));
    // Must precede the registration below, which calls through both handles.
    neighbours.acquire_all(rdram, ctx);
    // QUIRK: the size is the s16 capacity times 64; a negative count asks for more than the heap has (buffer 0).
    const uint32_t bytes =
        static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::capacity)) * static_cast<int32_t>(mtx_bytes));
    for (uint32_t b = 0; b < 2; ++b) {
        // A failed allocation is stored as 0, which qzImtxEmit tests for before it writes.
        s.set_u32(state::buffers + 4 * b, kit::engine_heap_allocate_aligned(rdram, ctx, bytes, buffer_alignment));
    }
    neighbours.call(rdram, ctx, state::callback_module, game::engine::callback_lists::slot::add,
                    {frame_start_list(rdram, ctx), module.address_of(qzImtxFrameStart_offset), 0, 0});
}

TRELIC_FUNC void qzImtxShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    kit::engine_heap_free(rdram, ctx, s.u32(state::buffers));
    kit::engine_heap_free(rdram, ctx, s.u32(state::buffers + 4));
    // Names the same list and guest address as the entry did, and needs both handles, hence before
    // release_all.
    neighbours.call(rdram, ctx, state::callback_module, game::engine::callback_lists::slot::remove,
                    {frame_start_list(rdram, ctx), module.address_of(qzImtxFrameStart_offset)});
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void qzImtxFrameStart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Toggles between 0 and 1. Going from 0 to 1 clears the counts at offset 4 and leaves those at
    // offset 0 for qzImtxGetStats.
    const uint16_t current = static_cast<uint16_t>(s.u16(state::current) ^ 1u);
    s.set_u16(state::current, current);
    s.set_s32(state::emitted + 4u * current, 0);
    s.set_s32(state::multiplied + 4u * current, 0);
    // Slots are handed out from the start of the new buffer; last frame's matrices stay intact in
    // the other one for one more frame.
    s.set_u16(state::used, 0);
}

} // namespace imtx_module_cpp
