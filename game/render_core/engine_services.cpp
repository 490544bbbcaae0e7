/*
 * Turns host-side calls into calls of main-segment routines: each function sets up a
 * kit::GuestCall, adds its arguments in order, makes the call and, where there is a result, hands
 * back the word left in v0. Heap blocks and addresses are guest words, not host pointers, so a
 * caller reaches their bytes through rdram.
 */
#include "game/render_core/engine_services.h"

#include "game/main_segment/engine_heap.h"
#include "game/main_segment/engine_parameters.h"
#include "game/main_segment/memory_copy.h"
#include "game/main_segment/module_directory.h"

namespace game::render_core {

uint32_t acquire_module(uint8_t* rdram, trelic_context* ctx, uint32_t tag) {
    return kit::GuestCall(rdram, ctx).word(tag).call(main_segment::qzModuleAcquire_address).v0;
}

void release_module(uint8_t* rdram, trelic_context* ctx, uint32_t tag) {
    kit::GuestCall(rdram, ctx).word(tag).call(main_segment::qzModuleRelease_address);
}

// The key is signed, so it goes in through signed_word, where the other wrappers pass unsigned
// words.
uint32_t engine_parameter(uint8_t* rdram, trelic_context* ctx, int32_t key) {
    return kit::GuestCall(rdram, ctx).signed_word(key).call(qzParamGet).v0;
}

uint32_t heap_alloc(uint8_t* rdram, trelic_context* ctx, uint32_t bytes) {
    return kit::GuestCall(rdram, ctx).word(bytes).call(main_segment::qzMemAlloc_address).v0;
}

uint32_t heap_alloc_aligned(uint8_t* rdram, trelic_context* ctx, uint32_t bytes, uint32_t alignment) {
    return kit::GuestCall(rdram, ctx).word(bytes).word(alignment).call(main_segment::qzMemAllocAligned_address).v0;
}

void heap_free(uint8_t* rdram, trelic_context* ctx, uint32_t block) {
    kit::GuestCall(rdram, ctx).word(block).call(main_segment::qzMemFree_address);
}

// The fill value widens from uint8_t without a sign: 0xFF is passed as the word 0x000000FF.
void heap_fill(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint8_t value, uint32_t count) {
    kit::GuestCall(rdram, ctx).word(address).word(value).word(count).call(main_segment::qzMemSet_address);
}

} // namespace game::render_core
