// The model module's stack of float matrices for walking nested parts: each pushed
// matrix is stored as the product with the one below it, so the top is always the
// product of everything pushed; pushes beyond the depth are counted but not stored.
#include "game/engine/objects/models.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace models_matrix_stack_cpp {

using namespace game::engine::models;
using game::kit::GuestRecord;

constexpr uint32_t matrix_bytes = 64;
constexpr int32_t empty = -1;

uint32_t level_address(const GuestRecord& cells, int32_t index) {
    return cells.u32(state::stack) + matrix_bytes * static_cast<uint32_t>(index);
}

TRELIC_FUNC void qzModelMtxStackReset(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_s32(state::stack_top, empty);
}

TRELIC_FUNC void qzModelMtxStackTop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord cells = module.cells(rdram);
    game::kit::return_unsigned(ctx, level_address(cells, cells.s32(state::stack_top)));
}

TRELIC_FUNC void qzModelMtxStackPush(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t matrix = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord cells = module.cells(rdram);
    const int32_t top = cells.s32(state::stack_top) + 1;
    cells.set_s32(state::stack_top, top);
    if (top >= cells.s32(state::stack_depth)) {
        return;
    }
    if (top == 0) {
        neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::copy, {level_address(cells, 0), matrix});
        return;
    }
    // The pushed matrix applies first, then the one below it.
    neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::mul,
                    {level_address(cells, top), level_address(cells, top - 1), matrix});
}

TRELIC_FUNC void qzModelMtxStackPop(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord cells = module.cells(rdram);
    const int32_t top = cells.s32(state::stack_top);
    if (top != empty) {
        cells.set_s32(state::stack_top, top - 1);
    }
}

} // namespace models_matrix_stack_cpp
