// Release: a block goes back into the address-ordered free list, merged with the
// free neighbours it touches.
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/engine_heap_layout.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace engine_heap_release_cpp {

using game::kit::guest_word;

using namespace game::main_segment;
using namespace game::main_segment::heap;

// Expects the size word of the block to be set already. It finds the free neighbours on either
// side by address, then merges with both, with the lower, with the upper, or links the block in as
// a new entry.
TRELIC_FUNC void qzMemFreeInsert(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t block = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t size = guest_word(rdram, block + node_size);
    const uint32_t head = guest_word(rdram, free_head);
    if (head == 0) {
        // The block's next word is not written on this path, so callers store 0 there beforehand.
        // The high-water mark needs no update, as qzMemInitBlocks starts it at 1.
        guest_word(rdram, free_head) = block;
        guest_word(rdram, free_block_count) += 1;
        return;
    }

    uint32_t below = 0;
    uint32_t above = head;
    while (above != 0 && above < block) {
        below = above;
        above = guest_word(rdram, above + node_next);
    }

    // Example: below at 0x80100000 with size 0x40, block at 0x80100040 with size 0x20 and above at
    // 0x80100060 with size 0x10 end as one block of size 0x70. Two free entries became one, so the
    // count drops.
    if (below != 0 && below + guest_word(rdram, below + node_size) == block) {
        if (block + size == above) {
            guest_word(rdram, below + node_size) += size + guest_word(rdram, above + node_size);
            guest_word(rdram, below + node_next) = guest_word(rdram, above + node_next);
            guest_word(rdram, free_block_count) -= 1;
        } else {
            guest_word(rdram, below + node_size) += size;
        }
        return;
    }
    const uint32_t link = below == 0 ? free_head : below + node_next;
    // The block absorbs the one above and takes over its list position, which leaves the count
    // unchanged.
    if (above != 0 && block + size == above) {
        guest_word(rdram, block + node_next) = guest_word(rdram, above + node_next);
        guest_word(rdram, block + node_size) = size + guest_word(rdram, above + node_size);
        guest_word(rdram, link) = block;
        return;
    }
    guest_word(rdram, block + node_next) = above;
    guest_word(rdram, link) = block;
    const uint32_t count = guest_word(rdram, free_block_count) + 1;
    guest_word(rdram, free_block_count) = count;
    if (count > guest_word(rdram, free_block_high_water)) {
        guest_word(rdram, free_block_high_water) = count;
    }
}

// Rebuilds the free node from the header word and inserts it; a payload of 0 is ignored.
TRELIC_FUNC void qzMemFree(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t payload = game::kit::Arguments(rdram, ctx).word(0);
    if (payload == 0) {
        return;
    }
    const uint32_t header = guest_word(rdram, payload - 4);
    // A payload at 0x80100010 with header 0x00300010 has pad 3 * 4 = 12 and size 0x10 * 4 = 64, so
    // the block starts at 0x80100000.
    const uint32_t block = payload - 4 - ((header >> header_pad_shift) & header_pad_mask) * 4;
    // With pad 0 the header lies exactly here, so it must have been read before this store.
    guest_word(rdram, block + node_next) = 0;
    guest_word(rdram, block + node_size) = (header & header_size_mask) * 4;
    game::kit::GuestCall(rdram, ctx).word(block).call(qzMemFreeInsert);
    // Sampled after the insert, so any merging is already reflected in the count.
    guest_word(rdram, release_fragmentation_sum) += guest_word(rdram, free_block_count);
    guest_word(rdram, release_count) += 1;
}

// Takes a payload address, not a block address, since it forwards the argument to qzMemFree.
TRELIC_FUNC void qzMemFreeBlock(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::GuestCall(rdram, ctx).word(game::kit::Arguments(rdram, ctx).word(0)).call(qzMemFree);
}

} // namespace engine_heap_release_cpp
