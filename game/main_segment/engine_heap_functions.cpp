/*
 * Lets host code use the heap through guest calls; allocation yields 0 on failure, and releasing 0
 * does nothing.
 */
#include "game/main_segment/engine_heap.h"

#include "game/kit/guest_call.h"

namespace game::main_segment {

uint32_t allocate_from_heap(uint8_t* rdram, trelic_context* ctx, uint32_t size) {
    return kit::GuestCall(rdram, ctx).word(size).call(qzMemAlloc).v0;
}

void free_to_heap(uint8_t* rdram, trelic_context* ctx, uint32_t payload) {
    kit::GuestCall(rdram, ctx).word(payload).call(qzMemFree);
}

} // namespace game::main_segment
