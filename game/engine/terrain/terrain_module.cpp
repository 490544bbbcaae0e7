// The terrain module's start and stop: the entry registers the export table (three of
// whose slots are the addresses of switch words), profiling sections, the neighbours'
// handles, the four sort lists and the per-channel tables sized by the channel count
// and the configuration block; the shutdown releases the neighbours and frees nothing.
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/engine/render_core/sort_layers.h"
#include "qev/translated_function.h"

namespace game::engine::terrain {

// Sets the module up in an order fixed by what each step consumes. Neighbour handles come first
// because sort lists, the channel count and the query addresses are all obtained by calling
// neighbours; the sizes must then be in the module's cells before the tables that depend on them
// are allocated. The results are kept as guest addresses in those cells, where the terrain's other
// routines pick them up. This object has to be defined ahead of `neighbours`, which is built from
// it.
const kit::GuestModule module(kit::four_cc("TERR"), routines(), code_bytes, exports);

namespace {
// CHAN and SORT first; the entry acquires the rest after it made its sort lists.
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("CHAN"), state::chan_module}, {kit::four_cc("SORT"), state::sort_module},
    {kit::four_cc("IMTX"), state::imtx_module}, {kit::four_cc("FMTX"), state::fmtx_module}, {kit::four_cc("FVEC"), state::fvec_module},
    {kit::four_cc("STAT"), state::stat_module}, {kit::four_cc("GMGR"), state::gmgr_module}, {kit::four_cc("MATH"), state::math_module},
    {kit::four_cc("MODL"), state::modl_module}, {kit::four_cc("CBCK"), state::cbck_module}, {kit::four_cc("ISCT"), state::isct_module},
    {kit::four_cc("QERY"), state::qery_module},
};
// Released at shutdown, in this order.
constexpr uint32_t released[] = {kit::four_cc("IMTX"), kit::four_cc("FMTX"), kit::four_cc("FVEC"), kit::four_cc("STAT"),
                                 kit::four_cc("GMGR"), kit::four_cc("MATH"), kit::four_cc("MODL"), kit::four_cc("CHAN"),
                                 kit::four_cc("CBCK"), kit::four_cc("ISCT"), kit::four_cc("SORT"), kit::four_cc("QERY")};
} // namespace

// A new neighbour belongs after IMTX in the first table, since the entry acquires from there to
// the end, and it needs its own place in the release table, whose order differs.
const kit::ModuleNeighbours neighbours(module, neighbour_list, {.release_order = released});

} // namespace game::engine::terrain

namespace terrain_module_cpp {

using namespace game::engine::terrain;
using game::kit::four_cc;
namespace query_slot = game::engine::query_buffer::slot;
namespace sort_slot = game::engine::sort_layers::slot;

/// QERY's table and word addresses, taken in this order.
struct QueryAddress {
    // The QERY export to call, which takes no arguments and returns an address.
    uint32_t slot;
    // The cell of this module where that address is kept.
    uint32_t cell;
};
// Asked for once at start, so that searches can read the addresses from the cells without calling
// QERY each time.
constexpr QueryAddress query_addresses[] = {
    {query_slot::get_keys, state::query_keys},          {query_slot::get_ids, state::query_ids},
    {query_slot::get_vectors, state::query_vectors},    {query_slot::get_count_ptr, state::query_count_word},
    {query_slot::get_tag_ptr, state::query_tag_word},   {query_slot::get_flags, state::query_flags},
    {query_slot::get_counter_ptr, state::query_counter_word},
};

// The block is optional, and its two words are treated differently: a zero capacity means the
// default, while the scan order is taken as it stands. A block of {0, 2} gives the default
// capacity and order 2; no block gives the default and order 0.
void read_configuration(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t block = game::kit::engine_parameter_block(rdram, ctx, configuration_parameter);
    uint32_t capacity = default_visible_capacity;
    uint32_t order = 0;
    if (block != 0) {
        const game::kit::GuestRecord words(rdram, block);
        if (words.u32(0) != 0) {
            capacity = words.u32(0);
        }
        order = words.u32(4);
    }
    s.set_u32(state::visible_capacity, capacity);
    s.set_u32(state::scan_order, order);
}

// Needs the visible capacity and the channel count in the cells already. The visible-cell list is
// a single one shared by the channels, while terrain ids and detail scales have one 4-byte entry
// for each channel.
void allocate_channel_tables(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t channels = s.u32(state::channel_count);
    s.set_u32(state::visible_cells, game::kit::engine_heap_allocate(rdram, ctx, s.u32(state::visible_capacity) *
                                                                                    visible_cell::bytes));
    const uint32_t terrains = game::kit::engine_heap_allocate(rdram, ctx, channels * 4);
    const uint32_t scales = game::kit::engine_heap_allocate(rdram, ctx, channels * 4);
    s.set_u32(state::channel_terrains, terrains);
    s.set_u32(state::lod_scale, scales);
    for (uint32_t channel = 0; channel < channels; ++channel) {
        // Heap memory is not assumed to be cleared, and each entry needs a definite start value:
        // qzTerrDrawFarPass returns at once for a channel that still has this id.
        game::kit::GuestRecord(rdram, terrains).set_u32(4 * channel, no_terrain);
        game::kit::GuestRecord(rdram, scales).set_f32(4 * channel, 1.0f);
    }
}

// The argument is passed on for the export registration. The rest is a chain of dependencies, so a
// step should move only after checking which cells it reads.
TRELIC_FUNC void qzTerrModuleInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord s = module.cells(rdram);
    for (uint32_t k = 0; k < profile_section_count; ++k) {
        // The names lie at a fixed stride in the module's own data; each section's slot number is
        // kept for later.
        const uint32_t name = module.address_of(state::profile_names + k * state::profile_name_bytes);
        s.set_s32(state::profile_slots + 4 * k, game::kit::engine_profile_add(rdram, ctx, name));
    }
    // Set-up has no way out: a neighbour that is missing leaves its handle 0.
    neighbours.acquire(rdram, ctx, state::chan_module);
    // SORT must be there before the next call, which creates its lists through it.
    neighbours.acquire(rdram, ctx, state::sort_module);
    module.call(rdram, ctx, qzTerrCreateSortLists_offset);
    neighbours.acquire_from(rdram, ctx, state::imtx_module);
    read_configuration(rdram, ctx);
    // Channel 0 is named only because the query wants a channel. The answer is written straight
    // into the module's cell, from which both table allocations take their size.
    channel_get(rdram, ctx, 0, channel_key::channel_count, module.address_of(state::channel_count));
    allocate_channel_tables(rdram, ctx);
    for (const QueryAddress& query : query_addresses) {
        // QERY comes last in the neighbour table, so this has to follow the acquisition of the
        // whole rest.
        s.set_u32(query.cell, neighbours.call(rdram, ctx, state::qery_module, query.slot).v0);
    }
    module.call(rdram, ctx, qzTerrAllocViews_offset);
}

// Makes one list for each sort key and keeps the handle that SORT returns in its cell; the far
// lists are created before the near ones, and B before A in each pair.
TRELIC_FUNC void qzTerrCreateSortLists(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const auto create = [&](uint32_t key, uint32_t cell) {
        s.set_u32(cell, neighbours.call(rdram, ctx, state::sort_module, sort_slot::create_layer, {key}).v0);
    };
    create(sort_key::far_b, state::far_sort_list_b);
    create(sort_key::far_a, state::far_sort_list_a);
    create(sort_key::near_b, state::near_sort_list_b);
    create(sort_key::near_a, state::near_sort_list_a);
    // Attribute 1 on the two B lists.
    constexpr uint32_t attribute_key = 1;
    // The options are set by handle, so this can run only after the lists exist.
    for (const uint32_t cell : {state::far_sort_list_b, state::near_sort_list_b}) {
        neighbours.call(rdram, ctx, state::sort_module, sort_slot::set_layer_options,
                        {s.u32(cell), attribute_key, 1, 0});
    }
}

// Allocates one view record for each channel and clears them all. The zero point count matters:
// until the first qzTerrBuildFootprint a channel has an empty polygon, not stray points.
TRELIC_FUNC void qzTerrAllocViews(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t bytes = s.u32(state::channel_count) * terrain_view::bytes;
    const uint32_t views = game::kit::engine_heap_allocate(rdram, ctx, bytes);
    s.set_u32(state::views, views);
    game::kit::engine_fill_memory(rdram, ctx, views, 0, bytes);
}

TRELIC_FUNC void qzTerrShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The allocations of the entry are kept for the module's life.
    neighbours.release_all(rdram, ctx);
}

} // namespace terrain_module_cpp
