#include "main_segment/engine_heap.h"

#include "kit/guest_call.h"

namespace game::main_segment {

uint32_t allocate_from_heap(uint8_t* rdram, trelic_context* ctx, uint32_t size) {
    return kit::GuestCall(rdram, ctx).word(size).call(qzMemAlloc).v0;
}

void free_to_heap(uint8_t* rdram, trelic_context* ctx, uint32_t payload) {
    kit::GuestCall(rdram, ctx).word(payload).call(qzMemFree);
}

const std::vector<kit::GuestFunction>& engine_heap_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {qzMemStartup_address, qzMemStartup},
        {qzMemInitBlocks_address, qzMemInitBlocks},
        {qzMemFillStack_address, qzMemFillStack},
        {qzMemFillFree_address, qzMemFillFree},
        {qzMemFreeInsert_address, qzMemFreeInsert},
        {qzMemAllocAt_address, qzMemAllocAt},
        {qzMemReset_address, qzMemReset},
        {qzMemAlloc_address, qzMemAlloc},
        {qzMemAllocAligned_address, qzMemAllocAligned},
        {qzMemFree_address, qzMemFree},
        {qzMemFreeTotal_address, qzMemFreeTotal},
        {qzMemAlloc16_address, qzMemAlloc16},
        {qzMemFreeBlock_address, qzMemFreeBlock},
    };
    return functions;
}

} // namespace game::main_segment
