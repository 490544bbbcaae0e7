// The per-frame pool and the matrix commands: a matrix copied into the current
// buffer and loaded or multiplied by gSPMatrix, a matrix already in RAM appended as
// it is, the model-view pop, and the previous frame's counts.
#include "game/engine/math/fixed_matrices_calls.h"
#include "qev/translated_function.h"

namespace imtx_pool_cpp {

using namespace game::engine::fixed_matrices;
namespace kit = game::kit;

namespace {

// Turns matrices into display-list commands, taking storage from the current buffer when the
// matrix comes by value. The two load routines go through emit to qzImtxEmit, which claims a slot,
// has qzImtxSet fill it and passes its address to qzImtxEmitAddress, where the command is appended
// and counted. Used slots and counts live in the module's cells and start over at each frame
// start.
constexpr uint32_t push_bit = rcp::f3dex2::G_MTX_PUSH;
constexpr uint32_t load_bit = rcp::f3dex2::G_MTX_LOAD;
constexpr uint32_t model_view_load = rcp::f3dex2::G_MTX_MODELVIEW | rcp::f3dex2::G_MTX_LOAD;
constexpr uint32_t projection_load = rcp::f3dex2::G_MTX_PROJECTION | rcp::f3dex2::G_MTX_LOAD;
/// KSEG0 to physical, modulo 2^32, as the command's address word takes it.
constexpr uint32_t kseg0_to_physical = 0x80000000u;

// The flags follow the matrix words, which is where qzImtxEmit looks for them.
kit::CallResult emit(uint8_t* rdram, trelic_context* ctx, const MtxWords& m, uint32_t flags) {
    kit::GuestCall call(rdram, ctx);
    pass_mtx(call, m).word(flags);
    return module.call(call, qzImtxEmit_offset);
}

} // namespace

TRELIC_FUNC void qzImtxEmitAddress(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t mtx = args.word(0);
    const uint32_t flags = args.word(1) & 0xFFFFu;
    // The command holds the push bit inverted, so a plain model-view load, 0x02, is sent as 0x03.
    // Adding 0x80000000 wraps a KSEG0 address to physical: 0x80123440 becomes 0x00123440.
    append(rdram, ctx, command::matrix | ((flags ^ push_bit) & 0xFFu), mtx + kseg0_to_physical);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t current = s.u16(state::current);
    // Without the load bit the matrix is multiplied onto the stack's top. Such a command counts in
    // both totals: five matrices, two of them multiplied, give emitted 5 and multiplied 2.
    if ((flags & load_bit) == 0) {
        s.set_s32(state::multiplied + 4 * current, s.s32(state::multiplied + 4 * current) + 1);
    }
    s.set_s32(state::emitted + 4 * current, s.s32(state::emitted + 4 * current) + 1);
}

TRELIC_FUNC void qzImtxEmit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const MtxWords m = mtx_argument(args, 0);
    const uint32_t flags = args.word(static_cast<int>(mtx_words)) & 0xFFFFu;
    const kit::GuestRecord s = module.cells(rdram);
    const int16_t used = s.s16(state::used);
    // With a capacity of 100, used 99 still gets the last slot and 100 is refused, with no command
    // appended.
    if (!(used < s.s16(state::capacity))) {
        kit::return_unsigned(ctx, 0); // full until the next frame start
        return;
    }
    const uint32_t buffer = s.u32(state::buffers + 4u * s.u16(state::current));
    if (buffer == 0) {
        kit::return_unsigned(ctx, 0); // the heap had no room for it at load: a pool that is always full
        return;
    }
    // Slots are 64 bytes apart, so with three in use the next begins 192 bytes into the buffer.
    const uint32_t slot = buffer + static_cast<uint32_t>(used) * mtx_bytes;
    kit::GuestCall set(rdram, ctx);
    // The zero fills argument word 1, since qzImtxSet reads its matrix from word 2 on.
    set.word(slot).word(0);
    module.call(pass_mtx(set, m), qzImtxSet_offset);
    s.set_u16(state::used, static_cast<uint16_t>(used + 1));
    module.call(rdram, ctx, qzImtxEmitAddress_offset, {slot, flags});
    // The returned address holds this matrix until the buffer becomes current again and the slot
    // is reused.
    kit::return_unsigned(ctx, slot);
}

TRELIC_FUNC void qzImtxLoadModelView(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const MtxWords m = mtx_argument(kit::Arguments(rdram, ctx), 0);
    // Passes on the slot address, or 0 when the pool refused the matrix.
    kit::return_unsigned(ctx, emit(rdram, ctx, m, model_view_load).v0);
}

TRELIC_FUNC void qzImtxLoadProjection(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const MtxWords m = mtx_argument(kit::Arguments(rdram, ctx), 0);
    kit::return_unsigned(ctx, emit(rdram, ctx, m, projection_load).v0);
}

// Takes no pool slot and leaves both counts alone.
TRELIC_FUNC void qzImtxPop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    append(rdram, ctx, command::pop_model_view, command::pop_model_view_bytes);
}

TRELIC_FUNC void qzImtxGetStats(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t which = kit::Arguments(rdram, ctx).signed_word(0);
    const kit::GuestRecord s = module.cells(rdram);
    // The other buffer's counts are final, while the current ones are still growing.
    const uint32_t previous = s.u16(state::current) ^ 1u;
    // Stays 0 for a selector that matches neither count.
    int32_t value = 0;
    if (which == stats::emitted) {
        value = s.s32(state::emitted + 4 * previous);
    } else if (which == stats::multiplied) {
        value = s.s32(state::multiplied + 4 * previous);
    }
    kit::return_signed(ctx, value);
}

} // namespace imtx_pool_cpp
