/*
 * Hands out guest memory by moving one cursor forward through a block. The guest entry
 * alHeapDBAlloc and the host helper heap_alloc both end in heap_allocate, so one rule decides what
 * fits. alHeapInit must have filled the heap record first, because allocation reads the block's
 * start, cursor and length from it.
 */
#include "game/main_segment/audio_library/audio_heap.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace game::audio_library {

uint32_t heap_allocate(uint8_t* rdram, uint32_t heap_address, int32_t count, int32_t size) {
    const kit::GuestRecord heap(rdram, heap_address);
    // MENDED: sized in 64 bits: a 32-bit wrap would hand out memory outside the heap or move cur backwards.
    const int64_t wanted = static_cast<int64_t>(count) * size;
    if (wanted < 0) {
        return 0;
    }
    // Rounds up to the next multiple of 16: 3 items of 10 bytes are 30, plus 15 is 45, masked to
    // 32. A request for 0 bytes stays 0, so it returns the cursor without moving it.
    const uint64_t bytes = (static_cast<uint64_t>(wanted) + (heap_alignment - 1)) & ~uint64_t{heap_alignment - 1};
    const uint32_t cur = heap.u32(al_heap::cur);
    const int64_t end = static_cast<int64_t>(heap.u32(al_heap::base)) + heap.s32(al_heap::len);
    // An exact fit is accepted: with base 0x1000, length 64 and cursor 0x1020, a 32-byte request
    // succeeds, while 33 bytes round to 48 and get 0.
    if (static_cast<int64_t>(cur + bytes) > end) {
        return 0;
    }
    heap.set_u32(al_heap::cur, static_cast<uint32_t>(cur + bytes));
    return cur;
}

uint32_t heap_alloc(uint8_t* rdram, trelic_context* ctx, uint32_t heap, int32_t count, int32_t size) {
    // The two leading zeros fill the file name and line slots, which puts the heap third, where
    // alHeapDBAlloc reads it.
    return kit::GuestCall(rdram, ctx)
        .word(0)
        .word(0)
        .word(heap)
        .signed_word(count)
        .signed_word(size)
        .call(alHeapDBAlloc_address)
        .v0;
}

} // namespace game::audio_library

namespace audio_heap_cpp {

using namespace game::audio_library;

TRELIC_FUNC void alHeapCheck(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, 0);
}

TRELIC_FUNC void alHeapDBAlloc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // a0 and a1 (file name and line) are debugging leftovers that nothing reads.
    const game::kit::Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, heap_allocate(rdram, args.word(2), args.signed_word(3), args.signed_word(4)));
}

TRELIC_FUNC void alHeapInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const game::kit::GuestRecord heap(rdram, args.word(0));
    const uint32_t given = args.word(1);
    const uint32_t misalignment = given & (heap_alignment - 1);
    // Moves an unaligned start up, never down into memory before the block: 0x1009 is 9 past a
    // boundary and becomes 0x1010.
    const uint32_t base = misalignment == 0 ? given : given - misalignment + heap_alignment;
    heap.set_u32(al_heap::base, base);
    heap.set_u32(al_heap::cur, base);
    heap.set_s32(al_heap::len, args.signed_word(2));
    heap.set_s32(al_heap::count, 0);
}

} // namespace audio_heap_cpp
