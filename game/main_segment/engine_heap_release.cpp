// Release: a block goes back into the address-ordered free list, merged with the
// free neighbours it touches.
#include "main_segment/engine_heap.h"
#include "main_segment/engine_heap_layout.h"

#include "kit/guest_arguments.h"
#include "kit/guest_call.h"
#include "translated_function.h"

using namespace game::main_segment::heap;

TRELIC_FUNC void qzMemFreeInsert(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t block = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t size = word(rdram, block + node_size);
    const uint32_t head = word(rdram, free_head);
    if (head == 0) {
        word(rdram, free_head) = block;
        word(rdram, free_block_count) += 1;
        return;
    }

    uint32_t below = 0;
    uint32_t above = head;
    while (above != 0 && above < block) {
        below = above;
        above = word(rdram, above + node_next);
    }

    if (below != 0 && below + word(rdram, below + node_size) == block) {
        if (block + size == above) {
            word(rdram, below + node_size) += size + word(rdram, above + node_size);
            word(rdram, below + node_next) = word(rdram, above + node_next);
            word(rdram, free_block_count) -= 1;
        } else {
            word(rdram, below + node_size) += size;
        }
        return;
    }
    const uint32_t link = below == 0 ? free_head : below + node_next;
    if (above != 0 && block + size == above) {
        word(rdram, block + node_next) = word(rdram, above + node_next);
        word(rdram, block + node_size) = size + word(rdram, above + node_size);
        word(rdram, link) = block;
        return;
    }
    word(rdram, block + node_next) = above;
    word(rdram, link) = block;
    const uint32_t count = word(rdram, free_block_count) + 1;
    word(rdram, free_block_count) = count;
    if (count > word(rdram, free_block_high_water)) {
        word(rdram, free_block_high_water) = count;
    }
}

TRELIC_FUNC void qzMemFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t payload = game::kit::Arguments(rdram, ctx).word(0);
    if (payload == 0) {
        return;
    }
    const uint32_t header = word(rdram, payload - 4);
    const uint32_t block = payload - 4 - ((header >> header_pad_shift) & header_pad_mask) * 4;
    word(rdram, block + node_next) = 0;
    word(rdram, block + node_size) = (header & header_size_mask) * 4;
    game::kit::GuestCall(rdram, ctx).word(block).call(qzMemFreeInsert);
    word(rdram, release_fragmentation_sum) += word(rdram, free_block_count);
    word(rdram, release_count) += 1;
}

TRELIC_FUNC void qzMemFreeBlock(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::GuestCall(rdram, ctx).word(game::kit::Arguments(rdram, ctx).word(0)).call(qzMemFree);
}
