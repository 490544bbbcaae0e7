// The sort layers' start and stop: the module, its neighbours and the layer table.
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/sort_layers.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::sort_layers {

// Brings the sorter up and takes it down. Init registers the exports, acquires the neighbour
// modules, sizes the layer table from the engine's parameters and allocates an item array for each
// layer. Shutdown frees that memory and then releases the neighbours. The limits and the table
// address stay in the module's cells, where the layer routines find them.
const kit::GuestModule module(kit::four_cc("SORT"), routines(), code_bytes, exports);

namespace {
// Pairs each module's tag with the cell that keeps its handle; calls through the neighbours name
// the module by that same cell.
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("CHAN"), channels_module},
    {kit::four_cc("CBCK"), callbacks_module},
    {kit::four_cc("GMGR"), graphics_module},
};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list, {.released = kit::ReleasedHandle::cleared});

} // namespace game::engine::sort_layers

namespace sort_layers_module_cpp {

using namespace game::engine;
using namespace game::engine::sort_layers;
using game::kit::GuestRecord;
using game::kit::engine_heap_allocate;
using game::kit::engine_heap_free;
using game::kit::engine_parameter_block;

TRELIC_FUNC void qzSortInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord cells = module.cells(rdram);
    // Must precede the channel count and callback list requests below, which go through these
    // handles.
    neighbours.acquire_all(rdram, ctx);

    const uint32_t parameters = engine_parameter_block(rdram, ctx, parameter::sort_layers);
    int32_t count = parameters != 0 ? game::kit::guest_s32(rdram, parameters) : 0;
    int32_t items = parameters != 0 ? game::kit::guest_s32(rdram, parameters + 4) : 0;
    count = count != 0 ? count : default_layer_count;
    // Each field falls back alone: a block holding 8 and 0 gives 8 layers of 50 items.
    items = items != 0 ? items : default_capacity;
    cells.set_s32(layer_count, count);
    cells.set_s32(capacity, items);

    const uint32_t table = engine_heap_allocate(rdram, ctx, static_cast<uint32_t>(count) * layer::record_bytes);
    cells.set_u32(layer_table, table);
    for (int32_t k = 0; k < count; ++k) {
        const GuestRecord record = layer_record(rdram, static_cast<uint32_t>(k));
        record.set_u32(layer::items,
                       engine_heap_allocate(rdram, ctx, static_cast<uint32_t>(items) * item::record_bytes));
        record.set_u8(layer::in_use, 0);
        // With the end mark in every position, the layer order starts out empty, and the first
        // layer created goes in at position 0.
        record.set_u8(layer::order_entry, order_end);
        // The table is not cleared; a layer drawn before the first reset holds nothing.
        record.set_u16(layer::count, 0);
    }
    // The number of channels is asked for through channel 0; attaching later refuses any channel
    // at or above it.
    cells.set_s32(channel_count,
                  static_cast<int32_t>(channel_word(rdram, ctx, 0, game::engine::view_channels::key::count)));

    const uint32_t begin_frame =
        neighbours.call(rdram, ctx, graphics_module, gmgr_slot::get_callback_list, {gmgr_callback_list::begin_frame})
            .v0;
    neighbours.call(rdram, ctx, callbacks_module, cbck_slot::add,
                    {begin_frame, module.address_of(qzSortFrameNop_offset), 0, 0});
}

TRELIC_FUNC void qzSortShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord cells = module.cells(rdram);
    const int32_t count = cells.s32(layer_count);
    for (int32_t k = 0; k < count; ++k) {
        // Each array's address is known only from its layer record, so this loop has to finish
        // before the table goes.
        engine_heap_free(rdram, ctx, layer_record(rdram, static_cast<uint32_t>(k)).u32(layer::items));
    }
    engine_heap_free(rdram, ctx, cells.u32(layer_table));
    neighbours.release_all(rdram, ctx);
}

} // namespace sort_layers_module_cpp
