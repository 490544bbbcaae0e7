// Building the heap empty (start-up and every game-state change) and the debug
// fills of free memory and of the main thread's unused stack.
#include "main_segment/engine_heap.h"
#include "main_segment/engine_heap_layout.h"

#include "kit/guest_arguments.h"
#include "kit/guest_call.h"
#include "translated_function.h"

using namespace game::main_segment::heap;

namespace {

bool fill_configured(uint8_t* rdram) {
    return word(rdram, clear_flag) != 0 || trelic::mem_bu(rdram, trelic::sign_extend_word(fill_byte)) != 0;
}

void fill_free_and_stack(uint8_t* rdram, trelic_context* ctx) {
    const uint8_t value = trelic::mem_bu(rdram, trelic::sign_extend_word(fill_byte));
    game::kit::GuestCall(rdram, ctx).word(value).call(qzMemFillFree);
    game::kit::GuestCall(rdram, ctx).word(value).call(qzMemFillStack);
}

} // namespace

TRELIC_FUNC void qzMemInitBlocks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    word(rdram, free_head) = region_start;
    word(rdram, region_start + node_next) = 0;
    word(rdram, region_start + node_size) = region_end - region_start;
    word(rdram, free_block_count) = 1;
    word(rdram, free_block_high_water) = 1;
}

TRELIC_FUNC void qzMemStartup(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::GuestCall(rdram, ctx).call(qzMemInitBlocks);
    if (fill_configured(rdram)) {
        fill_free_and_stack(rdram, ctx);
    }
}

TRELIC_FUNC void qzMemReset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t fill_requested = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::GuestCall(rdram, ctx).call(qzMemInitBlocks);
    word(rdram, free_block_count) = 1;
    word(rdram, free_block_high_water) = 1;
    word(rdram, allocation_count) = 0;
    word(rdram, allocation_fragmentation_sum) = 0;
    word(rdram, release_fragmentation_sum) = 0;
    word(rdram, last_search_length) = 0;
    word(rdram, total_search_length) = 0;
    if (fill_requested != 0 || fill_configured(rdram)) {
        fill_free_and_stack(rdram, ctx);
    }
}

TRELIC_FUNC void qzMemFillFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = game::kit::Arguments(rdram, ctx).word(0);
    for (uint32_t block = word(rdram, free_head); block != 0; block = word(rdram, block + node_next)) {
        // The node stays intact: only the bytes behind it are filled.
        game::kit::GuestCall(rdram, ctx)
            .word(block + node_bytes)
            .word(value)
            .word(word(rdram, block + node_size) - node_bytes)
            .call(game::main_segment::qzMemSet_address);
    }
}

TRELIC_FUNC void qzMemFillStack(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t end = static_cast<uint32_t>(ctx->r29) - stack_fill_gap;
    // A stack pointer below the floor (not the main thread's stack) leaves nothing to fill.
    if (static_cast<uint32_t>(ctx->r29) < main_stack_floor + stack_fill_gap) {
        return;
    }
    game::kit::GuestCall(rdram, ctx).word(main_stack_floor).word(value).word(end - main_stack_floor).call(game::main_segment::qzMemSet_address);
}
