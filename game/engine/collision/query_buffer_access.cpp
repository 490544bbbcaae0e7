// The query buffer's accessors: the tables' and shared words' addresses, the record pool
// in force, the parameter lists and the context.
#include "game/engine/collision/query_buffer.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace query_buffer_access_cpp {

using namespace game::engine::query_buffer;
using game::kit::GuestRecord;
using Prototype = game::kit::ArgumentLayout::Prototype;

// The value handed out is the content of the cell that qzQueryEntry fills, so it means something
// only between the entry and qzQueryShutdown. The same holds for the id, vector and flag tables
// below.
TRELIC_FUNC void qzQueryGetKeys(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u32(state::keys));
}

TRELIC_FUNC void qzQueryGetIds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u32(state::ids));
}

TRELIC_FUNC void qzQueryGetVectors(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u32(state::vectors));
}

// With a caller's pool in force the answer is the smaller of the two sizes, because the parallel
// tables keep the module's own capacity whatever the pool holds. With a capacity of 100, a pool of
// 40 answers 40 and a pool of 300 answers 100.
TRELIC_FUNC void qzQueryGetRecordCapacity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord c = module.cells(rdram);
    const int32_t capacity = c.s32(state::capacity);
    if (c.u32(state::caller_pool) == 0) {
        game::kit::return_signed(ctx, capacity);
        return;
    }
    const int32_t pool = c.s32(state::caller_pool_count);
    game::kit::return_signed(ctx, pool < capacity ? pool : capacity);
}

// Unlike the table getters, this gives the address of the cell itself: the users store their
// result count through it, and qzQuerySortResults reads and trims that same word.
TRELIC_FUNC void qzQueryGetCountPtr(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.address_of(state::count));
}

TRELIC_FUNC void qzQueryGetTagPtr(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.address_of(state::tag_word));
}

TRELIC_FUNC void qzQueryGetFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u32(state::flags));
}

// This tests the same cell as qzQueryGetRecordCapacity, so the pool's address and its size switch
// together.
TRELIC_FUNC void qzQueryGetRecords(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord c = module.cells(rdram);
    const uint32_t pool = c.u32(state::caller_pool);
    game::kit::return_unsigned(ctx, pool != 0 ? pool : c.u32(state::records));
}

TRELIC_FUNC void qzQuerySetParams(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx, Prototype::variadic);
    // The read still has to happen: it steps the list past the first word, which the loop would
    // otherwise take for a key.
    args.word(); // not used
    // Pairs until a key other than 1: an unknown key ends the list too.
    while (args.signed_word() == query_parameter_key) {
        // A repeated key overwrites, so the pairs (1, 5), (1, 9) followed by key 0 leave 9. The
        // list must end in a key other than 1, as nothing else stops the loop.
        module.cells(rdram).set_s32(state::query_parameter, args.signed_word());
    }
}

TRELIC_FUNC void qzQueryGetParams(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx, Prototype::variadic);
    args.word(); // not used
    while (args.signed_word() == query_parameter_key) {
        // Here the word after each key is a guest address that receives the parameter, not a
        // value.
        game::kit::guest_word(rdram, args.word()) = module.cells(rdram).u32(state::query_parameter);
    }
}

TRELIC_FUNC void qzQuerySetRecordPool(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord c = module.cells(rdram);
    // Only the address is kept, so the pool must outlive its use here, and qzQueryShutdown does
    // not free it. Passing 0 puts the module's own records back in force, and the count is then
    // ignored.
    c.set_u32(state::caller_pool, args.word(0));
    c.set_s32(state::caller_pool_count, args.signed_word(1));
}

TRELIC_FUNC void qzQuerySetContext(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord c = module.cells(rdram);
    c.set_u32(state::context_word, args.word(0));
    // Only the low 16 bits are kept and they are read back unsigned: 0x12345 returns as 0x2345,
    // and -1 as 65535.
    c.set_u16(state::context_index, static_cast<uint16_t>(args.word(1)));
}

TRELIC_FUNC void qzQueryGetContext(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u32(state::context_word));
}

// qzQueryEntry does not reset this word; it starts from the module's zero-initialised data and
// changes through this address.
TRELIC_FUNC void qzQueryGetCounterPtr(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.address_of(state::counter_word));
}

TRELIC_FUNC void qzQueryGetCounter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u32(state::counter_word));
}

TRELIC_FUNC void qzQueryGetContextIndex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u16(state::context_index));
}

} // namespace query_buffer_access_cpp
