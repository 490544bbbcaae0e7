// BILL's start and stop: the entry sizes the pool by the engine's parameter (or 100),
// takes the records and the three query result arrays from the heap, cleared, acquires
// its modules and hangs the per-frame reset on the graphics manager's frame-start list;
// shutdown gives the blocks back, takes its callbacks out of every list that holds them
// and releases the modules.
#include "game/effects/billboards.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::effects::billboards {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("STAT"), state::render_state},
    {kit::four_cc("CHAN"), state::channels},
    {kit::four_cc("FMTX"), state::float_matrices},
    {kit::four_cc("MATH"), state::scalar_math},
    {kit::four_cc("TSEQ"), state::sequences},
    {kit::four_cc("DGEO"), state::frame_vertices},
    {kit::four_cc("GMGR"), state::graphics},
    {kit::four_cc("CBCK"), state::callbacks},
    {kit::four_cc("TERR"), state::terrain},
    // MENDED: the game kept a cell for the segment query's module but never acquired one,
    // so a segment query called through an empty table; ISCT supplies both operations.
    {kit::four_cc("ISCT"), state::intersection},
};
constexpr uint32_t release_order[] = {
    kit::four_cc("STAT"), kit::four_cc("CHAN"), kit::four_cc("FMTX"), kit::four_cc("MATH"), kit::four_cc("TSEQ"),
    kit::four_cc("DGEO"), kit::four_cc("CBCK"), kit::four_cc("GMGR"), kit::four_cc("TERR"), kit::four_cc("ISCT"),
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list, {.release_order = release_order});

} // namespace game::effects::billboards

namespace billboards_module_cpp {

using namespace game::effects::billboards;
namespace kit = game::kit;
namespace gmgr = game::engine::graphics_manager;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace chan_slot = game::engine::view_channels::slot;

constexpr uint32_t callback_list_key = 6;
/// The heap blocks in the order the entry takes them, each with its bytes per record.
constexpr struct {
    uint32_t cell, bytes_each;
} blocks[] = {{state::records, billboard::bytes}, {state::index_list, 4}, {state::normals, 12}, {state::parameters, 4}};
/// The most records whose blocks' sizes stay within a word.
constexpr int32_t largest_pool = static_cast<int32_t>(0x7FFFFFFFu / billboard::bytes);

uint32_t frame_start_callbacks(uint8_t* rdram, trelic_context* ctx) {
    return neighbours
        .call(rdram, ctx, state::graphics, gmgr::slot::get_callback_list, {gmgr::callback_list::begin_frame})
        .v0;
}

TRELIC_FUNC void qzBillInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t parameter = kit::engine_parameter_block(rdram, ctx, pool_size_parameter);
    const int32_t given = parameter != 0 ? kit::guest_s32(rdram, parameter) : 0;
    const int32_t size = given != 0 ? given : default_pool_size;
    s.set_s32(state::pool_size, size);
    s.set_s32(state::attached_count, 0);
    bool held = true;
    for (const auto& block : blocks) {
        // MENDED: a pool size the block sizes cannot hold in a word (a negative one among
        // them) wrapped into a small block that the pool then ran past.
        const uint32_t address =
            size > 0 && size <= largest_pool
                ? kit::engine_heap_allocate(rdram, ctx, static_cast<uint32_t>(size) * block.bytes_each)
                : 0;
        s.set_u32(block.cell, address);
        held = held && address != 0;
    }
    if (held) {
        for (const auto& block : blocks) {
            kit::engine_fill_memory(rdram, ctx, s.u32(block.cell), 0, static_cast<uint32_t>(size) * block.bytes_each);
        }
    } else {
        // MENDED: the game used its blocks unchecked, clearing and later writing at
        // address 0 when the heap could not give one; the pool is then empty: every
        // allocation answers 0xFFFF, the passes and queries find nothing.
        for (const auto& block : blocks) {
            kit::engine_heap_free(rdram, ctx, s.u32(block.cell));
            s.set_u32(block.cell, 0);
        }
        s.set_s32(state::pool_size, 0);
    }
    neighbours.acquire_all(rdram, ctx);
    neighbours.call(rdram, ctx, state::callbacks, cbck_slot::add,
                    {frame_start_callbacks(rdram, ctx), module.address_of(qzBillFrameReset_offset), 0, 0});
}

TRELIC_FUNC void qzBillShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    for (const uint32_t cell : {state::parameters, state::normals, state::index_list, state::records}) {
        kit::engine_heap_free(rdram, ctx, s.u32(cell));
    }
    // MENDED: the game left the frame reset and the view passes in their lists, which
    // then called into a module no longer loaded. A channel closed since keeps no list.
    neighbours.call(rdram, ctx, state::callbacks, cbck_slot::remove,
                    {frame_start_callbacks(rdram, ctx), module.address_of(qzBillFrameReset_offset)});
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t list = frame.reserve(4);
    const auto attached = static_cast<uint32_t>(s.s32(state::attached_count));
    for (uint32_t k = 0; k < attached && k < state::attached_capacity; ++k) {
        kit::guest_word(rdram, list) = 0;
        neighbours.call(rdram, ctx, state::channels, chan_slot::get,
                        {s.u32(state::attached_channels + 4 * k), callback_list_key, list, 0});
        if (kit::guest_word(rdram, list) != 0) {
            neighbours.call(rdram, ctx, state::callbacks, cbck_slot::remove,
                            {kit::guest_word(rdram, list), module.address_of(qzBillViewPass_offset)});
        }
    }
    neighbours.release_all(rdram, ctx);
}

} // namespace billboards_module_cpp
