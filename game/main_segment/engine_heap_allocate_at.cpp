// Taking a caller-chosen range out of the free list (the graphics manager's framebuffers).
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/engine_heap_layout.h"

#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace engine_heap_allocate_at_cpp {

using game::kit::fill_guest_bytes;
using game::kit::guest_word;

using namespace game::main_segment;
using namespace game::main_segment::heap;

// Carves the range [address, address + rounded size) out of the one free block that contains it,
// returning 0, or -1 if no free block does. No header is written, so the range cannot be handed to
// qzMemFree, which relies on the word before the payload.
TRELIC_FUNC void qzMemAllocAt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t size = args.word(1);
    const uint32_t before_out = args.word(2);
    const uint32_t after_out = args.word(3);
    const uint32_t rounded = (size + 3) & ~3u;

    uint32_t previous = 0;
    uint32_t block = guest_word(rdram, free_head);
    // Stops at the last free block that starts at or below the address, or at the head if even
    // that lies above it. Address order makes this the only candidate.
    while (block != 0 && guest_word(rdram, block + node_next) != 0 && guest_word(rdram, block + node_next) <= address) {
        previous = block;
        block = guest_word(rdram, block + node_next);
    }
    const uint64_t block_end = uint64_t{block} + guest_word(rdram, block + node_size);
    // Both ends are 64-bit so that a range near the top of the address space cannot wrap and
    // appear to fit: 0xFFFFFFF0 + 0x20 stays 0x100000010.
    const uint64_t range_end = uint64_t{address} + rounded;
    // On failure neither output word is written and the list is unchanged.
    if (block == 0 || address < block || block_end < range_end) {
        game::kit::return_signed(ctx, -1);
        return;
    }

    const uint32_t before = address - block;
    const uint32_t after = static_cast<uint32_t>(block_end - range_end);
    const uint32_t rest = static_cast<uint32_t>(range_end);
    uint32_t before_taken = before;
    uint32_t after_taken = after;
    if (before >= 9 && after >= 9) {
        // The block's old link is copied before it is redirected to the new node. With 64 bytes
        // before and 32 after, one free block becomes two, hence the count goes up.
        guest_word(rdram, rest + node_next) = guest_word(rdram, block + node_next);
        guest_word(rdram, rest + node_size) = after;
        guest_word(rdram, block + node_next) = rest;
        guest_word(rdram, block + node_size) = before;
        guest_word(rdram, free_block_count) += 1;
        before_taken = 0;
        after_taken = 0;
    } else if (before >= 9 && after < 8) {
        // Shrinking in place keeps the block's address and link, so the list needs no other
        // change.
        guest_word(rdram, block + node_size) = before;
        before_taken = 0;
    } else if (before < 8 && after >= 9) {
        guest_word(rdram, rest + node_next) = guest_word(rdram, block + node_next);
        guest_word(rdram, rest + node_size) = after;
        // The node at the range's end takes the block's place in the list, so the free-block count
        // stays the same.
        guest_word(rdram, previous == 0 ? free_head : previous + node_next) = rest;
        after_taken = 0;
    } else {
        // MENDED: remainders too small for a node go with the range, and the unlink lowers the free-block count.
        unlink_free_block(rdram, previous, block);
    }
    // The outputs tell the caller how many bytes beyond its range it now holds on either side.
    // With 4 bytes before and 32 after they are 4 and 0.
    guest_word(rdram, before_out) = before_taken;
    guest_word(rdram, after_out) = after_taken;
    if (guest_word(rdram, clear_flag) != 0) {
        fill_guest_bytes(rdram, address, size, 0);
    }
    game::kit::return_signed(ctx, 0);
}

} // namespace engine_heap_allocate_at_cpp
