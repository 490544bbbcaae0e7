// The model module's start and stop: the matrix stack sized from engine parameter 9,
// the neighbours' tables, and the query module's arrays and cells taken once; and the
// three slots that take words and do nothing.
#include "game/engine/objects/models.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::engine::models {

// Defines the objects through which the model sources reach their cells and their neighbours, and
// fills those cells at entry. Entry works in a fixed order: it registers the exports, settles the
// depth and allocates the stack, acquires the neighbours' tables, and last calls the query module
// through one of them. Shutdown gives back the stack block and the neighbours. The matrix stack
// functions and ContactArrays read the stored cells later, so they depend on the entry having run.
const kit::GuestModule module(kit::four_cc("MODL"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("FMTX"), state::matrix_module}, {kit::four_cc("FVEC"), state::vector_module},
    {kit::four_cc("QERY"), state::query_module},  {kit::four_cc("ISCT"), state::intersection_module},
    {kit::four_cc("MATH"), state::math_module},   {kit::four_cc("STAT"), state::render_state_module},
};
} // namespace

// Built from module, so it has to stay below it: namespace-scope objects of one source file are
// initialised in the order of their definitions.
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::models

namespace models_module_cpp {

using namespace game::engine::models;
using game::kit::four_cc;
using game::kit::GuestRecord;

constexpr uint32_t matrix_bytes = 64;

/// The query module's getters in the order the entry calls them, with the cell each fills.
constexpr std::pair<uint32_t, uint32_t> query_cells[] = {
    {qery_slot::get_keys, state::contact_depths},      {qery_slot::get_ids, state::contact_ids},
    {qery_slot::get_vectors, state::contact_normals},    {qery_slot::get_count_ptr, state::contact_count},
    {qery_slot::get_tag_ptr, state::contact_object}, {qery_slot::get_flags, state::contact_flags},
    {qery_slot::get_counter_ptr, state::pole_count},
};

TRELIC_FUNC void qzModelEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord cells = module.cells(rdram);
    const uint32_t parameter = game::kit::engine_parameter_block(rdram, ctx, stack_depth_parameter);
    // A missing parameter block and a stored 0 both end as default_stack_depth. A depth of 10 then
    // gives a block of 10 * 64 = 640 bytes.
    int32_t depth = parameter != 0 ? game::kit::guest_s32(rdram, parameter) : 0;
    if (depth == 0) {
        depth = default_stack_depth;
    }
    cells.set_s32(state::stack_depth, depth);
    const uint32_t bytes = matrix_bytes * static_cast<uint32_t>(depth);
    const uint32_t stack = game::kit::engine_heap_allocate(rdram, ctx, bytes);
    cells.set_u32(state::stack, stack);
    // The address is stored even when it is 0; only the clearing is skipped then.
    if (stack != 0) {
        game::kit::engine_fill_memory(rdram, ctx, stack, 0, bytes);
    }
    // Has to come before the loop, whose calls go through the state::query_module table.
    neighbours.acquire_all(rdram, ctx);
    for (const auto& [getter, cell] : query_cells) {
        cells.set_u32(cell, neighbours.call(rdram, ctx, state::query_module, getter).v0);
    }
}

TRELIC_FUNC void qzModelShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::engine_heap_free(rdram, ctx, module.cells(rdram).u32(state::stack));
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void qzModelNop1(uint8_t* rdram, trelic_context*){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void qzModelNop2(uint8_t* rdram, trelic_context*){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void qzModelNop3(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace models_module_cpp
