// Allocation: first fit with alignment, and the thin entry points over it.
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/engine_heap_layout.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace engine_heap_allocate_cpp {

using game::kit::fill_guest_bytes;
using game::kit::guest_word;

using namespace game::main_segment;
using namespace game::main_segment::heap;

namespace {

// This only bounds the raw size argument. The header's own limit is tighter: largest_block is
// 0xFFFFF * 4 = 4194300 bytes, about half of this.
constexpr int32_t largest_request = 0x7FFFFF;

// MENDED: a block the header's 4 + 20 bits cannot describe is refused: qzMemFree would see another block.
bool header_can_describe(uint32_t needed, uint32_t alignment) {
    // The sum is the worst case for the block as it will be recorded. On word-aligned blocks the
    // pad is at most alignment - 4, and a tail of up to node_bytes is handed out with the block
    // instead of being split off.
    return needed + (alignment - 4) + node_bytes <= largest_block;
}

} // namespace

// Walks the free list for the first block that holds pad, header and payload, unlinks it, gives
// the unused tail back through qzMemFreeInsert and writes the header that qzMemFree later decodes.
// The result is the payload address, or 0 when the request is refused or nothing fits.
TRELIC_FUNC void qzMemAllocAligned(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t size = args.signed_word(0);
    const uint32_t alignment = args.word(1);
    // QUIRK: alignment 0 stops the game as the console's division by zero did.
    if (alignment == 0) {
        // This test comes before the size check, so alignment 0 stops even a request for 0 bytes.
        do_break(qzMemAllocAligned_address); // the console's division by zero trap
    }
    if (size <= 0 || size > largest_request) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // Adds the 4-byte header and rounds up to a word: size 10 gives 16, size 1 gives 8. The
    // minimum of 8 matters, because a released block must have room for its next and size words.
    const uint32_t needed = (static_cast<uint32_t>(size) + 7) & ~3u;
    // MENDED: an alignment not a power of two or above 64 gives 0; its pad would not fit the header's 4 bits.
    if ((alignment & (alignment - 1)) != 0 || alignment > largest_alignment ||
        !header_can_describe(needed, alignment)) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    guest_word(rdram, last_search_length) = 0;

    uint32_t previous = 0;
    uint32_t block = guest_word(rdram, free_head);
    // The pad depends on each block's address, so it is worked out anew per block. The comparison
    // is strict: a block of exactly pad + needed bytes is passed over.
    while (block != 0 && !(pad_for(block, alignment) + needed < guest_word(rdram, block + node_size))) {
        guest_word(rdram, last_search_length) += 1;
        previous = block;
        block = guest_word(rdram, block + node_next);
    }
    guest_word(rdram, total_search_length) += guest_word(rdram, last_search_length);
    if (block == 0) {
        // Set only when the search runs out of blocks; the refusals above leave it alone.
        guest_word(rdram, allocation_failed) = 1;
        game::kit::return_unsigned(ctx, 0);
        return;
    }

    // Unlinking must come before the tail is inserted; otherwise qzMemFreeInsert would find this
    // block still in the list. The size word stays readable after the unlink.
    unlink_free_block(rdram, previous, block);
    const uint32_t pad = pad_for(block, alignment);
    const uint32_t used = pad + needed;
    const uint32_t block_size = guest_word(rdram, block + node_size);
    uint32_t allocated = block_size;
    // With used = 52, a 64-byte block leaves 12 bytes, which become a free block. With used = 56
    // the remaining 8 stay with the allocation and the header records all 64.
    if (used + node_bytes < block_size) {
        const uint32_t rest = block + used;
        guest_word(rdram, rest + node_next) = 0;
        guest_word(rdram, rest + node_size) = block_size - used;
        game::kit::GuestCall(rdram, ctx).word(rest).call(qzMemFreeInsert);
        allocated = used;
    }
    // Overwrites the old node when the pad is 0 or 4, so the block's size has to be read first.
    guest_word(rdram, block + pad) = make_header(pad, allocated);
    guest_word(rdram, allocation_fragmentation_sum) += guest_word(rdram, free_block_count);
    guest_word(rdram, allocation_count) += 1;
    const uint32_t payload = block + pad + 4;
    // Clears the requested bytes only, not the rounding or the tail.
    if (guest_word(rdram, clear_flag) != 0) {
        fill_guest_bytes(rdram, payload, static_cast<uint32_t>(size), 0);
    }
    game::kit::return_unsigned(ctx, payload);
}

// Fixes the alignment at 8; a refusal comes back as 0 in v0.
TRELIC_FUNC void qzMemAlloc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::CallResult allocated =
        game::kit::GuestCall(rdram, ctx).word(game::kit::Arguments(rdram, ctx).word(0)).word(8).call(qzMemAllocAligned);
    game::kit::return_unsigned(ctx, allocated.v0);
}

// The same with alignment 16: a block at 0x80100000 gets pad 12 and its payload at 0x80100010.
TRELIC_FUNC void qzMemAlloc16(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::CallResult allocated =
        game::kit::GuestCall(rdram, ctx).word(game::kit::Arguments(rdram, ctx).word(0)).word(16).call(qzMemAllocAligned);
    game::kit::return_unsigned(ctx, allocated.v0);
}

} // namespace engine_heap_allocate_cpp
