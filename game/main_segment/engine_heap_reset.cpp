// Building the heap empty (start-up and every game-state change) and the debug
// fills of free memory and of the main thread's unused stack.
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/engine_heap_layout.h"
#include "game/main_segment/memory_copy.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace engine_heap_reset_cpp {

using game::kit::guest_u8;
using game::kit::guest_word;

using namespace game::main_segment;
using namespace game::main_segment::heap;

namespace {

// Either setting is enough: a clear flag with a fill byte of 0 still leads to a fill, with zeros.
bool fill_configured(uint8_t* rdram) {
    return guest_word(rdram, clear_flag) != 0 || guest_u8(rdram, fill_byte) != 0;
}

// Needs the free list to be built already, because qzMemFillFree walks it.
void fill_free_and_stack(uint8_t* rdram, trelic_context* ctx) {
    const uint8_t value = guest_u8(rdram, fill_byte);
    game::kit::GuestCall(rdram, ctx).word(value).call(qzMemFillFree);
    game::kit::GuestCall(rdram, ctx).word(value).call(qzMemFillStack);
}

} // namespace

// Makes the whole region a single free block. Earlier allocations are simply forgotten, so payload
// addresses from before this call must not be released afterwards.
TRELIC_FUNC void qzMemInitBlocks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    guest_word(rdram, free_head) = region_start;
    guest_word(rdram, region_start + node_next) = 0;
    guest_word(rdram, region_start + node_size) = region_end - region_start;
    guest_word(rdram, free_block_count) = 1;
    guest_word(rdram, free_block_high_water) = 1;
}

// Builds the list before any fill. Apart from the free-block count and its high-water mark it
// leaves the statistics as they are; qzMemReset is the one that zeroes counters.
TRELIC_FUNC void qzMemStartup(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::GuestCall(rdram, ctx).call(qzMemInitBlocks);
    if (fill_configured(rdram)) {
        fill_free_and_stack(rdram, ctx);
    }
}

// Discards every allocation and restarts the search and fragmentation sums. A non-zero argument
// forces the fill even when neither the clear flag nor the fill byte asks for it; the value
// written is still the fill byte.
TRELIC_FUNC void qzMemReset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t fill_requested = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::GuestCall(rdram, ctx).call(qzMemInitBlocks);
    guest_word(rdram, free_block_count) = 1;
    guest_word(rdram, free_block_high_water) = 1;
    guest_word(rdram, allocation_count) = 0;
    guest_word(rdram, allocation_fragmentation_sum) = 0;
    guest_word(rdram, release_fragmentation_sum) = 0;
    guest_word(rdram, last_search_length) = 0;
    guest_word(rdram, total_search_length) = 0;
    if (fill_requested != 0 || fill_configured(rdram)) {
        fill_free_and_stack(rdram, ctx);
    }
}

TRELIC_FUNC void qzMemFillFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = game::kit::Arguments(rdram, ctx).word(0);
    // The length passed below is the block size less 8, so a free block must never be smaller than
    // its node. Allocation keeps to this: even a 1-byte request occupies 8 bytes, and a split-off
    // tail is larger than 8.
    for (uint32_t block = guest_word(rdram, free_head); block != 0; block = guest_word(rdram, block + node_next)) {
        // The node stays intact: only the bytes behind it are filled.
        game::kit::GuestCall(rdram, ctx)
            .word(block + node_bytes)
            .word(value)
            .word(guest_word(rdram, block + node_size) - node_bytes)
            .call(qzMemSet_address);
    }
}

// The stack grows downwards, so the bytes from its base up to just below the stack pointer are
// unused and can be overwritten.
TRELIC_FUNC void qzMemFillStack(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = game::kit::Arguments(rdram, ctx).word(0);
    // Can wrap for a very low stack pointer, so it is used only after the check that follows.
    const uint32_t end = static_cast<uint32_t>(ctx->r29) - stack_fill_gap;
    // MENDED: a stack pointer below the floor (not the main thread's stack) leaves nothing to fill.
    if (static_cast<uint32_t>(ctx->r29) < boot::main_stack_base + stack_fill_gap) {
        return;
    }
    // With the stack pointer 0x400 above the base, 0x3CC bytes are filled; at exactly 0x34 above
    // it the length is 0.
    game::kit::GuestCall(rdram, ctx)
        .word(boot::main_stack_base)
        .word(value)
        .word(end - boot::main_stack_base)
        .call(qzMemSet_address);
}

} // namespace engine_heap_reset_cpp
