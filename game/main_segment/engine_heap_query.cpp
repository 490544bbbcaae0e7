// Walks of the free list that report on it.
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/engine_heap_layout.h"

#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace engine_heap_query_cpp {

using game::kit::guest_word;

using namespace game::main_segment;
using namespace game::main_segment::heap;

// Adds up whole block sizes, node bytes included, and gives 0 for an empty list. The total says
// nothing about the largest possible request: free blocks of 32 and 64 bytes total 96, yet 80
// bytes cannot be allocated.
TRELIC_FUNC void qzMemFreeTotal(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t total = 0;
    for (uint32_t block = guest_word(rdram, free_head); block != 0; block = guest_word(rdram, block + node_next)) {
        total += guest_word(rdram, block + node_size);
    }
    game::kit::return_unsigned(ctx, total);
}

// Total in v0, largest in v1, smallest in a0 (0xFFFFFFFF for an empty list).
TRELIC_FUNC void qzMemFreeStats(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t total = 0;
    uint32_t largest = 0;
    // Starts at the highest value so that the first block always replaces it.
    uint32_t smallest = 0xFFFFFFFFu;
    for (uint32_t block = guest_word(rdram, free_head); block != 0; block = guest_word(rdram, block + node_next)) {
        const uint32_t size = guest_word(rdram, block + node_size);
        total += size;
        largest = size > largest ? size : largest;
        smallest = size < smallest ? size : smallest;
    }
    game::kit::return_unsigned(ctx, total);
    // r3 and r4 are v1 and a0, set directly as extra results beside v0.
    ctx->r3 = largest;
    ctx->r4 = smallest;
}

// Follows the links without reading sizes and returns 0. It ends only if the list is terminated by
// a 0 link.
TRELIC_FUNC void qzMemWalkFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    uint32_t block = guest_word(rdram, free_head);
    while (block != 0) {
        block = guest_word(rdram, block + node_next);
    }
    game::kit::return_unsigned(ctx, 0);
}

} // namespace engine_heap_query_cpp
