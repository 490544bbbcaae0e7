// The module's camera matrices and the hand-over of matrices to the display list:
// each is converted to Mtx in a temporary and passed by value to IMTX, which copies
// it into the frame's pool and appends gSPMatrix. The whole camera goes to the
// projection slot (view x projection); the model-view stack starts from identity.
#include "game/engine/math/float_matrices_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace fmtx_emission_cpp {

using namespace game::engine::float_matrices;
namespace kit = game::kit;

namespace {

constexpr uint32_t mtx_bytes = 64;

/// Converts the float matrix at `src` into the Mtx at `temporary` and calls IMTX's
/// `fixed_slot` with it by value (then the flags, for the emit slot).
uint32_t hand_over(uint8_t* rdram, trelic_context* ctx, uint32_t temporary, uint32_t src, uint32_t fixed_slot,
                   const uint32_t* flags = nullptr) {
    module.call(rdram, ctx, qzMtxToFixed_offset, {temporary, src});
    kit::GuestCall call(rdram, ctx);
    pass_mtx(call, rdram, temporary);
    if (flags != nullptr) {
        call.word(*flags);
    }
    return neighbours.call(call, state::fixed_matrix_module, fixed_slot).v0;
}

/// Rebuilds view x projection and loads it as the projection; the pool copy's address, or 0.
uint32_t load_view_projection(uint8_t* rdram, trelic_context* ctx, uint32_t temporary) {
    module.call(rdram, ctx, qzMtxMul_offset,
                {module.address_of(state::view_projection), module.address_of(state::projection),
                 module.address_of(state::view)});
    return hand_over(rdram, ctx, temporary, module.address_of(state::view_projection), fixed_slot::load_projection);
}

} // namespace

TRELIC_FUNC void qzMtxLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t src = args.word(0);
    const uint32_t flags = args.word(1) & 0xFFFFu;
    kit::GuestStackFrame frame(ctx, mtx_bytes);
    kit::return_unsigned(ctx, hand_over(rdram, ctx, frame.reserve(mtx_bytes, 8), src, fixed_slot::emit, &flags));
}

TRELIC_FUNC void qzMtxPush(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t src = kit::Arguments(rdram, ctx).word(0);
    const uint32_t flags = matrix_flags::push | matrix_flags::load; // model-view
    kit::return_unsigned(ctx, module.call(rdram, ctx, qzMtxLoad_offset, {src, flags}).v0);
}

TRELIC_FUNC void qzMtxPop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.call(rdram, ctx, state::fixed_matrix_module, fixed_slot::pop);
}

TRELIC_FUNC void qzMtxSetProjection(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t src = kit::Arguments(rdram, ctx).word(0);
    module.call(rdram, ctx, qzMtxCopy_offset, {module.address_of(state::projection), src});
    kit::GuestStackFrame frame(ctx, mtx_bytes);
    kit::return_unsigned(ctx, load_view_projection(rdram, ctx, frame.reserve(mtx_bytes, 8)));
}

TRELIC_FUNC void qzMtxSetView(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t src = kit::Arguments(rdram, ctx).word(0);
    const uint32_t view = module.address_of(state::view);
    module.call(rdram, ctx, qzMtxCopy_offset, {view, src});
    kit::GuestStackFrame frame(ctx, matrix_bytes + mtx_bytes);
    // The camera frame (x right, y forward, z up) turned to the projection's (y up, looking along -z).
    const uint32_t turn = frame.reserve(matrix_bytes);
    module.call(rdram, ctx, qzMtxIdentity_offset, {turn});
    rotate(rdram, ctx, turn, module.cells(rdram).f32(state::negative_quarter_turn), axis::x);
    module.call(rdram, ctx, qzMtxMul_offset, {view, turn, view});
    const uint32_t temporary = frame.reserve(mtx_bytes, 8);
    load_view_projection(rdram, ctx, temporary);
    neighbours.call(rdram, ctx, state::fixed_matrix_module, fixed_slot::identity, {temporary});
    kit::GuestCall call(rdram, ctx);
    pass_mtx(call, rdram, temporary);
    kit::return_unsigned(ctx, neighbours.call(call, state::fixed_matrix_module, fixed_slot::load_model_view).v0);
}

TRELIC_FUNC void qzMtxGetView(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, qzMtxCopy_offset, {kit::Arguments(rdram, ctx).word(0), module.address_of(state::view)});
}

TRELIC_FUNC void qzMtxGetViewProjection(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, qzMtxCopy_offset,
                {kit::Arguments(rdram, ctx).word(0), module.address_of(state::view_projection)});
}

} // namespace fmtx_emission_cpp
